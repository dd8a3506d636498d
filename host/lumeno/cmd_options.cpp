// lumeno options: every setting of a printer with its choices and the current one, as
// `lpoptions -l` shows them ("KEY/Name: choice *current other"), or as JSON for scripts.
#include <algorithm>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "host/hostfeatures.h"
#include "cli.h"
#include "commandline.h"
#include "common/devmode.h"
#include "common/settingsreader.h"
#include "itemnames.h"
#include "jsonout.h"
#include "printers.h"
#include "usersettings.h"

namespace lumeno {

namespace {

// One setting: its keyword, its name for people, its choices and the one in effect.
struct Setting {
    std::string keyword, name;
    std::vector<std::string> choices;  // empty for a number
    std::string current;
    long maximum = 0;                  // a number's largest value
};

// The choices of a host setting's table.
std::vector<std::string> HostChoices(const HostFeature& f)
{
    std::vector<std::string> choices;
    for (const char* const* o = f.options; o && *o; ++o) choices.emplace_back(*o);
    return choices;
}

// The choices of a "$" keyword with an option list ("A\0B\0\0").
std::vector<std::string> KeywordChoices(const DmKeywordEntry& e)
{
    std::vector<std::string> choices;
    for (const char* o = e.pszOptions; o && *o; o += choices.back().size() + 1) choices.emplace_back(o);
    return choices;
}

// The value the plug-ins read for a PPD or host keyword.
std::string CurrentOption(SettingsReader& reader, const std::string& keyword)
{
    char sz[SETTINGS_WORK_SIZE] = {};
    return reader.ReadOption(keyword.c_str(), sz, sizeof sz) ? sz : "";
}

// Every setting of the printer, in the order a user meets them: the PPD's, the host's, the plug-ins' choices.
std::vector<Setting> CollectSettings(const Printer& p)
{
    StoredSettingsView view(p);
    const std::vector<PpdOption>& ppd = view.ppd();
    SettingsReader& reader = view.reader();
    std::vector<Setting> out;
    for (const PpdOption& o : ppd)
        out.push_back({o.keyword, o.text.empty() ? o.keyword : o.text, o.choices, CurrentOption(reader, o.keyword)});
    std::vector<const HostFeature*> hostSettings;
    for (const HostFeature* f = HostFeatures(); f->keyword; ++f) hostSettings.push_back(f);
    for (const char* keyword : {"#Copies", "Collate"}) hostSettings.push_back(FindHostSetting(keyword));
    for (const HostFeature* f : hostSettings) {
        // A setting the PPD offers too (Collate) is listed once, under the PPD's name.
        if (std::any_of(ppd.begin(), ppd.end(), [f](const PpdOption& o) { return o.keyword == f->keyword; })) continue;
        out.push_back({f->keyword, f->displayName, HostChoices(*f), CurrentOption(reader, f->keyword), f->maxNumber});
    }
    for (const DmKeywordEntry* e = GetDmKeywordTable(); e->pszKeyword; ++e) {
        if (!e->pszOptions) continue;
        char sz[SETTINGS_WORK_SIZE] = {};
        reader.GetText(e->pszKeyword, sz, sizeof sz);
        const std::string name = OwnItemName(e->pszKeyword);
        out.push_back({e->pszKeyword, name.empty() ? e->pszKeyword : name, KeywordChoices(*e), sz});
    }
    return out;
}

// One setting as lpoptions -l writes it.
void PrintLine(const Setting& s)
{
    std::string line = s.keyword + "/" + s.name + ":";
    for (const std::string& c : s.choices) line += " " + std::string(c == s.current ? "*" : "") + c;
    if (s.choices.empty()) line += " *" + s.current + (s.maximum ? " (1-" + std::to_string(s.maximum) + ")" : "");
    std::printf("%s\n", line.c_str());
}

// One setting as a JSON object.
Json ToJson(const Setting& s)
{
    Json j = {{"keyword", s.keyword}, {"name", s.name}, {"current", s.current}, {"choices", s.choices}};
    if (s.choices.empty() && s.maximum) j["maximum"] = s.maximum;
    return j;
}

// What lumeno options is given.
struct OptionsRequest {
    std::string printer;
    bool json = false;
};

// Lists the printer's settings.
void ListOptions(const OptionsRequest& r)
{
    Printer p(ResolvePrinter(r.printer));
    const std::vector<Setting> settings = CollectSettings(p);
    if (!r.json) {
        for (const Setting& s : settings) PrintLine(s);
        return;
    }
    Json list = Json::array();
    for (const Setting& s : settings) list.push_back(ToJson(s));
    PrintJson(list);
}

}  // namespace

void AddOptionsCommand(CLI::App& root)
{
    CLI::App* options = AddCommand(root, "options", "Every setting of a printer with its choices, the current one marked *",
                                   "lumeno options -P Office");
    auto r = std::make_shared<OptionsRequest>();
    options->add_option("-P,--printer", r->printer, "the printer (default: the embedded \"Lumeno 4100DN\")");
    options->add_flag("--json", r->json, "as a JSON array of {keyword, name, current, choices}");
    options->callback([r] { ListOptions(*r); });
}

}  // namespace lumeno
