// Ends the sheet as Cancel when the page is closed or left idle too long. The page's requests
// mark it alive; a watcher thread presses Esc on the sheet (and on whatever box is over it)
// until the sheet has ended.
#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

namespace browser {

class SheetCloser {
public:
    explicit SheetCloser(std::chrono::seconds idleLimit);
    ~SheetCloser();
    SheetCloser(const SheetCloser&) = delete;
    SheetCloser& operator=(const SheetCloser&) = delete;

    // The page did something: the idle time starts again.
    void Touch();
    // The page was closed: the sheet ends as Cancel.
    void RequestClose();
    // The sheet has ended (from the UI thread); the watcher stops pressing keys.
    void SheetEnded();
    // True once the sheet was ended by closing or idling rather than by the person.
    bool ClosedByPage() const { return closing_.load(); }

private:
    void Watch();
    void CancelSheet();

    std::chrono::seconds idleLimit_;
    std::mutex lock_;
    std::condition_variable wake_;
    std::chrono::steady_clock::time_point lastTouch_;
    bool closeRequested_ = false;
    std::atomic<bool> ended_{false};
    std::atomic<bool> closing_{false};
    std::thread watcher_;
};

}  // namespace browser
