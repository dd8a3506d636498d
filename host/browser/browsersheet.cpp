// The browser session around one property sheet.
#include "browsersheet.h"

#include <cstdlib>
#include <future>
#include <thread>

#include "bridgewindow.h"
#include "browserhelp.h"
#include "pagelauncher.h"
#include "platform/ui/dialog.h"
#include "platform/ui/dialogfont.h"
#include "platform/ui/launcher.h"
#include "platform/ui/msgbox.h"
#include "sheetcloser.h"
#include "sheetserver.h"

namespace browser {

namespace {

// True when a desktop session is there to show a browser window.
bool HasDisplay()
{
    const char* x = std::getenv("DISPLAY");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    return (x && *x) || (wayland && *wayland);
}

// Keeps the UI thread's queue moving until done is ready: server threads still waiting for a
// snapshot or an action get their answer while the server stops.
void PumpUntil(std::future<void>& done)
{
    while (done.wait_for(std::chrono::milliseconds(1)) != std::future_status::ready) {
        MSG msg;
        while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&msg);
    }
}

// Stops the server and the closer's watcher while this (the UI) thread keeps pumping.
void StopWhilePumping(SheetServer& server, SheetCloser& closer)
{
    closer.SheetEnded();
    std::future<void> stopped = std::async(std::launch::async, [&server] { server.Stop(); });
    PumpUntil(stopped);
}

}  // namespace

bool RunInBrowser(const BrowserOptions& options, const std::function<INT_PTR()>& runSheet, INT_PTR* result,
                  std::string* error)
{
    HWND bridge = CreateBridgeWindow();
    if (!bridge) {
        *error = "cannot start the window system for the sheet";
        return false;
    }
    BrowserHelp help;
    SheetCloser closer(options.idleLimit);
    PageLauncher launcher;
    SheetServer server({options.pageDir, bridge, GetDialogBaseUnits(), platform::ui::DialogFontFile(), &help, &launcher, &closer});
    if (!server.Start(error)) {
        closer.SheetEnded();
        DestroyWindow(bridge);
        return false;
    }
    std::fprintf(options.out, "Open %s in a browser on this machine.\n", server.Url().c_str());
    std::fflush(options.out);
    if (options.open && HasDisplay()) ShellExecuteA(nullptr, "open", server.Url().c_str(), nullptr, nullptr, 1);

    platform::ui::HelpService* previousHelp = platform::ui::SetHelpService(&help);
    // Set after the address was opened: that one is for the desktop's browser, not the page.
    platform::ui::LauncherService* previousLauncher = platform::ui::SetLauncherService(&launcher);
    launcher.SetFallback(previousLauncher);
    // Message boxes appear as windows, which the page draws as modal layers.
    platform::ui::PromptService* previousPrompt = platform::ui::SetPromptService(nullptr);
    *result = runSheet();
    StopWhilePumping(server, closer);
    platform::ui::SetPromptService(previousPrompt);
    platform::ui::SetHelpService(previousHelp);
    platform::ui::SetLauncherService(previousLauncher);
    DestroyWindow(bridge);
    return true;
}

}  // namespace browser
