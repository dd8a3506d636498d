// The host driver's own settings: the "%" pseudo-features it keeps beside the PPD's features,
// and the copies ("#Copies") and collation ("Collate") the public DEVMODE carries. One table
// serves the rendering side, the core-UI side and the settings command, and one rule checks a
// value wherever it comes from (the settings command, or -o of a print job).
#pragma once

#include <string>

struct HostFeature {
    const char* keyword;
    const char* displayName;
    const char* const* options;  // ended by a null entry; empty for a number or a text
    const char* defaultOption;
    long maxNumber;              // non-zero: the value is a number from 1 to this, not an option
};

// A setting whose value is a text of its own form (the custom page size), neither an option
// nor a number.
inline bool IsHostText(const HostFeature& f) { return !f.maxNumber && !f.options[0]; }

// The pseudo-features in their order, ended by an all-null row.
const HostFeature* HostFeatures();
// The pseudo-feature of a keyword, or null.
const HostFeature* FindHostFeature(const std::string& keyword);
// The pseudo-feature or public DEVMODE setting of a keyword, or null.
const HostFeature* FindHostSetting(const std::string& keyword);

// Empty when the value is allowed, else why not, in words.
std::string CheckHostOption(const HostFeature& feature, const std::string& value);
