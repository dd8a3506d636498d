// The control bindings on a dialog of their own, used through the input API: the number
// field's typing rules, check box, list box and slider.
#include <gtest/gtest.h>

#include <cstdlib>

#include "fieldspage.h"
#include "pagefixture.h"
#include "pagetest_ids.h"
#include "platform/ui/commctrl.h"
#include "platform/wstring.h"

namespace pagetest {
namespace {

class BindingsTest : public PageFixture {
protected:
    void Open(const std::vector<std::pair<std::string, std::string>>& given = {})
    {
        EngineFixture::Open();
        if (HasFailure()) return;
        Given(given);
        OpenPage(std::make_unique<FieldsPage>(&ctx_, 0), TestModule(), IDD_FIELDS);
    }
    // Replaces the field's whole text by typing, as a person who selected it first would.
    void TypeOver(int id, const std::u16string& text)
    {
        SetFocus(Item(id));
        SendMessageW(Item(id), EM_SETSEL, 0, -1);
        ASSERT_EQ(Type(id, text), platform::ui::ActionResult::Done);
    }
};

TEST_F(BindingsTest, NumberFieldChecksEveryTypedText)
{
    struct Case {
        const char16_t* typed;
        const char* shown;
        const char* stored;
    };
    // The field runs from -3 to 3; the stored value is 1 before each case.
    const Case cases[] = {
        {u"5", "0", "0"},    // above the maximum: the last digit goes, and 0 is stored as typed
        {u"-", "-", "1"},    // a sign waits
        {u"-0", "-", "1"},   // "-0" becomes "-"
        {u"-4", "0", "0"},   // below the minimum: the last digit goes
        {u"2", "2", "2"},    // in range: stored
        {u"3x", "3", "3"},   // the leading number is stored and shown as a number
    };
    Open({{kSmall, "1"}});
    ASSERT_FALSE(HasFailure());
    for (const Case& c : cases) {
        Given({{kSmall, "1"}});
        PostMessageW(hPage_, WM_PAGE_REFRESH, 0, 0);
        Pump();
        ASSERT_EQ(Text(IDC_SMALL), "1");
        TypeOver(IDC_SMALL, c.typed);
        EXPECT_EQ(Text(IDC_SMALL), c.shown) << platform::Narrow(c.typed);
        EXPECT_EQ(Value(kSmall), c.stored) << platform::Narrow(c.typed);
    }
}

TEST_F(BindingsTest, NumberFieldKeepsATooSmallBeginningUntilTheFieldIsLeft)
{
    Open({{kLarge, "50"}});
    ASSERT_FALSE(HasFailure());
    TypeOver(IDC_LARGE, u"1");
    EXPECT_EQ(Text(IDC_LARGE), "1");
    EXPECT_EQ(Value(kLarge), "50");
    ASSERT_EQ(Click(IDC_SMALL), platform::ui::ActionResult::Done);  // the person moves on
    EXPECT_EQ(Text(IDC_LARGE), "50");
}

TEST_F(BindingsTest, NumberFieldBringsAStoredValueIntoItsRange)
{
    Open({{kSmall, "9"}});
    ASSERT_FALSE(HasFailure());
    EXPECT_EQ(Text(IDC_SMALL), "3");
    EXPECT_EQ(Value(kSmall), "3");
}

TEST_F(BindingsTest, NumberFieldArrowsGoThroughTheTypingRules)
{
    Open({{kSmall, "2"}});
    ASSERT_FALSE(HasFailure());
    platform::ui::UserAction spin{platform::ui::ActionKind::Spin, Item(IDC_SMALL_SPIN)};
    ASSERT_EQ(platform::ui::Perform(spin), platform::ui::ActionResult::Done);
    Pump();
    EXPECT_EQ(Value(kSmall), "3");
    EXPECT_EQ(Text(IDC_SMALL), "3");
}

TEST_F(BindingsTest, CheckBoxChoosesTrueOrFalse)
{
    Open({{kCheck, "False"}});
    ASSERT_FALSE(HasFailure());
    EXPECT_EQ(Node(IDC_COLLATE).check, 0);
    ASSERT_EQ(Click(IDC_COLLATE), platform::ui::ActionResult::Done);
    EXPECT_EQ(Value(kCheck), "True");
    EXPECT_EQ(Node(IDC_COLLATE).check, 1);
    ASSERT_EQ(Click(IDC_COLLATE), platform::ui::ActionResult::Done);
    EXPECT_EQ(Value(kCheck), "False");
    EXPECT_EQ(Node(IDC_COLLATE).check, 0);
}

TEST_F(BindingsTest, CheckBoxShowsARefusalAgain)
{
    // Collated copies need the hard disk this printer lacks: the engine refuses and explains.
    EngineFixture::Open();
    ASSERT_FALSE(HasFailure());
    OpenPage(std::make_unique<FieldsPage>(&ctx_, 0, "Collate"), TestModule(), IDD_FIELDS);
    ASSERT_EQ(Click(IDC_COLLATE), platform::ui::ActionResult::Done);
    EXPECT_EQ(Value("Collate"), "False");
    EXPECT_EQ(Node(IDC_COLLATE).check, 0);
    ASSERT_EQ(boxes_.size(), 1u);
    EXPECT_NE(boxes_[0].text.find("conflicting settings"), std::string::npos);
}

TEST_F(BindingsTest, ListBoxSetsTheChosenOption)
{
    Open({{"OutputBin", "Default"}});
    ASSERT_FALSE(HasFailure());
    const int tray2 = IndexOf(IDC_BINS, DisplayName("OutputBin", "Tray2"));
    ASSERT_GE(tray2, 0);
    ASSERT_EQ(Choose(IDC_BINS, tray2), platform::ui::ActionResult::Done);
    EXPECT_EQ(Value("OutputBin"), "Tray2");
    EXPECT_EQ(Node(IDC_BINS).selection, tray2);
}

TEST_F(BindingsTest, SliderStoresItsPosition)
{
    Open();
    ASSERT_FALSE(HasFailure());
    platform::ui::UserAction drag{platform::ui::ActionKind::DragSlider, Item(IDC_DENSITY), 5};
    ASSERT_EQ(platform::ui::Perform(drag), platform::ui::ActionResult::Done);
    Pump();
    EXPECT_EQ(Value(kSlider), "5");
    EXPECT_EQ(Node(IDC_DENSITY).position, 5);
}

// The brightness item shown as a number: the field and the slider show the current option's
// number and choose the option of a new one; a number the printer has no option for is not
// stored.
TEST_F(BindingsTest, BrightnessFieldAndSliderShowAndChooseTheOptionOfTheNumber)
{
    struct Case {
        const char16_t* typed;
        const char* stored;  // the option after typing; the stored one is "1" before each case
        const char* shown;   // the field after it is left
    };
    const Case cases[] = {
        {u"2", "2", "2"},
        {u"-3", "-3", "-3"},
        {u"0", "0", "0"},
        {u"4", "1", "1"},    // in the field's range, but the printer has no such brightness
        {u"-5", "1", "1"},
        {u"9", "0", "0"},    // above the range: the digit goes, and the 0 left is stored as typed
    };
    Open({{kBrightness, "1"}});
    ASSERT_FALSE(HasFailure());
    EXPECT_EQ(Text(IDC_BRIGHT), "1");
    EXPECT_EQ(Node(IDC_BRIGHT_SLIDER).position, 1);
    for (const Case& c : cases) {
        Given({{kBrightness, "1"}});
        PostMessageW(hPage_, WM_PAGE_REFRESH, 0, 0);
        Pump();
        TypeOver(IDC_BRIGHT, c.typed);
        SendMessageW(hPage_, WM_COMMAND, MAKEWPARAM(IDC_BRIGHT, EN_KILLFOCUS), reinterpret_cast<LPARAM>(Item(IDC_BRIGHT)));
        Pump();
        EXPECT_EQ(Value(kBrightness), c.stored) << platform::Narrow(c.typed);
        EXPECT_EQ(Text(IDC_BRIGHT), c.shown) << platform::Narrow(c.typed);
        EXPECT_EQ(Node(IDC_BRIGHT_SLIDER).position, std::atoi(c.shown)) << platform::Narrow(c.typed);
    }
    const std::pair<int, const char*> drags[] = {{-2, "-2"}, {3, "3"}, {5, "3"}};  // 5: no such option, kept
    for (const auto& [position, stored] : drags) {
        platform::ui::UserAction drag{platform::ui::ActionKind::DragSlider, Item(IDC_BRIGHT_SLIDER), position};
        ASSERT_EQ(platform::ui::Perform(drag), platform::ui::ActionResult::Done);
        Pump();
        EXPECT_EQ(Value(kBrightness), stored) << position;
        EXPECT_EQ(Text(IDC_BRIGHT), stored) << position;
        EXPECT_EQ(Node(IDC_BRIGHT_SLIDER).position, std::atoi(stored)) << position;
    }
}

}  // namespace
}  // namespace pagetest
