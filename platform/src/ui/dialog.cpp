// Dialog windows: creation from templates, the dialog procedure behind DefDlgProcW, the modal
// loop and EndDialog.
#include <algorithm>

#include "platform/errors.h"
#include "platform/ui/controls.h"
#include "platform/ui/dialog.h"
#include "platform/ui/uiresource.h"
#include "ui/builtin.h"
#include "ui/dialogcore.h"
#include "ui/dialogunits.h"
#include "ui/message.h"
#include "ui/windowrecord.h"

namespace platform::ui {
namespace {

// Messages whose answer is the dialog procedure's own return value, not DWLP_MSGRESULT.
bool AnswersDirectly(UINT message)
{
    // For these messages the DLGPROC's INT_PTR is passed back unchanged, zero included, and
    // msgResult is ignored.
    return message == WM_INITDIALOG || (message >= 0x0132 && message <= 0x0138) || message == 0x0039 ||
           message == 0x002E || message == 0x002F || message == 0x0037;
}

// The dialog state of a dialog window; null for any other window.
DialogState* StateOfDialog(HWND dialog)
{
    WindowRecord* record = Live(dialog);
    return record ? record->dialog.get() : nullptr;
}

// The id of the first BS_DEFPUSHBUTTON child; 0 when there is none.
UINT FirstDefaultButton(HWND dialog)
{
    // Children are walked from GW_CHILD along GW_HWNDNEXT, so the first match in that order wins.
    for (HWND child = GetWindow(dialog, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
        WindowRecord* record = Live(child);
        // BS_TYPEMASK isolates the button type, so other BS_ flags on the same button do not hide
        // a default push button.
        if (record->windowClass->name == WC_BUTTON && (record->style & BS_TYPEMASK) == BS_DEFPUSHBUTTON) return record->id;
    }
    return 0;
}

// Moves the default-button look from the old default to the new one.
void SetDefaultId(HWND dialog, UINT id)
{
    DialogState* state = StateOfDialog(dialog);
    if (!state) return;
    // Before any DM_SETDEFID the recorded id is 0, so the old default comes from the template.
    // Example: IDOK has BS_DEFPUSHBUTTON and DM_SETDEFID asks for 1002; IDOK becomes BS_PUSHBUTTON
    // and 1002 becomes BS_DEFPUSHBUTTON.
    const UINT old = state->defaultId ? state->defaultId : FirstDefaultButton(dialog);
    state->defaultId = id;
    // Asking WM_GETDLGCODE first restyles only controls that report themselves as push buttons, so
    // a non-button with the same id keeps its style.
    if (HWND button = old ? GetDlgItem(dialog, static_cast<int>(old)) : nullptr)
        if (SendMessageW(button, WM_GETDLGCODE, 0, 0) & DLGC_DEFPUSHBUTTON) SendMessageW(button, BM_SETSTYLE, BS_PUSHBUTTON, TRUE);
    if (HWND button = GetDlgItem(dialog, static_cast<int>(id)))
        if (SendMessageW(button, WM_GETDLGCODE, 0, 0) & DLGC_UNDEFPUSHBUTTON) SendMessageW(button, BM_SETSTYLE, BS_DEFPUSHBUTTON, TRUE);
}

// What a dialog does with a message its procedure left alone: Close as Cancel, the default
// button and moving the focus.
LRESULT DefaultDialogMessage(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_CLOSE:
        // Posting, not sending, runs the cancel after the current message finishes; lParam is null
        // when the dialog has no IDCANCEL control.
        PostMessageW(dialog, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), reinterpret_cast<LPARAM>(GetDlgItem(dialog, IDCANCEL)));
        return 0;
    case DM_GETDEFID: {
        DialogState* state = StateOfDialog(dialog);
        const UINT id = state && state->defaultId ? state->defaultId : FirstDefaultButton(dialog);
        // Example: id 1 gives low word 1 and high word DC_HASDEFID; with no default button the
        // answer is 0.
        return id ? static_cast<LRESULT>(MAKELONG(static_cast<WORD>(id), DC_HASDEFID)) : 0;
    }
    case DM_SETDEFID: SetDefaultId(dialog, static_cast<UINT>(wParam)); return TRUE;
    case WM_NEXTDLGCTL: {
        // A nonzero lParam means wParam is the control itself; otherwise a nonzero wParam steps
        // backwards through the tab order from the focus.
        HWND next = lParam ? reinterpret_cast<HWND>(wParam) : GetNextDlgTabItem(dialog, GetFocus(), wParam ? TRUE : FALSE);
        if (next) SetFocus(next);
        return 0;
    }
    case WM_GETDLGCODE: return 0;
    default: return DefWindowProcW(dialog, message, wParam, lParam);
    }
}

// Creates one control of a template, in pixels of the dialog's font.
bool CreateItem(HWND dialog, HINSTANCE instance, const DialogItemTemplate& item)
{
    // Template coordinates are dialog units, so MapDialogRect needs the dialog's baseUnits, which
    // CreateDialogFromTemplate sets before any item is created.
    RECT rect{item.x, item.y, item.x + item.cx, item.y + item.cy};
    MapDialogRect(dialog, &rect);
    // A nonzero imageId is passed as an integer resource name in place of the text.
    LPCWSTR text = item.imageId ? MAKEINTRESOURCEW(item.imageId) : item.text;
    HWND control = CreateWindowExW(item.exStyle, item.className, text, item.style | WS_CHILD, rect.left, rect.top,
                                   rect.right - rect.left, rect.bottom - rect.top, dialog,
                                   reinterpret_cast<HMENU>(static_cast<UINT_PTR>(item.id)), instance, nullptr);
    if (!control) return false;
    Live(control)->helpId = item.helpId;
    return true;
}

// An owned dialog's template position counts from its owner's client area, as in Windows,
// unless it asks for the screen's (DS_ABSALIGN) or for the middle of its owner (DS_CENTER).
void PlaceOwned(HWND dialog, DWORD style, HWND owner)
{
    if (style & DS_CENTER) return CentreOver(dialog, TopLevelOf(owner));
    if (style & DS_ABSALIGN) return;
    POINT origin{0, 0};
    ClientToScreen(owner, &origin);
    WindowRecord* record = Live(dialog);
    record->rect = RECT{record->rect.left + origin.x, record->rect.top + origin.y, record->rect.right + origin.x,
                        record->rect.bottom + origin.y};
}

}  // namespace

LONG_PTR* DialogLong(WindowRecord* record, int index)
{
    // Non-dialog windows and unknown indexes give nullptr, and callers must check for it.
    if (!record->dialog) return nullptr;
    switch (index) {
    case DWLP_MSGRESULT: return &record->dialog->msgResult;
    case DWLP_DLGPROC: return &record->dialog->dlgProc;
    case DWLP_USER: return &record->dialog->user;
    default: return nullptr;
    }
}

LRESULT DialogWindowProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam)
{
    WindowRecord* record = Live(dialog);
    if (!record) return 0;
    // The state exists from WM_NCCREATE, but dlgProc is stored only after CreateWindowExW returns,
    // so creation messages reach DefaultDialogMessage.
    if (message == WM_NCCREATE && !record->dialog) record->dialog = std::make_unique<DialogState>();
    const auto proc = record->dialog ? reinterpret_cast<DLGPROC>(record->dialog->dlgProc) : nullptr;
    if (proc) {
        // Each message starts with a fresh answer, so one left from an earlier message never
        // answers this one.
        record->dialog->msgResult = 0;
        // The procedure may destroy the dialog, so the state is fetched again below rather than
        // reused.
        const INT_PTR handled = proc(dialog, message, wParam, lParam);
        if (AnswersDirectly(message)) return handled;
        // A nonzero answer means handled, and the caller gets whatever msgResult holds after the
        // call.
        if (handled) {
            DialogState* state = StateOfDialog(dialog);
            return state ? state->msgResult : 0;
        }
    }
    // Re-checks liveness because the procedure may have destroyed the window during the call.
    if (!Live(dialog)) return 0;
    return DefaultDialogMessage(dialog, message, wParam, lParam);
}

HWND CreateDialogFromTemplate(HINSTANCE instance, const DialogTemplate& dlg, HWND parent, DLGPROC proc, LPARAM param)
{
    // WS_VISIBLE is held back so the dialog appears only after its items exist and WM_INITDIALOG
    // has run.
    const DWORD style = dlg.style & ~WS_VISIBLE;
    const DWORD exStyle = dlg.exStyle | ((dlg.style & DS_CONTROL) ? WS_EX_CONTROLPARENT : 0);
    // The size is zero here; the real rect needs the base units set just below.
    HWND dialog = CreateWindowExW(exStyle, WC_DIALOG, dlg.caption, style, 0, 0, 0, 0, parent, nullptr, instance, nullptr);
    if (!dialog) return nullptr;
    WindowRecord* record = Live(dialog);
    record->helpId = dlg.helpId;
    record->dialog->dlgProc = reinterpret_cast<LONG_PTR>(proc);
    record->dialog->baseUnits = DialogBaseUnitsFor(dlg);
    RECT rect{dlg.x, dlg.y, dlg.x + dlg.cx, dlg.y + dlg.cy};
    MapDialogRect(dialog, &rect);
    record->rect = rect;
    // Child dialogs keep their template position; only owned top-level dialogs are placed against
    // their owner.
    if (parent && !(dlg.style & WS_CHILD)) PlaceOwned(dialog, dlg.style, parent);
    for (UINT i = 0; i < dlg.itemCount; ++i) {
        // One failed item destroys the whole dialog, and the caller gets null.
        if (!CreateItem(dialog, instance, dlg.items[i])) {
            DestroyWindow(dialog);
            return nullptr;
        }
    }
    HWND first = GetNextDlgTabItem(dialog, nullptr, FALSE);
    // A nonzero WM_INITDIALOG answer focuses the first tab stop, which is checked again because
    // the procedure may have destroyed it.
    if (SendMessageW(dialog, WM_INITDIALOG, reinterpret_cast<WPARAM>(first), param) && first && IsWindow(first))
        SetFocus(first);
    if (IsWindow(dialog) && (dlg.style & WS_VISIBLE)) ShowWindow(dialog, SW_SHOW);
    // Null when the dialog procedure destroyed the dialog during initialisation.
    return IsWindow(dialog) ? dialog : nullptr;
}

HWND CreateDialogFromResource(HINSTANCE instance, LPCWSTR templateName, HWND parent, DLGPROC proc, LPARAM param)
{
    // Only integer resource ids are looked up; a string name fails with
    // ERROR_RESOURCE_NAME_NOT_FOUND.
    if (!templateName || !IS_INTRESOURCE(templateName)) {
        SetLastError(ERROR_RESOURCE_NAME_NOT_FOUND);
        return nullptr;
    }
    const DialogTemplate* dlg = FindDialogTemplate(instance, static_cast<UINT>(reinterpret_cast<UINT_PTR>(templateName)));
    return dlg ? CreateDialogFromTemplate(instance, *dlg, parent, proc, param) : nullptr;
}

HWND TopLevelOf(HWND window)
{
    // Climbs parents to the window with none; a break in the chain yields null.
    while (WindowRecord* record = Live(window)) {
        if (!record->parent) return window;
        window = record->parent;
    }
    return nullptr;
}

void CentreOver(HWND window, HWND owner)
{
    RECT area{}, own{};
    if (!owner || !GetWindowRect(owner, &area) || !GetWindowRect(window, &own)) return;
    const LONG width = own.right - own.left;
    const LONG height = own.bottom - own.top;
    // Example: an owner from 100 to 500 and a dialog 200 wide give x = 100 + 100 = 200. A dialog
    // wider than its owner near the screen edge is clamped to 0.
    const LONG x = std::max<LONG>(area.left + (area.right - area.left - width) / 2, 0);
    const LONG y = std::max<LONG>(area.top + (area.bottom - area.top - height) / 2, 0);
    MoveWindow(window, x, y, width, height, FALSE);
}

INT_PTR RunModal(HWND dialog, HWND owner, HWND focusBefore)
{
    // Only an owner found enabled is disabled, so only that owner is re-enabled afterwards.
    const bool disableOwner = owner && IsWindowEnabled(owner);
    if (disableOwner) EnableWindow(owner, FALSE);
    DialogState* state = StateOfDialog(dialog);
    // EndDialog called during WM_INITDIALOG has already set ended, and then the dialog is never
    // shown.
    if (!state->ended) ShowWindow(dialog, SW_SHOW);
    // The loop ends when EndDialog marks the state or when the dialog is destroyed and its state
    // disappears.
    RunModalLoop(dialog, [dialog] {
        DialogState* s = StateOfDialog(dialog);
        return !s || s->ended;
    });
    state = StateOfDialog(dialog);
    // A dialog destroyed without EndDialog returns -1.
    const INT_PTR result = state ? state->result : -1;
    // The owner comes back before the dialog goes, so focus has somewhere to return.
    if (disableOwner) EnableWindow(owner, TRUE);
    DestroyWindow(dialog);
    // Focus returns only to a window that still exists and can take it.
    if (IsWindow(focusBefore) && IsWindowVisible(focusBefore) && IsWindowEnabled(focusBefore)) SetFocus(focusBefore);
    return result;
}

}  // namespace platform::ui

using namespace platform::ui;

HWND CreateDialogParamW(HINSTANCE instance, LPCWSTR templateName, HWND parent, DLGPROC proc, LPARAM param)
{
    return CreateDialogFromResource(instance, templateName, parent, proc, param);
}

INT_PTR DialogBoxParamW(HINSTANCE instance, LPCWSTR templateName, HWND owner, DLGPROC proc, LPARAM param)
{
    // Disabling the top-level window, not a child, blocks input to the whole owner while the
    // dialog runs.
    owner = TopLevelOf(owner);
    // Taken before creation, because WM_INITDIALOG may move the focus.
    HWND focusBefore = GetFocus();
    HWND dialog = CreateDialogFromResource(instance, templateName, owner, proc, param);
    if (!dialog) return -1;
    return RunModal(dialog, owner, focusBefore);
}

BOOL EndDialog(HWND dialog, INT_PTR result)
{
    DialogState* state = StateOfDialog(dialog);
    if (!state) return FALSE;
    // Only hides the dialog; RunModal destroys it once the loop sees ended.
    state->ended = true;
    state->result = result;
    ShowWindow(dialog, SW_HIDE);
    // Wakes the modal loop, which may be waiting for input.
    PostMessageW(dialog, WM_NULL, 0, 0);
    return TRUE;
}

LRESULT DefDlgProcW(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam)
{
    return DialogWindowProc(dialog, message, wParam, lParam);
}
