#include "jobdevmode.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "host/hostarea.h"
#include "host/hostfeatures.h"
#include "host/privatevalue.h"
#include "common/kwprefix.h"
#include "dscreader.h"
#include "installedoptions.h"
#include "ppdconstraints.h"
#include "ppdcustomsize.h"
#include "platform/spooler.h"

namespace psdriver {

namespace {

// UTF-8 to the platform's wide text.
std::u16string W(const std::string& s) { return platform::Widen(s); }

// Writes the host options and the chosen PPD options into the host's DEVMODE block.
void SaveHostExtra(Host& h)
{
    std::string text;
    for (const auto& [k, v] : h.core->hostOptions) text += k + "=" + v + "\n";
    for (int g = 0; g < h.ppd->num_groups; ++g)
        for (int o = 0; o < h.ppd->groups[g].num_options; ++o) {
            ppd_option_t* opt = &h.ppd->groups[g].options[o];
            if (IsInstallableOption(h.ppd, opt->keyword)) continue;  // the printer's, not the document's
            ppd_choice_t* c = ppdFindMarkedChoice(h.ppd, opt->keyword);
            if (c) text += std::string(opt->keyword) + "=" + c->choice + "\n";
        }
    HostExtra* x = h.Extra();
    x->dwSignature = kHostExtraSignature;
    x->dwSize = kHostExtraSize;
    std::memset(x->szOptions, 0, sizeof(x->szOptions));
    std::memcpy(x->szOptions, text.data(), std::min(text.size(), sizeof(x->szOptions) - 1));
}

// The PPD feature a job setting names (maker features also by their "KT" name).
std::string PpdFeatureOf(Host& h, const std::string& key)
{
    char szPrefix[KW_PREFIX_SIZE] = {}, szMapped[256] = {};
    GetPpdKeywordPrefix(h.hPrinter, szPrefix);
    MapKeywordToPpd(key.c_str(), szPrefix, szMapped, sizeof szMapped);
    return szMapped;
}

// "[2-Sided Printing] : [Long Edge]", as the sheet names a feature's option.
std::string ShownChoice(ppd_file_t* ppd, const std::string& feature, const std::string& option)
{
    ppd_option_t* o = ppdFindOption(ppd, feature.c_str());
    ppd_choice_t* c = o ? ppdFindChoice(o, option.c_str()) : nullptr;
    const std::string name = o && o->text[0] ? o->text : feature;
    const std::string choice = c && c->text[0] ? c->text : option;
    return "[" + name + "] : [" + choice + "]";
}

// A PPD option the command line asks for that the printer's other settings (its fitted options
// above all) rule out is refused with the conflict in the sheet's words: the sheet would never
// have let the person choose it, and the printer could not do it.
bool RefuseConflicts(Host& h, const PrintRequest& req, std::string* error)
{
    const PpdConstraints constraints(h.ppd);
    for (const auto& [key, value] : req.options) {
        if (StartsWith(key, "$") || StartsWith(key, "%") || StartsWith(key, "#") || FindHostSetting(key)) continue;
        const std::string feature = PpdFeatureOf(h, key);
        const auto reasons = constraints.Reasons(*h.core, feature, value);
        if (reasons.empty()) continue;
        *error = "the printer cannot print " + key + "=" + value + " with its other settings:\n " +
                 ShownChoice(h.ppd, feature, value) + " \n " + ShownChoice(h.ppd, reasons[0].first, reasons[0].second);
        return false;
    }
    return true;
}

// One setting of the job: "$" private, host options ("%", "#Copies", "Collate") and PPD
// features (maker features also by their "KT" name). A value outside the setting's choices
// is refused with the reason, whether it comes from the saved settings or the command line.
bool ApplySetting(Host& h, const std::string& key, const std::string& value, std::string* error)
{
    if (StartsWith(key, "$")) return SetPrivateValue(h.Private(), key, value, error);
    if (const HostFeature* f = FindHostSetting(key)) {
        *error = CheckHostOption(*f, value);
        if (error->empty() && key == kCustomPageSizeSetting) *error = CustomPaperRefusal(h.ppd, value);
        if (!error->empty()) return false;
        h.core->hostOptions[key] = value;
        return true;
    }
    if (StartsWith(key, "%") || StartsWith(key, "#")) {
        *error = "unknown setting " + key;
        return false;
    }
    const std::string mapped = PpdFeatureOf(h, key);
    const char* szMapped = mapped.c_str();
    ppd_option_t* o = ppdFindOption(h.ppd, szMapped);
    if (!o) {
        *error = "the printer has no feature " + key;
        return false;
    }
    ppd_choice_t* choice = FindDriverChoice(h.ppd, szMapped, value);
    if (!choice) {
        std::string list;
        for (int i = 0; i < o->num_choices; ++i) list += (i ? ", " : "") + DriverChoiceName(&o->choices[i]);
        *error = "\"" + value + "\" is not an option of " + key + " (" + list + ")";
        return false;
    }
    if (IsInstallableOption(h.ppd, szMapped)) {
        *error = key + " is an installable option: it belongs to the printer, not to a job";
        return false;
    }
    ppdMarkOption(h.ppd, szMapped, choice->choice);
    return true;
}

// The public DEVMODE fields the host options stand for.
void ApplyPublicFields(Host& h)
{
    DEVMODEW* dm = h.Public();
    const std::string orient = h.core->Option("%Orientation");
    dm->dmOrientation = orient == "Portrait" ? DMORIENT_PORTRAIT : DMORIENT_LANDSCAPE;
    const auto& options = h.core->hostOptions;
    if (auto it = options.find("#Copies"); it != options.end()) dm->dmCopies = static_cast<SHORT>(std::atoi(it->second.c_str()));
    if (auto it = options.find("Collate"); it != options.end())
        dm->dmCollate = it->second == "True" ? DMCOLLATE_TRUE : DMCOLLATE_FALSE;
}

}  // namespace

void UpdatePaper(Host& h)
{
    DEVMODEW* dm = h.Public();
    ppd_choice_t* c = ppdFindMarkedChoice(h.ppd, "PageSize");
    ppd_size_t* s = c ? ppdPageSize(h.ppd, c->choice) : nullptr;
    if (!s) return;
    dm->dmPaperWidth = static_cast<SHORT>(s->width * 254.0f / 72.0f + 0.5f);
    dm->dmPaperLength = static_cast<SHORT>(s->length * 254.0f / 72.0f + 0.5f);
    const std::string name = c->choice;
    dm->dmPaperSize = name == "A4" ? DMPAPER_A4 : name == "Letter" ? DMPAPER_LETTER : name == "Legal" ? DMPAPER_LEGAL
                    : name == "A3" ? 8 : name == "A5" ? 11 : name == "B4" ? 12 : name == "B5" ? 13 : 256;
    std::memset(dm->dmFormName, 0, sizeof(dm->dmFormName));
    const std::u16string w = W(c->text);
    lstrcpynW(dm->dmFormName, w.c_str(), CCHFORMNAME);
    dm->dmFields |= DM_PAPERSIZE | DM_PAPERLENGTH | DM_PAPERWIDTH | DM_FORMNAME;
}

bool BuildDevmode(Host& h, const PrintRequest& req, std::string* error)
{
    OEMDMPARAM param{};
    param.cbSize = sizeof(param);
    param.hPrinter = h.hPrinter;
    param.hModule = h.hPlugin;
    if (FAILED(h.oem->DevMode(OEMDM_SIZE, &param)) || param.cbBufSize != OEM_PRIVATE_DEVMODE_SIZE) {
        *error = "the plug-in's private DEVMODE has an unexpected size";
        return false;
    }
    h.devmode.assign(DEVMODE_PUBLIC_SIZE + kHostExtraSize + param.cbBufSize, 0);
    DEVMODEW* dm = h.Public();
    const std::u16string name = W(h.result->printer);
    lstrcpynW(dm->dmDeviceName, name.c_str(), CCHDEVICENAME);
    dm->dmSpecVersion = DM_SPECVERSION;
    dm->dmDriverVersion = 0x0600;
    dm->dmSize = DEVMODE_PUBLIC_SIZE;
    dm->dmDriverExtra = static_cast<WORD>(kHostExtraSize + param.cbBufSize);
    dm->dmFields = DM_ORIENTATION | DM_COPIES | DM_COLLATE | DM_COLOR;
    dm->dmOrientation = DMORIENT_PORTRAIT;
    dm->dmCopies = 1;
    dm->dmCollate = DMCOLLATE_FALSE;
    dm->dmColor = h.ppd->color_device ? DMCOLOR_COLOR : DMCOLOR_MONOCHROME;
    dm->dmScale = 100;
    dm->dmPrintQuality = 600;
    dm->dmYResolution = 600;
    param.pPublicDMIn = param.pPublicDMOut = dm;
    param.pOEMDMOut = h.Private();
    param.cbBufSize = OEM_PRIVATE_DEVMODE_SIZE;
    if (FAILED(h.oem->DevMode(OEMDM_DEFAULT, &param))) {
        *error = "the plug-in refused its default DEVMODE";
        return false;
    }
    // The user's DEVMODE of the printer (else the printer's default), when it is one of ours.
    for (DWORD level : {9u, 8u}) {
        DWORD cb = 0;
        if (!GetPrinterW(h.hPrinter, level, nullptr, 0, &cb) && GetLastError() == ERROR_FILE_CORRUPT) {
            *error = DamagedSettingsText(h.result->printer, level);
            return false;
        }
        if (!cb) continue;
        std::vector<BYTE> buf(cb);
        if (!GetPrinterW(h.hPrinter, level, buf.data(), cb, &cb)) continue;
        DEVMODEW* user = reinterpret_cast<PRINTER_INFO_9W*>(buf.data())->pDevMode;
        if (!user || user->dmSize != DEVMODE_PUBLIC_SIZE) continue;
        // A DEVMODE that names none of its public fields (the settings command's own) keeps ours.
        const WORD extra = dm->dmDriverExtra;
        if (user->dmFields) std::memcpy(dm, user, DEVMODE_PUBLIC_SIZE);
        dm->dmDriverExtra = extra;
        // What the user saved; a choice the printer's PPD no longer has is left out.
        const size_t cbUser = buf.size() - static_cast<size_t>(reinterpret_cast<BYTE*>(user) - buf.data());
        for (const auto& [key, value] : ReadHostArea(user, cbUser)) {
            std::string ignored;
            ApplySetting(h, key, value, &ignored);
        }
        OEMPrivateDevmode* userPrivate = GetPrivateDevmode(user);
        if (userPrivate) {
            param.pOEMDMIn = userPrivate;
            param.pPublicDMIn = user;
            if (FAILED(h.oem->DevMode(OEMDM_MERGE, &param)))
                h.result->warnings.push_back("the plug-in could not take the saved settings of its own; its defaults apply");
            param.pPublicDMIn = dm;
        }
        break;
    }
    // The command line wins.
    for (const auto& [key, value] : req.options)
        if (!ApplySetting(h, key, value, error)) return false;
    MarkInstalledOptions(h.ppd, h.hPrinter);
    // The custom size may have come after the choice of it.
    SizeCustomPaper(h.ppd, h.core->Option(kCustomPageSizeSetting));
    if (!RefuseConflicts(h, req, error)) return false;
    ApplyPublicFields(h);
    UpdatePaper(h);
    SaveHostExtra(h);
    return true;
}

}  // namespace psdriver
