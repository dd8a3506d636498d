/*
 * Runs the rcgen resource compiler as a separate process on scripts written to a temporary
 * directory. Each bad script in a table must end with status 1, an error holding the expected
 * message, and no output file. Two more tests check the dependency file rcgen writes when given a
 * fourth argument, and the joining of scripts named after it into one table.
 */
#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "processrun.h"
#include "tempdir.h"

namespace {

using testsupport::RunProcess;

// A script rcgen must refuse, with the line it names and the reason.
struct BadScript {
    const char* script;
    const char* message;
};

// gtest prints the parameter with this, so a failing case is named by its expected message.
void PrintTo(const BadScript& bad, std::ostream* out) { *out << bad.message; }

class RcgenTest : public ::testing::TestWithParam<BadScript> {};

TEST_P(RcgenTest, RefusesWithLineAndReason)
{
    testsupport::TempDir dir;
    testsupport::WriteFile(dir.File("bad.rc"), GetParam().script);
    // Only a script and an output file are given, so no dependency file is asked for.
    const testsupport::ProcessResult result = RunProcess({RCGEN_PATH, dir.File("bad.rc"), dir.File("out.cpp")});
    EXPECT_EQ(result.status, 1);
    EXPECT_NE(result.err.find(GetParam().message), std::string::npos) << result.err;
    // A refused script must leave no output file at all.
    EXPECT_FALSE(testsupport::FileExists(dir.File("out.cpp"))) << "nothing half-written";
}

// Messages are matched as substrings of stderr; for a duplicate dialog the line named is 4, where
// the second definition starts, and the two BMP content cases match only the reason.
const BadScript kBadScripts[] = {
    {"100 WINDOW 0, 0, 1, 1\n", "bad.rc:1: expected DIALOGEX, MENU, BITMAP or ICON"},
    {"100 DIALOGEX 0, 0, 10, 10\nBEGIN\n  LTEXT \"a\", 1, 0, 0, 5, 5, WS_BOGUS\nEND\n", "bad.rc:3: unknown name WS_BOGUS"},
    {"100 DIALOGEX 0, 0, 10, 10\nBEGIN\n  SLIDER \"a\", 1, 0, 0, 5, 5\nEND\n", "bad.rc:3: unknown control statement SLIDER"},
    {"100 DIALOGEX 0, 0, 10, 10\nBEGIN\n  LTEXT \"a, 1, 0, 0, 5, 5\nEND\n", "bad.rc:3: unterminated text"},
    {"100 DIALOGEX 0, 0, 10, 10\nBEGIN\n  LTEXT \"a\" 1, 0, 0, 5, 5\nEND\n", "bad.rc:3: expected a ',' after the text"},
    {"100 DIALOGEX 0, 0, 10, 10\nBEGIN\nEND\n100 DIALOGEX 0, 0, 10, 10\nBEGIN\nEND\n", "bad.rc:4: duplicate dialog id"},
    {"200 MENU\nBEGIN\n  POPUP \"x\"\n  BEGIN\n  END\nEND\n", "bad.rc:3: a POPUP needs at least one item"},
    {"200 MENU\nBEGIN\n  MENUITEM \"x\", 1, BLINKING\nEND\n", "bad.rc:3: unknown menu option BLINKING"},
    {"#define IDX banana\n", "bad.rc:1: expected #define NAME number"},
    {"#include \"absent.h\"\n", "bad.rc:1: cannot open included"},
    {"300 BITMAP \"absent.bmp\"\n", "bad.rc:1: absent.bmp: cannot open"},
    {"300 BITMAP \"" GDI_FIXTURES_DIR "/truncated.bmp\"\n", "pixel data runs past the end of the file"},
    {"300 BITMAP \"" GDI_FIXTURES_DIR "/gdimodule.rc\"\n", "not a BMP file"},
    {"STRING 5 \"a\"\nSTRING 5 \"b\"\n", "bad.rc:2: duplicate string id"},
    {"100 DIALOGEX 0, 0, 40000, 10\nBEGIN\nEND\n", "bad.rc:1: coordinate out of range: 40000"},
};

// The build recompiles a module when its script, an included header or a picture changes.
TEST(Rcgen, ListsEveryFileTheOutputDependsOn)
{
    testsupport::TempDir dir;
    const std::string script = std::string(GDI_FIXTURES_DIR) + "/gdimodule.rc";
    // The fourth argument names a make-style dependency file.
    const testsupport::ProcessResult result =
        RunProcess({RCGEN_PATH, script, dir.File("out.cpp"), dir.File("out.d")});
    ASSERT_EQ(result.status, 0) << result.err;
    const std::string deps = testsupport::ReadFile(dir.File("out.d"));
    // The dependency file must start with the output file as its target.
    EXPECT_EQ(deps.find(dir.File("out.cpp") + ":"), 0u) << deps;
    // The script, the ids header and both pictures must all be listed, so changing any of them
    // rebuilds the module.
    for (const char* input : {"gdimodule.rc", "gdimodule_ids.h", "pal8.bmp", "icon.png"})
        EXPECT_NE(deps.find(std::string(GDI_FIXTURES_DIR) + "/" + input), std::string::npos) << input;
}

// Further scripts join the first one's table; an id the first already holds is refused.
TEST(Rcgen, JoinsFurtherScriptsIntoOneTable)
{
    testsupport::TempDir dir;
    testsupport::WriteFile(dir.File("a.rc"), "STRING 5 \"first\"\n");
    testsupport::WriteFile(dir.File("b.rc"), "STRING 6 \"second\"\n");
    testsupport::WriteFile(dir.File("c.rc"), "STRING 5 \"again\"\n");
    const testsupport::ProcessResult joined =
        RunProcess({RCGEN_PATH, dir.File("a.rc"), dir.File("out.cpp"), dir.File("out.d"), dir.File("b.rc")});
    ASSERT_EQ(joined.status, 0) << joined.err;
    // The generated table holds both strings, id 5 from a.rc and id 6 from b.rc.
    EXPECT_NE(testsupport::ReadFile(dir.File("out.cpp")).find("kStrings, 2,"), std::string::npos);
    EXPECT_NE(testsupport::ReadFile(dir.File("out.d")).find(dir.File("b.rc")), std::string::npos);
    const testsupport::ProcessResult clash =
        RunProcess({RCGEN_PATH, dir.File("a.rc"), dir.File("out2.cpp"), dir.File("out2.d"), dir.File("c.rc")});
    EXPECT_EQ(clash.status, 1);
    EXPECT_NE(clash.err.find("c.rc:1: duplicate string id"), std::string::npos) << clash.err;
    // A refused join writes no output either.
    EXPECT_FALSE(testsupport::FileExists(dir.File("out2.cpp")));
}

INSTANTIATE_TEST_SUITE_P(BadScripts, RcgenTest, ::testing::ValuesIn(kBadScripts));

}  // namespace
