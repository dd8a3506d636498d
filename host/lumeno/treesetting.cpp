#include "treesetting.h"

#include <cstdio>
#include <memory>
#include <vector>

#include "cli.h"
#include "common/devmode.h"
#include "common/kwprefix.h"
#include "host/propsheet/documentsheet.h"
#include "itemnames.h"
#include "platform/oemps.h"
#include "platform/wstring.h"
#include "host/propsheet/sheetscript.h"
#include "ui/keywordinfo.h"

namespace lumeno {

namespace {

constexpr const char* kAdvancedTab = "Advanced";
constexpr const char* kOk = "OK";
constexpr int kLongestName = 256;
constexpr const char* kDensityPrefix = "$ColorDensity_";
// The script's lines: the tab, the item, the choice, the check of the outcome, OK.
constexpr int kExpectLine = 4;

// Items shown in place of a PPD feature, as the plug-in shows them.
struct AliasItem {
    const char* pszFeature;
    const char* pszItem;
};
constexpr AliasItem kAliasItems[] = {{"KTStaple", "$UIStaple"}, {"KTPunch", "$UIPunch"}};

// Whether the keyword is one of the plug-in's own items rather than a PPD feature.
bool IsOwnKeyword(const std::string& k) { return k[0] == '$' || k[0] == '#' || k[0] == '!'; }

// The host's display name of a feature or of one of its options; empty when it has none.
std::string HostName(propsheet::DocumentSheet& sheet, const std::string& feature, const std::string& option)
{
    WCHAR sz[kLongestName] = {};
    DWORD dwType = 0, cbNeeded = 0;
    BYTE* pb = reinterpret_cast<BYTE*>(sz);
    const DWORD cb = sizeof sz - sizeof(WCHAR);
    IPrintCoreUI2* pCore = sheet.Session().CoreUI();
    const HRESULT hr = option.empty()
                           ? pCore->GetFeatureAttribute(nullptr, 0, feature.c_str(), "DisplayName", &dwType, pb, cb, &cbNeeded)
                           : pCore->GetOptionAttribute(nullptr, 0, feature.c_str(), option.c_str(), "DisplayName", &dwType, pb,
                                                       cb, &cbNeeded);
    return hr == S_OK && dwType == kADT_UNICODE ? platform::Narrow(sz) : "";
}

// The item's name in the tree: its own string, else the host's name, else its keyword
// without the class character.
std::string ItemName(propsheet::DocumentSheet& sheet, const TreeSetting& s)
{
    if (std::string name = OwnItemName(s.item); !name.empty()) return name;
    if (std::string name = s.feature.empty() ? "" : HostName(sheet, s.feature, ""); !name.empty()) return name;
    return IsOwnKeyword(s.item) || s.item[0] == '%' ? s.item.substr(1) : s.item;
}

// An option's name in the tree: its own string, else the host's name, else the option itself.
std::string OptionName(propsheet::DocumentSheet& sheet, const TreeSetting& s, const std::string& option)
{
    if (std::string name = OwnOptionName(s.item, option); !name.empty()) return name;
    if (std::string name = s.feature.empty() ? "" : HostName(sheet, s.feature, option); !name.empty()) return name;
    return option;
}

// A script action the sheet runs as if a user did it, with the line it stands for.
propsheet::ScriptAction Action(const char* verb, const std::string& argument, const std::string& value, int line)
{
    propsheet::ScriptAction a;
    a.verb = verb;
    a.argument = argument;
    a.value = value;
    a.line = line;
    return a;
}

// What a person does: open the Advanced tab, pick the item, choose the option (or spin to the
// number), see that the tree took it, press OK.
propsheet::SheetScript TreeScript(propsheet::DocumentSheet& sheet, const TreeSetting& s, const std::string& value)
{
    const std::string item = ItemName(sheet, s);
    const std::string shown = s.number ? value : OptionName(sheet, s, value);
    propsheet::SheetScript script;
    script.actions.push_back(Action("tab", kAdvancedTab, "", 1));
    script.actions.push_back(Action("item", item, "", 2));
    script.actions.push_back(s.number ? Action("spin", "to", value, 3) : Action("choose", shown, "", 3));
    script.actions.push_back(Action("expect", item, shown, kExpectLine));
    script.actions.push_back(Action("click", kOk, "", 5));
    return script;
}

// A script error without the "line N: " in front: the person asked for no script.
std::string WithoutLine(const std::string& error)
{
    const size_t colon = error.find(": ");
    return error.rfind("line ", 0) == 0 && colon != std::string::npos ? error.substr(colon + 2) : error;
}

}  // namespace

bool FindTreeSetting(const Printer& p, const std::string& keyword, TreeSetting* pSetting)
{
    char szPrefix[KW_PREFIX_SIZE] = {}, szKt[kLongestName], szPpd[kLongestName];
    GetPpdKeywordPrefix(p.get(), szPrefix);
    MapKeywordFromPpd(keyword.c_str(), szPrefix, szKt, sizeof szKt);
    std::string item = szKt, feature = IsOwnKeyword(item) ? "" : item;
    bool bAlias = false;
    for (const AliasItem& a : kAliasItems)
        if (item == a.pszFeature) item = a.pszItem, bAlias = true;
    // A "$" item that no DEVMODE keeps lives only as long as the sheet, and the densities show
    // other numbers than they store: those are written as given.
    if (item[0] == '$' && !bAlias && (!FindDmKeyword(item.c_str()) || item.rfind(kDensityPrefix, 0) == 0)) return false;
    // The public fields ("#Copies", ...) reach jobs through the host's option records, which the
    // sheet does not write.
    if (item[0] == '#') return false;
    const KeywordInfo* pRecord = FindKeywordInfo(item.c_str());
    if (!pRecord || IsKwHeading(pRecord) || !(pRecord->wType & KWT_TREE)) return false;
    const WORD wControl = pRecord->wType & 0xFF;
    if (wControl != KWT_LIST && wControl != KWT_NUMBER) return false;
    if (!feature.empty()) {
        MapKeywordToPpd(feature.c_str(), szPrefix, szPpd, sizeof szPpd);
        feature = szPpd;
    }
    *pSetting = {item, feature, wControl == KWT_NUMBER};
    return true;
}

void ChooseInTree(const Printer& p, const TreeSetting& setting, const std::string& value)
{
    std::string error;
    std::unique_ptr<propsheet::DocumentSheet> sheet = propsheet::DocumentSheet::Open(p.name(), false, &error);
    if (!sheet) throw Failure(error);
    const propsheet::SheetScript script = TreeScript(*sheet, setting, value);
    // The person's steps are not news to the one who asked for them: only the sheet's notices are.
    std::unique_ptr<std::FILE, int (*)(std::FILE*)> steps(std::fopen("/dev/null", "w"), std::fclose);
    if (!steps) throw Failure("cannot open /dev/null");
    std::vector<std::string> messages;
    propsheet::SheetOutcome outcome = propsheet::SheetOutcome::Unchanged;
    if (!propsheet::RunSheetScript(*sheet, script, steps.get(), &outcome, &error, &messages)) {
        const bool bRefused = error.rfind("line " + std::to_string(kExpectLine) + ":", 0) == 0;
        std::string text;
        for (const std::string& m : messages) text += (text.empty() ? "" : "\n") + m;
        throw Failure(bRefused && !text.empty() ? text : WithoutLine(error));
    }
    for (const std::string& m : messages) std::printf("%s\n", m.c_str());
    if (outcome != propsheet::SheetOutcome::Saved) throw Failure("the sheet stored nothing");
}

}  // namespace lumeno
