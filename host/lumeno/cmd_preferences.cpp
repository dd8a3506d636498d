// lumeno preferences: the printing-preferences sheet of a printer, shown in the browser, or run
// from a script of user actions (docs/sheet-scripts.md); OK stores the user's preferences, or
// with --defaults the printer's defaults (administrators only).
#include <cstdio>
#include <memory>
#include <string>

#include "cli.h"
#include "commandline.h"
#include "host/propsheet/documentsheet.h"
#include "printers.h"
#include "sheetfrontend.h"

namespace lumeno {

namespace {

// What the preferences command is given.
struct PreferencesRequest {
    std::string printer, script;
    bool defaults = false, noOpen = false;
};

// Runs the sheet in the browser or from the script and says what was saved.
void RunPreferences(const PreferencesRequest& r)
{
    const propsheet::SheetScript script = r.script.empty() ? propsheet::SheetScript() : ReadSheetScript(r.script);
    const std::string printer = ResolvePrinter(r.printer);
    std::string error;
    std::unique_ptr<propsheet::DocumentSheet> sheet = propsheet::DocumentSheet::Open(printer, r.defaults, &error);
    if (!sheet) throw Failure(error);
    const propsheet::SheetOutcome outcome = RunSheet(*sheet, r.script.empty() ? nullptr : &script, !r.noOpen);
    if (outcome == propsheet::SheetOutcome::Unchanged) {
        std::printf("nothing saved\n");
        return;
    }
    std::printf("saved as %s of \"%s\"\n", r.defaults ? "the defaults" : "the printing preferences", printer.c_str());
}

}  // namespace

void AddPreferencesCommand(CLI::App& root)
{
    CLI::App* c = AddCommand(root, "preferences",
                             "The printing-preferences sheet in the browser, or run from a script of user actions",
                             "lumeno preferences -P Office");
    auto r = std::make_shared<PreferencesRequest>();
    c->add_option("-P,--printer", r->printer, "the printer (default: the embedded \"Lumeno 4100DN\")");
    c->add_flag("--defaults", r->defaults, "the printer's defaults instead of your preferences (administrators)");
    CLI::Option* noOpen = c->add_flag("--no-open", r->noOpen, "print the address only; do not open a browser");
    c->add_option("--script", r->script, "run the sheet from this file of user actions (docs/sheet-scripts.md)")
        ->excludes(noOpen);
    c->callback([r] { RunPreferences(*r); });
}

}  // namespace lumeno
