// The idle and close watcher of the browser sheet.
#include "sheetcloser.h"

#include <algorithm>

#include "platform/ui/input.h"

namespace browser {

namespace {

// Esc presses before giving up: a message box, a menu and a dialog may stand over the sheet.
constexpr int kMaxEscapes = 16;
constexpr auto kBetweenEscapes = std::chrono::milliseconds(50);

}  // namespace

SheetCloser::SheetCloser(std::chrono::seconds idleLimit, std::chrono::milliseconds reloadGrace)
    : idleLimit_(idleLimit), reloadGrace_(reloadGrace), lastTouch_(std::chrono::steady_clock::now()), watcher_([this] { Watch(); })
{
}

SheetCloser::~SheetCloser()
{
    SheetEnded();
    watcher_.join();
}

void SheetCloser::Touch()
{
    std::lock_guard<std::mutex> hold(lock_);
    lastTouch_ = std::chrono::steady_clock::now();
}

void SheetCloser::PageAttached(const std::string& page)
{
    std::lock_guard<std::mutex> hold(lock_);
    page_ = page;
    closeRequested_ = false;
    wake_.notify_all();
}

void SheetCloser::RequestClose(const std::string& page)
{
    std::lock_guard<std::mutex> hold(lock_);
    if (page != page_) return;
    closeRequested_ = true;
    closeDue_ = std::chrono::steady_clock::now() + reloadGrace_;
    wake_.notify_all();
}

void SheetCloser::SheetEnded()
{
    std::lock_guard<std::mutex> hold(lock_);
    ended_ = true;
    wake_.notify_all();
}

// Sleeps until the grace after a goodbye or the idle time runs out, or the sheet ends.
void SheetCloser::Watch()
{
    std::unique_lock<std::mutex> hold(lock_);
    while (!ended_) {
        const auto due = closeRequested_ ? std::min(closeDue_, lastTouch_ + idleLimit_) : lastTouch_ + idleLimit_;
        if (std::chrono::steady_clock::now() >= due) {
            hold.unlock();
            CancelSheet();
            return;
        }
        wake_.wait_until(hold, due);
    }
}

// Esc answers the box or dialog on top, and finally cancels the sheet itself.
void SheetCloser::CancelSheet()
{
    closing_ = true;
    for (int i = 0; i < kMaxEscapes && !ended_; ++i) {
        platform::ui::UserAction escape{platform::ui::ActionKind::PressKey};
        escape.key = VK_ESCAPE;
        platform::ui::Perform(escape);
        std::unique_lock<std::mutex> hold(lock_);
        wake_.wait_for(hold, kBetweenEscapes, [this] { return ended_.load(); });
    }
}

}  // namespace browser
