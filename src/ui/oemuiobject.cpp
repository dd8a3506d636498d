#include "ui/oemuiobject.h"

#include <cstring>

#include "common/debug.h"
#include "common/devmode.h"
#include "platform/memcheck.h"
#include "platform/spooler.h"
#include "ui/commonuiprop.h"
#include "ui/coreuiadapter.h"
#include "ui/printerinit.h"
#include "ui/propertysheets.h"
#include "ui/uidevmode.h"
#include "ui/userkeys.h"

namespace {

constexpr DWORD kSignature = 0x46424644;
constexpr DWORD kInterfaceVersion = 0x00010000;
constexpr DWORD kPluginVersion = 0x30343030;  // the bytes "0040"
constexpr DWORD kFullPrinterAccess = 0xF000C;
constexpr DWORD kDriverInfoVersion3 = 3;
// OEMDisablePSFeatures bits that turn the document events off.
constexpr DWORD kDisableDocumentEvents = 0x80000001;

// Opens a printer by name with full printer access; null when it cannot be opened.
HANDLE OpenForInitialisation(LPWSTR pszPrinter)
{
    PRINTER_DEFAULTSW defaults{};
    defaults.DesiredAccess = kFullPrinterAccess;
    HANDLE hPrinter = nullptr;
    if (!pszPrinter || !OpenPrinterW(pszPrinter, &hPrinter, &defaults)) return nullptr;
    return hPrinter;
}

// Runs the printer initialisation on the named printer.
bool InitializeNamedPrinter(LPWSTR pszPrinter, bool bFirstInstall)
{
    HANDLE hPrinter = OpenForInitialisation(pszPrinter);
    if (!hPrinter) return false;
    const bool bOk = InitializePrinter(hPrinter, bFirstInstall);
    ClosePrinter(hPrinter);
    return bOk;
}

// Removes the user's key of the named printer in the per-user store.
void RemoveNamedUserKey(LPWSTR pszPrinter)
{
    HANDLE hPrinter = OpenForInitialisation(pszPrinter);
    if (!hPrinter) return;
    RemoveUserKey(hPrinter);
    ClosePrinter(hPrinter);
}

}  // namespace

OemUiObject::~OemUiObject()
{
    delete m_pAdapter;
    if (m_pCoreUI) m_pCoreUI->Release();
}

// IUnknown and IPrintOemUI give the object; IPrintOemUI2 gives it and remembers the ask.
HRESULT OemUiObject::QueryInterface(REFIID riid, void** ppv)
{
    if (!ppv) return E_POINTER;
    *ppv = nullptr;
    if (riid == IID_IPrintOemUI2) m_bOemUI2 = true;
    else if (!(riid == IID_IUnknown) && !(riid == IID_IPrintOemUI)) return E_NOINTERFACE;
    *ppv = static_cast<IPrintOemUI2*>(this);
    AddRef();
    return S_OK;
}

// Counts one more user.
ULONG OemUiObject::AddRef() { return static_cast<ULONG>(InterlockedIncrement(&m_cRef)); }

// Counts one user less; the last one deletes the object with its adapter and core-UI interface.
ULONG OemUiObject::Release()
{
    const LONG c = InterlockedDecrement(&m_cRef);
    if (c == 0) delete this;
    return static_cast<ULONG>(c);
}

// The plug-in's signature and versions, one DWORD each.
HRESULT OemUiObject::GetInfo(DWORD dwMode, PVOID pBuffer, DWORD cbSize, PDWORD pcbNeeded)
{
    DWORD dwValue = 0;
    switch (dwMode) {
    case OEMGI_GETSIGNATURE: dwValue = kSignature; break;
    case OEMGI_GETINTERFACEVERSION: dwValue = kInterfaceVersion; break;
    case OEMGI_GETVERSION: dwValue = kPluginVersion; break;
    default:
        if (pcbNeeded) *pcbNeeded = 0;
        SetLastError(ERROR_INVALID_PARAMETER);
        return E_FAIL;
    }
    if (pBuffer && IsBadWritePtr(pBuffer, cbSize)) {
        if (pcbNeeded) *pcbNeeded = 0;
        SetLastError(ERROR_INVALID_PARAMETER);
        return E_FAIL;
    }
    if (pcbNeeded) *pcbNeeded = sizeof dwValue;
    if (!pBuffer || cbSize < sizeof dwValue) {
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return E_FAIL;
    }
    std::memcpy(pBuffer, &dwValue, sizeof dwValue);
    return S_OK;
}

// Size, default, convert and merge of the private DEVMODE.
HRESULT OemUiObject::DevMode(DWORD dwMode, POEMDMPARAM pOemDMParam)
{
    const DevModeRequestSteps steps = {ApplyDefaultStartValues, ApplyFirstMergePaperSize, nullptr};
    return HandleDevModeRequest(dwMode, pOemDMParam, &steps) ? S_OK : E_FAIL;
}

// Takes the driver's core-UI interface, once.
HRESULT OemUiObject::PublishDriverInterface(IUnknown* pIUnknown)
{
    if (!m_pCoreUI && pIUnknown &&
        FAILED(pIUnknown->QueryInterface(IID_IPrintCoreUI2, reinterpret_cast<void**>(&m_pCoreUI))))
        m_pCoreUI = nullptr;
    return m_pCoreUI ? S_OK : E_FAIL;
}

// The driver's option tree; only a driver that speaks IPrintOemUI2 with a core-UI interface.
HRESULT OemUiObject::CommonUIProp(DWORD dwMode, POEMCUIPPARAM pOemCUIPParam)
{
    if (!m_bOemUI2 || !m_pCoreUI) {
        ShowIncompatibleDriverWarning();
        return E_NOTIMPL;
    }
    return RunCommonUIProp(dwMode, pOemCUIPParam, m_pCoreUI) ? S_OK : E_FAIL;
}

// The printing-preferences pages; the adapter is made on first use and kept.
HRESULT OemUiObject::DocumentPropertySheets(PPROPSHEETUI_INFO pPSUIInfo, LPARAM lParam)
{
    if (!m_bOemUI2) return E_NOTIMPL;
    if (!m_pAdapter && m_pCoreUI && pPSUIInfo && pPSUIInfo->lParamInit) {
        const auto* pParam = reinterpret_cast<POEMUIPSPARAM>(pPSUIInfo->lParamInit);
        m_pAdapter = new CoreUIAdapter(m_pCoreUI, pParam->poemuiobj, pParam->hPrinter);
    }
    return RunDocumentPropertySheets(pPSUIInfo, lParam, m_pCoreUI, m_pAdapter) ? S_OK : E_FAIL;
}

// The printer-properties pages.
HRESULT OemUiObject::DevicePropertySheets(PPROPSHEETUI_INFO pPSUIInfo, LPARAM lParam)
{
    if (!m_bOemUI2) return E_NOTIMPL;
    return RunDevicePropertySheets(pPSUIInfo, lParam, m_pCoreUI) ? S_OK : E_FAIL;
}

// Not offered.
HRESULT OemUiObject::DevQueryPrintEx(POEMUIOBJ, PVOID, DEVMODEW*, PVOID) { return E_NOTIMPL; }

// Only the media-ready list is left to the driver; every other answer stays the driver's.
HRESULT OemUiObject::DeviceCapabilities(POEMUIOBJ, HANDLE, LPWSTR, WORD wCapability, PVOID, DEVMODEW*, PVOID, DWORD,
                                        DWORD*)
{
    return wCapability == DC_MEDIAREADY ? E_NOTIMPL : S_OK;
}

// A new driver on an installed printer: the initialisation without the first-install steps.
HRESULT OemUiObject::UpgradePrinter(DWORD, BYTE* pDriverUpgradeInfo)
{
    if (!pDriverUpgradeInfo) return E_FAIL;
    auto* pInfo = reinterpret_cast<DRIVER_UPGRADE_INFO_1W*>(pDriverUpgradeInfo);
    return InitializeNamedPrinter(pInfo->pPrinterName, false) ? S_OK : E_FAIL;
}

// Installation initialises the printer and tidies the per-user store; deletion removes the
// user's key of the printer.
HRESULT OemUiObject::PrinterEvent(LPWSTR pPrinterName, INT iDriverEvent, DWORD, LPARAM)
{
    switch (iDriverEvent) {
    case PRINTER_EVENT_INITIALIZE: {
        const bool bOk = InitializeNamedPrinter(pPrinterName, true);
        RemoveOrphanedUserKeys();
        return bOk ? S_OK : E_FAIL;
    }
    case PRINTER_EVENT_DELETE_CONNECTION:
    case PRINTER_EVENT_DELETE: RemoveNamedUserKey(pPrinterName); return S_OK;
    default: return S_OK;
    }
}

// A driver installed with a level-3 record initialises the printer the record names.
HRESULT OemUiObject::DriverEvent(DWORD dwDriverEvent, DWORD dwLevel, BYTE* pDriverInfo, LPARAM)
{
    if (dwDriverEvent != DRIVER_EVENT_INITIALIZE || dwLevel != 3 || !pDriverInfo) return S_OK;
    auto* pInfo = reinterpret_cast<DRIVER_INFO_3W*>(pDriverInfo);
    if (pInfo->cVersion != kDriverInfoVersion3) return S_OK;
    InitializeNamedPrinter(pInfo->pName, true);
    return S_OK;
}

// Not offered.
HRESULT OemUiObject::QueryColorProfile(HANDLE, POEMUIOBJ, DEVMODEW*, PVOID, ULONG, void*, ULONG*, ULONG*)
{
    return E_NOTIMPL;
}

// Not offered.
HRESULT OemUiObject::FontInstallerDlgProc(HWND, UINT, WPARAM, LPARAM) { return E_NOTIMPL; }

// Not offered.
HRESULT OemUiObject::UpdateExternalFonts(HANDLE, HANDLE, LPWSTR) { return E_NOTIMPL; }

// Tells the private DEVMODE whether the driver prints the job as a booklet.
HRESULT OemUiObject::QueryJobAttributes(HANDLE, DEVMODEW* pDevmode, DWORD, BYTE* lpAttributeInfo)
{
    OEMPrivateDevmode* pdm = pDevmode ? GetPrivateDevmode(pDevmode) : nullptr;
    if (!pdm || !lpAttributeInfo) return E_FAIL;
    const auto* pInfo = reinterpret_cast<const ATTRIBUTE_INFO_1*>(lpAttributeInfo);
    const DWORD dwBooklet = (pInfo->dwDrvPageOrderFlags & BOOKLET_PRINT) ? 1 : 0;
    SetDmKeyword(pdm, "$BookletSetting", &dwBooklet);
    return S_OK;
}

// The driver's own document pages give way to the plug-in's.
HRESULT OemUiObject::HideStandardUI(DWORD dwMode) { return dwMode == OEMCUIP_DOCPROP ? S_OK : E_NOTIMPL; }

// The document events, unless the printer data turns them off.
HRESULT OemUiObject::DocumentEvent(HANDLE hPrinter, HDC, INT, ULONG, PVOID, ULONG, PVOID, INT* piResult)
{
    DWORD dwDisable = 0, dwType = 0, cbNeeded = 0;
    if (GetPrinterDataW(hPrinter, u"OEMDisablePSFeatures", &dwType, reinterpret_cast<BYTE*>(&dwDisable),
                        sizeof dwDisable, &cbNeeded) != ERROR_SUCCESS)
        dwDisable = 0;
    if (dwDisable & kDisableDocumentEvents) {
        if (piResult) *piResult = DOCUMENTEVENT_UNSUPPORTED;
        return E_NOTIMPL;
    }
    if (piResult) *piResult = DOCUMENTEVENT_SUCCESS;
    return S_OK;
}
