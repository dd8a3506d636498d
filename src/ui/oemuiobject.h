// The OEM UI object the PostScript driver calls for the plug-in's user interface: the private
// DEVMODE, the driver's option tree, the property sheets, and the printer, driver and job
// events. Each method's work lives in the file named for it; this object holds what they share.
#pragma once

#include "common/memory.h"
#include "platform/oemuiplugin.h"

// Only a pointer to this type is held, so a forward declaration is enough here.
class CoreUIAdapter;

// COM counts references to this object, so copying is deleted: a copy would carry the same
// m_pCoreUI and m_pAdapter pointers but keep a reference count of its own.
class OemUiObject final : public HeapObject, public IPrintOemUI2 {
public:
    OemUiObject() = default;
    ~OemUiObject();
    OemUiObject(const OemUiObject&) = delete;
    OemUiObject& operator=(const OemUiObject&) = delete;

    // slots 0-2
    HRESULT QueryInterface(REFIID riid, void** ppv) override;
    // AddRef and Release work on m_cRef, and they are the only way the object's lifetime is shared
    // with the driver.
    ULONG AddRef() override;
    ULONG Release() override;
    // slots 3-16
    HRESULT GetInfo(DWORD dwMode, PVOID pBuffer, DWORD cbSize, PDWORD pcbNeeded) override;
    HRESULT DevMode(DWORD dwMode, POEMDMPARAM pOemDMParam) override;
    HRESULT PublishDriverInterface(IUnknown* pIUnknown) override;
    HRESULT CommonUIProp(DWORD dwMode, POEMCUIPPARAM pOemCUIPParam) override;
    HRESULT DocumentPropertySheets(PPROPSHEETUI_INFO pPSUIInfo, LPARAM lParam) override;
    HRESULT DevicePropertySheets(PPROPSHEETUI_INFO pPSUIInfo, LPARAM lParam) override;
    HRESULT DevQueryPrintEx(POEMUIOBJ poemuiobj, PVOID pDQPInfo, DEVMODEW* pPublicDM, PVOID pOEMDM) override;
    HRESULT DeviceCapabilities(POEMUIOBJ poemuiobj, HANDLE hPrinter, LPWSTR pDeviceName, WORD wCapability,
                               PVOID pOutput, DEVMODEW* pPublicDM, PVOID pOEMDM, DWORD dwOld, DWORD* dwResult) override;
    HRESULT UpgradePrinter(DWORD dwLevel, BYTE* pDriverUpgradeInfo) override;
    HRESULT PrinterEvent(LPWSTR pPrinterName, INT iDriverEvent, DWORD dwFlags, LPARAM lParam) override;
    HRESULT DriverEvent(DWORD dwDriverEvent, DWORD dwLevel, BYTE* pDriverInfo, LPARAM lParam) override;
    HRESULT QueryColorProfile(HANDLE hPrinter, POEMUIOBJ poemuiobj, DEVMODEW* pPublicDM, PVOID pOEMDM,
                              ULONG ulQueryMode, void* pvProfileData, ULONG* pcbProfileData,
                              ULONG* pflProfileData) override;
    HRESULT FontInstallerDlgProc(HWND hWnd, UINT usMsg, WPARAM wParam, LPARAM lParam) override;
    HRESULT UpdateExternalFonts(HANDLE hPrinter, HANDLE hHeap, LPWSTR pwstrCartridges) override;
    // slots 17-19
    HRESULT QueryJobAttributes(HANDLE hPrinter, DEVMODEW* pDevmode, DWORD dwLevel, BYTE* lpAttributeInfo) override;
    HRESULT HideStandardUI(DWORD dwMode) override;
    HRESULT DocumentEvent(HANDLE hPrinter, HDC hdc, INT iEsc, ULONG cbIn, PVOID pvIn, ULONG cbOut, PVOID pvOut,
                          INT* piResult) override;

private:
    // Starts at 1, so whoever creates the object holds the first reference without calling AddRef.
    volatile LONG m_cRef = 1;
    // The driver's core UI helper interface. It stays null until one is obtained, so every user
    // must check it first.
    IPrintCoreUI2* m_pCoreUI = nullptr;
    // Kept beside m_pCoreUI and also null until set, so users must check it before calling through
    // it.
    CoreUIAdapter* m_pAdapter = nullptr;
    bool m_bOemUI2 = false;
};
