// The printing-preferences sheet run from scripts through lumeno, as a person would use it:
// the Advanced tab's tree, a conflicting choice refused with its text, OK storing the
// settings, and a job printed with them.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "platform/store.h"
#include "processrun.h"
#include "tempdir.h"

namespace {

class PreferencesTest : public testsupport::IsolatedTest {
protected:
    // Runs lumeno preferences with the script text.
    testsupport::ProcessResult RunScript(const std::string& script, const std::vector<std::string>& extra = {})
    {
        const std::string path = TempPath() + "/sheet.script";
        testsupport::WriteFile(path, script);
        std::vector<std::string> args = {"preferences", "-P", "P", "--script", path};
        args.insert(args.end(), extra.begin(), extra.end());
        return testsupport::RunLumeno(args);
    }
    void AddPrinter()
    {
        const auto r = testsupport::RunLumeno({"printer", "add", "P", "--model", "Lumeno 4100DN"});
        ASSERT_EQ(r.status, 0) << r.err;
    }
    // The user's saved settings cut short, as a foreign writer or a bad disk might leave them.
    static void DamageSavedSettings()
    {
        platform::Store::Reset();
        {
            platform::Statement st(platform::Store::Get()->db(), "UPDATE user_devmodes SET devmode=substr(devmode, 1, 300)");
            ASSERT_TRUE(st.Run());
        }
        platform::Store::Reset();
    }
    std::string Setting(const std::string& keyword)
    {
        const auto r = testsupport::RunLumeno({"settings", "get", "--printer", "P", keyword});
        EXPECT_EQ(r.status, 0) << r.err;
        return r.out;
    }
};

TEST_F(PreferencesTest, ScriptErrorsNameTheLine)
{
    AddPrinter();
    auto r = RunScript("tab \"Advanced\"\nfly away\n");
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("line 2"), std::string::npos) << r.err;
    r = RunScript("item \"Duplex\n");
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("line 1: a text is not closed"), std::string::npos) << r.err;
}

// The whole round: a binding edge that rules out long-edge duplex and left staples, each
// refused with its text; choices that fit are taken, OK stores them, and the job carries them.
TEST_F(PreferencesTest, ConflictsAreRefusedWithTheirTextAndTheRestIsPrinted)
{
    AddPrinter();
    ASSERT_EQ(testsupport::RunLumeno({"settings", "set", "--printer", "P", "KTOutputOptions", "Finisher2Holes"}).status, 0);
    const auto r = RunScript(
        "tab \"Advanced\"\n"
        "item \"Binding Edge\"\nchoose \"TopSef\"\n"
        "item \"2-Sided Printing\"\nchoose \"Long Edge\"\n"
        "item \"Staple\"\nchoose \"LeftDoublePort\"\nchoose \"TopDoublePort\"\n"
        "item \"2-Sided Printing\"\nchoose \"Short Edge\"\n"
        "click \"OK\"\n");
    ASSERT_EQ(r.status, 0) << r.err;
    const std::string conflict = "message: There are one or more conflicting settings.\nOne of the conflicting settings is:\n\n";
    EXPECT_NE(r.out.find(conflict + " [2-Sided Printing] : [Long Edge] \n [Binding Edge] : [TopSef]"), std::string::npos)
        << r.out;
    EXPECT_NE(r.out.find(conflict + " [Staple] : [LeftDoublePort] \n [Binding Edge] : [TopSef]"), std::string::npos)
        << r.out;
    EXPECT_NE(r.out.find("saved as the printing preferences of \"P\""), std::string::npos) << r.out;
    EXPECT_EQ(Setting("Duplex"), "DuplexTumble\n");
    EXPECT_EQ(Setting("KTStaple"), "TopDoublePort\n");

    const std::string output = TempPath() + "/job.ps";
    const auto printed =
        testsupport::RunLumeno({"print", "-P", "P", "--output", output, testsupport::DriverDir() + "sample.ps"});
    ASSERT_EQ(printed.status, 0) << printed.err;
    const std::string job = testsupport::ReadFile(output);
    EXPECT_NE(job.find("<</Duplex true /Tumble true>> setpagedevice"), std::string::npos);
    EXPECT_NE(job.find("<</QNStaple 6>> setpagedevice"), std::string::npos);
}

// An administrator's OK with --defaults stores the printer's defaults, which every user without
// preferences of their own gets.
TEST_F(PreferencesTest, DefaultsGoToThePrinter)
{
    AddPrinter();
    const auto r = RunScript("tab \"Advanced\"\nitem \"2-Sided Printing\"\nchoose \"Long Edge\"\nclick \"OK\"\n",
                             {"--defaults"});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.out.find("saved as the defaults of \"P\""), std::string::npos) << r.out;
    EXPECT_EQ(Setting("Duplex"), "DuplexNoTumble\n");
    // The user's own preferences, once stored, take the place of the defaults.
    ASSERT_EQ(RunScript("tab \"Advanced\"\nitem \"2-Sided Printing\"\nchoose \"Off\"\nclick \"OK\"\n").status, 0);
    EXPECT_EQ(Setting("Duplex"), "None\n");
    // Without administrator rights the defaults stay as they are.
    setenv("LUMENO_ADMIN", "0", 1);
    const auto refused = RunScript("tab \"Advanced\"\nitem \"2-Sided Printing\"\nchoose \"Short Edge\"\nclick \"OK\"\n",
                                   {"--defaults"});
    unsetenv("LUMENO_ADMIN");
    EXPECT_EQ(refused.status, 1);
    EXPECT_NE(refused.err.find("the printer's defaults need an administrator"), std::string::npos) << refused.err;
}

// Cancel, or a script that leaves the sheet open, stores nothing.
TEST_F(PreferencesTest, CancelKeepsTheStoredSettings)
{
    AddPrinter();
    for (const char* ending : {"click \"Cancel\"\n", ""}) {
        const auto r = RunScript(std::string("tab \"Advanced\"\nitem \"2-Sided Printing\"\nchoose \"Long Edge\"\n") + ending);
        ASSERT_EQ(r.status, 0) << r.err;
        EXPECT_NE(r.out.find("nothing saved"), std::string::npos) << r.out;
        EXPECT_EQ(Setting("Duplex"), "None\n");
    }
}

// The collated-copies box follows the number of copies: a single copy cannot be collated, and
// without a hard disk no copies can.
TEST_F(PreferencesTest, CollatedCopiesNeedMoreThanOneCopyAndRoomToHoldThem)
{
    AddPrinter();
    auto r = RunScript("tab \"Advanced\"\nitem \"Copies\"\nspin up 2\ncheck\n");
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("line 4: click: "), std::string::npos) << r.err;
    ASSERT_EQ(testsupport::RunLumeno({"settings", "set", "--printer", "P", "KTHardDisk", "True"}).status, 0);
    r = RunScript("tab \"Advanced\"\nitem \"Copies\"\ncheck\n");
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("line 3: click: "), std::string::npos) << r.err;
    r = RunScript("tab \"Advanced\"\nitem \"Copies\"\nspin up 2\ncheck\nclick \"OK\"\n");
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(Setting("Collate"), "True\n");
}

// A text item of the tree takes what is typed, up to its room (24 characters for the document
// name), and OK stores it.
TEST_F(PreferencesTest, TextItemsTakeWhatIsTypedUpToTheirRoom)
{
    const std::pair<std::string, std::string> cases[] = {
        {"Ada", "Ada"},
        {"Quarterly report for the board", "Quarterly report for the"},
    };
    AddPrinter();
    for (const auto& [typed, stored] : cases) {
        SCOPED_TRACE(typed);
        ASSERT_EQ(testsupport::RunLumeno({"settings", "reset", "--printer", "P"}).status, 0);
        const auto r = RunScript("tab \"Advanced\"\nitem \"Specify Document Name\"\nchoose \"Input\"\nitem \"Document Name\"\ntype \"" +
                                 typed + "\"\nclick \"OK\"\n");
        ASSERT_EQ(r.status, 0) << r.err;
        EXPECT_EQ(Setting("$DocumentName"), stored + "\n");
    }
}

// The copies chosen in the sheet are the job's copies, whether or not copies were saved before
// (by the settings command or an earlier sheet).
TEST_F(PreferencesTest, CopiesChosenInTheSheetArePrinted)
{
    AddPrinter();
    for (const char* saved : {"", "2", "5"}) {
        SCOPED_TRACE(saved);
        ASSERT_EQ(testsupport::RunLumeno({"settings", "reset", "--printer", "P"}).status, 0);
        if (*saved) {
            ASSERT_EQ(testsupport::RunLumeno({"settings", "set", "--printer", "P", "#Copies", saved}).status, 0);
        }
        const auto r = RunScript("tab \"Advanced\"\nitem \"Copies\"\nspin to 3\nclick \"OK\"\n");
        ASSERT_EQ(r.status, 0) << r.err;
        EXPECT_EQ(Setting("#Copies"), "3\n");
        const std::string output = TempPath() + "/job.ps";
        const auto printed =
            testsupport::RunLumeno({"print", "-P", "P", "--output", output, testsupport::DriverDir() + "sample.ps"});
        ASSERT_EQ(printed.status, 0) << printed.err;
        EXPECT_NE(printed.err.find("copies: 3, uncollated"), std::string::npos) << printed.err;
    }
}

// Saved settings the store finds damaged are refused in the words every command uses, and the
// sheet does not open over them: they stay as they were until the user resets them.
TEST_F(PreferencesTest, DamagedSavedSettingsAreRefusedAndKept)
{
    AddPrinter();
    ASSERT_EQ(testsupport::RunLumeno({"settings", "set", "--printer", "P", "Duplex", "DuplexNoTumble"}).status, 0);
    DamageSavedSettings();
    const std::string damaged = "the saved settings of \"P\" are damaged (lumeno settings reset clears them)";
    const auto r = RunScript("tab \"Advanced\"\nitem \"2-Sided Printing\"\nchoose \"Off\"\nclick \"OK\"\n");
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find(damaged), std::string::npos) << r.err;
    EXPECT_EQ(r.out.find("saved as"), std::string::npos) << r.out;
    // Still the damaged record: nothing was written over it.
    const auto shown = testsupport::RunLumeno({"settings", "get", "--printer", "P", "Duplex"});
    EXPECT_EQ(shown.status, 1);
    EXPECT_NE(shown.err.find(damaged), std::string::npos) << shown.err;
}

// A change that changes another setting shows the other row's new value at once.
TEST_F(PreferencesTest, ADependentRowShowsItsNewValueAtOnce)
{
    AddPrinter();
    ASSERT_EQ(testsupport::RunLumeno({"settings", "set", "--printer", "P", "KTMixSizePrint", "True"}).status, 0);
    const auto r = RunScript("tab \"Advanced\"\nexpect \"Mixed Size Print\" \"On\"\n"
                             "item \"Fit to Paper Size\"\nchoose \"A4\"\n"
                             "expect \"Mixed Size Print\" \"Off\"\nclick \"OK\"\n");
    ASSERT_EQ(r.status, 0) << r.err << r.out;
    EXPECT_NE(r.out.find("saved as the printing preferences"), std::string::npos) << r.out;
    EXPECT_EQ(Setting("KTMixSizePrint"), "False\n");
}

}  // namespace
