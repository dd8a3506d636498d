// The entry kinds of binding used through the input API: text fields checked as they are
// typed and before apply, the time field, the radio group and the name combo.
#include <gtest/gtest.h>

#include "entrypage.h"
#include "fieldspage.h"
#include "pagefixture.h"
#include "platform/wstring.h"

namespace pagetest {
namespace {

// Both models, with the delayed-print time and the fax page.
constexpr DWORD kCapability = 0x08A92E7C | 0x80 | 0x4000000;

class EntryBindingsTest : public PageFixture {
protected:
    void Open(const std::vector<std::pair<std::string, std::string>>& given = {})
    {
        EngineFixture::Open("Lumeno 4100DN", "", "", &kCapability);
        if (HasFailure()) return;
        Given({{kBoxNumber, "7"}});  // a valid mailbox number, so that only the field a test types into can refuse
        Given(given);
        OpenPage(std::make_unique<EntryPage>(&ctx_, 0), TestModule(), IDD_ENTRY);
    }
    // Rubs the field's text out from its end, then types the new one, as a person would.
    void Retype(int id, const std::u16string& text)
    {
        const std::u16string erase(Node(id).text.size(), u'\b');
        ASSERT_EQ(Type(id, erase + text), platform::ui::ActionResult::Done);
    }
    // What the control holds (the snapshot shows a password as bullets).
    std::string Held(int id) const
    {
        WCHAR text[128] = {};
        GetWindowTextW(Item(id), text, 128);
        return platform::Narrow(text);
    }
    // The page's answer to apply, and the texts of the boxes it showed.
    bool Applies()
    {
        boxes_.clear();
        return Notify(PSN_APPLY) == PSNRET_NOERROR;
    }
    platform::ui::ActionResult SetTime(WORD wHour, WORD wMinute)
    {
        platform::ui::UserAction action{platform::ui::ActionKind::SetTime, Item(IDC_START_TIME)};
        action.time = SYSTEMTIME{2026, 12, 0, 12, wHour, wMinute, 0, 0};
        const auto result = platform::ui::Perform(action);
        Pump();
        return result;
    }
};

TEST_F(EntryBindingsTest, TextFieldsCheckWhatIsTyped)
{
    struct Case {
        int id;
        LPCSTR keyword;
        const char16_t* typed;
        const char* shown;  // also what is stored
    };
    const Case cases[] = {
        {IDC_USERID, kUserId, u"abcdefghi", "abcdefgh"},  // the ninth character does not fit
        {IDC_USERID, kUserId, u"Ann Lee", "Ann Lee"},
        {IDC_USERID, kUserId, u"J\u00e9r\u00f4me", "J\u00e9r\u00f4me"},  // the model admits accented letters
        {IDC_USERID, kUserId, u"a\u20acb", "a\u20acb"},        // not allowed, but only OK refuses it
        {IDC_PASSWORD, kPassword, u"12a3", "123"},             // strict: the letter is undone at once
        {IDC_PASSWORD, kPassword, u"1234567890123", "123456789012"},
        {IDC_PASSWORD, kPassword, u"x", ""},
    };
    Open();
    ASSERT_FALSE(HasFailure());
    for (const Case& c : cases) {
        Retype(c.id, c.typed);
        EXPECT_EQ(Held(c.id), c.shown) << platform::Narrow(c.typed);
        EXPECT_EQ(Value(c.keyword), c.shown) << platform::Narrow(c.typed);
    }
}

TEST_F(EntryBindingsTest, ApplyRefusesATextThatBreaksItsRule)
{
    struct Case {
        const char16_t* userId;
        bool applies;
        const char* message;  // a part of the one box shown
    };
    Open();
    ASSERT_FALSE(HasFailure());
    Retype(IDC_NAME, u"Weekly");  // so that only the user ID can refuse
    const std::string name = E().DisplayName(kUserId);
    const Case cases[] = {
        {u"Ann", true, nullptr},
        {u"J\u00e9r\u00f4me", true, nullptr},
        {u"", false, "is not specified"},  // the field's own message for a missing user ID
        {u"   ", false, "Invalid "},       // blanks only
        {u"a\u20acb", false, "Invalid "},  // a character the rule does not allow
    };
    for (const Case& c : cases) {
        Retype(IDC_USERID, c.userId);
        EXPECT_EQ(Applies(), c.applies) << platform::Narrow(c.userId);
        if (c.applies) {
            EXPECT_TRUE(boxes_.empty()) << platform::Narrow(c.userId);
            continue;
        }
        ASSERT_EQ(boxes_.size(), 1u) << platform::Narrow(c.userId);
        EXPECT_NE(boxes_[0].text.find(c.message), std::string::npos) << boxes_[0].text;
        EXPECT_NE(boxes_[0].text.find(name), std::string::npos) << boxes_[0].text;
        EXPECT_NE(boxes_[0].text.find("1 to 8"), std::string::npos) << boxes_[0].text;
    }
}

TEST_F(EntryBindingsTest, TextFieldShowsAStoredTextChangedElsewhere)
{
    Open({{kUserId, "Ann"}});
    ASSERT_FALSE(HasFailure());
    EXPECT_EQ(Text(IDC_USERID), "Ann");
    ASSERT_TRUE(E().SetOption(kUserId, "Bea"));
    PostMessageW(hPage_, WM_PAGE_REFRESH, 0, 0);
    Pump();
    EXPECT_EQ(Text(IDC_USERID), "Bea");
    // Typing goes on at the end of the shown text.
    ASSERT_EQ(Type(IDC_USERID, u"t"), platform::ui::ActionResult::Done);
    EXPECT_EQ(Value(kUserId), "Beat");
}

TEST_F(EntryBindingsTest, TimeFieldShowsAndStoresTheTimeOfDay)
{
    struct Case {
        const char* stored;
        const char* shown;
    };
    const Case cases[] = {
        {"65535", " 00 : 00"},  // not set
        {"3333", " 13 : 05"},   // 0x0D05
        {"0", " 00 : 00"},
        {"5947", " 23 : 59"},   // 0x173B
    };
    Open();
    ASSERT_FALSE(HasFailure());
    for (const Case& c : cases) {
        Given({{kStartTime, c.stored}});
        PostMessageW(hPage_, WM_PAGE_REFRESH, 0, 0);
        Pump();
        EXPECT_EQ(Text(IDC_START_TIME), c.shown) << c.stored;
    }
    ASSERT_EQ(SetTime(13, 5), platform::ui::ActionResult::Done);
    EXPECT_EQ(Value(kStartTime), "3333");
    EXPECT_EQ(Text(IDC_START_TIME), " 13 : 05");
}

TEST_F(EntryBindingsTest, RadioGroupChecksTheCurrentOptionAndStoresAClick)
{
    struct Case {
        int button;
        const char* option;
    };
    const Case cases[] = {
        {IDC_FAX_100, "100x100"},
        {IDC_FAX_600, "600x600"},
        {IDC_FAX_400, "400x400"},
        {IDC_FAX_200, "200x200"},
    };
    const int buttons[] = {IDC_FAX_100, IDC_FAX_200, IDC_FAX_400, IDC_FAX_600};
    Open({{"$JobType", "DFax"}, {kFaxResolution, "200x200"}});
    ASSERT_FALSE(HasFailure());
    EXPECT_EQ(Node(IDC_FAX_200).check, 1);
    for (const Case& c : cases) {
        ASSERT_EQ(Click(c.button), platform::ui::ActionResult::Done) << c.option;
        EXPECT_EQ(Value(kFaxResolution), c.option);
        for (int button : buttons) EXPECT_EQ(Node(button).check, button == c.button ? 1 : 0) << c.option;
    }
}

TEST_F(EntryBindingsTest, NameComboListsTheNamesAndChecksATypedOne)
{
    Open({{kUserId, "Ann"}});  // so that only the name can refuse
    ASSERT_FALSE(HasFailure());
    const std::string tray2 = DisplayName(kNamed, "Tray2");
    const int at = IndexOf(IDC_NAME, tray2);
    ASSERT_GE(at, 0);
    EXPECT_EQ(Node(IDC_NAME).selection, -1);
    EXPECT_EQ(Text(IDC_NAME), "");
    ASSERT_EQ(Choose(IDC_NAME, at), platform::ui::ActionResult::Done);
    EXPECT_EQ(Text(IDC_NAME), tray2);

    struct Case {
        const char16_t* typed;
        const char* shown;
        bool applies;
    };
    const Case cases[] = {
        {u"Weekly report", "Weekly report", true},
        {u"123456789012345678901234567890123", "12345678901234567890123456789012", true},  // stops at 32
        {u"", "", false},
        {u"  ", "  ", false},
    };
    const std::string name = E().DisplayName(kNamed);
    for (const Case& c : cases) {
        Retype(IDC_NAME, c.typed);
        EXPECT_EQ(Text(IDC_NAME), c.shown);
        EXPECT_EQ(Applies(), c.applies) << c.shown;
        if (c.applies) continue;
        ASSERT_EQ(boxes_.size(), 1u) << c.shown;
        EXPECT_NE(boxes_[0].text.find("Invalid " + name), std::string::npos) << boxes_[0].text;
        EXPECT_NE(boxes_[0].text.find("1 to 32"), std::string::npos) << boxes_[0].text;
    }
}

TEST_F(EntryBindingsTest, RadioGroupShowsItsStateOnEveryButton)
{
    // The fax settings are usable only for a fax job.
    struct Case {
        const char* jobType;
        bool enabled;
    };
    const Case cases[] = {{"DFax", true}, {"Normal", false}};
    Open({{kFaxResolution, "400x400"}});
    ASSERT_FALSE(HasFailure());
    for (const Case& c : cases) {
        Given({{"$JobType", c.jobType}});
        PostMessageW(hPage_, WM_PAGE_REFRESH, 0, 0);
        Pump();
        for (int button : {IDC_FAX_100, IDC_FAX_200, IDC_FAX_400, IDC_FAX_600}) {
            EXPECT_EQ(IsWindowEnabled(Item(button)) != FALSE, c.enabled) << c.jobType << " " << button;
            EXPECT_EQ(Node(button).check, button == IDC_FAX_400 ? 1 : 0) << c.jobType << " " << button;
        }
    }
    EXPECT_EQ(Click(IDC_FAX_100), platform::ui::ActionResult::Disabled);
    EXPECT_EQ(Value(kFaxResolution), "400x400");
}

// A mailbox number must be an integer from 1 to the model's maximum (200 for these models):
// every other text is refused at apply with the one range message.
TEST_F(EntryBindingsTest, MailboxNumberMustLieInTheMailboxRange)
{
    struct Case {
        const char16_t* typed;
        bool applies;
    };
    const Case cases[] = {
        {u"7", true}, {u"200", true}, {u"1", true},
        {u"0", false}, {u"201", false}, {u"", false}, {u"12a", false}, {u"-1", false},
    };
    Open({{kUserId, "Ann"}});
    ASSERT_FALSE(HasFailure());
    Retype(IDC_NAME, u"Weekly");  // so that only the mailbox number can refuse
    const std::string name = E().DisplayName(kBoxNumber);
    for (const Case& c : cases) {
        Retype(IDC_BOXNUMBER, c.typed);
        EXPECT_EQ(Applies(), c.applies) << platform::Narrow(c.typed);
        if (c.applies) {
            EXPECT_TRUE(boxes_.empty()) << platform::Narrow(c.typed);
            continue;
        }
        ASSERT_EQ(boxes_.size(), 1u) << platform::Narrow(c.typed);
        EXPECT_EQ(boxes_[0].text, "Invalid value in " + name + ". Specify an integer within a range of 1 to 200. ")
            << platform::Narrow(c.typed);
        EXPECT_EQ(Held(IDC_BOXNUMBER), Value(kBoxNumber)) << "the stored number is shown again";
    }
}

}  // namespace
}  // namespace pagetest
