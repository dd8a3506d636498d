#include "ui/timefieldbinding.h"

#include "ui/featureengine.h"

namespace {

// Hours and minutes on the 24-hour clock, with blanks around the colon.
constexpr LPCWSTR kTimeFormat = u"' 'HH' : 'mm";

// The hour and minute a stored value stands for; not set, or no time of day, gives 00:00.
void SplitStored(LONG lStored, WORD* pwHour, WORD* pwMinute)
{
    const WORD wHour = static_cast<WORD>((lStored >> 8) & 0xFF);
    const WORD wMinute = static_cast<WORD>(lStored & 0xFF);
    const bool bTime = lStored >= 0 && lStored < TIME_FIELD_NOT_SET && wHour < 24 && wMinute < 60;
    *pwHour = bTime ? wHour : 0;
    *pwMinute = bTime ? wMinute : 0;
}

}  // namespace

void TimeFieldBinding::Init()
{
    SendMessageW(m_hControl, DTM_SETFORMATW, 0, reinterpret_cast<LPARAM>(kTimeFormat));
    Refresh();
}

// The picker keeps its date; only the time of day follows the setting.
void TimeFieldBinding::Refresh()
{
    LONG lStored = TIME_FIELD_NOT_SET;
    if (Engine().GetIntOption(m_name.c_str(), &lStored)) {
        SYSTEMTIME time{};
        if (SendMessageW(m_hControl, DTM_GETSYSTEMTIME, 0, reinterpret_cast<LPARAM>(&time)) == GDT_VALID) {
            SplitStored(lStored, &time.wHour, &time.wMinute);
            time.wSecond = 0;
            time.wMilliseconds = 0;
            SendMessageW(m_hControl, DTM_SETSYSTEMTIME, GDT_VALID, reinterpret_cast<LPARAM>(&time));
        }
    }
    ShowControlState();
    ShowLabelState();
}

// Every new time the person sets is stored at once.
bool TimeFieldBinding::OnDateTimeChange(const NMDATETIMECHANGE* pChange)
{
    if (!pChange || pChange->dwFlags != GDT_VALID) return false;
    const LONG lValue = pChange->st.wHour * 256 + pChange->st.wMinute;
    if (Engine().SetIntOption(m_name.c_str(), lValue)) RequestRefresh();
    return true;
}
