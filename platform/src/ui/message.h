// The UI thread's queue as the other files of the window system use it.
#pragma once

#include <functional>
#include <memory>

#include "platform/ui/window.h"

struct WindowRecord;

namespace platform::ui {

// The calling thread becomes the UI thread if there is none yet.
void ClaimUiThread();
// Runs the task on the UI thread: at once on it, else queued and waited for. False when no
// thread has become the UI thread yet.
bool RunOnUiThread(const std::function<void()>& task);
// Queues a task that the UI thread runs inside whichever loop is pumping, after the messages
// posted before it.
void PostTask(std::function<void()> task);
// Queues the end-of-action marker of the input API: a task like any other, except that a modal
// loop that ends runs every marker still queued. The action that ended the loop has had its
// effect by then, and no loop may be left to reach its marker (the rest of it, such as the key's
// release, goes to whichever loop runs next).
void PostMarker(std::function<void()> task);
void RunQueuedMarkers();
// A destroyed window's record stays readable until no window procedure is running.
void RetireWindow(std::unique_ptr<WindowRecord> record);
void KillTimersOf(HWND window);
// A modal loop: pumps the queue, letting dialog keys go to the dialog, until done() holds. A
// WM_QUIT ends it early and is posted again for the loop outside.
void RunModalLoop(HWND dialog, const std::function<bool()>& done);

}  // namespace platform::ui
