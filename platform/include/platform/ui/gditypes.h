// Colours and the handles of drawing objects, shared by the window system and GDI.
#pragma once

#include "platform/ui/uitypes.h"

// COLORREF is 0x00BBGGRR.
constexpr COLORREF RGB(BYTE r, BYTE g, BYTE b)
{
    return static_cast<COLORREF>(r) | (static_cast<COLORREF>(g) << 8) | (static_cast<COLORREF>(b) << 16);
}
constexpr BYTE GetRValue(COLORREF c) { return static_cast<BYTE>(c & 0xFF); }
constexpr BYTE GetGValue(COLORREF c) { return static_cast<BYTE>((c >> 8) & 0xFF); }
constexpr BYTE GetBValue(COLORREF c) { return static_cast<BYTE>((c >> 16) & 0xFF); }
constexpr COLORREF CLR_INVALID = 0xFFFFFFFF;

// Drawing objects. Every kind converts to HGDIOBJ for SelectObject and DeleteObject.
struct GdiObjectRecord;
struct BitmapRecord;
struct PenRecord;
struct BrushRecord;
struct FontRecord;
struct IconRecord;
struct DcRecord;
using HGDIOBJ = void*;
using HBITMAP = BitmapRecord*;
using HPEN = PenRecord*;
using HBRUSH = BrushRecord*;
using HFONT = FontRecord*;
using HICON = IconRecord*;
using HCURSOR = HICON;
using HDC = DcRecord*;
