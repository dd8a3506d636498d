// The static control: text, pictures (SS_BITMAP, SS_ICON), frames, rectangles and etched lines.
#include "platform/ui/controls.h"
#include "platform/ui/dialog.h"
#include "platform/ui/snapshot.h"
#include "ui/builtin.h"
#include "ui/controlpaint.h"
#include "ui/windowrecord.h"

namespace platform::ui {
namespace {

struct StaticState : ControlState {
    HANDLE image = nullptr;
    void Describe(WindowNode& node) const override { node.image = image; }
};

// The static control's kind (SS_TYPEMASK).
DWORD Kind(WindowRecord* record) { return record->style & SS_TYPEMASK; }

// Sets the picture of a bitmap or icon control; the previous one, or null for a picture of the wrong kind.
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

// Draws the control's icon or bitmap at its top left.
void DrawImage(HDC dc, DWORD kind, HANDLE image)
{
    if (!image) return;
    if (kind == SS_ICON) {
        DrawIconEx(dc, 0, 0, static_cast<HICON>(image), 0, 0, 0, nullptr, DI_NORMAL);
        return;
    }
    HBITMAP bitmap = static_cast<HBITMAP>(image);
    const SIZE size = GetBitmapSize(bitmap);
    HDC source = CreateCompatibleDC(dc);
    HGDIOBJ old = SelectObject(source, bitmap);
    BitBlt(dc, 0, 0, size.cx, size.cy, source, 0, 0, SRCCOPY);
    SelectObject(source, old);
    DeleteDC(source);
}

// Draws a frame or filled rectangle kind in its system colour.
void DrawFrame(HDC dc, DWORD kind, const RECT& rect)
{
    const int colour = (kind == SS_BLACKFRAME || kind == SS_BLACKRECT) ? COLOR_WINDOWFRAME
                       : (kind == SS_GRAYFRAME || kind == SS_GRAYRECT)  ? COLOR_3DSHADOW
                                                                        : COLOR_WINDOW;
    if (kind >= SS_BLACKRECT && kind <= SS_WHITERECT)
        FillRect(dc, &rect, GetSysColorBrush(colour));
    else
        FrameRect(dc, &rect, GetSysColorBrush(colour));
}

// Etched lines are a shadow line with a highlight beside it.
void DrawEtched(HDC dc, DWORD kind, const RECT& rect)
{
    if (kind == SS_ETCHEDFRAME) {
        FrameRect(dc, &rect, GetSysColorBrush(COLOR_3DSHADOW));
        return;
    }
    const bool across = kind == SS_ETCHEDHORZ;
    const RECT shadow = across ? RECT{rect.left, rect.top, rect.right, rect.top + 1} : RECT{rect.left, rect.top, rect.left + 1, rect.bottom};
    const RECT light = across ? RECT{rect.left, rect.top + 1, rect.right, rect.top + 2} : RECT{rect.left + 1, rect.top, rect.left + 2, rect.bottom};
    FillRect(dc, &shadow, GetSysColorBrush(COLOR_3DSHADOW));
    FillRect(dc, &light, GetSysColorBrush(COLOR_3DHIGHLIGHT));
}

// The DrawText format of a text kind: alignment, wrapping and & prefixes.
UINT TextFormat(DWORD kind, DWORD style)
{
    const UINT prefix = (style & SS_NOPREFIX) ? DT_NOPREFIX : 0;
    if (kind == SS_CENTER) return DT_CENTER | DT_WORDBREAK | prefix;
    if (kind == SS_RIGHT) return DT_RIGHT | DT_WORDBREAK | prefix;
    if (kind == SS_SIMPLE || kind == SS_LEFTNOWORDWRAP) return DT_LEFT | DT_SINGLELINE | prefix;
    return DT_LEFT | DT_WORDBREAK | prefix;
}

// Paints the control by its kind: picture, frame or text.
void PaintStatic(HWND control)
{
    PAINTSTRUCT paint;
    HDC dc = BeginPaint(control, &paint);
    if (!dc) return;
    WindowRecord* record = Live(control);
    StaticState* state = StateOf<StaticState>(control);
    const DWORD kind = Kind(record);
    const RECT rect = paint.rcPaint;
    if (kind == SS_BITMAP || kind == SS_ICON) {
        DrawImage(dc, kind, state ? state->image : nullptr);
    } else if (kind >= SS_BLACKRECT && kind <= SS_WHITEFRAME) {
        DrawFrame(dc, kind, rect);
    } else if (kind >= SS_ETCHEDHORZ && kind <= SS_ETCHEDFRAME) {
        DrawEtched(dc, kind, rect);
    } else if (kind == SS_OWNERDRAW) {
        DRAWITEMSTRUCT draw{ODT_STATIC, record->id, 0, ODA_DRAWENTIRE, 0, control, dc, rect, 0};
        if (record->parent) SendMessageW(record->parent, WM_DRAWITEM, record->id, reinterpret_cast<LPARAM>(&draw));
    } else {
        DrawLabel(dc, rect, record->text, TextFormat(kind, record->style), IsWindowEnabled(control) != FALSE);
    }
    EndPaint(control, &paint);
}

}  // namespace

void LoadStaticImage(HWND control, HINSTANCE instance, LPCWSTR name, bool icon)
{
    // Shared images stay loaded for the process, so the control never frees what it shows.
    HANDLE image = LoadImageW(instance, name, icon ? IMAGE_ICON : IMAGE_BITMAP, 0, 0, LR_SHARED);
    if (image) SetImage(control, icon ? IMAGE_ICON : IMAGE_BITMAP, image);
}

LRESULT StaticProc(HWND control, UINT message, WPARAM wParam, LPARAM lParam)
{
    WindowRecord* record = Live(control);
    if (!record) return 0;
    StaticState* state = StateOf<StaticState>(control);
    switch (message) {
    case WM_NCCREATE: {
        record->control = std::make_unique<StaticState>();
        // A picture's text names its image resource; the control shows the image, not the name.
        const DWORD kind = Kind(record);
        if (kind != SS_BITMAP && kind != SS_ICON) return TRUE;
        record->text.clear();
        const auto* create = reinterpret_cast<const CREATESTRUCTW*>(lParam);
        if (create && create->lpszName && IS_INTRESOURCE(create->lpszName))
            LoadStaticImage(control, create->hInstance, create->lpszName, kind == SS_ICON);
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
    case WM_PAINT: PaintStatic(control); return 0;
    default: return DefWindowProcW(control, message, wParam, lParam);
    }
}

}  // namespace platform::ui
