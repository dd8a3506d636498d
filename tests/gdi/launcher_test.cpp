/*
 * Tests ShellExecute routed through the launcher service: a recording service that only stores
 * requests, and a spawning service that starts programs directly, or a given opener for URLs,
 * without a shell. Spawned runs use the argvdump program, whose dump file, named by ARGVDUMP_FILE,
 * holds its directory and then one argument per line. The fixture points that variable into a
 * temporary directory and clears it and the service after each test.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "platform/ui/launcher.h"
#include "tempdir.h"

namespace {

using platform::ui::LaunchRequest;

// ShellExecute answers a number in an HINSTANCE: above 32 means success, otherwise it is an SE_ERR
// code.
INT_PTR Result(HINSTANCE answer) { return reinterpret_cast<INT_PTR>(answer); }

// Waits for the started program to write its dump; the launcher does not wait for it.
std::string AwaitDump(const std::string& path)
{
    // Polls every 10 ms for up to 500 tries, about five seconds, then reads the file whether or
    // not it has appeared.
    for (int i = 0; i < 500 && !testsupport::FileExists(path); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    return testsupport::ReadFile(path);
}

class LauncherTest : public ::testing::Test {
protected:
    void SetUp() override { setenv("ARGVDUMP_FILE", dir_.File("dump").c_str(), 1); }
    void TearDown() override
    {
        platform::ui::SetLauncherService(nullptr);
        unsetenv("ARGVDUMP_FILE");
    }
    testsupport::TempDir dir_;
};

TEST_F(LauncherTest, RecordingKeepsRequestsAndStartsNothing)
{
    platform::ui::RecordingLauncher recorder;
    platform::ui::SetLauncherService(&recorder);
    // A null verb is recorded as "open", and the show value 1 or 5 is kept as given.
    EXPECT_GT(Result(ShellExecuteW(nullptr, nullptr, u"http://192.0.2.7/", nullptr, nullptr, 1)), 32);
    EXPECT_GT(Result(ShellExecuteA(nullptr, "open", "tool", "-x \"a b\"", "/tmp", 5)), 32);
    const std::vector<LaunchRequest> requests = recorder.Requests();
    ASSERT_EQ(requests.size(), 2u);
    const LaunchRequest& url = requests[0];
    EXPECT_EQ(url.verb, "open") << "no verb means open";
    EXPECT_EQ(url.file, "http://192.0.2.7/");
    const LaunchRequest& program = requests[1];
    EXPECT_EQ(program.parameters, "-x \"a b\"");
    EXPECT_EQ(program.directory, "/tmp");
    EXPECT_EQ(program.show, 5);
    // An empty file name is refused with SE_ERR_FNF.
    EXPECT_EQ(Result(ShellExecuteW(nullptr, nullptr, u"", nullptr, nullptr, 1)), SE_ERR_FNF);
}

// A URL reaches the opener as one argument, exactly as given: no shell ever reads it.
TEST_F(LauncherTest, UrlGoesToTheOpenerAsOneArgument)
{
    // ARGVDUMP_PATH serves as the opener, so the dump shows exactly what the opener received.
    platform::ui::SpawnLauncher spawner(ARGVDUMP_PATH);
    platform::ui::SetLauncherService(&spawner);
    // The URL holds shell command syntax; the dump must show it as one unchanged argument.
    const char16_t* url = u"http://192.0.2.7/status; touch $(echo owned) `id` & 'q'";
    EXPECT_GT(Result(ShellExecuteW(nullptr, u"open", url, nullptr, nullptr, 1)), 32);
    const std::string dump = AwaitDump(dir_.File("dump"));
    // Skips the first dump line, the directory, and compares only the arguments.
    EXPECT_EQ(dump.substr(dump.find('\n') + 1), "http://192.0.2.7/status; touch $(echo owned) `id` & 'q'\n");
}

TEST_F(LauncherTest, ProgramStartsWithItsParametersInItsDirectory)
{
    // The opener is not used because the file names a program, which is started directly.
    platform::ui::SpawnLauncher spawner("opener-that-is-not-used");
    platform::ui::SetLauncherService(&spawner);
    // Quotes group words and a backslash-quote gives a literal quote, so this splits into four
    // arguments, with ;rm as plain text.
    const std::string parameters = "one \"two words\" \\\"three\\\" ;rm";
    EXPECT_GT(Result(ShellExecuteA(nullptr, "open", ARGVDUMP_PATH, parameters.c_str(), dir_.path().c_str(), 1)), 32);
    EXPECT_EQ(AwaitDump(dir_.File("dump")), dir_.path() + "\none\ntwo words\n\"three\"\n;rm\n");
}

TEST_F(LauncherTest, FailuresAnswerTheirCodes)
{
    // The opener does not exist, so URLs have nothing to open them.
    platform::ui::SpawnLauncher spawner(dir_.File("no-such-opener"));
    platform::ui::SetLauncherService(&spawner);
    EXPECT_EQ(Result(ShellExecuteW(nullptr, u"open", u"https://192.0.2.7/", nullptr, nullptr, 1)), SE_ERR_NOASSOC)
        << "nothing to open URLs with";
    EXPECT_EQ(Result(ShellExecuteW(nullptr, u"open", u"/no/such/program", nullptr, nullptr, 1)), SE_ERR_FNF);
    // Any verb on a URL goes to the same missing opener and gets SE_ERR_NOASSOC.
    EXPECT_EQ(Result(ShellExecuteW(nullptr, u"print", u"https://192.0.2.7/", nullptr, nullptr, 1)), SE_ERR_NOASSOC);
    // An existing program with a missing directory gives SE_ERR_PNF.
    EXPECT_EQ(Result(ShellExecuteA(nullptr, "open", ARGVDUMP_PATH, nullptr, "/no/such/dir", 1)), SE_ERR_PNF);
    EXPECT_FALSE(testsupport::FileExists(dir_.File("dump"))) << "nothing started";
}

TEST(SplitParameters, BlanksQuotesAndEscapedQuotes)
{
    using V = std::vector<std::string>;
    // An empty string gives no arguments, while a pair of quotes gives one empty argument.
    EXPECT_EQ(platform::ui::SplitParameters(""), V{});
    EXPECT_EQ(platform::ui::SplitParameters("  a\tb  "), (V{"a", "b"}));
    EXPECT_EQ(platform::ui::SplitParameters("\"\" x"), (V{"", "x"}));
    // Quoted and unquoted pieces without blanks between them join into one argument.
    EXPECT_EQ(platform::ui::SplitParameters("a\"b c\"d"), (V{"ab cd"}));
    EXPECT_EQ(platform::ui::SplitParameters("\\\"q\\\""), (V{"\"q\""}));
}

}  // namespace
