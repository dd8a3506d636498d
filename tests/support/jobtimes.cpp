/*
 * Masks job times with one regular expression, keeping each matched prefix.
 */
#include "jobtimes.h"

#include <regex>

namespace testsupport {

std::string MaskJobTimes(const std::string& job)
{
    // Group 1 is the prefix, so "/CreationDate(x)" becomes "/CreationDate(*)".
    static const std::regex times(R"((@PJL COMMENT (DATE|TIME)=|%%CreationDate: |/CreationDate ?\()[^\r\n)]*)");
    return std::regex_replace(job, times, "$1*");
}

}  // namespace testsupport
