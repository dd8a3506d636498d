// The bytes of one FeatureKeyword record (keyword, NUL, option, NUL, line feed) in the hex form
// "lumeno printer data get" shows them, for tests that look for a record in that output.
#pragma once

#include <string>

namespace testsupport {

std::string FeatureKeywordRecordHex(const std::string& keyword, const std::string& option);

}  // namespace testsupport
