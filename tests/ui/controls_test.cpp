// Each kind of control driven through the input API: the messages it receives (recorded by a
// subclassing spy) and what its dialog hears, in order.
#include <gtest/gtest.h>

#include <set>

#include "platform/ui/dialogfont.h"
#include "platform/ui/snapshot.h"
#include "platform/wstring.h"
#include "uitest.h"

using namespace uitest;

namespace {

// Notifications the dialog answers with TRUE in DWLP_MSGRESULT, refusing what they announce.
std::set<UINT> g_refused;

// Answers three messages itself, logging each, and hands all others to RecordingDialogProc.
// WM_MEASUREITEM gives 18 for itemID -1, the combo's selection field, and 15 for list items; the
// owner-drawn combo test reads both values back.
INT_PTR ControlsDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_MEASUREITEM) {
        auto* measure = reinterpret_cast<MEASUREITEMSTRUCT*>(lParam);
        Log().push_back("measure " + std::to_string(static_cast<int>(measure->itemID)));
        measure->itemHeight = measure->itemID == static_cast<UINT>(-1) ? 18 : 15;
        return TRUE;
    }
    if (message == WM_HELP) {
        const auto& help = *reinterpret_cast<const HELPINFO*>(lParam);
        Log().push_back("help " + std::to_string(help.iCtrlId));
        return TRUE;
    }
    // A refusal must go through DWLP_MSGRESULT, as a dialog procedure's own return only says the
    // message was handled; codes not in g_refused are logged normally below.
    if (message == WM_NOTIFY && g_refused.count(reinterpret_cast<const NMHDR*>(lParam)->code)) {
        Log().push_back(Describe(dialog, message, wParam, lParam) + " refused");
        SetWindowLongPtrW(dialog, DWLP_MSGRESULT, TRUE);
        return TRUE;
    }
    return RecordingDialogProc(dialog, message, wParam, lParam);
}

// Each test opens one dialog modeless; TearDown destroys it unless the test already has.
class ControlsTest : public ::testing::Test {
protected:
    void Open(UINT id)
    {
        // Clearing the refusals here keeps one round's refusals from reaching the next dialog in
        // tests that reopen.
        Log().clear();
        g_refused.clear();
        dialog = CreateDialogParamW(Module(), MAKEINTRESOURCEW(id), nullptr, ControlsDialogProc, 0);
        ASSERT_NE(dialog, nullptr);
        ShowWindow(dialog, SW_SHOW);
    }
    HWND Item(int id) { return GetDlgItem(dialog, id); }
    // Spies on a control and starts the log afresh.
    void Watch(int id, std::vector<UINT> messages)
    {
        // The spy records the listed messages the control receives; clearing afterwards drops what
        // setting it up logged.
        Spy(Item(id), std::move(messages));
        Log().clear();
    }
    void TearDown() override
    {
        if (IsWindow(dialog)) DestroyWindow(dialog);
    }
    HWND dialog = nullptr;
};

// BM_SETCHECK is watched so the box's own change of state shows between button up and the dialog's
// notification.
const std::vector<UINT> kMouseAndFocus = {WM_LBUTTONDOWN, WM_LBUTTONUP, WM_SETFOCUS, WM_KILLFOCUS, BM_SETCHECK};

TEST_F(ControlsTest, CheckBoxClickFocusesChecksThenTellsTheDialog)
{
    Open(IDD_BUTTONS);
    Watch(IDC_CHECK, kMouseAndFocus);
    // The dialog gives the check box focus on opening, so focus is taken away first to make the
    // click's WM_SETFOCUS appear.
    SetFocus(nullptr);
    // Drops the WM_KILLFOCUS that SetFocus(nullptr) caused.
    Log().clear();
    ASSERT_EQ(Click(Item(IDC_CHECK)), ActionResult::Done);
    // Focus arrives on button down, the check is set on button up, and only then does the dialog
    // hear BN_CLICKED; lines starting 1001 are the box's own messages, those starting 0 the
    // dialog's.
    EXPECT_EQ(Log(), (Lines{"1001: WM_LBUTTONDOWN", "1001: WM_SETFOCUS", "1001: WM_LBUTTONUP", "1001: BM_SETCHECK 1",
                            "0: WM_COMMAND 1001 BN_CLICKED"}));
    EXPECT_EQ(IsDlgButtonChecked(dialog, IDC_CHECK), BST_CHECKED);
}

TEST_F(ControlsTest, ThreeStateBoxCyclesThroughItsStates)
{
    Open(IDD_BUTTONS);
    std::vector<UINT> states;
    // From unchecked, three clicks give checked, indeterminate and unchecked again.
    for (int i = 0; i < 3; ++i) {
        ASSERT_EQ(Click(Item(IDC_TRISTATE)), ActionResult::Done);
        states.push_back(IsDlgButtonChecked(dialog, IDC_TRISTATE));
    }
    EXPECT_EQ(states, (std::vector<UINT>{BST_CHECKED, BST_INDETERMINATE, BST_UNCHECKED}));
}

TEST_F(ControlsTest, RadioButtonsKeepOneCheckedInTheirGroupAndArrowsMoveWithin)
{
    Open(IDD_BUTTONS);
    // Starts with IDC_RADIO1 checked and the rest of IDC_RADIO1 to IDC_RADIO3 cleared.
    CheckRadioButton(dialog, IDC_RADIO1, IDC_RADIO3, IDC_RADIO1);
    ASSERT_EQ(Click(Item(IDC_RADIO2)), ActionResult::Done);
    EXPECT_EQ(IsDlgButtonChecked(dialog, IDC_RADIO1), BST_UNCHECKED);
    EXPECT_EQ(IsDlgButtonChecked(dialog, IDC_RADIO2), BST_CHECKED);
    EXPECT_EQ(IsDlgButtonChecked(dialog, IDC_AFTER), BST_UNCHECKED);

    Log().clear();
    // Down moves focus to the next button in the group and checks it; the dialog hears only
    // BN_CLICKED from that button, 1005.
    ASSERT_EQ(Key(VK_DOWN), ActionResult::Done);
    EXPECT_EQ(GetFocus(), Item(IDC_RADIO3));
    EXPECT_EQ(IsDlgButtonChecked(dialog, IDC_RADIO3), BST_CHECKED);
    EXPECT_EQ(IsDlgButtonChecked(dialog, IDC_RADIO2), BST_UNCHECKED);
    EXPECT_EQ(Log(), (Lines{"0: WM_COMMAND 1005 BN_CLICKED"}));
    // The group wraps around.
    ASSERT_EQ(Key(VK_DOWN), ActionResult::Done);
    EXPECT_EQ(GetFocus(), Item(IDC_RADIO1));
}

TEST_F(ControlsTest, TabFollowsTheTabStopsAndShiftTabGoesBack)
{
    Open(IDD_BUTTONS);
    EXPECT_EQ(GetFocus(), Item(IDC_CHECK));  // WM_INITDIALOG answered TRUE
    std::vector<int> order;
    // Six Tabs visit the five other stops and come back; the radio group is a single stop entered
    // at IDC_RADIO1.
    for (int i = 0; i < 6; ++i) {
        ASSERT_EQ(Key(VK_TAB), ActionResult::Done);
        order.push_back(GetDlgCtrlID(GetFocus()));
    }
    EXPECT_EQ(order, (std::vector<int>{IDC_TRISTATE, IDC_RADIO1, IDC_AFTER, IDOK, IDCANCEL, IDC_CHECK}));
    // Key's second argument holds Shift, so Shift+Tab from IDC_CHECK wraps back to IDCANCEL.
    ASSERT_EQ(Key(VK_TAB, true), ActionResult::Done);
    EXPECT_EQ(GetFocus(), Item(IDCANCEL));
}

TEST_F(ControlsTest, EnterPressesTheDefaultButtonAndEscapeCancels)
{
    struct Case {
        WORD key;
        int focus;
        const char* heard;
    };
    const Case cases[] = {
        {VK_RETURN, IDC_CHECK, "0: WM_COMMAND 1"},             // the default button's id, no control behind it
        {VK_RETURN, IDCANCEL, "0: WM_COMMAND 2 BN_CLICKED"},  // a focused push button takes Enter itself
        {VK_ESCAPE, IDC_CHECK, "0: WM_COMMAND 2 BN_CLICKED"},
    };
    // Each case reopens the dialog so a closed or cancelled dialog from the previous key cannot
    // carry over; the last one is destroyed here, and TearDown finds no window left.
    for (const Case& c : cases) {
        Open(IDD_BUTTONS);
        SetFocus(Item(c.focus));
        Log().clear();
        ASSERT_EQ(Key(c.key), ActionResult::Done);
        ASSERT_FALSE(Log().empty());
        // Only the last logged line is checked, and only up to the length of the expected text.
        EXPECT_EQ(Log().back().substr(0, std::string(c.heard).size()), c.heard) << c.key << " " << c.focus;
        DestroyWindow(dialog);
    }
}

TEST_F(ControlsTest, DialogUnitsComeFromTheDialogFontsMetrics)
{
    Open(IDD_BUTTONS);
    // Horizontal dialog units are quarters of cx and vertical ones eighths of cy, so a 4 by 8
    // rectangle maps to exactly cx by cy.
    const SIZE base = platform::ui::GetDialogFontBaseUnits(8);
    RECT unit{0, 0, 4, 8};
    ASSERT_TRUE(MapDialogRect(dialog, &unit));
    EXPECT_EQ(unit.right, base.cx);
    EXPECT_EQ(unit.bottom, base.cy);
    // GetDialogBaseUnits packs the same two values, width in the low word and height in the high
    // word.
    EXPECT_EQ(GetDialogBaseUnits(), static_cast<LONG>(MAKELONG(static_cast<WORD>(base.cx), static_cast<WORD>(base.cy))));
    // The client area must equal 200 by 120 dialog units mapped through the same font.
    RECT client, expected{0, 0, 200, 120};
    GetClientRect(dialog, &client);
    MapDialogRect(dialog, &expected);
    EXPECT_EQ(client.right, expected.right);
    EXPECT_EQ(client.bottom, expected.bottom);
    EXPECT_FALSE(MapDialogRect(Item(IDC_CHECK), &expected));  // not a dialog
}

TEST_F(ControlsTest, F1AsksTheDialogForHelpOnTheFocusedControl)
{
    Open(IDD_BUTTONS);
    SetFocus(Item(IDC_TRISTATE));
    Log().clear();
    // F1 reaches the dialog as WM_HELP, which ControlsDialogProc logs with the control id from
    // HELPINFO, 1002 for IDC_TRISTATE.
    ASSERT_EQ(Key(VK_F1), ActionResult::Done);
    EXPECT_EQ(Log(), (Lines{"help 1002"}));
}

TEST_F(ControlsTest, DisabledAndHiddenControlsRefuseInput)
{
    Open(IDD_BUTTONS);
    EnableWindow(Item(IDC_CHECK), FALSE);
    // Each refusal has its own result: Disabled, Hidden, WrongTarget for Choose on a box with no
    // items, and NoWindow for a destroyed handle.
    EXPECT_EQ(Click(Item(IDC_CHECK)), ActionResult::Disabled);
    ShowWindow(Item(IDC_AFTER), SW_HIDE);
    EXPECT_EQ(Click(Item(IDC_AFTER)), ActionResult::Hidden);
    EXPECT_EQ(Choose(Item(IDC_TRISTATE), 0), ActionResult::WrongTarget);
    HWND gone = Item(IDOK);
    // The handle is read first, because destroying the dialog destroys its child controls as well.
    DestroyWindow(dialog);
    EXPECT_EQ(Click(gone), ActionResult::NoWindow);
}

TEST_F(ControlsTest, TypingNotifiesEachChangeAndKeepsToTheLimit)
{
    Open(IDD_EDITS);
    // A limit of 2 lets only two characters in.
    SendDlgItemMessageW(dialog, IDC_EDIT, EM_LIMITTEXT, 2, 0);
    Log().clear();
    // Each accepted character gives EN_UPDATE before EN_CHANGE; the refused "c" gives only
    // EN_MAXTEXT, so the text ends as "ab".
    ASSERT_EQ(Type(Item(IDC_EDIT), u"abc"), ActionResult::Done);
    EXPECT_EQ(TextOf(Item(IDC_EDIT)), u"ab");
    // The field has the focus from the start, as the dialog's first tab stop.
    EXPECT_EQ(Log(), (Lines{"0: WM_COMMAND 1020 EN_UPDATE", "0: WM_COMMAND 1020 EN_CHANGE",
                            "0: WM_COMMAND 1020 EN_UPDATE", "0: WM_COMMAND 1020 EN_CHANGE", "0: WM_COMMAND 1020 EN_MAXTEXT"}));

    // A selection is replaced by what is typed; leaving the field tells the dialog.
    SendDlgItemMessageW(dialog, IDC_EDIT, EM_SETSEL, 0, 1);
    Log().clear();
    // The selection 0..1 covers "a", so "z" over "ab" gives "zb".
    ASSERT_EQ(Type(Item(IDC_EDIT), u"z"), ActionResult::Done);
    EXPECT_EQ(TextOf(Item(IDC_EDIT)), u"zb");
    Log().clear();
    // The dialog hears EN_KILLFOCUS from the field left before EN_SETFOCUS from the next, 1021.
    ASSERT_EQ(Key(VK_TAB), ActionResult::Done);
    EXPECT_EQ(Log(), (Lines{"0: WM_COMMAND 1020 EN_KILLFOCUS", "0: WM_COMMAND 1021 EN_SETFOCUS"}));
}

TEST_F(ControlsTest, PasswordIsMaskedInTheSnapshotAndReadOnlyRefusesTyping)
{
    Open(IDD_EDITS);
    // TextOf reads the real text; only the snapshot masks it.
    ASSERT_EQ(Type(Item(IDC_PASSWORD), u"secret"), ActionResult::Done);
    EXPECT_EQ(TextOf(Item(IDC_PASSWORD)), u"secret");
    const platform::ui::Snapshot snapshot = platform::ui::TakeSnapshot();
    const platform::ui::WindowNode* node = platform::ui::FindNode(snapshot, Item(IDC_PASSWORD));
    ASSERT_NE(node, nullptr);
    // Six characters become six U+25CF circles, one each, so a front end sees the length but not
    // the letters.
    EXPECT_EQ(node->text, std::u16string(6, u'\u25CF'));

    // Setting text still works on a read-only field; the style only stops typing, and Type still
    // reports Done though nothing changes.
    SetDlgItemTextW(dialog, IDC_READONLY, u"fixed");
    ASSERT_EQ(Type(Item(IDC_READONLY), u"x"), ActionResult::Done);
    EXPECT_EQ(TextOf(Item(IDC_READONLY)), u"fixed");
}

TEST_F(ControlsTest, AClickInAnEditPutsTheCaretAtTheNearestGap)
{
    Open(IDD_EDITS);
    HWND edit = Item(IDC_EDIT);
    SetWindowTextW(edit, u"abcdef");
    RECT client{};
    GetClientRect(edit, &client);
    // Where the gap after "abc" lies: the field's text starts 3 pixels in, in the window's font.
    HDC dc = GetDC(edit);
    SIZE abc{};
    GetTextExtentPoint32W(dc, u"abc", 3, &abc);
    ReleaseDC(edit, dc);
    struct Case {
        const char* what;
        POINT at;
        ActionResult result;
        DWORD caret;
    };
    // Clicks inside put the caret at 0, 3 and 6; the outside points, x of -1 and y equal to
    // client.bottom, one row past the last, give Outside and leave the caret at 6 from the case
    // before.
    const Case cases[] = {
        {"at the left edge", {0, client.bottom / 2}, ActionResult::Done, 0},
        {"on the gap after the third letter", {3 + abc.cx, client.bottom / 2}, ActionResult::Done, 3},
        {"right of the text", {client.right - 1, client.bottom / 2}, ActionResult::Done, 6},
        {"left of the window", {-1, 2}, ActionResult::Outside, 6},
        {"below the window", {2, client.bottom}, ActionResult::Outside, 6},
    };
    // The cases share one edit and run in order, so the outside cases rely on the caret left at 6.
    for (const Case& c : cases) {
        platform::ui::UserAction click{ActionKind::ClickAt, edit};
        click.point = c.at;
        EXPECT_EQ(Perform(click), c.result) << c.what;
        DWORD start = 0, end = 0;
        // Equal start and end mean a bare caret with no selection.
        SendMessageW(edit, EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
        EXPECT_EQ(start, c.caret) << c.what;
        EXPECT_EQ(end, c.caret) << c.what;
    }
    // Typing goes in where the caret was put.
    platform::ui::UserAction click{ActionKind::ClickAt, edit};
    click.point = {3 + abc.cx, client.bottom / 2};
    ASSERT_EQ(Perform(click), ActionResult::Done);
    ASSERT_EQ(Type(edit, u"X"), ActionResult::Done);
    // The caret at 3 puts X between "abc" and "def".
    EXPECT_EQ(TextOf(edit), u"abcXdef");
}

// The selection of an edit as the snapshot tells a front end: start, end, and which end the caret is.
struct EditSelection {
    int start;
    int end;
    // True when the selection was made leftwards; start stays no greater than end either way.
    bool caretAtStart;
    // The defaulted == lets EXPECT_EQ compare whole selections; the operator<< below prints them
    // on failure.
    bool operator==(const EditSelection&) const = default;
};

// Prints for example "1..4 (caret at start)", leaving the suffix off when the caret is at the end.
std::ostream& operator<<(std::ostream& out, const EditSelection& s)
{
    return out << s.start << ".." << s.end << (s.caretAtStart ? " (caret at start)" : "");
}

// Reads a fresh snapshot rather than EM_GETSEL, so it checks what a front end sees; gives -1, -1
// when the edit is not in the snapshot.
EditSelection SelectionOf(HWND edit)
{
    const platform::ui::Snapshot snapshot = platform::ui::TakeSnapshot();
    const platform::ui::WindowNode* node = platform::ui::FindNode(snapshot, edit);
    if (!node) return {-1, -1, false};
    return {node->selection, node->selectionEnd, node->caretAtStart};
}

TEST_F(ControlsTest, DraggingInAnEditSelectsFromWhereTheButtonWentDown)
{
    Open(IDD_EDITS);
    HWND edit = Item(IDC_EDIT);
    RECT client{};
    GetClientRect(edit, &client);
    // Where the gap after the first n letters of "abcdef" lies: the text starts 3 pixels in.
    LONG gaps[7] = {};
    HDC dc = GetDC(edit);
    // gaps[n] is the x of the gap after n letters: gaps[0] is the 3-pixel margin and gaps[6] the
    // end of the text.
    for (int n = 0; n <= 6; ++n) {
        SIZE extent{};
        GetTextExtentPoint32W(dc, u"abcdef", n, &extent);
        gaps[n] = 3 + extent.cx;
    }
    ReleaseDC(edit, dc);
    auto gap = [&](int n) { return gaps[n]; };
    // Every drag stays on the middle row, so only x decides the positions.
    const LONG y = client.bottom / 2;
    struct Case {
        const char* what;
        LONG from;
        LONG to;
        ActionResult result;
        EditSelection selection;
    };
    // Drags past either end clamp to 0 or 6, and the leftward ones report the caret at the start;
    // a drag that starts outside is refused and leaves the 2..2 caret set before each case.
    const Case cases[] = {
        {"rightwards over three letters", gap(1), gap(4), ActionResult::Done, {1, 4, false}},
        {"leftwards over the same letters", gap(4), gap(1), ActionResult::Done, {1, 4, true}},
        {"past the right end of the field", gap(2), client.right + 40, ActionResult::Done, {2, 6, false}},
        {"past the left end of the field", gap(3), -20, ActionResult::Done, {0, 3, true}},
        {"ending where it began", gap(2), gap(2), ActionResult::Done, {2, 2, false}},
        {"starting outside the field", -1, gap(3), ActionResult::Outside, {2, 2, false}},
    };
    // Restoring text and caret each round keeps the cases independent.
    for (const Case& c : cases) {
        SetWindowTextW(edit, u"abcdef");
        SendMessageW(edit, EM_SETSEL, 2, 2);
        platform::ui::UserAction drag{ActionKind::DragAt, edit};
        drag.point = {c.from, y};
        drag.to = {c.to, y};
        EXPECT_EQ(Perform(drag), c.result) << c.what;
        EXPECT_EQ(SelectionOf(edit), c.selection) << c.what;
    }

    // What is typed replaces the dragged selection; the mouse moving after the button came up
    // selects nothing more.
    platform::ui::UserAction drag{ActionKind::DragAt, edit};
    drag.point = {gap(1), y};
    drag.to = {gap(4), y};
    ASSERT_EQ(Perform(drag), ActionResult::Done);
    // With the button already up, this mouse move to gap 6 must not grow the selection.
    SendMessageW(edit, WM_MOUSEMOVE, 0, MAKELPARAM(static_cast<WORD>(gap(6)), static_cast<WORD>(y)));
    EXPECT_EQ(SelectionOf(edit), (EditSelection{1, 4, false}));
    ASSERT_EQ(Type(edit, u"X"), ActionResult::Done);
    // "bcd", the range 1..4, replaced by X leaves "aXef".
    EXPECT_EQ(TextOf(edit), u"aXef");

    // A click with Shift held reaches from the caret to the gap clicked.
    SetWindowTextW(edit, u"abcdef");
    // The caret at 1 is the anchor the shift-click reaches from.
    SendMessageW(edit, EM_SETSEL, 1, 1);
    platform::ui::UserAction shiftClick{ActionKind::ClickAt, edit};
    shiftClick.point = {gap(4), y};
    // With Shift the click extends from the caret instead of moving it, giving 1..4.
    shiftClick.shift = true;
    ASSERT_EQ(Perform(shiftClick), ActionResult::Done);
    EXPECT_EQ(SelectionOf(edit), (EditSelection{1, 4, false}));
}

TEST_F(ControlsTest, ShiftWithTheCaretKeysMovesOneEndOfAnEditsSelection)
{
    Open(IDD_EDITS);
    HWND edit = Item(IDC_EDIT);
    struct Press {
        WORD key;
        bool shift;
    };
    struct Case {
        const char* what;
        int anchor;  // EM_SETSEL's first end; the caret goes to the second
        int caret;
        std::vector<Press> keys;
        EditSelection selection;
    };
    // Worked case: anchor 4, caret 2 selects 2..4 with the caret at start, and Shift+Left moves
    // the caret to 1, giving 1..4. Anchor 3, caret 2 with two Shift+Right passes the anchor and
    // ends at 3..4, caret at the end.
    const Case cases[] = {
        {"Shift+Right twice from a caret", 2, 2, {{VK_RIGHT, true}, {VK_RIGHT, true}}, {2, 4, false}},
        {"Shift+Left from a caret", 2, 2, {{VK_LEFT, true}}, {1, 2, true}},
        {"Shift+Left shrinks a rightward selection", 1, 4, {{VK_LEFT, true}}, {1, 3, false}},
        {"Shift+Left grows a leftward selection", 4, 2, {{VK_LEFT, true}}, {1, 4, true}},
        {"Shift+Right past the anchor turns the selection round", 3, 2, {{VK_RIGHT, true}, {VK_RIGHT, true}}, {3, 4, false}},
        {"Shift+Home", 3, 3, {{VK_HOME, true}}, {0, 3, true}},
        {"Shift+End", 3, 3, {{VK_END, true}}, {3, 6, false}},
        {"Shift+Right at the end stays", 6, 6, {{VK_RIGHT, true}}, {6, 6, false}},
        {"Left without Shift goes to the selection's start", 1, 4, {{VK_LEFT, false}}, {1, 1, false}},
        {"Right without Shift goes to the selection's end", 4, 1, {{VK_RIGHT, false}}, {4, 4, false}},
    };
    for (const Case& c : cases) {
        SetWindowTextW(edit, u"abcdef");
        // When the second end is smaller, the caret sits at the start; the snapshot still reports
        // start before end.
        SendMessageW(edit, EM_SETSEL, static_cast<WPARAM>(c.anchor), c.caret);
        for (const Press& press : c.keys) ASSERT_EQ(Key(press.key, press.shift), ActionResult::Done) << c.what;
        EXPECT_EQ(SelectionOf(edit), c.selection) << c.what;
    }
}

TEST_F(ControlsTest, ChoosingFromADropDownListOpensConfirmsClosesThenChanges)
{
    Open(IDD_COMBOS);
    HWND combo = Item(IDC_DROPLIST);
    // The items are added in order, so index 1 is "A4".
    for (const char16_t* text : {u"Letter", u"A4", u"Legal"}) SendMessageW(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text));
    Log().clear();
    // Choose goes through the list as a user would: the list opens, the choice is confirmed, the
    // list closes, and only then does the selection change.
    ASSERT_EQ(Choose(combo, 1), ActionResult::Done);
    EXPECT_EQ(Log(), (Lines{"0: WM_COMMAND 1030 CBN_DROPDOWN", "0: WM_COMMAND 1030 CBN_SELENDOK", "0: WM_COMMAND 1030 CBN_CLOSEUP",
                            "0: WM_COMMAND 1030 CBN_SELCHANGE"}));
    EXPECT_EQ(SendMessageW(combo, CB_GETCURSEL, 0, 0), 1);
    EXPECT_EQ(TextOf(combo), u"A4");

    // The same item again changes nothing.
    Log().clear();
    // Choosing the current item still opens and closes the list but sends no CBN_SELCHANGE.
    ASSERT_EQ(Choose(combo, 1), ActionResult::Done);
    EXPECT_EQ(Log(), (Lines{"0: WM_COMMAND 1030 CBN_DROPDOWN", "0: WM_COMMAND 1030 CBN_SELENDOK", "0: WM_COMMAND 1030 CBN_CLOSEUP"}));
    // Index 3 is past the last of three items.
    EXPECT_EQ(Choose(combo, 3), ActionResult::NoItem);
}

TEST_F(ControlsTest, EditableComboSortsItsItemsAndReportsTyping)
{
    Open(IDD_COMBOS);
    HWND combo = Item(IDC_DROPDOWN);
    // Items sort without regard to case, giving Apple, fig, pear; the exact search finds "FIG" at
    // 1 and the prefix search finds "pe" at 2, both starting from the top with -1.
    for (const char16_t* text : {u"pear", u"Apple", u"fig"}) SendMessageW(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text));
    WCHAR text[16];
    SendMessageW(combo, CB_GETLBTEXT, 0, reinterpret_cast<LPARAM>(text));
    EXPECT_EQ(std::u16string(text), u"Apple");
    EXPECT_EQ(SendMessageW(combo, CB_FINDSTRINGEXACT, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(u"FIG")), 1);
    EXPECT_EQ(SendMessageW(combo, CB_FINDSTRING, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(u"pe")), 2);
    Log().clear();
    // Focus starts on the drop-list, 1030, so typing first moves it to this combo, 1031, before
    // the edit notifications.
    ASSERT_EQ(Type(combo, u"k"), ActionResult::Done);
    EXPECT_EQ(TextOf(combo), u"k");
    EXPECT_EQ(Log(), (Lines{"0: WM_COMMAND 1030 CBN_KILLFOCUS", "0: WM_COMMAND 1031 CBN_SETFOCUS", "0: WM_COMMAND 1031 CBN_EDITUPDATE",
                            "0: WM_COMMAND 1031 CBN_EDITCHANGE"}));
}

TEST_F(ControlsTest, OwnerDrawnComboAsksItsOwnerForItemHeightsAtCreation)
{
    Open(IDD_COMBOS);
    // The values ControlsDialogProc gave in WM_MEASUREITEM: 18 for the selection field (-1) and 15
    // for items, asked for while the combo was created.
    EXPECT_EQ(SendDlgItemMessageW(dialog, IDC_OWNERDRAWN, CB_GETITEMHEIGHT, static_cast<WPARAM>(-1), 0), 18);
    EXPECT_EQ(SendDlgItemMessageW(dialog, IDC_OWNERDRAWN, CB_GETITEMHEIGHT, 0, 0), 15);
}

TEST_F(ControlsTest, ListBoxSelectsTheClickedItemAndKeepsTabStops)
{
    Open(IDD_LIST);
    HWND list = Item(IDC_LIST);
    // Tab characters stay in the item text; the two stops, in dialog units as list boxes take
    // them, come back unchanged in the snapshot.
    for (const char16_t* text : {u"Tray 1\tA4", u"Tray 2\tLetter", u"Tray 3\tA5"}) SendMessageW(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text));
    const int stops[] = {40, 90};
    EXPECT_TRUE(SendMessageW(list, LB_SETTABSTOPS, 2, reinterpret_cast<LPARAM>(stops)));
    Log().clear();
    // A list box selects directly, with only LBN_SELCHANGE, unlike the combo's open, confirm and
    // close.
    ASSERT_EQ(Choose(list, 2), ActionResult::Done);
    EXPECT_EQ(Log(), (Lines{"0: WM_COMMAND 1040 LBN_SELCHANGE"}));
    EXPECT_EQ(SendMessageW(list, LB_GETCURSEL, 0, 0), 2);
    const platform::ui::Snapshot snapshot = platform::ui::TakeSnapshot();
    const platform::ui::WindowNode* node = platform::ui::FindNode(snapshot, list);
    ASSERT_NE(node, nullptr);
    EXPECT_EQ(node->tabStops, (std::vector<int>{40, 90}));
    // at() throws, failing the test, if the snapshot holds fewer than two items.
    EXPECT_EQ(node->items.at(1), u"Tray 2\tLetter");
    EXPECT_EQ(node->selection, 2);
}

TEST_F(ControlsTest, SpinAsksTheOwnerThenMovesAndShowsInTheBuddy)
{
    Open(IDD_SPIN);
    HWND spin = Item(IDC_SPIN);
    EXPECT_EQ(reinterpret_cast<HWND>(SendMessageW(spin, UDM_GETBUDDY, 0, 0)), Item(IDC_BUDDY));
    // Range 1 to 3 at position 2, which the spin writes into the buddy as "2".
    SendMessageW(spin, UDM_SETRANGE32, 1, 3);
    SendMessageW(spin, UDM_SETPOS32, 0, 2);
    EXPECT_EQ(TextOf(Item(IDC_BUDDY)), u"2");
    Log().clear();
    // One step up: the owner is asked first with UDN_DELTAPOS from 1051, the buddy 1050 then
    // reports its new text, and two WM_VSCROLL follow, SB_THUMBPOSITION (4) with position 3 and
    // SB_ENDSCROLL (8).
    ASSERT_EQ(Perform({ActionKind::Spin, spin}), ActionResult::Done);
    EXPECT_EQ(TextOf(Item(IDC_BUDDY)), u"3");
    EXPECT_EQ(Log(), (Lines{"0: WM_NOTIFY 1051 UDN_DELTAPOS", "0: WM_COMMAND 1050 EN_UPDATE",
                            "0: WM_COMMAND 1050 EN_CHANGE", "0: WM_VSCROLL 4 3", "0: WM_VSCROLL 8 0"}));
    // At the top of the range it stays; a refused step does not move.
    ASSERT_EQ(Perform({ActionKind::Spin, spin}), ActionResult::Done);
    EXPECT_EQ(SendMessageW(spin, UDM_GETPOS32, 0, 0), 3);
    // From here the dialog refuses UDN_DELTAPOS, so the step down is cancelled and the position
    // stays 3.
    g_refused.insert(UDN_DELTAPOS);
    platform::ui::UserAction down{ActionKind::Spin, spin};
    down.up = false;
    ASSERT_EQ(Perform(down), ActionResult::Done);
    EXPECT_EQ(SendMessageW(spin, UDM_GETPOS32, 0, 0), 3);
    // A number typed into the buddy is where the next step starts.
    g_refused.clear();
    // The spin reads the buddy's "1" before stepping, so one step up gives 2.
    SetWindowTextW(Item(IDC_BUDDY), u"1");
    ASSERT_EQ(Perform({ActionKind::Spin, spin}), ActionResult::Done);
    EXPECT_EQ(SendMessageW(spin, UDM_GETPOS32, 0, 0), 2);
}

TEST_F(ControlsTest, DraggingTheSliderTracksThenSettles)
{
    Open(IDD_SLIDER);
    HWND slider = Item(IDC_SLIDER);
    // Range 0 to 100; TRUE redraws.
    SendMessageW(slider, TBM_SETRANGE, TRUE, MAKELPARAM(0, 100));
    Log().clear();
    // The drag to 40 logs TB_THUMBTRACK (5) and TB_THUMBPOSITION (4) with 40, then TB_ENDTRACK
    // (8).
    ASSERT_EQ(Perform({ActionKind::DragSlider, slider, 40}), ActionResult::Done);
    EXPECT_EQ(SendMessageW(slider, TBM_GETPOS, 0, 0), 40);
    EXPECT_EQ(Log(), (Lines{"0: WM_HSCROLL 5 40", "0: WM_HSCROLL 4 40", "0: WM_HSCROLL 8 0"}));
    Log().clear();
    // End jumps to the maximum, 100, reported as TB_BOTTOM (7) then TB_ENDTRACK (8), neither with
    // a position.
    ASSERT_EQ(Key(VK_END), ActionResult::Done);
    EXPECT_EQ(SendMessageW(slider, TBM_GETPOS, 0, 0), 100);
    EXPECT_EQ(Log(), (Lines{"0: WM_HSCROLL 7 0", "0: WM_HSCROLL 8 0"}));
}

TEST_F(ControlsTest, SettingTheTimeNotifiesAndShowsIt)
{
    Open(IDD_TIME);
    HWND picker = Item(IDC_TIME);
    platform::ui::UserAction set{ActionKind::SetTime, picker};
    // SYSTEMTIME fields run year, month, day of week, day, hour, minute, second, milliseconds, so
    // the time shown is 14:30:05.
    set.time = SYSTEMTIME{2026, 12, 6, 12, 14, 30, 5, 0};
    Log().clear();
    ASSERT_EQ(Perform(set), ActionResult::Done);
    EXPECT_EQ(Log(), (Lines{"0: WM_NOTIFY 1070 DTN_DATETIMECHANGE"}));
    SYSTEMTIME read{};
    // GDT_VALID means the picker holds a time rather than no value.
    EXPECT_EQ(SendMessageW(picker, DTM_GETSYSTEMTIME, 0, reinterpret_cast<LPARAM>(&read)), static_cast<LRESULT>(GDT_VALID));
    EXPECT_EQ(read.wHour, 14);
    EXPECT_EQ(read.wSecond, 5);
    EXPECT_EQ(TextOf(picker), u"14:30:05");
    SYSTEMTIME bad = read;
    // Minute 61 is out of range, so the set fails and the shown text does not change.
    bad.wMinute = 61;
    EXPECT_FALSE(SendMessageW(picker, DTM_SETSYSTEMTIME, GDT_VALID, reinterpret_cast<LPARAM>(&bad)));
    EXPECT_EQ(TextOf(picker), u"14:30:05");
}

TEST_F(ControlsTest, TimeShowsInTheFormatItWasGiven)
{
    struct Case {
        const char16_t* format;
        const char16_t* shown;
    };
    // HH and hh give two digits in 24- and 12-hour form, H, m and s give no padding, tt is AM or
    // PM, and text in single quotes is shown as written.
    const Case cases[] = {
        {u"' 'HH' : 'mm", u" 09 : 05"},
        {u"H:m:s", u"9:5:7"},
        {u"hh:mm tt", u"09:05 AM"},
        {u"yyyy-MM-dd", u"2026-03-04"},
        {u"d.M.yy", u"4.3.26"},
        {u"'at' HH'h'", u"at 09h"},
        {nullptr, u"09:05:07"},  // no format: the style's own
    };
    Open(IDD_TIME);
    HWND picker = Item(IDC_TIME);
    SYSTEMTIME time{2026, 3, 3, 4, 9, 5, 7, 0};
    // One time is set and each format is applied to it in turn.
    ASSERT_TRUE(SendMessageW(picker, DTM_SETSYSTEMTIME, GDT_VALID, reinterpret_cast<LPARAM>(&time)));
    for (const Case& c : cases) {
        // A null format goes back to the style's default.
        EXPECT_TRUE(SendMessageW(picker, DTM_SETFORMATW, 0, reinterpret_cast<LPARAM>(c.format)));
        // The null case prints "none" in the failure message.
        EXPECT_EQ(TextOf(picker), c.shown) << (c.format ? platform::Narrow(c.format) : "none");
    }
}

TEST_F(ControlsTest, TabsChangeUnlessTheOwnerRefuses)
{
    Open(IDD_TABS);
    HWND tabs = Item(IDC_TABS);
    for (const char16_t* label : {u"General", u"Paper", u"Colour"}) {
        // Index 99 is past the end, so each tab is appended: General, Paper, Colour at 0, 1 and 2.
        TCITEMW item{TCIF_TEXT, 0, 0, const_cast<LPWSTR>(label), 0, 0, 0};
        SendMessageW(tabs, TCM_INSERTITEMW, 99, reinterpret_cast<LPARAM>(&item));
    }
    Log().clear();
    // The owner hears TCN_SELCHANGING, where it may refuse, before TCN_SELCHANGE.
    ASSERT_EQ(Choose(tabs, 2), ActionResult::Done);
    EXPECT_EQ(Log(), (Lines{"0: WM_NOTIFY 1080 TCN_SELCHANGING", "0: WM_NOTIFY 1080 TCN_SELCHANGE"}));
    EXPECT_EQ(SendMessageW(tabs, TCM_GETCURSEL, 0, 0), 2);
    // With TCN_SELCHANGING refused, Choose still returns Done but the selection stays at 2.
    g_refused.insert(TCN_SELCHANGING);
    ASSERT_EQ(Choose(tabs, 0), ActionResult::Done);
    EXPECT_EQ(SendMessageW(tabs, TCM_GETCURSEL, 0, 0), 2);
    // Index 3 is one past the three tabs.
    EXPECT_EQ(Choose(tabs, 3), ActionResult::NoItem);
}

}  // namespace
