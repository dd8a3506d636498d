// User-interface resources of a module: dialog templates, menus, bitmaps and icons, compiled by
// rcgen from the module's resource script and reached through its module handle. The window
// system builds dialogs from these records; nothing here is a binary Windows template, because
// no caller patches templates in memory.
#pragma once

#include "platform/types.h"

namespace platform::ui {

// One control of a DIALOGEX template. Positions and sizes are in dialog units.
struct DialogItemTemplate {
    const WCHAR* className;  // "BUTTON", "STATIC", "EDIT", "COMBOBOX", "LISTBOX", "msctls_updown32",
                             // "msctls_trackbar32", "SysDateTimePick32", "SysTabControl32", ...
    const WCHAR* text;       // caption; for SS_BITMAP / SS_ICON statics the image's resource id as text
    UINT imageId;            // the image's numeric id when the text names one, else 0
    UINT id;                 // control id
    DWORD style;             // WS_* | class styles, including WS_VISIBLE / WS_TABSTOP / WS_GROUP
    DWORD exStyle;
    DWORD helpId;
    SHORT x, y, cx, cy;
};

struct DialogTemplate {
    UINT id;
    DWORD style;  // DS_* | WS_*
    DWORD exStyle;
    DWORD helpId;
    SHORT x, y, cx, cy;
    const WCHAR* caption;
    const WCHAR* fontFace;  // as written in the script; the window system maps it to the dialog font
    WORD pointSize;
    WORD weight;
    BYTE italic;
    const DialogItemTemplate* items;
    UINT itemCount;
};

// One entry of a MENU resource; a popup's children follow it and end with an entry whose
// flags carry MF_END, as in the binary form.
struct MenuItemTemplate {
    UINT flags;  // MF_POPUP, MF_SEPARATOR, MF_GRAYED, MF_CHECKED, MF_END
    UINT id;
    const WCHAR* text;
};

struct MenuTemplate {
    UINT id;
    const MenuItemTemplate* items;
    UINT itemCount;
};

// BITMAP and ICON resources keep their image as 32-bit BGRA pixels, top row first; rcgen reads
// BMP files (and PNG for icons) at build time.
struct ImageResource {
    UINT id;
    LONG width;
    LONG height;
    const DWORD* pixels;  // width * height values, 0xAARRGGBB
};

// Looked up through the module handle; null with ERROR_RESOURCE_NAME_NOT_FOUND when missing.
const DialogTemplate* FindDialogTemplate(HMODULE module, UINT id);
const MenuTemplate* FindMenuTemplate(HMODULE module, UINT id);
const ImageResource* FindBitmapResource(HMODULE module, UINT id);
const ImageResource* FindIconResource(HMODULE module, UINT id);

}  // namespace platform::ui
