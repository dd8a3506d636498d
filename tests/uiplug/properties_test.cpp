// The printer-properties sheet run from scripts through lumeno, as an administrator or a plain
// user would use it: the Device Settings tree of installable options, OK storing them as the
// printer's own, and the trees' context menus.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "processrun.h"
#include "tempdir.h"

namespace {

class PropertiesTest : public testsupport::IsolatedTest {
protected:
    // Runs lumeno with a sheet command (properties P, or preferences -P P) and the script text.
    testsupport::ProcessResult RunScript(const std::vector<std::string>& command, const std::string& script)
    {
        const std::string path = TempPath() + "/sheet.script";
        testsupport::WriteFile(path, script);
        std::vector<std::string> args = command;
        args.insert(args.end(), {"--script", path});
        return testsupport::RunLumeno(args);
    }
    testsupport::ProcessResult RunProperties(const std::string& script) { return RunScript({"properties", "P"}, script); }
    void AddPrinter()
    {
        const auto r = testsupport::RunLumeno({"printer", "add", "P", "--model", "Lumeno 4100DN"});
        ASSERT_EQ(r.status, 0) << r.err;
    }
    std::string Setting(const std::string& keyword)
    {
        const auto r = testsupport::RunLumeno({"settings", "get", "--printer", "P", keyword});
        EXPECT_EQ(r.status, 0) << r.err;
        return r.out;
    }
    // The job lumeno print makes of the sample with the given options.
    std::string Print(const std::vector<std::string>& options)
    {
        const std::string output = TempPath() + "/job.ps";
        std::vector<std::string> args = {"print", "-P", "P", "--output", output};
        for (const std::string& o : options) args.insert(args.end(), {"-o", o});
        args.push_back(testsupport::DriverDir() + "sample.ps");
        const auto r = testsupport::RunLumeno(args);
        EXPECT_EQ(r.status, 0) << r.err;
        return testsupport::ReadFile(output);
    }
};

// Each installable option chosen in the tree and confirmed with OK becomes the printer's own,
// and the settings of the others stay as they were.
TEST_F(PropertiesTest, ChosenInstallableOptionsBecomeThePrintersOwn)
{
    struct Case {
        const char* item;
        const char* option;
        const char* keyword;
        const char* stored;
    };
    const Case cases[] = {
        {"Duplex Unit", "Not Installed", "KTDuplexOption", "False"},
        {"Hard Disk", "Installed", "KTHardDisk", "True"},
        {"Installed Memory", "768 MB", "InstalledMemory", "768Meg"},
        {"Output Options", "Finisher with 2-Hole Punch", "KTOutputOptions", "Finisher2Holes"},
    };
    AddPrinter();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.item);
        const auto r = RunProperties(std::string("tab \"Device Settings\"\nitem \"") + c.item + "\"\nchoose \"" + c.option +
                                     "\"\nclick \"OK\"\n");
        ASSERT_EQ(r.status, 0) << r.err << r.out;
        EXPECT_NE(r.out.find("saved as the installable options of \"P\""), std::string::npos) << r.out;
        EXPECT_EQ(Setting(c.keyword), std::string(c.stored) + "\n");
    }
    // Every earlier choice is still there after the later sheets.
    for (const Case& c : cases) EXPECT_EQ(Setting(c.keyword), std::string(c.stored) + "\n") << c.keyword;
}

// The fitted duplex unit decides, through the printer's data, whether the preferences sheet
// lets a person choose 2-sided printing, and so whether the job is printed on both sides.
TEST_F(PropertiesTest, ThePreferencesAndTheJobFollowTheFittedDuplexUnit)
{
    struct Case {
        const char* fitted;
        bool refused;
        bool twoSided;
    };
    const Case cases[] = {{"Not Installed", true, false}, {"Installed", false, true}};
    AddPrinter();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fitted);
        auto r = RunProperties(std::string("tab \"Device Settings\"\nitem \"Duplex Unit\"\nchoose \"") + c.fitted +
                               "\"\nclick \"OK\"\n");
        ASSERT_EQ(r.status, 0) << r.err;
        r = RunScript({"preferences", "-P", "P"}, "tab \"Advanced\"\nitem \"2-Sided Printing\"\nchoose \"Long Edge\"\nclick \"OK\"\n");
        ASSERT_EQ(r.status, 0) << r.err;
        const bool refused = r.out.find(" [2-Sided Printing] : [Long Edge] \n [Duplex Unit] : [Not Installed]") != std::string::npos;
        EXPECT_EQ(refused, c.refused) << r.out;
        EXPECT_EQ(Setting("Duplex"), c.twoSided ? "DuplexNoTumble\n" : "None\n");
        const bool printedTwoSided = Print({}).find("<</Duplex true /Tumble false>> setpagedevice") != std::string::npos;
        EXPECT_EQ(printedTwoSided, c.twoSided);
    }
}

// A job asking for 2-sided printing on a printer without the duplex unit is refused with the
// conflict in the sheet's words, and nothing is printed; with the unit it is printed 2-sided.
TEST_F(PropertiesTest, PrintRefusesAnOptionThePrinterCannotDo)
{
    struct Case {
        const char* fitted;
        const char* duplex;
        const char* says;     // in the errors; empty: printed
        const char* printed;  // in the job
    };
    const Case cases[] = {
        {"Not Installed", "DuplexNoTumble", " [2-Sided Printing] : [Long Edge] \n [Duplex Unit] : [Not Installed]", ""},
        {"Not Installed", "DuplexTumble", " [2-Sided Printing] : [Short Edge] \n [Duplex Unit] : [Not Installed]", ""},
        {"Not Installed", "None", "", "<</Duplex false"},
        {"Installed", "DuplexNoTumble", "", "<</Duplex true /Tumble false>> setpagedevice"},
    };
    AddPrinter();
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.fitted) + " " + c.duplex);
        const auto set = RunProperties(std::string("tab \"Device Settings\"\nitem \"Duplex Unit\"\nchoose \"") + c.fitted +
                                       "\"\nclick \"OK\"\n");
        ASSERT_EQ(set.status, 0) << set.err;
        const std::string output = TempPath() + "/refused.ps";
        std::remove(output.c_str());
        const auto r = testsupport::RunLumeno(
            {"print", "-P", "P", "--output", output, "-o", std::string("Duplex=") + c.duplex, testsupport::DriverDir() + "sample.ps"});
        if (*c.says) {
            EXPECT_EQ(r.status, 1) << r.out;
            EXPECT_NE(r.err.find(c.says), std::string::npos) << r.err;
            EXPECT_FALSE(std::filesystem::exists(output));
            continue;
        }
        ASSERT_EQ(r.status, 0) << r.err;
        EXPECT_NE(testsupport::ReadFile(output).find(c.printed), std::string::npos);
    }
}

// What does not end in an administrator's OK stores nothing: Cancel, a script that leaves the
// sheet open, a plain user (shown the sheet unchangeable, and told so), a row the plug-in hides.
TEST_F(PropertiesTest, NothingIsStoredWithoutAnAdministratorsOk)
{
    struct Case {
        const char* name;
        const char* script;
        bool plainUser;
        int status;
        const char* said;  // in the output and errors together
    };
    const Case cases[] = {
        {"cancel", "tab \"Device Settings\"\nitem \"Hard Disk\"\nchoose \"Installed\"\nclick \"Cancel\"\n", false, 0,
         "nothing saved"},
        {"left open", "tab \"Device Settings\"\nitem \"Hard Disk\"\nchoose \"Installed\"\n", false, 0, "nothing saved"},
        {"plain user", "tab \"Device Settings\"\nitem \"Hard Disk\"\nchoose \"Installed\"\nclick \"OK\"\n", true, 1,
         "only an administrator can change the properties of \"P\""},
        {"hidden heading", "tab \"Device Settings\"\nitem \"Printer Features\"\n", false, 1,
         "no entry \"Printer Features\" (there are: Installable Options; Duplex Unit: Installed; "},
    };
    AddPrinter();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.plainUser) setenv("LUMENO_ADMIN", "0", 1);
        const auto r = RunProperties(c.script);
        unsetenv("LUMENO_ADMIN");
        EXPECT_EQ(r.status, c.status) << r.err;
        EXPECT_NE((r.out + r.err).find(c.said), std::string::npos) << r.out << r.err;
        EXPECT_EQ(Setting("KTHardDisk"), "False\n");
    }
}

TEST_F(PropertiesTest, APrinterThatDoesNotExistIsRefused)
{
    const auto r = RunProperties("click \"OK\"\n");
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("no printer \"P\""), std::string::npos) << r.err;
}

// The trees' context menus: "What's This?" always, "About..." where the owner asked for it (the
// Advanced tab); an entry a tree does not offer is refused, naming the ones it does.
TEST_F(PropertiesTest, TheTreesContextMenusOfferHelpAndAbout)
{
    struct Case {
        std::vector<std::string> command;
        const char* tab;
        const char* item;
        const char* offered;
    };
    const Case cases[] = {
        {{"preferences", "-P", "P"}, "Advanced", "Copies", "(there are: What's This?; About...)"},
        {{"properties", "P"}, "Device Settings", "Hard Disk", "(there are: What's This?)"},
    };
    AddPrinter();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tab);
        auto r = RunScript(c.command, std::string("tab \"") + c.tab + "\"\nitem \"" + c.item + "\"\nmenu \"What's This?\"\n");
        EXPECT_EQ(r.status, 0) << r.err;
        r = RunScript(c.command, std::string("tab \"") + c.tab + "\"\nitem \"" + c.item + "\"\nmenu \"Print\"\n");
        EXPECT_EQ(r.status, 1);
        EXPECT_NE(r.err.find(std::string("line 3: no menu entry \"Print\" ") + c.offered), std::string::npos) << r.err;
    }
}

}  // namespace
