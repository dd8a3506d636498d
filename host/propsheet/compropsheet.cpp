/*
 * Collects the pages a plug-in adds through Function and shows them all as one modal
 * PropertySheetW. Plain pages are copied as given. A tree tab becomes a TreePage, owned by the
 * sheet, whose template page carries it in lParam. Handles are positions plus one, so
 * CPSFUNC_SET_HSTARTPAGE turns a handle back into an index.
 */
#include "compropsheet.h"

#include "treepageids.h"

namespace propsheet {

// A page of the plug-in's own; its handle is its position plus one.
LONG_PTR ComPropSheet::AddPage(const PROPSHEETPAGEW* pPage)
{
    if (!pPage) return 0;
    m_pages.push_back(*pPage);
    return static_cast<LONG_PTR>(m_pages.size());
}

// A tree tab: the host's tree page over the plug-in's items.
LONG_PTR ComPropSheet::AddTree(const COMPROPSHEETUI* pCpsui)
{
    if (!pCpsui || !pCpsui->pOptItem) return 0;
    // Held by unique_ptr, so the address handed to the dialog as lParam stays valid when m_trees
    // grows.
    m_trees.push_back(std::make_unique<TreePage>(*pCpsui));
    PROPSHEETPAGEW page{};
    page.dwSize = sizeof page;
    page.dwFlags = PSP_USETITLE;
    page.hInstance = m_hTemplates;
    page.pszTemplate = MAKEINTRESOURCEW(IDD_TREEVIEW_PAGE);
    page.pszTitle = m_trees.back()->Title();
    page.pfnDlgProc = TreePage::Proc;
    page.lParam = reinterpret_cast<LPARAM>(m_trees.back().get());
    return AddPage(&page);
}

LONG_PTR ComPropSheet::Function(HANDLE hComPropSheet, UINT uFunction, LPARAM lParam1, LPARAM lParam2)
{
    auto* pSheet = static_cast<ComPropSheet*>(hComPropSheet);
    if (!pSheet) return 0;
    switch (uFunction) {
    case CPSFUNC_ADD_PROPSHEETPAGEW: return pSheet->AddPage(reinterpret_cast<const PROPSHEETPAGEW*>(lParam1));
    case CPSFUNC_ADD_PCOMPROPSHEETUIW: return pSheet->AddTree(reinterpret_cast<const COMPROPSHEETUI*>(lParam1));
    case CPSFUNC_SET_HSTARTPAGE:
        // A handle of 0, or one past the last page, is refused; handle 3 selects m_pages[2].
        if (lParam1 <= 0 || static_cast<size_t>(lParam1) > pSheet->m_pages.size()) return 0;
        pSheet->m_nStartPage = static_cast<UINT>(lParam1 - 1);
        return 1;
    case CPSFUNC_GET_PAGECOUNT: return static_cast<LONG_PTR>(pSheet->m_pages.size());
    // The result travels in lParam2; lParam1 is ignored.
    case CPSFUNC_SET_RESULT: pSheet->m_lResult = lParam2; return 1;
    default: return 0;
    }
}

INT_PTR ComPropSheet::Run(LPCWSTR pszCaption)
{
    // With no page, PropertySheetW is never called, and -1 tells DocumentSheet::Run that the sheet
    // cannot be shown.
    if (m_pages.empty()) return -1;
    PROPSHEETHEADERW header{};
    header.dwSize = sizeof header;
    header.dwFlags = PSH_PROPSHEETPAGE | PSH_HASHELP;
    header.pszCaption = pszCaption;
    header.nPages = static_cast<UINT>(m_pages.size());
    header.nStartPage = m_nStartPage;
    header.ppsp = m_pages.data();
    return PropertySheetW(&header);
}

}  // namespace propsheet
