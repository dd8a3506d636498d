// The page base through a page of its own: apply, "Defaults", a sheet without permission and
// context help.
#include <gtest/gtest.h>

#include "fieldspage.h"
#include "pagefixture.h"
#include "platform/ui/menu.h"
#include "platform/ui/propsheet.h"
#include "platform/wstring.h"
#include "ui/featureengine.h"

namespace pagetest {
namespace {

// Opens FieldsPage with help context 1300 from the test module's IDD_FIELDS template, after the
// given settings and the chosen permission are in place.
class PageBaseTest : public PageFixture {
protected:
    void Open(const std::vector<std::pair<std::string, std::string>>& given = {}, BOOL bPermission = TRUE)
    {
        EngineFixture::Open();
        // An engine that failed to open leaves no page, which is why every test asserts HasFailure
        // right after Open.
        if (HasFailure()) return;
        Given(given);
        ctx_.bPermission = bPermission;
        OpenPage(std::make_unique<FieldsPage>(&ctx_, 1300), TestModule(), IDD_FIELDS);
    }
};

TEST_F(PageBaseTest, ApplyCommitsAndTellsTheSheet)
{
    Open();
    ASSERT_FALSE(HasFailure());
    // Toggling the check box gives apply something to commit; the page must then answer
    // PSNRET_NOERROR and report CPSUI_OK through the sheet exactly once.
    ASSERT_EQ(Click(IDC_COLLATE), platform::ui::ActionResult::Done);
    EXPECT_EQ(Notify(PSN_APPLY, TRUE), PSNRET_NOERROR);
    ASSERT_EQ(results_.size(), 1u);
    EXPECT_EQ(results_[0], CPSUI_OK);
}

TEST_F(PageBaseTest, DefaultsRestoresThePageSettingsOnly)
{
    std::string copiesDefault, binDefault;
    Open({{"OutputBin", "Tray2"}, {"MediaType", "Recycled"}});
    ASSERT_FALSE(HasFailure());
    ASSERT_TRUE(E().DefaultOption("OutputBin", &binDefault));
    ASSERT_NE(binDefault, "Tray2");
    // Clicking control 10002 must put OutputBin back to its default while MediaType, which no
    // binding here names, keeps "Recycled", and focus must stay on that control.
    ASSERT_EQ(Click(10002), platform::ui::ActionResult::Done);
    EXPECT_EQ(Value("OutputBin"), binDefault);
    EXPECT_EQ(Value("MediaType"), "Recycled");  // not a setting of this page
    EXPECT_EQ(GetFocus(), Item(10002));
}

TEST_F(PageBaseTest, WithoutPermissionTheControlsAreGreyed)
{
    Open({}, FALSE);
    ASSERT_FALSE(HasFailure());
    // Each listed control, 10002 included, must be disabled, and the input API then refuses the
    // click instead of performing it.
    for (int id : {IDC_SMALL, IDC_COLLATE, IDC_BINS, IDC_DENSITY, 10002}) EXPECT_FALSE(Node(id).enabled) << id;
    EXPECT_EQ(Click(IDC_COLLATE), platform::ui::ActionResult::Disabled);
}

TEST_F(PageBaseTest, WhatsThisOpensTheControlsTopic)
{
    Open();
    ASSERT_FALSE(HasFailure());
    // The tree's items carry no help index, so the page's topic answers for them.
    const DWORD context = 1300;
    HelpPage(context);
    HWND hBins = Item(IDC_BINS);
    // The context menu runs a loop of its own, so it is driven from a worker thread while this
    // thread keeps pumping.
    RunWhilePumping([&] {
        ASSERT_EQ(platform::ui::Perform({platform::ui::ActionKind::OpenContextMenu, hBins}), platform::ui::ActionResult::Done);
        // The popup menu runs its own loop: its one item is chosen as a person would.
        const platform::ui::Snapshot snapshot = platform::ui::TakeSnapshot();
        ASSERT_FALSE(snapshot.windows.empty());
        const platform::ui::WindowNode& menu = snapshot.windows.back();
        ASSERT_EQ(menu.items.size(), 1u);
        EXPECT_EQ(platform::Narrow(menu.items[0]), "&What's This?");
        EXPECT_EQ(platform::ui::Perform({platform::ui::ActionKind::ChooseItem, menu.handle, 0}),
                  platform::ui::ActionResult::Done);
    });
    ASSERT_EQ(help_.Topics().size(), 1u);
    EXPECT_EQ(help_.Topics()[0].context, context);
}

TEST_F(PageBaseTest, F1OpensTheFocusedControlsTopic)
{
    Open();
    ASSERT_FALSE(HasFailure());
    HelpPage(1300);
    SetFocus(Item(IDC_COLLATE));
    platform::ui::UserAction f1{platform::ui::ActionKind::PressKey};
    f1.key = VK_F1;
    ASSERT_EQ(platform::ui::Perform(f1), platform::ui::ActionResult::Done);
    // Pump lets the page handle the key's messages before the recorded topics are read.
    Pump();
    ASSERT_EQ(help_.Topics().size(), 1u);
    EXPECT_EQ(help_.Topics()[0].context, 1300u);
}

}  // namespace
}  // namespace pagetest
