#include "ui/propertysheets.h"

#include <memory>

#include "common/coremain.h"
#include "common/capability.h"
#include "common/debug.h"
#include "common/modelbinding.h"
#include "common/preconfig.h"
#include "common/printerdata.h"
#include "platform/heap.h"
#include "platform/ui/propsheet.h"
#include "ui/advancedtab.h"
#include "ui/featureengine.h"
#include "ui/pagebase.h"
#include "ui/paperoutputpage.h"
#include "ui/paperoutputtemplate.h"
#include "ui/uimodule.h"

namespace {

// Capability bits that choose pages and templates.

constexpr WORD IDD_IMAGE_OPTIONS = 12223;
constexpr WORD IDD_LAYOUT = 11300;
constexpr WORD IDD_FAX = 12500;

// The page object of a page of the document sheet; null for a page this plug-in does not build.
PageBase* CreateDocumentPage(DWORD dwPageId, DocumentUIContext* pContext)
{
    if (dwPageId != PAGE_ID_PAPER_OUTPUT) return nullptr;
    auto* pPage = new PaperOutputPage(pContext);
    // Default All on the page resets collation, which the Advanced tab's copies item shows.
    pPage->SetCopiesAdjustment([pContext] {
        if (pContext->pAdvancedTab) pContext->pAdvancedTab->AdjustCopiesItem();
    });
    return pPage;
}

// The context's slot of a page's object and handle.
void RememberPage(DocumentUIContext* pContext, DWORD dwPageId, PageBase* pPage, LONG_PTR hPage)
{
    switch (dwPageId) {
    case PAGE_ID_PAPER_OUTPUT: pContext->pPaperOutput = pPage; pContext->hPaperOutputPage = hPage; break;
    case PAGE_ID_IMAGE_OPTIONS: pContext->pImageOptions = pPage; pContext->hImageOptionsPage = hPage; break;
    case PAGE_ID_LAYOUT: pContext->pLayout = pPage; pContext->hLayoutPage = hPage; break;
    case PAGE_ID_FAX: pContext->pFax = pPage; pContext->hFaxPage = hPage; break;
    default: break;
    }
}

// Adds one page through the driver; the page object belongs to the context from here.
bool AddPage(DocumentUIContext* pContext, const SheetPage& page)
{
    std::unique_ptr<PageBase> pPage(CreateDocumentPage(page.dwPageId, pContext));
    if (!pPage) return true;
    PROPSHEETPAGEW psp{};
    psp.dwSize = sizeof psp;
    psp.hInstance = pContext->hModelLib;
    psp.pszTemplate = MAKEINTRESOURCEW(page.wTemplate);
    psp.pfnDlgProc = PageBase::PageProc;
    psp.lParam = reinterpret_cast<LPARAM>(pPage.get());
    const LONG_PTR hPage =
        pContext->pfnComPropSheet(pContext->hComPropSheet, CPSFUNC_ADD_PROPSHEETPAGEW, reinterpret_cast<LPARAM>(&psp), 0);
    if (hPage <= 0) return false;
    RememberPage(pContext, page.dwPageId, pPage.release(), hPage);
    if (page.dwPageId == PAGE_ID_PAPER_OUTPUT)
        pContext->pfnComPropSheet(pContext->hComPropSheet, CPSFUNC_SET_HSTARTPAGE, hPage, 0);
    return true;
}

// Help file: the module directory, the plug-in's string 2 and ".chm".
void FillHelpPath(DocumentUIContext* pContext)
{
    WCHAR szName[MAX_PATH] = {};
    LoadStringW(g_Core.hInstance, IDS_MODEL_LIBRARY_NAME, szName, MAX_PATH);
    const std::u16string path = std::u16string(g_Core.szModuleDir) + szName + u".chm";
    lstrcpynW(pContext->szHelpFile, path.c_str(), UI_HELP_PATH_CHARS);
}

// A zeroed context for the driver's block, stored as the sheet's user data; null without
// the model library or memory.
DocumentUIContext* NewContext(PPROPSHEETUI_INFO pInfo, POEMUIPSPARAM pParam, DWORD dwType)
{
    HMODULE hModelLib = GetModelLibraryHandle();
    if (!hModelLib) return nullptr;
    auto* pContext = static_cast<DocumentUIContext*>(HeapAlloc(pParam->hOEMHeap, HEAP_ZERO_MEMORY, sizeof(DocumentUIContext)));
    if (!pContext) return nullptr;
    pContext->hComPropSheet = pInfo->hComPropSheet;
    pContext->pfnComPropSheet = pInfo->pfnComPropSheet;
    pContext->hModelLib = hModelLib;
    pContext->dwSheetType = dwType;
    pContext->pPublicDM = pParam->pPublicDM;
    pContext->pOemUIPSParam = pParam;
    pContext->hPrinter = pParam->hPrinter;
    // The host is at least the version whose common controls the pages are laid out for.
    pContext->bOsAtLeast51 = TRUE;
    FillHelpPath(pContext);
    pParam->pOEMUserData = pContext;
    pInfo->UserData = reinterpret_cast<ULONG_PTR>(pContext);
    return pContext;
}

// Releases everything the context owns, then the context.
void DeleteContext(DocumentUIContext* pContext)
{
    if (!pContext) return;
    for (PageBase* pPage : {pContext->pPaperOutput, pContext->pImageOptions, pContext->pLayout, pContext->pFax}) delete pPage;
    for (PageBase*& pDialog : pContext->pExtraDialogs) delete pDialog;
    delete pContext->pAdvancedTab;
    delete pContext->pEngine;
    HeapFree(pContext->pOemUIPSParam->hOEMHeap, 0, pContext->pHelpTable);
    pContext->pOemUIPSParam->pOEMUserData = nullptr;
    HeapFree(pContext->pOemUIPSParam->hOEMHeap, 0, pContext);
}

// The feature engine of a document sheet, with the printer's pre-configuration.
FeatureEngine* NewEngine(DocumentUIContext* pContext, IPrintCoreUI2* pCoreUI)
{
    POEMUIPSPARAM pParam = pContext->pOemUIPSParam;
    FeatureEngineSetup setup;
    setup.pCoreUI = pCoreUI;
    setup.pOemUIObj = pParam->poemuiobj;
    setup.hPrinter = pParam->hPrinter;
    setup.pPublic = pParam->pPublicDM;
    setup.pPrivate = static_cast<OEMPrivateDevmode*>(pParam->pOEMDM);
    setup.hResources = pContext->hModelLib;
    auto* pPreConfig = new PreConfigList;
    if (!pPreConfig->Load(pParam->hPrinter)) {
        delete pPreConfig;
        pPreConfig = nullptr;
    }
    auto* pEngine = new FeatureEngine(setup, pPreConfig);
    pEngine->Tree();
    pEngine->RunOpeningChecks();
    return pEngine;
}

// What the page set depends on, read through the engine.
DocumentPageFacts PageFactsOf(FeatureEngine& engine, HANDLE hPrinter)
{
    DocumentPageFacts facts{};
    PrinterDataReader data(hPrinter, PDS_PRINTER, true);
    DWORD adwCapability[4] = {};
    if (data.Read(u"OEMSupportCapability", adwCapability, sizeof adwCapability)) facts.dwCapability = adwCapability[0];
    BOOL bColor = FALSE;
    DWORD dwType = 0, cbNeeded = 0;
    facts.bColorDevice = engine.Adapter().GetGlobalAttribute(0, "ColorDevice", &dwType, reinterpret_cast<BYTE*>(&bColor),
                                                             sizeof bColor, &cbNeeded) == S_OK &&
                         dwType == kADT_BOOL && bColor;
    std::vector<std::string> options;
    facts.bHasStaple = engine.Adapter().ListOptions("KTStaple", &options);
    facts.bHasPunch = engine.Adapter().ListOptions("KTPunch", &options);
    return facts;
}

// The document sheet's pages and Advanced tab; the tab's handle (the init result), or 0.
LONG_PTR InitDocumentSheet(PPROPSHEETUI_INFO pInfo, IPrintCoreUI2* pCoreUI, CoreUIAdapter* pAdapter)
{
    auto* pParam = reinterpret_cast<POEMUIPSPARAM>(pInfo->lParamInit);
    if (!pParam || !pCoreUI) return 0;
    DocumentUIContext* pContext = NewContext(pInfo, pParam, UI_SHEET_DOCUMENT);
    if (!pContext) return 0;
    pContext->pAdapter = pAdapter;
    pContext->bPermission = (pParam->dwFlags & DM_NOPERMISSION) ? FALSE : TRUE;
    pContext->pEngine = NewEngine(pContext, pCoreUI);
    for (const SheetPage& page : DocumentPageSet(PageFactsOf(*pContext->pEngine, pParam->hPrinter)))
        if (!AddPage(pContext, page)) return 0;
    pContext->pAdvancedTab = new AdvancedTab(pContext);
    pContext->hAdvancedTab = pContext->pAdvancedTab->Add();
    return pContext->hAdvancedTab > 0 ? pContext->hAdvancedTab : 0;
}

// The context of the driver's block, or null.
DocumentUIContext* ContextOf(PPROPSHEETUI_INFO pInfo) { return reinterpret_cast<DocumentUIContext*>(pInfo->UserData); }

// The reasons both sheets share after init: destroy releases the context, set-result passes
// the driver's result on.
bool RunCommonReason(PPROPSHEETUI_INFO pInfo, LPARAM lParam)
{
    switch (pInfo->Reason) {
    case PROPSHEETUI_REASON_DESTROY:
        DeleteContext(ContextOf(pInfo));
        pInfo->UserData = 0;
        pInfo->Result = 1;
        return true;
    case PROPSHEETUI_REASON_SET_RESULT:
        pInfo->Result = lParam ? static_cast<ULONG_PTR>(reinterpret_cast<SETRESULT_INFO*>(lParam)->Result) : 0;
        return true;
    default: pInfo->Result = 0; return true;
    }
}

}  // namespace

std::vector<SheetPage> DocumentPageSet(const DocumentPageFacts& facts)
{
    const WORD wPaperOutput = ChoosePaperOutputTemplate(facts.dwCapability, facts.bHasStaple && facts.bHasPunch);
    std::vector<SheetPage> pages = {{PAGE_ID_PAPER_OUTPUT, wPaperOutput}};
    if (facts.bColorDevice) pages.push_back({PAGE_ID_IMAGE_OPTIONS, IDD_IMAGE_OPTIONS});
    pages.push_back({PAGE_ID_LAYOUT, IDD_LAYOUT});
    if (facts.dwCapability & PDCAP_FAX) pages.push_back({PAGE_ID_FAX, IDD_FAX});
    return pages;
}

bool RunDocumentPropertySheets(PPROPSHEETUI_INFO pInfo, LPARAM lParam, IPrintCoreUI2* pCoreUI, CoreUIAdapter* pAdapter)
{
    if (!pInfo) return false;
    if (pInfo->Reason != PROPSHEETUI_REASON_INIT) return RunCommonReason(pInfo, lParam);
    const LONG_PTR lResult = InitDocumentSheet(pInfo, pCoreUI, pAdapter);
    pInfo->Result = static_cast<ULONG_PTR>(lResult);
    if (lResult > 0) return true;
    DeleteContext(ContextOf(pInfo));
    pInfo->UserData = 0;
    return false;
}

bool RunDevicePropertySheets(PPROPSHEETUI_INFO pInfo, LPARAM lParam, IPrintCoreUI2* pCoreUI)
{
    if (!pInfo) return false;
    if (pInfo->Reason != PROPSHEETUI_REASON_INIT) return RunCommonReason(pInfo, lParam);
    auto* pParam = reinterpret_cast<POEMUIPSPARAM>(pInfo->lParamInit);
    if (!pParam) return false;
    DocumentUIContext* pContext = NewContext(pInfo, pParam, UI_SHEET_DEVICE);
    if (!pContext) return false;
    pContext->pCoreUI = pCoreUI;
    pContext->bPermission = (pParam->dwFlags & DPS_NOPERMISSION) ? FALSE : TRUE;
    // The Configuration page itself comes with its own page class; until then the sheet
    // shows the driver's Device Settings only.
    pInfo->Result = 1;
    return true;
}
