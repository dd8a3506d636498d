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
// Moves a new top-level window to the middle of its owner, where the person is looking (never
// above or left of the screen's origin); nothing without an owner.
void CentreOver(HWND window, HWND owner);

}  // namespace platform::ui
