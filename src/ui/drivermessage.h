// The plug-in's message boxes: a text of the model library under the caption "Warning".
#pragma once

#include <string>
#include <vector>

#include "platform/types.h"

constexpr UINT IDS_WARNING_CAPTION = 23100;
constexpr UINT DRIVER_MESSAGE_NOTICE = 0x30;  // MB_ICONEXCLAMATION, OK

// Shows the string with each "\n" pair of its text made a line break; answers the button
// chosen, 0 when the text or the box cannot be had.
int ShowDriverMessage(HWND hOwner, HMODULE hResources, UINT uTextId, UINT uType);
// The same with each "%s" or "%d" of the text replaced by the next of the given values, in
// order (the values come as text).
int ShowDriverMessage(HWND hOwner, HMODULE hResources, UINT uTextId, const std::vector<std::u16string>& values, UINT uType);
