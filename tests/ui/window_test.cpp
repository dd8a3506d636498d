// Windows, classes, procedures, the queue and timers.
#include <gtest/gtest.h>

#include <thread>

#include "uitest.h"

using namespace uitest;

namespace {

// Class procedure of every test window. It logs WM_CREATE, WM_DESTROY, WM_NCDESTROY, WM_TIMER and
// anything from WM_APP up, and passes every message to DefWindowProcW, so default handling such as
// storing the text still runs. Messages below WM_APP that are not in that list, such as
// WM_SETTEXT, are never logged here.
LRESULT LoggingProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_DESTROY || message == WM_NCDESTROY || message == WM_CREATE || message == WM_TIMER ||
        message >= WM_APP)
        Log().push_back(Describe(window, message, wParam, lParam));
    // Posting quit makes GetMessageW return 0, which is how Pump and any other GetMessageW loop in
    // these tests ends.
    if (message == WM_APP + 9) PostQuitMessage(0);
    return DefWindowProcW(window, message, wParam, lParam);
}

// Each test gets a fresh visible popup at screen position (100,50), 300x200, created with no menu,
// so Describe logs it as id 0. Child makes 50x20 children whose log id is the id argument.
class WindowTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The static local runs its lambda only on the first SetUp in the process, so later tests
        // reuse the class. A second RegisterClassW would fail with ERROR_CLASS_ALREADY_EXISTS, as
        // the last test shows.
        static const ATOM registered = [] {
            WNDCLASSW windowClass{};
            windowClass.lpfnWndProc = LoggingProc;
            windowClass.lpszClassName = u"LoggingWindow";
            return RegisterClassW(&windowClass);
        }();
        ASSERT_NE(registered, 0);
        // Cleared before top is created, so each test starts with top's own "0: WM_CREATE" line in
        // the log.
        Log().clear();
        top = CreateWindowExW(0, u"LoggingWindow", u"Top", WS_POPUP | WS_VISIBLE, 100, 50, 300, 200, nullptr, nullptr, nullptr, nullptr);
        ASSERT_NE(top, nullptr);
    }
    void TearDown() override
    {
        // The destroy test has already destroyed top, so the handle is checked first.
        if (IsWindow(top)) DestroyWindow(top);
    }
    HWND Child(HWND parent, UINT id, int x, int y)
    {
        // For a child window the menu argument carries the control id, which GetDlgItem, GWLP_ID
        // and the log lines read back.
        return CreateWindowExW(0, u"LoggingWindow", u"", WS_CHILD | WS_VISIBLE, x, y, 50, 20, parent,
                               reinterpret_cast<HMENU>(static_cast<UINT_PTR>(id)), nullptr, nullptr);
    }
    // Runs the queue until WM_APP+9 asks to stop.
    static void Pump()
    {
        // The null window filter dispatches messages for every window of this thread. The loop
        // also stops if GetMessageW fails and returns -1.
        MSG msg;
        while (GetMessageW(&msg, nullptr, 0, 0) > 0) DispatchMessageW(&msg);
    }
    HWND top = nullptr;
};

// WM_DESTROY reaches a window before its children, depth first in creation order. WM_NCDESTROY
// comes only after all of a window's children are finished. So window 2 completes inside window 1,
// window 1 completes before window 3 starts, and top's WM_NCDESTROY is the last line.
TEST_F(WindowTest, DestroyTellsTheWindowBeforeItsChildrenAndFinishesWithItself)
{
    HWND child = Child(top, 1, 0, 0);
    Child(child, 2, 0, 0);
    Child(top, 3, 0, 0);
    // Drops the WM_CREATE lines of the three children.
    Log().clear();
    ASSERT_TRUE(DestroyWindow(top));
    EXPECT_EQ(Log(), (std::vector<std::string>{"0: WM_DESTROY", "1: WM_DESTROY", "2: WM_DESTROY", "2: WM_NCDESTROY",
                                               "1: WM_NCDESTROY", "3: WM_DESTROY", "3: WM_NCDESTROY", "0: WM_NCDESTROY"}));
    EXPECT_FALSE(IsWindow(child));
    // A handle whose window has been destroyed is refused, and the error is set to
    // ERROR_INVALID_WINDOW_HANDLE.
    EXPECT_FALSE(SetWindowTextW(child, u"gone"));
    EXPECT_EQ(GetLastError(), ERROR_INVALID_WINDOW_HANDLE);
}

TEST_F(WindowTest, TreeRelationsAndCoordinates)
{
    HWND first = Child(top, 10, 5, 6);
    HWND second = Child(top, 20, 40, 30);
    HWND inner = Child(second, 30, 3, 4);
    EXPECT_EQ(GetParent(inner), second);
    EXPECT_EQ(GetDlgItem(top, 20), second);
    EXPECT_EQ(GetDlgItem(top, 99), nullptr);
    // GW_CHILD gives the first child created, and GW_HWNDNEXT walks siblings in creation order.
    // inner is second's child, not its sibling, so second has no next window.
    EXPECT_EQ(GetWindow(top, GW_CHILD), first);
    EXPECT_EQ(GetWindow(first, GW_HWNDNEXT), second);
    EXPECT_EQ(GetWindow(second, GW_HWNDNEXT), nullptr);
    EXPECT_TRUE(IsChild(top, inner));
    EXPECT_FALSE(IsChild(first, inner));

    RECT rect;
    ASSERT_TRUE(GetWindowRect(inner, &rect));
    // Window rectangles are in screen coordinates, with no border in between: top at (100,50),
    // plus second at (40,30), plus inner at (3,4), gives (143,84).
    EXPECT_EQ(rect.left, 100 + 40 + 3);
    EXPECT_EQ(rect.top, 50 + 30 + 4);
    ASSERT_TRUE(GetClientRect(inner, &rect));
    EXPECT_EQ(rect.right, 50);
    EXPECT_EQ(rect.bottom, 20);
    POINT point{1, 2};
    MapWindowPoints(inner, first, &point, 1);
    // (1,2) in inner's client area is (1+43, 2+34) in top's client area. Subtracting first's
    // origin (5,6) gives (39,30).
    EXPECT_EQ(point.x, 1 + 43 - 5);
    EXPECT_EQ(point.y, 2 + 34 - 6);
}

TEST_F(WindowTest, TextLongsAndStates)
{
    HWND child = Child(top, 7, 0, 0);
    ASSERT_TRUE(SetWindowTextW(child, u"Hello"));
    WCHAR text[4];
    // A 4-character buffer holds 3 characters and the terminator. The return value counts only the
    // 3 copied characters, while the length call reports all 5.
    EXPECT_EQ(GetWindowTextW(child, text, 4), 3);
    EXPECT_EQ(std::u16string(text), u"Hel");
    EXPECT_EQ(GetWindowTextLengthW(child), 5);

    // SetWindowLongPtrW returns the previous value, which is 0 for a new window.
    EXPECT_EQ(SetWindowLongPtrW(child, GWLP_USERDATA, 42), 0);
    EXPECT_EQ(GetWindowLongPtrW(child, GWLP_USERDATA), 42);
    EXPECT_EQ(GetWindowLongPtrW(child, GWLP_ID), 7);
    // Clearing the error first proves that ERROR_INVALID_INDEX comes from this read. A plain
    // window has no DWLP_USER slot, so the read returns 0.
    SetLastError(0);
    EXPECT_EQ(GetWindowLongPtrW(child, DWLP_USER), 0);
    EXPECT_EQ(GetLastError(), ERROR_INVALID_INDEX);

    EXPECT_TRUE(IsWindowVisible(child));
    // Visibility includes the ancestors: child keeps its own WS_VISIBLE, yet it reads as invisible
    // once top is hidden.
    ShowWindow(top, SW_HIDE);
    EXPECT_FALSE(IsWindowVisible(child));
    // EnableWindow returns whether the window was disabled before the call: FALSE on the first
    // call, TRUE when it is re-enabled.
    EXPECT_FALSE(EnableWindow(child, FALSE));
    EXPECT_FALSE(IsWindowEnabled(child));
    EXPECT_TRUE(EnableWindow(child, TRUE));
}

TEST_F(WindowTest, SubclassSeesMessagesFirstAndPassesThemOn)
{
    HWND child = Child(top, 5, 0, 0);
    Spy(child, {WM_SETTEXT, WM_APP + 1});
    Log().clear();
    SendMessageW(child, WM_APP + 1, 0, 0);
    // WM_SETTEXT is logged once, by the spy only, because LoggingProc does not log it. The text is
    // still stored because the spy passes the message on.
    SetWindowTextW(child, u"x");
    // The spy's line comes first; the class procedure's own line follows.
    EXPECT_EQ(Log(), (std::vector<std::string>{"5: WM_APP+1", "5: WM_APP+1", "5: WM_SETTEXT"}));
    EXPECT_EQ(TextOf(child), u"x");
}

TEST_F(WindowTest, PostedMessagesArriveInOrderAndSendingFromAnotherThreadRunsHere)
{
    // Taken on the UI thread, so the test can compare it with the thread the work ran on.
    const std::thread::id ui = std::this_thread::get_id();
    HWND child = Child(top, 4, 0, 0);
    Log().clear();
    // Both posts are queued before the driver thread exists, so they stand ahead of the later
    // send.
    PostMessageW(child, WM_APP + 1, 0, 0);
    PostMessageW(top, WM_APP + 2, 0, 0);
    std::thread::id ranOn;
    Driver driver([&] {
        // Sent from another thread: the procedure runs on the UI thread, in the queue's order.
        SendMessageW(child, WM_APP + 3, 0, 0);
        // Set before WM_APP+9 is posted, so it is written by the time Pump sees the quit request
        // and returns.
        ranOn = std::this_thread::get_id();
        PostMessageW(top, WM_APP + 9, 0, 0);
    });
    Pump();
    EXPECT_NE(ranOn, ui);
    // The sent message is logged after both posts, even though the driver may send before Pump
    // starts. It is handled when the UI thread's loop reaches it.
    EXPECT_EQ(Log(), (std::vector<std::string>{"4: WM_APP+1", "0: WM_APP+2", "4: WM_APP+3", "0: WM_APP+9"}));
}

TEST_F(WindowTest, TimersFireInTheOrderTheyFallDueAndStopWhenKilled)
{
    HWND child = Child(top, 6, 0, 0);
    // With a window given, SetTimer returns the id the caller chose. The timers are created out of
    // order on purpose: 60, 20, 40 and 30 ms.
    ASSERT_EQ(SetTimer(child, 3, 60, nullptr), 3u);
    ASSERT_EQ(SetTimer(child, 1, 20, nullptr), 1u);
    ASSERT_EQ(SetTimer(child, 2, 40, nullptr), 2u);
    ASSERT_EQ(SetTimer(child, 4, 30, nullptr), 4u);
    ASSERT_TRUE(KillTimer(child, 4));
    // Timer 4 is already gone, so a second kill fails.
    EXPECT_FALSE(KillTimer(child, 4));
    MSG msg;
    std::vector<UINT_PTR> fired;
    while (fired.size() < 3 && GetMessageW(&msg, nullptr, 0, 0) > 0) {
        if (msg.message == WM_TIMER) {
            fired.push_back(msg.wParam);
            // Killing each timer as it fires stops the 20 ms timer from firing again at 40 and 60
            // ms. Only then does the log read 1, 2, 3 by due time.
            KillTimer(msg.hwnd, msg.wParam);
        }
        DispatchMessageW(&msg);
    }
    EXPECT_EQ(fired, (std::vector<UINT_PTR>{1, 2, 3}));
    // Killed timers leave no pending WM_TIMER, and nothing else is queued.
    EXPECT_FALSE(PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE));
}

TEST_F(WindowTest, ClassesAreFoundWithoutCaseAndRegisteredOnce)
{
    WNDCLASSW again{};
    again.lpfnWndProc = LoggingProc;
    // Lower case on purpose: class names are matched without regard to case, so this collides with
    // "LoggingWindow".
    again.lpszClassName = u"loggingwindow";
    EXPECT_EQ(RegisterClassW(&again), 0);
    EXPECT_EQ(GetLastError(), ERROR_CLASS_ALREADY_EXISTS);
    // Top, made in SetUp, is still a window of the class, so unregistering fails. This also keeps
    // the static registration valid for the tests that follow.
    EXPECT_FALSE(UnregisterClassW(u"LoggingWindow", nullptr));
    EXPECT_EQ(GetLastError(), ERROR_CLASS_HAS_WINDOWS);
    EXPECT_EQ(CreateWindowExW(0, u"NoSuchClass", u"", WS_POPUP, 0, 0, 1, 1, nullptr, nullptr, nullptr, nullptr), nullptr);
    EXPECT_EQ(GetLastError(), ERROR_CANNOT_FIND_WND_CLASS);
    // The built-in "button" class needs no registration and is found in lower case too.
    HWND button = CreateWindowExW(0, u"button", u"b", WS_CHILD, 0, 0, 1, 1, top, nullptr, nullptr, nullptr);
    EXPECT_NE(button, nullptr);
}

}  // namespace
