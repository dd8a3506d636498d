// Owner-drawn list items painted off screen for the page.
#include "itempicture.h"

#include "platform/ui/commctrl.h"
#include "platform/ui/controls.h"
#include "platform/ui/gdi.h"

namespace browser {

namespace {

// True for a combo box whose owner paints its items.
bool IsOwnerDrawnCombo(HWND combo)
{
    // The class name is read into a 32-character buffer, which GetClassNameW truncates to fit; the
    // window counts only when that name equals the combo box class exactly and its style carries
    // either owner-draw flag.
    WCHAR name[32] = {};
    GetClassNameW(combo, name, 32);
    const auto style = static_cast<DWORD>(GetWindowLongPtrW(combo, GWL_STYLE));
    return std::u16string(name) == WC_COMBOBOX && (style & (CBS_OWNERDRAWFIXED | CBS_OWNERDRAWVARIABLE)) != 0;
}

}  // namespace

std::string PaintItemPng(HWND combo, int index, bool selected)
{
    if (!IsWindow(combo) || !IsOwnerDrawnCombo(combo)) return {};
    // CB_GETCOUNT bounds the index, so in a five-item list index 5 or -1 yields an empty string.
    if (index < 0 || index >= SendMessageW(combo, CB_GETCOUNT, 0, 0)) return {};
    RECT client{};
    GetClientRect(combo, &client);
    const auto height = static_cast<int>(SendMessageW(combo, CB_GETITEMHEIGHT, 0, 0));
    // The bitmap is as wide as the combo's client area and as tall as CB_GETITEMHEIGHT reports; a
    // zero in either gives no picture.
    const int width = client.right;
    if (width <= 0 || height <= 0) return {};
    HBITMAP bitmap = platform::ui::CreateColorBitmap(width, height);
    if (!bitmap) return {};
    const RECT area{0, 0, width, height};
    HDC dc = platform::ui::CreateBitmapDC(bitmap, POINT{0, 0}, area);
    // The combo's own font goes into the bitmap's DC, so text the owner draws without choosing a
    // font matches the screen.
    SelectObject(dc, reinterpret_cast<HGDIOBJ>(SendMessageW(combo, WM_GETFONT, 0, 0)));
    const auto data = static_cast<ULONG_PTR>(SendMessageW(combo, CB_GETITEMDATA, static_cast<WPARAM>(index), 0));
    const auto id = static_cast<UINT>(GetDlgCtrlID(combo));
    // The struct asks for a full repaint of the item, marked ODS_SELECTED only when selected, and
    // goes to the combo's parent, which does the painting; the DC is deleted before the bitmap is
    // encoded.
    DRAWITEMSTRUCT draw{ODT_COMBOBOX, id, static_cast<UINT>(index), ODA_DRAWENTIRE, selected ? ODS_SELECTED : 0u, combo, dc, area, data};
    SendMessageW(GetParent(combo), WM_DRAWITEM, id, reinterpret_cast<LPARAM>(&draw));
    DeleteDC(dc);
    std::string png = platform::ui::EncodeBitmapPng(bitmap);
    DeleteObject(bitmap);
    return png;
}

}  // namespace browser
