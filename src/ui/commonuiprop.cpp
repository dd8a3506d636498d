#include "ui/commonuiprop.h"

#include <cstring>
#include <string>

#include "common/debug.h"
#include "common/devmode.h"
#include "common/modelbinding.h"
#include "common/printerdata.h"
#include "platform/heap.h"
#include "platform/ui/msgbox.h"
#include "platform/wstring.h"

namespace {

constexpr UINT IDS_INCOMPATIBLE_DRIVER = 23130;
constexpr DWORD kUserDataSize = 1032;
constexpr DWORD kSavedSelections = (kUserDataSize - 2 * sizeof(void*) - sizeof(DWORD)) / sizeof(LONG);

// The plug-in's user data of the driver's tree: the core-UI interface and what the callbacks keep.
struct CommonUIUserData {
    IPrintCoreUI2* pCoreUI;
    OPTITEM* pDrvOptItems;
    DWORD cDrvOptItems;
    LONG alSaved[kSavedSelections];  // each driver item's selection at set-active
};
static_assert(sizeof(CommonUIUserData) <= kUserDataSize);

// The user data the driver keeps for the plug-in.
CommonUIUserData* UserDataOf(POEMCUIPPARAM pParam) { return static_cast<CommonUIUserData*>(pParam->pOEMUserData); }

// The feature keyword the host puts in a driver item's user data; null when it has none.
const char* KeywordOf(const OPTITEM* pItem) { return pItem ? reinterpret_cast<const char*>(pItem->UserData) : nullptr; }

// Whether the printer's installable options (FeatureKeyword) include the keyword.
bool IsInstallableKeyword(HANDLE hPrinter, const char* pszKeyword)
{
    char szOption[64] = {};
    PrinterDataReader data(hPrinter, PDS_PRINTER, true);
    return data.ReadInstallableOption(pszKeyword, szOption, sizeof szOption);
}

// Printer tree: an installable option changed, so what the Configuration page learnt from the
// printer no longer holds; the tree is told to redraw the changed item.
LONG PrinterCallback(PCPSUICBPARAM pCb, POEMCUIPPARAM pParam)
{
    switch (pCb->Reason) {
    case CPSUICB_REASON_SEL_CHANGED: {
        const char* pszKeyword = KeywordOf(pCb->pCurItem);
        if (!pszKeyword || std::strcmp(pszKeyword, "KTForceMono") == 0) return CPSUICB_ACTION_NONE;
        if (!IsInstallableKeyword(pParam->hPrinter, pszKeyword)) return CPSUICB_ACTION_NONE;
        return CPSUICB_ACTION_OPTIF_CHANGED;
    }
    case CPSUICB_REASON_SETACTIVE: return 1;
    default: return CPSUICB_ACTION_NONE;
    }
}

// Saves each driver item's selection.
void SaveSelections(CommonUIUserData* pData)
{
    for (DWORD i = 0; i < pData->cDrvOptItems && i < kSavedSelections; ++i) pData->alSaved[i] = pData->pDrvOptItems[i].Sel;
}

// Puts back the saved selections of the hidden driver items.
void RestoreHiddenSelections(CommonUIUserData* pData)
{
    for (DWORD i = 0; i < pData->cDrvOptItems && i < kSavedSelections; ++i)
        if (pData->pDrvOptItems[i].Flags & OPTIF_HIDE) pData->pDrvOptItems[i].Sel = pData->alSaved[i];
}

// The tray code of the chosen input slot (and media type, where the model pairs them) into
// the private DEVMODE, for printers that take the owner string code from the tray.
void StoreTrayCode(POEMCUIPPARAM pParam, CommonUIUserData* pData)
{
    PrinterDataReader data(pParam->hPrinter, PDS_PRINTER, true);
    auto* pdm = static_cast<OEMPrivateDevmode*>(pParam->pOEMDM);
    if (data.GetSupportBrantel() != 1 || !pdm || !pData->pCoreUI) return;
    char szBuf[256] = {};
    DWORD cbNeeded = 0;
    static const char kRequest[] = "InputSlot\0MediaType\0";
    if (FAILED(pData->pCoreUI->GetOptions(pParam->poemuiobj, 0, kRequest, sizeof kRequest, szBuf, sizeof szBuf, &cbNeeded)))
        return;
    std::string slot, media;
    for (const char* p = szBuf; *p; p += std::strlen(p) + 1) {
        const char* pszOption = p + std::strlen(p) + 1;
        if (std::strcmp(p, "InputSlot") == 0) slot = pszOption;
        if (std::strcmp(p, "MediaType") == 0) media = pszOption;
        p = pszOption;
    }
    WORD wCode = 0;
    OUPM_KEYWORD_PAIR pair = {slot.c_str(), media.c_str()};
    if (CallModelFunction(OUPF_FUNCID_GETFORMTRAYCODE2, pdm->wModelId, &pair, &wCode) ||
        CallModelFunction(OUPF_FUNCID_GETFORMTRAYCODE, pdm->wModelId, const_cast<char*>(slot.c_str()), &wCode))
        pdm->wOwnerStringCode = wCode;
}

// Document tree: the plug-in adds no item of its own, so apply only stores the tray code.
LONG DocumentCallback(PCPSUICBPARAM pCb, POEMCUIPPARAM pParam)
{
    CommonUIUserData* pData = UserDataOf(pParam);
    if (!pData) return CPSUICB_ACTION_NONE;
    switch (pCb->Reason) {
    case CPSUICB_REASON_APPLYNOW: StoreTrayCode(pParam, pData); return CPSUICB_ACTION_ITEMS_APPLIED;
    case CPSUICB_REASON_SETACTIVE: SaveSelections(pData); return CPSUICB_ACTION_NONE;
    case CPSUICB_REASON_ITEMS_REVERTED: RestoreHiddenSelections(pData); return CPSUICB_ACTION_NONE;
    default: return CPSUICB_ACTION_NONE;
    }
}

// Hides the printer-features heading and every deeper item below it.
void HidePrinterFeatures(OPTITEM* pItems, DWORD cItems)
{
    for (DWORD i = 0; i < cItems; ++i) {
        if (reinterpret_cast<ULONG_PTR>(pItems[i].pName) != IDS_CPSUI_PRINTER_FEATURES_HEADING) continue;
        pItems[i].Flags |= OPTIF_HIDE;
        for (DWORD j = i + 1; j < cItems && pItems[j].Level > pItems[i].Level; ++j) pItems[j].Flags |= OPTIF_HIDE;
        return;
    }
}

// First call: the user data, the callback and no items of the plug-in's own.
bool FirstCall(DWORD dwMode, POEMCUIPPARAM pParam, IPrintCoreUI2* pCoreUI)
{
    auto* pData = static_cast<CommonUIUserData*>(HeapAlloc(pParam->hOEMHeap, HEAP_ZERO_MEMORY, kUserDataSize));
    if (!pData) return false;
    pData->pCoreUI = pCoreUI;
    pParam->pOEMUserData = pData;
    pParam->OEMCUIPCallback = dwMode == OEMCUIP_DOCPROP ? DocumentCallback : PrinterCallback;
    pParam->cOEMOptItems = 0;
    return true;
}

}  // namespace

void ShowIncompatibleDriverWarning()
{
    WCHAR szText[512] = {};
    LoadStringW(GetModelLibraryHandle(), IDS_INCOMPATIBLE_DRIVER, szText, 512);
    MessageBoxW(nullptr, szText, nullptr, MB_OK | MB_ICONWARNING);
}

bool RunCommonUIProp(DWORD dwMode, POEMCUIPPARAM pParam, IPrintCoreUI2* pCoreUI)
{
    if ((dwMode != OEMCUIP_DOCPROP && dwMode != OEMCUIP_PRNPROP) || !pParam || !pCoreUI) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return false;
    }
    if (!pParam->pOEMOptItems) return FirstCall(dwMode, pParam, pCoreUI);
    CommonUIUserData* pData = UserDataOf(pParam);
    if (!pData) return false;
    pData->pDrvOptItems = pParam->pDrvOptItems;
    pData->cDrvOptItems = pParam->cDrvOptItems;
    if (dwMode == OEMCUIP_PRNPROP) HidePrinterFeatures(pParam->pDrvOptItems, pParam->cDrvOptItems);
    return true;
}
