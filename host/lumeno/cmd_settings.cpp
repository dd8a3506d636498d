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

#include "../hostarea.h"
#include "../hostfeatures.h"
#include "cli.h"
#include "commandline.h"
#include "common/devmode.h"
#include "common/kwprefix.h"
#include "common/preconfig.h"
#include "common/printerdata.h"
#include "common/settingsreader.h"
#include "printers.h"
#include "../privatevalue.h"
#include "storeupdate.h"

namespace lumeno {

namespace {

// The user's DEVMODE of the printer (else the printer's default), split into its parts.
struct UserSettings {
    std::vector<BYTE> pub;  // the public part
    std::vector<std::pair<std::string, std::string>> hostOptions;
    OEMPrivateDevmode record{};
    bool hasRecord = false;
};

// The DEVMODE of level 9 (the user's) or 8 (the printer's default); empty when there is none.
std::vector<BYTE> ReadDevMode(const Printer& p, DWORD level)
{
    // Another process may store a larger DEVMODE between the question for the size and the
    // reading: then the size is asked for again.
    for (int attempt = 0; attempt < 3; ++attempt) {
        DWORD needed = 0;
        // Asked for the size only, the call fails for want of a buffer; any other failure is the store's.
        if (!GetPrinterW(p.get(), level, nullptr, 0, &needed) && GetLastError() == ERROR_FILE_CORRUPT)
            throw Failure(std::string(level == 9 ? "the saved settings" : "the default settings") + " of \"" +
                          p.name() + "\" are damaged" + (level == 9 ? " (lumeno settings reset clears them)" : ""));
        std::vector<BYTE> buf(needed ? needed : 1);
        if (needed && GetPrinterW(p.get(), level, buf.data(), needed, &needed)) {
            const DEVMODEW* dm = reinterpret_cast<PRINTER_INFO_9W*>(buf.data())->pDevMode;
            if (!dm) return {};
            const BYTE* b = reinterpret_cast<const BYTE*>(dm);
            return std::vector<BYTE>(b, b + dm->dmSize + dm->dmDriverExtra);
        }
        if (GetLastError() != ERROR_INSUFFICIENT_BUFFER) break;
    }
    throw Failure("cannot read the settings of \"" + p.name() + "\"");
}

UserSettings Load(const Printer& p)
{
    std::vector<BYTE> dm = ReadDevMode(p, 9);
    if (dm.empty()) dm = ReadDevMode(p, 8);
    UserSettings s;
    if (dm.size() < sizeof(DEVMODEW)) {
        s.pub.assign(sizeof(DEVMODEW), 0);
        auto* pub = reinterpret_cast<DEVMODEW*>(s.pub.data());
        pub->dmSpecVersion = DM_SPECVERSION;
        pub->dmSize = sizeof(DEVMODEW);
    } else {
        const auto* pub = reinterpret_cast<const DEVMODEW*>(dm.data());
        s.pub.assign(dm.begin(), dm.begin() + pub->dmSize);
        if (const OEMPrivateDevmode* pdm = GetPrivateDevmode(pub)) {
            s.record = *pdm;
            s.hasRecord = true;
        }
        s.hostOptions = ReadHostArea(pub, dm.size());
    }
    if (!s.hasRecord) InitPrivateDevmode(&s.record);
    return s;
}

void Save(const Printer& p, const UserSettings& s)
{
    std::vector<BYTE> host;
    if (!s.hostOptions.empty()) {
        host.assign(kHostAreaTag, kHostAreaTag + 4);
        const std::vector<BYTE> records = EncodeFeatureKeywords(s.hostOptions);
        host.insert(host.end(), records.begin(), records.end());
        // The private record behind the area keeps its 4-byte alignment; the zero bytes read
        // as the list's end.
        host.resize((host.size() + 3) / 4 * 4, 0);
    }
    std::vector<BYTE> dm = s.pub;
    auto* pub = reinterpret_cast<DEVMODEW*>(dm.data());
    pub->dmDriverExtra = static_cast<WORD>(host.size() + sizeof(OEMPrivateDevmode));
    dm.insert(dm.end(), host.begin(), host.end());
    const BYTE* rec = reinterpret_cast<const BYTE*>(&s.record);
    dm.insert(dm.end(), rec, rec + sizeof s.record);
    PRINTER_INFO_9W info{reinterpret_cast<DEVMODEW*>(dm.data())};
    if (!SetPrinterW(p.get(), 9, reinterpret_cast<BYTE*>(&info), 0))
        throw Failure("cannot store the settings of \"" + p.name() + "\"");
}

// The host's option store as the settings reader sees it.
class StoredHostOptions final : public IHostOptions {
public:
    StoredHostOptions(const UserSettings& s, const std::vector<PpdOption>& ppd, HANDLE h) : s_(s), ppd_(ppd), h_(h) {}
    bool GetOption(LPCSTR pszFeature, LPSTR pszOption, DWORD cbOption) override
    {
        std::string value;
        if (!Find(pszFeature, &value) || value.size() + 1 > cbOption) return false;
        std::memcpy(pszOption, value.c_str(), value.size() + 1);
        return true;
    }

private:
    bool Find(const std::string& feature, std::string* value)
    {
        for (const auto& [k, o] : s_.hostOptions)
            if (k == feature) return *value = o, true;
        if (const HostFeature* f = FindHostSetting(feature)) return *value = f->defaultOption, true;
        for (const PpdOption& o : ppd_) {
            if (o.keyword != feature) continue;
            if (o.installable) {
                char sz[256];
                if (ReadInstallableOption(h_, feature.c_str(), sz, sizeof sz)) return *value = sz, true;
            }
            return *value = o.defaultChoice, true;
        }
        return false;
    }
    const UserSettings& s_;
    const std::vector<PpdOption>& ppd_;
    HANDLE h_;
};

std::string TypedValueText(const std::string& keyword, SettingsReader& reader)
{
    char sz[SETTINGS_WORK_SIZE] = {};
    if (!reader.GetText(keyword.c_str(), sz, sizeof sz)) throw Failure("cannot read \"" + keyword + "\"");
    return sz;
}

std::string OptionList(const std::vector<std::string>& choices)
{
    std::string s;
    for (const std::string& c : choices) s += (s.empty() ? "" : ", ") + c;
    return s;
}

// What the settings commands are given.
struct SettingsRequest {
    std::string printer, keyword, value;
};

// One setting's value, as the plug-ins read it.
void Get(const SettingsRequest& r)
{
    Printer p(ResolvePrinter(r.printer));
    UserSettings s = Load(p);
    const std::vector<PpdOption> ppd = ReadPpdOptions(p.DataFile());
    PrinterDataReader data(p.get());
    auto* pre = new PreConfigList;
    pre->Load(p.get());
    StoredHostOptions host(s, ppd, p.get());
    SettingsReader reader(&s.record, p.get(), pre, &data, &host);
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

// Changes one setting: the stored settings are read, changed and written back in one
// transaction, so that concurrent changes of other settings are kept.
void SetIn(const Printer& p, const std::string& keyword, const std::string& value)
{
    UserSettings s = Load(p);
    if (keyword[0] == '$') {
        std::string error;
        if (!SetPrivateValue(&s.record, keyword, value, &error)) throw Failure(error);
        Save(p, s);
        return;
    }
    if (const HostFeature* f = FindHostSetting(keyword)) {
        if (const std::string why = CheckHostOption(*f, value); !why.empty()) throw Failure(why);
    } else {
        char szPrefix[KW_PREFIX_SIZE] = {}, szMapped[256];
        GetPpdKeywordPrefix(p.get(), szPrefix);
        MapKeywordToPpd(keyword.c_str(), szPrefix, szMapped, sizeof szMapped);
        const std::vector<PpdOption> ppd = ReadPpdOptions(p.DataFile());
        const PpdOption* found = nullptr;
        for (const PpdOption& o : ppd)
            if (o.keyword == szMapped) found = &o;
        if (!found) throw Failure("unknown keyword \"" + keyword + "\"");
        bool ok = false;
        for (const std::string& c : found->choices) ok = ok || c == value;
        if (!ok) throw Failure("\"" + value + "\" is not an option of " + keyword + " (" + OptionList(found->choices) + ")");
        if (found->installable) {
            // Printer-sticky: the host keeps it in the printer's FeatureKeyword data.
            Printer admin(p.name(), PRINTER_ALL_ACCESS);
            auto records = ReadFeatureKeywords(admin.get());
            bool replaced = false;
            for (auto& r : records)
                if (r.first == szMapped) r.second = value, replaced = true;
            if (!replaced) records.emplace_back(szMapped, value);
            WriteFeatureKeywords(admin.get(), records);
            return;
        }
        bool replaced = false;
        for (auto& r : s.hostOptions)
            if (r.first == szMapped) r.second = value, replaced = true;
        if (!replaced) s.hostOptions.emplace_back(szMapped, value);
        Save(p, s);
        return;
    }
    bool replaced = false;
    for (auto& r : s.hostOptions)
        if (r.first == keyword) r.second = value, replaced = true;
    if (!replaced) s.hostOptions.emplace_back(keyword, value);
    Save(p, s);
}

// Changes one setting of the user's saved settings.
void Set(const SettingsRequest& r)
{
    Printer p(ResolvePrinter(r.printer));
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

// Every "$" setting of the user's saved settings with its value.
void Show(const SettingsRequest& r)
{
    Printer p(ResolvePrinter(r.printer));
    UserSettings s = Load(p);
    PrinterDataReader data(p.get());
    auto* pre = new PreConfigList;
    pre->Load(p.get());
    SettingsReader reader(&s.record, p.get(), pre, &data);
    for (const DmKeywordEntry* e = GetDmKeywordTable(); e->pszKeyword; ++e) {
        char sz[SETTINGS_WORK_SIZE] = {};
        if (e->dwType == DMT_BINARY) {
            BYTE raw[SETTINGS_WORK_SIZE] = {};
            DWORD type = 0;
            std::string hex;
            if (GetDmKeyword(&s.record, e->pszKeyword, &type, raw, sizeof raw))
                for (DWORD i = 0; i < DmKeywordSize(e); ++i) {
                    char b[4];
                    std::snprintf(b, sizeof b, "%02X", raw[i]);
                    hex += b;
                }
            std::printf("%-32s %s\n", e->pszKeyword, hex.c_str());
            continue;
        }
        if (!reader.GetText(e->pszKeyword, sz, sizeof sz)) std::snprintf(sz, sizeof sz, "(unreadable)");
        std::printf("%-32s %s\n", e->pszKeyword, sz);
    }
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
    CLI::App* set = AddCommand(*settings, "set", "Change one setting; printing uses it from then on",
                               "lumeno settings set --printer Office Duplex DuplexTumble");
    AddPrinterOption(set, *r);
    set->add_option("KEYWORD", r->keyword, "a \"$\" or \"%\" keyword or a PPD option")->required();
    set->add_option("VALUE", r->value, "one of the setting's choices (see lumeno options)")->required();
    set->callback([r] { Set(*r); });
    CLI::App* show = AddCommand(*settings, "show", "Every \"$\" setting with its value", "lumeno settings show --printer Office");
    AddPrinterOption(show, *r);
    show->callback([r] { Show(*r); });
    CLI::App* reset = AddCommand(*settings, "reset", "Clear the user's saved settings: the printer's defaults apply again",
                                 "lumeno settings reset --printer Office");
    AddPrinterOption(reset, *r);
    reset->callback([r] { Reset(*r); });
}

}  // namespace lumeno
