// The UI plug-in interface the PostScript driver calls (IPrintOemUI and IPrintOemUI2), with the
// blocks of its printer, driver and job calls. Written from the behaviour the plug-in relies
// on; identifiers carry the published values.
#pragma once

#include "platform/com.h"
#include "platform/devmode.h"
#include "platform/oemui.h"
#include "platform/propsheetui.h"
#include "platform/types.h"
#include "platform/ui/gditypes.h"

// Laid out as a GUID (one 32-bit field, two 16-bit fields, eight bytes); one changed byte makes it
// a different id.
inline constexpr CLSID CLSID_OEMUI = {0xABCE80D7, 0x9F46, 0x11D1, {0x88, 0x2A, 0x00, 0xC0, 0x4F, 0xB9, 0x61, 0xEC}};
inline constexpr IID IID_IPrintOemUI = {0xC6A7A9D0, 0x774C, 0x11D1, {0x94, 0x7F, 0x00, 0xA0, 0xC9, 0x06, 0x40, 0xB8}};
// IPrintOemUI2 has its own id because it adds three methods, so a plug-in that answers only
// IID_IPrintOemUI offers none of them.
inline constexpr IID IID_IPrintOemUI2 = {0x292515F9, 0xB54B, 0x489B, {0x92, 0x75, 0xBA, 0xB5, 0x68, 0x21, 0x39, 0x5E}};

// PrinterEvent events.
constexpr INT PRINTER_EVENT_ADD_CONNECTION = 1;
// PRINTER_EVENT_ codes are INT, the type of PrinterEvent's iDriverEvent, while DRIVER_EVENT_ codes
// are DWORD for DriverEvent; both sets start at 1, so 1 and 2 mean different events depending on
// which method delivered them.
constexpr INT PRINTER_EVENT_DELETE_CONNECTION = 2;
constexpr INT PRINTER_EVENT_INITIALIZE = 3;
constexpr INT PRINTER_EVENT_DELETE = 4;

// DriverEvent events.
constexpr DWORD DRIVER_EVENT_INITIALIZE = 1;
constexpr DWORD DRIVER_EVENT_DELETE = 2;

// DeviceCapabilities capabilities the plug-in tells apart.
constexpr WORD DC_PAPERS = 2;
constexpr WORD DC_MEDIAREADY = 29;

// QueryJobAttributes: the driver's page-order flags.
constexpr DWORD BOOKLET_PRINT = 0x00000002;

// DocumentEvent results.
constexpr INT DOCUMENTEVENT_UNSUPPORTED = 0;
// Stored through DocumentEvent's piResult, apart from the HRESULT; 0 means the event was not
// handled.
constexpr INT DOCUMENTEVENT_SUCCESS = 1;

// The block of UpgradePrinter (level 1).
struct DRIVER_UPGRADE_INFO_1W {
    // UpgradePrinter hands this block over as BYTE*; it may be read as this type only when dwLevel
    // is 1.
    LPWSTR pPrinterName;
    LPWSTR pOldDriverDirectory;
};

// The block of QueryJobAttributes (level 1 and above begin alike).
struct ATTRIBUTE_INFO_1 {
    // Job and Drv fields come in pairs for the same setting; because every level begins with these
    // seven DWORDs, QueryJobAttributes can fill them through lpAttributeInfo at any level from 1
    // up.
    DWORD dwJobNumberOfPagesPerSide;
    DWORD dwDrvNumberOfPagesPerSide;
    DWORD dwNupBorderFlags;
    DWORD dwJobPageOrderFlags;
    // Tested bit by bit against BOOKLET_PRINT (0x2), the driver's page-order flag.
    DWORD dwDrvPageOrderFlags;
    DWORD dwJobNumberOfCopies;
    DWORD dwDrvNumberOfCopies;
};

// Callers reach the methods through vtable slots in declaration order, so reordering, inserting or
// removing a method breaks every caller built against this layout.
struct IPrintOemUI : IUnknown {
    virtual HRESULT GetInfo(DWORD dwMode, PVOID pBuffer, DWORD cbSize, PDWORD pcbNeeded) = 0;
    virtual HRESULT DevMode(DWORD dwMode, POEMDMPARAM pOemDMParam) = 0;
    virtual HRESULT PublishDriverInterface(IUnknown* pIUnknown) = 0;
    virtual HRESULT CommonUIProp(DWORD dwMode, POEMCUIPPARAM pOemCUIPParam) = 0;
    virtual HRESULT DocumentPropertySheets(PPROPSHEETUI_INFO pPSUIInfo, LPARAM lParam) = 0;
    virtual HRESULT DevicePropertySheets(PPROPSHEETUI_INFO pPSUIInfo, LPARAM lParam) = 0;
    virtual HRESULT DevQueryPrintEx(POEMUIOBJ poemuiobj, PVOID pDQPInfo, DEVMODEW* pPublicDM, PVOID pOEMDM) = 0;
    virtual HRESULT DeviceCapabilities(POEMUIOBJ poemuiobj, HANDLE hPrinter, LPWSTR pDeviceName, WORD wCapability,
                                       PVOID pOutput, DEVMODEW* pPublicDM, PVOID pOEMDM, DWORD dwOld,
                                       DWORD* dwResult) = 0;
    virtual HRESULT UpgradePrinter(DWORD dwLevel, BYTE* pDriverUpgradeInfo) = 0;
    virtual HRESULT PrinterEvent(LPWSTR pPrinterName, INT iDriverEvent, DWORD dwFlags, LPARAM lParam) = 0;
    virtual HRESULT DriverEvent(DWORD dwDriverEvent, DWORD dwLevel, BYTE* pDriverInfo, LPARAM lParam) = 0;
    virtual HRESULT QueryColorProfile(HANDLE hPrinter, POEMUIOBJ poemuiobj, DEVMODEW* pPublicDM, PVOID pOEMDM,
                                      ULONG ulQueryMode, void* pvProfileData, ULONG* pcbProfileData,
                                      ULONG* pflProfileData) = 0;
    virtual HRESULT FontInstallerDlgProc(HWND hWnd, UINT usMsg, WPARAM wParam, LPARAM lParam) = 0;
    virtual HRESULT UpdateExternalFonts(HANDLE hPrinter, HANDLE hHeap, LPWSTR pwstrCartridges) = 0;

protected:
    // Protected and non-virtual: an object cannot be deleted through this pointer, so its lifetime
    // is left to the reference counting of IUnknown.
    ~IPrintOemUI() = default;
};

// Deriving keeps IPrintOemUI's slots first, so a pointer to IPrintOemUI2 also serves every caller
// of IPrintOemUI.
struct IPrintOemUI2 : IPrintOemUI {
    virtual HRESULT QueryJobAttributes(HANDLE hPrinter, DEVMODEW* pDevmode, DWORD dwLevel, BYTE* lpAttributeInfo) = 0;
    virtual HRESULT HideStandardUI(DWORD dwMode) = 0;
    virtual HRESULT DocumentEvent(HANDLE hPrinter, HDC hdc, INT iEsc, ULONG cbIn, PVOID pvIn, ULONG cbOut,
                                  PVOID pvOut, INT* piResult) = 0;

protected:
    ~IPrintOemUI2() = default;
};
