// Drawing shared by the controls.
#include "ui/controlpaint.h"

namespace platform::ui {

void DrawLabel(HDC dc, RECT rect, const std::u16string& text, UINT format, bool enabled)
{
    // Transparent mode leaves the colour already filled behind the text, such as PaintField's
    // FillRect, showing between the glyphs.
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, GetSysColor(enabled ? COLOR_BTNTEXT : COLOR_GRAYTEXT));
    DrawTextW(dc, text.c_str(), static_cast<int>(text.size()), &rect, format);
}

void PaintField(HWND window, HDC dc, const std::u16string& text)
{
    RECT rect;
    GetClientRect(window, &rect);
    const bool enabled = IsWindowEnabled(window) != FALSE;
    FillRect(dc, &rect, GetSysColorBrush(enabled ? COLOR_WINDOW : COLOR_3DFACE));
    FrameRect(dc, &rect, GetSysColorBrush(COLOR_WINDOWFRAME));
    // Only the sides are inset, so the text keeps the full height and DT_VCENTER centres the
    // single line between the frame's top and bottom.
    RECT inside{rect.left + kFieldInset, rect.top, rect.right - kFieldInset, rect.bottom};
    // DT_NOPREFIX draws an ampersand as itself, not as an underline marker.
    DrawLabel(dc, inside, text, DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX, enabled);
}

}  // namespace platform::ui
