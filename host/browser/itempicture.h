// One item of an owner-drawn combo box's list as its owner paints it (WM_DRAWITEM into a bitmap
// of the list's width and the item's height), so the page's open list shows each item as the
// plug-in draws it, conflict marks included.
#pragma once

#include <string>

#include "platform/ui/window.h"

namespace browser {

// On the UI thread: the item painted (highlighted when selected) as PNG bytes; empty when the
// window is not an owner-drawn combo box or has no such item.
std::string PaintItemPng(HWND combo, int index, bool selected);

}  // namespace browser
