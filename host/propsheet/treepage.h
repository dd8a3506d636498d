// The common property-sheet UI's tree page for a COMPROPSHEETUI: its OPTITEM tree drawn from
// the window system's own controls (an indented list of the items and, under it, the editor
// of the chosen item), with the owner's callback told of every change as the tree view's
// owner would be. F1 and the list's context menu open the chosen item's help topic.
#pragma once

#include <string>
#include <vector>

#include "platform/propsheetui.h"
#include "platform/ui/propsheet.h"

namespace propsheet {

class TreePage {
public:
    explicit TreePage(const COMPROPSHEETUI& cpsui) : m_cpsui(cpsui) {}

    // The dialog procedure; the page's lParam is the TreePage.
    static INT_PTR Proc(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam);
    // The tab's title.
    LPCWSTR Title() const;
    const COMPROPSHEETUI& Record() const { return m_cpsui; }
    HWND Window() const { return m_hWnd; }
    // The list row of an item (by its name), or -1 when it is hidden or absent.
    int RowOf(const std::u16string& name) const;
    // The editor entry of an option of the chosen item (by its display name), or -1.
    int ChoiceOf(const std::u16string& name) const;

private:
    LONG Call(WORD wReason, OPTITEM* pItem, LONG lOldSel);
    void Changed(WORD wReason, OPTITEM* pItem, LONG lOldSel);
    void FillList();
    void FillRows();
    void ShowEditor();
    void OnItemChosen();
    void OnChoice();
    void OnNumber();
    void OnText();
    void OnCheckBox();
    void OnPushButton();
    bool OnNotify(const NMHDR& hdr);
    bool OnContextMenu(HWND hControl);
    bool ShowItemHelp();
    bool OnCommand(WORD wId, WORD wCode);
    OPTITEM* Current() const;
    std::u16string RowText(const OPTITEM& item) const;

    COMPROPSHEETUI m_cpsui;
    HWND m_hWnd = nullptr;
    std::vector<int> m_rows;     // list row -> item index
    std::vector<int> m_choices;  // editor entry -> option index
    int m_nCurrent = -1;         // the chosen item
    bool m_bFilling = false;     // the page itself is setting its controls
};

}  // namespace propsheet
