// Code-page conversion in both directions for the three code pages (1252, 932, UTF-8): sizes
// asked first, then converted into exactly that room and into too little.
//
// Input: one control byte (code page, flags, short buffer), then the bytes to convert; the
// same bytes, read as UTF-16LE, are converted back the other way.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "platform/codepage.h"

namespace {

constexpr UINT kCodePages[] = {1252, 932, CP_UTF8, CP_ACP};

// Multi-byte to wide: the asked size must be the size written.
void ToWide(UINT cp, DWORD flags, const std::string& text, bool shortBuffer)
{
    const int n = static_cast<int>(text.size());
    const int needed = MultiByteToWideChar(cp, flags, text.data(), n, nullptr, 0);
    if (needed <= 0) return;
    std::vector<WCHAR> out(static_cast<size_t>(needed));
    if (MultiByteToWideChar(cp, flags, text.data(), n, out.data(), needed) != needed) std::abort();
    if (shortBuffer) MultiByteToWideChar(cp, flags, text.data(), n, out.data(), needed - 1);
}

// Wide to multi-byte, with the used-default report.
void ToMultiByte(UINT cp, DWORD flags, const std::u16string& text, bool shortBuffer)
{
    const int n = static_cast<int>(text.size());
    BOOL usedDefault = FALSE;
    const int needed = WideCharToMultiByte(cp, flags, text.data(), n, nullptr, 0, nullptr, &usedDefault);
    if (needed <= 0) return;
    std::vector<char> out(static_cast<size_t>(needed));
    if (WideCharToMultiByte(cp, flags, text.data(), n, out.data(), needed, nullptr, &usedDefault) != needed) std::abort();
    if (shortBuffer) WideCharToMultiByte(cp, flags, text.data(), n, out.data(), needed - 1, "*", &usedDefault);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1) return 0;
    const uint8_t control = data[0];
    const UINT cp = kCodePages[control % 4];
    const DWORD toWideFlags = (control & 4) ? MB_ERR_INVALID_CHARS : 0;
    const DWORD toMbFlags = (control & 8) ? WC_NO_BEST_FIT_CHARS : 0;
    const bool shortBuffer = (control & 16) != 0;

    const std::string bytes(reinterpret_cast<const char*>(data + 1), size - 1);
    ToWide(cp, toWideFlags, bytes, shortBuffer);
    ToWide(cp, toWideFlags, bytes.c_str(), shortBuffer);  // up to the first zero, as -1 callers see it

    std::u16string wide(bytes.size() / 2, u'\0');
    std::memcpy(wide.data(), bytes.data(), wide.size() * 2);
    ToMultiByte(cp, toMbFlags, wide, shortBuffer);
    return 0;
}
