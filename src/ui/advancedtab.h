// The Advanced tab: one COMPROPSHEETUI whose tree is the feature engine's OPTITEM array, and
// the callback that turns the tree's selections, buttons and check box into engine changes.
#pragma once

#include <string>

#include "platform/propsheetui.h"
#include "ui/uicontext.h"

class AdvancedTab {
public:
    explicit AdvancedTab(DocumentUIContext* pContext);
    AdvancedTab(const AdvancedTab&) = delete;
    AdvancedTab& operator=(const AdvancedTab&) = delete;

    // Fills the COMPROPSHEETUI and hands it to the driver; the driver's handle, or 0.
    LONG_PTR Add();
    // The record handed to the driver (kept for the sheet's life).
    const COMPROPSHEETUI& Record() const { return m_cpsui; }

    // The tab's callback: the engine's answer to one thing the person did in the tree.
    static LONG Callback(PCPSUICBPARAM pCb);
    // Sets the copies item's extended check box (collated copies) from the settings.
    void AdjustCopiesItem();

private:
    // One event of the tree, by its reason.
    LONG Dispatch(PCPSUICBPARAM pCb);
    LONG OnSelectionChanged(PCPSUICBPARAM pCb);
    void PutBackText(OPTITEM* pItem, const char* pszKeyword);
    LONG OnPushButton(PCPSUICBPARAM pCb);
    LONG OnCollateBox(PCPSUICBPARAM pCb);
    LONG OnApply();
    void RestoreTreeDefaults();
    bool IsNamed(const OPTITEM* pItem, UINT idString) const;
    std::u16string LoadText(UINT id) const;

    DocumentUIContext* m_pContext;
    COMPROPSHEETUI m_cpsui{};
    DLGPAGE m_page{};
    std::u16string m_callerName, m_tabName, m_itemName;
};
