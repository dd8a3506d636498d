// The user's settings of a printer as stored: the DEVMODE (the user's, else the printer's
// default) split into its public part, the host's option area and the private record; and the
// host's option store as the settings reader sees it.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "common/devmode.h"
#include "common/printerdata.h"
#include "common/settingsreader.h"
#include "printers.h"

namespace lumeno {

// The user's DEVMODE of the printer (else the printer's default), split into its parts.
struct UserSettings {
    std::vector<BYTE> pub;  // the public part
    std::vector<std::pair<std::string, std::string>> hostOptions;
    OEMPrivateDevmode record{};
    bool hasRecord = false;
};

// The user's settings, else the printer's default ones; throws Failure when they are damaged.
UserSettings Load(const Printer& p);
// Stores the settings as the user's; throws Failure when the store refuses them.
void Save(const Printer& p, const UserSettings& s);

// The host's option store as the settings reader sees it: the user's options, else the host's
// defaults, the installable options' stored values, and the PPD's defaults.
class StoredHostOptions final : public IHostOptions {
public:
    StoredHostOptions(const UserSettings& s, const std::vector<PpdOption>& ppd, HANDLE h) : s_(s), ppd_(ppd), h_(h) {}
    bool GetOption(LPCSTR pszFeature, LPSTR pszOption, DWORD cbOption) override;

private:
    bool Find(const std::string& feature, std::string* value);
    const UserSettings& s_;
    const std::vector<PpdOption>& ppd_;
    HANDLE h_;
};

// A printer's stored settings read as a job reads them: the plug-ins' settings reader over the
// user's record, the printer data, the pre-configuration and the host's options.
class StoredSettingsView {
public:
    explicit StoredSettingsView(const Printer& p);
    StoredSettingsView(const StoredSettingsView&) = delete;
    StoredSettingsView& operator=(const StoredSettingsView&) = delete;

    const std::vector<PpdOption>& ppd() const { return ppd_; }
    SettingsReader& reader() { return reader_; }

private:
    UserSettings settings_;
    std::vector<PpdOption> ppd_;
    PrinterDataReader data_;
    StoredHostOptions host_;
    SettingsReader reader_;
};

}  // namespace lumeno
