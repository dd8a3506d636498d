// A job that runs longer than a moment shows its progress (pages and bytes) on a terminal, and
// clears the line before the summary; off a terminal nothing of it appears.
#include <gtest/gtest.h>
#include <pty.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <regex>
#include <string>
#include <vector>

#include "printrun.h"

namespace {

// Runs lumeno with a pseudo-terminal as its standard output and error; what the terminal got,
// and the exit status.
std::pair<std::string, int> RunOnTerminal(const std::vector<std::string>& args)
{
    std::vector<std::string> argv = {testsupport::BinDir() + "/lumeno"};
    argv.insert(argv.end(), args.begin(), args.end());
    std::vector<char*> raw;
    for (std::string& a : argv) raw.push_back(a.data());
    raw.push_back(nullptr);
    int master = -1;
    const pid_t pid = forkpty(&master, nullptr, nullptr, nullptr);
    if (pid == 0) {
        execv(raw[0], raw.data());
        _exit(127);
    }
    std::string seen;
    char buffer[4096];
    for (;;) {
        const ssize_t n = read(master, buffer, sizeof buffer);
        if (n > 0) seen.append(buffer, static_cast<size_t>(n));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;  // EIO once the child has closed the terminal
    }
    close(master);
    int status = 0;
    waitpid(pid, &status, 0);
    return {seen, WIFEXITED(status) ? WEXITSTATUS(status) : -1};
}

class ProgressTest : public printtest::PrintFixture {};

TEST_F(ProgressTest, LongJobShowsPagesAndBytesOnATerminal)
{
    const int pages = 4000;
    const std::string doc = TempPath() + "/long.ps";
    testsupport::WriteFile(doc, printtest::BarsDocument(pages));
    const auto [seen, status] = RunOnTerminal({"print", "--output", TempPath() + "/long.prn", doc});
    ASSERT_EQ(status, 0) << seen;
    const std::regex report(R"(\rprinting: (\d+) pages?, (\d+\.\d) MiB)");
    std::vector<int> counts;
    for (auto it = std::sregex_iterator(seen.begin(), seen.end(), report); it != std::sregex_iterator(); ++it)
        counts.push_back(std::stoi((*it)[1]));
    ASSERT_FALSE(counts.empty()) << "no progress line in: " << seen.substr(0, 400);
    EXPECT_TRUE(std::is_sorted(counts.begin(), counts.end())) << "pages only grow";
    EXPECT_LE(counts.back(), pages);
    // The progress line is cleared before the summary, which counts every page.
    const size_t summary = seen.find("pages: " + std::to_string(pages));
    ASSERT_NE(summary, std::string::npos) << seen.substr(seen.size() > 600 ? seen.size() - 600 : 0);
    EXPECT_NE(seen.rfind("\r\033[K", summary), std::string::npos);
}

TEST_F(ProgressTest, NoProgressOffATerminal)
{
    const std::string doc = TempPath() + "/long.ps";
    testsupport::WriteFile(doc, printtest::BarsDocument(4000));
    const auto r = testsupport::RunLumeno({"print", "--output", TempPath() + "/long.prn", doc});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err.find("printing:"), std::string::npos) << r.err.substr(0, 400);
    EXPECT_EQ(r.err.find('\r'), std::string::npos);
}

}  // namespace
