// The print path as a user drives it through the lumeno command: what is read, where the job
// goes, which settings reach it, and what the user is told.
#include <gtest/gtest.h>
#include <unistd.h>

#include <climits>
#include <string>

#include "printrun.h"

namespace {

using printtest::Count;
using testsupport::RunLumeno;

class PrintPathTest : public printtest::PrintFixture {};

TEST_F(PrintPathTest, FileNamesNeverReachAShell)
{
    // A preview name that a shell would split into a command of its own.
    char cwd[PATH_MAX];
    ASSERT_NE(getcwd(cwd, sizeof cwd), nullptr);
    ASSERT_EQ(chdir(TempPath().c_str()), 0);
    const std::string preview = TempPath() + "/p';touch PWNED;'.png";
    PrintToFile({"--preview", preview});
    EXPECT_TRUE(testsupport::FileExists(preview)) << last_.err;
    EXPECT_FALSE(testsupport::FileExists(TempPath() + "/PWNED"));
    // "%d" in a name is no page-number pattern for us.
    const std::string percent = TempPath() + "/100%d.png";
    PrintToFile({"--preview", percent});
    EXPECT_TRUE(testsupport::FileExists(percent)) << last_.err;
    ASSERT_EQ(chdir(cwd), 0);
}

TEST_F(PrintPathTest, PreviewWithoutOutputIsAUsageErrorBeforeAnyJob)
{
    const auto r = RunLumeno({"print", "--preview", TempPath() + "/p.png"});
    EXPECT_EQ(r.status, 2);
    EXPECT_NE(r.err.find("--preview needs --output"), std::string::npos) << r.err;
    EXPECT_FALSE(testsupport::FileExists(StoreRoot() + "/jobs"));
}

}  // namespace
