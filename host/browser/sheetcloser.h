// Ends the sheet as Cancel when the page is closed or left idle too long. The page's requests
// mark it alive; a watcher thread presses Esc on the sheet (and on whatever box is over it)
// until the sheet has ended. A page that is closed and one that is reloaded both say goodbye;
// only a reloaded one comes back (with the session cookie) within the grace period, so the
// sheet ends when none has come back by then.
#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>

namespace browser {

// How long after a page's goodbye a reload of it may attach again before the sheet ends.
constexpr std::chrono::milliseconds kReloadGrace{3000};

class SheetCloser {
public:
    SheetCloser(std::chrono::seconds idleLimit, std::chrono::milliseconds reloadGrace = kReloadGrace);
    ~SheetCloser();
    SheetCloser(const SheetCloser&) = delete;
    SheetCloser& operator=(const SheetCloser&) = delete;

    // The page did something: the idle time starts again.
    void Touch();
    // A page (by the id it made for itself when it loaded) opened its event stream: it is the
    // page from now on, and a goodbye of the one before is forgotten.
    void PageAttached(const std::string& page);
    // The page said goodbye: unless a page attaches within the grace period, the sheet ends as
    // Cancel. A goodbye from a page that is no longer the current one changes nothing.
    void RequestClose(const std::string& page);
    // The sheet has ended (from the UI thread); the watcher stops pressing keys.
    void SheetEnded();
    // True once the sheet was ended by closing or idling rather than by the person.
    bool ClosedByPage() const { return closing_.load(); }

private:
    void Watch();
    void CancelSheet();

    std::chrono::seconds idleLimit_;
    std::chrono::milliseconds reloadGrace_;
    std::mutex lock_;
    std::condition_variable wake_;
    std::chrono::steady_clock::time_point lastTouch_;
    std::string page_;
    bool closeRequested_ = false;
    std::chrono::steady_clock::time_point closeDue_;
    std::atomic<bool> ended_{false};
    std::atomic<bool> closing_{false};
    std::thread watcher_;
};

}  // namespace browser
