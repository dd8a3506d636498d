// The printers in the store: opening one by name, installing one with its driver record and
// start values, the default printer, its installable options (FeatureKeyword) and its PPD.
// The PPD API is the reference PPD parser, though CUPS marks it deprecated for its own use.
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
#include "printers.h"

#include <cups/ppd.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "host/hostcore.h"
#include "host/ppdlimit.h"
#include "cli.h"
#include "errortext.h"
#include "ppdcustomsize.h"
#include "common/coremain.h"
#include "common/devmode.h"
#include "common/modelbinding.h"
#include "common/printerdata.h"
#include "common/settingsreader.h"
#include "platform/oemuiplugin.h"
#include "platform/wstring.h"
#include "storeupdate.h"
#include "uipluginevents.h"

namespace lumeno {

const char* const kDefaultPrinterName = "Lumeno 4100DN";

namespace {

// A DWORD value of the printer's data.
void SetDword(HANDLE h, const char* name, DWORD value) { SetPrinterValue(h, name, REG_DWORD, &value, 4); }

// The printer's default DEVMODE: the public part and the UI plug-in's default private record.
std::vector<BYTE> DefaultDevMode(const std::string& name, HANDLE h)
{
    std::vector<BYTE> dm(sizeof(DEVMODEW) + sizeof(OEMPrivateDevmode));
    auto* pub = reinterpret_cast<DEVMODEW*>(dm.data());
    lstrcpynW(pub->dmDeviceName, platform::Widen(name).c_str(), CCHDEVICENAME);
    pub->dmSpecVersion = DM_SPECVERSION;
    pub->dmSize = sizeof(DEVMODEW);
    pub->dmDriverExtra = sizeof(OEMPrivateDevmode);
    pub->dmFields = DM_ORIENTATION | DM_PAPERSIZE | DM_COPIES | DM_COLOR | DM_DUPLEX;
    pub->dmOrientation = DMORIENT_PORTRAIT;
    pub->dmPaperSize = static_cast<SHORT>(GetLocalePaperSize());
    pub->dmCopies = 1;
    pub->dmColor = DMCOLOR_COLOR;
    pub->dmDuplex = 1;
    DefaultPrivateDevmode(h, pub, reinterpret_cast<OEMPrivateDevmode*>(dm.data() + sizeof(DEVMODEW)));
    return dm;
}

}  // namespace

// Our words for the spooler's and the store's codes, the system's for the rest.
std::string PrinterErrorText(DWORD error)
{
    switch (error) {
    case ERROR_INVALID_PRINTER_NAME: return "no such printer";
    case ERROR_ACCESS_DENIED: return "access denied (administrators only)";
    case ERROR_PRINTER_ALREADY_EXISTS: return "a printer of that name exists";
    case ERROR_FILE_NOT_FOUND: return "no such value";
    case ERROR_CANTOPEN: return "the store cannot be opened";
    case ERROR_CANTWRITE: return "the store cannot be written";
    case ERROR_FILE_CORRUPT: return "the store holds a damaged record";
    default: return SystemErrorText(error);
    }
}

// Stores one value; the message names the value, so a refused setting is found at once.
void SetPrinterValue(HANDLE h, const char* name, DWORD type, const void* data, DWORD size)
{
    const DWORD error = SetPrinterDataW(h, platform::Widen(name).c_str(), type, static_cast<const BYTE*>(data), size);
    if (error != ERROR_SUCCESS) throw Failure(std::string("printer data \"") + name + "\": " + PrinterErrorText(error));
}

// Opens the printer with the access asked for; an unknown printer is a Failure, not a null handle.
Printer::Printer(const std::string& name, ACCESS_MASK access) : name_(name)
{
    PRINTER_DEFAULTSW defaults = {nullptr, nullptr, access};
    std::u16string wide = platform::Widen(name);
    if (!OpenPrinterW(wide.data(), &handle_, &defaults))
        throw Failure("printer \"" + name + "\": " + PrinterErrorText(GetLastError()));
}

// Closes the handle.
Printer::~Printer() { ClosePrinter(handle_); }

// The printer description the driver record names, empty when the record cannot be read.
std::string Printer::DataFile() const
{
    DWORD needed = 0;
    GetPrinterDriverW(handle_, nullptr, 2, nullptr, 0, &needed);
    std::vector<BYTE> buf(needed ? needed : 1);
    if (!needed || !GetPrinterDriverW(handle_, nullptr, 2, buf.data(), needed, &needed)) return "";
    return platform::Narrow(reinterpret_cast<DRIVER_INFO_2W*>(buf.data())->pDataFile);
}

// The driver's name, empty when the record cannot be read.
std::string Printer::DriverName() const
{
    DWORD needed = 0;
    GetPrinterDriverW(handle_, nullptr, 1, nullptr, 0, &needed);
    std::vector<BYTE> buf(needed ? needed : 1);
    if (!needed || !GetPrinterDriverW(handle_, nullptr, 1, buf.data(), needed, &needed)) return "";
    return platform::Narrow(reinterpret_cast<DRIVER_INFO_1W*>(buf.data())->pName);
}

// The stored records; none when the printer has no FeatureKeyword yet.
std::vector<std::pair<std::string, std::string>> ReadFeatureKeywords(HANDLE h)
{
    DWORD type = 0, needed = 0;
    DWORD error = GetPrinterDataW(h, u"FeatureKeyword", &type, nullptr, 0, &needed);
    if (error == ERROR_FILE_NOT_FOUND) return {};
    std::vector<BYTE> data(needed);
    if (error == ERROR_MORE_DATA) error = GetPrinterDataW(h, u"FeatureKeyword", &type, data.data(), needed, &needed);
    if (error != ERROR_SUCCESS) throw Failure("cannot read the installable options: " + PrinterErrorText(error));
    return DecodeFeatureKeywords(data.data(), data.size());
}

// The records with their size, which older readers take the length from.
void WriteFeatureKeywords(HANDLE h, const std::vector<std::pair<std::string, std::string>>& records)
{
    const std::vector<BYTE> data = EncodeFeatureKeywords(records);
    SetPrinterValue(h, "FeatureKeyword", REG_BINARY, data.data(), static_cast<DWORD>(data.size()));
    SetDword(h, "FeatureKeywordSize", static_cast<DWORD>(data.size()));
}

// Every option of every group, after the size check that keeps a huge file from the parser.
std::vector<PpdOption> ReadPpdOptions(const std::string& path)
{
    const std::string refusal = PpdSizeRefusal(path);
    if (!refusal.empty()) throw Failure(refusal);
    ppd_file_t* ppd = ppdOpenFile(path.c_str());
    if (!ppd) throw Failure("cannot read the PPD " + path);
    std::vector<PpdOption> out;
    for (int g = 0; g < ppd->num_groups; ++g) {
        const ppd_group_t& group = ppd->groups[g];
        for (int o = 0; o < group.num_options; ++o) {
            const ppd_option_t& option = group.options[o];
            PpdOption item;
            item.keyword = option.keyword;
            item.text = option.text;
            item.defaultChoice = option.defchoice;
            item.installable = std::strcmp(group.name, "InstallableOptions") == 0;
            item.choices = psdriver::DriverChoices(&option);  // the custom size under the driver's name
            out.push_back(item);
        }
    }
    ppdClose(ppd);
    return out;
}

// Checks the model and its PPD first, then stores the printer, its driver record, the
// installable options' defaults and the default DEVMODE in one transaction.
void InstallPrinter(const std::string& name, const std::string& model, const std::string& port,
                    const std::string& ppdGiven)
{
    std::string ppdName;
    if (model == "Lumeno 4100DN")
        ppdName = "QN4100DN.PPD";
    else if (model == "Lumeno 4100N")
        ppdName = "QN4100N.PPD";
    else
        throw Failure("unknown model \"" + model + "\" (Lumeno 4100N or Lumeno 4100DN)");
    std::string ppd = ppdGiven.empty() ? DriverDirectory() + ppdName : ppdGiven;
    if (char* real = realpath(ppd.c_str(), nullptr)) {
        ppd = real;
        std::free(real);
    } else {
        throw Failure("no PPD file " + ppd);
    }
    const std::vector<PpdOption> options = ReadPpdOptions(ppd);
    if (!GetModelLibraryHandle()) throw Failure("cannot load the model library in " + DriverDirectory());

    const std::string dir = DriverDirectory();
    std::u16string wName = platform::Widen(name), wPort = platform::Widen(port), wDriver = platform::Widen(model + " PS"), wEmpty;
    std::u16string wDriverPath = platform::Widen(dir + "lumeno"), wData = platform::Widen(ppd), wConfig = platform::Widen(dir + "psuiplug.so"),
                   wHelp = platform::Widen(dir + "lumeno4100.chm"), wDatatype = platform::Widen("RAW");
    std::u16string wDependent;
    const size_t slash = ppd.rfind('/');
    for (const std::string& f : {std::string("psuiplug.so"), std::string("psrendplug.so"), std::string("modellib.fpl"),
                                 ppd.substr(slash == std::string::npos ? 0 : slash + 1)}) {
        wDependent += platform::Widen(f);
        wDependent.push_back(u'\0');
    }
    wDependent.push_back(u'\0');
    PRINTER_INFO_2W info{};
    info.pPrinterName = wName.data();
    info.pPortName = wPort.data();
    info.pDriverName = wDriver.data();
    info.pComment = wEmpty.data();
    info.pLocation = wEmpty.data();
    info.Attributes = PRINTER_ATTRIBUTE_LOCAL | PRINTER_ATTRIBUTE_QUEUED;
    DRIVER_INFO_3W driver{};
    driver.cVersion = 3;
    driver.pName = wDriver.data();
    driver.pDriverPath = wDriverPath.data();
    driver.pDataFile = wData.data();
    driver.pConfigFile = wConfig.data();
    driver.pHelpFile = wHelp.data();
    driver.pDependentFiles = wDependent.data();
    driver.pDefaultDataType = wDatatype.data();
    // The printer, its start values and its default DEVMODE go in together or not at all.
    UpdateStore([&] {
        HANDLE h = AddPrinterWithDriverW(&info, &driver);
        if (!h) throw Failure("printer \"" + name + "\": " + PrinterErrorText(GetLastError()));
        try {
            RunPrinterEvent(name, PRINTER_EVENT_INITIALIZE);
            // The host driver keeps the installable options' settings, starting at the PPD's defaults.
            std::vector<std::pair<std::string, std::string>> sticky;
            for (const PpdOption& o : options)
                if (o.installable) sticky.emplace_back(o.keyword, o.defaultChoice);
            WriteFeatureKeywords(h, sticky);
            std::vector<BYTE> dm = DefaultDevMode(name, h);
            PRINTER_INFO_8W level8{reinterpret_cast<DEVMODEW*>(dm.data())};
            if (!SetPrinterW(h, 8, reinterpret_cast<BYTE*>(&level8), 0))
                throw Failure("cannot store the default DEVMODE: " + PrinterErrorText(GetLastError()));
        } catch (...) {
            ClosePrinter(h);
            throw;
        }
        ClosePrinter(h);
    });
}

namespace {

// Whether the embedded default printer is installed; throws Failure when the store cannot tell.
bool DefaultPrinterInstalled()
{
    HANDLE h = nullptr;
    std::u16string wide = platform::Widen(kDefaultPrinterName);
    if (OpenPrinterW(wide.data(), &h, nullptr)) {
        ClosePrinter(h);
        return true;
    }
    if (GetLastError() != ERROR_INVALID_PRINTER_NAME)
        throw Failure(std::string("printer \"") + kDefaultPrinterName + "\": " + PrinterErrorText(GetLastError()));
    return false;
}

}  // namespace

// The port from the printer's level-2 record; throws Failure when it cannot be read.
std::string PrinterPort(HANDLE printer)
{
    DWORD needed = 0;
    GetPrinterW(printer, 2, nullptr, 0, &needed);
    std::vector<BYTE> info(needed);
    if (!needed || !GetPrinterW(printer, 2, info.data(), needed, &needed)) throw Failure("cannot read the printer's port");
    const auto* level2 = reinterpret_cast<const PRINTER_INFO_2W*>(info.data());
    return level2->pPortName ? platform::Narrow(level2->pPortName) : "";
}

// The name given, else the default printer, installed on first use.
std::string ResolvePrinter(const std::string& name)
{
    if (!name.empty()) return name;
    if (DefaultPrinterInstalled()) return kDefaultPrinterName;
    // Looked for again and installed in one transaction: of several processes starting on an
    // empty store, the first installs it and the others find it installed.
    UpdateStore([] {
        if (!DefaultPrinterInstalled()) InstallPrinter(kDefaultPrinterName, kDefaultPrinterName, "FILE:", "");
    });
    return kDefaultPrinterName;
}

}  // namespace lumeno
