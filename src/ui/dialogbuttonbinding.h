// A button that opens a dialog of the plug-in over the page. The dialog's object is made for
// the click and gone after it; a button whose dialog does not exist yet does nothing.
#pragma once

#include <functional>
#include <memory>

#include "ui/controlbinding.h"

class PageBase;
struct DocumentUIContext;

// Makes the object of the dialog a button opens; empty when there is no such dialog.
using PageDialogFactory = std::function<std::unique_ptr<PageBase>(DocumentUIContext*)>;

class DialogButtonBinding : public ControlBinding {
public:
    DialogButtonBinding(const BindingDescription& desc, WORD wTemplateId, DWORD dwHelpContext, PageDialogFactory fnCreate);

    void Refresh() override;
    bool GreysWithoutPermission() const override { return false; }
    bool OnCommand(WORD wCode) override;
    // Runs the dialog modally over the page; its result, or -1 when it could not run.
    INT_PTR Run();

private:
    WORD m_wTemplateId;
    PageDialogFactory m_fnCreate;
};
