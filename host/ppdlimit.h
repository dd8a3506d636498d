// The size bound on printer descriptions. The PPD parser reads a file whole and its time
// grows faster than the file (a PPD of 120,000 options kept it busy for minutes), so a PPD
// larger than any real one is refused before it is parsed.
#pragma once

#include <string>

constexpr long long kPpdMaxBytes = 1024 * 1024;

// Empty when the file may be opened as a PPD; otherwise the reason, in a line for the user.
std::string PpdSizeRefusal(const std::string& path);
