// Names and small helpers the feature engine's files share; nothing outside the engine
// includes this.
#pragma once

#include <algorithm>
#include <string>
#include <vector>

#include "platform/types.h"

namespace featureengine {

// The option texts of a boolean item.
constexpr char kTrue[] = "True";
constexpr char kFalse[] = "False";
// Message ids from here on are the model library's own notices, shown as they stand.
constexpr UINT IDS_FIRST_MESSAGE = 23100;

// Whether s is the text p; reads better than a compare where p is a C string.
inline bool Is(const std::string& s, const char* p) { return s == p; }

// Whether the list holds s.
inline bool Contains(const std::vector<std::string>& v, const std::string& s)
{
    return std::find(v.begin(), v.end(), s) != v.end();
}

// Whether the keyword names a host feature: own items start with '$', '#' or '!'.
inline bool IsHostItem(const std::string& k) { return !k.empty() && k[0] != '$' && k[0] != '#' && k[0] != '!'; }

// Replaces each "%s" in turn; text that is not a "%s" is kept as it is.
std::string Format(const std::string& pattern, const std::vector<std::string>& args);

}  // namespace featureengine
