// The page's actions: a kind by name, a target window by handle name, and the kind's values.
#include "actionjson.h"

#include <array>
#include <cstdio>
#include <string>
#include <utility>

#include "platform/system.h"
#include "platform/wstring.h"
#include "snapshotjson.h"

namespace browser {

namespace {

using platform::ui::ActionKind;

constexpr std::array<std::pair<const char*, ActionKind>, 8> kKinds = {{
    {"click", ActionKind::Click},
    {"choose", ActionKind::ChooseItem},
    {"type", ActionKind::TypeText},
    {"key", ActionKind::PressKey},
    {"contextmenu", ActionKind::OpenContextMenu},
    {"spin", ActionKind::Spin},
    {"slide", ActionKind::DragSlider},
    {"time", ActionKind::SetTime},
}};

// The keys a page may press: those a dialog reacts to.
constexpr std::array<WORD, 13> kKeys = {VK_RETURN, VK_ESCAPE, VK_F1,   VK_UP,    VK_DOWN,  VK_LEFT, VK_RIGHT,
                                        VK_HOME,   VK_END,    VK_PRIOR, VK_NEXT, VK_DELETE, VK_TAB};

// Longest text one typing action may carry.
constexpr size_t kMaxTypedText = 32767;

// Sets the reason and answers false.
bool Refuse(std::string* error, std::string reason)
{
    *error = std::move(reason);
    return false;
}

// The kind named, or false.
bool KindNamed(const std::string& name, ActionKind* kind)
{
    for (const auto& [text, value] : kKinds) {
        if (name == text) {
            *kind = value;
            return true;
        }
    }
    return false;
}

// An integer field, or the fallback when absent; false when present but not an integer.
bool IntField(const nlohmann::json& in, const char* name, int fallback, int* out)
{
    if (!in.contains(name)) {
        *out = fallback;
        return true;
    }
    if (!in[name].is_number_integer()) return false;
    const auto value = in[name].get<long long>();
    if (value < INT32_MIN || value > INT32_MAX) return false;
    *out = static_cast<int>(value);
    return true;
}

// "HH:MM[:SS]" into the time fields of a SYSTEMTIME.
bool ParseClock(const std::string& text, SYSTEMTIME* time)
{
    unsigned hour = 0, minute = 0, second = 0;
    char tail = 0;
    const int got = std::sscanf(text.c_str(), "%2u:%2u:%2u%c", &hour, &minute, &second, &tail);
    if ((got != 2 && got != 3) || hour > 23 || minute > 59 || second > 59) return false;
    time->wHour = static_cast<WORD>(hour);
    time->wMinute = static_cast<WORD>(minute);
    time->wSecond = static_cast<WORD>(second);
    return true;
}

// "YYYY-MM-DD" into the date fields; the picker itself refuses a day that does not exist.
bool ParseDate(const std::string& text, SYSTEMTIME* time)
{
    unsigned year = 0, month = 0, day = 0;
    char tail = 0;
    if (std::sscanf(text.c_str(), "%4u-%2u-%2u%c", &year, &month, &day, &tail) != 3) return false;
    time->wYear = static_cast<WORD>(year);
    time->wMonth = static_cast<WORD>(month);
    time->wDay = static_cast<WORD>(day);
    return true;
}

// A picker's new value: "YYYY-MM-DD HH:MM:SS", a date alone (at midnight), or a time alone
// (today, as a time picker's date is not shown).
bool ParseDateTime(const std::string& text, SYSTEMTIME* time)
{
    *time = SYSTEMTIME{};
    const size_t blank = text.find(' ');
    if (blank != std::string::npos) return ParseDate(text.substr(0, blank), time) && ParseClock(text.substr(blank + 1), time);
    if (text.find('-') != std::string::npos) return ParseDate(text, time);
    GetLocalTime(time);
    time->wMilliseconds = 0;
    return ParseClock(text, time);
}

// A point of two integer fields (the window's pixels); false when either is missing or not one.
bool PointField(const nlohmann::json& in, const char* xName, const char* yName, POINT* point)
{
    int x = 0, y = 0;
    if (!in.contains(xName) || !in.contains(yName) || !IntField(in, xName, 0, &x) || !IntField(in, yName, 0, &y)) return false;
    *point = {x, y};
    return true;
}

// A click with a point ("x", "y") is a click at that point; with an end point as well ("toX",
// "toY") it is a drag from the one to the other, the button held (selecting text in an edit).
bool ReadPoint(const nlohmann::json& in, platform::ui::UserAction* action, std::string* error)
{
    const bool drag = in.contains("toX") || in.contains("toY");
    if (!in.contains("x") && !in.contains("y") && !drag) return true;
    if (!PointField(in, "x", "y", &action->point)) return Refuse(error, "a click at a point needs integers \"x\" and \"y\"");
    action->kind = ActionKind::ClickAt;
    if (!drag) return true;
    if (!PointField(in, "toX", "toY", &action->to)) return Refuse(error, "a drag needs integers \"toX\" and \"toY\"");
    action->kind = ActionKind::DragAt;
    return true;
}

// The kind-specific values of an action.
bool ReadValues(const nlohmann::json& in, platform::ui::UserAction* action, std::string* error)
{
    if (action->kind == ActionKind::Click && !ReadPoint(in, action, error)) return false;
    if (!IntField(in, "index", 0, &action->index)) return Refuse(error, "\"index\" must be an integer");
    if (in.contains("up") && !in["up"].is_boolean()) return Refuse(error, "\"up\" must be true or false");
    action->up = in.value("up", true);
    action->shift = in.contains("shift") && in["shift"].is_boolean() && in["shift"].get<bool>();
    if (action->kind == ActionKind::TypeText) {
        if (!in.contains("text") || !in["text"].is_string()) return Refuse(error, "typing needs a \"text\"");
        action->text = platform::Widen(in["text"].get<std::string>());
        if (action->text.size() > kMaxTypedText) return Refuse(error, "the typed text is too long");
    }
    if (action->kind == ActionKind::PressKey) {
        int key = 0;
        if (!IntField(in, "key", 0, &key)) return Refuse(error, "\"key\" must be an integer");
        bool known = false;
        for (WORD allowed : kKeys) known = known || key == allowed;
        if (!known) return Refuse(error, "the key " + std::to_string(key) + " is not one the page may press");
        action->key = static_cast<WORD>(key);
    }
    if (action->kind == ActionKind::SetTime) {
        if (!in.contains("time") || !in["time"].is_string() || !ParseDateTime(in["time"].get<std::string>(), &action->time))
            return Refuse(error, "the time must be YYYY-MM-DD, HH:MM:SS or both");
    }
    return true;
}

}  // namespace

bool ActionFromJson(const nlohmann::json& in, const platform::ui::Snapshot& snapshot, platform::ui::UserAction* action,
                    std::string* error)
{
    if (!in.is_object() || !in.contains("kind") || !in["kind"].is_string()) return Refuse(error, "an action needs a \"kind\"");
    const std::string kind = in["kind"].get<std::string>();
    if (!KindNamed(kind, &action->kind)) return Refuse(error, "no action is called \"" + kind + "\"");
    const std::string target = in.contains("target") && in["target"].is_string() ? in["target"].get<std::string>() : "";
    action->target = target.empty() ? nullptr : HandleFromName(snapshot, target);
    if (!target.empty() && !action->target) return Refuse(error, "no window " + target + " is on the page");
    if (!action->target && action->kind != ActionKind::PressKey) return Refuse(error, "the action needs a \"target\" window");
    return ReadValues(in, action, error);
}

}  // namespace browser
