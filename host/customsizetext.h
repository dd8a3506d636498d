// The custom page size as the driver keeps it in its "%CustomPageSize" setting: five fields
// separated by blanks, "width height widthOffset heightOffset feed", the first four in whole
// points, the feed direction as a word ("ShortEdge" is what the plug-in writes).
#pragma once

#include <string>

inline constexpr char kCustomPageSizeSetting[] = "%CustomPageSize";

struct CustomPageSize {
    long width = 0;
    long height = 0;
    long widthOffset = 0;
    long heightOffset = 0;
    int feed = 0;  // index of the feed word: ShortEdge 0, LongEdge 1, ShortEdgeFlip 2, LongEdgeFlip 3
};

// Reads the setting's text; false when it is not five fields of that form.
bool ParseCustomPageSize(const std::string& text, CustomPageSize* out);
// The setting's text for a size.
std::string FormatCustomPageSize(const CustomPageSize& size);
