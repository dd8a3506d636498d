#include "ui/picturebinding.h"

#include "platform/ui/gdi.h"
#include "ui/pagebase.h"

PictureBinding::PictureBinding(const BindingDescription& desc, PictureSetup setup, DWORD dwHelpContext)
    : ControlBinding(desc, dwHelpContext), m_setup(std::move(setup))
{
}

// Gives the control its own procedure back.
PictureBinding::~PictureBinding()
{
    if (!m_pfnOriginal || !IsWindow(m_hControl)) return;
    SetWindowLongPtrW(m_hControl, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(m_pfnOriginal));
    SetWindowLongPtrW(m_hControl, GWLP_USERDATA, 0);
}

// Takes over the control's painting and clicks, then shows the first picture.
void PictureBinding::Init()
{
    if (m_hControl) {
        SetWindowLongPtrW(m_hControl, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
        m_pfnOriginal = reinterpret_cast<WNDPROC>(
            SetWindowLongPtrW(m_hControl, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&PictureBinding::PictureProc)));
    }
    Refresh();
}

// Asks the rule for the id; only a new picture is painted again (its painting covers what
// the old one left, transparent parts included).
void PictureBinding::Refresh()
{
    const DWORD dwId = m_setup.fnPictureId ? m_setup.fnPictureId() : 0;
    if (dwId != m_dwShownId || (dwId && !m_hBitmap)) {
        m_dwShownId = dwId;
        m_hBitmap = dwId ? static_cast<HBITMAP>(LoadImageW(m_pPage->Resources(), MAKEINTRESOURCEW(dwId), IMAGE_BITMAP, 0,
                                                           0, LR_SHARED))
                         : nullptr;
        // The static keeps the handle for the snapshot; the painting stays ours.
        SendMessageW(m_hControl, STM_SETIMAGE, IMAGE_BITMAP, reinterpret_cast<LPARAM>(m_hBitmap));
        InvalidateRect(m_hControl, nullptr, TRUE);
    }
    ShowControlState();
}

LRESULT PictureBinding::PictureProc(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam)
{
    auto* pThis = reinterpret_cast<PictureBinding*>(GetWindowLongPtrW(hWnd, GWLP_USERDATA));
    if (!pThis) return DefWindowProcW(hWnd, uMsg, wParam, lParam);
    switch (uMsg) {
    case WM_PAINT: pThis->Paint(); return 0;
    case WM_ERASEBKGND: return TRUE;
    case WM_LBUTTONUP: pThis->Clicked(); return 0;
    default: return CallWindowProcW(pThis->m_pfnOriginal, hWnd, uMsg, wParam, lParam);
    }
}

// The dialog's face, then the picture centred, its magenta left out through a mask: the
// picture is XORed on, the mask clears the opaque pixels, the second XOR leaves the picture
// there and the background elsewhere.
void PictureBinding::Paint()
{
    PAINTSTRUCT ps{};
    HDC hdc = BeginPaint(m_hControl, &ps);
    RECT rc{};
    GetClientRect(m_hControl, &rc);
    FillRect(hdc, &rc, GetSysColorBrush(COLOR_BTNFACE));
    if (m_hBitmap) {
        BITMAP bm{};
        GetObjectW(m_hBitmap, sizeof bm, &bm);
        const int x = (rc.right - bm.bmWidth) / 2, y = (rc.bottom - bm.bmHeight) / 2;
        HDC hColor = CreateCompatibleDC(hdc);
        HGDIOBJ hOldColor = SelectObject(hColor, m_hBitmap);
        HDC hMask = CreateCompatibleDC(hdc);
        HBITMAP hMaskBitmap = CreateBitmap(bm.bmWidth, bm.bmHeight, 1, 1, nullptr);
        HGDIOBJ hOldMask = SelectObject(hMask, hMaskBitmap);
        SetBkColor(hColor, PICTURE_TRANSPARENT);
        BitBlt(hMask, 0, 0, bm.bmWidth, bm.bmHeight, hColor, 0, 0, SRCCOPY);
        SetTextColor(hdc, 0x000000);
        SetBkColor(hdc, 0xFFFFFF);
        BitBlt(hdc, x, y, bm.bmWidth, bm.bmHeight, hColor, 0, 0, SRCINVERT);
        BitBlt(hdc, x, y, bm.bmWidth, bm.bmHeight, hMask, 0, 0, SRCAND);
        BitBlt(hdc, x, y, bm.bmWidth, bm.bmHeight, hColor, 0, 0, SRCINVERT);
        SelectObject(hMask, hOldMask);
        DeleteObject(hMaskBitmap);
        DeleteDC(hMask);
        SelectObject(hColor, hOldColor);
        DeleteDC(hColor);
    }
    EndPaint(m_hControl, &ps);
}

// A tied picture moves its list on (posted, so the click ends first); others run their action.
void PictureBinding::Clicked()
{
    if (m_setup.wTiedControlId) {
        PostMessageW(m_hDialog, WM_PAGE_ACTIVATE_CONTROL, m_setup.wTiedControlId, 0);
        return;
    }
    if (m_setup.fnClicked) m_setup.fnClicked();
}
