// Scripts of user actions for a property sheet run without a person: a text file, one action
// per line, performed through the window system's input API from a thread of its own while
// the UI thread runs the sheet. The format is described in docs/sheet-scripts.md.
#pragma once

#include <cstdio>
#include <deque>
#include <string>
#include <vector>

namespace propsheet {

struct ScriptAction {
    std::string verb;      // tab, item, choose, type, spin, check, click, select, expect, menu, help
    std::string argument;  // the text the verb names
    std::string value;     // expect: the value the item's row shows
    int count = 1;         // spin: how many presses
    int control = 0;       // select: the control id
    int line = 0;
};

struct SheetScript {
    std::vector<ScriptAction> actions;
    std::deque<std::string> answers;  // message-box answers, in order
};

// Reads a script; false with *error naming the line that cannot be read.
bool ParseSheetScript(const std::string& text, SheetScript* pScript, std::string* error);
// Performs the actions against the sheet the UI thread shows, reporting each to out; false
// with *error at the first action that cannot be done (the sheet is then cancelled).
bool PerformSheetScript(const SheetScript& script, std::FILE* out, std::string* error);

}  // namespace propsheet

namespace propsheet {

class HostSheet;
enum class SheetOutcome;

// Runs the sheet on this (the UI) thread while the script's actions are performed from a
// thread of their own; message boxes take the script's answers, and their texts are kept in
// *pMessages when given. False with *error when the sheet or an action failed.
bool RunSheetScript(HostSheet& sheet, const SheetScript& script, std::FILE* out, SheetOutcome* pOutcome,
                    std::string* error, std::vector<std::string>* pMessages = nullptr);

}  // namespace propsheet
