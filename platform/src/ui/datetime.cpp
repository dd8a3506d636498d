// The date-time picker: a date or a time of day, shown in its format and set by the person.
#include <cstdio>
#include <ctime>
#include <string>

#include "platform/ui/commctrl.h"
#include "platform/ui/dialog.h"
#include "platform/ui/snapshot.h"
#include "ui/builtin.h"
#include "ui/controlpaint.h"
#include "ui/windowrecord.h"

namespace platform::ui {
namespace {

struct DateTimeState : ControlState {
    SYSTEMTIME time{};
    bool none = false;
    std::u16string format;  // empty: the style's own form
    void Describe(WindowNode&) const override {}
};

// The local date and time now.
SYSTEMTIME LocalNow()
{
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    return SYSTEMTIME{static_cast<WORD>(local.tm_year + 1900), static_cast<WORD>(local.tm_mon + 1), static_cast<WORD>(local.tm_wday),
                      static_cast<WORD>(local.tm_mday), static_cast<WORD>(local.tm_hour), static_cast<WORD>(local.tm_min),
                      static_cast<WORD>(local.tm_sec), 0};
}

// Whether the year has a 29th of February.
bool LeapYear(int year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

// Whether the date and time exist (years 1601 to 9999).
bool Valid(const SYSTEMTIME& t)
{
    static const int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (t.wYear < 1601 || t.wYear > 9999 || t.wMonth < 1 || t.wMonth > 12 || t.wDay < 1) return false;
    const int inMonth = days[t.wMonth - 1] + (t.wMonth == 2 && LeapYear(t.wYear) ? 1 : 0);
    return t.wDay <= inMonth && t.wHour < 24 && t.wMinute < 60 && t.wSecond < 60 && t.wMilliseconds < 1000;
}

// One field of a custom format: the run of one letter, as long as it is.
std::u16string FormatField(WCHAR letter, size_t run, const SYSTEMTIME& t)
{
    int value = -1;
    switch (letter) {
    case u'H': value = t.wHour; break;
    case u'h': value = t.wHour % 12 == 0 ? 12 : t.wHour % 12; break;
    case u'm': value = t.wMinute; break;
    case u's': value = t.wSecond; break;
    case u'd': value = t.wDay; break;
    case u'M': value = t.wMonth; break;
    case u'y': value = run >= 3 ? t.wYear : t.wYear % 100; break;
    case u't': return std::u16string(t.wHour < 12 ? u"AM" : u"PM").substr(0, run >= 2 ? 2 : 1);
    default: return std::u16string(run, letter);
    }
    char digits[8];
    std::snprintf(digits, sizeof digits, run >= 2 ? "%02d" : "%d", value);
    return std::u16string(digits, digits + std::char_traits<char>::length(digits));
}

// A custom format: quoted text stands as it is, each run of a field letter is that field.
std::u16string FormatCustom(const std::u16string& format, const SYSTEMTIME& t)
{
    std::u16string text;
    for (size_t i = 0; i < format.size();) {
        if (format[i] == u'\'') {
            const size_t end = format.find(u'\'', i + 1);
            text += format.substr(i + 1, (end == std::u16string::npos ? format.size() : end) - i - 1);
            i = end == std::u16string::npos ? format.size() : end + 1;
            continue;
        }
        size_t run = 1;
        while (i + run < format.size() && format[i + run] == format[i]) ++run;
        text += FormatField(format[i], run, t);
        i += run;
    }
    return text;
}

// The text shown: the custom format when one is set, else the time of day in 24-hour form for
// DTS_TIMEFORMAT, else the short date.
void ShowTime(HWND picker, const DateTimeState& state)
{
    WindowRecord* record = Live(picker);
    if (!record) return;
    char text[32] = "";
    const SYSTEMTIME& t = state.time;
    if (!state.none && !state.format.empty()) {
        record->text = FormatCustom(state.format, t);
        MarkChanged();
        InvalidateRect(picker, nullptr, TRUE);
        return;
    }
    if (state.none)
        text[0] = 0;
    else if ((record->style & DTS_TIMEFORMAT) == DTS_TIMEFORMAT)
        std::snprintf(text, sizeof text, "%02u:%02u:%02u", t.wHour, t.wMinute, t.wSecond);
    else
        std::snprintf(text, sizeof text, "%04u-%02u-%02u", t.wYear, t.wMonth, t.wDay);
    record->text.assign(text, text + std::char_traits<char>::length(text));
    MarkChanged();
    InvalidateRect(picker, nullptr, TRUE);
}

// Sets the picker's time, or no time for GDT_NONE when the picker may show none; FALSE otherwise.
LRESULT SetTime(HWND picker, DateTimeState& state, WPARAM flag, const SYSTEMTIME* time)
{
    if (flag == GDT_NONE) {
        if (!(Live(picker)->style & DTS_SHOWNONE)) return FALSE;
        state.none = true;
    } else {
        if (flag != GDT_VALID || !time || !Valid(*time)) return FALSE;
        state.none = false;
        state.time = *time;
    }
    ShowTime(picker, state);
    return TRUE;
}

// The person entered a new value: the parent hears of it through DTN_DATETIMECHANGE.
void UserSets(HWND picker, const SYSTEMTIME* time)
{
    DateTimeState* state = StateOf<DateTimeState>(picker);
    if (!state || !time || !Valid(*time)) return;
    SetTime(picker, *state, GDT_VALID, time);
    NMDATETIMECHANGE change{{}, static_cast<DWORD>(GDT_VALID), state->time};
    SendNotify(picker, DTN_DATETIMECHANGE, &change.nmhdr);
}

}  // namespace

LRESULT DateTimeProc(HWND picker, UINT message, WPARAM wParam, LPARAM lParam)
{
    WindowRecord* record = Live(picker);
    if (!record) return 0;
    DateTimeState* state = StateOf<DateTimeState>(picker);
    switch (message) {
    case WM_NCCREATE: {
        auto created = std::make_unique<DateTimeState>();
        created->time = LocalNow();
        record->control = std::move(created);
        ShowTime(picker, *StateOf<DateTimeState>(picker));
        return TRUE;
    }
    case WM_GETDLGCODE: return DLGC_WANTARROWS | DLGC_WANTCHARS;
    case WM_SETTEXT: return FALSE;
    case WM_LBUTTONDOWN: SetFocus(picker); return 0;
    case WM_PAINT: {
        PAINTSTRUCT paint;
        if (HDC dc = BeginPaint(picker, &paint)) {
            PaintField(picker, dc, record->text);
            EndPaint(picker, &paint);
        }
        return 0;
    }
    case DTM_GETSYSTEMTIME:
        if (!state || !lParam) return GDT_ERROR;
        if (state->none) return GDT_NONE;
        *reinterpret_cast<SYSTEMTIME*>(lParam) = state->time;
        return GDT_VALID;
    case DTM_SETSYSTEMTIME: return state ? SetTime(picker, *state, wParam, reinterpret_cast<const SYSTEMTIME*>(lParam)) : FALSE;
    case DTM_SETFORMATW:
        if (!state) return FALSE;
        state->format = lParam ? reinterpret_cast<LPCWSTR>(lParam) : u"";
        ShowTime(picker, *state);
        return TRUE;
    case UIM_SETTIME: UserSets(picker, reinterpret_cast<const SYSTEMTIME*>(lParam)); return 0;
    default: return DefWindowProcW(picker, message, wParam, lParam);
    }
}

}  // namespace platform::ui
