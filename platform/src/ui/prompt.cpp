// Message-box answers from scripts and the terminal.
#include "platform/ui/prompt.h"

#include <cctype>

#include "platform/wstring.h"

namespace platform::ui {
namespace {

// Lowercases a caption and drops its '&' mnemonic marks, so "&Yes" compares and prints as "yes".
std::string Plain(const char16_t* caption)
{
    std::string text;
    for (char c : Narrow(caption))
        if (c != '&') text.push_back(static_cast<char>(std::tolower(static_cast<unsigned char>(c))));
    return text;
}

// Strips whitespace at both ends, including the newline fgets keeps; "  No\n" becomes "No".
std::string Trimmed(std::string text)
{
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back()))) text.pop_back();
    size_t first = 0;
    while (first < text.size() && std::isspace(static_cast<unsigned char>(text[first]))) ++first;
    return text.substr(first);
}

// A null stream turns every report off.
void Report(std::FILE* out, const PromptRequest& request, int answer, const char* how)
{
    if (!out) return;
    std::fprintf(out, "message box \"%s\": %s \"%s\"\n", Narrow(request.caption).c_str(), how, Plain(ButtonCaption(answer)).c_str());
    std::fflush(out);
}

}  // namespace

// Case-insensitive match of the trimmed answer against each button's plain caption, in the
// request's order; 0 means no button matched, which callers read as "not an answer".
int ButtonNamed(const PromptRequest& request, const std::string& answer)
{
    std::string wanted;
    for (char c : Trimmed(answer)) wanted.push_back(static_cast<char>(std::tolower(static_cast<unsigned char>(c))));
    for (int id : request.buttons)
        if (Plain(ButtonCaption(id)) == wanted) return id;
    return 0;
}

// Each call takes one scripted answer, even one that names no button; once the script runs out,
// every prompt gets the default.
int ScriptPrompt::Answer(const PromptRequest& request)
{
    if (answers_.empty()) {
        Report(report_, request, request.defaultButton, "no answer left in the script, took the default");
        return request.defaultButton;
    }
    const std::string answer = answers_.front();
    answers_.pop_front();
    if (const int id = ButtonNamed(request, answer)) {
        Report(report_, request, id, "answered");
        return id;
    }
    Report(report_, request, request.defaultButton, ("the script's answer \"" + answer + "\" names no button, took the default").c_str());
    return request.defaultButton;
}

// Asks again until a line names a button; a blank line picks the default, and so does end of
// input, which is also reported.
int TerminalPrompt::Answer(const PromptRequest& request)
{
    std::fprintf(out_, "%s\n%s\n", Narrow(request.caption).c_str(), Narrow(request.text).c_str());
    for (;;) {
        std::fprintf(out_, "[");
        for (size_t i = 0; i < request.buttons.size(); ++i)
            std::fprintf(out_, "%s%s", i ? " / " : "", Plain(ButtonCaption(request.buttons[i])).c_str());
        std::fprintf(out_, "] (default %s): ", Plain(ButtonCaption(request.defaultButton)).c_str());
        std::fflush(out_);
        char line[256];
        if (!std::fgets(line, sizeof line, in_)) {
            std::fprintf(out_, "\n");
            Report(out_, request, request.defaultButton, "no answer (end of input), took the default");
            return request.defaultButton;
        }
        if (Trimmed(line).empty()) return request.defaultButton;
        // A non-empty line naming no button falls through and the choices are shown again.
        if (const int id = ButtonNamed(request, line)) return id;
    }
}

}  // namespace platform::ui
