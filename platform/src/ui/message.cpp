// The UI thread's message queue, sent and posted messages, the pump and timers.
#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <future>
#include <mutex>
#include <thread>

#include "platform/errors.h"
#include "platform/ui/dialog.h"
#include "ui/message.h"
#include "ui/windowrecord.h"

namespace platform::ui {
namespace {

using Clock = std::chrono::steady_clock;

struct Entry {
    MSG msg;
    std::function<void()> task;  // set for work queued by other threads and the input API
    bool marker = false;
};

struct Timer {
    HWND window;
    UINT_PTR id;
    std::chrono::milliseconds interval;
    Clock::time_point due;
    TIMERPROC proc;
    ULONGLONG order;
};

std::mutex g_queueLock;
std::condition_variable g_wake;
std::deque<Entry> g_queue;
bool g_quit = false;
int g_quitCode = 0;
std::mutex g_threadLock;
std::thread::id g_uiThread;

// The rest is touched by the UI thread only.
std::vector<Timer> g_timers;
ULONGLONG g_timerOrder = 0;
UINT_PTR g_nextThreadTimer = 1;
int g_callDepth = 0;
bool g_keysDown[256] = {};
std::vector<std::unique_ptr<WindowRecord>> g_retired;

// The message time: milliseconds on the steady clock, wrapping as a DWORD does.
DWORD TickNow()
{
    return static_cast<DWORD>(
        std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now().time_since_epoch()).count());
}

// Calls a window procedure; windows destroyed meanwhile are freed once the outermost call returns.
LRESULT CallProc(WNDPROC proc, HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    ++g_callDepth;
    const LRESULT result = proc(window, message, wParam, lParam);
    if (--g_callDepth == 0) g_retired.clear();
    return result;
}

// Queues a message for the UI thread and wakes it.
void Enqueue(Entry entry)
{
    {
        std::lock_guard guard(g_queueLock);
        g_queue.push_back(std::move(entry));
    }
    g_wake.notify_all();
}

// Depth-first over the tree, so a parent paints before its children.
HWND FindNeedingPaint(const std::vector<HWND>& windows)
{
    for (HWND window : windows) {
        WindowRecord* record = Live(window);
        if (!record || !(record->style & WS_VISIBLE)) continue;
        if (record->needsPaint) return window;
        if (HWND child = FindNeedingPaint(record->children)) return child;
    }
    return nullptr;
}

// The timer due first (the earlier set one on a tie); null when none is set.
Timer* NextTimer()
{
    auto it = std::min_element(g_timers.begin(), g_timers.end(), [](const Timer& a, const Timer& b) {
        return a.due != b.due ? a.due < b.due : a.order < b.order;
    });
    return it == g_timers.end() ? nullptr : &*it;
}

// A queued message stamped with the current time.
MSG MakeMsg(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    return MSG{window, message, wParam, lParam, TickNow(), POINT{0, 0}};
}

// One message from what is ready now: posted first, then painting, then a due timer.
// False when nothing is ready; tasks run here and never reach the caller.
bool TakeReady(MSG* msg, bool remove)
{
    for (;;) {
        std::unique_lock lock(g_queueLock);
        if (!g_queue.empty()) {
            if (g_queue.front().task) {
                if (!remove) return false;
                std::function<void()> task = std::move(g_queue.front().task);
                g_queue.pop_front();
                lock.unlock();
                task();
                continue;
            }
            *msg = g_queue.front().msg;
            if (!remove) return true;
            g_queue.pop_front();
            if ((msg->message == WM_KEYDOWN || msg->message == WM_KEYUP) && msg->wParam < 256)
                g_keysDown[msg->wParam] = msg->message == WM_KEYDOWN;
            return true;
        }
        if (g_quit) {
            *msg = MakeMsg(nullptr, WM_QUIT, static_cast<WPARAM>(g_quitCode), 0);
            if (remove) g_quit = false;
            return true;
        }
        break;
    }
    if (HWND window = FindNeedingPaint(TopLevelWindows())) {
        *msg = MakeMsg(window, WM_PAINT, 0, 0);
        return true;
    }
    Timer* timer = NextTimer();
    if (!timer || timer->due > Clock::now()) return false;
    *msg = MakeMsg(timer->window, WM_TIMER, timer->id, reinterpret_cast<LPARAM>(timer->proc));
    if (remove) timer->due = Clock::now() + timer->interval;
    return true;
}

// Sleeps until a message is queued, quit is asked for or the next timer is due.
void WaitForWork()
{
    Timer* timer = NextTimer();
    std::unique_lock lock(g_queueLock);
    auto ready = [] { return !g_queue.empty() || g_quit; };
    if (timer)
        g_wake.wait_until(lock, timer->due, ready);
    else
        g_wake.wait(lock, ready);
}

}  // namespace

bool IsUiThread()
{
    std::lock_guard guard(g_threadLock);
    return g_uiThread == std::this_thread::get_id();
}

void ClaimUiThread()
{
    std::lock_guard guard(g_threadLock);
    if (g_uiThread == std::thread::id()) g_uiThread = std::this_thread::get_id();
}

bool RunOnUiThread(const std::function<void()>& task)
{
    {
        std::lock_guard guard(g_threadLock);
        if (g_uiThread == std::thread::id()) return false;
    }
    if (IsUiThread()) {
        task();
        return true;
    }
    std::promise<void> done;
    PostTask([&] {
        task();
        done.set_value();
    });
    done.get_future().wait();
    return true;
}

void PostTask(std::function<void()> task) { Enqueue(Entry{MSG{}, std::move(task)}); }

void PostMarker(std::function<void()> task) { Enqueue(Entry{MSG{}, std::move(task), true}); }

void RunQueuedMarkers()
{
    std::vector<std::function<void()>> markers;
    {
        std::lock_guard guard(g_queueLock);
        for (auto it = g_queue.begin(); it != g_queue.end();) {
            if (!it->marker) {
                ++it;
                continue;
            }
            markers.push_back(std::move(it->task));
            it = g_queue.erase(it);
        }
    }
    for (auto& marker : markers) marker();
}

void RetireWindow(std::unique_ptr<WindowRecord> record) { g_retired.push_back(std::move(record)); }

void KillTimersOf(HWND window)
{
    std::erase_if(g_timers, [&](const Timer& t) { return t.window == window; });
}

void RunModalLoop(HWND dialog, const std::function<bool()>& done)
{
    MSG msg;
    while (!done()) {
        if (!GetMessageW(&msg, nullptr, 0, 0)) {
            PostQuitMessage(static_cast<int>(msg.wParam));
            return;
        }
        if (IsWindow(dialog) && IsDialogMessageW(dialog, &msg)) continue;
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
    RunQueuedMarkers();
}

}  // namespace platform::ui

using namespace platform::ui;

LRESULT SendMessageW(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (!IsUiThread()) {
        LRESULT result = 0;
        if (!RunOnUiThread([&] { result = SendMessageW(window, message, wParam, lParam); }))
            SetLastError(ERROR_WINDOW_OF_OTHER_THREAD);
        return result;
    }
    WindowRecord* record = Live(window);
    if (!record) return 0;
    return CallProc(record->proc, window, message, wParam, lParam);
}

BOOL PostMessageW(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    // Another thread cannot look at windows; the pump drops a message whose window is gone.
    if (IsUiThread() && window && !Live(window)) return FALSE;
    Enqueue(Entry{MakeMsg(window, message, wParam, lParam), {}});
    return TRUE;
}

void PostQuitMessage(int exitCode)
{
    {
        std::lock_guard guard(g_queueLock);
        g_quit = true;
        g_quitCode = exitCode;
    }
    g_wake.notify_all();
}

LRESULT CallWindowProcW(WNDPROC proc, HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (!proc) return 0;
    return CallProc(proc, window, message, wParam, lParam);
}

BOOL GetMessageW(MSG* msg, HWND, UINT, UINT)
{
    if (!msg) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return -1;
    }
    ClaimUiThread();
    if (!IsUiThread()) {
        SetLastError(ERROR_WINDOW_OF_OTHER_THREAD);
        return -1;
    }
    if (g_callDepth == 0) g_retired.clear();
    while (!TakeReady(msg, true)) WaitForWork();
    return msg->message == WM_QUIT ? FALSE : TRUE;
}

BOOL PeekMessageW(MSG* msg, HWND, UINT, UINT, UINT remove)
{
    if (!msg || !IsUiThread()) {
        SetLastError(msg ? ERROR_WINDOW_OF_OTHER_THREAD : ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    return TakeReady(msg, (remove & PM_REMOVE) != 0) ? TRUE : FALSE;
}

// Key presses already carry their character in this system's input, so there is nothing to add.
BOOL TranslateMessage(const MSG* msg) { return msg && msg->message == WM_CHAR; }

SHORT GetKeyState(int virtualKey)
{
    return (virtualKey >= 0 && virtualKey < 256 && g_keysDown[virtualKey]) ? static_cast<SHORT>(0x8000) : 0;
}

LRESULT DispatchMessageW(const MSG* msg)
{
    if (!msg) return 0;
    if (msg->message == WM_TIMER && msg->lParam) {
        // Only a timer that still exists runs its procedure.
        auto alive = std::any_of(g_timers.begin(), g_timers.end(),
                                 [&](const Timer& t) { return t.window == msg->hwnd && t.id == msg->wParam; });
        if (!alive) return 0;
        reinterpret_cast<TIMERPROC>(msg->lParam)(msg->hwnd, WM_TIMER, msg->wParam, msg->time);
        return 0;
    }
    if (!msg->hwnd) return 0;
    return SendMessageW(msg->hwnd, msg->message, msg->wParam, msg->lParam);
}

UINT_PTR SetTimer(HWND window, UINT_PTR id, UINT elapse, TIMERPROC proc)
{
    if ((window && !Live(window)) || !IsUiThread()) {
        if (window && Live(window)) SetLastError(ERROR_WINDOW_OF_OTHER_THREAD);
        return 0;
    }
    if (!window) id = g_nextThreadTimer++;
    const auto interval = std::chrono::milliseconds(std::max<UINT>(elapse, 10));
    auto it = std::find_if(g_timers.begin(), g_timers.end(), [&](const Timer& t) { return t.window == window && t.id == id; });
    if (it != g_timers.end()) g_timers.erase(it);
    g_timers.push_back(Timer{window, id, interval, Clock::now() + interval, proc, g_timerOrder++});
    return window ? (id ? id : 1) : id;
}

BOOL KillTimer(HWND window, UINT_PTR id)
{
    auto before = g_timers.size();
    std::erase_if(g_timers, [&](const Timer& t) { return t.window == window && t.id == id; });
    if (g_timers.size() != before) return TRUE;
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
}
