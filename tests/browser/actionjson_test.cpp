// The page's actions read into the input API's form: points make a click a click at a point or
// a drag, and what is wrong is refused in words.
#include <gtest/gtest.h>

#include "actionjson.h"
#include "snapshotjson.h"

namespace {

using platform::ui::ActionKind;

// A snapshot that shows one window, so actions may name it.
platform::ui::Snapshot OneWindow(HWND window)
{
    platform::ui::Snapshot snapshot;
    snapshot.windows.push_back(platform::ui::WindowNode{});
    // Only the handle is set; every other field of the window keeps its default.
    snapshot.windows.back().handle = window;
    return snapshot;
}

TEST(ActionJson, PointsMakeAClickAClickAtAPointOrADrag)
{
    // A made-up handle that is only compared; both the snapshot and the target name are built from
    // it.
    HWND window = reinterpret_cast<HWND>(static_cast<uintptr_t>(0x5a0));
    const platform::ui::Snapshot snapshot = OneWindow(window);
    // The name form ActionFromJson resolves against the snapshot's windows.
    const std::string target = browser::HandleName(window);
    // Each case: a label, keys merged into the base click, and the expected kind, start point, end
    // point and Shift flag.
    struct Case {
        const char* what;
        nlohmann::json extra;
        ActionKind kind;
        POINT point;
        POINT to;
        bool shift;
    };
    // Without "x" and "y" the action stays a plain Click with zero points; "x" and "y" make
    // ClickAt; "toX" and "toY" as well make DragAt. The last case shows that a negative end point,
    // left of the window, is accepted as given.
    const Case cases[] = {
        {"no point", nlohmann::json::object(), ActionKind::Click, {0, 0}, {0, 0}, false},
        {"a point", {{"x", 5}, {"y", 6}}, ActionKind::ClickAt, {5, 6}, {0, 0}, false},
        {"a point with Shift", {{"x", 5}, {"y", 6}, {"shift", true}}, ActionKind::ClickAt, {5, 6}, {0, 0}, true},
        {"a drag", {{"x", 5}, {"y", 6}, {"toX", 40}, {"toY", 7}}, ActionKind::DragAt, {5, 6}, {40, 7}, false},
        {"a drag ending left of the window", {{"x", 5}, {"y", 6}, {"toX", -30}, {"toY", 6}}, ActionKind::DragAt, {5, 6}, {-30, 6}, false},
    };
    for (const Case& c : cases) {
        // update adds the case's keys to the base object; an empty object leaves a bare click.
        nlohmann::json in = {{"kind", "click"}, {"target", target}};
        in.update(c.extra);
        platform::ui::UserAction action{ActionKind::Click};
        std::string error;
        // Stops at the first refused case and prints its label with the parser's error text.
        ASSERT_TRUE(browser::ActionFromJson(in, snapshot, &action, &error)) << c.what << ": " << error;
        EXPECT_EQ(action.kind, c.kind) << c.what;
        EXPECT_EQ(action.target, window) << c.what;
        EXPECT_EQ(action.point.x, c.point.x) << c.what;
        EXPECT_EQ(action.point.y, c.point.y) << c.what;
        EXPECT_EQ(action.to.x, c.to.x) << c.what;
        EXPECT_EQ(action.to.y, c.to.y) << c.what;
        EXPECT_EQ(action.shift, c.shift) << c.what;
    }
}

TEST(ActionJson, AnIncompletePointOrDragIsRefusedInWords)
{
    HWND window = reinterpret_cast<HWND>(static_cast<uintptr_t>(0x5a0));
    const platform::ui::Snapshot snapshot = OneWindow(window);
    struct Case {
        nlohmann::json extra;
        const char* error;
    };
    // Refused inputs are an "x" alone, a string "y", drag ends without a start point, a missing
    // "toY", a fraction, and 4294967296 (2^32), an integer too large for a 32-bit coordinate.
    const Case cases[] = {
        {{{"x", 5}}, "a click at a point needs integers \"x\" and \"y\""},
        {{{"x", 5}, {"y", "6"}}, "a click at a point needs integers \"x\" and \"y\""},
        {{{"toX", 5}, {"toY", 6}}, "a click at a point needs integers \"x\" and \"y\""},
        {{{"x", 5}, {"y", 6}, {"toX", 40}}, "a drag needs integers \"toX\" and \"toY\""},
        {{{"x", 5}, {"y", 6}, {"toX", 40}, {"toY", 1.5}}, "a drag needs integers \"toX\" and \"toY\""},
        {{{"x", 5}, {"y", 6}, {"toX", 4294967296LL}, {"toY", 0}}, "a drag needs integers \"toX\" and \"toY\""},
    };
    for (const Case& c : cases) {
        nlohmann::json in = {{"kind", "click"}, {"target", browser::HandleName(window)}};
        in.update(c.extra);
        platform::ui::UserAction action{ActionKind::Click};
        std::string error;
        EXPECT_FALSE(browser::ActionFromJson(in, snapshot, &action, &error)) << in.dump();
        // The whole message is compared, so its exact wording is part of what the parser must
        // keep.
        EXPECT_EQ(error, c.error) << in.dump();
    }
}

}  // namespace
