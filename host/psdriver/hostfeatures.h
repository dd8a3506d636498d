// The driver's own pseudo-features ("%..."): settings the driver keeps beside the PPD's
// features, with their options, defaults and display names.
#pragma once

namespace psdriver {

struct HostFeature {
    const char* keyword;
    const char* displayName;
    const char* const* options;  // ended by a null entry
    const char* defaultOption;
};

// The pseudo-features in their order, ended by an all-null row.
const HostFeature* HostFeatures();
// The row of a keyword, or null.
const HostFeature* FindHostFeature(const char* keyword);

}  // namespace psdriver
