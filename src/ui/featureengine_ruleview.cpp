// The engine as the option rules see it (IRuleView): values, defaults and the printer's
// capabilities, installable options and model functions.
#include "ui/featureengine.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "modellib/oupm.h"
#include "ui/featureengine_internal.h"

using namespace featureengine;

namespace {

constexpr DWORD kConflictMessage = 1;  // the generic conflict message of a rule

void CopyText(const std::string& s, LPSTR psz, DWORD cb)
{
    if (!psz || !cb) return;
    const size_t n = std::min<size_t>(s.size(), cb - 1);
    std::memcpy(psz, s.data(), n);
    psz[n] = '\0';
}

}  // namespace

bool FeatureEngine::HasFeature(LPCSTR pszKeyword) { return pszKeyword && m_featureSet.count(pszKeyword) > 0; }

bool FeatureEngine::GetOptionText(LPCSTR pszKeyword, LPSTR pszValue, DWORD cbValue)
{
    std::string s;
    if (!GetOption(pszKeyword, &s) || s.size() >= cbValue) return false;
    CopyText(s, pszValue, cbValue);
    return true;
}

bool FeatureEngine::GetOptionInt(LPCSTR pszKeyword, LONG* plValue) { return GetIntOption(pszKeyword, plValue); }

bool FeatureEngine::GetDefaultOption(LPCSTR pszKeyword, LPSTR pszValue, DWORD cbValue)
{
    std::string s;
    if (!DefaultOption(pszKeyword, &s) || s.size() >= cbValue) return false;
    CopyText(s, pszValue, cbValue);
    return true;
}

bool FeatureEngine::TestCapability(DWORD dwMask)
{
    if (m_nCacheScopes == 0 || !m_bCapabilityCached) {
        DWORD adwCapability[4] = {};
        m_dwCapability = m_data.Read(u"OEMSupportCapability", adwCapability, sizeof adwCapability, PDS_PRINTER) ? adwCapability[0] : 0;
        m_bCapabilityCached = m_nCacheScopes > 0;
    }
    return (m_dwCapability & dwMask) != 0;
}

bool FeatureEngine::TestEnableFunction(DWORD dwMask, int nSlot) { return m_data.TestEnableFunction(dwMask, nSlot); }

bool FeatureEngine::ReadPrinterDword(LPCWSTR pszName, DWORD* pdwValue)
{
    return m_data.Read(pszName, pdwValue, sizeof *pdwValue);
}

bool FeatureEngine::ReadInstallableOption(LPCSTR pszKeyword, LPSTR pszOption, DWORD cbOption)
{
    // The host holds the printer-sticky settings of the sheet; the printer's data otherwise.
    std::string s;
    if (m_adapter.ReadOption(pszKeyword, &s) && s.size() < cbOption) {
        CopyText(s, pszOption, cbOption);
        return true;
    }
    return m_data.ReadInstallableOption(pszKeyword, pszOption, cbOption);
}

bool FeatureEngine::CallModelFunction(DWORD dwFunction, void* pIn, void* pOut)
{
    const OupmFunctionProc pfn = m_pfnModel;
    if (!pfn || !m_setup.pPrivate) return false;
    const WORD wModel = m_setup.pPrivate->wModelId;
    DWORD dwSupported = 0;
    pfn(OUPF_FUNCID_ISSUPPORTED, wModel, reinterpret_cast<void*>(static_cast<uintptr_t>(dwFunction)), &dwSupported);
    if (!dwSupported) return false;
    pfn(dwFunction, wModel, pIn, pOut);
    return true;
}

bool FeatureEngine::CanCreateAccountTool()
{
    // The account management tool is an outside COM class this platform does not register.
    return false;
}

bool FeatureEngine::HostWhyConstrained(LPCSTR pszKeyword, LPCSTR pszOption, std::vector<ConstraintReason>* pReasons)
{
    const char* feature = HostFeatureOf(pszKeyword);
    if (!feature || std::strcmp(pszKeyword, "$FitToPage") == 0) return true;
    std::vector<std::pair<std::string, std::string>> reasons;
    if (!m_adapter.ListReasons(feature, pszOption, &reasons)) return true;
    for (auto& [k, v] : reasons) pReasons->push_back({k, v, kConflictMessage});
    return true;
}

bool FeatureEngine::MemoryTestPasses()
{
    // Collated copies are held in memory only on a monochrome printer with 192 MB or more.
    std::string memory;
    if (IsColorDevice() || !m_adapter.ReadOption("InstalledMemory", &memory)) return false;
    return std::atoi(memory.c_str()) >= 192;
}
