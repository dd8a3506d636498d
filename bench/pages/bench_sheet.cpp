// The printing-preferences sheet of the Lumeno 4100DN as the driver host opens it: from the
// UI plug-in's class factory (the host loads psuiplug.so and opens the sheet) until a snapshot
// shows the Paper / Output page, and one choice on that page until a snapshot shows it. A
// front-end thread watches the snapshots and acts, as the browser does, while the sheet runs
// its modal loop.
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "benchprinter.h"
#include "documentsheet.h"
#include "platform/ui/input.h"
#include "platform/ui/snapshot.h"
#include "stats.h"
#include "ui/paperoutputids.h"

namespace {

constexpr int kOpens = 30;
constexpr int kChoices = 300;

constexpr bench::Columns kColumns{62};

// The visible window of a control id in the snapshot, or null.
const platform::ui::WindowNode* FindVisible(const platform::ui::WindowNode& node, UINT id)
{
    if (node.id == id && node.visible) return &node;
    for (const platform::ui::WindowNode& child : node.children)
        if (const platform::ui::WindowNode* found = FindVisible(child, id)) return found;
    return nullptr;
}

const platform::ui::WindowNode* FindInSnapshot(const platform::ui::Snapshot& snapshot, UINT id)
{
    for (const platform::ui::WindowNode& top : snapshot.windows)
        if (const platform::ui::WindowNode* found = FindVisible(top, id)) return found;
    return nullptr;
}

// Waits (ten seconds at most) for the page's 2-sided list to show; its handle, or null.
HWND WaitForPage()
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (std::chrono::steady_clock::now() < deadline) {
        const platform::ui::Snapshot snapshot = platform::ui::TakeSnapshot();
        if (const platform::ui::WindowNode* node = FindInSnapshot(snapshot, IDC_DUPLEX)) return node->handle;
        std::this_thread::sleep_for(std::chrono::microseconds(100));
    }
    std::fprintf(stderr, "bench_sheet: the Paper / Output page did not show\n");
    return nullptr;
}

void PressEscape()
{
    platform::ui::UserAction esc{platform::ui::ActionKind::PressKey};
    esc.key = VK_ESCAPE;
    platform::ui::Perform(esc);
}

// Runs the sheet on this (the UI) thread while the front end works on its own; the queue keeps
// running until the front end is done.
bool RunWith(propsheet::DocumentSheet& sheet, const std::function<void()>& frontEnd)
{
    std::atomic<bool> bDone{false};
    std::thread worker([&] {
        frontEnd();
        bDone = true;
        PostMessageW(nullptr, WM_NULL, 0, 0);
    });
    propsheet::SheetOutcome outcome;
    std::string error;
    const bool ok = sheet.Run(&outcome, &error);
    MSG msg;
    while (!bDone && GetMessageW(&msg, nullptr, 0, 0) > 0) DispatchMessageW(&msg);
    worker.join();
    if (!ok) std::fprintf(stderr, "bench_sheet: %s\n", error.c_str());
    return ok;
}

}  // namespace

int main()
{
    setenv("LUMENO_DRIVER_DIR", LUMENO_BENCH_DRIVER_DIR, 1);
    const std::string dir = bench::InstallPrinter("bench_sheet");
    if (dir.empty()) return 1;

    std::vector<double> opens;
    for (int i = 0; i < kOpens; ++i) {
        std::string error;
        const auto t0 = std::chrono::steady_clock::now();
        auto sheet = propsheet::DocumentSheet::Open(bench::kPrinter, false, &error);
        if (!sheet) {
            std::fprintf(stderr, "bench_sheet: %s\n", error.c_str());
            return 1;
        }
        if (!RunWith(*sheet, [&] {
                if (!WaitForPage()) return;
                opens.push_back(bench::Micros(t0));
                PressEscape();
            }))
            return 1;
    }

    std::vector<double> choices;
    std::string error;
    auto sheet = propsheet::DocumentSheet::Open(bench::kPrinter, false, &error);
    if (!sheet) return 1;
    bool bShown = true;
    if (!RunWith(*sheet, [&] {
            HWND hDuplex = WaitForPage();
            bShown = hDuplex != nullptr;
            for (int i = 0; i < kChoices && bShown; ++i) {
                const int index = i % 2 ? 0 : 2;  // "None", then short-edge binding, and back
                const auto t0 = std::chrono::steady_clock::now();
                platform::ui::Perform({platform::ui::ActionKind::ChooseItem, hDuplex, index});
                const platform::ui::Snapshot snapshot = platform::ui::TakeSnapshot();
                choices.push_back(bench::Micros(t0));
                const platform::ui::WindowNode* node = platform::ui::FindNode(snapshot, hDuplex);
                bShown = node && node->selection == index;
            }
            PressEscape();
        }))
        return 1;
    if (!bShown) {
        std::fprintf(stderr, "bench_sheet: a choice did not show\n");
        return 1;
    }
    bench::PrintStats("open the sheet: class factory to the Paper / Output snapshot", bench::Summarise(opens), kColumns);
    bench::PrintStats("choose 2-sided printing on the sheet until a snapshot shows it", bench::Summarise(choices), kColumns);
    sheet.reset();
    std::filesystem::remove_all(dir);
    return 0;
}
