// The classes this window system registers for every process.
#include "ui/builtin.h"

#include "platform/ui/controls.h"
#include "platform/ui/dialog.h"

namespace platform::ui {

// Pairs each built-in class name with the procedure that handles its messages.
std::span<const BuiltInClass> BuiltInClasses()
{
    // A function-local static, built once and kept for the program's life, so the returned span
    // stays valid after the call.
    static const BuiltInClass classes[] = {
        {WC_DIALOG, DialogWindowProc},
        {WC_BUTTON, ButtonProc},
        {WC_STATIC, StaticProc},
        {WC_EDIT, EditProc},
        {WC_COMBOBOX, ComboBoxProc},
        {WC_LISTBOX, ListBoxProc},
        {UPDOWN_CLASSW, UpDownProc},
        {TRACKBAR_CLASSW, TrackbarProc},
        {DATETIMEPICK_CLASSW, DateTimeProc},
        {WC_TABCONTROLW, TabControlProc},
        {WC_POPUPMENU, PopupMenuProc},
    };
    return classes;
}

}  // namespace platform::ui
