// The list box: single selection, item data, tab stops.
#include <algorithm>

#include "platform/ui/controls.h"
#include "platform/ui/dialog.h"
#include "platform/ui/snapshot.h"
#include "ui/builtin.h"
#include "ui/controlpaint.h"
#include "ui/itemlist.h"
#include "ui/windowrecord.h"

namespace platform::ui {
namespace {

// The default tab stop is in dialog units, not pixels. It is used at creation for LBS_USETABSTOPS
// lists and whenever LB_SETTABSTOPS gives no stops.
constexpr int kDefaultTabStop = 32;  // dialog units

// Per-window state, made at WM_NCCREATE and owned by the window record. current is -1 with no
// selection, top is the index of the first painted row, and itemHeight is a row's height in
// pixels.
struct ListBoxState : ControlState {
    ItemList list;
    LONG_PTR current = -1;
    LONG_PTR top = 0;
    LONG itemHeight = 0;
    std::vector<int> tabStops;
    // Fills a snapshot node with the item texts in order, the selection index (-1 when none) and
    // the tab stops.
    void Describe(WindowNode& node) const override
    {
        for (const ListItem& item : list.Items()) node.items.push_back(item.text);
        node.selection = static_cast<int>(current);
        node.tabStops = tabStops;
    }
};

// Selects an item (an invalid index clears the selection) and paints again.
void Select(HWND listBox, ListBoxState& state, LONG_PTR index)
{
    // Any invalid index, including -1, stores -1 here rather than keeping a stale selection.
    state.current = state.list.Valid(index) ? index : -1;
    MarkChanged();
    InvalidateRect(listBox, nullptr, TRUE);
}

// Sets the tab stops in dialog units; none given means one every 32.
void SetTabStops(ListBoxState& state, WPARAM count, LPARAM stops)
{
    state.tabStops.clear();
    // A zero count or a null array leaves exactly one stop, so after this call the list is never
    // empty; for example, count 0 gives {32}.
    if (count == 0 || !stops) {
        state.tabStops.push_back(kDefaultTabStop);
        return;
    }
    // lParam is read as wParam ints; for example, count 2 with {20, 40} stores {20, 40}.
    const int* values = reinterpret_cast<const int*>(stops);
    state.tabStops.assign(values, values + count);
}

// A click on an item selects it; the parent hears of it when the list box asks to be told.
void Click(HWND listBox, LPARAM point)
{
    ListBoxState* state = StateOf<ListBoxState>(listBox);
    if (!state) return;
    // SetFocus runs focus messages and parent notifications that may destroy this window, so the
    // state is looked up again below instead of being reused.
    SetFocus(listBox);
    // A zero item height would divide by zero on the next line.
    if (!(state = StateOf<ListBoxState>(listBox)) || state->itemHeight <= 0) return;
    // The row comes from the click's y; for example, top 3, y 35 and height 16 give item 3 + 2 =
    // 5.
    const LONG_PTR index = state->top + GET_Y_LPARAM(point) / state->itemHeight;
    // A click below the last item, or on the item already selected, changes nothing and sends no
    // LBN_SELCHANGE.
    if (!state->list.Valid(index) || index == state->current) return;
    Select(listBox, *state, index);
    // The record is fetched again after Select, and a null record sends no notification.
    WindowRecord* record = Live(listBox);
    if (record && (record->style & LBS_NOTIFY)) NotifyParent(listBox, LBN_SELCHANGE);
}

// Paints the visible items from the top one, the selected one highlighted.
void PaintListBox(HWND listBox)
{
    PAINTSTRUCT paint;
    HDC dc = BeginPaint(listBox, &paint);
    if (!dc) return;
    ListBoxState* state = StateOf<ListBoxState>(listBox);
    PaintField(listBox, dc, u"");
    const bool enabled = IsWindowEnabled(listBox) != FALSE;
    // A null state paints only the empty field; otherwise rows run from top until an index is no
    // longer valid.
    for (LONG_PTR i = state ? state->top : 0; state && state->list.Valid(i); ++i) {
        // Rows sit one pixel inside the border; for example, top 2, item 4 and height 16 give a
        // row top of 2 * 16 + 1 = 33.
        const LONG top = static_cast<LONG>(i - state->top) * state->itemHeight + 1;
        const RECT row{1, top, paint.rcPaint.right - 1, top + state->itemHeight};
        // Drawing stops at the first row that starts below the update area; rows above it are
        // still drawn and left to BeginPaint's clipping.
        if (row.top >= paint.rcPaint.bottom) break;
        const bool selected = i == state->current;
        if (selected) FillRect(dc, &row, GetSysColorBrush(COLOR_HIGHLIGHT));
        SetBkMode(dc, TRANSPARENT);
        SetTextColor(dc, GetSysColor(selected ? COLOR_HIGHLIGHTTEXT : enabled ? COLOR_WINDOWTEXT : COLOR_GRAYTEXT));
        RECT text{row.left + 2, row.top, row.right, row.bottom};
        const std::u16string& item = state->list.At(i).text;
        // DT_NOPREFIX shows an ampersand literally instead of underlining the next character.
        DrawTextW(dc, item.c_str(), static_cast<int>(item.size()), &text, DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
    }
    EndPaint(listBox, &paint);
}

// Adds (index -1) or inserts an item; the selection keeps its item.
LRESULT AddOrInsert(HWND listBox, ListBoxState& state, LONG_PTR index, LPARAM lParam)
{
    const DWORD style = Live(listBox)->style;
    // Texts are kept unless the list is owner-drawn without LBS_HASSTRINGS.
    const bool strings = !(style & (LBS_OWNERDRAWFIXED | LBS_OWNERDRAWVARIABLE)) || (style & LBS_HASSTRINGS);
    // current is passed so the insert can keep the selection on the same item when items before it
    // move.
    const LRESULT at = state.list.InsertFromMessage(index, lParam, strings, style & LBS_SORT, state.current);
    if (at < 0) return LB_ERR;
    ShowChange(listBox);
    return at;
}

// The list box's numbers of the item messages the combo box answers alike.
constexpr ItemMessages kListItemMessages = {LB_GETCOUNT,   LB_GETTEXT,         LB_GETTEXTLEN, LB_FINDSTRING,
                                            LB_FINDSTRINGEXACT, LB_GETITEMDATA, LB_SETITEMDATA};

// The list box's own messages: its items, the selection, item height and tab stops.
LRESULT ListMessage(HWND listBox, ListBoxState& state, UINT message, WPARAM wParam, LPARAM lParam)
{
    // wParam is taken as signed, so -1 stays -1.
    const auto index = static_cast<LONG_PTR>(wParam);
    switch (message) {
    case LB_ADDSTRING: return AddOrInsert(listBox, state, -1, lParam);
    case LB_INSERTSTRING: return AddOrInsert(listBox, state, index, lParam);
    case LB_DELETESTRING:
        // The erase adjusts current itself; on success the remaining count is returned.
        if (!state.list.EraseFromMessage(index, state.current)) return LB_ERR;
        MarkChanged();
        return state.list.Count();
    // Select(-1) both clears the selection and repaints the empty list.
    case LB_RESETCONTENT: state.list.Clear(); Select(listBox, state, -1); return 0;
    case LB_GETCURSEL: return state.current;
    case LB_SETCURSEL:
        Select(listBox, state, index);
        // Setting -1 clears the selection and returns LB_ERR, like an invalid index.
        return state.current == -1 ? LB_ERR : state.current;
    case LB_GETSEL: return state.list.Valid(index) ? (state.current == index ? 1 : 0) : LB_ERR;
    case LB_SELECTSTRING: {
        const LRESULT found = state.list.FindFromMessage(index, lParam, false);
        // The found item becomes selected; LB_ERR leaves the selection as it was.
        if (found != LB_ERR) Select(listBox, state, found);
        return found;
    }
    case LB_GETITEMHEIGHT: return state.itemHeight;
    case LB_GETTOPINDEX: return state.top;
    case LB_SETTABSTOPS:
        // Without LBS_USETABSTOPS the stops are left unchanged and FALSE is returned.
        if (!(Live(listBox)->style & LBS_USETABSTOPS)) return FALSE;
        SetTabStops(state, wParam, lParam);
        MarkChanged();
        return TRUE;
    // Messages shared with the combo box go through the table of list-box message numbers.
    default: return AnswerItemMessage(listBox, state.list, kListItemMessages, message, wParam, lParam);
    }
}

}  // namespace

// Window procedure of the list box: creates its state, handles clicks, keys, painting and focus,
// and passes everything else to ListMessage.
LRESULT ListBoxProc(HWND listBox, UINT message, WPARAM wParam, LPARAM lParam)
{
    WindowRecord* record = Live(listBox);
    if (!record) return 0;
    // state is null until WM_NCCREATE has run.
    ListBoxState* state = StateOf<ListBoxState>(listBox);
    switch (message) {
    case WM_NCCREATE: {
        auto created = std::make_unique<ListBoxState>();
        // The high word of the dialog base units is the base character height in pixels, and it
        // becomes the row height.
        created->itemHeight = HIWORD(static_cast<DWORD>(GetDialogBaseUnits()));
        if (record->style & LBS_USETABSTOPS) created->tabStops.push_back(kDefaultTabStop);
        record->control = std::move(created);
        return TRUE;
    }
    // Claiming arrows and characters keeps dialog navigation from taking the arrow keys away.
    case WM_GETDLGCODE: return DLGC_WANTARROWS | DLGC_WANTCHARS;
    case WM_LBUTTONDOWN: Click(listBox, lParam); return 0;
    case WM_PAINT: PaintListBox(listBox); return 0;
    case WM_KEYDOWN:
        // With no selection, VK_DOWN selects item 0, while VK_UP gives -2 and changes nothing; at
        // either end the next index is invalid and nothing changes.
        if (state && (wParam == VK_DOWN || wParam == VK_UP)) {
            const LONG_PTR next = state->current + (wParam == VK_DOWN ? 1 : -1);
            if (state->list.Valid(next)) {
                Select(listBox, *state, next);
                if (record->style & LBS_NOTIFY) NotifyParent(listBox, LBN_SELCHANGE);
            }
        }
        // Arrow keys still reach DefWindowProcW after any selection change.
        return DefWindowProcW(listBox, message, wParam, lParam);
    case WM_SETFOCUS: InvalidateRect(listBox, nullptr, TRUE); if (record->style & LBS_NOTIFY) NotifyParent(listBox, LBN_SETFOCUS); return 0;
    case WM_KILLFOCUS: InvalidateRect(listBox, nullptr, TRUE); if (record->style & LBS_NOTIFY) NotifyParent(listBox, LBN_KILLFOCUS); return 0;
    default: return state ? ListMessage(listBox, *state, message, wParam, lParam) : DefWindowProcW(listBox, message, wParam, lParam);
    }
}

}  // namespace platform::ui
