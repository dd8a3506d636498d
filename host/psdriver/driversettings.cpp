// The driver-setting services of the core-UI interface (IPrintOemDriverUI): a feature's current
// option, an installable option written into the printer's own settings, and a driver tree
// item a plug-in changed.
#include <cstring>

#include "installedoptions.h"
#include "ppdcoreui.h"

namespace psdriver {

namespace {

// Feature "names" below this are OEMGDS_ constants, not strings.
constexpr ULONG_PTR kLastSettingConstant = 0xFFFF;

}  // namespace

// One option string, terminated; too small a buffer fails with the size it needs.
HRESULT PpdCoreUI::DrvGetDriverSetting(PVOID, LPCSTR pszFeature, PVOID pOutput, DWORD cbSize, PDWORD pcbNeeded,
                                       PDWORD pdwOptionsReturned)
{
    if (pdwOptionsReturned) *pdwOptionsReturned = 0;
    if (reinterpret_cast<ULONG_PTR>(pszFeature) <= kLastSettingConstant) return E_NOTIMPL;
    const std::string option = m_core->Option(pszFeature);
    if (option.empty()) return E_FAIL;
    const auto cbNeeded = static_cast<DWORD>(option.size() + 1);
    if (pcbNeeded) *pcbNeeded = cbNeeded;
    if (!pOutput || cbSize < cbNeeded) return E_FAIL;
    std::memcpy(pOutput, option.c_str(), cbNeeded);
    if (pdwOptionsReturned) *pdwOptionsReturned = 1;
    return S_OK;
}

// Only an installable option with a choice of the PPD is taken; the sheet's session sees the
// printer fitted so from then on.
HRESULT PpdCoreUI::DrvUpgradeRegistrySetting(HANDLE hPrinter, LPCSTR pszFeature, LPCSTR pszOption)
{
    if (!hPrinter || !pszFeature || !pszOption) return E_FAIL;
    if (!IsInstallableOption(m_core->ppd(), pszFeature) || !m_core->Offers(pszFeature, pszOption)) return E_FAIL;
    if (!StoreInstalledOption(hPrinter, pszFeature, pszOption)) return E_FAIL;
    m_core->Select(pszFeature, pszOption);
    return S_OK;
}

void PpdCoreUI::SetDriverItems(DWORD dwMode, OPTITEM* pItems, DWORD cItems)
{
    m_dwItemsMode = dwMode;
    m_pDriverItems = pItems;
    m_cDriverItems = cItems;
}

// Only an item of the driver's own tree of that sheet, with a selection among its feature's
// choices, is taken: the session's option follows (so the constraints and the driver-setting
// answers see it at once), and the item is marked changed so the tree redraws it and OK stores
// it. Anything else fails and changes nothing.
HRESULT PpdCoreUI::DrvUpdateUISetting(PVOID, PVOID pOptItem, DWORD, DWORD dwMode)
{
    auto* pItem = static_cast<OPTITEM*>(pOptItem);
    if (!pItem || dwMode != m_dwItemsMode || !m_pDriverItems) return E_FAIL;
    if (pItem < m_pDriverItems || pItem >= m_pDriverItems + m_cDriverItems) return E_FAIL;
    const char* pszFeature = reinterpret_cast<const char*>(pItem->UserData);
    ppd_option_t* option = pszFeature && *pszFeature ? ppdFindOption(m_core->ppd(), pszFeature) : nullptr;
    if (!option || pItem->Sel < 0 || pItem->Sel >= option->num_choices) return E_FAIL;
    m_core->Select(pszFeature, option->choices[pItem->Sel].choice);
    pItem->Flags |= OPTIF_CHANGED;
    return S_OK;
}

}  // namespace psdriver
