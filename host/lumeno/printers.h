// What the printer, settings and pre-configuration commands share: opening a printer by
// name (or the embedded default printer), the user's DEVMODE and the PPD's options.
#pragma once

#include <string>
#include <vector>

#include "host/featurekeywords.h"
#include "platform/spooler.h"
#include "platform/win32.h"

namespace lumeno {

// The printer used when none is named: installed in the store on first use.
extern const char* const kDefaultPrinterName;

// An open printer handle that closes itself; throws Failure for an unknown printer.
class Printer {
public:
    explicit Printer(const std::string& name, ACCESS_MASK access = PRINTER_ACCESS_USE);
    ~Printer();
    Printer(const Printer&) = delete;
    Printer& operator=(const Printer&) = delete;
    HANDLE get() const { return handle_; }
    const std::string& name() const { return name_; }
    std::string DataFile() const;
    std::string DriverName() const;

private:
    HANDLE handle_ = nullptr;
    std::string name_;
};

// A spooler or store error code in words for a message about a printer.
std::string PrinterErrorText(DWORD error);
// Sets one value of the printer's data; throws Failure naming the value when it cannot.
void SetPrinterValue(HANDLE h, const char* name, DWORD type, const void* data, DWORD size);

// The port of an installed printer.
std::string PrinterPort(HANDLE printer);
// The named printer, or the default printer (created when missing) for an empty name.
std::string ResolvePrinter(const std::string& name);
// Installs a printer with its driver record and its start values, in one transaction; throws
// Failure and leaves nothing behind when any part cannot be stored.
void InstallPrinter(const std::string& name, const std::string& model, const std::string& port,
                    const std::string& ppd);

// A PPD option of the printer description.
struct PpdOption {
    std::string keyword;
    std::string text;  // its name for people, e.g. "Two-Sided"
    std::string defaultChoice;
    std::vector<std::string> choices;
    bool installable = false;
};
// The options of a PPD file; throws Failure when it does not parse.
std::vector<PpdOption> ReadPpdOptions(const std::string& path);

// The records of the printer's FeatureKeyword, read to the list's own end: a FeatureKeywordSize
// that disagrees with the list (an older writer's crash between the two) is not trusted.
std::vector<std::pair<std::string, std::string>> ReadFeatureKeywords(HANDLE h);
// Writes the records and their size; inside UpdateStore, so that both land together.
void WriteFeatureKeywords(HANDLE h, const std::vector<std::pair<std::string, std::string>>& records);

}  // namespace lumeno
