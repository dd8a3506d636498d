/*
 * Stands in for MessageBoxW by sending the request to a handler installed with SetPromptHandler,
 * or to a question on the terminal when none is set. g_lock guards only the handler slot.
 * MessageBoxW copies the handler under the lock and calls it after the lock is released, so a
 * handler may call SetPromptHandler without deadlocking. Any answer that is not one of the box's
 * buttons becomes the default.
 */
#include "platform/prompt.h"

#include <unistd.h>

#include <cctype>
#include <cstdio>
#include <iostream>
#include <mutex>
#include <vector>
#include <string>

#include "platform/wstring.h"

namespace platform {

namespace {

std::mutex g_lock;
PromptHandler g_handler;

// The buttons of a box, first to last.
std::vector<int> Buttons(UINT uType)
{
    // Only the low four bits choose the button set, and any set not listed gives a lone OK.
    switch (uType & 0xF) {
    case MB_OKCANCEL: return {IDOK, IDCANCEL};
    case MB_YESNOCANCEL: return {IDYES, IDNO, IDCANCEL};
    case MB_YESNO: return {IDYES, IDNO};
    default: return {IDOK};
    }
}

const char* ButtonName(int id)
{
    switch (id) {
    case IDCANCEL: return "Cancel";
    case IDYES: return "Yes";
    case IDNO: return "No";
    default: return "OK";
    }
}

// Asks on the terminal: the buttons by their first letter, an empty line takes the default.
int AskTerminal(const PromptRequest& r)
{
    const std::vector<int> buttons = Buttons(r.uType);
    const int fallback = DefaultAnswer(r.uType);
    std::fprintf(stderr, "%s: %s\n", Narrow(r.caption).c_str(), Narrow(r.text).c_str());
    // When stdin or stderr is not a terminal, nobody can answer, so the default is printed and
    // returned without reading input.
    if (!isatty(STDIN_FILENO) || !isatty(STDERR_FILENO)) {
        std::fprintf(stderr, "(no one to answer: %s)\n", ButtonName(fallback));
        return fallback;
    }
    for (;;) {
        std::fprintf(stderr, "[");
        for (size_t i = 0; i < buttons.size(); ++i)
            std::fprintf(stderr, "%s%s", i ? "/" : "", ButtonName(buttons[i]));
        std::fprintf(stderr, "] (%s) ", ButtonName(fallback));
        std::string line;
        if (!std::getline(std::cin, line)) return fallback;
        if (line.empty()) return fallback;
        // Only the first character counts, compared without case, so "y" or "Yes" gives IDYES; a
        // line matching no button asks again.
        for (int b : buttons)
            if (std::tolower(static_cast<unsigned char>(line[0])) == std::tolower(ButtonName(b)[0])) return b;
    }
}

}  // namespace

PromptHandler SetPromptHandler(PromptHandler handler)
{
    std::lock_guard<std::mutex> lock(g_lock);
    PromptHandler previous = std::move(g_handler);
    g_handler = std::move(handler);
    return previous;
}

int DefaultAnswer(UINT uType)
{
    const std::vector<int> buttons = Buttons(uType);
    // A default button the box lacks falls back to the first one: MB_YESNO with MB_DEFBUTTON3
    // gives index 2 of two buttons, so IDYES.
    const size_t index = (uType & MB_DEFBUTTON3) ? 2 : (uType & MB_DEFBUTTON2) ? 1 : 0;
    return index < buttons.size() ? buttons[index] : buttons.front();
}

}  // namespace platform

int MessageBoxW(HWND, LPCWSTR lpText, LPCWSTR lpCaption, UINT uType)
{
    platform::PromptRequest r;
    r.text = lpText ? lpText : u"";
    r.caption = lpCaption ? lpCaption : u"";
    r.uType = uType;
    platform::PromptHandler handler;
    {
        std::lock_guard<std::mutex> lock(platform::g_lock);
        handler = platform::g_handler;
    }
    const int answer = handler ? handler(r) : platform::AskTerminal(r);
    // An answer that is not one of the box's buttons counts as its default.
    for (int b : platform::Buttons(uType))
        if (b == answer) return answer;
    return platform::DefaultAnswer(uType);
}
