#include "devicesettings.h"

#include <cstring>

#include "compropsheet.h"
#include "devicesettingsids.h"
#include "platform/resource.h"
#include "platform/wstring.h"

namespace propsheet {

namespace {

constexpr char kInstallableGroup[] = "InstallableOptions";
constexpr BYTE kHeadingLevel = 1;
constexpr BYTE kItemLevel = 2;

// A string of the host's resources.
std::u16string LoadText(HINSTANCE hStrings, UINT id)
{
    WCHAR sz[256] = {};
    LoadStringW(hStrings, id, sz, 256);
    return sz;
}

}  // namespace

// A text the tree keeps for as long as its items point at it.
LPWSTR DeviceSettingsTree::Text(const std::u16string& text)
{
    m_texts.push_back(text);
    return m_texts.back().data();
}

// A heading: a name without options and without a keyword.
void DeviceSettingsTree::AddHeading(LPWSTR pName)
{
    OPTITEM item{};
    item.cbSize = sizeof item;
    item.Level = kHeadingLevel;
    item.pName = pName;
    item.UserData = reinterpret_cast<ULONG_PTR>("");
    m_items.push_back(item);
    m_choices.emplace_back();
}

// One installable feature: a list of its options, the printer's current one selected.
void DeviceSettingsTree::AddFeature(psdriver::UiSession& session, const ppd_option_t& option)
{
    m_keywords.emplace_back(option.keyword);
    const std::string current = session.Core().Option(option.keyword);
    std::vector<OPTPARAM> params;
    std::vector<std::string> choices;
    OPTITEM item{};
    item.cbSize = sizeof item;
    item.Level = kItemLevel;
    item.UserData = reinterpret_cast<ULONG_PTR>(m_keywords.back().c_str());
    item.pName = Text(platform::Widen(option.text[0] ? option.text : option.keyword));
    item.Sel = -1;
    for (int c = 0; c < option.num_choices; ++c) {
        const ppd_choice_t& choice = option.choices[c];
        OPTPARAM p{};
        p.cbSize = sizeof p;
        p.pData = Text(platform::Widen(choice.text[0] ? choice.text : choice.choice));
        params.push_back(p);
        if (current == choice.choice) item.Sel = c;
        choices.emplace_back(choice.choice);
    }
    m_params.push_back(std::move(params));
    OPTTYPE type{};
    type.cbSize = sizeof type;
    type.Type = TVOT_LISTBOX;
    type.Count = static_cast<WORD>(m_params.back().size());
    type.pOptParam = m_params.back().data();
    m_types.push_back(type);
    item.pOptType = &m_types.back();
    m_items.push_back(item);
    m_choices.push_back(std::move(choices));
}

// The installable options under their heading, then the common UI's "Printer Features".
DeviceSettingsTree::DeviceSettingsTree(psdriver::UiSession& session, HINSTANCE hStrings)
{
    m_pTabName = Text(LoadText(hStrings, IDS_DEVICE_SETTINGS_TAB));
    m_pTreeName = Text(LoadText(hStrings, IDS_DEVICE_SETTINGS_TREE));
    ppd_file_t* ppd = session.Ppd();
    AddHeading(Text(LoadText(hStrings, IDS_INSTALLABLE_OPTIONS)));
    for (int g = 0; g < ppd->num_groups; ++g) {
        const ppd_group_t& group = ppd->groups[g];
        if (std::strcmp(group.name, kInstallableGroup) != 0) continue;
        for (int o = 0; o < group.num_options; ++o) AddFeature(session, group.options[o]);
    }
    // The driver keeps no printer features of its own for these printers: every other
    // feature of the PPD is a document setting. The heading stays, named by the common UI's
    // string number as the plug-in expects, and the tree page looks its text up.
    AddHeading(reinterpret_cast<LPWSTR>(static_cast<ULONG_PTR>(IDS_PRINTER_FEATURES)));
}

COMPROPSHEETUI DeviceSettingsTree::Record(POEMCUIPPARAM pPlugin, HANDLE hComPropSheet, bool bPermission)
{
    m_pPlugin = pPlugin;
    m_hComPropSheet = hComPropSheet;
    m_bPermission = bPermission;
    m_page = {sizeof(DLGPAGE), 0, nullptr, m_pTabName, 0, DP_STD_TREEVIEWPAGE};
    COMPROPSHEETUI cpsui{};
    cpsui.cbSize = sizeof cpsui;
    cpsui.Flags = bPermission ? CPSUIF_UPDATE_PERMISSION : 0;
    cpsui.pCallerName = m_pTabName;
    cpsui.UserData = reinterpret_cast<ULONG_PTR>(this);
    cpsui.pfnCallBack = Callback;
    cpsui.pOptItem = m_items.data();
    cpsui.pDlgPage = &m_page;
    cpsui.cOptItem = static_cast<WORD>(m_items.size());
    cpsui.cDlgPage = 1;
    cpsui.pOptItemName = m_pTreeName;
    return cpsui;
}

// Each event goes to the plug-in first; an apply it does not refuse is the sheet's OK.
LONG DeviceSettingsTree::Callback(PCPSUICBPARAM pCb)
{
    auto* pTree = pCb ? reinterpret_cast<DeviceSettingsTree*>(pCb->UserData) : nullptr;
    if (!pTree) return CPSUICB_ACTION_NONE;
    LONG lAction = CPSUICB_ACTION_NONE;
    if (pTree->m_pPlugin && pTree->m_pPlugin->OEMCUIPCallback) lAction = pTree->m_pPlugin->OEMCUIPCallback(pCb, pTree->m_pPlugin);
    if (pCb->Reason != CPSUICB_REASON_APPLYNOW) return lAction;
    if (!pTree->m_bPermission || lAction == CPSUICB_ACTION_NO_APPLY_EXIT) return lAction;
    ComPropSheet::Function(pTree->m_hComPropSheet, CPSFUNC_SET_RESULT, 0, CPSUI_OK);
    return lAction;
}

HostAreaRecords DeviceSettingsTree::Chosen() const
{
    HostAreaRecords chosen;
    for (size_t i = 0; i < m_items.size(); ++i) {
        const LONG lSel = m_items[i].Sel;
        if (m_choices[i].empty() || lSel < 0 || static_cast<size_t>(lSel) >= m_choices[i].size()) continue;
        chosen.emplace_back(reinterpret_cast<const char*>(m_items[i].UserData), m_choices[i][static_cast<size_t>(lSel)]);
    }
    return chosen;
}

}  // namespace propsheet
