/*
 * Reads and writes the custom page size text: five blank-separated fields, the fifth matched
 * exactly against the feed words.
 */
#include "customsizetext.h"

#include <cerrno>
#include <cstdlib>
#include <sstream>

namespace {

// The feed words in the order of the PPD's Orientation parameter values.
const char* const kFeedWords[] = {"ShortEdge", "LongEdge", "ShortEdgeFlip", "LongEdgeFlip"};

// A whole decimal number, nothing else.
bool ParseWhole(const std::string& word, long* out)
{
    if (word.empty()) return false;
    errno = 0;
    char* end = nullptr;
    *out = std::strtol(word.c_str(), &end, 10);
    // end must reach the terminator and errno must stay 0, so "12pt" and numbers beyond long's
    // range are refused; a sign is accepted.
    return *end == '\0' && errno == 0;
}

}  // namespace

bool ParseCustomPageSize(const std::string& text, CustomPageSize* out)
{
    std::istringstream in(text);
    std::string words[5], extra;
    for (std::string& w : words)
        if (!(in >> w)) return false;
    // A sixth word makes the text invalid, and *out is written only after all five fields pass;
    // e.g. "612 792 0 0 ShortEdge" gives width 612, height 792 and feed 0.
    if (in >> extra) return false;
    CustomPageSize size;
    if (!ParseWhole(words[0], &size.width) || !ParseWhole(words[1], &size.height) ||
        !ParseWhole(words[2], &size.widthOffset) || !ParseWhole(words[3], &size.heightOffset))
        return false;
    for (int i = 0; i < 4; ++i)
        if (words[4] == kFeedWords[i]) {
            size.feed = i;
            *out = size;
            return true;
        }
    return false;
}

std::string FormatCustomPageSize(const CustomPageSize& size)
{
    return std::to_string(size.width) + " " + std::to_string(size.height) + " " + std::to_string(size.widthOffset) +
           " " + std::to_string(size.heightOffset) + " " + kFeedWords[size.feed];
}
