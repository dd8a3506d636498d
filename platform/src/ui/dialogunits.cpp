// Dialog units: a horizontal unit is a quarter of the font's average character width, a vertical
// one an eighth of its height, rounded as MulDiv rounds.
#include "ui/dialogunits.h"

#include "platform/ui/dialog.h"
#include "platform/ui/dialogfont.h"
#include "ui/windowrecord.h"

namespace platform::ui {
namespace {

constexpr int kDefaultPointSize = 8;

// value * numerator / denominator, rounded half away from zero.
LONG Scale(LONG value, LONG numerator, LONG denominator)
{
    const long long product = static_cast<long long>(value) * numerator;
    const long long half = denominator / 2;
    return static_cast<LONG>(product >= 0 ? (product + half) / denominator : (product - half) / denominator);
}

}  // namespace

SIZE DialogBaseUnitsFor(const DialogTemplate& dialog)
{
    const bool setsFont = (dialog.style & DS_SETFONT) && dialog.pointSize > 0;
    return GetDialogFontBaseUnits(setsFont ? dialog.pointSize : kDefaultPointSize);
}

}  // namespace platform::ui

BOOL MapDialogRect(HWND dialog, LPRECT rect)
{
    WindowRecord* record = platform::ui::Live(dialog);
    if (!record || !record->dialog || !rect) return FALSE;
    const SIZE base = record->dialog->baseUnits;
    using platform::ui::Scale;
    *rect = RECT{Scale(rect->left, base.cx, 4), Scale(rect->top, base.cy, 8), Scale(rect->right, base.cx, 4),
                 Scale(rect->bottom, base.cy, 8)};
    return TRUE;
}

LONG GetDialogBaseUnits()
{
    const SIZE base = platform::ui::GetDialogFontBaseUnits(platform::ui::kDefaultPointSize);
    return static_cast<LONG>(MAKELONG(static_cast<WORD>(base.cx), static_cast<WORD>(base.cy)));
}
