// The benchmarks' printer: installed through the real lumeno program into a state of its own.
#include "benchprinter.h"

#include <cstdio>
#include <cstdlib>
#include <vector>

#include "common/coremain.h"
#include "platform/ui/msgbox.h"
#include "platform/wstring.h"
#include "statedir.h"
#include "subprocess.h"

namespace bench {

namespace {

// The model id of the 4100DN, which the sheet's pages choose their templates by.
constexpr WORD kModelId = 8784;

// Every box takes its default button.
class DefaultPrompt final : public platform::ui::PromptService {
public:
    // No prompt ever waits for input, since each one is answered at once with its default.
    int Answer(const platform::ui::PromptRequest& request) override { return request.defaultButton; }
};

}  // namespace

// TMPDIR points into the state directory, so temporary files go with it. The printer is added by a
// child lumeno process before this process starts its own core.
std::string InstallPrinter(const char* program)
{
    const std::string dir = MakeStateDir();
    setenv("TMPDIR", dir.c_str(), 1);
    const std::vector<std::string> add = {std::string(LUMENO_BENCH_BIN) + "/lumeno", "printer", "add", kPrinter};
    if (psdriver::RunProgram(add, nullptr) != 0 || !CoreInitialize(nullptr)) {
        std::fprintf(stderr, "%s: cannot install the printer\n", program);
        return {};
    }
    // The prompt is static because the service keeps its pointer after this function returns.
    static DefaultPrompt prompt;
    platform::ui::SetPromptService(&prompt);
    return dir;
}

// On either failure the partly built ModelSession is freed with out and null is returned.
std::unique_ptr<ModelSession> OpenModelSession(const char* program)
{
    auto out = std::make_unique<ModelSession>();
    std::string error;
    out->session = psdriver::UiSession::Open(kPrinter, &error);
    const std::u16string lib = platform::Widen(std::string(LUMENO_BENCH_DRIVER_DIR) + "/modellib.fpl");
    out->hModelLib = LoadLibraryW(lib.c_str());
    if (!out->session || !out->hModelLib) {
        std::fprintf(stderr, "%s: %s\n", program, error.c_str());
        return nullptr;
    }
    out->session->Private()->wModelId = kModelId;
    return out;
}

// Each field is read from the open session, so call this only on a session OpenModelSession
// returned.
FeatureEngineSetup ModelSession::EngineSetup() const
{
    FeatureEngineSetup setup;
    setup.pCoreUI = session->CoreUI();
    setup.hPrinter = session->Printer();
    setup.pPublic = session->Public();
    setup.pPrivate = session->Private();
    setup.hResources = hModelLib;
    return setup;
}

// The session is ended before the model library is freed, the reverse of their opening.
ModelSession::~ModelSession()
{
    session.reset();
    if (hModelLib) FreeLibrary(hModelLib);
}

}  // namespace bench
