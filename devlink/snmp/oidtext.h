// The dotted text of object identifiers: reading it into sub-identifiers, writing it from them,
// and the numbers of the other dotted texts (addresses) the values read.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "devlink/snmp/subids.h"

namespace devlink {

// How an OID text relates to its sub-identifiers.
enum class OidTextForm {
    Canonical,  // dotted decimal without leading zeros, each component within 32 bits
    Numbers,    // decimal numbers within 32 bits between single points, some with leading zeros
    Other,      // anything else: kept as given, its numbers are only a reading of it
};

// Reads dotted text into sub-identifiers: the digits between points, each capped at 2^32-1
// (other characters are skipped), and tells the text's form.
OidTextForm read_oid_text(const char* t, long len, SubIdArray& out);
// The dotted-decimal text of n sub-identifiers.
std::string text_of(const uint32_t* ids, size_t n);
// One number of at most max in the base at p, which then moves past it; false (p unmoved) when
// there is no digit or the number is larger.
bool parse_u32(const char*& p, unsigned long max, unsigned long& out, int base = 10);

}  // namespace devlink
