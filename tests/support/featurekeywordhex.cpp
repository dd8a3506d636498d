/*
 * Spells each record byte as two uppercase hex digits, with nothing between them.
 */
#include "featurekeywordhex.h"

#include <cstdio>

namespace testsupport {

std::string FeatureKeywordRecordHex(const std::string& keyword, const std::string& option)
{
    std::string hex;
    char b[3];
    // Keyword "A" with option "B" gives "410042000A".
    for (unsigned char c : keyword + std::string(1, '\0') + option + std::string(1, '\0') + "\n") {
        std::snprintf(b, sizeof b, "%02X", c);
        hex += b;
    }
    return hex;
}

}  // namespace testsupport
