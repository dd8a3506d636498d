// lumeno preferences: the printing-preferences sheet of a printer, shown in the browser, or run
// from a script of user actions (docs/sheet-scripts.md); OK stores the user's preferences, or
// with --defaults the printer's defaults (administrators only).
#include <algorithm>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

#include "cli.h"
#include "documentsheet.h"
#include "printers.h"
#include "sheetinbrowser.h"
#include "sheetscript.h"

namespace lumeno {

namespace {

constexpr const char* kUsage = "usage: lumeno preferences [-P PRINTER] [--defaults] [--no-open | --script FILE]";

// Takes a flag out of the argument list; whether it was there.
bool TakeFlag(Args& args, const std::string& name)
{
    const auto it = std::find(args.begin(), args.end(), name);
    if (it == args.end()) return false;
    args.erase(it);
    return true;
}

// The whole text of the script file.
std::string ReadScript(const std::string& path)
{
    std::ifstream in(path);
    if (!in) throw Failure("cannot read the script " + path);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

}  // namespace

int PreferencesCommand(const Args& given)
{
    Args args = given;
    const bool bDefaults = TakeFlag(args, "--defaults");
    const bool bNoOpen = TakeFlag(args, "--no-open");
    const std::string scriptPath = TakeOption(args, "--script");
    const std::string printerName = TakeOption(args, "-P", TakeOption(args, "--printer"));
    if ((bNoOpen && !scriptPath.empty()) || !args.empty()) throw UsageError(kUsage);
    propsheet::SheetScript script;
    std::string error;
    if (!scriptPath.empty() && !propsheet::ParseSheetScript(ReadScript(scriptPath), &script, &error))
        throw Failure(scriptPath + ": " + error);
    const std::string printer = ResolvePrinter(printerName);
    std::unique_ptr<propsheet::DocumentSheet> sheet = propsheet::DocumentSheet::Open(printer, bDefaults, &error);
    if (!sheet) throw Failure(error);
    propsheet::SheetOutcome outcome = propsheet::SheetOutcome::Unchanged;
    if (scriptPath.empty())
        outcome = RunSheetInBrowser(*sheet, !bNoOpen);
    else if (!propsheet::RunSheetScript(*sheet, script, stdout, &outcome, &error))
        throw Failure(error);
    if (outcome == propsheet::SheetOutcome::Unchanged) {
        std::printf("nothing saved\n");
        return 0;
    }
    std::printf("saved as %s of \"%s\"\n", bDefaults ? "the defaults" : "the printing preferences", printer.c_str());
    return 0;
}

}  // namespace lumeno
