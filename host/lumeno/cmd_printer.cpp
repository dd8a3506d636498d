// lumeno printer: the commands on printers in the store and their printer data.
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "host/hostcore.h"
#include "cli.h"
#include "commandline.h"
#include "errortext.h"
#include "jsonout.h"
#include "secretprompt.h"
#include "storedsecret.h"
#include "common/settingsreader.h"
#include "platform/oemuiplugin.h"
#include "platform/win32.h"
#include "cupsqueue.h"
#include "printers.h"
#include "regvalue.h"
#include "storeupdate.h"
#include "uipluginevents.h"

namespace lumeno {

namespace {

// Wide text for the spooler's calls.
std::u16string W(const std::string& s) { return platform::Widen(s); }

// A REG_SZ value of the printer's data.
void SetText(HANDLE h, const char* name, const std::string& text)
{
    const std::u16string wide = W(text);
    SetPrinterValue(h, name, REG_SZ, wide.c_str(), static_cast<DWORD>((wide.size() + 1) * 2));
}

// Prints one value as its name, type and data, the data readable for its type; a text value
// too short to hold one character shows its byte.
void PrintValue(const std::string& name, DWORD type, const std::vector<BYTE>& data)
{
    const bool tooShort = (type == REG_SZ || type == REG_EXPAND_SZ) && data.size() < 2;
    const std::string text = RegDataText(tooShort ? REG_BINARY : type, data);
    std::printf("%s    %s    %s\n", name.c_str(), RegTypeName(type), text.c_str());
}

// The value's bytes as typed; text its type cannot hold fails the command.
std::vector<BYTE> TypedData(const std::string& type, const std::string& text, DWORD* regType)
{
    try {
        return EncodeRegData(type, text, regType);
    } catch (const BadValue& e) {
        throw Failure(e.what());
    }
}

// One value of the printer's data; throws Failure when it cannot be read.
std::vector<BYTE> QueryData(HANDLE h, const std::string& name, DWORD* type)
{
    DWORD needed = 0;
    DWORD error = GetPrinterDataW(h, W(name).c_str(), type, nullptr, 0, &needed);
    std::vector<BYTE> data(needed);
    if (error == ERROR_MORE_DATA) error = GetPrinterDataW(h, W(name).c_str(), type, data.data(), needed, &needed);
    if (error != ERROR_SUCCESS) throw Failure("value \"" + name + "\": " + PrinterErrorText(error));
    return data;
}

// What the printer commands are given.
struct PrinterRequest {
    std::string name, model = kDefaultPrinterName, port = "FILE:", ppd;
    std::string value, type, data;
    bool secret = false, json = false, cups = false, detect = false;
};

// Installs a printer and, when asked, its CUPS queue.
void Add(const PrinterRequest& r)
{
    if (r.detect && !r.cups) throw UsageError("--detect goes with --cups");
    // A queue CUPS could not take is refused before anything is stored.
    if (r.cups) {
        CheckCupsQueueName(r.name);
        CupsDeviceUri(r.port);
    }
    InstallPrinter(r.name, r.model, r.port, r.ppd);
    std::printf("added %s\n", r.name.c_str());
    if (r.cups) AddCupsQueue(r.name, r.detect);
}

// Every printer with its driver and port.
void List(bool json)
{
    DWORD needed = 0, count = 0;
    // Asked for the size only, the call fails for want of a buffer; any other failure is the store's.
    if (!EnumPrintersW(PRINTER_ENUM_LOCAL, nullptr, 2, nullptr, 0, &needed, &count) &&
        GetLastError() != ERROR_INSUFFICIENT_BUFFER)
        throw Failure("cannot list the printers: " + PrinterErrorText(GetLastError()));
    std::vector<BYTE> buf(needed ? needed : 1);
    if (needed && !EnumPrintersW(PRINTER_ENUM_LOCAL, nullptr, 2, buf.data(), needed, &needed, &count))
        throw Failure("cannot list the printers: " + PrinterErrorText(GetLastError()));
    const auto* info = reinterpret_cast<const PRINTER_INFO_2W*>(buf.data());
    Json list = Json::array();
    for (DWORD i = 0; needed && i < count; ++i) {
        const std::string name = platform::Narrow(info[i].pPrinterName), driver = platform::Narrow(info[i].pDriverName),
                          port = platform::Narrow(info[i].pPortName);
        if (json)
            list.push_back({{"name", name}, {"driver", driver}, {"port", port}});
        else
            std::printf("%-24s %-20s %s\n", name.c_str(), driver.c_str(), port.c_str());
    }
    if (json) PrintJson(list);
}

// A printer's port, driver, files and product, by label.
Json PrinterFacts(const std::string& name)
{
    Printer p(name);
    DWORD needed = 0;
    GetPrinterW(p.get(), 2, nullptr, 0, &needed);
    std::vector<BYTE> buf(needed ? needed : 1);
    if (!GetPrinterW(p.get(), 2, buf.data(), needed, &needed))
        throw Failure("cannot read the printer \"" + name + "\": " + PrinterErrorText(GetLastError()));
    const auto* info = reinterpret_cast<const PRINTER_INFO_2W*>(buf.data());
    Json facts = {{"name", platform::Narrow(info->pPrinterName)}, {"port", platform::Narrow(info->pPortName)},
                  {"driver", platform::Narrow(info->pDriverName)}, {"attributes", info->Attributes}};
    GetPrinterDriverW(p.get(), nullptr, 3, nullptr, 0, &needed);
    std::vector<BYTE> drv(needed);
    if (GetPrinterDriverW(p.get(), nullptr, 3, drv.data(), needed, &needed)) {
        const auto* d = reinterpret_cast<const DRIVER_INFO_3W*>(drv.data());
        facts["data file"] = platform::Narrow(d->pDataFile);
        facts["driver file"] = platform::Narrow(d->pDriverPath);
        facts["config file"] = platform::Narrow(d->pConfigFile);
        facts["help file"] = platform::Narrow(d->pHelpFile);
        Json dependent = Json::array();
        for (LPCWSTR f = d->pDependentFiles; f && *f; f += lstrlenW(f) + 1) dependent.push_back(platform::Narrow(f));
        facts["dependent"] = dependent;
    }
    char szProduct[256];
    DWORD cb = sizeof szProduct;
    if (GetPpdProductName(p.get(), szProduct, &cb)) facts["product"] = szProduct;
    return facts;
}

// A printer's port, driver, files and product: a label a line, or one JSON object.
void Show(const std::string& name, bool json)
{
    const Json facts = PrinterFacts(name);
    if (json) return PrintJson(facts);
    for (const auto& [label, value] : facts.items()) {
        if (label == "attributes") {
            std::printf("%-11s 0x%08X\n", label.c_str(), value.get<unsigned>());
            continue;
        }
        if (!value.is_array()) {
            std::printf("%-11s %s\n", label.c_str(), value.get<std::string>().c_str());
            continue;
        }
        for (const auto& file : value) std::printf("%-11s %s\n", label.c_str(), file.get<std::string>().c_str());
    }
}

// Removes a printer with its data.
void Delete(const std::string& name)
{
    Printer p(name, PRINTER_ALL_ACCESS);
    // The plug-in removes what it keeps for the printer in the user's store first.
    UpdateStore([&] { RunPrinterEvent(name, PRINTER_EVENT_DELETE); });
    if (!DeletePrinter(p.get())) throw Failure(name + ": " + PrinterErrorText(GetLastError()));
    std::printf("deleted %s\n", name.c_str());
}

// Every value of the printer's data.
void DataList(const std::string& name)
{
    Printer p(name);
    for (DWORD i = 0;; ++i) {
        WCHAR value[1024];
        DWORD cbName = 0, type = 0, cbData = 0;
        std::vector<BYTE> data(1);
        DWORD e = EnumPrinterDataW(p.get(), i, value, sizeof value, &cbName, &type, data.data(), 0, &cbData);
        if (e == ERROR_NO_MORE_ITEMS) break;
        data.resize(cbData ? cbData : 1);
        e = EnumPrinterDataW(p.get(), i, value, sizeof value, &cbName, &type, data.data(), cbData, &cbData);
        if (e != ERROR_SUCCESS) break;
        data.resize(cbData);
        PrintValue(platform::Narrow(value), type, data);
    }
}

// One value of the printer's data.
void DataGet(const PrinterRequest& r)
{
    Printer p(r.name);
    DWORD type = 0;
    const std::vector<BYTE> data = QueryData(p.get(), r.value, &type);
    PrintValue(r.value, type, data);
}

// Sets a secret (a PIN, a pass phrase, a password) read from standard input, stored as the
// plug-ins read it.
void SecretSet(const PrinterRequest& r)
{
    Printer p(r.name, PRINTER_ALL_ACCESS);
    const std::string secret = ReadSecret(r.value + " for " + r.name + ": ");
    SetText(p.get(), r.value.c_str(), StoredSecretText(p.get(), r.value, secret));
}

// Sets one value of the printer's data, typed as given.
void DataSet(const PrinterRequest& r)
{
    if (r.secret) return SecretSet(r);
    DWORD type = 0;
    const std::vector<BYTE> data = TypedData(r.type, r.data, &type);
    Printer p(r.name, PRINTER_ALL_ACCESS);
    SetPrinterValue(p.get(), r.value.c_str(), type, data.data(), static_cast<DWORD>(data.size()));
}

// Deletes one value of the printer's data.
void DataDelete(const PrinterRequest& r)
{
    Printer p(r.name, PRINTER_ALL_ACCESS);
    const DWORD e = DeletePrinterDataW(p.get(), W(r.value).c_str());
    if (e != ERROR_SUCCESS) throw Failure("value \"" + r.value + "\": " + PrinterErrorText(e));
}

// The PRINTER argument of a command.
void AddPrinterName(CLI::App* command, PrinterRequest& r, const char* what = "the printer's name")
{
    command->add_option("PRINTER", r.name, what)->required();
}

// printer data list|get|set|delete.
void AddDataCommands(CLI::App& printer, const std::shared_ptr<PrinterRequest>& r)
{
    CLI::App* data = AddFamily(printer, "data", "The printer's data, the values the plug-ins keep for it");
    CLI::App* list = AddCommand(*data, "list", "Every value of the printer's data", "lumeno printer data list Office");
    AddPrinterName(list, *r);
    list->callback([r] { DataList(r->name); });
    CLI::App* get = AddCommand(*data, "get", "One value of the printer's data", "lumeno printer data get Office OEMSupportJCL");
    AddPrinterName(get, *r);
    get->add_option("VALUE", r->value, "the value's name")->required();
    get->callback([r] { DataGet(*r); });
    CLI::App* set = AddCommand(*data, "set", "Set a value of the printer's data; a secret with --secret",
                               "lumeno printer data set Office OEMCommunityName sz private\n"
                               "  lumeno printer data set Office OEMSecurePrintPIN --secret < pin.txt");
    AddPrinterName(set, *r);
    set->add_option("VALUE", r->value, "the value's name")->required();
    CLI::Option* type =
        set->add_option("TYPE", r->type, "sz, dword, binary (hexadecimal bytes) or multi_sz (strings separated by \\0)");
    CLI::Option* value = set->add_option("DATA", r->data, "the data, written as TYPE says");
    set->add_flag("--secret", r->secret,
                  "a PIN, pass phrase or password, read from standard input (asked for without echo on a "
                  "terminal) and stored as the plug-ins read it: encoded when the printer's capability says so")
        ->excludes(type)
        ->excludes(value);
    set->callback([r, value] {
        if (!r->secret && value->count() == 0) throw UsageError("printer data set takes TYPE and DATA, or --secret");
        DataSet(*r);
    });
    CLI::App* del = AddCommand(*data, "delete", "Delete a value of the printer's data",
                               "lumeno printer data delete Office OEMNetAddress");
    AddPrinterName(del, *r);
    del->add_option("VALUE", r->value, "the value's name")->required();
    del->callback([r] { DataDelete(*r); });
}

}  // namespace

void AddPrinterCommands(CLI::App& root)
{
    CLI::App* printer = AddFamily(root, "printer", "Printers: install, list, show, delete, their data and options");
    auto r = std::make_shared<PrinterRequest>();
    CLI::App* add = AddCommand(*printer, "add", "Install a printer with the driver",
                               "lumeno printer add Office --model \"Lumeno 4100N\" --port IP_192.0.2.7");
    AddPrinterName(add, *r, "the new printer's name");
    add->add_option("--model", r->model, "\"Lumeno 4100N\" or \"Lumeno 4100DN\"")->capture_default_str();
    add->add_option("--port", r->port, "FILE:, LPT1:, USB001, IP_ADDRESS or a host name")->capture_default_str();
    add->add_option("--ppd", r->ppd, "a PPD file of its own instead of the model's");
    add->add_flag("--cups", r->cups, "also make it a CUPS queue on the driver's PPD and filter");
    add->add_flag("--detect", r->detect, "with --cups: detect the installable options over SNMP first");
    add->callback([r] { Add(*r); });
    CLI::App* list = AddCommand(*printer, "list", "Every printer with its driver and port", "lumeno printer list");
    list->add_flag("--json", r->json, "as a JSON array of {name, driver, port}");
    list->callback([r] { List(r->json); });
    CLI::App* show = AddCommand(*printer, "show", "A printer's port, driver, files and product", "lumeno printer show Office");
    AddPrinterName(show, *r);
    show->add_flag("--json", r->json, "as one JSON object");
    show->callback([r] { Show(r->name, r->json); });
    CLI::App* del = AddCommand(*printer, "delete", "Remove a printer with its data", "lumeno printer delete Office");
    AddPrinterName(del, *r);
    del->callback([r] { Delete(r->name); });
    AddDataCommands(*printer, r);
    AddDetectOptionsCommand(*printer);
    AddSimulateCommand(*printer);
}

}  // namespace lumeno
