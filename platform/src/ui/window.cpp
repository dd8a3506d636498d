// Window records: creation, destruction, the parent/child tree and the window's attributes.
#include <algorithm>
#include <atomic>
#include <unordered_map>

#include "platform/errors.h"
#include "platform/ui/commctrl.h"
#include "platform/wstring.h"
#include "ui/builtin.h"
#include "ui/message.h"
#include "ui/windowrecord.h"

namespace platform::ui {
namespace {

// Every live window by handle; never freed, so it outlives the statics that may still use it.
std::unordered_map<HWND, std::unique_ptr<WindowRecord>>& LiveWindows()
{
    // The handle of a window is the address of its own record, so this map is also what tells a
    // live handle from a stale one.
    static auto* windows = new std::unordered_map<HWND, std::unique_ptr<WindowRecord>>;
    return *windows;
}

// The top-level windows in the order they were made.
std::vector<HWND>& TopLevels()
{
    static auto* windows = new std::vector<HWND>;
    return *windows;
}

std::atomic<ULONGLONG> g_changes{1};
HWND g_focus = nullptr;

// The list a window stands in among its siblings: its parent's children, or the top levels.
std::vector<HWND>& SiblingsOf(WindowRecord* record)
{
    // A child's parent must still resolve here, which holds because Destroy unlinks every child
    // before it unlinks the parent.
    return record->parent ? Live(record->parent)->children : TopLevels();
}

// Takes the window out of the tree and hands its record to the message layer, which frees it
// once no procedure call is under way.
void Unlink(HWND window)
{
    auto it = LiveWindows().find(window);
    if (it == LiveWindows().end()) return;
    ReleaseSurface(it->second.get());
    // The sibling list is looked up while the record is still in place, because SiblingsOf reads
    // record->parent.
    std::vector<HWND>& siblings = SiblingsOf(it->second.get());
    siblings.erase(std::remove(siblings.begin(), siblings.end(), window), siblings.end());
    RetireWindow(std::move(it->second));
    // The entry's pointer is empty after the move, and erasing it makes Live fail for this handle
    // from now on.
    LiveWindows().erase(it);
}

// Owned top-level windows and children go before their owner or parent is gone.
void Destroy(HWND window)
{
    // A copy of the top-level list is walked because each nested Destroy erases its window from
    // the original list.
    for (HWND owned : std::vector<HWND>(TopLevels()))
        if (Live(owned) && Live(owned)->owner == window) Destroy(owned);
    WindowRecord* record = Live(window);
    // The destroying flag stops a second destruction when a WM_DESTROY handler calls DestroyWindow
    // on the same window again.
    if (!record || record->destroying) return;
    record->destroying = true;
    // Focus is dropped directly, so no WM_KILLFOCUS is sent to a window that is going away.
    if (g_focus == window || IsChild(window, g_focus)) g_focus = nullptr;
    KillTimersOf(window);
    SendMessageW(window, WM_DESTROY, 0, 0);
    // If the handle no longer resolves after WM_DESTROY, the children, WM_NCDESTROY and the
    // unlinking are all skipped.
    if (!Live(window)) return;
    // Children get their WM_DESTROY after the parent's and before its WM_NCDESTROY; a copy is
    // walked because each child's Unlink erases it from this vector.
    for (HWND child : std::vector<HWND>(Live(window)->children)) Destroy(child);
    SendMessageW(window, WM_NCDESTROY, 0, 0);
    Unlink(window);
    MarkChanged();
}

// The window's top left in screen coordinates: its and its parents' offsets added up.
POINT ScreenOrigin(HWND window)
{
    POINT origin{0, 0};
    // For example, a top-level window at (100, 50) holding a child at (10, 20) gives the child an
    // origin of (110, 70).
    for (WindowRecord* r = Live(window); r; r = r->parent ? Live(r->parent) : nullptr) {
        origin.x += r->rect.left;
        origin.y += r->rect.top;
    }
    return origin;
}

}  // namespace

WindowRecord* Live(HWND window)
{
    auto it = LiveWindows().find(window);
    if (it != LiveWindows().end()) return it->second.get();
    // A lookup that fails also overwrites the last error, even when the caller only wants to know
    // whether the handle is live.
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return nullptr;
}

const std::vector<HWND>& TopLevelWindows() { return TopLevels(); }

bool ClassHasWindows(const WindowClass* windowClass)
{
    // This is a linear scan over every live window, comparing class pointers rather than names.
    return std::any_of(LiveWindows().begin(), LiveWindows().end(),
                       [&](const auto& entry) { return entry.second->windowClass == windowClass; });
}

void NotifyParent(HWND control, WORD code)
{
    WindowRecord* record = Live(control);
    if (!record || !record->parent) return;
    // The control id is cut to its low 16 bits and sent in the low word, with the notification
    // code in the high word.
    SendMessageW(record->parent, WM_COMMAND, MAKEWPARAM(static_cast<WORD>(record->id), code),
                 reinterpret_cast<LPARAM>(control));
}

LRESULT SendNotify(HWND control, UINT code, NMHDR* header)
{
    WindowRecord* record = Live(control);
    if (!record || !record->parent) return 0;
    *header = NMHDR{control, record->id, code};
    return SendMessageW(record->parent, WM_NOTIFY, record->id, reinterpret_cast<LPARAM>(header));
}

void MarkChanged() { g_changes.fetch_add(1, std::memory_order_relaxed); }

void ShowChange(HWND control)
{
    MarkChanged();
    InvalidateRect(control, nullptr, TRUE);
}
ULONGLONG ChangeCount() { return g_changes.load(std::memory_order_relaxed); }

}  // namespace platform::ui

using platform::ui::Live;
using platform::ui::MarkChanged;

HWND CreateWindowExW(DWORD exStyle, LPCWSTR className, LPCWSTR windowName, DWORD style, int x, int y,
                     int width, int height, HWND parent, HMENU menu, HINSTANCE instance, LPVOID param)
{
    using namespace platform::ui;
    ClaimUiThread();
    const WindowClass* windowClass = FindWindowClass(className);
    if (!windowClass) {
        SetLastError(ERROR_CANNOT_FIND_WND_CLASS);
        return nullptr;
    }
    // Live has already set ERROR_INVALID_WINDOW_HANDLE for a stale parent.
    if (parent && !Live(parent)) return nullptr;
    const bool child = (style & WS_CHILD) != 0;
    if (child && !parent) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    auto record = std::make_unique<WindowRecord>();
    HWND window = record.get();
    record->windowClass = windowClass;
    record->proc = windowClass->proc;
    // WS_CHILD decides the role of the parent argument: for a child it becomes the tree parent,
    // otherwise it becomes the owner.
    record->parent = child ? parent : nullptr;
    record->owner = child ? nullptr : parent;
    // Only a child takes its id from the menu argument; for example, a menu value of 42 gives id
    // 42.
    record->id = child ? static_cast<UINT>(reinterpret_cast<UINT_PTR>(menu)) : 0;
    record->style = style;
    record->exStyle = exStyle;
    // An atom-form or null name gives the window empty text.
    record->text = (windowName && !IS_INTRESOURCE(windowName)) ? windowName : u"";
    // A negative size is clamped to zero: x = 10 with width = -5 gives left = right = 10.
    record->rect = RECT{x, y, x + std::max(width, 0), y + std::max(height, 0)};
    record->instance = instance;
    // The record is put into the map first, because SiblingsOf(Live(window)) below needs the
    // handle to resolve.
    LiveWindows()[window] = std::move(record);
    SiblingsOf(Live(window)).push_back(window);
    MarkChanged();

    // The fields follow CREATESTRUCTW's member order, and cy and cx get the unclamped height and
    // width.
    CREATESTRUCTW create{param, instance, menu, parent, height, width, y, x, static_cast<LONG>(style), windowName,
                         className, exStyle};
    // WM_CREATE is only sent when WM_NCCREATE returns nonzero; either failure runs a full
    // destruction with WM_DESTROY and WM_NCDESTROY.
    if (!SendMessageW(window, WM_NCCREATE, 0, reinterpret_cast<LPARAM>(&create)) ||
        SendMessageW(window, WM_CREATE, 0, reinterpret_cast<LPARAM>(&create)) == -1) {
        DestroyWindow(window);
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    // A create handler may have destroyed the window itself, and then null is returned.
    return Live(window) ? window : nullptr;
}

BOOL DestroyWindow(HWND window)
{
    if (!Live(window)) return FALSE;
    // TRUE is returned even when the window is already being destroyed and Destroy does nothing.
    platform::ui::Destroy(window);
    return TRUE;
}

BOOL IsWindow(HWND window) { return Live(window) != nullptr; }

BOOL IsChild(HWND parent, HWND window)
{
    // Any ancestor counts, not only the direct parent; owner links are not followed.
    for (WindowRecord* r = Live(window); r && r->parent; r = Live(r->parent))
        if (r->parent == parent) return TRUE;
    return FALSE;
}

HWND GetParent(HWND window)
{
    WindowRecord* record = Live(window);
    if (!record) return nullptr;
    // A child reports its parent and a top-level window reports its owner.
    return record->parent ? record->parent : record->owner;
}

HWND GetWindow(HWND window, UINT relation)
{
    WindowRecord* record = Live(window);
    if (!record) return nullptr;
    if (relation == GW_CHILD) return record->children.empty() ? nullptr : record->children.front();
    if (relation == GW_OWNER) return record->owner;
    // The window always stands in its own sibling list, so the search finds it and front and back
    // exist.
    const std::vector<HWND>& siblings = platform::ui::SiblingsOf(record);
    auto it = std::find(siblings.begin(), siblings.end(), window);
    switch (relation) {
    case GW_HWNDFIRST: return siblings.front();
    case GW_HWNDLAST: return siblings.back();
    // With siblings [A, B, C], B gives C for next and A for previous, while C gives null for next.
    case GW_HWNDNEXT: return (it + 1 == siblings.end()) ? nullptr : *(it + 1);
    case GW_HWNDPREV: return it == siblings.begin() ? nullptr : *(it - 1);
    default: SetLastError(ERROR_INVALID_PARAMETER); return nullptr;
    }
}

HWND GetDlgItem(HWND dialog, int id)
{
    WindowRecord* record = Live(dialog);
    if (!record) return nullptr;
    // Only direct children are searched, and the first match wins; the id is compared as UINT, so
    // -1 matches 0xFFFFFFFF.
    for (HWND child : record->children)
        if (Live(child)->id == static_cast<UINT>(id)) return child;
    SetLastError(ERROR_CONTROL_ID_NOT_FOUND);
    return nullptr;
}

int GetDlgCtrlID(HWND window)
{
    WindowRecord* record = Live(window);
    return record ? static_cast<int>(record->id) : 0;
}

int GetClassNameW(HWND window, LPWSTR buffer, int size)
{
    WindowRecord* record = Live(window);
    if (!record || !buffer || size <= 0) return 0;
    // lstrcpynW copies at most size - 1 characters plus the terminator, so the returned length is
    // that of the possibly cut name.
    lstrcpynW(buffer, record->windowClass->name.c_str(), size);
    return lstrlenW(buffer);
}

BOOL EnableWindow(HWND window, BOOL enable)
{
    WindowRecord* record = Live(window);
    if (!record) return FALSE;
    const BOOL wasDisabled = (record->style & WS_DISABLED) ? TRUE : FALSE;
    // The return value is the previous disabled state. When nothing changes no message is sent;
    // for example, disabling an already disabled window returns TRUE at once.
    if (wasDisabled == !enable) return wasDisabled;
    record->style = enable ? (record->style & ~WS_DISABLED) : (record->style | WS_DISABLED);
    MarkChanged();
    // Unlike Destroy, focus is dropped through SetFocus, so the focused window does get
    // WM_KILLFOCUS.
    if (!enable && (GetFocus() == window || IsChild(window, GetFocus()))) SetFocus(nullptr);
    SendMessageW(window, WM_ENABLE, enable ? TRUE : FALSE, 0);
    InvalidateRect(window, nullptr, TRUE);
    return wasDisabled;
}

BOOL IsWindowEnabled(HWND window)
{
    WindowRecord* record = Live(window);
    return record && !(record->style & WS_DISABLED);
}

BOOL ShowWindow(HWND window, int command)
{
    WindowRecord* record = Live(window);
    if (!record) return FALSE;
    const BOOL wasVisible = (record->style & WS_VISIBLE) ? TRUE : FALSE;
    // Every command other than SW_HIDE shows the window; minimizing and maximizing are not told
    // apart.
    const bool show = command != SW_HIDE;
    if (wasVisible == static_cast<BOOL>(show)) return wasVisible;
    // WM_SHOWWINDOW goes out before the style bit changes, so its handler still sees the old
    // visibility.
    SendMessageW(window, WM_SHOWWINDOW, show ? TRUE : FALSE, 0);
    // The record is looked up again because the handler may have destroyed the window.
    if (!(record = Live(window))) return wasVisible;
    record->style = show ? (record->style | WS_VISIBLE) : (record->style & ~WS_VISIBLE);
    if (!show && (GetFocus() == window || IsChild(window, GetFocus()))) SetFocus(nullptr);
    MarkChanged();
    if (show) InvalidateRect(window, nullptr, TRUE);
    return wasVisible;
}

BOOL IsWindowVisible(HWND window)
{
    WindowRecord* record = Live(window);
    // The window and each ancestor must all carry WS_VISIBLE; the owner is not considered.
    for (; record; record = record->parent ? Live(record->parent) : nullptr)
        if (!(record->style & WS_VISIBLE)) return FALSE;
    // The loop only ends normally with record null, so the second check is what makes a stale
    // handle give FALSE.
    return record == nullptr && Live(window) != nullptr;
}

BOOL SetWindowTextW(HWND window, LPCWSTR text)
{
    if (!Live(window)) return FALSE;
    // The text goes through WM_SETTEXT, so the window procedure is what stores it; null is sent as
    // an empty string.
    return static_cast<BOOL>(SendMessageW(window, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text ? text : u"")));
}

int GetWindowTextW(HWND window, LPWSTR buffer, int size)
{
    if (!Live(window) || !buffer || size <= 0) return 0;
    // The buffer is emptied first, so a procedure that writes nothing leaves an empty string.
    buffer[0] = 0;
    return static_cast<int>(SendMessageW(window, WM_GETTEXT, static_cast<WPARAM>(size), reinterpret_cast<LPARAM>(buffer)));
}

int GetWindowTextLengthW(HWND window)
{
    if (!Live(window)) return 0;
    return static_cast<int>(SendMessageW(window, WM_GETTEXTLENGTH, 0, 0));
}

LONG_PTR GetWindowLongPtrW(HWND window, int index)
{
    WindowRecord* record = Live(window);
    if (!record) return 0;
    switch (index) {
    case GWLP_WNDPROC: return reinterpret_cast<LONG_PTR>(record->proc);
    case GWLP_HINSTANCE: return reinterpret_cast<LONG_PTR>(record->instance);
    // This gives the same answer as GetParent.
    case GWLP_HWNDPARENT: return reinterpret_cast<LONG_PTR>(record->parent ? record->parent : record->owner);
    case GWLP_ID: return record->id;
    case GWL_STYLE: return record->style;
    case GWL_EXSTYLE: return record->exStyle;
    case GWLP_USERDATA: return record->userData;
    default: break;
    }
    if (LONG_PTR* slot = platform::ui::DialogLong(record, index)) return *slot;
    SetLastError(ERROR_INVALID_INDEX);
    return 0;
}

LONG_PTR SetWindowLongPtrW(HWND window, int index, LONG_PTR value)
{
    WindowRecord* record = Live(window);
    if (!record) return 0;
    LONG_PTR old = 0;
    switch (index) {
    case GWLP_WNDPROC:
        // A null procedure is refused, which falls through to ERROR_INVALID_PARAMETER below.
        if (!value) break;
        old = reinterpret_cast<LONG_PTR>(record->proc);
        record->proc = reinterpret_cast<WNDPROC>(value);
        return old;
    case GWLP_ID: old = record->id; record->id = static_cast<UINT>(value); return old;
    // Of these indices, a style change is the one that moves the change counter; it sends no
    // message and causes no repaint.
    case GWL_STYLE: old = record->style; record->style = static_cast<DWORD>(value); MarkChanged(); return old;
    case GWL_EXSTYLE: old = record->exStyle; record->exStyle = static_cast<DWORD>(value); return old;
    case GWLP_USERDATA: old = record->userData; record->userData = value; return old;
    default:
        if (LONG_PTR* slot = platform::ui::DialogLong(record, index)) {
            old = *slot;
            *slot = value;
            return old;
        }
        break;
    }
    SetLastError(index == GWLP_WNDPROC ? ERROR_INVALID_PARAMETER : ERROR_INVALID_INDEX);
    return 0;
}

BOOL GetClientRect(HWND window, LPRECT rect)
{
    WindowRecord* record = Live(window);
    if (!record || !rect) return FALSE;
    *rect = RECT{0, 0, record->rect.right - record->rect.left, record->rect.bottom - record->rect.top};
    return TRUE;
}

BOOL GetWindowRect(HWND window, LPRECT rect)
{
    WindowRecord* record = Live(window);
    if (!record || !rect) return FALSE;
    const POINT origin = platform::ui::ScreenOrigin(window);
    *rect = RECT{origin.x, origin.y, origin.x + record->rect.right - record->rect.left,
                 origin.y + record->rect.bottom - record->rect.top};
    return TRUE;
}

BOOL MoveWindow(HWND window, int x, int y, int width, int height, BOOL repaint)
{
    WindowRecord* record = Live(window);
    if (!record) return FALSE;
    record->rect = RECT{x, y, x + std::max(width, 0), y + std::max(height, 0)};
    MarkChanged();
    // The rect is clamped, but WM_SIZE gets the raw width and height cut to 16 bits each.
    SendMessageW(window, WM_SIZE, 0, MAKELPARAM(static_cast<WORD>(width), static_cast<WORD>(height)));
    if (repaint) InvalidateRect(window, nullptr, TRUE);
    return TRUE;
}

int MapWindowPoints(HWND from, HWND to, LPPOINT points, UINT count)
{
    // A null handle on either side stands for the screen.
    if ((from && !Live(from)) || (to && !Live(to))) return 0;
    const POINT a = from ? platform::ui::ScreenOrigin(from) : POINT{0, 0};
    const POINT b = to ? platform::ui::ScreenOrigin(to) : POINT{0, 0};
    // The offset is from's origin minus to's origin. For example, going from a child at (110, 70)
    // to the screen gives dx = 110, dy = 70, so (5, 5) becomes (115, 75).
    const LONG dx = a.x - b.x, dy = a.y - b.y;
    for (UINT i = 0; points && i < count; ++i) {
        points[i].x += dx;
        points[i].y += dy;
    }
    // Clearing the last error lets a caller tell a zero offset from a failure, since both return
    // 0.
    SetLastError(ERROR_SUCCESS);
    // The result packs dx into the low word and dy into the high word.
    return static_cast<int>(MAKELONG(static_cast<WORD>(dx), static_cast<WORD>(dy)));
}

BOOL ScreenToClient(HWND window, LPPOINT point)
{
    if (!Live(window) || !point) return FALSE;
    MapWindowPoints(nullptr, window, point, 1);
    return TRUE;
}

BOOL ClientToScreen(HWND window, LPPOINT point)
{
    if (!Live(window) || !point) return FALSE;
    MapWindowPoints(window, nullptr, point, 1);
    return TRUE;
}

HWND SetFocus(HWND window)
{
    using platform::ui::g_focus;
    if (window && !Live(window)) return nullptr;
    HWND old = g_focus;
    // Setting focus to the window that already has it sends no messages.
    if (old == window) return old;
    // Focus is changed before any message goes out, so the handlers already see the new focus.
    g_focus = window;
    MarkChanged();
    if (old && Live(old)) SendMessageW(old, WM_KILLFOCUS, reinterpret_cast<WPARAM>(window), 0);
    // A WM_KILLFOCUS handler may have moved focus elsewhere, and then WM_SETFOCUS is skipped.
    if (window && Live(window) && g_focus == window)
        SendMessageW(window, WM_SETFOCUS, reinterpret_cast<WPARAM>(old), 0);
    return old;
}

HWND GetFocus() { return platform::ui::g_focus; }

BOOL SetRect(LPRECT rect, int left, int top, int right, int bottom)
{
    if (!rect) return FALSE;
    *rect = RECT{left, top, right, bottom};
    return TRUE;
}

BOOL PtInRect(const RECT* rect, POINT point)
{
    // The right and bottom edges are excluded: for {0, 0, 10, 10}, (9, 9) is inside and (10, 5) is
    // not.
    return rect && point.x >= rect->left && point.x < rect->right && point.y >= rect->top && point.y < rect->bottom;
}
