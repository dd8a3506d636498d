// A picture of the model library shown in a static control, its id fixed or chosen by a rule
// on every refresh. The control is subclassed and paints the picture itself, magenta
// (0xFF00FF) transparent. A picture tied to an option list moves that list on when clicked;
// others may run an action of their own when clicked.
#pragma once

#include <functional>

#include "ui/controlbinding.h"

// The colour of a picture's transparent parts.
constexpr COLORREF PICTURE_TRANSPARENT = 0x00FF00FF;

struct PictureSetup {
    std::function<DWORD()> fnPictureId;  // 0: the control stays empty
    WORD wTiedControlId = 0;             // the option list a click moves on, or 0
    std::function<void()> fnClicked;     // an untied picture's click, or empty
};

class PictureBinding : public ControlBinding {
public:
    PictureBinding(const BindingDescription& desc, PictureSetup setup, DWORD dwHelpContext = 0);
    ~PictureBinding() override;

    void Init() override;
    void Refresh() override;
    // Tied pictures grey like their lists; the others stay as they are.
    bool GreysWithoutPermission() const override { return m_setup.wTiedControlId != 0; }
    DWORD ShownId() const { return m_dwShownId; }

private:
    static LRESULT PictureProc(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam);
    void Paint();
    void Clicked();

    PictureSetup m_setup;
    DWORD m_dwShownId = 0;
    HBITMAP m_hBitmap = nullptr;  // shared: the model library's image of the shown id
    WNDPROC m_pfnOriginal = nullptr;
};
