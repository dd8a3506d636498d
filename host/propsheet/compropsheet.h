// The common property-sheet UI's side of a driver's sheet: the function the plug-in calls to
// add its pages and tree tabs, set the start page and report its result, and the modal
// property sheet of the window system that shows them.
#pragma once

#include <memory>
#include <vector>

#include "platform/propsheetui.h"
#include "platform/ui/propsheet.h"
#include "treepage.h"

namespace propsheet {

class ComPropSheet {
public:
    // hTemplates: the module that holds the tree page's template.
    explicit ComPropSheet(HINSTANCE hTemplates) : m_hTemplates(hTemplates) {}
    ComPropSheet(const ComPropSheet&) = delete;
    ComPropSheet& operator=(const ComPropSheet&) = delete;

    // The function handed to the plug-in; hComPropSheet is the ComPropSheet.
    static LONG_PTR Function(HANDLE hComPropSheet, UINT uFunction, LPARAM lParam1, LPARAM lParam2);
    HANDLE Handle() { return this; }

    // Shows the pages as one modal sheet; PropertySheetW's answer.
    INT_PTR Run(LPCWSTR pszCaption);
    // The result the plug-in last reported (CPSUI_OK after a successful apply).
    LONG_PTR Result() const { return m_lResult; }
    size_t PageCount() const { return m_pages.size(); }
    // The tree tabs, in the order they were added.
    const std::vector<std::unique_ptr<TreePage>>& Trees() const { return m_trees; }

private:
    LONG_PTR AddPage(const PROPSHEETPAGEW* pPage);
    LONG_PTR AddTree(const COMPROPSHEETUI* pCpsui);

    HINSTANCE m_hTemplates;
    std::vector<PROPSHEETPAGEW> m_pages;
    std::vector<std::unique_ptr<TreePage>> m_trees;
    UINT m_nStartPage = 0;
    LONG_PTR m_lResult = CPSUI_CANCEL;
};

}  // namespace propsheet
