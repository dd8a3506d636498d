/*
 * Reads a line-by-line script of user actions and message-box answers, then plays it against a
 * shown property sheet. ParseSheetScript splits each line with SplitWords and turns it into a
 * ScriptAction with ReadAction. RunSheetScript puts in prompt and help services that write to the
 * report stream, then starts a thread that runs PerformSheetScript while this thread runs the
 * sheet modally. Each action takes a fresh window snapshot, finds the sheet by its tab control,
 * and acts through platform::ui::Perform. A failed action gets its script line number added to the
 * error, and the sheet is cancelled.
 */
#include "sheetscript.h"

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <functional>
#include <sstream>
#include <thread>

#include "hostsheet.h"
#include "platform/ui/help.h"
#include "platform/ui/input.h"
#include "platform/ui/propsheet.h"
#include "platform/ui/window.h"
#include "platform/ui/prompt.h"
#include "platform/ui/snapshot.h"
#include "platform/wstring.h"
#include "treepageids.h"

namespace propsheet {

namespace {

using platform::ui::ActionKind;
using platform::ui::ActionResult;
using platform::ui::Snapshot;
using platform::ui::UserAction;
using platform::ui::WindowNode;

// Together these allow about 2500 × 2 ms, roughly five seconds plus snapshot time, for a window to
// appear.
constexpr int kWaitTries = 2500;
constexpr auto kWaitStep = std::chrono::milliseconds(2);

// The words of a line: bare words, or texts in double quotes (with \" and \\ inside).
bool SplitWords(const std::string& line, std::vector<std::string>* pWords)
{
    size_t i = 0;
    while (i < line.size()) {
        if (line[i] == ' ' || line[i] == '\t') { ++i; continue; }
        std::string word;
        if (line[i] != '"') {
            while (i < line.size() && line[i] != ' ' && line[i] != '\t') word += line[i++];
            pWords->push_back(word);
            continue;
        }
        // Inside quotes, a backslash makes the next character literal. For example, "a \"b\""
        // gives the word a "b".
        for (++i; i < line.size() && line[i] != '"'; ++i) {
            if (line[i] == '\\' && i + 1 < line.size()) ++i;
            word += line[i];
        }
        // The line ended before the closing quote.
        if (i >= line.size()) return false;
        ++i;
        pWords->push_back(word);
    }
    return true;
}

// Whether a word is a whole number, with a sign or without.
bool IsNumber(const std::string& word)
{
    // A leading sign is skipped. "-12" passes, while "+" and "1.5" fail.
    size_t i = word[0] == '-' || word[0] == '+' ? 1 : 0;
    if (i == word.size()) return false;
    for (; i < word.size(); ++i)
        if (word[i] < '0' || word[i] > '9') return false;
    return true;
}

// The action of one line's words; false when the verb or its arguments are wrong.
bool ReadAction(const std::vector<std::string>& w, ScriptAction* pAction)
{
    pAction->verb = w[0];
    const size_t n = w.size();
    if ((w[0] == "tab" || w[0] == "item" || w[0] == "choose" || w[0] == "click" || w[0] == "menu" ||
         w[0] == "type") && n == 2) {
        pAction->argument = w[1];
        return true;
    }
    if ((w[0] == "check" || w[0] == "help") && n == 1) return true;
    if (w[0] == "expect" && n == 3) {
        pAction->argument = w[1];
        pAction->value = w[2];
        return true;
    }
    // This is checked before up/down, so "spin to 7" keeps "to" as its argument, and Spin reads
    // that.
    if (w[0] == "spin" && n == 3 && w[1] == "to") {
        pAction->argument = w[1];
        pAction->value = w[2];
        return IsNumber(w[2]);
    }
    if (w[0] == "spin" && (n == 2 || n == 3) && (w[1] == "up" || w[1] == "down")) {
        pAction->argument = w[1];
        // A count that atoi cannot read becomes 0 and is rejected. A missing count means one
        // press.
        pAction->count = n == 3 ? std::atoi(w[2].c_str()) : 1;
        return pAction->count > 0;
    }
    if (w[0] == "select" && n == 3) {
        // The control id must be a positive number; "select x Letter" fails.
        pAction->control = std::atoi(w[1].c_str());
        pAction->argument = w[2];
        return pAction->control > 0;
    }
    return false;
}

// A visible window of the tree under a node that matches, depth first; null when none.
const WindowNode* FindVisible(const WindowNode& node, const std::function<bool(const WindowNode&)>& match)
{
    // A hidden window hides its whole subtree from the search.
    if (!node.visible) return nullptr;
    if (match(node)) return &node;
    for (const WindowNode& child : node.children)
        if (const WindowNode* found = FindVisible(child, match)) return found;
    return nullptr;
}

// The sheet: the last visible top-level window with the sheet's tab control.
const WindowNode* FindSheet(const Snapshot& snapshot)
{
    // Searches from the end of the snapshot's list and returns the top-level window, not the tab
    // control.
    for (auto it = snapshot.windows.rbegin(); it != snapshot.windows.rend(); ++it)
        if (FindVisible(*it, [](const WindowNode& n) { return n.id == static_cast<UINT>(ID_SHEET_TABS); })) return &*it;
    return nullptr;
}

// A caption without its '&' marks.
std::u16string Plain(const std::u16string& text)
{
    std::u16string out;
    for (char16_t c : text)
        if (c != u'&') out += c;
    return out;
}

// Whether a text continues an entry's name with one of the tree's marks: its value (": "), its
// check box (", ") or a note in brackets (" (conflict)").
bool IsMark(const std::u16string& rest)
{
    // An empty rest means the name matched exactly.
    return rest.empty() || rest[0] == u':' || rest[0] == u',' || rest.rfind(u" (", 0) == 0;
}

// The index of the entry that names the text: the entry itself, or the entry followed by the
// tree's marks (": value", " (conflict)", ...); -1 when none does.
int EntryNamed(const std::vector<std::u16string>& items, const std::u16string& text)
{
    for (size_t i = 0; i < items.size(); ++i) {
        std::u16string item = items[i];
        item.erase(0, item.find_first_not_of(u' '));
        // A name counts only when a mark follows it. So "Paper" does not match "Paper Size: A4",
        // because the rest " Size: A4" is no mark. The first matching entry wins.
        if (item.rfind(text, 0) == 0 && IsMark(item.substr(text.size()))) return static_cast<int>(i);
    }
    return -1;
}

// Shows each message box's text on the report stream (and keeps it when asked to), then lets
// the script answer it.
class ReportingPrompt final : public platform::ui::PromptService {
public:
    ReportingPrompt(std::deque<std::string> answers, std::FILE* out, std::vector<std::string>* pMessages)
        : m_script(std::move(answers), out), m_out(out), m_pMessages(pMessages)
    {
    }
    int Answer(const platform::ui::PromptRequest& request) override
    {
        // The text is reported and kept before the script's next answer is taken.
        const std::string text = platform::Narrow(request.text);
        std::fprintf(m_out, "message: %s\n", text.c_str());
        if (m_pMessages) m_pMessages->push_back(text);
        return m_script.Answer(request);
    }

private:
    platform::ui::ScriptPrompt m_script;
    std::FILE* m_out;
    std::vector<std::string>* m_pMessages;
};

// Shows each help topic asked for on the report stream, in place of a help window.
class ReportingHelp final : public platform::ui::HelpService {
public:
    explicit ReportingHelp(std::FILE* out) : m_out(out) {}
    bool Show(const platform::ui::HelpTopic& topic) override
    {
        std::fprintf(m_out, "help: topic %u (%s)\n", static_cast<unsigned>(topic.context), topic.page.c_str());
        // Reports the topic as shown without opening any window.
        return true;
    }
    void CloseAll() override {}

private:
    std::FILE* m_out;
};

// The entries of a list as one line, each without the tree's indent.
std::string EntryList(const std::vector<std::u16string>& items)
{
    std::string list;
    for (const std::u16string& item : items) {
        const size_t start = item.find_first_not_of(u' ');
        // An entry made only of blanks shows as empty.
        list += (list.empty() ? "" : "; ") + platform::Narrow(start == std::u16string::npos ? u"" : item.substr(start));
    }
    return list;
}

class ScriptRunner {
public:
    explicit ScriptRunner(std::FILE* out) : m_out(out) {}
    bool Perform(const ScriptAction& action, std::string* error);
    void Cancel();

private:
    bool WithSheet(const std::function<bool(const WindowNode&)>& act, std::string* error);
    bool ChooseIn(const WindowNode& sheet, UINT id, const std::string& text, std::string* error);
    bool Expect(const WindowNode& sheet, const ScriptAction& action, std::string* error);
    bool Spin(const WindowNode& sheet, const ScriptAction& action, std::string* error);
    bool ClickControl(HWND hWnd, std::string* error);
    bool ChooseInMenu(const WindowNode& list, const std::string& text, std::string* error);
    bool Report(ActionResult result, const std::string& what, std::string* error);

    std::FILE* m_out;
};

bool ScriptRunner::Report(ActionResult result, const std::string& what, std::string* error)
{
    // Any result other than Done becomes an error carrying the result's text.
    if (result == ActionResult::Done) return true;
    *error = what + ": " + platform::ui::ActionResultText(result);
    return false;
}

// Waits for the sheet and acts on a fresh picture of it.
bool ScriptRunner::WithSheet(const std::function<bool(const WindowNode&)>& act, std::string* error)
{
    for (int attempt = 0; attempt < kWaitTries; ++attempt) {
        const Snapshot snapshot = platform::ui::TakeSnapshot();
        // The action sees only this snapshot. The wait covers the sheet not yet being up when the
        // script thread starts.
        if (const WindowNode* pSheet = FindSheet(snapshot)) return act(*pSheet);
        std::this_thread::sleep_for(kWaitStep);
    }
    *error = "no property sheet is shown";
    return false;
}

// Chooses the entry of a visible list, combo box or tab control that names the text.
bool ScriptRunner::ChooseIn(const WindowNode& sheet, UINT id, const std::string& text, std::string* error)
{
    // Only visible windows are searched, so a control on a page that is not shown is not found.
    const WindowNode* pNode = FindVisible(sheet, [id](const WindowNode& n) { return n.id == id; });
    if (!pNode) return *error = "no control " + std::to_string(id) + " on the page shown", false;
    const int index = EntryNamed(pNode->items, platform::Widen(text));
    if (index < 0) return *error = "no entry \"" + text + "\" (there are: " + EntryList(pNode->items) + ")", false;
    UserAction action{ActionKind::ChooseItem, pNode->handle};
    action.index = index;
    return Report(platform::ui::Perform(action), "choosing \"" + text + "\"", error);
}

// Checks that the tree's row of an item shows the value: ": value" right after the item's name.
bool ScriptRunner::Expect(const WindowNode& sheet, const ScriptAction& a, std::string* error)
{
    const WindowNode* pList = FindVisible(sheet, [](const WindowNode& n) { return n.id == IDC_TREE_ITEMS; });
    if (!pList) return *error = "no tree on the page shown", false;
    const int index = EntryNamed(pList->items, platform::Widen(a.argument));
    if (index < 0) return *error = "no entry \"" + a.argument + "\" (there are: " + EntryList(pList->items) + ")", false;
    std::u16string row = pList->items[static_cast<size_t>(index)];
    row.erase(0, row.find_first_not_of(u' '));
    const std::u16string shown = platform::Widen(a.argument + ": " + a.value);
    // A number's row goes on with its unit after a blank.
    const std::u16string rest = row.rfind(shown, 0) == 0 ? row.substr(shown.size()) : u"-";
    if (IsMark(rest) || rest[0] == u' ') return true;
    *error = "\"" + a.argument + "\" shows \"" + platform::Narrow(row) + "\", not \"" + a.value + "\"";
    return false;
}

// Presses the number item's arrows: N times up or down, or until it shows the number asked for.
bool ScriptRunner::Spin(const WindowNode& sheet, const ScriptAction& a, std::string* error)
{
    // The spin control is found only while a number item is chosen.
    const WindowNode* p = FindVisible(sheet, [](const WindowNode& n) { return n.id == IDC_TREE_SPIN; });
    if (!p) return *error = "the item is not a number", false;
    bool bUp = a.argument == "up";
    int presses = a.count;
    if (a.argument == "to") {
        const WindowNode* pField = FindVisible(sheet, [](const WindowNode& n) { return n.id == IDC_TREE_NUMBER; });
        // Without a visible number field, the shown value is taken as 0. With 3 shown and 1
        // wanted, this gives two presses down; with equal values there are no presses.
        const long lShown = pField ? std::strtol(platform::Narrow(pField->text).c_str(), nullptr, 10) : 0;
        const long lWanted = std::strtol(a.value.c_str(), nullptr, 10);
        bUp = lWanted > lShown;
        presses = static_cast<int>(bUp ? lWanted - lShown : lShown - lWanted);
    }
    for (int i = 0; i < presses; ++i) {
        UserAction spin{ActionKind::Spin, p->handle};
        spin.up = bUp;
        // The first press that fails stops the spinning.
        if (!Report(platform::ui::Perform(spin), "spin", error)) return false;
    }
    return true;
}

// Opens the context menu of the tree's item list and chooses the entry that names the text.
bool ScriptRunner::ChooseInMenu(const WindowNode& list, const std::string& text, std::string* error)
{
    if (!Report(platform::ui::Perform({ActionKind::OpenContextMenu, list.handle}), "context menu", error)) return false;
    for (int attempt = 0; attempt < kWaitTries; ++attempt) {
        const Snapshot snapshot = platform::ui::TakeSnapshot();
        // The menu is expected as the last window, with the standard popup-menu window class.
        const WindowNode* pMenu = snapshot.windows.empty() ? nullptr : &snapshot.windows.back();
        if (!pMenu || pMenu->className != u"#32768") {
            std::this_thread::sleep_for(kWaitStep);
            continue;
        }
        std::vector<std::u16string> entries;
        // The '&' marks are removed so that menu captions compare as plain text.
        for (const std::u16string& entry : pMenu->items) entries.push_back(Plain(entry));
        const int index = EntryNamed(entries, platform::Widen(text));
        UserAction action{ActionKind::ChooseItem, pMenu->handle};
        action.index = index;
        if (index >= 0) return Report(platform::ui::Perform(action), "choosing \"" + text + "\"", error);
        // With no matching entry, Escape closes the menu so the sheet is not left waiting on it;
        // the key's result is not checked.
        platform::ui::UserAction esc{ActionKind::PressKey};
        esc.key = VK_ESCAPE;
        platform::ui::Perform(esc);
        return *error = "no menu entry \"" + text + "\" (there are: " + EntryList(entries) + ")", false;
    }
    return *error = "no context menu is shown", false;
}

bool ScriptRunner::ClickControl(HWND hWnd, std::string* error)
{
    return Report(platform::ui::Perform({ActionKind::Click, hWnd}), "click", error);
}

bool ScriptRunner::Perform(const ScriptAction& a, std::string* error)
{
    // Echoes the action as read, e.g. "> spin to 7".
    std::fprintf(m_out, "> %s%s%s%s%s\n", a.verb.c_str(), a.argument.empty() ? "" : " ", a.argument.c_str(),
                 a.value.empty() ? "" : " ", a.value.c_str());
    return WithSheet(
        [&](const WindowNode& sheet) {
            if (a.verb == "tab") return ChooseIn(sheet, static_cast<UINT>(ID_SHEET_TABS), a.argument, error);
            if (a.verb == "item") return ChooseIn(sheet, IDC_TREE_ITEMS, a.argument, error);
            if (a.verb == "choose") return ChooseIn(sheet, IDC_TREE_CHOICE, a.argument, error);
            if (a.verb == "select") return ChooseIn(sheet, static_cast<UINT>(a.control), a.argument, error);
            if (a.verb == "expect") return Expect(sheet, a, error);
            // "help" presses F1 on the tree's item list.
            if (a.verb == "menu" || a.verb == "help") {
                const WindowNode* p = FindVisible(sheet, [](const WindowNode& n) { return n.id == IDC_TREE_ITEMS; });
                if (!p) return *error = "no tree on the page shown", false;
                if (a.verb == "menu") return ChooseInMenu(*p, a.argument, error);
                UserAction f1{ActionKind::PressKey, p->handle};
                f1.key = VK_F1;
                return Report(platform::ui::Perform(f1), "F1", error);
            }
            if (a.verb == "type") {
                const WindowNode* p = FindVisible(sheet, [](const WindowNode& n) { return n.id == IDC_TREE_TEXT; });
                if (!p) return *error = "the item takes no text", false;
                UserAction type{ActionKind::TypeText, p->handle};
                type.text = platform::Widen(a.argument);
                return Report(platform::ui::Perform(type), "typing", error);
            }
            if (a.verb == "check") {
                const WindowNode* p = FindVisible(sheet, [](const WindowNode& n) { return n.id == IDC_TREE_CHECK; });
                return p ? ClickControl(p->handle, error) : (*error = "the item has no check box", false);
            }
            if (a.verb == "spin") return Spin(sheet, a, error);
            // Any other verb, such as "click", presses the visible button whose caption without
            // '&' equals the argument.
            const std::u16string caption = platform::Widen(a.argument);
            const WindowNode* p = FindVisible(sheet, [&](const WindowNode& n) {
                return n.className == u"Button" && Plain(n.text) == caption;
            });
            return p ? ClickControl(p->handle, error) : (*error = "no button \"" + a.argument + "\"", false);
        },
        error);
}

// Ends the sheet without saving, when it is still shown.
void ScriptRunner::Cancel()
{
    // Takes a single snapshot without waiting. Nothing happens when no sheet or no Cancel control
    // is shown.
    const Snapshot snapshot = platform::ui::TakeSnapshot();
    const WindowNode* pSheet = FindSheet(snapshot);
    if (!pSheet) return;
    if (const WindowNode* p = FindVisible(*pSheet, [](const WindowNode& n) { return n.id == IDCANCEL; }))
        platform::ui::Perform({ActionKind::Click, p->handle});
}

}  // namespace

bool ParseSheetScript(const std::string& text, SheetScript* pScript, std::string* error)
{
    std::istringstream in(text);
    std::string line;
    // Lines are numbered from 1, and reading stops at the first line that cannot be read.
    for (int number = 1; std::getline(in, line); ++number) {
        std::vector<std::string> words;
        if (!SplitWords(line, &words)) return *error = "line " + std::to_string(number) + ": a text is not closed", false;
        // Empty lines and lines whose first word starts with '#' are skipped.
        if (words.empty() || words[0][0] == '#') continue;
        // An "answer" line with any other word count goes on to ReadAction and is rejected there.
        if (words[0] == "answer" && words.size() == 2) {
            pScript->answers.push_back(words[1]);
            continue;
        }
        ScriptAction action;
        action.line = number;
        if (!ReadAction(words, &action)) return *error = "line " + std::to_string(number) + ": cannot read \"" + line + "\"", false;
        pScript->actions.push_back(action);
    }
    return true;
}

bool PerformSheetScript(const SheetScript& script, std::FILE* out, std::string* error)
{
    ScriptRunner runner(out);
    for (const ScriptAction& action : script.actions) {
        if (runner.Perform(action, error)) continue;
        *error = "line " + std::to_string(action.line) + ": " + *error;
        runner.Cancel();
        return false;
    }
    // A script that leaves the sheet open ends it as Cancel would.
    runner.Cancel();
    return true;
}

bool RunSheetScript(HostSheet& sheet, const SheetScript& script, std::FILE* out, SheetOutcome* pOutcome,
                    std::string* error, std::vector<std::string>* pMessages)
{
    ReportingPrompt prompt(script.answers, out, pMessages);
    // Both services are swapped only for this run and restored afterwards, whatever the result.
    platform::ui::PromptService* pSaved = platform::ui::SetPromptService(&prompt);
    ReportingHelp help(out);
    platform::ui::HelpService* pSavedHelp = platform::ui::SetHelpService(&help);
    std::atomic<bool> finished{false};
    bool bActed = false;
    std::string actionError;
    std::thread person([&] {
        bActed = PerformSheetScript(script, out, &actionError);
        finished = true;
        PostMessageW(nullptr, WM_NULL, 0, 0);
    });
    // Blocks on the sheet's modal loop while the script thread acts on it.
    const bool bRan = sheet.Run(pOutcome, error);
    MSG msg;
    while (!finished && GetMessageW(&msg, nullptr, 0, 0) > 0) DispatchMessageW(&msg);
    person.join();
    platform::ui::SetPromptService(pSaved);
    platform::ui::SetHelpService(pSavedHelp);
    // A failure of the sheet itself takes precedence, and the script's error is then not reported.
    if (!bRan) return false;
    if (!bActed) return *error = actionError, false;
    return true;
}

}  // namespace propsheet
