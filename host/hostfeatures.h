// The host driver's own options: the "%" pseudo-features, and the copies ("#Copies") and
// collation ("Collate") the public DEVMODE carries. One rule checks a value wherever it comes
// from (the settings command, or -o of a print job).
#pragma once

#include <string>

struct HostFeature {
    const char* keyword;
    const char* options[8];  // the first is the default
    long maxNumber;          // non-zero: the value is a number from 1 to this, not an option
};

// The host feature of a keyword, or null.
const HostFeature* FindHostFeature(const std::string& keyword);

// Empty when the value is allowed, else why not, in words.
std::string CheckHostOption(const HostFeature& feature, const std::string& value);
