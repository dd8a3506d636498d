// The driver-setting services of the core-UI interface (IPrintOemDriverUI): a feature's current
// option, and an installable option written into the printer's own settings.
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

}  // namespace psdriver
