// Modal loops, message boxes, context menus and the snapshot, driven from a second thread as a
// front end drives them while the UI thread runs the loops.
#include <gtest/gtest.h>

#include "platform/ui/menu.h"
#include "platform/ui/msgbox.h"
#include "platform/ui/prompt.h"
#include "platform/ui/snapshot.h"
#include "uitest.h"

using namespace uitest;

namespace {

// The edits dialog asks before it closes; it closes only on Yes.
INT_PTR AskingDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM)
{
    // Returning TRUE from WM_INITDIALOG lets the dialog manager set the default focus; every
    // message other than WM_COMMAND is left to the default handling.
    if (message == WM_INITDIALOG) return TRUE;
    if (message != WM_COMMAND) return FALSE;
    // Only the low word, the control or menu id, is tested, so any notification code sent with
    // IDOK starts the question.
    const int id = LOWORD(static_cast<DWORD>(wParam));
    // Cancel closes at once without asking; it then falls through to the IDOK test below, which
    // returns TRUE.
    if (id == IDCANCEL) EndDialog(dialog, IDCANCEL);
    if (id != IDOK) return TRUE;
    // MB_DEFBUTTON2 makes No the default, so Enter answers No. Passing the dialog as owner
    // disables it while the box runs its own loop.
    const int answer = MessageBoxW(dialog, u"Keep these settings?", u"Question", MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2);
    // Each answer is logged in order, so a test can tell which branch ran and how many times the
    // box was shown.
    Log().push_back(answer == IDYES ? "answer yes" : answer == IDNO ? "answer no" : "answer other");
    // On No or any other answer the dialog stays open, and OK can ask the same question again.
    if (answer == IDYES) EndDialog(dialog, IDOK);
    return TRUE;
}

// The buttons dialog opens the edits dialog when "After" is clicked, and a context menu.
INT_PTR OpeningDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam)
{
    // The lParam of WM_CONTEXTMENU holds the screen point. TPM_RETURNCMD makes TrackPopupMenu
    // return the chosen command id instead of posting WM_COMMAND, and 0 when the menu is dismissed
    // without a choice.
    if (message == WM_CONTEXTMENU) {
        HMENU menu = LoadMenuW(Module(), MAKEINTRESOURCEW(IDM_CONTEXT));
        const BOOL chosen = TrackPopupMenu(GetSubMenu(menu, 0), TPM_RETURNCMD, GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam), 0, dialog, nullptr);
        Log().push_back("menu " + std::to_string(chosen));
        // Destroying the loaded menu also frees the submenu that was tracked.
        DestroyMenu(menu);
        return TRUE;
    }
    if (message == WM_COMMAND && LOWORD(static_cast<DWORD>(wParam)) == IDC_AFTER) {
        // This is a nested modal loop: it returns only when the edits dialog calls EndDialog, so
        // "edits closed" follows that dialog's own log lines. On Yes the result is IDOK, logged as
        // 1.
        const INT_PTR result = DialogBoxParamW(Module(), MAKEINTRESOURCEW(IDD_EDITS), dialog, AskingDialogProc, 0);
        Log().push_back("edits closed " + std::to_string(result));
        return TRUE;
    }
    // Everything else goes to the recorder, including IDOK and IDCANCEL, which it logs and which
    // end this dialog.
    return RecordingDialogProc(dialog, message, wParam, lParam);
}

// Returns false both for a disabled window and for one the snapshot does not contain.
bool EnabledInSnapshot(HWND window)
{
    const platform::ui::Snapshot snapshot = platform::ui::TakeSnapshot();
    const platform::ui::WindowNode* node = platform::ui::FindNode(snapshot, window);
    return node && node->enabled;
}

// Waits for the buttons dialog and opens the edits dialog from it, as the driver thread does.
void OpenEdits(HWND* buttons, HWND* edits)
{
    *buttons = WaitForWindow(u"Buttons");
    // An ASSERT in a void helper returns only from the helper, so callers wrap it in
    // ASSERT_NO_FATAL_FAILURE to stop the test as well.
    ASSERT_NE(*buttons, nullptr);
    // The click makes the UI thread enter the nested DialogBoxParamW in OpeningDialogProc. That is
    // why the wait below can find "Edits".
    ASSERT_EQ(Click(GetDlgItem(*buttons, IDC_AFTER)), ActionResult::Done);
    *edits = WaitForWindow(u"Edits");
    ASSERT_NE(*edits, nullptr);
}

// Log is one list shared by the whole process. Clearing it here keeps one test's lines out of the
// next test's expectations.
class ModalTest : public ::testing::Test {
protected:
    void SetUp() override { Log().clear(); }
};

TEST_F(ModalTest, TwoModalDialogsAndAMessageBoxNestAndDisableTheirOwners)
{
    // Declared outside the inner block so that it is checked only after the Driver has finished
    // and been joined.
    INT_PTR result = 0;
    {
        // The lambda runs on the Driver's thread while this thread runs the modal loops. Leaving
        // the block runs ~Driver, which waits for the lambda to end.
        Driver driver([] {
            HWND buttons = nullptr, edits = nullptr;
            ASSERT_NO_FATAL_FAILURE(OpenEdits(&buttons, &edits));
            EXPECT_FALSE(EnabledInSnapshot(buttons));
            // The outer dialog is disabled while the edits dialog is modal, so the click is
            // refused and leaves no log line.
            EXPECT_EQ(Click(GetDlgItem(buttons, IDC_CHECK)), ActionResult::Disabled);

            // Enter takes the box's default, No; the edits dialog stays.
            ASSERT_EQ(Key(VK_RETURN), ActionResult::Done);
            // Enter pressed OK in the edits dialog, and AskingDialogProc is now blocked inside
            // MessageBoxW.
            HWND box = WaitForWindow(u"Question");
            ASSERT_NE(box, nullptr);
            EXPECT_FALSE(EnabledInSnapshot(edits));
            EXPECT_EQ(TextOf(GetDlgItem(box, 0xFFFF)), u"Keep these settings?");
            // Enter takes No (MB_DEFBUTTON2), which logs "answer no". The edits dialog stays open
            // and is enabled again once its box closes.
            ASSERT_EQ(Key(VK_RETURN), ActionResult::Done);
            EXPECT_TRUE(EnabledInSnapshot(edits));
            EXPECT_EQ(platform::ui::TakeSnapshot().focus, GetDlgItem(edits, IDC_EDIT));  // back where it was

            // Yes this time, by its button: both inner windows close and the outer comes back.
            ASSERT_EQ(Click(GetDlgItem(edits, IDOK)), ActionResult::Done);
            box = WaitForWindow(u"Question");
            ASSERT_NE(box, nullptr);
            // Yes ends the box and then the edits dialog with IDOK. OpeningDialogProc logs "edits
            // closed 1", and the buttons dialog is enabled again.
            ASSERT_EQ(Click(GetDlgItem(box, IDYES)), ActionResult::Done);
            EXPECT_TRUE(EnabledInSnapshot(buttons));
            EXPECT_EQ(FindTopLevel(u"Edits"), nullptr);
            // Escape sends IDCANCEL to the buttons dialog. The recorder logs it as "0: WM_COMMAND
            // 2 BN_CLICKED" and ends the dialog, so DialogBoxParamW returns IDCANCEL.
            ASSERT_EQ(Key(VK_ESCAPE), ActionResult::Done);
        });
        // Runs on this thread after the Driver has started, so this is the thread whose loop the
        // driver's actions reach.
        result = DialogBoxParamW(Module(), MAKEINTRESOURCEW(IDD_BUTTONS), nullptr, OpeningDialogProc, 0);
    }
    EXPECT_EQ(result, IDCANCEL);
    // The refused click on the check box and the first OK press leave no line; only the two
    // answers, the nested result and the final cancel appear.
    EXPECT_EQ(Log(), (Lines{"answer no", "answer yes", "edits closed 1", "0: WM_COMMAND 2 BN_CLICKED"}));
}

// The buttons dialog away from the screen's corner, so that where its dialogs go shows.
INT_PTR MovedOpeningDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam)
{
    // The dialog is moved before it is shown, so the repaint flag is FALSE. The message then
    // continues down the chain, which still returns TRUE for WM_INITDIALOG.
    if (message == WM_INITDIALOG) {
        RECT rect{};
        GetWindowRect(dialog, &rect);
        MoveWindow(dialog, 100, 80, rect.right - rect.left, rect.bottom - rect.top, FALSE);
    }
    return OpeningDialogProc(dialog, message, wParam, lParam);
}

// The moved buttons dialog, whose check box also shows a message box without an owner.
INT_PTR OwnerlessBoxDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam)
{
    // The check box is handled before the recorder sees it, so this click is not logged.
    if (message == WM_COMMAND && LOWORD(static_cast<DWORD>(wParam)) == IDC_CHECK) {
        // A null owner disables no window, so the buttons dialog stays usable while this box is
        // open.
        MessageBoxW(nullptr, u"Nobody owns this box.", u"Ownerless", MB_OK);
        return TRUE;
    }
    return MovedOpeningDialogProc(dialog, message, wParam, lParam);
}

RECT RectInSnapshot(HWND window)
{
    const platform::ui::Snapshot snapshot = platform::ui::TakeSnapshot();
    const platform::ui::WindowNode* node = platform::ui::FindNode(snapshot, window);
    // A rect of -1 values stands for a missing window, so the centre checks fail instead of
    // dereferencing null.
    return node ? node->rect : RECT{-1, -1, -1, -1};
}

// The window's middle is the other's, to the pixel that halving rounds away.
void ExpectCentredOver(HWND window, HWND under)
{
    const RECT top = RectInSnapshot(window);
    const RECT below = RectInSnapshot(under);
    // Integer halving truncates: for example (100+301)/2 gives 200, where the true middle is
    // 200.5. The tolerance of 1 absorbs that rounding on each side.
    EXPECT_NEAR((top.left + top.right) / 2, (below.left + below.right) / 2, 1);
    EXPECT_NEAR((top.top + top.bottom) / 2, (below.top + below.bottom) / 2, 1);
}

TEST_F(ModalTest, AnOwnedDialogStandsAtItsOwnersClientAreaAndAMessageBoxInTheMiddleOfItsOwner)
{
    Driver driver([] {
        HWND buttons = nullptr, edits = nullptr;
        ASSERT_NO_FATAL_FAILURE(OpenEdits(&buttons, &edits));
        // The template puts the dialog at 0, 0 of its owner's client area.
        const RECT dialog = RectInSnapshot(edits);
        EXPECT_EQ(dialog.left, 100);
        EXPECT_EQ(dialog.top, 80);

        ASSERT_EQ(Click(GetDlgItem(edits, IDOK)), ActionResult::Done);
        HWND box = WaitForWindow(u"Question");
        ASSERT_NE(box, nullptr);
        // The question box is owned by the edits dialog, which passed itself to MessageBoxW, so it
        // is measured against that dialog.
        ExpectCentredOver(box, edits);
        ASSERT_EQ(Click(GetDlgItem(box, IDYES)), ActionResult::Done);

        // A box nobody owns stands over the newest window, here the buttons dialog.
        ASSERT_EQ(Click(GetDlgItem(buttons, IDC_CHECK)), ActionResult::Done);
        HWND ownerless = WaitForWindow(u"Ownerless");
        ASSERT_NE(ownerless, nullptr);
        ExpectCentredOver(ownerless, buttons);
        // Enter answers the box's only button, OK. Escape then cancels the buttons dialog, which
        // gives the IDCANCEL checked below.
        ASSERT_EQ(Key(VK_RETURN), ActionResult::Done);
        ASSERT_EQ(Key(VK_ESCAPE), ActionResult::Done);
    });
    EXPECT_EQ(DialogBoxParamW(Module(), MAKEINTRESOURCEW(IDD_BUTTONS), nullptr, OwnerlessBoxDialogProc, 0), IDCANCEL);
}

TEST_F(ModalTest, ContextMenuOpensASubmenuAndReturnsTheChosenCommand)
{
    {
        Driver driver([] {
            HWND buttons = WaitForWindow(u"Buttons");
            ASSERT_NE(buttons, nullptr);
            // Opening the context menu on the check box sends WM_CONTEXTMENU to OpeningDialogProc.
            // The UI thread then blocks in TrackPopupMenu while this thread inspects the menu.
            ASSERT_EQ(Perform({ActionKind::OpenContextMenu, GetDlgItem(buttons, IDC_CHECK)}), ActionResult::Done);
            platform::ui::Snapshot snapshot = platform::ui::TakeSnapshot();
            // The last window in the snapshot list is taken as the newest, here the open menu;
            // FindTopLevel relies on the same order.
            const platform::ui::WindowNode& menu = snapshot.windows.back();
            ASSERT_EQ(menu.className, u"#32768");
            // The empty string is the separator.
            EXPECT_EQ(menu.items, (std::vector<std::u16string>{u"&Open", u"", u"&Size", u"Gone"}));
            EXPECT_EQ(menu.itemFlags.at(3) & MF_GRAYED, MF_GRAYED);
            // A grayed item and a separator do nothing; the submenu opens a level of its own.
            ASSERT_EQ(Choose(menu.handle, 3), ActionResult::Done);
            ASSERT_EQ(Choose(menu.handle, 1), ActionResult::Done);
            // Choosing the submenu item appends a second menu window, which becomes the back of
            // the next snapshot.
            ASSERT_EQ(Choose(menu.handle, 2), ActionResult::Done);
            snapshot = platform::ui::TakeSnapshot();
            const platform::ui::WindowNode& sizes = snapshot.windows.back();
            ASSERT_EQ(sizes.items, (std::vector<std::u16string>{u"Small", u"Large"}));
            EXPECT_EQ(sizes.itemFlags.at(0) & MF_CHECKED, MF_CHECKED);
            // Choosing "Large" ends tracking, and TrackPopupMenu returns its command, logged as
            // "menu 203".
            ASSERT_EQ(Choose(sizes.handle, 1), ActionResult::Done);
            // Esc dismisses a second menu without a choice.
            ASSERT_EQ(Perform({ActionKind::OpenContextMenu, GetDlgItem(buttons, IDC_CHECK)}), ActionResult::Done);
            // The first Escape closes the second menu, so TrackPopupMenu returns 0 ("menu 0"). The
            // second Escape reaches the dialog and cancels it.
            ASSERT_EQ(Key(VK_ESCAPE), ActionResult::Done);
            ASSERT_EQ(Key(VK_ESCAPE), ActionResult::Done);
        });
        DialogBoxParamW(Module(), MAKEINTRESOURCEW(IDD_BUTTONS), nullptr, OpeningDialogProc, 0);
    }
    // The three dismissed or disabled choices add nothing to the log; only the two TrackPopupMenu
    // results and the cancel appear.
    EXPECT_EQ(Log(), (Lines{"menu 203", "menu 0", "0: WM_COMMAND 2 BN_CLICKED"}));
}

TEST_F(ModalTest, APromptServiceAnswersWithoutAWindowAndADefaultIsReported)
{
    std::FILE* report = std::tmpfile();
    // The script's answers are used one per box, in order, and each decision is written as a line
    // to report.
    platform::ui::ScriptPrompt script({"retry", "maybe"}, report);
    // SetPromptService returns the service it replaces. Restoring it afterwards keeps later tests
    // on real boxes. No Driver is needed, because no window opens.
    platform::ui::PromptService* before = platform::ui::SetPromptService(&script);
    const int first = MessageBoxW(nullptr, u"Printer offline", u"Print", MB_RETRYCANCEL);
    // "maybe" names no button, so the default is used: MB_DEFBUTTON2 of Retry/Cancel is Cancel.
    const int second = MessageBoxW(nullptr, u"Printer offline", u"Print", MB_RETRYCANCEL | MB_DEFBUTTON2);
    // The script has run out, so the default of a lone OK is taken.
    const int third = MessageBoxW(nullptr, u"Done", u"Print", MB_OK);
    platform::ui::SetPromptService(before);
    EXPECT_EQ(first, IDRETRY);
    EXPECT_EQ(second, IDCANCEL);
    EXPECT_EQ(third, IDOK);
    // The report was written through the same stream, so it is rewound before being read back.
    std::rewind(report);
    char text[512] = {};
    // Reads at most 511 bytes, enough for the three expected lines.
    const size_t read = std::fread(text, 1, sizeof text - 1, report);
    std::fclose(report);
    EXPECT_EQ(std::string(text, read),
              "message box \"Print\": answered \"retry\"\n"
              "message box \"Print\": the script's answer \"maybe\" names no button, took the default \"cancel\"\n"
              "message box \"Print\": no answer left in the script, took the default \"ok\"\n");
}

TEST_F(ModalTest, TerminalPromptReadsAChoiceAndTakesTheDefaultAtTheEndOfInput)
{
    struct Case {
        const char* input;
        UINT type;
        int answer;
    };
    // "no" gives No. "what" matches nothing and another line is read, where "YES" matches in spite
    // of its case. An empty line takes default 2 of Yes/No, which is No. No input at all takes
    // default 3 of Abort/Retry/Ignore, which is Ignore.
    const Case cases[] = {
        {"no\n", MB_YESNO, IDNO},
        {"what\nYES\n", MB_YESNO | MB_DEFBUTTON2, IDYES},
        {"\n", MB_YESNO | MB_DEFBUTTON2, IDNO},
        {"", MB_ABORTRETRYIGNORE | MB_DEFBUTTON3, IDIGNORE},
    };
    for (const Case& c : cases) {
        // Each case gets fresh streams, so no leftover input carries over.
        std::FILE* in = std::tmpfile();
        std::FILE* out = std::tmpfile();
        std::fputs(c.input, in);
        std::rewind(in);
        platform::ui::TerminalPrompt terminal(in, out);
        platform::ui::PromptService* before = platform::ui::SetPromptService(&terminal);
        // Streaming the input tags a failure with the case it came from.
        EXPECT_EQ(MessageBoxW(nullptr, u"Go on?", u"Setup", c.type), c.answer) << c.input;
        // The previous service is restored before the streams the terminal prompt reads and writes
        // are closed.
        platform::ui::SetPromptService(before);
        std::fclose(in);
        std::fclose(out);
    }
}

TEST_F(ModalTest, EscapeInAMessageBoxAnswersCancelOrALoneOk)
{
    struct Case {
        UINT type;
        int answer;
    };
    // A lone OK answers IDOK to Escape; a box with a Cancel button answers IDCANCEL.
    const Case cases[] = {{MB_OK, IDOK}, {MB_OKCANCEL, IDCANCEL}, {MB_YESNOCANCEL, IDCANCEL}};
    for (const Case& c : cases) {
        int answer = 0;
        {
            // The lambda is the same for every case: it waits for the "Escape" caption and presses
            // Escape.
            Driver driver([] {
                ASSERT_NE(WaitForWindow(u"Escape"), nullptr);
                ASSERT_EQ(Key(VK_ESCAPE), ActionResult::Done);
            });
            // MessageBoxW runs the modal loop on this thread; the end of the block then joins the
            // driver.
            answer = MessageBoxW(nullptr, u"text", u"Escape", c.type);
        }
        EXPECT_EQ(answer, c.answer) << c.type;
    }
}

TEST_F(ModalTest, SnapshotShowsTheTreeAndItsCounterMovesWithChanges)
{
    // This dialog is modeless and no loop is running, so the actions below are performed from this
    // thread without a Driver.
    HWND dialog = CreateDialogParamW(Module(), MAKEINTRESOURCEW(IDD_BUTTONS), nullptr, RecordingDialogProc, 0);
    ASSERT_NE(dialog, nullptr);
    ShowWindow(dialog, SW_SHOW);
    const platform::ui::Snapshot before = platform::ui::TakeSnapshot();
    const platform::ui::WindowNode* node = platform::ui::FindNode(before, dialog);
    ASSERT_NE(node, nullptr);
    EXPECT_EQ(node->className, u"#32770");
    EXPECT_EQ(node->text, u"Buttons");
    // The children follow template order, so index 0 is the check box, which also holds the
    // initial focus.
    ASSERT_EQ(node->children.size(), 9u);
    const platform::ui::WindowNode& check = node->children[0];
    EXPECT_EQ(check.className, u"Button");
    EXPECT_EQ(check.id, static_cast<UINT>(IDC_CHECK));
    EXPECT_EQ(check.text, u"&Check");
    // A check value of 0 means unchecked and 1 means checked; a push button reports -1.
    EXPECT_EQ(check.check, 0);
    EXPECT_TRUE(check.focused);
    EXPECT_EQ(node->children[7].check, -1);  // a push button has no check state
    // Controls sit at their template positions, in pixels of the dialog font.
    RECT expected{7, 7, 87, 17};
    MapDialogRect(dialog, &expected);
    EXPECT_EQ(check.rect.left - node->rect.left, expected.left);
    EXPECT_EQ(check.rect.bottom - node->rect.top, expected.bottom);

    ASSERT_EQ(Click(GetDlgItem(dialog, IDC_CHECK)), ActionResult::Done);
    const platform::ui::Snapshot after = platform::ui::TakeSnapshot();
    // The counter grows with each change the snapshot tracks. SnapshotChangeCount reads it without
    // building a tree, so it equals the newest snapshot's count while nothing else changes.
    EXPECT_GT(after.changeCount, before.changeCount);
    EXPECT_EQ(platform::ui::SnapshotChangeCount(), after.changeCount);
    EXPECT_EQ(platform::ui::FindNode(after, GetDlgItem(dialog, IDC_CHECK))->check, 1);
    DestroyWindow(dialog);
    // The stale handle is used here only as a lookup key; the destroyed dialog must be gone from
    // the tree.
    EXPECT_EQ(platform::ui::FindNode(platform::ui::TakeSnapshot(), dialog), nullptr);
}

}  // namespace
