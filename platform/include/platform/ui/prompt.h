// Prompt services for runs without a person at the window system: answers from a script, or
// from the terminal. Whatever has no answer takes the box's default button and says so.
#pragma once

#include <cstdio>
#include <deque>
#include <string>

#include "platform/ui/msgbox.h"

namespace platform::ui {

// Answers each box with the next answer of the list: a button's caption without its '&'
// ("Yes", "try again"), case ignored. An answer that fits no button, or none left, takes the
// default; each answer and each default is reported as one line to the report stream.
class ScriptPrompt : public PromptService {
public:
    ScriptPrompt(std::deque<std::string> answers, std::FILE* report) : answers_(std::move(answers)), report_(report) {}
    int Answer(const PromptRequest& request) override;

private:
    std::deque<std::string> answers_;
    std::FILE* report_;
};

// Shows the box as text on out and reads the choice from in, until a line names a button; an
// empty line takes the default, and so does the end of the input (a run with nobody to answer).
class TerminalPrompt : public PromptService {
public:
    TerminalPrompt(std::FILE* in, std::FILE* out) : in_(in), out_(out) {}
    int Answer(const PromptRequest& request) override;

private:
    std::FILE* in_;
    std::FILE* out_;
};

// The button of a request a typed or scripted answer names, or 0.
int ButtonNamed(const PromptRequest& request, const std::string& answer);

}  // namespace platform::ui
