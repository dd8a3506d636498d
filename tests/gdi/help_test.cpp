/*
 * Tests RunHelpCommand, which maps a help file and context number to a page in a directory named
 * after the file beside it, shown by the help service or, with none set, opened through the
 * launcher service. The fixture lays out that directory with a page for context 1200 only, and
 * clears both services after each test so no recording service outlives its test.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "platform/errors.h"
#include "platform/ui/help.h"
#include "platform/ui/launcher.h"
#include "platform/wstring.h"
#include "tempdir.h"

namespace {

class HelpTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The page directory is the help file's name without its extension; the .chm file itself
        // is never created.
        std::filesystem::create_directory(dir_.File("lumeno"));
        testsupport::WriteFile(dir_.File("lumeno/1200.html"), "<p>Layout</p>");
        helpFile_ = platform::Widen(dir_.File("lumeno.chm"));
    }
    void TearDown() override
    {
        platform::ui::SetHelpService(nullptr);
        platform::ui::SetLauncherService(nullptr);
    }
    testsupport::TempDir dir_;
    std::u16string helpFile_;
};

TEST_F(HelpTest, ContextNumberShowsItsPage)
{
    platform::ui::RecordingHelp help;
    platform::ui::SetHelpService(&help);
    EXPECT_TRUE(platform::ui::RunHelpCommand(helpFile_.c_str(), HH_HELP_CONTEXT, 1200));
    ASSERT_EQ(help.Topics().size(), 1u);
    EXPECT_EQ(help.Topics()[0].context, 1200u);
    EXPECT_EQ(help.Topics()[0].page, dir_.File("lumeno/1200.html"));
    EXPECT_TRUE(platform::ui::RunHelpCommand(helpFile_.c_str(), HH_CLOSE_ALL, 0));
    EXPECT_EQ(help.Closed(), 1);
}

TEST_F(HelpTest, MissingTopicsAndUnknownCommandsAreRefused)
{
    platform::ui::RecordingHelp help;
    platform::ui::SetHelpService(&help);
    // Cleared so the error checked below can only come from this call.
    SetLastError(0);
    EXPECT_FALSE(platform::ui::RunHelpCommand(helpFile_.c_str(), HH_HELP_CONTEXT, 1300));
    EXPECT_EQ(GetLastError(), ERROR_FILE_NOT_FOUND);
    EXPECT_FALSE(platform::ui::RunHelpCommand(nullptr, HH_HELP_CONTEXT, 1200));
    // Command 0x0001 is not handled and answers ERROR_INVALID_PARAMETER.
    EXPECT_FALSE(platform::ui::RunHelpCommand(helpFile_.c_str(), 0x0001, 0));
    EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
    EXPECT_FALSE(platform::ui::RunHelpCommand(helpFile_.c_str(), HH_GET_WIN_HANDLE, 0)) << "no help window of ours";
    // None of the refused calls reached the help service.
    EXPECT_TRUE(help.Topics().empty());
}

TEST_F(HelpTest, WithoutAServiceThePageOpensThroughTheLauncher)
{
    platform::ui::RecordingLauncher launcher;
    platform::ui::SetLauncherService(&launcher);
    EXPECT_TRUE(platform::ui::RunHelpCommand(helpFile_.c_str(), HH_HELP_CONTEXT, 1200));
    ASSERT_EQ(launcher.Requests().size(), 1u);
    EXPECT_EQ(launcher.Requests()[0].file, "file://" + dir_.File("lumeno/1200.html"));
}

}  // namespace
