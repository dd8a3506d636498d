// lumeno settings set through the Advanced tree of the printing-preferences sheet, as a person
// would choose: what fits is stored as OK stores it, a conflict is refused with the text the
// sheet shows and leaves the store as it was, and the settings that change with a choice are
// announced in the sheet's words; and the tree's own button that puts every item back.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "processrun.h"
#include "tempdir.h"

namespace {

using testsupport::RunLumeno;

const std::string kConflict = "There are one or more conflicting settings.\nOne of the conflicting settings is:\n\n";

class SettingsSetTest : public testsupport::IsolatedTest {
protected:
    void SetUp() override
    {
        testsupport::IsolatedTest::SetUp();
        const auto r = RunLumeno({"printer", "add", "P", "--model", "Lumeno 4100DN"});
        ASSERT_EQ(r.status, 0) << r.err;
    }
    testsupport::ProcessResult Set(const std::string& keyword, const std::string& value)
    {
        return RunLumeno({"settings", "set", "--printer", "P", keyword, value});
    }
    std::string Get(const std::string& keyword)
    {
        const auto r = RunLumeno({"settings", "get", "--printer", "P", keyword});
        EXPECT_EQ(r.status, 0) << r.err;
        return r.out.empty() ? "" : r.out.substr(0, r.out.size() - 1);
    }
    // Everything a job would be printed with: the listing of every setting.
    std::string Everything() { return RunLumeno({"options", "-P", "P"}).out; }
    // What the sheet itself shows for a script of user actions.
    std::string SheetShows(const std::string& script)
    {
        const std::string path = TempPath() + "/sheet.script";
        testsupport::WriteFile(path, script);
        return RunLumeno({"preferences", "-P", "P", "--script", path}).out;
    }
};

struct FitCase {
    const char* keyword;
    const char* value;
    const char* readAs;  // the keyword settings get reads it back under
};

TEST_F(SettingsSetTest, ChoicesThatFitAreStored)
{
    // Proof and print keeps the job on the printer's disk.
    ASSERT_EQ(Set("KTHardDisk", "True").status, 0);
    const FitCase cases[] = {
        {"Duplex", "DuplexNoTumble", "Duplex"},      // a PPD feature, by its option's name "Long Edge"
        {"QNColorMode", "Black", "KTColorMode"},     // the PPD's own prefix
        {"%PagePerSheet", "4", "%PagePerSheet"},     // the host's option with the plug-in's names
        {"$JobType", "Proof", "$JobType"},           // an own item, by its name "Type of Print Job"
        {"$SeparatorLocation1", "3", "$SeparatorLocation1"},  // a number, spun to the value
        {"$SeparatorLocation1", "1", "$SeparatorLocation1"},  // and back down
    };
    for (const FitCase& c : cases) {
        SCOPED_TRACE(std::string(c.keyword) + " " + c.value);
        const auto r = Set(c.keyword, c.value);
        ASSERT_EQ(r.status, 0) << r.err;
        EXPECT_EQ(Get(c.readAs), c.value);
    }
}

struct ConflictCase {
    const char* keyword;
    const char* value;
    const char* item;    // the row the sheet's script chooses in
    const char* option;  // and the entry
    const char* lines;   // the conflict's lines in the sheet's text
};

// With a top binding edge, long-edge duplex and left staples conflict: refused with the
// sheet's own text, and every setting stays as it was.
TEST_F(SettingsSetTest, AConflictIsRefusedWithTheSheetsTextAndNothingIsStored)
{
    ASSERT_EQ(Set("KTOutputOptions", "Finisher2Holes").status, 0);
    ASSERT_EQ(Set("$BindMarginLocation", "TopSef").status, 0);
    const ConflictCase cases[] = {
        {"Duplex", "DuplexNoTumble", "2-Sided Printing", "Long Edge", " [2-Sided Printing] : [Long Edge] \n [Binding Edge] : [TopSef]"},
        {"KTStaple", "LeftDoublePort", "Staple", "LeftDoublePort", " [Staple] : [LeftDoublePort] \n [Binding Edge] : [TopSef]"},
    };
    for (const ConflictCase& c : cases) {
        SCOPED_TRACE(c.keyword);
        const std::string before = Everything();
        const auto r = Set(c.keyword, c.value);
        EXPECT_EQ(r.status, 1);
        EXPECT_NE(r.err.find(kConflict + c.lines), std::string::npos) << r.err;
        EXPECT_EQ(Everything(), before);
        // The sheet, driven by hand, says the same.
        const std::string shown =
            SheetShows(std::string("tab \"Advanced\"\nitem \"") + c.item + "\"\nchoose \"" + c.option + "\"\n");
        EXPECT_NE(shown.find("message: " + kConflict + c.lines), std::string::npos) << shown;
    }
}

// Fitting to a paper size turns mixed-size printing off, and the sheet says so.
TEST_F(SettingsSetTest, DependentChangesAreAnnouncedInTheSheetsWords)
{
    ASSERT_EQ(Set("KTMixSizePrint", "True").status, 0);
    const auto r = Set("$FitToPage", "A4");
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, "Your settings will be changed as follows.\n\n[Mixed Size Print] : [Off]\n\n");
    EXPECT_EQ(Get("KTMixSizePrint"), "False");
}

struct RefusalCase {
    const char* keyword;
    const char* value;
    const char* says;
};

TEST_F(SettingsSetTest, WhatTheTreeDoesNotOfferIsRefused)
{
    const RefusalCase cases[] = {
        {"$JobType", "proof", "\"proof\""},  // not the option's spelling: refused before the sheet opens
        {"Duplex", "Sideways", "\"Sideways\" is not an option of Duplex"},
        {"$SeparatorLocation1", "many", "\"many\""},
        {"$BindMarginFrontWidth", "3", "the window is disabled"},  // greyed without a binding edge
        // A coded rule of the plug-in: no storing job type without the printer's disk.
        {"$JobType", "Proof", "This job type cannot be selected as Storage Device is set to Not Available."},
    };
    for (const RefusalCase& c : cases) {
        SCOPED_TRACE(c.keyword);
        const std::string before = Everything();
        const auto r = Set(c.keyword, c.value);
        EXPECT_EQ(r.status, 1);
        EXPECT_NE(r.err.find(c.says), std::string::npos) << r.err;
        EXPECT_EQ(Everything(), before);
    }
}

// The tree's "Set Features to Default" button puts every item of the tree back to its default.
TEST_F(SettingsSetTest, TheTreesDefaultButtonPutsEveryItemBack)
{
    ASSERT_EQ(Set("Duplex", "DuplexNoTumble").status, 0);
    ASSERT_EQ(Set("%PagePerSheet", "4").status, 0);
    const std::string shown = SheetShows("tab \"Advanced\"\nitem \"Set Features to Default\"\n"
                                         "click \"Set Features to Default\"\nclick \"OK\"\n");
    EXPECT_NE(shown.find("saved as the printing preferences"), std::string::npos) << shown;
    EXPECT_EQ(Get("Duplex"), "None");
    EXPECT_EQ(Get("%PagePerSheet"), "1");
}

}  // namespace
