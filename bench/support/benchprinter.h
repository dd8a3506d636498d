// The set-up the sheet and engine benchmarks share: a state directory of their own with the
// Lumeno 4100DN installed, message boxes answered with their default button, and the printer's
// UI session with the model library.
#pragma once

#include <memory>
#include <string>

#include "platform/module.h"
#include "platform/ui/msgbox.h"
#include "uisession.h"

namespace bench {

constexpr const char* kPrinter = "Lumeno 4100DN";

// Every box takes its default button: a benchmark measures the code, not a person.
class DefaultPrompt final : public platform::ui::PromptService {
public:
    int Answer(const platform::ui::PromptRequest& request) override { return request.defaultButton; }
};

// MakeStateDir, temporary files there too, the printer added by `lumeno printer add` and the
// common core started; the directory, or empty after saying why on stderr as `program`.
std::string InstallPrinter(const char* program);

// The printer's UI session and the model library, set up as the 4100DN's sheet has them.
struct ModelSession {
    std::unique_ptr<psdriver::UiSession> session;
    HMODULE hModelLib = nullptr;

    ~ModelSession();
};

// Opens the session and loads the model library; false after saying why on stderr.
bool OpenModelSession(const char* program, ModelSession* out);

}  // namespace bench
