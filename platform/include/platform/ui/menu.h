// Menus from a module's MENU resources, and popup (context) menus tracked in their own loop.
#pragma once

#include "platform/ui/window.h"

constexpr UINT MF_BYCOMMAND = 0x0000;
constexpr UINT MF_BYPOSITION = 0x0400;

constexpr UINT TPM_LEFTBUTTON = 0x0000;
constexpr UINT TPM_RIGHTBUTTON = 0x0002;
constexpr UINT TPM_LEFTALIGN = 0x0000;
constexpr UINT TPM_TOPALIGN = 0x0000;
constexpr UINT TPM_NONOTIFY = 0x0080;
constexpr UINT TPM_RETURNCMD = 0x0100;

// The menu's name is a MENU resource number (MAKEINTRESOURCEW).
HMENU LoadMenuW(HINSTANCE instance, LPCWSTR name);
HMENU CreatePopupMenu();
BOOL AppendMenuW(HMENU menu, UINT flags, UINT_PTR idOrSubMenu, LPCWSTR text);
BOOL DestroyMenu(HMENU menu);
HMENU GetSubMenu(HMENU menu, int position);
int GetMenuItemCount(HMENU menu);
UINT GetMenuItemID(HMENU menu, int position);
// Answers the item's MF_ flags, or (UINT)-1 when there is no such item.
UINT GetMenuState(HMENU menu, UINT item, UINT flags);
// Answers the previous MF_CHECKED state, or (DWORD)-1 when there is no such item.
DWORD CheckMenuItem(HMENU menu, UINT item, UINT check);
// Answers the previous MF_GRAYED / MF_DISABLED state, or -1 when there is no such item.
BOOL EnableMenuItem(HMENU menu, UINT item, UINT enable);
// Shows the popup menu at a screen point and runs until the person chooses an item or
// dismisses the menu (Esc, or a click elsewhere). The choice goes to the owner as WM_COMMAND,
// or with TPM_RETURNCMD is the answer (0 when dismissed).
BOOL TrackPopupMenu(HMENU menu, UINT flags, int x, int y, int reserved, HWND owner, const RECT* rect);
