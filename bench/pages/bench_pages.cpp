// The Paper / Output page of the Lumeno 4100DN: how long it takes to open (the feature engine
// of a new sheet, the page made from its template, set active, painted, and a snapshot taken)
// and how long one choice in a list takes until a snapshot shows it and its picture. The
// page's picture is written to paperoutput.png beside the benchmarks.
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "benchprinter.h"
#include "platform/ui/gdi.h"
#include "platform/ui/input.h"
#include "platform/ui/propsheet.h"
#include "platform/ui/snapshot.h"
#include "stats.h"
#include "ui/featureengine.h"
#include "ui/paperoutputids.h"
#include "ui/paperoutputpage.h"
#include "ui/paperoutputtemplate.h"

namespace {

constexpr int kOpens = 50;
constexpr int kChoices = 400;
constexpr DWORD kCapability = 0x08A92E7C;

constexpr bench::Columns kColumns{58};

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
std::unique_ptr<OpenPage> Open(const bench::ModelSession& model)
{
    HMODULE hModelLib = model.hModelLib;
    auto open = std::make_unique<OpenPage>();
    open->engine = std::make_unique<FeatureEngine>(model.EngineSetup(), nullptr);
    open->engine->RefreshAll();
    open->ctx = {};
    open->ctx.hModelLib = hModelLib;
    open->ctx.pEngine = open->engine.get();
    open->ctx.bPermission = TRUE;
    open->ctx.hPrinter = model.session->Printer();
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
    const std::string dir = bench::InstallPrinter("bench_pages");
    if (dir.empty()) return 1;
    auto model = bench::OpenModelSession("bench_pages");
    if (!model) return 1;

    std::vector<double> opens;
    for (int i = 0; i < kOpens; ++i) {
        const auto t0 = std::chrono::steady_clock::now();
        auto open = Open(*model);
        opens.push_back(bench::Micros(t0));
        if (!open) {
            std::fprintf(stderr, "bench_pages: the page cannot be made\n");
            return 1;
        }
    }

    auto open = Open(*model);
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
        choices.push_back(bench::Micros(t0));
        const platform::ui::WindowNode* node = platform::ui::FindNode(snapshot, hDuplex);
        if (!node || node->selection != index) {
            std::fprintf(stderr, "bench_pages: the choice did not show\n");
            return 1;
        }
    }
    bench::PrintStats("open: engine, Paper / Output page, set active, painted, snapshot", bench::Summarise(opens), kColumns);
    bench::PrintStats("choose 2-sided printing until the snapshot shows it", bench::Summarise(choices), kColumns);
    const std::string png = std::string(LUMENO_BENCH_OUT) + "/paperoutput.png";
    if (platform::ui::WriteBitmapPng(platform::ui::WindowSurface(open->hHost), png)) std::printf("picture: %s\n", png.c_str());
    open.reset();
    model.reset();
    std::filesystem::remove_all(dir);
    return 0;
}
