// A property sheet's feature engine over the real driver host: a printer in the test's own
// store, its PPD through the core-UI interface, the model library for strings and model
// functions, and message boxes answered (and recorded) by the test.
#pragma once

#include <deque>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "tempdir.h"
#include "platform/ui/msgbox.h"
#include "ui/featureengine.h"
#include "uisession.h"

namespace enginetest {

struct Box {
    std::string text;
    UINT uType;
};

// Answers each box with the next given answer, else its default button, and records it.
class RecordingPrompt final : public platform::ui::PromptService {
public:
    RecordingPrompt(std::vector<Box>* boxes, std::deque<int>* answers) : boxes_(boxes), answers_(answers) {}
    int Answer(const platform::ui::PromptRequest& request) override;

private:
    std::vector<Box>* boxes_;
    std::deque<int>* answers_;
};

class EngineFixture : public testsupport::IsolatedTest {
protected:
    void SetUp() override;
    void TearDown() override;

    // Adds the printer (the shipped PPD of the model, or ppdPath), optionally with its
    // capability word, and creates the engine with the pre-configuration text.
    void Open(const std::string& model = "Lumeno 4100DN", const std::string& ppdPath = "", const std::string& preconfig = "",
              const DWORD* pdwCapability = nullptr);
    // Ends the sheet and removes its printer.
    void Close();
    FeatureEngine& E() { return *engine_; }
    std::string Value(const char* keyword);
    // Sets values as a saved state would, without constraint tests or dependent settings.
    void Given(const std::vector<std::pair<std::string, std::string>>& values);
    // The shipped PPD of a model rewritten: its maker prefix replaced, then each text replaced
    // wherever it stands, saved under a new file name in the test's directory.
    std::string RewrittenPpd(const std::string& fileName, const std::string& prefix,
                             const std::vector<std::pair<std::string, std::string>>& replacements = {},
                             bool bModelN = false);
    std::string Log() const;

    std::vector<Box> boxes_;
    std::deque<int> answers_;  // answers to give, in order; then each box's default
    std::unique_ptr<psdriver::UiSession> session_;
    std::unique_ptr<FeatureEngine> engine_;
    HMODULE hModelLib_ = nullptr;

private:
    RecordingPrompt prompt_{&boxes_, &answers_};
    platform::ui::PromptService* saved_ = nullptr;
};

}  // namespace enginetest
