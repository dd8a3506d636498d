// A hidden window of ours on the UI thread, through which the server's threads ask for what only
// the UI thread may touch: the painted pictures of the windows.
#pragma once

#include <string>

#include "platform/ui/window.h"

namespace browser {

// Made on the UI thread before the sheet runs (it makes that thread the UI thread if none is
// yet); null when the window cannot be made.
HWND CreateBridgeWindow();

// From any thread: a part of a top-level window (area in its surface's pixels) painted now, as
// PNG bytes; empty when it has no picture or the area lies outside it.
std::string PictureOf(HWND bridge, HWND topLevel, const RECT& area);

// From any thread: an item of an owner-drawn combo box's list as its owner paints it (see
// PaintItemPng); empty when there is no such item.
std::string ItemPictureOf(HWND bridge, HWND combo, int index, bool selected);

}  // namespace browser
