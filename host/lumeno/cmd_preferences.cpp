// lumeno preferences: the printing-preferences sheet of a printer, shown in the browser, or run
// from a script of user actions (docs/sheet-scripts.md); OK stores the user's preferences, or
// with --defaults the printer's defaults (administrators only).
#include <cstdio>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

#include "cli.h"
#include "commandline.h"
#include "documentsheet.h"
#include "printers.h"
#include "sheetinbrowser.h"
#include "sheetscript.h"

namespace lumeno {

namespace {

// What the preferences command is given.
struct PreferencesRequest {
    std::string printer, script;
    bool defaults = false, noOpen = false;
};

// The whole text of the script file.
std::string ReadScript(const std::string& path)
{
    std::ifstream in(path);
    if (!in) throw Failure("cannot read the script " + path);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Runs the sheet in the browser or from the script and says what was saved.
void RunPreferences(const PreferencesRequest& r)
{
    propsheet::SheetScript script;
    std::string error;
    if (!r.script.empty() && !propsheet::ParseSheetScript(ReadScript(r.script), &script, &error))
        throw Failure(r.script + ": " + error);
    const std::string printer = ResolvePrinter(r.printer);
    std::unique_ptr<propsheet::DocumentSheet> sheet = propsheet::DocumentSheet::Open(printer, r.defaults, &error);
    if (!sheet) throw Failure(error);
    propsheet::SheetOutcome outcome = propsheet::SheetOutcome::Unchanged;
    if (r.script.empty())
        outcome = RunSheetInBrowser(*sheet, !r.noOpen);
    else if (!propsheet::RunSheetScript(*sheet, script, stdout, &outcome, &error))
        throw Failure(error);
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
