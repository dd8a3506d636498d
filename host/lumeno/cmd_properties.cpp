// lumeno properties: the printer-properties sheet of a printer (its Device Settings tree of
// installable options and the plug-in's pages), shown in the browser or run from a script of
// user actions (docs/sheet-scripts.md). OK stores the installable options as the printer's own;
// only an administrator may change them.
#include <algorithm>
#include <cstdio>
#include <memory>
#include <string>

#include "cli.h"
#include "commandline.h"
#include "printers.h"
#include "host/propsheet/printersheet.h"
#include "sheetfrontend.h"
#include "storeupdate.h"

namespace lumeno {

namespace {

// What the properties command is given.
struct PropertiesRequest {
    std::string printer, script;
    bool noOpen = false;
};

// The chosen installable options replace the printer's stored ones of the same features; the
// stored options of other features stay. One transaction: a detection or another sheet in
// between can neither lose its change nor see half of this one.
void StoreInstalledOptions(const std::string& printer, const HostAreaRecords& chosen)
{
    UpdateStore([&] {
        Printer admin(printer, PRINTER_ALL_ACCESS);
        auto records = ReadFeatureKeywords(admin.get());
        for (const auto& record : chosen) {
            auto it = std::find_if(records.begin(), records.end(), [&](const auto& r) { return r.first == record.first; });
            if (it != records.end()) it->second = record.second;
            else records.push_back(record);
        }
        WriteFeatureKeywords(admin.get(), records);
    });
}

// Runs the sheet in the browser or from the script and says what was saved.
void RunProperties(const PropertiesRequest& r)
{
    const propsheet::SheetScript script = r.script.empty() ? propsheet::SheetScript() : ReadSheetScript(r.script);
    std::string error;
    auto store = [&r](const HostAreaRecords& chosen, std::string* pError) {
        try {
            StoreInstalledOptions(r.printer, chosen);
            return true;
        } catch (const Failure& f) {
            *pError = f.what();
            return false;
        }
    };
    std::unique_ptr<propsheet::PrinterSheet> sheet = propsheet::PrinterSheet::Open(r.printer, store, &error);
    if (!sheet) throw Failure(error);
    if (!sheet->Permitted())
        std::fprintf(stderr, "only an administrator can change the properties of \"%s\": they are shown unchangeable\n",
                     r.printer.c_str());
    const propsheet::SheetOutcome outcome = RunSheet(*sheet, r.script.empty() ? nullptr : &script, !r.noOpen);
    if (outcome == propsheet::SheetOutcome::Unchanged) {
        std::printf("nothing saved\n");
        return;
    }
    std::printf("saved as the installable options of \"%s\"\n", r.printer.c_str());
}

}  // namespace

void AddPropertiesCommand(CLI::App& root)
{
    CLI::App* c = AddCommand(root, "properties",
                             "The printer-properties sheet (installable options) in the browser, or run from a script",
                             "lumeno properties Office");
    auto r = std::make_shared<PropertiesRequest>();
    c->add_option("PRINTER", r->printer, "the printer's name")->required();
    CLI::Option* noOpen = c->add_flag("--no-open", r->noOpen, "print the address only; do not open a browser");
    c->add_option("--script", r->script, "run the sheet from this file of user actions (docs/sheet-scripts.md)")
        ->excludes(noOpen);
    c->callback([r] { RunProperties(*r); });
}

}  // namespace lumeno
