// The size bound on printer descriptions. The PPD parser reads a file whole and its time
// grows with the square of the option count (a PPD of 120,000 options kept it busy for
// minutes), so a PPD many times the shipped ones (34 KB) is refused before it is parsed.
#pragma once

#include <string>

constexpr long long kPpdMaxBytes = 512 * 1024;

// Empty when the file may be opened as a PPD; otherwise the reason, in a line for the user.
std::string PpdSizeRefusal(const std::string& path);
