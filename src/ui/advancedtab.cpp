#include "ui/advancedtab.h"

#include <algorithm>
#include <string>
#include <vector>

#include "common/debug.h"
#include "platform/resource.h"
#include "platform/ui/help.h"
#include "platform/wstring.h"
#include "ui/featureengine.h"

namespace {

constexpr UINT IDS_ADVANCED_HELP_BUTTON = 21200;
constexpr UINT IDS_SET_FEATURES_TO_DEFAULT = 21300;
constexpr UINT IDS_ADVANCED_ITEM_TREE_NAME = 21405;  // "%s Detailed Document Settings"
constexpr UINT IDS_ADVANCED_CALLER_NAME = 21406;
constexpr UINT IDS_ADVANCED_TAB = 24100;              // "Advanced"
constexpr ULONG_PTR IDI_ADVANCED_TAB = 64082;
constexpr DWORD kAdvancedHelpContext = 1300;
constexpr const char* kCopies = "#Copies";
constexpr const char* kCollate = "Collate";
// Collated copies: the printer cannot hold them, a single copy needs none, or they are possible.
constexpr int kCopiesCannotCollate = 3;
constexpr int kCopiesSingle = 1;

// The tab of a callback block.
AdvancedTab* TabOf(PCPSUICBPARAM pCb) { return pCb ? reinterpret_cast<AdvancedTab*>(pCb->UserData) : nullptr; }

// The keyword of a tree item; "" for headings and items without a record.
const char* KeywordOf(const OPTITEM* pItem)
{
    const KeywordInfo* pRecord = pItem ? AdvancedTree::RecordOf(*pItem) : nullptr;
    return pRecord ? pRecord->pszKeyword : "";
}

// The PPD's "NickName"; empty when it has none.
std::string NickName(CoreUIAdapter& adapter)
{
    char sz[256] = {};
    DWORD dwType = 0, cbNeeded = 0;
    if (adapter.GetGlobalAttribute(0, "NickName", &dwType, reinterpret_cast<BYTE*>(sz), sizeof sz - 1, &cbNeeded) != S_OK ||
        dwType != kADT_ASCII)
        return "";
    return sz;
}

}  // namespace

AdvancedTab::AdvancedTab(DocumentUIContext* pContext) : m_pContext(pContext) {}

std::u16string AdvancedTab::LoadText(UINT id) const
{
    WCHAR sz[512] = {};
    LoadStringW(m_pContext->hModelLib, id, sz, 512);
    return sz;
}

LONG_PTR AdvancedTab::Add()
{
    FeatureEngine& engine = *m_pContext->pEngine;
    AdvancedTree& tree = engine.Tree();
    const std::string nickName = NickName(engine.Adapter());
    m_callerName = LoadText(IDS_ADVANCED_CALLER_NAME);
    m_tabName = LoadText(IDS_ADVANCED_TAB);
    std::u16string format = LoadText(IDS_ADVANCED_ITEM_TREE_NAME);
    const size_t at = format.find(u"%s");
    m_itemName = at == std::u16string::npos ? format : format.replace(at, 2, platform::Widen(nickName));
    m_page = {sizeof(DLGPAGE), 0, nullptr, m_tabName.data(), 0, DP_STD_TREEVIEWPAGE};
    m_cpsui.cbSize = sizeof m_cpsui;
    m_cpsui.Flags = CPSUIF_ABOUT_CALLBACK | (m_pContext->bPermission ? CPSUIF_UPDATE_PERMISSION : 0);
    m_cpsui.hInstCaller = m_pContext->hModelLib;
    m_cpsui.pCallerName = m_callerName.data();
    m_cpsui.UserData = reinterpret_cast<ULONG_PTR>(this);
    m_cpsui.pHelpFile = m_pContext->szHelpFile;
    m_cpsui.pfnCallBack = Callback;
    m_cpsui.pOptItem = tree.Items();
    m_cpsui.cOptItem = static_cast<WORD>(tree.Count());
    m_cpsui.pDlgPage = &m_page;
    m_cpsui.cDlgPage = 1;
    m_cpsui.IconID = IDI_ADVANCED_TAB;
    m_cpsui.pOptItemName = m_itemName.data();
    // One help topic serves the whole tree: the host opens it for F1 or "What's This?" on any item.
    for (DWORD i = 0; i < tree.Count(); ++i) tree.Items()[i].HelpIndex = kAdvancedHelpContext;
    std::string collate;
    if (engine.GetOption(kCollate, &collate) && collate == "True") engine.SetItemFlag(kCopies, IFO_CHECK);
    AdjustCopiesItem();
    return m_pContext->pfnComPropSheet(m_pContext->hComPropSheet, CPSFUNC_ADD_PCOMPROPSHEETUIW,
                                       reinterpret_cast<LPARAM>(&m_cpsui), 0);
}

void AdvancedTab::AdjustCopiesItem()
{
    FeatureEngine& engine = *m_pContext->pEngine;
    char szDisk[64] = {};
    const bool bDisk = engine.ReadInstallableOption("KTHardDisk", szDisk, sizeof szDisk) && std::string(szDisk) == "True";
    LONG lCopies = 1;
    engine.GetIntOption(kCopies, &lCopies);
    const int nCode = (!bDisk && !engine.MemoryTestPasses()) ? kCopiesCannotCollate : (lCopies < 2 ? kCopiesSingle : 0);
    if (nCode == kCopiesCannotCollate) {
        std::string collate;
        if (engine.GetOption(kCollate, &collate) && collate == "True") engine.SetOption(kCollate, "False");
        engine.SetItemFlag(kCopies, IFO_UNCHECK);
    }
    engine.SetItemFlag(kCopies, nCode == 0 ? IFO_ENABLE : IFO_DISABLE);
}

bool AdvancedTab::IsNamed(const OPTITEM* pItem, UINT idString) const
{
    return pItem && pItem->pName && LoadText(idString) == pItem->pName;
}

// A refused text: the item's text becomes the stored value again (cut to the item's room).
void AdvancedTab::PutBackText(OPTITEM* pItem, const char* pszKeyword)
{
    std::string value;
    m_pContext->pEngine->GetOption(pszKeyword, &value);
    OPTPARAM& text = pItem->pOptType->pOptParam[0];
    const std::u16string stored = platform::Widen(value).substr(0, static_cast<size_t>(text.lParam));
    std::copy(stored.begin(), stored.end(), text.pData);
    text.pData[stored.size()] = u'\0';
}

// A list entry, a number or a text chosen: the engine decides; a refused change is put back.
LONG AdvancedTab::OnSelectionChanged(PCPSUICBPARAM pCb)
{
    FeatureEngine& engine = *m_pContext->pEngine;
    OPTITEM* pItem = pCb->pCurItem;
    const char* pszKeyword = KeywordOf(pItem);
    if (!pItem || !*pszKeyword || !pItem->pOptType) return CPSUICB_ACTION_NONE;
    bool bDone = false;
    if (pItem->pOptType->Type == TVOT_LISTBOX) {
        const std::string* pOption = engine.Tree().OptionKeyword(*pItem, pItem->Sel);
        bDone = pOption && engine.SetOption(pszKeyword, pOption->c_str());
    } else if (pItem->pOptType->Type == TVOT_UDARROW) {
        bDone = engine.SetIntOption(pszKeyword, pItem->Sel);
    } else if (pItem->pOptType->Type == TVOT_EDITBOX && pItem->pOptType->Count) {
        bDone = engine.SetOption(pszKeyword, platform::Narrow(pItem->pOptType->pOptParam[0].pData).c_str());
        if (!bDone) PutBackText(pItem, pszKeyword);
    }
    if (!bDone) pItem->Sel = pCb->OldSel;
    AdjustCopiesItem();
    return CPSUICB_ACTION_OPTIF_CHANGED;
}

// Every item of the tree, and the collation, back to its default.
void AdvancedTab::RestoreTreeDefaults()
{
    FeatureEngine& engine = *m_pContext->pEngine;
    AdvancedTree& tree = engine.Tree();
    std::vector<std::string> keywords;
    for (DWORD i = 0; i < tree.Count(); ++i)
        if ((tree.Items()[i].Flags & OPTIF_CALLBACK) && *KeywordOf(&tree.Items()[i]))
            keywords.emplace_back(KeywordOf(&tree.Items()[i]));
    keywords.emplace_back(kCollate);
    engine.restoreDefaults(keywords);
    std::string collate;
    const bool bCollated = engine.GetOption(kCollate, &collate) && collate == "True";
    engine.SetItemFlag(kCopies, bCollated ? IFO_CHECK : IFO_UNCHECK);
}

// The tree's own push buttons: defaults and help.
LONG AdvancedTab::OnPushButton(PCPSUICBPARAM pCb)
{
    if (IsNamed(pCb->pCurItem, IDS_SET_FEATURES_TO_DEFAULT)) {
        RestoreTreeDefaults();
        return CPSUICB_ACTION_OPTIF_CHANGED;
    }
    if (IsNamed(pCb->pCurItem, IDS_ADVANCED_HELP_BUTTON))
        platform::ui::RunHelpCommand(m_pContext->szHelpFile, HH_HELP_CONTEXT, kAdvancedHelpContext);
    return CPSUICB_ACTION_NONE;
}

// The collated-copies box: collation follows the box, and the box flips only when it does.
LONG AdvancedTab::OnCollateBox(PCPSUICBPARAM pCb)
{
    OPTITEM* pItem = pCb->pCurItem;
    if (!pItem || std::string(KeywordOf(pItem)) != kCopies) return CPSUICB_ACTION_NONE;
    const bool bTicked = (pItem->Flags & OPTIF_ECB_CHECKED) != 0;
    if (!m_pContext->pEngine->SetOption(kCollate, bTicked ? "False" : "True")) return CPSUICB_ACTION_NONE;
    m_pContext->pEngine->SetItemFlag(kCopies, bTicked ? IFO_UNCHECK : IFO_CHECK);
    m_pContext->pEngine->SetItemFlag(kCopies, IFO_MARK_CHANGED);
    return CPSUICB_ACTION_OPTIF_CHANGED;
}

// Apply: the engine commits; the driver hears the sheet's result.
LONG AdvancedTab::OnApply()
{
    if (!m_pContext->bPermission) return CPSUICB_ACTION_NONE;
    if (!m_pContext->pEngine->Commit()) return CPSUICB_ACTION_NO_APPLY_EXIT;
    m_pContext->pfnComPropSheet(m_pContext->hComPropSheet, CPSFUNC_SET_RESULT, m_pContext->hAdvancedTab, CPSUI_OK);
    return CPSUICB_ACTION_NONE;
}

LONG AdvancedTab::Dispatch(PCPSUICBPARAM pCb)
{
    switch (pCb->Reason) {
    case CPSUICB_REASON_SEL_CHANGED: return OnSelectionChanged(pCb);
    case CPSUICB_REASON_PUSHBUTTON: return OnPushButton(pCb);
    case CPSUICB_REASON_ECB_CHANGED: return OnCollateBox(pCb);
    case CPSUICB_REASON_APPLYNOW: return OnApply();
    case CPSUICB_REASON_ITEMS_REVERTED: AdjustCopiesItem(); return CPSUICB_ACTION_OPTIF_CHANGED;
    case CPSUICB_REASON_SETACTIVE: m_pContext->pEngine->RefreshAll(); return CPSUICB_ACTION_OPTIF_CHANGED;
    default: return CPSUICB_ACTION_NONE;
    }
}

// After anything that may have changed settings, every row shows its value again: one choice
// can change others (dependents, defaults, the Paper / Output page while another tab was shown).
LONG AdvancedTab::Callback(PCPSUICBPARAM pCb)
{
    AdvancedTab* pTab = TabOf(pCb);
    if (!pTab || !pTab->m_pContext->pEngine) return CPSUICB_ACTION_NONE;
    const LONG lAction = pTab->Dispatch(pCb);
    FeatureEngine& engine = *pTab->m_pContext->pEngine;
    if (lAction == CPSUICB_ACTION_OPTIF_CHANGED) engine.Tree().ShowValues(engine);
    return lAction;
}
