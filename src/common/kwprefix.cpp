/*
 * Translates feature keyword names between the internal "KT" prefix and the two-letter prefix of
 * the printer's PPD data file name. The prefix is the first two characters of that file's name,
 * uppercased. Mapping is active only for a two-character prefix other than "KT"; otherwise
 * keywords are copied unchanged, cut to the output buffer.
 */
#include "common/kwprefix.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <new>

#include "platform/spooler.h"

namespace {

// Copies a string out, cut to the buffer (source and buffer may overlap).
void CopyCut(LPCSTR pszSource, LPSTR pszOut, DWORD cbOut)
{
    if (!pszOut || cbOut == 0) return;
    const size_t n = std::min<size_t>(std::strlen(pszSource), cbOut - 1);
    // memmove rather than memcpy, because the output may be the source itself.
    std::memmove(pszOut, pszSource, n);
    pszOut[n] = '\0';
}

// The keyword with its two-letter prefix from replaced by to (unchanged when it lacks that
// prefix), cut to the buffer; empty for no keyword.
void Replace(LPCSTR pszKeyword, const char* pszFrom, const char* pszTo, LPSTR pszOut, DWORD cbOut)
{
    if (!pszOut || cbOut == 0) return;
    if (!pszKeyword) {
        pszOut[0] = '\0';
        return;
    }
    // Only an exact two-letter swap is done: with prefix "AB", "KTDuplexOption" becomes
    // "ABDuplexOption" and "Duplex" stays as it is.
    if (pszFrom && pszTo && std::strlen(pszFrom) == 2 && std::strlen(pszTo) == 2 &&
        std::strncmp(pszKeyword, pszFrom, 2) == 0) {
        char szTemp[256];
        std::snprintf(szTemp, sizeof szTemp, "%s%s", pszTo, pszKeyword + 2);
        CopyCut(szTemp, pszOut, cbOut);
        return;
    }
    CopyCut(pszKeyword, pszOut, cbOut);
}

}  // namespace

bool KeywordPrefixOfPath(LPCWSTR pszPath, char szPrefix[KW_PREFIX_SIZE])
{
    if (!pszPath || !szPrefix) return false;
    LPCWSTR pszName = pszPath;
    for (LPCWSTR p = pszPath; *p; ++p)
        if (*p == u'/' || *p == u'\\') pszName = p + 1;
    if (!pszName[0] || !pszName[1]) return false;
    for (int i = 0; i < 2; ++i) {
        const char16_t c = pszName[i];
        // A non-ASCII character has no one-byte form, so the path gives no prefix;
        // "C:\drv\ab1.ppd" gives "AB".
        if (c > 0x7F) return false;
        szPrefix[i] = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    }
    szPrefix[2] = '\0';
    return true;
}

bool GetPpdKeywordPrefix(HANDLE hPrinter, char szPrefix[KW_PREFIX_SIZE])
{
    if (!hPrinter || !szPrefix) return false;
    DWORD cbNeeded = 0;
    GetPrinterDriverW(hPrinter, nullptr, 2, nullptr, 0, &cbNeeded);
    // The first call only asks for the size; an empty answer or one over 64 KB is refused.
    if (cbNeeded == 0 || cbNeeded > 64 * 1024) return false;
    BYTE* pBuffer = new (std::nothrow) BYTE[cbNeeded];
    if (!pBuffer) return false;
    bool bOk = false;
    if (GetPrinterDriverW(hPrinter, nullptr, 2, pBuffer, cbNeeded, &cbNeeded))
        bOk = KeywordPrefixOfPath(reinterpret_cast<DRIVER_INFO_2W*>(pBuffer)->pDataFile, szPrefix);
    delete[] pBuffer;
    return bOk;
}

bool IsKeywordMappingActive(const char* pszPrefix)
{
    return pszPrefix && std::strlen(pszPrefix) == 2 && std::strcmp(pszPrefix, "KT") != 0;
}

void MapKeywordToPpd(LPCSTR pszKeyword, const char* pszPrefix, LPSTR pszOut, DWORD cbOut)
{
    Replace(pszKeyword, IsKeywordMappingActive(pszPrefix) ? "KT" : nullptr, pszPrefix, pszOut, cbOut);
}

void MapKeywordFromPpd(LPCSTR pszKeyword, const char* pszPrefix, LPSTR pszOut, DWORD cbOut)
{
    // The reverse map: a keyword that starts with the printer's prefix gets "KT" back.
    Replace(pszKeyword, IsKeywordMappingActive(pszPrefix) ? pszPrefix : nullptr, "KT", pszOut, cbOut);
}
