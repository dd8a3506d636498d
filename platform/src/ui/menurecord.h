// The record behind an HMENU.
#pragma once

#include <string>
#include <vector>

#include "platform/ui/window.h"

struct MenuItem {
    UINT flags = 0;  // MF_GRAYED, MF_DISABLED, MF_CHECKED, MF_POPUP, MF_SEPARATOR
    UINT id = 0;
    std::u16string text;
    HMENU subMenu = nullptr;
};

struct MenuRecord {
    std::vector<MenuItem> items;
};

namespace platform::ui {

// The live record behind a handle, or null with ERROR_INVALID_MENU_HANDLE.
MenuRecord* LiveMenu(HMENU menu);

}  // namespace platform::ui
