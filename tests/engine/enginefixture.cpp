/*
 * Sets up and tears down a feature engine over a real printer for each test, and supplies helpers
 * that read options, set a saved state and build rewritten PPDs. SetUp writes the driver's debug
 * level, starts the core and installs a prompt service that records each message box. Open then
 * adds the printer through the Lumeno tool, opens a UI session, loads the model library and builds
 * the engine from them. Close undoes Open in reverse order, and TearDown calls it before the
 * prompt service is restored and the core stops.
 */
#include "enginefixture.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include "processrun.h"
#include "common/coremain.h"
#include "common/debug.h"
#include "platform/module.h"
#include "platform/registry.h"
#include "platform/wstring.h"

namespace enginetest {

namespace {

// Per-machine key under which SetUp writes the driver's DebugLevel value.
constexpr const char16_t* kDriverKey = u"Software\\Tavoro\\Lumeno 4100\\PostScript Printer Driver\\";

// IsolatedTest points TMPDIR at the test's own directory; the next test's directory is made
// under the original one again.
const std::string g_originalTmpDir = [] {
    const char* value = std::getenv("TMPDIR");
    return std::string(value ? value : "");
}();

// "Lumeno 4100N" gets the first model id and every other model the second; Open stores it in the
// session's private data.
WORD ModelNumber(const std::string& model) { return model == "Lumeno 4100N" ? 8783 : 8784; }

// Writes the word low byte first as the first of four groups, the other three all zero; for
// example 0x12345678 gives "78563412 00000000 00000000 00000000".
std::string CapabilityHex(DWORD dw)
{
    char hex[64];
    std::snprintf(hex, sizeof hex, "%02X%02X%02X%02X 00000000 00000000 00000000", dw & 0xFF, (dw >> 8) & 0xFF,
                  (dw >> 16) & 0xFF, dw >> 24);
    return hex;
}

}  // namespace

void EngineFixture::SetUp()
{
    // The base class runs first so that the test's own directory and store exist before the
    // registry key is written.
    testsupport::IsolatedTest::SetUp();
    HKEY key = nullptr;
    ASSERT_EQ(RegCreateKeyExW(HKEY_LOCAL_MACHINE, kDriverKey, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr),
              ERROR_SUCCESS);
    // Written before CoreInitialize, so the value is already in place when the core starts.
    const DWORD level = DBG_WARN;
    ASSERT_EQ(RegSetValueExW(key, u"DebugLevel", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&level), 4), ERROR_SUCCESS);
    RegCloseKey(key);
    ASSERT_TRUE(CoreInitialize(nullptr));
    // The previous service is kept so that TearDown can put it back.
    saved_ = platform::ui::SetPromptService(&prompt_);
}

int RecordingPrompt::Answer(const platform::ui::PromptRequest& request)
{
    boxes_->push_back({platform::Narrow(request.text), request.type});
    // Once the queued answers run out, the box's default button answers, so a test that queues
    // nothing accepts every default.
    if (answers_->empty()) return request.defaultButton;
    const int answer = answers_->front();
    answers_->pop_front();
    return answer;
}

void EngineFixture::TearDown()
{
    // Runs before the prompt service is restored and the core stops, because the engine and
    // session are torn down here while both still exist.
    Close();
    platform::ui::SetPromptService(saved_);
    CoreTerminate();
    testsupport::IsolatedTest::TearDown();
    // Restored after the base TearDown, so the next test's directory is again made under the
    // original TMPDIR.
    if (g_originalTmpDir.empty()) unsetenv("TMPDIR");
    else setenv("TMPDIR", g_originalTmpDir.c_str(), 1);
}

void EngineFixture::Open(const std::string& model, const std::string& ppdPath, const std::string& preconfig,
                         const DWORD* pdwCapability)
{
    // The model name is used both as the printer's name and as its model; Close later deletes it
    // by this same name.
    std::vector<std::string> add = {"printer", "add", model, "--model", model};
    if (!ppdPath.empty()) add.insert(add.end(), {"--ppd", ppdPath});
    const auto r = testsupport::RunLumeno(add);
    ASSERT_EQ(r.status, 0) << r.err;
    if (pdwCapability) {
        const auto d = testsupport::RunLumeno({"printer", "data", "set", model, "OEMSupportCapability", "binary",
                                               CapabilityHex(*pdwCapability)});
        ASSERT_EQ(d.status, 0) << d.err;
    }
    std::string error;
    // On failure the error text goes into the assertion message, and the ASSERT returns from Open
    // with no engine built.
    session_ = psdriver::UiSession::Open(model, &error);
    ASSERT_TRUE(session_) << error;
    session_->Private()->wModelId = ModelNumber(model);
    const std::u16string lib = platform::Widen(testsupport::DriverDir() + "modellib.fpl");
    hModelLib_ = LoadLibraryW(lib.c_str());
    ASSERT_NE(hModelLib_, nullptr);
    PreConfigList* pre = nullptr;
    if (!preconfig.empty()) {
        // Only built when pre-configuration text is given; otherwise the engine gets a null list.
        pre = new PreConfigList;
        pre->LoadText(preconfig.data(), preconfig.size(), model.c_str());
    }
    FeatureEngineSetup setup;
    setup.pCoreUI = session_->CoreUI();
    setup.hPrinter = session_->Printer();
    setup.pPublic = session_->Public();
    setup.pPrivate = session_->Private();
    setup.hResources = hModelLib_;
    // The setup carries raw pointers into the session and the library handle, which is why Close
    // resets the engine before either of them.
    engine_ = std::make_unique<FeatureEngine>(setup, pre);
}

void EngineFixture::Close()
{
    // Read before the session is reset. A second call finds no session, so it frees nothing
    // further and deletes no printer.
    const std::string printer = session_ ? platform::Narrow(session_->Public()->dmDeviceName) : "";
    engine_.reset();
    session_.reset();
    if (hModelLib_) FreeLibrary(hModelLib_);
    hModelLib_ = nullptr;
    boxes_.clear();
    if (printer.empty()) return;
    ASSERT_EQ(testsupport::RunLumeno({"printer", "delete", printer}).status, 0);
}

std::string EngineFixture::Value(const char* keyword)
{
    std::string v;
    // A failed read returns "(unreadable)", so assertions show it in place of an empty value.
    return engine_->GetOption(keyword, &v) ? v : "(unreadable)";
}

void EngineFixture::Given(const std::vector<std::pair<std::string, std::string>>& values)
{
    // Constraints are off while the values go in, so one value cannot reject or change another;
    // they are turned back on at the end.
    engine_->SetIgnoreConstraints(true);
    for (const auto& [k, v] : values) {
        // Installable options are not items of the sheet: they go to the host directly.
        if (!engine_->HasFeature(k.c_str())) {
            ASSERT_TRUE(engine_->Adapter().WriteOption(k.c_str(), v.c_str())) << k;
            continue;
        }
        ASSERT_TRUE(engine_->SetOption(k.c_str(), v.c_str())) << k << "=" << v;
        ASSERT_EQ(Value(k.c_str()), v) << k;
    }
    engine_->SetIgnoreConstraints(false);
    // Boxes raised while the state was set are dropped, so a test sees only those that come
    // afterwards.
    boxes_.clear();
}

std::string EngineFixture::RewrittenPpd(const std::string& fileName, const std::string& prefix,
                                        const std::vector<std::pair<std::string, std::string>>& replacements, bool bModelN)
{
    std::string ppd = testsupport::ReadFile(testsupport::SourceDir() + (bModelN ? "/data/ppd/QN4100N.PPD" : "/data/ppd/QN4100DN.PPD"));
    // Each "QN" is replaced, and the search resumes two characters past the start of the last
    // replacement.
    for (size_t p = ppd.find("QN"); p != std::string::npos; p = ppd.find("QN", p + 2)) ppd.replace(p, 2, prefix);
    for (const auto& [from, to] : replacements) {
        // A replacement whose text never occurs fails the test, but the PPD is still written.
        EXPECT_NE(ppd.find(from), std::string::npos) << from;
        // The search resumes after the inserted text, so a replacement that contains its own
        // search text is not replaced again; "A" to "AA" in "A" gives "AA".
        for (size_t at = ppd.find(from); at != std::string::npos; at = ppd.find(from, at + to.size())) ppd.replace(at, from.size(), to);
    }
    const std::string path = TempPath() + "/" + fileName;
    testsupport::WriteFile(path, ppd);
    return path;
}

std::string EngineFixture::Log() const
{
    // The core writes its log next to the test, named after its module file with ".log" appended.
    return testsupport::ReadFile(TempPath() + "/" + platform::Narrow(g_Core.szModuleFile) + ".log");
}

}  // namespace enginetest
