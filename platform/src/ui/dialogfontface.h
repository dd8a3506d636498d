// The dialog font as cairo draws it, for GDI's text inside the platform.
#pragma once

#include <cairo.h>

#include "platform/ui/dialogfont.h"

namespace platform::ui {

// The font's size in pixels at a point size (8 when 0 or less).
LONG DialogFontEmHeight(int pointSize);
// The dialog font at an em height in pixels; the caller destroys it.
cairo_scaled_font_t* CreateDialogScaledFont(LONG emHeight, int weight, bool italic);
// Metrics of the dialog font at an em height in pixels.
DialogFontMetrics MeasureDialogFont(LONG emHeight, int weight, bool italic);

}  // namespace platform::ui
