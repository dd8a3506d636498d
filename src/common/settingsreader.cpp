/*
 * Reads driver settings by keyword and hands them out in whatever type the caller asks for. Get
 * looks first at the pre-configuration list, then at the private DEVMODE or a lazily built
 * defaults copy. It passes the raw value and its stored type to ConvertDmValue, which turns any
 * type in 2..10 into any other by way of a number or a text. ReadOption follows its own order for
 * option keywords: an enforced pre-configuration entry, then the host's option store, then
 * ReadInstallableOption. Free functions beside the reader pick a paper size from the user's locale
 * and pull the product name out of the printer's PPD file.
 */
#include "common/settingsreader.h"

#include <fcntl.h>
#include <langinfo.h>
#include <locale.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "common/byteorder.h"
#include "common/debug.h"
#include "common/textconv.h"

namespace {

// Decimal value of an 8-bit text (as far as it reads).
LONG Decimal(const char* psz) { return static_cast<LONG>(std::strtol(psz, nullptr, 10)); }

// 8-bit text of a value's bytes, up to its first NUL.
std::string TextOf(const void* pIn, DWORD cbIn)
{
    // With no NUL inside cbIn the whole range becomes the text; for the bytes "ab\0cd" with cbIn 5
    // the result is "ab".
    const char* p = static_cast<const char*>(pIn);
    const void* pEnd = std::memchr(p, 0, cbIn);
    return std::string(p, pEnd ? static_cast<const char*>(pEnd) - p : cbIn);
}

// Wide text of a value's bytes, up to its first NUL.
std::u16string WideOf(const void* pIn, DWORD cbIn)
{
    std::u16string out;
    // Reads whole 2-byte units only, so an odd trailing byte is ignored: cbIn 5 gives at most two
    // characters.
    for (DWORD i = 0; i + 1 < cbIn; i += 2) {
        WCHAR c;
        std::memcpy(&c, static_cast<const BYTE*>(pIn) + i, 2);
        if (!c) break;
        out.push_back(c);
    }
    return out;
}

// Wide text in the ANSI code page.
std::string Narrow8(const std::u16string& wide)
{
    if (wide.empty()) return "";
    // Allows up to four bytes per character plus the terminator, enough for any multibyte form of
    // the text.
    std::vector<char> out(wide.size() * 4 + 1);
    WideCharToMultiByte(CP_ACP, 0, wide.c_str(), -1, out.data(), static_cast<int>(out.size()), nullptr, nullptr);
    return out.data();
}

// ANSI text widened.
std::u16string Widen8(const std::string& text)
{
    if (text.empty()) return u"";
    std::vector<WCHAR> out(text.size() + 1);
    MultiByteToWideChar(CP_ACP, 0, text.c_str(), -1, out.data(), static_cast<int>(out.size()));
    return out.data();
}

// Copies text out with its terminator, cut to fit; false for an empty buffer.
bool PutText(const std::string& text, void* pOut, DWORD cbOut)
{
    if (cbOut == 0) return false;
    // Text that is too long is cut rather than refused: "hello" into cbOut 4 gives "hel" and true.
    const size_t n = std::min<size_t>(text.size(), cbOut - 1);
    std::memcpy(pOut, text.data(), n);
    static_cast<char*>(pOut)[n] = '\0';
    return true;
}

// Copies wide text out with its terminator, cut to fit; false for a buffer without room for one.
bool PutWide(const std::u16string& text, void* pOut, DWORD cbOut)
{
    if (cbOut < 2) return false;
    // The length is counted in characters: cbOut 7 holds two characters and the 2-byte terminator.
    const size_t n = std::min<size_t>(text.size(), cbOut / 2 - 1);
    std::memcpy(pOut, text.data(), n * 2);
    std::memset(static_cast<BYTE*>(pOut) + n * 2, 0, 2);
    return true;
}

// Stores a number in the output type's width; false when the buffer is too small for it.
bool PutNumber(DWORD dmTypeOut, LONGLONG value, void* pOut, DWORD cbOut)
{
    // Narrow outputs keep only the low bits, so 300 stored as a BYTE becomes 44. Every type other
    // than the four narrow ones is written as 4 bytes.
    switch (dmTypeOut) {
    case DMT_BYTE:
    case DMT_CHAR: {
        if (cbOut < 1) return false;
        const BYTE b = static_cast<BYTE>(value);
        std::memcpy(pOut, &b, 1);
        return true;
    }
    case DMT_WORD:
    case DMT_SHORT: {
        if (cbOut < 2) return false;
        const WORD w = static_cast<WORD>(value);
        std::memcpy(pOut, &w, 2);
        return true;
    }
    default: {
        if (cbOut < 4) return false;
        const DWORD d = static_cast<DWORD>(value);
        std::memcpy(pOut, &d, 4);
        return true;
    }
    }
}

// The stored value of a numeric type as a number, widened by its type's sign; text types give
// 0. False when the value is shorter than its type.
bool StoredNumber(DWORD dwType, const void* pIn, DWORD cbIn, LONGLONG* pNumber)
{
    // ByteReader's Ok reports whether the reads stayed inside cbIn. For the text types nothing is
    // read, so they pass with a number of 0.
    ByteReader r(pIn, cbIn);
    switch (dwType) {
    case DMT_BOOL:
    case DMT_DWORD: *pNumber = r.Dword(0); break;
    case DMT_LONG: *pNumber = static_cast<LONG>(r.Dword(0)); break;
    case DMT_BYTE: *pNumber = r.Byte(0); break;
    // Signed types are sign-extended: a stored CHAR of 0xFF becomes -1, while the same byte as
    // DMT_BYTE becomes 255.
    case DMT_CHAR: *pNumber = static_cast<signed char>(r.Byte(0)); break;
    case DMT_WORD: *pNumber = r.Word(0); break;
    case DMT_SHORT: *pNumber = static_cast<SHORT>(r.Word(0)); break;
    default: *pNumber = 0; break;
    }
    return r.Ok();
}

// A number as text: unsigned for the unsigned types, signed for the others.
std::string NumberText(DWORD dwType, LONGLONG number)
{
    char sz[32];
    // For unsigned types the number is printed as unsigned, so a BYTE of 255 gives "255" and a
    // CHAR of -1 gives "-1".
    if (dwType == DMT_BYTE || dwType == DMT_WORD || dwType == DMT_DWORD)
        std::snprintf(sz, sizeof sz, "%u", static_cast<unsigned>(number));
    else
        std::snprintf(sz, sizeof sz, "%d", static_cast<int>(number));
    return sz;
}

}  // namespace

bool ConvertDmValue(DWORD dwTypeIn, const void* pIn, DWORD cbIn, DWORD dmTypeOut, void* pOut, DWORD cbOut)
{
    if (!pIn || !pOut) return false;
    // Both types must lie in the closed range DMT_BOOL..DMT_WSTRING; the switch below relies on
    // this, sending everything past DMT_STRING to the wide-text case.
    if (dwTypeIn < DMT_BOOL || dwTypeIn > DMT_WSTRING) return false;
    if (dmTypeOut < DMT_BOOL || dmTypeOut > DMT_WSTRING) {
        KTPS_LOG(DBG_ERROR, "Unsupported dmTypeOut(%d).\n", dmTypeOut);
        return false;
    }
    // The stored value as a number, when it is one.
    LONGLONG number = 0;
    if (!StoredNumber(dwTypeIn, pIn, cbIn, &number)) return false;
    const bool bText = dwTypeIn == DMT_STRING;
    const bool bWide = dwTypeIn == DMT_WSTRING;
    // Only the texts of the input's own kind are extracted; the other one stays empty and is never
    // consulted.
    const std::string text = bText ? TextOf(pIn, cbIn) : std::string();
    const std::u16string wide = bWide ? WideOf(pIn, cbIn) : std::u16string();

    switch (dmTypeOut) {
    case DMT_BOOL: {
        LONGLONG v;
        if (dwTypeIn == DMT_BOOL)
            v = number;
        else if (bText)
            v = text == "False" ? 0 : 1;
        else if (bWide)
            v = wide == u"False" ? 0 : 1;
        else
            v = number != 0;
        // A BOOL output is always written as a 4-byte DWORD of 0 or 1, whatever its buffer holds.
        return PutNumber(DMT_DWORD, v, pOut, cbOut);
    }
    case DMT_BYTE:
    case DMT_CHAR:
    case DMT_WORD:
    case DMT_SHORT:
    case DMT_DWORD:
    case DMT_LONG: {
        LONGLONG v = number;
        if (dwTypeIn == DMT_BOOL) v = number != 0;
        // Texts are parsed as decimals with strtol, so "12abc" gives 12 and "abc" gives 0. Wide
        // text is first narrowed through the ANSI code page.
        if (bText) v = Decimal(text.c_str());
        if (bWide) v = Decimal(Narrow8(wide).c_str());
        return PutNumber(dmTypeOut, v, pOut, cbOut);
    }
    case DMT_STRING: {
        if (dwTypeIn == DMT_BOOL) return PutText(number ? "True" : "False", pOut, cbOut);
        if (bText) return PutText(text, pOut, cbOut);
        if (bWide) return PutText(Narrow8(wide), pOut, cbOut);
        return PutText(NumberText(dwTypeIn, number), pOut, cbOut);
    }
    default: {  // DMT_WSTRING
        if (dwTypeIn == DMT_BOOL) return PutWide(number ? u"True" : u"False", pOut, cbOut);
        if (bText) return PutWide(Widen8(text), pOut, cbOut);
        if (bWide) return PutWide(wide, pOut, cbOut);
        // Numbers become wide text by printing them as 8-bit text and widening it.
        return PutWide(Widen8(NumberText(dwTypeIn, number)), pOut, cbOut);
    }
    }
}

SettingsReader::SettingsReader(const OEMPrivateDevmode* pdm, HANDLE hPrinter, PreConfigList* pPreConfig,
                               PrinterDataReader* pData, IHostOptions* pHost)
    : m_pdm(pdm), m_hPrinter(hPrinter), m_pPreConfig(pPreConfig), m_pData(pData), m_pHost(pHost)
{
    // When no prefix is available it stays empty, so Prefix returns "".
    if (!GetPpdKeywordPrefix(hPrinter, m_szPrefix)) m_szPrefix[0] = '\0';
}

SettingsReader::~SettingsReader()
{
    // The defaults copy exists only if Defaults was called; the pre-configuration list is owned
    // and deleted here, while pData and pHost are not.
    MemFree(m_pDefaults);
    delete m_pPreConfig;
}

const OEMPrivateDevmode* SettingsReader::Defaults()
{
    // Built on first use: zeroed heap memory filled in by InitPrivateDevmode. It returns null when
    // the allocation fails, and Get then fails.
    if (!m_pDefaults) {
        void* p = nullptr;
        if (!MemAllocZero(&p, sizeof(OEMPrivateDevmode))) return nullptr;
        m_pDefaults = static_cast<OEMPrivateDevmode*>(p);
        InitPrivateDevmode(m_pDefaults);
    }
    return m_pDefaults;
}

bool SettingsReader::Get(LPCSTR pszKeyword, DWORD dmTypeOut, void* pBuffer, DWORD cbBuffer, bool bWantPreConfig)
{
    if (!pszKeyword || !pBuffer) return false;
    // The buffer is zeroed and GetDmKeyword gets one byte less than its size, so its last byte
    // stays 0. A stored text therefore always ends inside the cbIn given to ConvertDmValue.
    BYTE work[SETTINGS_WORK_SIZE] = {};
    DWORD dwType = 0;
    const PreConfigEntry* pEntry = m_pPreConfig ? m_pPreConfig->Find(pszKeyword) : nullptr;
    // An entry wins when it is enforced or when the caller wants pre-configured values. Its option
    // text is then converted as if it were a stored DMT_STRING.
    if (pEntry && (pEntry->bEnforced || bWantPreConfig)) {
        dwType = DMT_STRING;
        std::snprintf(reinterpret_cast<char*>(work), sizeof work, "%s", pEntry->szOption);
    } else {
        // Asking for pre-configured values without a matching entry, or having no DEVMODE, falls
        // back to the defaults copy.
        const OEMPrivateDevmode* pdm = (bWantPreConfig || !m_pdm) ? Defaults() : m_pdm;
        if (!pdm || !GetDmKeyword(pdm, pszKeyword, &dwType, work, sizeof work - 1)) return false;
    }
    return ConvertDmValue(dwType, work, sizeof work, dmTypeOut, pBuffer, cbBuffer);
}

bool SettingsReader::GetBool(LPCSTR pszKeyword, DWORD* pdwValue, bool bWantPreConfig)
{
    return Get(pszKeyword, DMT_BOOL, pdwValue, 4, bWantPreConfig);
}

bool SettingsReader::GetLong(LPCSTR pszKeyword, LONG* plValue, bool bWantPreConfig)
{
    return Get(pszKeyword, DMT_LONG, plValue, 4, bWantPreConfig);
}

bool SettingsReader::GetDword(LPCSTR pszKeyword, DWORD* pdwValue, bool bWantPreConfig)
{
    return Get(pszKeyword, DMT_DWORD, pdwValue, 4, bWantPreConfig);
}

bool SettingsReader::GetText(LPCSTR pszKeyword, LPSTR pszText, DWORD cbText, bool bWantPreConfig)
{
    return Get(pszKeyword, DMT_STRING, pszText, cbText, bWantPreConfig);
}

bool SettingsReader::ReadOption(LPCSTR pszFeature, LPSTR pszOption, DWORD cbOption)
{
    if (!pszFeature || !pszOption) return false;
    // The feature name and two zero bytes must fit SETTINGS_FEATURE_MAX, so names of up to 61
    // characters are accepted.
    if (std::strlen(pszFeature) + 2 > SETTINGS_FEATURE_MAX) {
        KTPS_LOG(DBG_ERROR, "pszFeature length too long.");
        return false;
    }
    char szFeature[SETTINGS_FEATURE_MAX + 1];
    MapKeywordToPpd(pszFeature, m_szPrefix, szFeature, sizeof szFeature);
    char szOption[SETTINGS_WORK_SIZE] = {};
    // An enforced pre-configuration entry is what the job does, so every reader sees it.
    const PreConfigEntry* pEntry = m_pPreConfig ? m_pPreConfig->Find(pszFeature) : nullptr;
    bool bFound = pEntry && pEntry->bEnforced;
    if (bFound) std::snprintf(szOption, sizeof szOption, "%s", pEntry->szOption);
    if (!bFound) bFound = m_pHost && m_pHost->GetOption(szFeature, szOption, sizeof szOption);
    if (!bFound) bFound = ReadInstallableOption(m_hPrinter, szFeature, szOption, sizeof szOption);
    if (!bFound) return false;
    const size_t n = std::strlen(szOption);
    // Unlike PutText, an option that does not fit is refused whole instead of being cut.
    if (n + 1 > cbOption) return false;
    std::memcpy(pszOption, szOption, n + 1);
    return true;
}

bool SettingsReader::ReadOptionBool(LPCSTR pszFeature, bool* pbValue)
{
    char szOption[SETTINGS_WORK_SIZE];
    if (!pbValue || !ReadOption(pszFeature, szOption, sizeof szOption)) return false;
    *pbValue = std::strcmp(szOption, "False") != 0;
    return true;
}

bool SettingsReader::ReadOptionNumber(LPCSTR pszFeature, LONG* plValue)
{
    char szOption[SETTINGS_WORK_SIZE];
    if (!plValue || !ReadOption(pszFeature, szOption, sizeof szOption)) return false;
    if (std::strcmp(pszFeature, "%PagePerSheet") == 0 && std::strcmp(szOption, "Booklet") == 0) {
        DWORD dwAttributes = 0, cbNeeded = 0;
        // The first call only learns the size needed. If either call fails, dwAttributes stays 0
        // and the result is 2.
        GetPrinterW(m_hPrinter, 2, nullptr, 0, &cbNeeded);
        if (cbNeeded) {
            std::vector<BYTE> info(cbNeeded);
            if (GetPrinterW(m_hPrinter, 2, info.data(), cbNeeded, &cbNeeded))
                dwAttributes = reinterpret_cast<PRINTER_INFO_2W*>(info.data())->Attributes;
        }
        *plValue = (dwAttributes & 0x10) ? 1 : 2;
        return true;
    }
    *plValue = Decimal(szOption);
    return true;
}

int PaperSizeForCountry(int n)
{
    // Examples: code 1 or 52 gives Letter; 44 or 0 gives A4.
    const bool bLetter = (n >= 1 && n <= 2) || (n >= 50 && n <= 54) || (n >= 56 && n <= 59) ||
                         (n >= 500 && n <= 592) || (n >= 594 && n <= 599);
    return bLetter ? DMPAPER_LETTER : DMPAPER_A4;
}

int GetLocalePaperSize()
{
    // The user's paper setting (LC_PAPER), when a locale other than the C one names it.
    locale_t loc = newlocale(LC_PAPER_MASK | LC_TELEPHONE_MASK, "", static_cast<locale_t>(0));
    if (!loc) return PaperSizeForCountry(0);
    const char* pszName = setlocale(LC_PAPER, nullptr);
    (void)pszName;
    // The same precedence the C library applies, LC_ALL then LC_PAPER then LANG; an unset, empty,
    // "C" or "POSIX" value counts as no locale.
    const char* pszPaper = std::getenv("LC_ALL");
    if (!pszPaper || !*pszPaper) pszPaper = std::getenv("LC_PAPER");
    if (!pszPaper || !*pszPaper) pszPaper = std::getenv("LANG");
    const bool bNamed = pszPaper && *pszPaper && std::strcmp(pszPaper, "C") != 0 && std::strcmp(pszPaper, "POSIX") != 0;
    int nSize = 0;
    if (bNamed) {
        // glibc returns these values (in millimetres) packed into the pointer itself, hence the
        // cast back to an integer.
        const int nHeight = static_cast<int>(reinterpret_cast<intptr_t>(nl_langinfo_l(_NL_PAPER_HEIGHT, loc)));
        const int nWidth = static_cast<int>(reinterpret_cast<intptr_t>(nl_langinfo_l(_NL_PAPER_WIDTH, loc)));
        // 216x279 gives Letter and 216x356 gives Legal; any other positive size, 210x297 for
        // example, gives A4.
        if (nWidth == 216 && nHeight == 279)
            nSize = DMPAPER_LETTER;
        else if (nWidth == 216 && nHeight == 356)
            nSize = DMPAPER_LEGAL;
        else if (nWidth > 0 && nHeight > 0)
            nSize = DMPAPER_A4;
        if (nSize == 0) {
            // No paper setting: the country decides.
            const char* pszPrefix = nl_langinfo_l(_NL_TELEPHONE_INT_PREFIX, loc);
            // Falls back to the international dialling prefix as a country code: "1" gives Letter,
            // a missing prefix gives 0 and so A4.
            nSize = PaperSizeForCountry(pszPrefix ? std::atoi(pszPrefix) : 0);
        }
    } else {
        nSize = PaperSizeForCountry(0);
    }
    freelocale(loc);
    return nSize;
}

bool ScanProductName(const char* pData, size_t cbData, LPSTR pszName, DWORD* pcbName)
{
    if (!pData || !pcbName) return false;
    // Because the key starts with a newline, an entry on the very first line of the file is not
    // found.
    static const char kKey[] = "\n*Product";
    constexpr size_t kKeyLen = sizeof kKey - 1;  // 9
    size_t pos = 0;
    bool bFound = false;
    for (; pos + kKeyLen <= cbData; ++pos) {
        if (std::memcmp(pData + pos, kKey, kKeyLen) == 0) {
            bFound = true;
            break;
        }
    }
    if (!bFound) return false;
    // Skips one byte after the keyword and then looks for the opening quote on the same line;
    // reaching a newline first fails.
    size_t p = pos + kKeyLen + 1;  // past the colon
    while (p < cbData && pData[p] != '"') {
        if (pData[p] == '\n') return false;
        ++p;
    }
    if (p >= cbData) return false;
    // For the entry *Product: "(Foo)" the name starts after the quote and the parenthesis, and
    // ends at the first ")": "Foo".
    const size_t start = p + 2;  // past the quote and the opening parenthesis
    if (start > cbData) return false;
    const void* pClose = std::memchr(pData + start, ')', cbData - start);
    if (!pClose) return false;
    const size_t len = static_cast<size_t>(static_cast<const char*>(pClose) - (pData + start));
    const DWORD cbBuffer = *pcbName;
    *pcbName = static_cast<DWORD>(len);
    if (!pszName || len >= cbBuffer) return false;
    std::memcpy(pszName, pData + start, len);
    pszName[len] = '\0';
    return true;
}

bool GetPpdProductName(HANDLE hPrinter, LPSTR pszName, DWORD* pcbName)
{
    DWORD cbNeeded = 0;
    GetPrinterDriverW(hPrinter, nullptr, 2, nullptr, 0, &cbNeeded);
    // The first call only gets the size; sizes of 0 or over 64 KiB are refused.
    if (cbNeeded == 0 || cbNeeded > 64 * 1024) return false;
    std::vector<BYTE> info(cbNeeded);
    if (!GetPrinterDriverW(hPrinter, nullptr, 2, info.data(), cbNeeded, &cbNeeded)) return false;
    const std::string path = platform::Narrow(reinterpret_cast<DRIVER_INFO_2W*>(info.data())->pDataFile);
    const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    struct stat st {};
    bool bOk = false;
    // Only a regular, non-empty file is mapped; it is mapped read-only, scanned in place and
    // unmapped before the descriptor is closed.
    if (fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_size > 0) {
        void* pMap = mmap(nullptr, static_cast<size_t>(st.st_size), PROT_READ, MAP_PRIVATE, fd, 0);
        if (pMap != MAP_FAILED) {
            bOk = ScanProductName(static_cast<const char*>(pMap), static_cast<size_t>(st.st_size), pszName, pcbName);
            munmap(pMap, static_cast<size_t>(st.st_size));
        }
    }
    close(fd);
    return bOk;
}
