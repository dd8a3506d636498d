#include "platform/locale.h"

#include <langinfo.h>
#include <locale.h>

#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/errors.h"
#include "platform/wstring.h"

namespace {

// Windows' numbers of the paper sizes a locale can name.
constexpr int kPaperLetter = 1;
constexpr int kPaperLegal = 5;
constexpr int kPaperA3 = 8;
constexpr int kPaperA4 = 9;

// Whether the user names a locale of their own (not the C one) for a category.
bool UserNamesLocale(const char* pszCategoryVariable)
{
    for (const char* name : {"LC_ALL", pszCategoryVariable, "LANG"}) {
        const char* value = std::getenv(name);
        if (!value || !*value) continue;
        return std::strcmp(value, "C") != 0 && std::strcmp(value, "POSIX") != 0 && std::strncmp(value, "C.", 2) != 0;
    }
    return false;
}

// The paper size number of the user's LC_PAPER; 0 when it names none Windows has a number for.
int PaperNumber(locale_t loc)
{
    const int nHeight = static_cast<int>(reinterpret_cast<intptr_t>(nl_langinfo_l(_NL_PAPER_HEIGHT, loc)));
    const int nWidth = static_cast<int>(reinterpret_cast<intptr_t>(nl_langinfo_l(_NL_PAPER_WIDTH, loc)));
    if (nWidth == 216 && nHeight == 279) return kPaperLetter;
    if (nWidth == 216 && nHeight == 356) return kPaperLegal;
    if (nWidth == 297 && nHeight == 420) return kPaperA3;
    if (nWidth == 210 && nHeight == 297) return kPaperA4;
    return 0;
}

// The country's telephone code of the user's LC_TELEPHONE; 0 when it names none.
int CountryNumber(locale_t loc)
{
    const char* pszPrefix = nl_langinfo_l(_NL_TELEPHONE_INT_PREFIX, loc);
    return pszPrefix ? std::atoi(pszPrefix) : 0;
}

// The number asked for, or 0 when the locale does not say.
int LocaleNumber(DWORD LCType)
{
    const bool bPaper = LCType == LOCALE_IPAPERSIZE;
    if (!UserNamesLocale(bPaper ? "LC_PAPER" : "LC_TELEPHONE")) return 0;
    locale_t loc = newlocale(bPaper ? LC_PAPER_MASK : LC_TELEPHONE_MASK, "", static_cast<locale_t>(0));
    if (!loc) return 0;
    const int n = bPaper ? PaperNumber(loc) : CountryNumber(loc);
    freelocale(loc);
    return n;
}

}  // namespace

int GetLocaleInfoW(DWORD, DWORD LCType, LPWSTR lpLCData, int cchData)
{
    if (LCType != LOCALE_IPAPERSIZE && LCType != LOCALE_ICOUNTRY) {
        SetLastError(ERROR_INVALID_FLAGS);
        return 0;
    }
    const int n = LocaleNumber(LCType);
    if (n <= 0) {
        SetLastError(ERROR_INVALID_FLAGS);
        return 0;
    }
    const std::u16string text = platform::Widen(std::to_string(n));
    const int cchNeeded = static_cast<int>(text.size()) + 1;
    if (cchData == 0) return cchNeeded;
    if (!lpLCData || cchData < cchNeeded) {
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return 0;
    }
    std::memcpy(lpLCData, text.c_str(), cchNeeded * sizeof(char16_t));
    return cchNeeded;
}
