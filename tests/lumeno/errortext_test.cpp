// A platform error code in words: the system's text where it stands for an errno, ours for the
// store's codes, never a bare number.
#include <gtest/gtest.h>

#include "errortext.h"
#include "platform/spooljob.h"

namespace {

TEST(ErrorTextTest, CodesSpeakInWords)
{
    const std::pair<DWORD, const char*> cases[] = {
        {ERROR_PATH_NOT_FOUND, "No such file or directory"},
        {ERROR_ACCESS_DENIED, "Permission denied"},
        {ERROR_INVALID_PARAMETER, "Invalid argument"},
        {ERROR_BAD_NET_NAME, "Connection refused"},
        {ERROR_TIMEOUT, "Connection timed out"},
        {ERROR_FILE_CORRUPT, "the store holds a damaged record"},
        {ERROR_INVALID_PRINTER_NAME, "no such printer"},
        {4242, "unexpected failure (system code 4242)"},
    };
    for (const auto& [code, words] : cases) EXPECT_EQ(lumeno::SystemErrorText(code), words) << code;
}

}  // namespace
