// Dialog pieces shared by dialogs from templates, message boxes and property sheets.
#pragma once

#include "platform/ui/dialog.h"
#include "platform/ui/uiresource.h"

namespace platform::ui {

HWND CreateDialogFromTemplate(HINSTANCE instance, const DialogTemplate& dialog, HWND parent, DLGPROC proc, LPARAM param);
// Runs the dialog modally with the owner disabled, then destroys it and gives the focus back to
// the window that had it before (focusBefore); answers EndDialog's result.
INT_PTR RunModal(HWND dialog, HWND owner, HWND focusBefore);
// The top-level window a window belongs to.
HWND TopLevelOf(HWND window);

}  // namespace platform::ui
