// The Paper / Output page of the Lumeno 4100DN: how long it takes to open (the feature engine
// of a new sheet, the page made from its template, set active, painted, and a snapshot taken)
// and how long one choice in a list takes until a snapshot shows it and its picture. The
// page's picture is written to paperoutput.png beside the benchmarks.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "common/coremain.h"
#include "platform/module.h"
#include "platform/ui/gdi.h"
#include "platform/ui/input.h"
#include "platform/ui/msgbox.h"
#include "platform/ui/propsheet.h"
#include "platform/ui/snapshot.h"
#include "platform/wstring.h"
#include "subprocess.h"
#include "ui/featureengine.h"
#include "ui/paperoutputids.h"
#include "ui/paperoutputpage.h"
#include "ui/paperoutputtemplate.h"
#include "uisession.h"

namespace {

constexpr int kOpens = 50;
constexpr int kChoices = 400;
constexpr DWORD kCapability = 0x08A92E7C;

struct Stats {
    double p50, p99, max;
    size_t n;
};

Stats Summarise(std::vector<double> us)
{
    if (us.empty()) return {0, 0, 0, 0};
    std::sort(us.begin(), us.end());
    auto at = [&](double q) { return us[std::min(us.size() - 1, static_cast<size_t>(q * us.size()))]; };
    return {at(0.50), at(0.99), us.back(), us.size()};
}

double Micros(std::chrono::steady_clock::time_point t0)
{
    return std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - t0).count();
}

void Print(const char* what, const Stats& s)
{
    std::printf("%-58s n=%4zu  p50 %9.1f us  p99 %9.1f us  max %9.1f us\n", what, s.n, s.p50, s.p99, s.max);
}

class DefaultPrompt final : public platform::ui::PromptService {
public:
    int Answer(const platform::ui::PromptRequest& request) override { return request.defaultButton; }
};

void Pump()
{
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&msg);
}

// One open sheet: its engine, the window in the sheet's place and the page.
struct OpenPage {
    std::unique_ptr<FeatureEngine> engine;
    DocumentUIContext ctx{};
    PROPSHEETPAGEW sheetPage{};
    std::unique_ptr<PaperOutputPage> page;
    HWND hHost = nullptr;
    HWND hPage = nullptr;

    ~OpenPage()
    {
        if (hHost) DestroyWindow(hHost);
        Pump();
    }
};

// From the engine's creation to a snapshot of the painted page.
std::unique_ptr<OpenPage> Open(psdriver::UiSession& session, HMODULE hModelLib)
{
    auto open = std::make_unique<OpenPage>();
    FeatureEngineSetup setup;
    setup.pCoreUI = session.CoreUI();
    setup.hPrinter = session.Printer();
    setup.pPublic = session.Public();
    setup.pPrivate = session.Private();
    setup.hResources = hModelLib;
    open->engine = std::make_unique<FeatureEngine>(setup, nullptr);
    open->engine->RefreshAll();
    open->ctx = {};
    open->ctx.hModelLib = hModelLib;
    open->ctx.pEngine = open->engine.get();
    open->ctx.bPermission = TRUE;
    open->ctx.hPrinter = session.Printer();
    open->page = std::make_unique<PaperOutputPage>(&open->ctx);
    open->sheetPage.dwSize = sizeof open->sheetPage;
    open->sheetPage.lParam = reinterpret_cast<LPARAM>(open->page.get());
    open->hHost = CreateWindowExW(0, WC_STATIC, u"Lumeno 4100DN Printing Preferences", WS_POPUP | WS_VISIBLE, 0, 0, 660,
                                  400, nullptr, nullptr, nullptr, nullptr);
    const bool bFinisher = open->engine->HasFeature("KTStaple") && open->engine->HasFeature("KTPunch");
    open->hPage = CreateDialogParamW(hModelLib, MAKEINTRESOURCEW(ChoosePaperOutputTemplate(kCapability, bFinisher)),
                                     open->hHost, &PageBase::PageProc, reinterpret_cast<LPARAM>(&open->sheetPage));
    if (!open->hPage) return nullptr;
    RECT rc{};
    GetWindowRect(open->hPage, &rc);
    MoveWindow(open->hHost, 0, 0, rc.right - rc.left, rc.bottom - rc.top, TRUE);
    ShowWindow(open->hPage, SW_SHOW);
    PSHNOTIFY notify{{open->hHost, 0, PSN_SETACTIVE}, 0};
    SendMessageW(open->hPage, WM_NOTIFY, 0, reinterpret_cast<LPARAM>(&notify));
    Pump();
    platform::ui::PaintNow(open->hHost);
    platform::ui::TakeSnapshot();
    return open;
}

}  // namespace

int main()
{
    char dirTemplate[] = "/tmp/lumeno-bench-XXXXXX";
    const std::string dir = mkdtemp(dirTemplate);
    setenv("LUMENO_ROOT", (dir + "/state").c_str(), 1);
    setenv("TMPDIR", dir.c_str(), 1);
    const std::vector<std::string> add = {std::string(LUMENO_BENCH_BIN) + "/lumeno", "printer", "add", "Lumeno 4100DN"};
    if (psdriver::RunProgram(add, nullptr) != 0 || !CoreInitialize(nullptr)) {
        std::fprintf(stderr, "bench_pages: cannot install the printer\n");
        return 1;
    }
    DefaultPrompt prompt;
    platform::ui::SetPromptService(&prompt);
    std::string error;
    auto session = psdriver::UiSession::Open("Lumeno 4100DN", &error);
    const std::u16string lib = platform::Widen(std::string(LUMENO_BENCH_DRIVER_DIR) + "/modellib.fpl");
    HMODULE hModelLib = LoadLibraryW(lib.c_str());
    if (!session || !hModelLib) {
        std::fprintf(stderr, "bench_pages: %s\n", error.c_str());
        return 1;
    }
    session->Private()->wModelId = 8784;

    std::vector<double> opens;
    for (int i = 0; i < kOpens; ++i) {
        const auto t0 = std::chrono::steady_clock::now();
        auto open = Open(*session, hModelLib);
        opens.push_back(Micros(t0));
        if (!open) {
            std::fprintf(stderr, "bench_pages: the page cannot be made\n");
            return 1;
        }
    }

    auto open = Open(*session, hModelLib);
    if (!open) return 1;
    HWND hDuplex = GetDlgItem(open->hPage, IDC_DUPLEX);
    std::vector<double> choices;
    for (int i = 0; i < kChoices; ++i) {
        const int index = i % 2 ? 0 : 2;  // "None", then short-edge binding, and back
        const auto t0 = std::chrono::steady_clock::now();
        platform::ui::Perform({platform::ui::ActionKind::ChooseItem, hDuplex, index});
        Pump();
        platform::ui::PaintNow(open->hHost);
        const platform::ui::Snapshot snapshot = platform::ui::TakeSnapshot();
        choices.push_back(Micros(t0));
        const platform::ui::WindowNode* node = platform::ui::FindNode(snapshot, hDuplex);
        if (!node || node->selection != index) {
            std::fprintf(stderr, "bench_pages: the choice did not show\n");
            return 1;
        }
    }
    Print("open: engine, Paper / Output page, set active, painted, snapshot", Summarise(opens));
    Print("choose 2-sided printing until the snapshot shows it", Summarise(choices));
    const std::string png = std::string(LUMENO_BENCH_OUT) + "/paperoutput.png";
    if (platform::ui::WriteBitmapPng(platform::ui::WindowSurface(open->hHost), png)) std::printf("picture: %s\n", png.c_str());
    open.reset();
    session.reset();
    FreeLibrary(hModelLib);
    std::filesystem::remove_all(dir);
    return 0;
}
