/*
 * Keeps the plug-in on its "KT" keywords while the host core UI uses the installed PPD's prefix.
 * Single keywords going in pass through In, and keyword lists going in are rebuilt by InList.
 * Lists coming back are rewritten in place by OutList, and only after a call returns S_OK. Option
 * keywords and attribute names are never mapped. The constructor fixes the prefix and whether
 * mapping is on; with it off, every keyword passes unchanged. The List, Read and Write helpers
 * wrap the raw calls in fixed stack buffers and turn multi-strings into vectors.
 */
#include "ui/coreuiadapter.h"

#include <cstring>

namespace {

// Each helper puts a buffer of this size on the stack. The needed size written back is never used
// for a retry, so a list that does not fit makes the helper report false.
constexpr DWORD kListBuffer = 3072;  // the largest keyword list the engine asks for

// Stops at the first empty string or after cb bytes, and strnlen keeps each read inside the
// buffer. Example: "A\0BC\0\0" with cb 6 gives "A" at 0 and "BC" at 2, then the empty string at 5
// ends the loop. An empty list gives an empty vector.
std::vector<std::string> Split(const char* p, DWORD cb)
{
    std::vector<std::string> out;
    DWORD pos = 0;
    while (pos < cb && p[pos]) {
        const size_t n = strnlen(p + pos, cb - pos);
        out.emplace_back(p + pos, n);
        pos += static_cast<DWORD>(n + 1);
    }
    return out;
}

}  // namespace

CoreUIAdapter::CoreUIAdapter(IPrintCoreUI2* pCoreUI, POEMUIOBJ pOemUIObj, HANDLE hPrinter)
    : m_pCoreUI(pCoreUI), m_pOemUIObj(pOemUIObj)
{
    // m_bMapping stays false when the prefix cannot be read; otherwise IsKeywordMappingActive
    // decides from the prefix.
    if (GetPpdKeywordPrefix(hPrinter, m_szPrefix)) m_bMapping = IsKeywordMappingActive(m_szPrefix);
}

// A null keyword becomes an empty string. The buffer holds the input's length plus a NUL, which is
// enough because the mapping keeps lengths. The resize trims at the first NUL.
std::string CoreUIAdapter::In(LPCSTR pszKeyword) const
{
    if (!pszKeyword) return "";
    if (!m_bMapping) return pszKeyword;
    std::string out(std::strlen(pszKeyword) + 1, '\0');
    MapKeywordToPpd(pszKeyword, m_szPrefix, out.data(), static_cast<DWORD>(out.size()));
    out.resize(std::strlen(out.c_str()));
    return out;
}

// i counts strings, so with bPairs only even positions, the features, are touched. Example with
// prefix "AB": the pairs "ABStaple\0ABLeft\0\0" become "KTStaple\0ABLeft\0\0". Strings under two
// bytes and features without the prefix stay as they are.
void CoreUIAdapter::OutList(LPSTR pmsz, DWORD cb, bool bPairs) const
{
    if (!m_bMapping || !pmsz) return;
    DWORD pos = 0;
    for (size_t i = 0; pos < cb && pmsz[pos]; ++i) {
        const size_t n = strnlen(pmsz + pos, cb - pos);
        // Both prefixes are two letters: the rewrite keeps every length and offset.
        if ((!bPairs || i % 2 == 0) && n >= 2 && std::strncmp(pmsz + pos, m_szPrefix, 2) == 0)
            std::memcpy(pmsz + pos, "KT", 2);
        pos += static_cast<DWORD>(n + 1);
    }
}

std::string CoreUIAdapter::InList(LPCSTR pmsz, DWORD cb, bool bPairs) const
{
    std::string out;
    size_t i = 0;
    // Because of the short-circuit, i++ runs only in pair mode. An empty input yields a lone NUL,
    // which is an empty multi-string.
    for (const std::string& s : Split(pmsz, cb)) out += ((!bPairs || i++ % 2 == 0) ? In(s.c_str()) : s) + '\0';
    return out + '\0';
}

HRESULT CoreUIAdapter::GetOptions(DWORD dwFlags, LPCSTR pmszRequested, DWORD cbIn, LPSTR pmszBuf, DWORD cbSize,
                                  DWORD* pcbNeeded)
{
    HRESULT hr;
    // A null request is passed on as null with a length of zero.
    if (pmszRequested) {
        const std::string in = InList(pmszRequested, cbIn, false);
        hr = m_pCoreUI->GetOptions(m_pOemUIObj, dwFlags, in.data(), static_cast<DWORD>(in.size()), pmszBuf, cbSize,
                                   pcbNeeded);
    } else {
        hr = m_pCoreUI->GetOptions(m_pOemUIObj, dwFlags, nullptr, 0, pmszBuf, cbSize, pcbNeeded);
    }
    // The reply is feature/option pairs, so only the features are turned back to "KT".
    if (hr == S_OK) OutList(pmszBuf, cbSize, true);
    return hr;
}

HRESULT CoreUIAdapter::SetOptions(DWORD dwFlags, LPCSTR pmszBuf, DWORD cbIn, DWORD* pdwResult)
{
    // Only the feature of each pair is mapped; option keywords go out as given.
    const std::string in = InList(pmszBuf, cbIn, true);
    return m_pCoreUI->SetOptions(m_pOemUIObj, dwFlags, in.data(), static_cast<DWORD>(in.size()), pdwResult);
}

HRESULT CoreUIAdapter::EnumConstrainedOptions(DWORD dwFlags, LPCSTR pszFeature, LPSTR pmszList, DWORD cbSize,
                                              DWORD* pcbNeeded)
{
    // The reply lists option keywords only, so it comes back unmapped.
    return m_pCoreUI->EnumConstrainedOptions(m_pOemUIObj, dwFlags, In(pszFeature).c_str(), pmszList, cbSize,
                                             pcbNeeded);
}

HRESULT CoreUIAdapter::WhyConstrained(DWORD dwFlags, LPCSTR pszFeature, LPCSTR pszOption, LPSTR pmszReasonList,
                                      DWORD cbSize, DWORD* pcbNeeded)
{
    // pszOption is not mapped; the reasons come back as pairs whose features are mapped back.
    const HRESULT hr = m_pCoreUI->WhyConstrained(m_pOemUIObj, dwFlags, In(pszFeature).c_str(), pszOption,
                                                 pmszReasonList, cbSize, pcbNeeded);
    if (hr == S_OK) OutList(pmszReasonList, cbSize, true);
    return hr;
}

HRESULT CoreUIAdapter::GetGlobalAttribute(DWORD dwFlags, LPCSTR pszAttribute, DWORD* pdwDataType, BYTE* pbData,
                                          DWORD cbSize, DWORD* pcbNeeded)
{
    return m_pCoreUI->GetGlobalAttribute(m_pOemUIObj, dwFlags, pszAttribute, pdwDataType, pbData, cbSize, pcbNeeded);
}

HRESULT CoreUIAdapter::GetFeatureAttribute(DWORD dwFlags, LPCSTR pszFeature, LPCSTR pszAttribute, DWORD* pdwDataType,
                                           BYTE* pbData, DWORD cbSize, DWORD* pcbNeeded)
{
    return m_pCoreUI->GetFeatureAttribute(m_pOemUIObj, dwFlags, In(pszFeature).c_str(), pszAttribute, pdwDataType,
                                          pbData, cbSize, pcbNeeded);
}

HRESULT CoreUIAdapter::GetOptionAttribute(DWORD dwFlags, LPCSTR pszFeature, LPCSTR pszOption, LPCSTR pszAttribute,
                                          DWORD* pdwDataType, BYTE* pbData, DWORD cbSize, DWORD* pcbNeeded)
{
    return m_pCoreUI->GetOptionAttribute(m_pOemUIObj, dwFlags, In(pszFeature).c_str(), pszOption, pszAttribute,
                                         pdwDataType, pbData, cbSize, pcbNeeded);
}

HRESULT CoreUIAdapter::EnumFeatures(DWORD dwFlags, LPSTR pmszList, DWORD cbSize, DWORD* pcbNeeded)
{
    const HRESULT hr = m_pCoreUI->EnumFeatures(m_pOemUIObj, dwFlags, pmszList, cbSize, pcbNeeded);
    // Every string is a feature, so the whole list is mapped.
    if (hr == S_OK) OutList(pmszList, cbSize, false);
    return hr;
}

HRESULT CoreUIAdapter::EnumOptions(DWORD dwFlags, LPCSTR pszFeature, LPSTR pmszList, DWORD cbSize, DWORD* pcbNeeded)
{
    return m_pCoreUI->EnumOptions(m_pOemUIObj, dwFlags, In(pszFeature).c_str(), pmszList, cbSize, pcbNeeded);
}

bool CoreUIAdapter::ListOptions(LPCSTR pszFeature, std::vector<std::string>* pOptions)
{
    char buf[kListBuffer];
    DWORD cb = 0;
    if (EnumOptions(0, pszFeature, buf, sizeof buf, &cb) != S_OK) return false;
    *pOptions = Split(buf, sizeof buf);
    return true;
}

bool CoreUIAdapter::ListConstrained(LPCSTR pszFeature, std::vector<std::string>* pOptions)
{
    char buf[kListBuffer];
    DWORD cb = 0;
    if (EnumConstrainedOptions(0, pszFeature, buf, sizeof buf, &cb) != S_OK) return false;
    *pOptions = Split(buf, sizeof buf);
    return true;
}

bool CoreUIAdapter::ListReasons(LPCSTR pszFeature, LPCSTR pszOption,
                                std::vector<std::pair<std::string, std::string>>* pReasons)
{
    char buf[kListBuffer];
    DWORD cb = 0;
    pReasons->clear();
    if (WhyConstrained(0, pszFeature, pszOption, buf, sizeof buf, &cb) != S_OK) return false;
    const std::vector<std::string> items = Split(buf, sizeof buf);
    // Reasons come as feature/option pairs; an odd last string is dropped.
    for (size_t i = 0; i + 1 < items.size(); i += 2) pReasons->emplace_back(items[i], items[i + 1]);
    return true;
}

bool CoreUIAdapter::ListFeatures(std::vector<std::string>* pFeatures)
{
    char buf[kListBuffer];
    DWORD cb = 0;
    if (EnumFeatures(0, buf, sizeof buf, &cb) != S_OK) return false;
    *pFeatures = Split(buf, sizeof buf);
    return true;
}

bool CoreUIAdapter::ReadOption(LPCSTR pszFeature, std::string* pOption)
{
    // The request is the one-feature multi-string "feature\0\0". Any reply other than exactly one
    // pair returns false and leaves *pOption untouched.
    const std::string request = std::string(pszFeature) + '\0' + '\0';
    char buf[256];
    DWORD cb = 0;
    if (GetOptions(0, request.data(), static_cast<DWORD>(request.size()), buf, sizeof buf, &cb) != S_OK) return false;
    const std::vector<std::string> items = Split(buf, sizeof buf);
    if (items.size() != 2) return false;
    *pOption = items[1];
    return true;
}

bool CoreUIAdapter::WriteOption(LPCSTR pszFeature, LPCSTR pszOption)
{
    // SETOPTIONS_FLAG_KEEP_CONFLICT keeps any conflict the new option causes rather than resolving
    // it. dwResult is ignored; only S_OK counts.
    const std::string pair = std::string(pszFeature) + '\0' + pszOption + '\0' + '\0';
    DWORD dwResult = 0;
    return SetOptions(SETOPTIONS_FLAG_KEEP_CONFLICT, pair.data(), static_cast<DWORD>(pair.size()), &dwResult) == S_OK;
}

bool CoreUIAdapter::ReadTextAttribute(LPCSTR pszFeature, LPCSTR pszAttribute, std::string* pValue)
{
    char buf[256];
    DWORD dwType = 0, cb = 0;
    // One byte is held back from the core UI so the text can always be terminated. Non-ASCII data
    // fails.
    if (GetFeatureAttribute(0, pszFeature, pszAttribute, &dwType, reinterpret_cast<BYTE*>(buf), sizeof buf - 1, &cb) !=
            S_OK ||
        dwType != kADT_ASCII)
        return false;
    buf[sizeof buf - 1] = '\0';
    *pValue = buf;
    return true;
}
