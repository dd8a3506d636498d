/*
 * A click builds the dialog's object from the factory with the page's context and runs it modally
 * over the page through PageBase::DialogProc. The object goes in as the dialog's parameter and is
 * destroyed when Run returns.
 */
#include "ui/dialogbuttonbinding.h"

#include "ui/pagebase.h"

DialogButtonBinding::DialogButtonBinding(const BindingDescription& desc, WORD wTemplateId, DWORD dwHelpContext,
                                         PageDialogFactory fnCreate)
    : ControlBinding(desc, dwHelpContext), m_wTemplateId(wTemplateId), m_fnCreate(std::move(fnCreate))
{
}

void DialogButtonBinding::Refresh() { ShowControlState(); }

// Handled unless the dialog could not run.
bool DialogButtonBinding::OnCommand(WORD wCode)
{
    if (wCode != BN_CLICKED) return false;
    // Only a click counts; Run answers -1 when no dialog object is made or the box itself fails.
    return Run() != -1;
}

INT_PTR DialogButtonBinding::Run()
{
    std::unique_ptr<PageBase> pDialog = m_fnCreate ? m_fnCreate(m_pPage->Context()) : nullptr;
    if (!pDialog) return -1;
    const INT_PTR nResult = DialogBoxParamW(m_pPage->Resources(), MAKEINTRESOURCEW(m_wTemplateId), m_hDialog,
                                            &PageBase::DialogProc, reinterpret_cast<LPARAM>(pDialog.get()));
    if (m_wTemplateId) RequestRefresh();
    return nResult;
}
