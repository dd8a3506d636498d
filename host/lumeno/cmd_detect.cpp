// lumeno printer detect-options: asks which installable options a printer has, the way the
// Configuration page does (the printer's own "LM_" data on a local port, a live device query
// otherwise), and with --apply makes them the printer's installable-option settings.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "host/hostcore.h"
#include "cli.h"
#include "commandline.h"
#include "detectprobe.h"
#include "common/devquery.h"
#include "common/modelbinding.h"
#include "common/portkind.h"
#include "common/settingsreader.h"
#include "platform/win32.h"
#include "printers.h"
#include "storeupdate.h"

namespace lumeno {

namespace {

// String resources the host shares with the UI plug-in: the device-query library and the
// port component it is opened with.
constexpr UINT IDS_DEVQUERY_LIBRARY = 7;
constexpr UINT IDS_PORT_COMPONENT = 8;

using Pairs = std::vector<std::pair<std::string, std::string>>;

using Snmp = DetectSnmp;

// What detect-options is given.
struct DetectRequest {
    std::string name, version = "1";
    bool apply = false;
    Snmp snmp;  // an empty community: the printer's own
};

// A string of the module's resources; throws Failure when the build left it out.
std::string ResourceString(HMODULE module, UINT id)
{
    WCHAR text[MAX_PATH + 1] = {};
    if (LoadStringW(module, id, text, MAX_PATH + 1) <= 0) throw Failure("string resource " + std::to_string(id) + " is missing");
    return platform::Narrow(text);
}

// A text value of the printer's data; empty when it is not set.
std::string ReadText(HANDLE printer, const char16_t* name)
{
    WCHAR text[256] = {};
    DWORD type = 0, needed = 0;
    if (GetPrinterDataW(printer, name, &type, reinterpret_cast<BYTE*>(text), sizeof text - 2, &needed) != ERROR_SUCCESS)
        return "";
    return platform::Narrow(text);
}

// The printer's own status data counts when it names a memory size.
bool HasStatusData(HANDLE printer)
{
    int32_t megabytes = 0;
    DWORD type = 0, needed = 0;
    return GetPrinterDataW(printer, u"LM_MemorySizeInMByte", &type, reinterpret_cast<BYTE*>(&megabytes),
                           sizeof megabytes, &needed) == ERROR_SUCCESS &&
           needed == 4 && megabytes != 0 && megabytes != -1;
}

// Opens the device-query library on the printer's port with the SNMP settings given; the handle the queries use.
HANDLE OpenDevice(const std::string& port, const std::string& product, const OUPM_DEVICEQUERYINFO& info,
                  const Snmp& snmp)
{
    const std::string library = DriverDirectory() + ResourceString(nullptr, IDS_DEVQUERY_LIBRARY);
    const std::string portComponent = ResourceString(nullptr, IDS_PORT_COMPONENT);
    const std::string langText = ResourceString(GetModelLibraryHandle(), IDS_LANGUAGE_ID);
    const DQ_ATTRIBUTE extra[] = {
        {"_KTZADC_SNMPVersion", &snmp.version},          {"_KTZADC_SNMPv3User", snmp.user.c_str()},
        {"_KTZADC_SNMPv3Level", snmp.level.c_str()},     {"_KTZADC_SNMPv3AuthProtocol", snmp.authProto.c_str()},
        {"_KTZADC_SNMPv3AuthPass", snmp.authPass.c_str()}, {"_KTZADC_SNMPv3PrivProtocol", snmp.privProto.c_str()},
        {"_KTZADC_SNMPv3PrivPass", snmp.privPass.c_str()},
    };
    DQ_OPEN_PARAMS params{};
    params.pszLibraryPath = library.c_str();
    params.pszPortComponent = portComponent.c_str();
    params.pszModelComponent = info.pszDeviceComponent;
    params.wLangId = static_cast<WORD>(std::stoi(langText));
    params.wMode = 1;
    params.pszCommunity = snmp.community.c_str();
    params.pszPort = port.c_str();
    params.pszProduct = product.c_str();
    params.pszPrivateMib = info.pszPrivateMib;
    params.pExtra = extra;
    params.cExtra = snmp.version == 3 ? std::size(extra) : 1;
    HANDLE device = DqOpenForQuery(params);
    if (!device) throw Failure(OpenFailureMessage(port, library, snmp));
    return device;
}

struct Detection {
    Pairs pairs;
    DWORD expected = 0;  // the model's installable options, each to be read from the printer
    std::string address, community;
    DWORD version = 0;
    bool local = false;
};

// Asks the printer which of the model's installable options it has fitted; throws Failure when it cannot.
Detection Detect(HANDLE printer, const std::string& product, const Snmp& snmp)
{
    WORD model = 0;
    if (!CallModelFunction(KTPS_PRNFUNC_GETPRINTERTYPE, 0, const_cast<char*>(product.c_str()), &model) || !model)
        throw Failure("the model library does not know \"" + product + "\"");
    DWORD count = 0;
    if (!CallModelFunction(OPMP_FUNCID_GETDEVICEOPTIONNUM, model, nullptr, &count) || !count)
        throw Failure("the model has no installable options to detect");
    OUPM_DEVICEQUERYINFO info = {sizeof info, nullptr, nullptr, nullptr};
    CallModelFunction(OPMP_FUNCID_GETDEVICEQUERYINFO, model, nullptr, &info);

    Detection d;
    d.expected = count;
    const std::string port = PrinterPort(printer);
    d.local = IsLocalPort(platform::Widen(port).c_str()) && HasStatusData(printer);
    std::vector<OUPM_OPTIONPAIR> room(count);
    OUPM_OPTIONRESULT result{};
    result.pPairs = room.data();
    result.hPrinter = d.local ? printer : nullptr;
    HANDLE device = d.local ? nullptr : OpenDevice(port, product, info, snmp);
    const std::string library = DriverDirectory() + ResourceString(nullptr, IDS_DEVQUERY_LIBRARY);
    OUPM_OPTIONQUERY query = {sizeof query, library.c_str(), device, 0};
    CallModelFunction(OPMP_FUNCID_GETDEVICEOPTIONS, model, &query, &result);
    if (device) DqCloseDevice(device);
    for (DWORD i = 0; i < result.dwPairCount && i < count; ++i)
        d.pairs.emplace_back(result.pPairs[i].pszKeyword, result.pPairs[i].pszOption);
    d.address = result.szNetworkAddress;
    d.community = result.szCommunity;
    d.version = result.dwSnmpVersion;
    return d;
}

// The detected pairs replace the options of the same keywords; every other stored setting
// stays, and a keyword not stored yet is added.
Pairs Merge(const Pairs& stored, const Pairs& detected)
{
    Pairs merged = stored;
    for (const auto& pair : detected) {
        auto it = std::find_if(merged.begin(), merged.end(), [&](const auto& p) { return p.first == pair.first; });
        if (it != merged.end())
            it->second = pair.second;
        else
            merged.push_back(pair);
    }
    return merged;
}

// The detected pairs merged into the stored installable options, and the address, in one
// transaction: a writer in between can neither lose its change nor see half of this one.
void Apply(HANDLE printer, const Detection& d)
{
    UpdateStore([&] {
        WriteFeatureKeywords(printer, Merge(ReadFeatureKeywords(printer), d.pairs));
        if (d.address.empty()) return;
        const std::u16string address = platform::Widen(d.address);
        if (SetPrinterDataW(printer, u"OEMNetAddress", REG_SZ, reinterpret_cast<const BYTE*>(address.c_str()),
                            static_cast<DWORD>((address.size() + 1) * 2)) != ERROR_SUCCESS)
            throw Failure("cannot store the network address");
    });
}

// The SNMP settings of the request, the community defaulting to the printer's own.
Snmp CheckSnmp(const DetectRequest& r, HANDLE printer)
{
    Snmp snmp = r.snmp;
    if (snmp.community.empty()) snmp.community = ReadText(printer, u"OEMCommunityName");
    if (snmp.community.empty()) snmp.community = "public";
    if (r.version != "1" && r.version != "3") throw UsageError("-v is 1 or 3: \"" + r.version + "\"");
    snmp.version = r.version == "3" ? 3 : 1;
    if (snmp.version == 3 && snmp.user.empty()) throw UsageError("SNMPv3 needs -u USER");
    return snmp;
}

}  // namespace

namespace {

// Detects the printer's installable options, shows them and with --apply stores them.
void DetectOptions(const DetectRequest& r)
{
    const std::string& name = r.name;
    const bool bApply = r.apply;
    Printer printer(name, bApply ? PRINTER_ALL_ACCESS : PRINTER_ACCESS_USE);
    const Snmp snmp = CheckSnmp(r, printer.get());

    // The model is known by the product name of the printer's PPD.
    char product[65] = {};
    DWORD size = sizeof product;
    if (!GetPpdProductName(printer.get(), product, &size)) throw Failure("cannot read the product name of the printer's PPD");
    const Detection d = Detect(printer.get(), product, snmp);
    if (d.pairs.empty()) throw Failure("no installable options detected for \"" + name + "\"; nothing stored");
    // Only values read from the printer are stored: an option it did not answer for is not
    // guessed, and the rest are not stored without it.
    if (d.pairs.size() < d.expected) {
        std::string read;
        for (const auto& pair : d.pairs) read += (read.empty() ? "" : ", ") + pair.first;
        throw Failure("\"" + name + "\" answered for only " + std::to_string(d.pairs.size()) + " of its " +
                      std::to_string(d.expected) + " installable options (" + read + "); nothing stored");
    }
    std::printf("source             %s\n", d.local ? "printer status data" : "device query");
    for (const auto& [keyword, option] : d.pairs) std::printf("%-26s %s\n", keyword.c_str(), option.c_str());
    // The local source asks no device: it knows no address, community or version.
    std::printf("network address    %s\ncommunity          %s\nSNMP version       %s\n",
                d.address.empty() ? "-" : d.address.c_str(), d.community.empty() ? "-" : d.community.c_str(),
                d.version ? std::to_string(d.version).c_str() : "-");
    if (bApply) {
        Apply(printer.get(), d);
        std::printf("stored in FeatureKeyword\n");
    }
}

}  // namespace

void DetectAndStoreOptions(const std::string& printer)
{
    DetectRequest r;
    r.name = printer;
    r.apply = true;
    DetectOptions(r);
}

void AddDetectOptionsCommand(CLI::App& printer)
{
    CLI::App* c = AddCommand(printer, "detect-options", "Ask the printer which installable options it has",
                             "lumeno printer detect-options Office --apply");
    auto r = std::make_shared<DetectRequest>();
    c->add_option("PRINTER", r->name, "the printer's name")->required();
    c->add_flag("--apply", r->apply, "store what is detected as the printer's installable options");
    c->add_option("--community", r->snmp.community, "SNMPv1 community (default: the printer's, else public)");
    c->add_option("-v", r->version, "SNMP version: 1 or 3")->capture_default_str();
    c->add_option("-u", r->snmp.user, "SNMPv3 user");
    c->add_option("-l", r->snmp.level, "SNMPv3 level: noAuthNoPriv, authNoPriv or authPriv")->capture_default_str();
    c->add_option("-a", r->snmp.authProto, "authentication protocol: MD5 or SHA")->capture_default_str();
    c->add_option("-A", r->snmp.authPass, "authentication pass phrase");
    c->add_option("-x", r->snmp.privProto, "privacy protocol: DES or AES")->capture_default_str();
    c->add_option("-X", r->snmp.privPass, "privacy pass phrase");
    c->callback([r] { DetectOptions(*r); });
}

}  // namespace lumeno
