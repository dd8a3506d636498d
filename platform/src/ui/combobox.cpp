// The combo box: drop-down lists and editable drop-downs, with owner-drawn fixed items. The
// list of a dropped combo box belongs to the combo box itself; input chooses from it directly.
#include "platform/ui/controls.h"
#include "platform/ui/dialog.h"
#include "platform/ui/snapshot.h"
#include "ui/builtin.h"
#include "ui/controlpaint.h"
#include "ui/itemlist.h"
#include "ui/windowrecord.h"

namespace platform::ui {
namespace {

struct ComboState : ControlState {
    ItemList list;
    LONG_PTR current = -1;
    bool dropped = false;
    UINT itemHeight = 0;
    UINT fieldHeight = 0;
    size_t limit = 0x7FFFFFFE;
    void Describe(WindowNode& node) const override
    {
        for (const ListItem& item : list.Items()) node.items.push_back(item.text);
        node.selection = static_cast<int>(current);
        node.dropped = dropped;
    }
};

constexpr LONG kBorder = 3;  // pixels around the selection field

// The arrow button at the right end is as wide as the window is high.
LONG ComboArrowWidth(HWND combo)
{
    RECT rect;
    GetClientRect(combo, &rect);
    return rect.bottom;
}

// The low two style bits say which kind of box it is: simple, drop-down or drop-down list.
constexpr DWORD kComboKindMask = 0x3;

// Whether the owner draws the items (and answers WM_MEASUREITEM).
bool OwnerDrawn(DWORD style) { return (style & (CBS_OWNERDRAWFIXED | CBS_OWNERDRAWVARIABLE)) != 0; }
// Whether the box keeps the items' text: always, unless the owner draws them without CBS_HASSTRINGS.
bool HasStrings(DWORD style) { return !OwnerDrawn(style) || (style & CBS_HASSTRINGS); }
// Whether the field takes typing: every kind but the drop-down list.
bool Editable(DWORD style) { return (style & kComboKindMask) != CBS_DROPDOWNLIST; }

// Owner-drawn fixed items get their height from the owner once, at creation: the selection
// field first (item -1), then the list's items (item 0). The template's height is the open
// list's; the window itself is as high as its field.
void MeasureItems(HWND combo, ComboState& state)
{
    WindowRecord* record = Live(combo);
    RECT rect;
    GetClientRect(combo, &rect);
    state.fieldHeight = state.itemHeight = HIWORD(static_cast<DWORD>(GetDialogBaseUnits())) + 2;
    if (record && OwnerDrawn(record->style) && record->parent) {
        for (UINT item : {static_cast<UINT>(-1), 0u}) {
            MEASUREITEMSTRUCT measure{ODT_COMBOBOX, record->id, item, static_cast<UINT>(rect.right), state.itemHeight, 0};
            SendMessageW(record->parent, WM_MEASUREITEM, record->id, reinterpret_cast<LPARAM>(&measure));
            (item == static_cast<UINT>(-1) ? state.fieldHeight : state.itemHeight) = measure.itemHeight;
        }
    }
    if (!(record = Live(combo))) return;
    const RECT& at = record->rect;
    MoveWindow(combo, at.left, at.top, rect.right, static_cast<int>(state.fieldHeight) + 2 * kBorder, FALSE);
}

// The field shows the selected item's text (empty without one) and paints again.
void ShowSelectionText(HWND combo, ComboState& state)
{
    WindowRecord* record = Live(combo);
    if (!record) return;
    record->text = state.list.Valid(state.current) ? state.list.At(state.current).text : u"";
    MarkChanged();
    InvalidateRect(combo, nullptr, TRUE);
}

// Selects an item (an invalid index clears the selection) and shows it; the index or CB_ERR.
LRESULT SetCurrent(HWND combo, ComboState& state, LONG_PTR index)
{
    if (!state.list.Valid(index)) index = -1;
    state.current = index;
    ShowSelectionText(combo, state);
    return index == -1 ? CB_ERR : index;
}

// Opens or closes the list; the parent hears CBN_DROPDOWN first and may destroy the box meanwhile.
void Drop(HWND combo, bool open)
{
    ComboState* state = StateOf<ComboState>(combo);
    if (!state || state->dropped == open) return;
    if (open) NotifyParent(combo, CBN_DROPDOWN);
    if (!(state = StateOf<ComboState>(combo))) return;
    state->dropped = open;
    MarkChanged();
    InvalidateRect(combo, nullptr, TRUE);
    if (!open) NotifyParent(combo, CBN_CLOSEUP);
}

// The person picked an item of the open list: the choice is confirmed, the list closes, and
// the selection change follows.
void Choose(HWND combo, LONG_PTR index)
{
    ComboState* state = StateOf<ComboState>(combo);
    if (!state || !state->list.Valid(index)) return;
    const bool changed = state->current != index;
    SetCurrent(combo, *state, index);
    NotifyParent(combo, CBN_SELENDOK);
    Drop(combo, false);
    if (changed) NotifyParent(combo, CBN_SELCHANGE);
}

// Closes the list without a choice, telling the parent so.
void Cancel(HWND combo)
{
    NotifyParent(combo, CBN_SELENDCANCEL);
    Drop(combo, false);
}

// Whether a click at the point falls on the arrow at the box's right.
bool OnArrow(HWND combo, LPARAM point)
{
    RECT rect;
    GetClientRect(combo, &rect);
    return GET_X_LPARAM(point) >= rect.right - ComboArrowWidth(combo);
}

// Types one character into an editable field (backspace takes the last), within the text limit.
void EditText(HWND combo, WCHAR ch)
{
    WindowRecord* record = Live(combo);
    ComboState* state = StateOf<ComboState>(combo);
    if (!record || !state || !Editable(record->style)) return;
    if (ch == VK_BACK) {
        if (record->text.empty()) return;
        record->text.pop_back();
    } else if (ch >= 0x20 && record->text.size() < state->limit) {
        record->text.push_back(ch);
    } else {
        return;
    }
    MarkChanged();
    InvalidateRect(combo, nullptr, TRUE);
    NotifyParent(combo, CBN_EDITUPDATE);
    NotifyParent(combo, CBN_EDITCHANGE);
}

// The selection field: the owner draws it for an owner-drawn combo box, else its text shows.
void PaintCombo(HWND combo)
{
    PAINTSTRUCT paint;
    HDC dc = BeginPaint(combo, &paint);
    if (!dc) return;
    WindowRecord* record = Live(combo);
    ComboState* state = StateOf<ComboState>(combo);
    const RECT rect = paint.rcPaint;
    const bool owner = OwnerDrawn(record->style) && state;
    PaintField(combo, dc, owner ? u"" : record->text);
    const RECT arrow{rect.right - ComboArrowWidth(combo), rect.top + 1, rect.right - 1, rect.bottom - 1};
    FillRect(dc, &arrow, GetSysColorBrush(COLOR_3DFACE));
    if (owner && record->parent) {
        const RECT field{rect.left + kBorder, rect.top + kBorder, arrow.left - 1, rect.bottom - kBorder};
        const UINT focus = GetFocus() == combo ? (ODS_FOCUS | ODS_SELECTED) : 0;
        const UINT item = state->list.Valid(state->current) ? static_cast<UINT>(state->current) : static_cast<UINT>(-1);
        const ULONG_PTR data = state->list.Valid(state->current) ? static_cast<ULONG_PTR>(state->list.At(state->current).data) : 0;
        DRAWITEMSTRUCT draw{ODT_COMBOBOX, record->id, item, ODA_DRAWENTIRE, ODS_COMBOBOXEDIT | focus | (IsWindowEnabled(combo) ? 0 : ODS_DISABLED),
                            combo, dc, field, data};
        SendMessageW(record->parent, WM_DRAWITEM, record->id, reinterpret_cast<LPARAM>(&draw));
    }
    EndPaint(combo, &paint);
}

// Adds (index -1) or inserts an item; the selection keeps its item.
LRESULT AddOrInsert(HWND combo, ComboState& state, LONG_PTR index, LPARAM lParam)
{
    const DWORD style = Live(combo)->style;
    const LRESULT at = state.list.InsertFromMessage(index, lParam, HasStrings(style), style & CBS_SORT, state.current);
    if (at < 0) return CB_ERR;
    ShowChange(combo);
    return at;
}

// Erases an item; the field empties when it showed that item.
LRESULT EraseItem(HWND combo, ComboState& state, LONG_PTR index)
{
    const bool shown = state.current == index;
    if (!state.list.EraseFromMessage(index, state.current)) return CB_ERR;
    if (shown) ShowSelectionText(combo, state);
    MarkChanged();
    return state.list.Count();
}

// The combo box's numbers of the item messages the list box answers alike.
constexpr ItemMessages kComboItemMessages = {CB_GETCOUNT,   CB_GETLBTEXT,       CB_GETLBTEXTLEN, CB_FINDSTRING,
                                             CB_FINDSTRINGEXACT, CB_GETITEMDATA, CB_SETITEMDATA};

// The messages of the combo box's list: its items, the selection, heights and the drop-down.
LRESULT ListMessage(HWND combo, ComboState& state, UINT message, WPARAM wParam, LPARAM lParam)
{
    const auto index = static_cast<LONG_PTR>(wParam);
    switch (message) {
    case CB_ADDSTRING: return AddOrInsert(combo, state, -1, lParam);
    case CB_INSERTSTRING: return AddOrInsert(combo, state, index, lParam);
    case CB_DELETESTRING: return EraseItem(combo, state, index);
    case CB_RESETCONTENT: state.list.Clear(); SetCurrent(combo, state, -1); return TRUE;
    case CB_GETCURSEL: return state.current;
    case CB_SETCURSEL: return SetCurrent(combo, state, index);
    case CB_SELECTSTRING: {
        const LRESULT found = state.list.FindFromMessage(index, lParam, false);
        return found == CB_ERR ? CB_ERR : SetCurrent(combo, state, found);
    }
    case CB_GETITEMHEIGHT: return index == -1 ? state.fieldHeight : state.itemHeight;
    case CB_SETITEMHEIGHT:
        (index == -1 ? state.fieldHeight : state.itemHeight) = LOWORD(static_cast<DWORD>(lParam));
        MarkChanged();
        return 0;
    case CB_SHOWDROPDOWN: Drop(combo, wParam != 0); return TRUE;
    case CB_GETDROPPEDSTATE: return state.dropped;
    case CB_LIMITTEXT: state.limit = wParam ? wParam : 0x7FFFFFFE; return TRUE;
    default: return AnswerItemMessage(combo, state.list, kComboItemMessages, message, wParam, lParam);
    }
}

}  // namespace

LRESULT ComboBoxProc(HWND combo, UINT message, WPARAM wParam, LPARAM lParam)
{
    WindowRecord* record = Live(combo);
    if (!record) return 0;
    ComboState* state = StateOf<ComboState>(combo);
    switch (message) {
    case WM_NCCREATE:
        record->control = std::make_unique<ComboState>();
        return TRUE;
    case WM_CREATE: MeasureItems(combo, *StateOf<ComboState>(combo)); return 0;
    case WM_GETDLGCODE:
        // An open list takes every key, Enter and Esc included.
        return DLGC_WANTCHARS | DLGC_WANTARROWS | (Editable(record->style) ? DLGC_HASSETSEL : 0) |
               (state && state->dropped ? DLGC_WANTALLKEYS : 0);
    case WM_SETTEXT:
        if (!Editable(record->style)) return CB_ERR;
        return DefWindowProcW(combo, message, wParam, lParam);
    case WM_LBUTTONDOWN:
        SetFocus(combo);
        // An editable combo box opens only from its arrow; a drop-down list from anywhere.
        if (Editable(record->style) && !OnArrow(combo, lParam)) return 0;
        if (state && state->dropped) Cancel(combo); else Drop(combo, true);
        return 0;
    case UIM_CHOOSEITEM: Choose(combo, static_cast<LONG_PTR>(wParam)); return 0;
    case WM_CHAR: EditText(combo, static_cast<WCHAR>(wParam)); return 0;
    case WM_KEYDOWN:
        if (state && state->dropped && wParam == VK_ESCAPE) Cancel(combo);
        else if (state && state->dropped && wParam == VK_RETURN) Choose(combo, state->current);
        else if (state && (wParam == VK_DOWN || wParam == VK_UP)) {
            const LONG_PTR next = state->current + (wParam == VK_DOWN ? 1 : -1);
            if (state->list.Valid(next)) {
                SetCurrent(combo, *state, next);
                NotifyParent(combo, CBN_SELCHANGE);
            }
        }
        return DefWindowProcW(combo, message, wParam, lParam);
    case WM_SETFOCUS: InvalidateRect(combo, nullptr, TRUE); NotifyParent(combo, CBN_SETFOCUS); return 0;
    case WM_PAINT: PaintCombo(combo); return 0;
    case WM_KILLFOCUS:
        if (state && state->dropped) Cancel(combo);
        InvalidateRect(combo, nullptr, TRUE);
        NotifyParent(combo, CBN_KILLFOCUS);
        return 0;
    default: return state ? ListMessage(combo, *state, message, wParam, lParam) : DefWindowProcW(combo, message, wParam, lParam);
    }
}

}  // namespace platform::ui
