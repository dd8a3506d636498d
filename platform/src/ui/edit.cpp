// The single-line edit control: typing, selection, text limit, password and read-only.
#include <algorithm>
#include <cstdlib>

#include "platform/ui/controls.h"
#include "platform/ui/dialog.h"
#include "platform/ui/snapshot.h"
#include "ui/builtin.h"
#include "ui/controlpaint.h"
#include "ui/windowrecord.h"

namespace platform::ui {
namespace {

constexpr size_t kDefaultLimit = 32767;  // characters, before EM_LIMITTEXT
constexpr size_t kLargestLimit = 0x7FFFFFFE;
constexpr WCHAR kPasswordBullet = 0x25CF;

struct EditState : ControlState {
    size_t limit = kDefaultLimit;
    size_t selStart = 0;
    size_t selEnd = 0;
    bool caretAtStart = false;  // the caret is the selection's start (selected leftwards)
    bool dragging = false;      // the left button went down in the field and is still down
    WCHAR passwordChar = 0;
    void Describe(WindowNode& node) const override
    {
        if (passwordChar) node.text.assign(node.text.size(), passwordChar);
        node.selection = static_cast<int>(selStart);
        node.selectionEnd = static_cast<int>(selEnd);
        node.caretAtStart = caretAtStart;
    }
    // The end of the selection that moves (with Shift or a drag), and the one that stays.
    size_t Caret() const { return caretAtStart ? selStart : selEnd; }
    size_t Anchor() const { return caretAtStart ? selEnd : selStart; }
    void Select(size_t anchor, size_t caret)
    {
        selStart = std::min(anchor, caret);
        selEnd = std::max(anchor, caret);
        caretAtStart = caret < anchor;
    }
};

// The text changed: front ends hear of it, the field paints again and the parent gets EN_UPDATE and EN_CHANGE.
void Changed(HWND edit)
{
    MarkChanged();
    InvalidateRect(edit, nullptr, TRUE);
    NotifyParent(edit, EN_UPDATE);
    NotifyParent(edit, EN_CHANGE);
}

// Replaces the selection with text, within the limit; false when nothing fits.
bool ReplaceSelection(HWND edit, std::u16string text)
{
    WindowRecord* record = Live(edit);
    EditState* state = StateOf<EditState>(edit);
    if (!record || !state) return false;
    std::u16string& value = record->text;
    const size_t kept = value.size() - (state->selEnd - state->selStart);
    const size_t room = state->limit > kept ? state->limit - kept : 0;
    const bool cut = text.size() > room;
    if (cut) text.resize(room);
    if (record->style & ES_UPPERCASE) std::transform(text.begin(), text.end(), text.begin(), [](WCHAR c) { return (c >= u'a' && c <= u'z') ? static_cast<WCHAR>(c - 32) : c; });
    if (record->style & ES_LOWERCASE) std::transform(text.begin(), text.end(), text.begin(), [](WCHAR c) { return (c >= u'A' && c <= u'Z') ? static_cast<WCHAR>(c + 32) : c; });
    const bool changes = !text.empty() || state->selEnd > state->selStart;
    value.replace(state->selStart, state->selEnd - state->selStart, text);
    state->Select(state->selStart + text.size(), state->selStart + text.size());
    if (changes) Changed(edit);
    if (cut) NotifyParent(edit, EN_MAXTEXT);
    return changes;
}

// Types a character over the selection (backspace deletes before the caret); a read-only field takes none.
void TypeChar(HWND edit, WCHAR ch)
{
    WindowRecord* record = Live(edit);
    EditState* state = StateOf<EditState>(edit);
    if (!record || !state || (record->style & ES_READONLY)) return;
    if (ch == VK_BACK) {
        if (state->selStart == state->selEnd && state->selStart > 0) --state->selStart;
        ReplaceSelection(edit, u"");
        return;
    }
    if (ch < 0x20) return;
    if ((record->style & ES_NUMBER) && (ch < u'0' || ch > u'9')) return;
    ReplaceSelection(edit, std::u16string(1, ch));
}

// A caret key: without Shift it moves the caret (an arrow first collapses a selection to its
// side); with Shift it moves the caret's end of the selection and the other end stays.
void Key(HWND edit, WPARAM key)
{
    WindowRecord* record = Live(edit);
    EditState* state = StateOf<EditState>(edit);
    if (!record || !state) return;
    const size_t length = record->text.size();
    const bool extend = GetKeyState(VK_SHIFT) < 0;
    const bool collapse = !extend && state->selStart != state->selEnd;
    size_t caret = extend ? state->Caret() : state->selEnd;
    switch (key) {
    case VK_LEFT: caret = collapse ? state->selStart : (caret > 0 ? caret - 1 : 0); break;
    case VK_RIGHT: caret = collapse ? state->selEnd : std::min(caret + 1, length); break;
    case VK_HOME: caret = 0; break;
    case VK_END: caret = length; break;
    case VK_DELETE:
        if (record->style & ES_READONLY) return;
        if (state->selStart == state->selEnd && state->selEnd < length) ++state->selEnd;
        ReplaceSelection(edit, u"");
        return;
    default: return;
    }
    state->Select(extend ? state->Anchor() : caret, caret);
    MarkChanged();
}

// Selects from start to end, both kept inside the text; a start of -1 collapses the selection
// to its end.
void SetSelection(HWND edit, LONG_PTR start, LONG_PTR end)
{
    WindowRecord* record = Live(edit);
    EditState* state = StateOf<EditState>(edit);
    if (!record || !state) return;
    const auto length = static_cast<LONG_PTR>(record->text.size());
    if (start == -1) {
        state->Select(state->selEnd, state->selEnd);
        return;
    }
    if (end < 0 || end > length) end = length;
    start = std::clamp<LONG_PTR>(start, 0, length);
    // As with Windows' edit, the caret goes to the end named second.
    state->Select(static_cast<size_t>(start), static_cast<size_t>(end));
    MarkChanged();
}

// The selection's ends through the pointers given, and packed in the answer (each capped at 0xFFFF).
LRESULT GetSelection(HWND edit, WPARAM wParam, LPARAM lParam)
{
    EditState* state = StateOf<EditState>(edit);
    if (!state) return 0;
    if (wParam) *reinterpret_cast<DWORD*>(wParam) = static_cast<DWORD>(state->selStart);
    if (lParam) *reinterpret_cast<DWORD*>(lParam) = static_cast<DWORD>(state->selEnd);
    return static_cast<LRESULT>(MAKELONG(static_cast<WORD>(std::min<size_t>(state->selStart, 0xFFFF)),
                                         static_cast<WORD>(std::min<size_t>(state->selEnd, 0xFFFF))));
}

// The caret position nearest to x (client pixels): the gap between characters closest to it,
// measured in the window's font as the field paints its text.
size_t CaretAt(HWND edit, LONG x)
{
    const EditState* state = StateOf<EditState>(edit);
    std::u16string text = Live(edit)->text;
    if (state && state->passwordChar) text.assign(text.size(), state->passwordChar);
    HDC dc = GetDC(edit);
    if (!dc) return text.size();
    size_t best = 0;
    LONG bestDistance = std::abs(x - kFieldInset);
    for (size_t i = 1; i <= text.size(); ++i) {
        SIZE extent{};
        GetTextExtentPoint32W(dc, text.c_str(), static_cast<int>(i), &extent);
        const LONG distance = std::abs(x - kFieldInset - extent.cx);
        if (distance > bestDistance) break;
        best = i;
        bestDistance = distance;
    }
    ReleaseDC(edit, dc);
    return best;
}

// The left button goes down: the caret goes to the nearest gap, and a drag from there selects;
// with Shift the selection reaches from where it started to the gap.
void PressButton(HWND edit, WPARAM keys, LPARAM point)
{
    SetFocus(edit);
    EditState* state = StateOf<EditState>(edit);
    if (!state) return;
    const size_t caret = CaretAt(edit, GET_X_LPARAM(point));
    state->Select((keys & MK_SHIFT) ? state->Anchor() : caret, caret);
    state->dragging = true;
    MarkChanged();
}

// The mouse moved with the button held (Windows captures it, so the point may lie outside the
// field): the selection reaches from where the drag began to the gap nearest the point.
void DragTo(HWND edit, LPARAM point)
{
    EditState* state = StateOf<EditState>(edit);
    if (!state) return;
    const size_t caret = CaretAt(edit, GET_X_LPARAM(point));
    if (caret == state->Caret()) return;
    state->Select(state->Anchor(), caret);
    MarkChanged();
}

// Paints the field's text, every character as the password character when one is set.
void PaintEdit(HWND edit)
{
    PAINTSTRUCT paint;
    HDC dc = BeginPaint(edit, &paint);
    if (!dc) return;
    const EditState* state = StateOf<EditState>(edit);
    std::u16string text = Live(edit)->text;
    if (state && state->passwordChar) text.assign(text.size(), state->passwordChar);
    PaintField(edit, dc, text);
    EndPaint(edit, &paint);
}

}  // namespace

LRESULT EditProc(HWND edit, UINT message, WPARAM wParam, LPARAM lParam)
{
    WindowRecord* record = Live(edit);
    if (!record) return 0;
    EditState* state = StateOf<EditState>(edit);
    switch (message) {
    case WM_NCCREATE: {
        auto created = std::make_unique<EditState>();
        if (record->style & ES_PASSWORD) created->passwordChar = kPasswordBullet;
        record->control = std::move(created);
        return DefWindowProcW(edit, message, wParam, lParam);
    }
    case WM_GETDLGCODE: return DLGC_WANTCHARS | DLGC_HASSETSEL | DLGC_WANTARROWS;
    case WM_SETTEXT:
        DefWindowProcW(edit, message, wParam, lParam);
        if (state) state->selStart = state->selEnd = 0;
        NotifyParent(edit, EN_UPDATE);
        NotifyParent(edit, EN_CHANGE);
        return TRUE;
    case WM_CHAR: TypeChar(edit, static_cast<WCHAR>(wParam)); return 0;
    case WM_KEYDOWN:
        Key(edit, wParam);
        return DefWindowProcW(edit, message, wParam, lParam);
    case WM_LBUTTONDOWN: PressButton(edit, wParam, lParam); return 0;
    case WM_MOUSEMOVE:
        if (state && state->dragging) DragTo(edit, lParam);
        return 0;
    case WM_LBUTTONUP:
        if (!state || !state->dragging) return 0;
        DragTo(edit, lParam);
        state->dragging = false;
        return 0;
    case WM_SETFOCUS: InvalidateRect(edit, nullptr, TRUE); NotifyParent(edit, EN_SETFOCUS); return 0;
    case WM_KILLFOCUS: InvalidateRect(edit, nullptr, TRUE); NotifyParent(edit, EN_KILLFOCUS); return 0;
    case EM_LIMITTEXT:
        if (state) state->limit = wParam ? std::min<size_t>(wParam, kLargestLimit) : kLargestLimit;
        return 0;
    case EM_GETLIMITTEXT: return state ? static_cast<LRESULT>(state->limit) : 0;
    case EM_SETSEL: SetSelection(edit, static_cast<LONG_PTR>(wParam), lParam); return 0;
    case EM_GETSEL: return GetSelection(edit, wParam, lParam);
    case EM_REPLACESEL: ReplaceSelection(edit, lParam ? reinterpret_cast<LPCWSTR>(lParam) : u""); return 0;
    case EM_SETREADONLY:
        record->style = wParam ? (record->style | ES_READONLY) : (record->style & ~ES_READONLY);
        MarkChanged();
        return TRUE;
    case EM_SETPASSWORDCHAR:
        if (state) state->passwordChar = static_cast<WCHAR>(wParam);
        MarkChanged();
        return 0;
    case WM_PAINT: PaintEdit(edit); return 0;
    case EM_GETPASSWORDCHAR: return state ? state->passwordChar : 0;
    default: return DefWindowProcW(edit, message, wParam, lParam);
    }
}

}  // namespace platform::ui
