// Drawing shared by the controls' WM_PAINT: labels and the framed field of edits, combo boxes,
// list boxes and date-time pickers.
#pragma once

#include <string>

#include "platform/ui/gdi.h"
#include "platform/ui/window.h"

namespace platform::ui {

constexpr LONG kFieldInset = 3;  // pixels between a field's frame and its text

// Text in the control's colour (grey when disabled), on a transparent background.
void DrawLabel(HDC dc, RECT rect, const std::u16string& text, UINT format, bool enabled);
// A white field (the face colour when disabled) with a black frame, and text inside it.
void PaintField(HWND window, HDC dc, const std::u16string& text);

}  // namespace platform::ui
