// Window-system figures: a user action on a dialog of 40 controls until its snapshot shows the
// change, taken from a second thread as a front end takes it (p50, p99), and opening a
// three-page property sheet from templates.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <thread>
#include <vector>

#include "platform/ui/controls.h"
#include "platform/ui/input.h"
#include "platform/ui/propsheet.h"
#include "platform/ui/snapshot.h"
#include "platform/win32.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kRounds = 2000;
constexpr int kSheets = 200;
constexpr int kFirstCheck = 1200;

HINSTANCE g_module = nullptr;
Clock::time_point g_sheetStart;
std::vector<double> g_opened;
std::vector<double> g_visited;

double Micro(Clock::duration d) { return std::chrono::duration<double, std::micro>(d).count(); }

double Percentile(std::vector<double> values, double p)
{
    std::sort(values.begin(), values.end());
    return values[std::min(values.size() - 1, static_cast<size_t>(p * static_cast<double>(values.size())))];
}

void Report(const char* what, const std::vector<double>& values)
{
    std::printf("%-58s p50 %8.1f us   p99 %8.1f us   (%zu runs)\n", what, Percentile(values, 0.5), Percentile(values, 0.99),
                values.size());
    std::fflush(stdout);
}

INT_PTR FortyProc(HWND dialog, UINT message, WPARAM wParam, LPARAM)
{
    if (message == WM_INITDIALOG) return TRUE;
    if (message == WM_COMMAND && LOWORD(static_cast<DWORD>(wParam)) == IDCANCEL) EndDialog(dialog, 0);
    return message == WM_COMMAND;
}

// Clicks a check box and waits for a snapshot that shows it, from a thread of its own.
void DriveForty()
{
    HWND dialog = nullptr;
    while (!dialog) {
        for (const platform::ui::WindowNode& node : platform::ui::TakeSnapshot().windows)
            if (node.text == u"Forty" && node.visible) dialog = node.handle;
        std::this_thread::yield();
    }
    std::vector<double> times;
    for (int i = 0; i < kRounds; ++i) {
        HWND check = GetDlgItem(dialog, kFirstCheck + i % 10);
        const auto start = Clock::now();
        platform::ui::Perform({platform::ui::ActionKind::Click, check});
        const platform::ui::Snapshot snapshot = platform::ui::TakeSnapshot();
        const auto end = Clock::now();
        if (!platform::ui::FindNode(snapshot, check)) std::fprintf(stderr, "the snapshot lost the check box\n");
        times.push_back(Micro(end - start));
    }
    Report("click on a 40-control dialog until its snapshot", times);
    platform::ui::UserAction escape{platform::ui::ActionKind::PressKey};
    escape.key = VK_ESCAPE;
    platform::ui::Perform(escape);
}

constexpr UINT kShown = WM_APP + 1;

// The first page's first activation asks (through the queue, so after the sheet is shown) for
// the sheet to be painted: that is the sheet open. The third page's activation, painted, marks
// every page made.
INT_PTR PageProc(HWND page, UINT message, WPARAM, LPARAM lParam)
{
    if (message == WM_INITDIALOG) {
        SetWindowLongPtrW(page, DWLP_USER, reinterpret_cast<const PROPSHEETPAGEW*>(lParam)->lParam);
        return TRUE;
    }
    HWND sheet = GetParent(page);
    if (message == kShown) {
        platform::ui::PaintNow(sheet);
        g_opened.push_back(Micro(Clock::now() - g_sheetStart));
        PostMessageW(sheet, PSM_SETCURSEL, 1, 0);
        return TRUE;
    }
    if (message != WM_NOTIFY || reinterpret_cast<const NMHDR*>(lParam)->code != PSN_SETACTIVE) return FALSE;
    const LONG_PTR number = GetWindowLongPtrW(page, DWLP_USER);
    if (number == 1 && g_opened.size() == g_visited.size()) {
        PostMessageW(page, kShown, 0, 0);
    } else if (number == 2) {
        PostMessageW(sheet, PSM_SETCURSEL, 2, 0);
    } else if (number == 3) {
        platform::ui::PaintNow(sheet);
        g_visited.push_back(Micro(Clock::now() - g_sheetStart));
        PostMessageW(sheet, PSM_PRESSBUTTON, PSBTN_CANCEL, 0);
    }
    return TRUE;
}

void OpenSheets()
{
    PROPSHEETPAGEW pages[3] = {};
    for (int i = 0; i < 3; ++i) {
        pages[i].dwSize = sizeof(PROPSHEETPAGEW);
        pages[i].hInstance = g_module;
        pages[i].pszTemplate = MAKEINTRESOURCEW(201 + i);
        pages[i].pfnDlgProc = PageProc;
        pages[i].lParam = i + 1;
    }
    PROPSHEETHEADERW header{};
    header.dwSize = sizeof header;
    header.dwFlags = PSH_PROPSHEETPAGE;
    header.pszCaption = u"Bench";
    header.nPages = 3;
    header.ppsp = pages;
    for (int i = 0; i < kSheets; ++i) {
        g_sheetStart = Clock::now();
        PropertySheetW(&header);
    }
    Report("open a three-page property sheet until shown and painted", g_opened);
    Report("open it and show all three pages, the last painted", g_visited);
}

}  // namespace

int main()
{
    g_module = LoadLibraryW(platform::Widen(UIBENCHMODULE_PATH).c_str());
    if (!g_module) {
        std::fprintf(stderr, "cannot load %s\n", UIBENCHMODULE_PATH);
        return 1;
    }
    std::thread driver(DriveForty);
    DialogBoxParamW(g_module, MAKEINTRESOURCEW(100), nullptr, FortyProc, 0);
    driver.join();
    OpenSheets();
    FreeLibrary(g_module);
    return 0;
}
