// The document UI context: one per opened property sheet, allocated zeroed from the driver's
// OEM heap and kept in OEMUIPSPARAM's user-data pointer. Pages and their dialogs reach the
// sheet, the engine and the resources through it; it owns the page objects, the engine and the
// extra dialog objects, released together when the sheet is destroyed.
#pragma once

#include "platform/compstui.h"
#include "platform/devmode.h"
#include "platform/oemui.h"
#include "platform/propsheetui.h"
#include "platform/types.h"

class AdvancedTab;
class CoreUIAdapter;
class FeatureEngine;
class PageBase;

// Sheet types.
constexpr DWORD UI_SHEET_DOCUMENT = 1;
constexpr DWORD UI_SHEET_DEVICE = 2;

// Page identifiers of the document sheet's pages.
constexpr DWORD PAGE_ID_PAPER_OUTPUT = 1000;
constexpr DWORD PAGE_ID_IMAGE_OPTIONS = 1100;
constexpr DWORD PAGE_ID_LAYOUT = 1200;
constexpr DWORD PAGE_ID_FAX = 11700;

constexpr int UI_EXTRA_DIALOG_SLOTS = 6;
constexpr int UI_HELP_PATH_CHARS = 260;

struct DocumentUIContext {
    // The driver's property-sheet group and its function.
    HANDLE hComPropSheet;
    PFNCOMPROPSHEET pfnComPropSheet;
    // Handles the driver gave back for the pages (Paper/Output is also the start page) and for
    // the Advanced tab's COMPROPSHEETUI.
    LONG_PTR hPaperOutputPage;
    LONG_PTR hImageOptionsPage;
    LONG_PTR hLayoutPage;
    LONG_PTR hFaxPage;
    LONG_PTR hAdvancedTab;
    // The model library: templates, strings, pictures and model functions.
    HMODULE hModelLib;
    // Module directory + the plug-in's string 2 + ".chm".
    WCHAR szHelpFile[UI_HELP_PATH_CHARS];
    PageBase* pPaperOutput;
    PageBase* pImageOptions;
    PageBase* pLayout;
    PageBase* pFax;
    // A private copy of the control-to-help-context table (pairs of control id and context).
    DWORD* pHelpTable;
    DWORD cHelpTable;
    // Document sheets use the adapter, device sheets the core-UI interface itself.
    CoreUIAdapter* pAdapter;
    IPrintCoreUI2* pCoreUI;
    DWORD dwSheetType;  // UI_SHEET_DOCUMENT or UI_SHEET_DEVICE
    // The driver's own tree items as last seen in CommonUIProp.
    OPTITEM* pDrvOptItems;
    DWORD cDrvOptItems;
    DEVMODEW* pPublicDM;
    BOOL bPermission;
    FeatureEngine* pEngine;  // document sheets only
    // Further dialog objects of the pages, released with the context.
    PageBase* pExtraDialogs[UI_EXTRA_DIALOG_SLOTS];
    BOOL bOsAtLeast51;
    // The driver's block this context was made from, and its printer.
    POEMUIPSPARAM pOemUIPSParam;
    HANDLE hPrinter;
    // The Advanced tab's records and callback state.
    AdvancedTab* pAdvancedTab;
};
using PDocumentUIContext = DocumentUIContext*;
