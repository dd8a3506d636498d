// The static control: text, pictures (SS_BITMAP, SS_ICON), frames, rectangles and etched lines.
#include "platform/ui/controls.h"
#include "platform/ui/dialog.h"
#include "platform/ui/snapshot.h"
#include "ui/builtin.h"
#include "ui/windowrecord.h"

namespace platform::ui {
namespace {

struct StaticState : ControlState {
    HANDLE image = nullptr;
    void Describe(WindowNode& node) const override { node.image = image; }
};

DWORD Kind(WindowRecord* record) { return record->style & SS_TYPEMASK; }

LRESULT SetImage(HWND control, UINT type, HANDLE image)
{
    WindowRecord* record = Live(control);
    StaticState* state = StateOf<StaticState>(control);
    if (!record || !state) return 0;
    const DWORD kind = Kind(record);
    if ((type == IMAGE_BITMAP && kind != SS_BITMAP) || (type == IMAGE_ICON && kind != SS_ICON)) return 0;
    HANDLE old = state->image;
    state->image = image;
    MarkChanged();
    InvalidateRect(control, nullptr, TRUE);
    return reinterpret_cast<LRESULT>(old);
}

}  // namespace

LRESULT StaticProc(HWND control, UINT message, WPARAM wParam, LPARAM lParam)
{
    WindowRecord* record = Live(control);
    if (!record) return 0;
    StaticState* state = StateOf<StaticState>(control);
    switch (message) {
    case WM_NCCREATE: {
        record->control = std::make_unique<StaticState>();
        // A picture's text names its image resource; the control shows the image, not the name.
        if (Kind(record) == SS_BITMAP || Kind(record) == SS_ICON) record->text.clear();
        return TRUE;
    }
    case WM_GETDLGCODE: return DLGC_STATIC;
    case STM_SETIMAGE: return SetImage(control, static_cast<UINT>(wParam), reinterpret_cast<HANDLE>(lParam));
    case STM_GETIMAGE: return state ? reinterpret_cast<LRESULT>(state->image) : 0;
    case STM_SETICON: return SetImage(control, IMAGE_ICON, reinterpret_cast<HANDLE>(wParam));
    case STM_GETICON: return state && Kind(record) == SS_ICON ? reinterpret_cast<LRESULT>(state->image) : 0;
    case WM_SETTEXT:
        if (Kind(record) == SS_BITMAP || Kind(record) == SS_ICON) return TRUE;
        return DefWindowProcW(control, message, wParam, lParam);
    case WM_LBUTTONUP:
        if (record->style & SS_NOTIFY) NotifyParent(control, STN_CLICKED);
        return 0;
    default: return DefWindowProcW(control, message, wParam, lParam);
    }
}

}  // namespace platform::ui
