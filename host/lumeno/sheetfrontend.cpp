/*
 * Loads a sheet script from a file and runs a property sheet from it, or in the browser when there
 * is no script. Read, parse and run errors all become Failure carrying the underlying message.
 */
#include "sheetfrontend.h"

#include <cstdio>
#include <fstream>
#include <sstream>

#include "cli.h"
#include "sheetinbrowser.h"

namespace lumeno {

propsheet::SheetScript ReadSheetScript(const std::string& path)
{
    std::ifstream in(path);
    if (!in) throw Failure("cannot read the script " + path);
    std::ostringstream text;
    text << in.rdbuf();
    propsheet::SheetScript script;
    std::string error;
    if (!propsheet::ParseSheetScript(text.str(), &script, &error)) throw Failure(path + ": " + error);
    return script;
}

propsheet::SheetOutcome RunSheet(propsheet::HostSheet& sheet, const propsheet::SheetScript* pScript, bool open)
{
    if (!pScript) return RunSheetInBrowser(sheet, open);
    propsheet::SheetOutcome outcome = propsheet::SheetOutcome::Unchanged;
    std::string error;
    // The script's report goes to standard output; outcome stays Unchanged unless the run sets it.
    if (!propsheet::RunSheetScript(sheet, *pScript, stdout, &outcome, &error)) throw Failure(error);
    return outcome;
}

}  // namespace lumeno
