// lumeno settings: the user's settings of a printer, read and written by keyword as the
// plug-ins do. "$" keywords live in the private DEVMODE; "%" keywords (the host driver's own
// options) and the PPD's features in the host's option store: the installable options in the
// printer's FeatureKeyword data, the others in the DEVMODE's host area.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "host/hostarea.h"
#include "host/hostfeatures.h"
#include "cli.h"
#include "commandline.h"
#include "jsonout.h"
#include "common/devmode.h"
#include "common/kwprefix.h"
#include "common/preconfig.h"
#include "common/printerdata.h"
#include "common/settingsreader.h"
#include "ppdcustomsize.h"
#include "printers.h"
#include "host/privatevalue.h"
#include "storeupdate.h"
#include "treesetting.h"
#include "usersettings.h"

namespace lumeno {

namespace {

constexpr const char* kFitToPage = "$FitToPage";

// A "$" setting's value in the words of its type; throws Failure when it cannot be read.
std::string TypedValueText(const std::string& keyword, SettingsReader& reader)
{
    char sz[SETTINGS_WORK_SIZE] = {};
    if (!reader.GetText(keyword.c_str(), sz, sizeof sz)) throw Failure("cannot read \"" + keyword + "\"");
    return sz;
}

// The choices as one comma-separated list for a refusal's message.
std::string OptionList(const std::vector<std::string>& choices)
{
    std::string s;
    for (const std::string& c : choices) s += (s.empty() ? "" : ", ") + c;
    return s;
}

// What the settings commands are given.
struct SettingsRequest {
    std::string printer, keyword, value;
    bool json = false;
};

// One setting's value, as the plug-ins read it.
void Get(const SettingsRequest& r)
{
    Printer p(ResolvePrinter(r.printer));
    StoredSettingsView view(p);
    SettingsReader& reader = view.reader();
    const std::string& keyword = r.keyword;
    if (keyword[0] == '$') {
        if (!FindDmKeyword(keyword.c_str())) throw Failure("unknown keyword \"" + keyword + "\"");
        std::printf("%s\n", TypedValueText(keyword, reader).c_str());
        return;
    }
    char sz[SETTINGS_WORK_SIZE] = {};
    if (!reader.ReadOption(keyword.c_str(), sz, sizeof sz)) throw Failure("unknown keyword \"" + keyword + "\"");
    std::printf("%s\n", sz);
}

// The PPD's feature a keyword names (in the PPD's own prefix); null when it has none.
const PpdOption* FindPpdOption(const std::vector<PpdOption>& ppd, const std::string& mapped)
{
    for (const PpdOption& o : ppd)
        if (o.keyword == mapped) return &o;
    return nullptr;
}

// The keyword in the PPD's own prefix.
std::string PpdKeyword(const Printer& p, const std::string& keyword)
{
    char szPrefix[KW_PREFIX_SIZE] = {}, szMapped[256];
    GetPpdKeywordPrefix(p.get(), szPrefix);
    MapKeywordToPpd(keyword.c_str(), szPrefix, szMapped, sizeof szMapped);
    return szMapped;
}

// Refuses a value the setting cannot hold, in the words `print -o` uses; stores nothing.
void CheckValue(const Printer& p, const std::string& keyword, const std::string& value)
{
    if (keyword[0] == '$') {
        OEMPrivateDevmode scratch{};
        InitPrivateDevmode(&scratch);
        std::string error;
        if (!SetPrivateValue(&scratch, keyword, value, &error)) throw Failure(error);
        return;
    }
    if (const HostFeature* f = FindHostSetting(keyword)) {
        if (const std::string why = CheckHostOption(*f, value); !why.empty()) throw Failure(why);
        // A custom size must also lie within the printer's own ranges.
        if (keyword == kCustomPageSizeSetting)
            if (const std::string why = psdriver::CustomPaperRefusalOfFile(p.DataFile(), value); !why.empty())
                throw Failure(why);
        return;
    }
    const std::vector<PpdOption> ppd = ReadPpdOptions(p.DataFile());
    const PpdOption* found = FindPpdOption(ppd, PpdKeyword(p, keyword));
    if (!found) throw Failure("unknown keyword \"" + keyword + "\"");
    bool ok = false;
    for (const std::string& c : found->choices) ok = ok || c == value;
    if (!ok) throw Failure("\"" + value + "\" is not an option of " + keyword + " (" + OptionList(found->choices) + ")");
}

// A host option of the user's settings set to the value, added when missing.
void PutHostOption(UserSettings* s, const std::string& keyword, const std::string& value)
{
    for (auto& r : s->hostOptions)
        if (r.first == keyword) return void(r.second = value);
    s->hostOptions.emplace_back(keyword, value);
}

// Changes one setting as given: the stored settings are read, changed and written back in one
// transaction, so that concurrent changes of other settings are kept.
void SetIn(const Printer& p, const std::string& keyword, const std::string& value)
{
    CheckValue(p, keyword, value);
    UserSettings s = Load(p);
    if (keyword[0] == '$') {
        std::string error;
        if (!SetPrivateValue(&s.record, keyword, value, &error)) throw Failure(error);
        Save(p, s);
        return;
    }
    if (FindHostSetting(keyword)) {
        PutHostOption(&s, keyword, value);
        Save(p, s);
        return;
    }
    const std::string mapped = PpdKeyword(p, keyword);
    const std::vector<PpdOption> ppd = ReadPpdOptions(p.DataFile());
    if (!FindPpdOption(ppd, mapped)->installable) {
        PutHostOption(&s, mapped, value);
        Save(p, s);
        return;
    }
    // Printer-sticky: the host keeps it in the printer's FeatureKeyword data.
    Printer admin(p.name(), PRINTER_ALL_ACCESS);
    auto records = ReadFeatureKeywords(admin.get());
    bool replaced = false;
    for (auto& r : records)
        if (r.first == mapped) r.second = value, replaced = true;
    if (!replaced) records.emplace_back(mapped, value);
    WriteFeatureKeywords(admin.get(), records);
}

// Changes one setting of the user's saved settings: an item of the Advanced tree is chosen
// there, as a person would; any other setting is written as given. Either way the reading and
// the writing are one transaction, so that concurrent changes of other settings are kept.
void Set(const SettingsRequest& r)
{
    Printer p(ResolvePrinter(r.printer));
    TreeSetting tree;
    if (FindTreeSetting(p, r.keyword, &tree)) {
        // "$FitToPage" is chosen by the paper size the tree lists; it stores the size's position.
        if (r.keyword != kFitToPage) CheckValue(p, r.keyword, r.value);
        // Damaged saved settings are reported, not replaced by the sheet's defaults on OK.
        UpdateStore([&] {
            Load(p);
            ChooseInTree(p, tree, r.value);
        });
        return;
    }
    UpdateStore([&] { SetIn(p, r.keyword, r.value); });
}

// Clears the user's saved settings of the printer, damaged or not: the printer's default
// settings apply again.
void Reset(const SettingsRequest& r)
{
    Printer p(ResolvePrinter(r.printer));
    PRINTER_INFO_9W info{nullptr};
    if (!SetPrinterW(p.get(), 9, reinterpret_cast<BYTE*>(&info), 0))
        throw Failure("cannot clear the settings of \"" + p.name() + "\"");
}

// A binary "$" setting's bytes in hexadecimal.
std::string HexValue(const OEMPrivateDevmode& record, const DmKeywordEntry& e)
{
    BYTE raw[SETTINGS_WORK_SIZE] = {};
    DWORD type = 0;
    std::string hex;
    if (!GetDmKeyword(&record, e.pszKeyword, &type, raw, sizeof raw)) return hex;
    for (DWORD i = 0; i < DmKeywordSize(&e); ++i) {
        char b[4];
        std::snprintf(b, sizeof b, "%02X", raw[i]);
        hex += b;
    }
    return hex;
}

// Every "$" setting of the user's saved settings with its value.
void Show(const SettingsRequest& r)
{
    Printer p(ResolvePrinter(r.printer));
    UserSettings s = Load(p);
    PrinterDataReader data(p.get());
    auto* pre = new PreConfigList;
    pre->Load(p.get());
    SettingsReader reader(&s.record, p.get(), pre, &data);
    Json values = Json::object();
    for (const DmKeywordEntry* e = GetDmKeywordTable(); e->pszKeyword; ++e) {
        char sz[SETTINGS_WORK_SIZE] = {};
        if (e->dwType == DMT_BINARY)
            std::snprintf(sz, sizeof sz, "%s", HexValue(s.record, *e).c_str());
        else if (!reader.GetText(e->pszKeyword, sz, sizeof sz))
            std::snprintf(sz, sizeof sz, "(unreadable)");
        if (r.json)
            values[e->pszKeyword] = sz;
        else
            std::printf("%-32s %s\n", e->pszKeyword, sz);
    }
    if (r.json) PrintJson(values);
}

// The --printer option of every settings command.
void AddPrinterOption(CLI::App* command, SettingsRequest& r)
{
    command->add_option("-P,--printer", r.printer, "the printer (default: the embedded \"Lumeno 4100DN\")");
}

}  // namespace

void AddSettingsCommands(CLI::App& root)
{
    CLI::App* settings = AddFamily(root, "settings", "The user's settings of a printer, by keyword");
    auto r = std::make_shared<SettingsRequest>();
    CLI::App* get = AddCommand(*settings, "get", "One setting's value", "lumeno settings get --printer Office Duplex");
    AddPrinterOption(get, *r);
    get->add_option("KEYWORD", r->keyword, "a \"$\" or \"%\" keyword or a PPD option")->required();
    get->callback([r] { Get(*r); });
    CLI::App* set = AddCommand(*settings, "set",
                               "Change one setting as the sheet's Advanced tree would (a conflict is refused); printing "
                               "uses it from then on",
                               "lumeno settings set --printer Office Duplex DuplexTumble");
    AddPrinterOption(set, *r);
    set->add_option("KEYWORD", r->keyword, "a \"$\" or \"%\" keyword or a PPD option")->required();
    set->add_option("VALUE", r->value, "one of the setting's choices (see lumeno options)")->required();
    set->callback([r] { Set(*r); });
    CLI::App* show = AddCommand(*settings, "show", "Every \"$\" setting with its value", "lumeno settings show --printer Office");
    AddPrinterOption(show, *r);
    show->add_flag("--json", r->json, "as one JSON object of keyword and value");
    show->callback([r] { Show(*r); });
    CLI::App* reset = AddCommand(*settings, "reset", "Clear the user's saved settings: the printer's defaults apply again",
                                 "lumeno settings reset --printer Office");
    AddPrinterOption(reset, *r);
    reset->callback([r] { Reset(*r); });
}

}  // namespace lumeno
