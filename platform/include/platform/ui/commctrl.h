// The common controls: up-down, trackbar, date-time picker and tab control, with WM_NOTIFY's
// header. Values as Windows numbers them.
#pragma once

#include "platform/system.h"
#include "platform/ui/window.h"

constexpr const char16_t* UPDOWN_CLASSW = u"msctls_updown32";
constexpr const char16_t* TRACKBAR_CLASSW = u"msctls_trackbar32";
constexpr const char16_t* DATETIMEPICK_CLASSW = u"SysDateTimePick32";
constexpr const char16_t* WC_TABCONTROLW = u"SysTabControl32";

// Every notification block here starts with this header (NMUPDOWN, NMDATETIMECHANGE), so a
// WM_NOTIFY handler can read code here before treating lParam as the full block.
struct NMHDR {
    HWND hwndFrom;
    UINT_PTR idFrom;
    UINT code;
};

// Up-down.
constexpr UINT UDN_FIRST = 0U - 721U;
// Notification codes count down from a wrapped base: UDN_FIRST is 0U - 721U, so UDN_DELTAPOS is 0U
// - 722U, which reads as -722 when cast to int.
constexpr UINT UDN_DELTAPOS = UDN_FIRST - 1;
// WM_USER-based numbers are per class: TBM_GETRANGEMIN and DM_SETDEFID are both WM_USER + 1, so
// such a message means something only to the window class it is sent to.
constexpr UINT UDM_SETRANGE = WM_USER + 101;
constexpr UINT UDM_GETRANGE = WM_USER + 102;
constexpr UINT UDM_SETPOS = WM_USER + 103;
constexpr UINT UDM_GETPOS = WM_USER + 104;
constexpr UINT UDM_SETBUDDY = WM_USER + 105;
constexpr UINT UDM_GETBUDDY = WM_USER + 106;
constexpr UINT UDM_SETRANGE32 = WM_USER + 111;
constexpr UINT UDM_GETRANGE32 = WM_USER + 112;
constexpr UINT UDM_SETPOS32 = WM_USER + 113;
constexpr UINT UDM_GETPOS32 = WM_USER + 114;
struct NMUPDOWN {
    NMHDR hdr;
    int iPos;
    int iDelta;
};
// Scroll codes the up-down sends its parent with WM_VSCROLL or WM_HSCROLL.
constexpr WORD SB_THUMBPOSITION = 4;
constexpr WORD SB_ENDSCROLL = 8;

// Trackbar.
constexpr UINT TBM_GETPOS = WM_USER;
constexpr UINT TBM_GETRANGEMIN = WM_USER + 1;
constexpr UINT TBM_GETRANGEMAX = WM_USER + 2;
constexpr UINT TBM_SETPOS = WM_USER + 5;
constexpr UINT TBM_SETRANGE = WM_USER + 6;
constexpr UINT TBM_SETRANGEMIN = WM_USER + 7;
constexpr UINT TBM_SETRANGEMAX = WM_USER + 8;
constexpr UINT TBM_SETTICFREQ = WM_USER + 20;
constexpr UINT TBM_SETPAGESIZE = WM_USER + 21;
constexpr UINT TBM_GETPAGESIZE = WM_USER + 22;
constexpr UINT TBM_SETLINESIZE = WM_USER + 23;
constexpr UINT TBM_GETLINESIZE = WM_USER + 24;
// TB_THUMBPOSITION (4) and TB_ENDTRACK (8) equal SB_THUMBPOSITION and SB_ENDSCROLL, so the
// trackbar and the up-down use the same scroll-code numbers.
constexpr WORD TB_LINEUP = 0;
constexpr WORD TB_LINEDOWN = 1;
constexpr WORD TB_PAGEUP = 2;
constexpr WORD TB_PAGEDOWN = 3;
constexpr WORD TB_THUMBPOSITION = 4;
constexpr WORD TB_THUMBTRACK = 5;
constexpr WORD TB_TOP = 6;
constexpr WORD TB_BOTTOM = 7;
constexpr WORD TB_ENDTRACK = 8;

// Date-time picker.
constexpr UINT DTM_FIRST = 0x1000;
constexpr UINT DTM_GETSYSTEMTIME = DTM_FIRST + 1;
constexpr UINT DTM_SETSYSTEMTIME = DTM_FIRST + 2;
constexpr UINT DTM_SETFORMATW = DTM_FIRST + 50;
// GDT_ERROR is -1 cast to WPARAM, with every bit set, unlike the small GDT_VALID and GDT_NONE.
constexpr WPARAM GDT_ERROR = static_cast<WPARAM>(-1);
constexpr WPARAM GDT_VALID = 0;
constexpr WPARAM GDT_NONE = 1;
// Same downward scheme as the up-down codes: DTN_DATETIMECHANGE is 0U - 746U.
constexpr UINT DTN_FIRST = 0U - 740U;
constexpr UINT DTN_DATETIMECHANGE = DTN_FIRST - 6;
// Its header field is named nmhdr, not hdr as in NMUPDOWN.
struct NMDATETIMECHANGE {
    NMHDR nmhdr;
    DWORD dwFlags;
    SYSTEMTIME st;
};

// Tab control.
constexpr UINT TCM_FIRST = 0x1300;
constexpr UINT TCM_GETITEMCOUNT = TCM_FIRST + 4;
constexpr UINT TCM_DELETEITEM = TCM_FIRST + 8;
constexpr UINT TCM_DELETEALLITEMS = TCM_FIRST + 9;
constexpr UINT TCM_GETCURSEL = TCM_FIRST + 11;
constexpr UINT TCM_SETCURSEL = TCM_FIRST + 12;
constexpr UINT TCM_GETITEMW = TCM_FIRST + 60;
constexpr UINT TCM_SETITEMW = TCM_FIRST + 61;
constexpr UINT TCM_INSERTITEMW = TCM_FIRST + 62;
// Bits of TCITEMW.mask, combined with OR: TCIF_TEXT | TCIF_PARAM is 0x0009.
constexpr UINT TCIF_TEXT = 0x0001;
constexpr UINT TCIF_IMAGE = 0x0002;
constexpr UINT TCIF_PARAM = 0x0008;
struct TCITEMW {
    UINT mask;
    DWORD dwState;
    DWORD dwStateMask;
    LPWSTR pszText;
    int cchTextMax;
    int iImage;
    LPARAM lParam;
};
constexpr UINT TCN_FIRST = 0U - 550U;
// TCN_SELCHANGE (0U - 551U) and TCN_SELCHANGING (0U - 552U) sit just below TCN_FIRST, like the
// other notification ranges.
constexpr UINT TCN_SELCHANGE = TCN_FIRST - 1;
constexpr UINT TCN_SELCHANGING = TCN_FIRST - 2;
