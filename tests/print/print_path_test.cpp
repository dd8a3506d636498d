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

TEST_F(PrintPathTest, SavedSettingsReachTheJob)
{
    ASSERT_EQ(RunLumeno({"printer", "add", "Office"}).status, 0);
    for (const auto& [key, value] : {std::pair{"Duplex", "DuplexTumble"}, {"PageSize", "A5"}, {"KTStaple", "None"},
                                     {"%PagePerSheet", "2"}, {"$JobType", "Proof"}}) {
        const auto r = RunLumeno({"settings", "set", "--printer", "Office", key, value});
        ASSERT_EQ(r.status, 0) << key << ": " << r.err;
    }
    const std::string job = PrintToFile({"-P", "Office"});
    EXPECT_NE(job.find("%%BeginFeature: *Duplex DuplexTumble"), std::string::npos);
    EXPECT_NE(job.find("%%BeginFeature: *PageSize A5"), std::string::npos);
    EXPECT_NE(job.find("@NLPP=N2"), std::string::npos) << job.substr(0, 400);
    EXPECT_NE(last_.err.find("job type: Proof"), std::string::npos) << last_.err;
    // The command line still wins over what was saved.
    const std::string again = PrintToFile({"-P", "Office", "-o", "Duplex=None"});
    EXPECT_NE(again.find("%%BeginFeature: *Duplex None"), std::string::npos);
}

TEST_F(PrintPathTest, OptionValuesFollowOneRule)
{
    struct Case {
        const char* option;
        const char* why;
    } cases[] = {
        {"%PagePerSheet=3", "\"3\" is not an option of %PagePerSheet (1, 2, 4, 6, 9, 16, Booklet)"},
        {"%Frob=1", "unknown setting %Frob"},
        {"%Orientation=Sideways", "\"Sideways\" is not an option of %Orientation"},
        {"Duplex=Sometimes", "\"Sometimes\" is not an option of Duplex (None, DuplexNoTumble, DuplexTumble)"},
        {"#Copies=0", "#Copies takes a number from 1 to 9999"},
        {"Collate=Maybe", "\"Maybe\" is not an option of Collate"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.option);
        PrintToFile({"-o", c.option}, 1);
        EXPECT_NE(last_.err.find(c.why), std::string::npos) << last_.err;
        EXPECT_FALSE(testsupport::FileExists(JobPath()));
        // The settings command refuses the same values with the same words.
        const std::string opt = c.option;
        const auto r = RunLumeno({"settings", "set", opt.substr(0, opt.find('=')), opt.substr(opt.find('=') + 1)});
        EXPECT_EQ(r.status, 1);
    }
}

}  // namespace
