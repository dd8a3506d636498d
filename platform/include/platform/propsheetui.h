// The common property-sheet UI as a printer driver's UI plug-in meets it: the group callback
// (ComPropSheet) with its function codes, PROPSHEETUI_INFO, the tree tab's COMPROPSHEETUI with
// its DLGPAGE and callback block, and the blocks the driver passes to the plug-in's sheet
// methods. Written from the behaviour the plug-ins rely on; identifiers carry the published
// values. Native records: they never leave the process.
#pragma once

#include "platform/compstui.h"
#include "platform/devmode.h"
#include "platform/oemui.h"
#include "platform/types.h"
#include "platform/ui/dialog.h"

// The common UI's function, called with the group handle it gave the plug-in.
using PFNCOMPROPSHEET = LONG_PTR (*)(HANDLE hComPropSheet, UINT Function, LPARAM lParam1, LPARAM lParam2);

// ComPropSheet function codes.
constexpr UINT CPSFUNC_ADD_HPROPSHEETPAGE = 0;
constexpr UINT CPSFUNC_ADD_PROPSHEETPAGEW = 1;
constexpr UINT CPSFUNC_ADD_PCOMPROPSHEETUIW = 3;
constexpr UINT CPSFUNC_DELETE_HCOMPROPSHEET = 6;
constexpr UINT CPSFUNC_SET_HSTARTPAGE = 7;
constexpr UINT CPSFUNC_GET_PAGECOUNT = 8;
constexpr UINT CPSFUNC_SET_RESULT = 9;

// PROPSHEETUI_INFO.Reason
constexpr WORD PROPSHEETUI_REASON_INIT = 0;
constexpr WORD PROPSHEETUI_REASON_GET_INFO_HEADER = 1;
constexpr WORD PROPSHEETUI_REASON_DESTROY = 2;
constexpr WORD PROPSHEETUI_REASON_SET_RESULT = 3;

// Sheet results (CPSFUNC_SET_RESULT, SETRESULT_INFO.Result).
constexpr LONG_PTR CPSUI_CANCEL = 0;
constexpr LONG_PTR CPSUI_OK = 1;

struct PROPSHEETUI_INFO {
    WORD cbSize;
    WORD Version;
    WORD Flags;
    WORD Reason;
    HANDLE hComPropSheet;
    PFNCOMPROPSHEET pfnComPropSheet;
    LPARAM lParamInit;  // the driver's OEMUIPSPARAM for the plug-in's sheet methods
    ULONG_PTR UserData;
    ULONG_PTR Result;
};
using PPROPSHEETUI_INFO = PROPSHEETUI_INFO*;

// lParam of PROPSHEETUI_REASON_SET_RESULT.
struct SETRESULT_INFO {
    WORD cbSize;
    WORD wReserved;
    HANDLE hSetResult;
    LRESULT Result;
};

// COMPROPSHEETUI.Flags
constexpr WORD CPSUIF_UPDATE_PERMISSION = 0x0001;
constexpr WORD CPSUIF_ABOUT_CALLBACK = 0x0004;

// DLGPAGE.DlgTemplateID of the common UI's own tree page.
constexpr WORD DP_STD_TREEVIEWPAGE = 0xFFFF;

struct DLGPAGE {
    WORD cbSize;
    WORD Flags;
    DLGPROC DlgProc;
    LPWSTR pTabName;
    ULONG_PTR IconID;
    WORD DlgTemplateID;
};

// CPSUICBPARAM.Reason
constexpr WORD CPSUICB_REASON_SEL_CHANGED = 0;
constexpr WORD CPSUICB_REASON_PUSHBUTTON = 1;
constexpr WORD CPSUICB_REASON_ECB_CHANGED = 2;
constexpr WORD CPSUICB_REASON_APPLYNOW = 6;
constexpr WORD CPSUICB_REASON_OPTITEM_SETFOCUS = 7;
constexpr WORD CPSUICB_REASON_ITEMS_REVERTED = 8;
constexpr WORD CPSUICB_REASON_ABOUT = 9;
constexpr WORD CPSUICB_REASON_SETACTIVE = 10;
constexpr WORD CPSUICB_REASON_KILLACTIVE = 11;

// Callback answers.
constexpr LONG CPSUICB_ACTION_NONE = 0;
constexpr LONG CPSUICB_ACTION_OPTIF_CHANGED = 1;
constexpr LONG CPSUICB_ACTION_REINIT_ITEMS = 2;
constexpr LONG CPSUICB_ACTION_NO_APPLY_EXIT = 3;
constexpr LONG CPSUICB_ACTION_ITEMS_APPLIED = 4;

struct CPSUICBPARAM {
    WORD cbSize;
    WORD Reason;
    HWND hDlg;
    OPTITEM* pOptItem;
    WORD cOptItem;
    WORD Flags;
    OPTITEM* pCurItem;
    LONG OldSel;
    ULONG_PTR UserData;
    ULONG_PTR Result;
};
using PCPSUICBPARAM = CPSUICBPARAM*;
using CPSUICALLBACK = LONG (*)(PCPSUICBPARAM pCPSUICBParam);

struct COMPROPSHEETUI {
    WORD cbSize;
    WORD Flags;
    HINSTANCE hInstCaller;
    LPWSTR pCallerName;
    ULONG_PTR UserData;
    LPWSTR pHelpFile;
    CPSUICALLBACK pfnCallBack;
    OPTITEM* pOptItem;
    DLGPAGE* pDlgPage;
    WORD cOptItem;
    WORD cDlgPage;
    ULONG_PTR IconID;
    LPWSTR pOptItemName;
    WORD CallerVersion;
    WORD OptItemVersion;
};

// The sheet flags the driver hands to the plug-in (OEMUIPSPARAM.dwFlags).
constexpr DWORD DM_NOPERMISSION = 0x00000020;   // document sheets
constexpr DWORD DPS_NOPERMISSION = 0x00000001;  // device sheets

// The driver's block for DocumentPropertySheets and DevicePropertySheets.
struct OEMUIPSPARAM {
    DWORD cbSize;
    POEMUIOBJ poemuiobj;
    HANDLE hPrinter;
    LPWSTR pPrinterName;
    HANDLE hModule;
    HANDLE hOEMHeap;
    DEVMODEW* pPublicDM;
    PVOID pOEMDM;
    PVOID pOEMUserData;
    DWORD dwFlags;
    PVOID pOemEntry;
};
using POEMUIPSPARAM = OEMUIPSPARAM*;

// CommonUIProp modes.
constexpr DWORD OEMCUIP_DOCPROP = 1;
constexpr DWORD OEMCUIP_PRNPROP = 2;

struct OEMCUIPPARAM;
using OEMCUIPCALLBACK = LONG (*)(PCPSUICBPARAM pCPSUICBParam, OEMCUIPPARAM* pOEMUIParam);

// The driver's block for CommonUIProp: its own items and room for the plug-in's.
struct OEMCUIPPARAM {
    DWORD cbSize;
    POEMUIOBJ poemuiobj;
    HANDLE hPrinter;
    LPWSTR pPrinterName;
    HANDLE hModule;
    HANDLE hOEMHeap;
    DEVMODEW* pPublicDM;
    PVOID pOEMDM;
    DWORD dwFlags;
    OPTITEM* pDrvOptItems;
    DWORD cDrvOptItems;
    OPTITEM* pOEMOptItems;
    DWORD cOEMOptItems;
    PVOID pOEMUserData;
    OEMCUIPCALLBACK OEMCUIPCallback;
};
using POEMCUIPPARAM = OEMCUIPPARAM*;
