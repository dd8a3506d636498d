#include "usersettings.h"

#include <cstring>

#include "host/hostarea.h"
#include "host/hostfeatures.h"
#include "cli.h"
#include "common/preconfig.h"
#include "common/printerdata.h"

namespace lumeno {

namespace {

// The DEVMODE of level 9 (the user's) or 8 (the printer's default); empty when there is none.
std::vector<BYTE> ReadDevMode(const Printer& p, DWORD level)
{
    // Another process may store a larger DEVMODE between the question for the size and the
    // reading: then the size is asked for again.
    for (int attempt = 0; attempt < 3; ++attempt) {
        DWORD needed = 0;
        // Asked for the size only, the call fails for want of a buffer; any other failure is the store's.
        if (!GetPrinterW(p.get(), level, nullptr, 0, &needed) && GetLastError() == ERROR_FILE_CORRUPT)
            throw Failure(DamagedSettingsText(p.name(), level));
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

// The printer's pre-configuration, for a settings reader to own.
PreConfigList* LoadPreConfig(HANDLE h)
{
    auto* pre = new PreConfigList;
    pre->Load(h);
    return pre;
}

}  // namespace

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

bool StoredHostOptions::GetOption(LPCSTR pszFeature, LPSTR pszOption, DWORD cbOption)
{
    std::string value;
    if (!Find(pszFeature, &value) || value.size() + 1 > cbOption) return false;
    std::memcpy(pszOption, value.c_str(), value.size() + 1);
    return true;
}

// The feature's value: the user's, the host's default, the stored installable option, the PPD's default.
bool StoredHostOptions::Find(const std::string& feature, std::string* value)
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

StoredSettingsView::StoredSettingsView(const Printer& p)
    : settings_(Load(p)), ppd_(ReadPpdOptions(p.DataFile())), data_(p.get()), host_(settings_, ppd_, p.get()),
      reader_(&settings_.record, p.get(), LoadPreConfig(p.get()), &data_, &host_)
{
}

}  // namespace lumeno
