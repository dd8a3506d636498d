// The one dialog font of the window system: a sans font from the system's packages, found through
// fontconfig, used by GDI text and by the front ends alike, so text fits the templates
// everywhere. Dialog units come from its metrics, as Windows derives them from a dialog's font.
#pragma once

#include <string>

#include "platform/ui/uitypes.h"

namespace platform::ui {

// The family asked of fontconfig.
inline constexpr char kDialogFontFamily[] = "DejaVu Sans";
// Screen resolution that point sizes are converted at.
inline constexpr int kScreenDpi = 96;

struct DialogFontMetrics {
    LONG emHeight;          // the font's size in pixels: pointSize * 96 / 72, rounded
    LONG ascent;            // pixels above the baseline
    LONG descent;           // pixels below it
    LONG height;            // ascent + descent
    LONG averageCharWidth;  // (width of "A".."Z" "a".."z" / 26 + 1) / 2, the dialog base unit
};

// Metrics of the dialog font at a point size and weight (400 normal, 700 bold); a point size of 0
// or less is taken as 8.
DialogFontMetrics GetDialogFontMetrics(int pointSize, int weight = 400, bool italic = false);

// Dialog base units at a point size: cx the average character width, cy the height, in pixels.
// A horizontal dialog unit is cx / 4 pixels, a vertical one cy / 8.
SIZE GetDialogFontBaseUnits(int pointSize);

// The font file fontconfig chose, for front ends that must show the same font; empty when
// fontconfig found none.
std::string DialogFontFile();

}  // namespace platform::ui
