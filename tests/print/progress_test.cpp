// A job that runs longer than a moment shows its progress (pages and bytes) on a terminal, and
// clears the line before the summary; off a terminal nothing of it appears.
#include <gtest/gtest.h>
#include <pty.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <functional>
#include <regex>
#include <string>
#include <thread>
#include <vector>

#include "printrun.h"

namespace {

// Runs lumeno with a pseudo-terminal as its standard output and error and a pipe as its standard
// input, fed by feed(fd) on a thread of its own; what the terminal got, and the exit status.
std::pair<std::string, int> RunOnTerminal(const std::vector<std::string>& args, const std::function<void(int)>& feed)
{
    std::vector<std::string> argv = {testsupport::BinDir() + "/lumeno"};
    argv.insert(argv.end(), args.begin(), args.end());
    std::vector<char*> raw;
    for (std::string& a : argv) raw.push_back(a.data());
    raw.push_back(nullptr);
    int input[2];
    if (pipe(input) != 0) return {"pipe failed", -1};
    int master = -1;
    const pid_t pid = forkpty(&master, nullptr, nullptr, nullptr);
    if (pid == 0) {
        dup2(input[0], STDIN_FILENO);
        close(input[0]);
        close(input[1]);
        execv(raw[0], raw.data());
        _exit(127);
    }
    close(input[0]);
    std::thread feeder([&] {
        feed(input[1]);
        close(input[1]);
    });
    std::string seen;
    char buffer[4096];
    for (;;) {
        const ssize_t n = read(master, buffer, sizeof buffer);
        if (n > 0) seen.append(buffer, static_cast<size_t>(n));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;  // EIO once the child has closed the terminal
    }
    feeder.join();
    close(master);
    int status = 0;
    waitpid(pid, &status, 0);
    return {seen, WIFEXITED(status) ? WEXITSTATUS(status) : -1};
}

// Writes all of text to fd.
void WriteAll(int fd, const std::string& text)
{
    for (size_t done = 0; done < text.size();) {
        const ssize_t n = write(fd, text.data() + done, text.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return;
        done += static_cast<size_t>(n);
    }
}

class ProgressTest : public printtest::PrintFixture {};

TEST_F(ProgressTest, LongJobShowsPagesAndBytesOnATerminal)
{
    // The document arrives in two halves two seconds apart, so the job lasts longer than a moment
    // however fast the machine prints.
    const int pages = 4000;
    const std::string doc = printtest::BarsDocument(pages);
    const auto [seen, status] = RunOnTerminal({"print", "--output", TempPath() + "/long.prn", "-"}, [&](int fd) {
        WriteAll(fd, doc.substr(0, doc.size() / 2));
        std::this_thread::sleep_for(std::chrono::seconds(2));
        WriteAll(fd, doc.substr(doc.size() / 2));
    });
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
