// The set-up the sheet and engine benchmarks share: a state directory of their own with the
// Lumeno 4100DN installed, message boxes answered with their default button, and the printer's
// UI session with the model library.
#pragma once

#include <memory>
#include <string>

#include "platform/module.h"
#include "ui/featureengine.h"
#include "uisession.h"

namespace bench {

constexpr const char* kPrinter = "Lumeno 4100DN";

// A fresh state directory (see MakeStateDir) with temporary files there too, the printer added by
// `lumeno printer add`, the common core started and every message box answered with its default
// button (a benchmark measures the code, not a person); the directory, or empty after saying why
// on stderr as `program`.
std::string InstallPrinter(const char* program);

// The printer's UI session and the model library, set up as the 4100DN's sheet has them.
struct ModelSession {
    std::unique_ptr<psdriver::UiSession> session;
    HMODULE hModelLib = nullptr;

    ~ModelSession();
    // What a feature engine over this session needs.
    FeatureEngineSetup EngineSetup() const;
};

// Opens the session and loads the model library; null after saying why on stderr.
std::unique_ptr<ModelSession> OpenModelSession(const char* program);

}  // namespace bench
