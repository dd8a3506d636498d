/*
 * Reads and writes printer settings from a source picked by a data-source code. The sources are
 * the built-in defaults table, the printer's spooler data, a per-user registry key named after the
 * printer's OEMPrinterID, and the spooler value with "Default" appended. Read falls back along
 * these sources, Write sends each to its store, and a read-only reader accepts only the default
 * and printer sources. Typed getters wrap Read with the printer source, and the bit setters read,
 * change and write back inside one store transaction. Free functions parse the account-info
 * multi-string and the FeatureKeyword block and look up an installable option under the printer's
 * keyword prefix.
 */
#include "common/printerdata.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "common/coremain.h"
#include "common/debug.h"
#include "common/kwprefix.h"
#include "common/pdvalue.h"
#include "platform/store.h"

namespace {

constexpr DWORD kNameMax = 260;

// Parallel to kAccountFields: key i fills field i, so both tables must change together.
const WCHAR kAccountKeys[][24] = {u"UserId",        u"AccountId",         u"Password",
                                  u"ChargeUserId",  u"ChargePassword",    u"PopupUserId",
                                  u"PopupAccountId", u"PopupPassword",    u"PopupChargeUserId",
                                  u"PopupChargePassword"};

// The fields of the record in key order, with their capacities.
struct AccountField {
    size_t offset;
    DWORD cch;
};
// Capacities count WCHARs with the terminator: 33 holds 32 characters and 17 holds 16.
const AccountField kAccountFields[] = {
    {offsetof(JobAccountRecord, szUserId), 33},          {offsetof(JobAccountRecord, szAccountId), 33},
    {offsetof(JobAccountRecord, szPassword), 17},        {offsetof(JobAccountRecord, szChargeUserId), 33},
    {offsetof(JobAccountRecord, szChargePassword), 17},  {offsetof(JobAccountRecord, szPopupUserId), 33},
    {offsetof(JobAccountRecord, szPopupAccountId), 33},  {offsetof(JobAccountRecord, szPopupPassword), 17},
    {offsetof(JobAccountRecord, szPopupChargeUserId), 33}, {offsetof(JobAccountRecord, szPopupChargePassword), 17},
};

// The strings of the list, bounded by the data: a last string without terminator ends the list.
std::vector<std::u16string> WideList(const BYTE* pData, DWORD cbData)
{
    std::vector<std::u16string> out;
    if (!pData) return out;
    // The data is capped at JOB_ACCOUNT_INFO_MAX bytes, and an odd last byte is ignored.
    const DWORD cch = std::min(cbData, JOB_ACCOUNT_INFO_MAX) / 2;
    std::u16string current;
    for (DWORD i = 0; i < cch; ++i) {
        WCHAR c;
        std::memcpy(&c, pData + i * 2, 2);
        if (c != 0) {
            current.push_back(c);
            continue;
        }
        // An empty string, the double NUL of a multi-string, ends the list.
        if (current.empty()) break;
        out.push_back(current);
        current.clear();
    }
    return out;
}

// The value of the first string that begins with key and "=".
bool FindKey(const std::vector<std::u16string>& list, const std::u16string& key, std::u16string* value)
{
    for (const std::u16string& s : list) {
        // The "=" must follow the key directly, so "UserIdX=a" does not match key UserId.
        if (s.size() > key.size() && s.compare(0, key.size(), key) == 0 && s[key.size()] == u'=') {
            *value = s.substr(key.size() + 1);
            return true;
        }
    }
    return false;
}

// Logs one failure with its number.
void Log(const char* pszFormat, DWORD dwArg) { KTPS_LOG(DBG_ERROR, pszFormat, dwArg); }

// The two wide strings joined; a null one counts as empty.
std::u16string Concat(LPCWSTR a, LPCWSTR b) { return std::u16string(a ? a : u"") + (b ? b : u""); }

// The OEMPrinterID of one printer, empty when it has none.
std::u16string PrinterIdOf(HANDLE hPrinter)
{
    WCHAR szId[64] = {};
    DWORD dwType = 0, cbNeeded = 0;
    // Passing two bytes less than the buffer keeps its last character zero, so the id is always
    // terminated.
    if (GetPrinterDataW(hPrinter, u"OEMPrinterID", &dwType, reinterpret_cast<BYTE*>(szId), sizeof szId - 2,
                        &cbNeeded) != ERROR_SUCCESS)
        return u"";
    return szId;
}

// Identities of every local and connected printer.
std::vector<std::u16string> InstalledPrinterIds()
{
    std::vector<std::u16string> ids;
    DWORD cbNeeded = 0, cReturned = 0;
    const DWORD dwFlags = PRINTER_ENUM_LOCAL | PRINTER_ENUM_CONNECTIONS;
    // The first call only sizes the buffer; level 4 carries just names and attributes.
    EnumPrintersW(dwFlags, nullptr, 4, nullptr, 0, &cbNeeded, &cReturned);
    if (cbNeeded == 0) return ids;
    std::vector<BYTE> buffer(cbNeeded);
    if (!EnumPrintersW(dwFlags, nullptr, 4, buffer.data(), cbNeeded, &cbNeeded, &cReturned)) return ids;
    const auto* pInfo = reinterpret_cast<const PRINTER_INFO_4W*>(buffer.data());
    for (DWORD i = 0; i < cReturned; ++i) {
        HANDLE h = nullptr;
        // A printer that cannot be opened adds no identity, so its key counts as stale below.
        if (!OpenPrinterW(pInfo[i].pPrinterName, &h, nullptr)) continue;
        const std::u16string id = PrinterIdOf(h);
        if (!id.empty()) ids.push_back(id);
        ClosePrinter(h);
    }
    return ids;
}

// Deletes the per-printer keys under the base whose identity no installed printer has.
void DeleteStalePrinterKeys(const std::u16string& base)
{
    HKEY hBase = nullptr;
    if (RegOpenKeyExW(HKEY_CURRENT_USER, base.c_str(), 0, KEY_ALL_ACCESS, &hBase) != ERROR_SUCCESS) return;
    const std::vector<std::u16string> ids = InstalledPrinterIds();
    std::vector<std::u16string> stale;
    // Names are gathered before any delete, since deleting during enumeration would shift the
    // indexes. Any enumeration error, including a name over 255 characters, ends the scan.
    for (DWORD i = 0;; ++i) {
        WCHAR szName[256];
        DWORD cch = 256;
        if (RegEnumKeyExW(hBase, i, szName, &cch, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS) break;
        bool bKnown = false;
        for (const std::u16string& id : ids)
            if (lstrcmpiW(id.c_str(), szName) == 0) bKnown = true;
        if (!bKnown) stale.push_back(szName);
    }
    // Deleting a tree removes each stale key together with all its sub-keys.
    for (const std::u16string& name : stale) RegDeleteTreeW(hBase, name.c_str());
    RegCloseKey(hBase);
}

}  // namespace

void ParseJobAccountInfo(const BYTE* pData, DWORD cbData, JobAccountRecord* pRecord)
{
    if (!pRecord) return;
    std::memset(pRecord, 0, sizeof *pRecord);
    pRecord->dwFlags = JOB_ACCOUNT_FLAGS_ABSENT;
    const std::vector<std::u16string> list = WideList(pData, cbData);
    std::u16string value;
    if (FindKey(list, u"Flags", &value)) {
        // Written with "%d": a record with bit 31 set holds a negative number. Read as far
        // as the digits go, modulo 2^32, so the sign gives back the bits the writer had.
        const bool bNegative = !value.empty() && value[0] == u'-';
        // "-1" reads 1 and gives 0xFFFFFFFF; "4294967297" wraps to 1.
        DWORD dwFlags = 0;
        for (size_t i = bNegative ? 1 : 0; i < value.size(); ++i) {
            const char16_t c = value[i];
            if (c < u'0' || c > u'9') break;
            dwFlags = dwFlags * 10 + static_cast<DWORD>(c - u'0');
        }
        pRecord->dwFlags = bNegative ? 0u - dwFlags : dwFlags;
    }
    for (size_t i = 0; i < std::size(kAccountKeys); ++i) {
        if (!FindKey(list, kAccountKeys[i], &value)) continue;
        auto* pField = reinterpret_cast<WCHAR*>(reinterpret_cast<BYTE*>(pRecord) + kAccountFields[i].offset);
        // Too long a value is cut: a 20-character password fills 16 characters of its 17-slot
        // field.
        const size_t n = std::min<size_t>(value.size(), kAccountFields[i].cch - 1);
        std::memcpy(pField, value.data(), n * 2);
        pField[n] = 0;
    }
}

// Each record is keyword NUL option NUL, and the walk then resumes after the next newline. It
// stops at a NUL where a keyword would start, or at the end of the data; a missing terminator
// returns false. The callback returns false to stop early, which still counts as success.
bool WalkFeatureKeywords(const BYTE* pData, DWORD cbData,
                         bool (*pfnRecord)(LPCSTR pszKeyword, LPCSTR pszOption, void* pContext), void* pContext)
{
    if (!pData || !pfnRecord) return false;
    DWORD pos = 0;
    while (pos < cbData && pData[pos] != 0) {
        const BYTE* pKeyEnd = static_cast<const BYTE*>(std::memchr(pData + pos, 0, cbData - pos));
        if (!pKeyEnd) return false;
        const DWORD optPos = static_cast<DWORD>(pKeyEnd - pData) + 1;
        if (optPos >= cbData) return false;
        const BYTE* pOptEnd = static_cast<const BYTE*>(std::memchr(pData + optPos, 0, cbData - optPos));
        if (!pOptEnd) return false;
        if (!pfnRecord(reinterpret_cast<LPCSTR>(pData + pos), reinterpret_cast<LPCSTR>(pData + optPos), pContext))
            return true;
        const DWORD restPos = static_cast<DWORD>(pOptEnd - pData) + 1;
        // An option with nothing after it, or no newline after it, is the last record.
        if (restPos >= cbData) return true;
        const BYTE* pLf = static_cast<const BYTE*>(std::memchr(pData + restPos, '\n', cbData - restPos));
        if (!pLf) return true;
        pos = static_cast<DWORD>(pLf - pData) + 1;
    }
    return true;
}

bool FindFeatureKeywordOption(const BYTE* pData, DWORD cbData, LPCSTR pszKeyword, LPSTR pszOption, DWORD cbOption,
                              DWORD* pcchOption)
{
    if (!pszKeyword) return false;
    struct Search {
        LPCSTR pszKeyword;
        std::string option;
        bool bFound;
    } search{pszKeyword, {}, false};
    WalkFeatureKeywords(
        pData, cbData,
        [](LPCSTR k, LPCSTR o, void* p) {
            auto* s = static_cast<Search*>(p);
            // The comparison is exact and case-sensitive, and the first match stops the walk.
            if (std::strcmp(k, s->pszKeyword) != 0) return true;
            s->option = o;
            s->bFound = true;
            return false;
        },
        &search);
    if (!search.bFound) return false;
    // The length is reported before the capacity test, so a caller with too small a buffer learns
    // the size it needs: the option length plus one.
    if (pcchOption) *pcchOption = static_cast<DWORD>(search.option.size());
    if (!pszOption || search.option.size() + 1 > cbOption) return false;
    std::memcpy(pszOption, search.option.c_str(), search.option.size() + 1);
    return true;
}

PrinterDataReader::PrinterDataReader(HANDLE hPrinter, DWORD dwDefaultSource, bool bReadOnly)
    : m_hPrinter(hPrinter), m_dwDefaultSource(dwDefaultSource), m_bReadOnly(bReadOnly)
{
}

bool PrinterDataReader::ReadDefault(LPCWSTR pszName, void* pBuffer, DWORD cbBuffer, DWORD* pcbRead)
{
    const PdValueEntry* pEntry = FindPdValue(pszName);
    // The buffer must hold the whole default; an unknown name has no default.
    if (!pEntry || !pBuffer || cbBuffer < pEntry->cbDefault) return false;
    std::memcpy(pBuffer, pEntry->pDefault, pEntry->cbDefault);
    if (pcbRead) *pcbRead = pEntry->cbDefault;
    return true;
}

bool PrinterDataReader::ReadPrinterData(LPCWSTR pszName, void* pBuffer, DWORD cbBuffer, DWORD* pcbRead,
                                        DWORD* pdwError)
{
    DWORD dwType = 0, cbNeeded = 0;
    const DWORD dwError =
        GetPrinterDataW(m_hPrinter, pszName, &dwType, static_cast<BYTE*>(pBuffer), cbBuffer, &cbNeeded);
    *pdwError = dwError;
    // Too small a buffer is logged with the size needed.
    if (dwError == ERROR_MORE_DATA) Log("Insufficient buffer size more than %d.", cbNeeded);
    if (dwError != ERROR_SUCCESS) return false;
    // pcbRead gets the size the spooler reports for the value.
    if (pcbRead) *pcbRead = cbNeeded;
    return true;
}

bool PrinterDataReader::UserKeyPath(LPWSTR pszPath, DWORD cchPath)
{
    WCHAR szDriverKey[kNameMax] = {};
    if (LoadStringW(g_Core.hInstance, IDS_DRIVER_REGISTRY_KEY, szDriverKey, kNameMax) <= 0) return false;
    WCHAR szId[64] = {};
    DWORD dwError = 0;
    // Without an OEMPrinterID the printer has no per-user key, and the user store is unavailable.
    if (!ReadPrinterData(u"OEMPrinterID", szId, sizeof szId - 2, nullptr, &dwError) || !szId[0]) return false;
    const std::u16string path = Concat(szDriverKey, u"PrinterDriverData\\") + szId;
    if (path.size() + 1 > cchPath) return false;
    lstrcpynW(pszPath, path.c_str(), static_cast<int>(cchPath));
    return true;
}

namespace {

// Splits "a\b\c" into the sub-key "a\b" and the value "c".
void SplitValueName(LPCWSTR pszName, std::u16string* subKey, std::u16string* value)
{
    // "Forms\Tray\Size" splits into sub-key "Forms\Tray" and value "Size"; a name without a
    // backslash is a value of the key itself.
    const std::u16string name = pszName ? pszName : u"";
    const size_t slash = name.rfind(u'\\');
    if (slash == std::u16string::npos) {
        subKey->clear();
        *value = name;
        return;
    }
    *subKey = name.substr(0, slash);
    *value = name.substr(slash + 1);
}

}  // namespace

HKEY PrinterDataReader::OpenUserValueKey(LPCWSTR pszName, REGSAM access, std::u16string* pValue)
{
    WCHAR szPath[kNameMax * 2];
    if (!UserKeyPath(szPath, kNameMax * 2)) return nullptr;
    std::u16string subKey;
    SplitValueName(pszName, &subKey, pValue);
    std::u16string path = szPath;
    if (!subKey.empty()) path += u"\\" + subKey;
    HKEY hKey = nullptr;
    // The caller closes the key returned; the result is null when the path cannot be built or
    // opened.
    return RegOpenKeyExW(HKEY_CURRENT_USER, path.c_str(), 0, access, &hKey) == ERROR_SUCCESS ? hKey : nullptr;
}

bool PrinterDataReader::ReadUserStore(LPCWSTR pszName, void* pBuffer, DWORD cbBuffer, DWORD* pcbRead,
                                      DWORD* pdwError)
{
    *pdwError = ERROR_FILE_NOT_FOUND;
    std::u16string value;
    HKEY hKey = OpenUserValueKey(pszName, KEY_READ, &value);
    if (!hKey) return false;
    DWORD dwType = 0, cbData = cbBuffer;
    // cbData starts as the buffer size and comes back as the value's size, also when the buffer
    // was too small.
    const LSTATUS status = RegQueryValueExW(hKey, value.c_str(), nullptr, &dwType, static_cast<BYTE*>(pBuffer), &cbData);
    RegCloseKey(hKey);
    *pdwError = static_cast<DWORD>(status);
    if (status == ERROR_MORE_DATA) Log("Insufficient buffer size more than %d.", cbData);
    if (status != ERROR_SUCCESS) return false;
    if (pcbRead) *pcbRead = cbData;
    return true;
}

bool PrinterDataReader::Read(LPCWSTR pszName, void* pBuffer, DWORD cbBuffer, DWORD dwSource, DWORD* pcbRead)
{
    // A read-only reader only reaches the defaults table and the spooler data.
    if (m_bReadOnly && dwSource != PDS_DEFAULT && dwSource != PDS_PRINTER) {
        Log("Invalid DataSource type(%d).", dwSource);
        return false;
    }
    DWORD dwError = 0;
    switch (dwSource) {
    case PDS_DEFAULT: return ReadDefault(pszName, pBuffer, cbBuffer, pcbRead);
    case PDS_PRINTER:
        if (ReadPrinterData(pszName, pBuffer, cbBuffer, pcbRead, &dwError)) return true;
        // ERROR_MORE_DATA means the value exists but is too big; falling back would return a
        // default in its place, so the read fails instead.
        if (dwError == ERROR_MORE_DATA) return false;
        return ReadDefault(pszName, pBuffer, cbBuffer, pcbRead);
    case PDS_USER:
        if (ReadUserStore(pszName, pBuffer, cbBuffer, pcbRead, &dwError)) return true;
        if (dwError == ERROR_MORE_DATA) return false;
        // A user value that is not found falls to the printer's "<name>Default" value and then to
        // the table. "OEMEnableFunction" is tried as the user value, then as
        // "OEMEnableFunctionDefault", then as the built-in default.
        [[fallthrough]];
    case PDS_PRINTER_DEFAULT: {
        const std::u16string name = Concat(pszName, u"Default");
        if (ReadPrinterData(name.c_str(), pBuffer, cbBuffer, pcbRead, &dwError)) return true;
        if (dwError == ERROR_MORE_DATA) return false;
        return ReadDefault(pszName, pBuffer, cbBuffer, pcbRead);
    }
    case PDS_RESERVED: KTPS_LOG(DBG_ERROR, "Currentry not implemented yet."); return false;
    default: Log("Invalid DataSource type(%d).", dwSource); return false;
    }
}

bool PrinterDataReader::WritePrinterData(LPCWSTR pszName, DWORD dwType, const void* pData, DWORD cbData)
{
    const BYTE* pBytes = static_cast<const BYTE*>(pData);
    if (SetPrinterDataW(m_hPrinter, pszName, dwType, pBytes, cbData) == ERROR_SUCCESS) return true;
    // The handle may lack the right to write: try again as administrator of the same printer.
    DWORD cbNeeded = 0;
    // Level 4 supplies the printer's name, which is used to open a second handle with full access;
    // that handle is closed after the one write.
    GetPrinterW(m_hPrinter, 4, nullptr, 0, &cbNeeded);
    if (cbNeeded == 0) return false;
    std::vector<BYTE> info(cbNeeded);
    if (!GetPrinterW(m_hPrinter, 4, info.data(), cbNeeded, &cbNeeded)) return false;
    PRINTER_DEFAULTSW defaults = {nullptr, nullptr, PRINTER_ALL_ACCESS};
    HANDLE hAdmin = nullptr;
    if (!OpenPrinterW(reinterpret_cast<PRINTER_INFO_4W*>(info.data())->pPrinterName, &hAdmin, &defaults)) return false;
    const DWORD dwError = SetPrinterDataW(hAdmin, pszName, dwType, pBytes, cbData);
    ClosePrinter(hAdmin);
    return dwError == ERROR_SUCCESS;
}

bool PrinterDataReader::WriteUserStore(LPCWSTR pszName, DWORD dwType, const void* pData, DWORD cbData)
{
    WCHAR szPath[kNameMax * 2];
    if (!UserKeyPath(szPath, kNameMax * 2)) return false;
    HKEY hPrinterKey = nullptr;
    DWORD dwDisposition = 0;
    if (RegCreateKeyExW(HKEY_CURRENT_USER, szPath, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &hPrinterKey,
                        &dwDisposition) != ERROR_SUCCESS)
        return false;
    if (dwDisposition == REG_CREATED_NEW_KEY) {
        // A new key records the printer's attributes, and keys of printers gone are cleared away.
        DWORD dwAttributes = 0, cbNeeded = 0;
        GetPrinterW(m_hPrinter, 4, nullptr, 0, &cbNeeded);
        std::vector<BYTE> info(cbNeeded ? cbNeeded : 1);
        if (cbNeeded && GetPrinterW(m_hPrinter, 4, info.data(), cbNeeded, &cbNeeded))
            dwAttributes = reinterpret_cast<PRINTER_INFO_4W*>(info.data())->Attributes;
        // The key's unnamed value holds the printer's attributes, or 0 when they cannot be read.
        RegSetValueExW(hPrinterKey, u"", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&dwAttributes), 4);
        std::u16string base = szPath;
        // Cutting the last path part gives the parent of all per-printer keys, whose stale
        // children are deleted.
        base.resize(base.rfind(u'\\'));
        DeleteStalePrinterKeys(base);
    }
    std::u16string subKey, value;
    SplitValueName(pszName, &subKey, &value);
    HKEY hKey = hPrinterKey;
    // A sub-key in the name is created under the printer key; on failure the printer key is closed
    // before returning.
    if (!subKey.empty() && RegCreateKeyExW(hPrinterKey, subKey.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &hKey,
                                           nullptr) != ERROR_SUCCESS) {
        RegCloseKey(hPrinterKey);
        return false;
    }
    const LSTATUS status = RegSetValueExW(hKey, value.c_str(), 0, dwType, static_cast<const BYTE*>(pData), cbData);
    if (hKey != hPrinterKey) RegCloseKey(hKey);
    RegCloseKey(hPrinterKey);
    return status == ERROR_SUCCESS;
}

bool PrinterDataReader::Write(LPCWSTR pszName, DWORD dwType, const void* pData, DWORD cbData, DWORD dwSource)
{
    if (m_bReadOnly && dwSource != PDS_DEFAULT && dwSource != PDS_PRINTER) {
        Log("Invalid DataSource type(%d).", dwSource);
        return false;
    }
    switch (dwSource) {
    // The defaults table is built in and cannot be written.
    case PDS_DEFAULT: KTPS_LOG(DBG_ERROR, "Cannot set the default value."); return false;
    case PDS_PRINTER: return WritePrinterData(pszName, dwType, pData, cbData);
    case PDS_USER: return WriteUserStore(pszName, dwType, pData, cbData);
    // The "Default" variant goes to spooler data, as "OEMEnableFunctionDefault" for
    // "OEMEnableFunction".
    case PDS_PRINTER_DEFAULT: return WritePrinterData(Concat(pszName, u"Default").c_str(), dwType, pData, cbData);
    case PDS_RESERVED: KTPS_LOG(DBG_ERROR, "Currentry not implemented yet."); return false;
    default: Log("Invalid DataSource type(%d).", dwSource); return false;
    }
}

bool PrinterDataReader::Delete(LPCWSTR pszName, DWORD dwSource)
{
    // Only per-user values can be deleted; every other source returns false.
    if (dwSource != PDS_USER) return false;
    std::u16string value;
    HKEY hKey = OpenUserValueKey(pszName, KEY_ALL_ACCESS, &value);
    if (!hKey) return false;
    const LSTATUS status = RegDeleteValueW(hKey, value.c_str());
    RegCloseKey(hKey);
    return status == ERROR_SUCCESS;
}

bool PrinterDataReader::TestCapability(DWORD dwMask)
{
    DWORD adwCapability[4] = {};
    if (!Read(u"OEMSupportCapability", adwCapability, sizeof adwCapability, PDS_PRINTER)) return false;
    // Only the first of the four words holds the capability bits tested here.
    return (adwCapability[0] & dwMask) != 0;
}

bool PrinterDataReader::TestEnableFunction(DWORD dwMask, int nSlot, DWORD dwSource)
{
    // Slots run 1 to 4 and map to array indexes 0 to 3.
    if (nSlot < 1 || nSlot > 4) {
        Log("Invalid slot no = %d.", static_cast<DWORD>(nSlot));
        return false;
    }
    DWORD adwEnable[4] = {};
    if (!Read(u"OEMEnableFunction", adwEnable, sizeof adwEnable, dwSource)) return false;
    return (adwEnable[nSlot - 1] & dwMask) != 0;
}

bool PrinterDataReader::IsPreConfig(int nLevel)
{
    DWORD dwDisable = 0;
    if (!Read(u"OEMDisablePSFeatures", &dwDisable, sizeof dwDisable, PDS_PRINTER)) return false;
    // Bit 31 marks pre-configuration at every level, bit 0 only at level 0.
    return (dwDisable & 0x80000000u) || (nLevel == 0 && (dwDisable & 0x1));
}

WORD PrinterDataReader::ReadWord(LPCWSTR pszName, WORD wFallback)
{
    DWORD dwValue = 0;
    if (!Read(pszName, &dwValue, sizeof dwValue, PDS_PRINTER)) return wFallback;
    // Only the low word is returned: a stored 0x00010002 gives 2.
    return LOWORD(dwValue);
}

bool PrinterDataReader::ReadText(LPCWSTR pszName, LPWSTR pszOut, DWORD cbOut)
{
    if (!pszOut || cbOut < 2) return false;
    // Zeroing first and forcing the last character to NUL leaves a terminated string even when the
    // stored text fills the buffer: with cbOut 64 the NUL goes at index 31.
    std::memset(pszOut, 0, cbOut);
    if (!Read(pszName, pszOut, cbOut, PDS_PRINTER)) return false;
    pszOut[cbOut / 2 - 1] = 0;
    return true;
}

// An absent choice reads as 7.
WORD PrinterDataReader::GetJobOwnerChoice() { return ReadWord(u"OEMSpecifyJobOwner", 7); }
bool PrinterDataReader::GetJobOwnerName(LPWSTR pszOut, DWORD cbOut) { return ReadText(u"OEMJobOwnerName", pszOut, cbOut); }
bool PrinterDataReader::GetJobOwnerPassword(LPWSTR pszOut, DWORD cbOut)
{
    return ReadText(u"OEMJobOwnerPassword", pszOut, cbOut);
}
bool PrinterDataReader::GetSecurePrintUserName(LPWSTR pszOut, DWORD cbOut)
{
    return ReadText(u"OEMSecurePrintUserName", pszOut, cbOut);
}
bool PrinterDataReader::GetSecurePrintPIN(LPWSTR pszOut, DWORD cbOut) { return ReadText(u"OEMSecurePrintPIN", pszOut, cbOut); }
bool PrinterDataReader::GetMailAddress(LPWSTR pszOut, DWORD cbOut) { return ReadText(u"OEMMailAddress", pszOut, cbOut); }

bool PrinterDataReader::GetJobAccountMode(DWORD* pdwMode)
{
    DWORD dwMode = 0;
    const bool bRead = Read(u"OEMJobAccountMode", &dwMode, sizeof dwMode, PDS_PRINTER);
    if (pdwMode) *pdwMode = bRead ? dwMode : 0;
    // True also when the mode cannot be read but the capability bit PDCAP_ACCOUNT_MODE_A is set;
    // *pdwMode is then 0.
    return (bRead && dwMode != 0) || TestCapability(PDCAP_ACCOUNT_MODE_A);
}

BYTE PrinterDataReader::GetJobAccountStatus()
{
    // An absent status reads as 1.
    BYTE bStatus[4] = {1};
    if (!Read(u"OEMJobAccountStatus", bStatus, sizeof bStatus, PDS_PRINTER)) return 1;
    return bStatus[0];
}

DWORD PrinterDataReader::GetJobAccountDefault()
{
    DWORD dwValue = 0;
    return Read(u"OEMJobAccountDefault", &dwValue, sizeof dwValue, PDS_PRINTER) ? dwValue : 0;
}

bool PrinterDataReader::GetJobAccountRecord(JobAccountRecord* pRecord)
{
    if (!pRecord) return false;
    // The buffer always has JOB_ACCOUNT_INFO_MAX bytes, the most the parser reads.
    std::vector<BYTE> data(JOB_ACCOUNT_INFO_MAX);
    DWORD cbRead = 0;
    const bool bRead = Read(u"OEMJobAccountInfo", data.data(), JOB_ACCOUNT_INFO_MAX, PDS_PRINTER, &cbRead);
    // A failed read parses no bytes, leaving the empty record with its absent flags.
    ParseJobAccountInfo(data.data(), bRead ? cbRead : 0, pRecord);
    return bRead;
}

WORD PrinterDataReader::GetSupportJCL() { return ReadWord(u"OEMSupportJCL", 0); }
WORD PrinterDataReader::GetSupportBrantel() { return ReadWord(u"OEMSupportBrantel", 0); }
WORD PrinterDataReader::GetSupportSecurePrint() { return ReadWord(u"OEMSupportSecurePrint", 0); }

// The four words are read and written back in one store transaction, so that a concurrent
// writer's change of another word is not undone.
bool PrinterDataReader::SetCapabilityWord(DWORD dwCapability)
{
    return platform::StoreTransaction([&] {
        DWORD adwCapability[4] = {};
        // A failed read leaves the other three words zero, and they are written back that way.
        Read(u"OEMSupportCapability", adwCapability, sizeof adwCapability, PDS_PRINTER);
        adwCapability[0] = dwCapability;
        return Write(u"OEMSupportCapability", REG_BINARY, adwCapability, sizeof adwCapability, PDS_PRINTER);
    });
}

// One transaction, as SetCapabilityWord: concurrent writers of other bits keep them.
bool PrinterDataReader::SetEnableFunctionBits(int nSlot, DWORD dwMask, bool bSet, DWORD dwSource)
{
    if (nSlot < 1 || nSlot > 4) {
        Log("Invalid slot no = %d.", static_cast<DWORD>(nSlot));
        return false;
    }
    return platform::StoreTransaction([&] {
        DWORD adwEnable[4] = {};
        // The current bits come from the user store when writing there, and from the printer value
        // for every other source, including the "Default" one.
        Read(u"OEMEnableFunction", adwEnable, sizeof adwEnable, dwSource == PDS_USER ? PDS_USER : PDS_PRINTER);
        if (bSet)
            adwEnable[nSlot - 1] |= dwMask;
        else
            adwEnable[nSlot - 1] &= ~dwMask;
        return Write(u"OEMEnableFunction", REG_BINARY, adwEnable, sizeof adwEnable, dwSource);
    });
}

bool PrinterDataReader::ReadInstallableOption(LPCSTR pszKeyword, LPSTR pszOption, DWORD cbOption)
{
    return ::ReadInstallableOption(m_hPrinter, pszKeyword, pszOption, cbOption);
}

bool ReadInstallableOption(HANDLE hPrinter, LPCSTR pszKeyword, LPSTR pszOption, DWORD cbOption)
{
    if (!hPrinter || !pszKeyword || !pszOption) return false;
    char szKeyword[256];
    char szPrefix[KW_PREFIX_SIZE] = {};
    // The keyword is renamed to the PPD's prefix only when that prefix is active; otherwise it is
    // copied, cut to 255 characters.
    if (GetPpdKeywordPrefix(hPrinter, szPrefix) && IsKeywordMappingActive(szPrefix))
        MapKeywordToPpd(pszKeyword, szPrefix, szKeyword, sizeof szKeyword);
    else
        std::snprintf(szKeyword, sizeof szKeyword, "%s", pszKeyword);
    DWORD dwType = 0, cbNeeded = 0;
    // The first query expects ERROR_MORE_DATA with the size; anything else, or a size of 0, means
    // there is no keyword block.
    if (GetPrinterDataW(hPrinter, u"FeatureKeyword", &dwType, nullptr, 0, &cbNeeded) != ERROR_MORE_DATA ||
        cbNeeded == 0)
        return false;
    std::vector<BYTE> data(cbNeeded);
    if (GetPrinterDataW(hPrinter, u"FeatureKeyword", &dwType, data.data(), cbNeeded, &cbNeeded) != ERROR_SUCCESS)
        return false;
    return FindFeatureKeywordOption(data.data(), cbNeeded, szKeyword, pszOption, cbOption);
}
