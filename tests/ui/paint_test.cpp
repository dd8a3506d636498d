// Painting: owner-drawn combo items and pictures land in the dialog's surface, read back as
// pixels.
#include <gtest/gtest.h>

#include "platform/ui/gdi.h"
#include "uitest.h"

using namespace uitest;

namespace {

// Indexed by the itemID of WM_DRAWITEM, one colour per combo item.
const COLORREF kItemColours[] = {RGB(200, 0, 0), RGB(0, 150, 0), RGB(0, 0, 220)};
const COLORREF kMagenta = RGB(255, 0, 255);
// The colour the subclassed picture fills behind its bitmap; magenta pixels of the bitmap must
// come out in this colour.
const COLORREF kBackdrop = RGB(0, 128, 128);

// The itemState of every WM_DRAWITEM, in order. Open clears it.
std::vector<UINT> g_drawnStates;

INT_PTR OwnerDrawDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_DRAWITEM) {
        const auto& draw = *reinterpret_cast<const DRAWITEMSTRUCT*>(lParam);
        g_drawnStates.push_back(draw.itemState);
        // For an empty selection itemID is -1, which is large as a UINT. The bound therefore skips
        // it along with any id beyond the three colours.
        if (draw.itemID < 3) {
            HBRUSH brush = CreateSolidBrush(kItemColours[draw.itemID]);
            FillRect(draw.hDC, &draw.rcItem, brush);
            DeleteObject(brush);
        }
        return TRUE;
    }
    return RecordingDialogProc(dialog, message, wParam, lParam);
}

// The subclassed picture paints its bitmap with magenta as the transparent colour, over a
// backdrop of its own: a mask from the colour, then the two-blit transparency of the raster ops.
WNDPROC g_staticProc = nullptr;
LRESULT TransparentPictureProc(HWND picture, UINT message, WPARAM wParam, LPARAM lParam)
{
    // All other messages go to the static control's own procedure, saved when the control was
    // subclassed.
    if (message != WM_PAINT) return CallWindowProcW(g_staticProc, picture, message, wParam, lParam);
    PAINTSTRUCT paint;
    HDC dc = BeginPaint(picture, &paint);
    HBRUSH backdrop = CreateSolidBrush(kBackdrop);
    FillRect(dc, &paint.rcPaint, backdrop);
    DeleteObject(backdrop);
    HBITMAP image = reinterpret_cast<HBITMAP>(SendMessageW(picture, STM_GETIMAGE, IMAGE_BITMAP, 0));
    const SIZE size = platform::ui::GetBitmapSize(image);
    HDC source = CreateCompatibleDC(dc);
    HGDIOBJ oldSource = SelectObject(source, image);
    HDC mask = CreateCompatibleDC(dc);
    // A monochrome mask: one plane, one bit per pixel.
    HBITMAP maskBitmap = CreateBitmap(size.cx, size.cy, 1, 1, nullptr);
    HGDIOBJ oldMask = SelectObject(mask, maskBitmap);
    SetBkColor(source, kMagenta);
    // In a colour-to-monochrome blit, pixels that match the source's background colour become
    // white and all others black.
    BitBlt(mask, 0, 0, size.cx, size.cy, source, 0, 0, SRCCOPY);  // white where magenta
    // In a monochrome-to-colour blit, white bits take the destination's background colour and
    // black bits its text colour, so the mask keeps exactly white and black.
    SetBkColor(dc, RGB(255, 255, 255));
    SetTextColor(dc, RGB(0, 0, 0));
    // XOR, AND with the mask, XOR again. Where the mask is white (magenta) the two XORs cancel and
    // the backdrop stays; where it is black, AND clears the pixel and the second XOR leaves the
    // source colour.
    BitBlt(dc, 0, 0, size.cx, size.cy, source, 0, 0, SRCINVERT);
    BitBlt(dc, 0, 0, size.cx, size.cy, mask, 0, 0, SRCAND);
    BitBlt(dc, 0, 0, size.cx, size.cy, source, 0, 0, SRCINVERT);
    // The original bitmaps are selected back in before the mask and the DCs are deleted.
    SelectObject(mask, oldMask);
    SelectObject(source, oldSource);
    DeleteObject(maskBitmap);
    DeleteDC(mask);
    DeleteDC(source);
    EndPaint(picture, &paint);
    return 0;
}

// A pixel of a control, read from its dialog's surface.
COLORREF PixelOf(HWND dialog, HWND control, LONG x, LONG y)
{
    // The dialog's whole surface is read, and the control's pixel is found from the offset between
    // the two window rects plus x and y.
    HBITMAP surface = platform::ui::WindowSurface(dialog);
    const SIZE size = platform::ui::GetBitmapSize(surface);
    RECT top, own;
    GetWindowRect(dialog, &top);
    GetWindowRect(control, &own);
    HDC dc = platform::ui::CreateBitmapDC(surface, POINT{0, 0}, RECT{0, 0, size.cx, size.cy});
    const COLORREF colour = GetPixel(dc, own.left - top.left + x, own.top - top.top + y);
    DeleteDC(dc);
    return colour;
}

// A pixel of a bitmap resource of the test module.
COLORREF PixelOfResource(UINT id, LONG x, LONG y)
{
    // The bitmap is loaded fresh on each call and deleted at the end, so the per-pixel loops
    // reload it every time.
    HBITMAP bitmap = LoadBitmapW(Module(), MAKEINTRESOURCEW(id));
    HDC dc = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(dc, bitmap);
    const COLORREF colour = GetPixel(dc, x, y);
    SelectObject(dc, old);
    DeleteDC(dc);
    DeleteObject(bitmap);
    return colour;
}

class PaintTest : public ::testing::Test {
protected:
    HWND Open(UINT id)
    {
        // Clears both the shared log and the owner-draw states, so each test sees only its own
        // drawing.
        Log().clear();
        g_drawnStates.clear();
        HWND dialog = CreateDialogParamW(Module(), MAKEINTRESOURCEW(id), nullptr, OwnerDrawDialogProc, 0);
        // EXPECT rather than ASSERT, because an ASSERT cannot be used in a function that returns a
        // value.
        EXPECT_NE(dialog, nullptr);
        ShowWindow(dialog, SW_SHOW);
        return dialog;
    }
};

TEST_F(PaintTest, OwnerDrawnComboItemsArePaintedByTheOwnerIntoTheSurface)
{
    HWND dialog = Open(IDD_COMBOS);
    HWND combo = GetDlgItem(dialog, IDC_OWNERDRAWN);
    for (const char16_t* text : {u"Red", u"Green", u"Blue"}) SendMessageW(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text));
    for (int item = 0; item < 3; ++item) {
        // Choosing selects the item, and PaintNow paints at once into the surface, so the pixel
        // can be read right away.
        ASSERT_EQ(Choose(combo, item), ActionResult::Done);
        platform::ui::PaintNow(dialog);
        RECT rect;
        GetClientRect(combo, &rect);
        EXPECT_EQ(PixelOf(dialog, combo, rect.right / 4, rect.bottom / 2), kItemColours[item]) << item;
        ASSERT_FALSE(g_drawnStates.empty());
        // ODS_COMBOBOXEDIT marks a drawing of the combo's selection field rather than of its list.
        EXPECT_EQ(g_drawnStates.back() & ODS_COMBOBOXEDIT, ODS_COMBOBOXEDIT);
    }
    DestroyWindow(dialog);
}

TEST_F(PaintTest, PicturesShowTheirBitmapAndASubclassedOneKeepsMagentaTransparent)
{
    HWND dialog = Open(IDD_STATICS);
    HWND picture = GetDlgItem(dialog, IDC_PICTURE);
    ASSERT_NE(SendMessageW(picture, STM_GETIMAGE, IMAGE_BITMAP, 0), 0);
    platform::ui::PaintNow(dialog);
    // Without the subclass the picture copies its bitmap pixel for pixel, magenta included.
    for (LONG y = 0; y < 16; ++y)
        for (LONG x = 0; x < 16; ++x) ASSERT_EQ(PixelOf(dialog, picture, x, y), PixelOfResource(IDB_MAGENTA, x, y)) << x << "," << y;

    // SetWindowLongPtrW returns the old procedure, which TransparentPictureProc forwards to.
    g_staticProc = reinterpret_cast<WNDPROC>(SetWindowLongPtrW(picture, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&TransparentPictureProc)));
    // The picture is invalidated so that PaintNow repaints it through the new procedure.
    InvalidateRect(picture, nullptr, TRUE);
    platform::ui::PaintNow(dialog);
    int transparent = 0;
    for (LONG y = 0; y < 16; ++y) {
        for (LONG x = 0; x < 16; ++x) {
            const COLORREF source = PixelOfResource(IDB_MAGENTA, x, y);
            const COLORREF expected = source == kMagenta ? kBackdrop : source;
            transparent += source == kMagenta;
            ASSERT_EQ(PixelOf(dialog, picture, x, y), expected) << x << "," << y;
        }
    }
    EXPECT_EQ(transparent, 16 * 16 - 64 - 1);  // all but the blue square and the red corner
    DestroyWindow(dialog);
}

}  // namespace
