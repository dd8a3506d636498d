// The Paper / Output page: paper, finishing and output choices with pictures of the current
// choices, the printer's picture and link state, "De&fault All" and the saved settings.
#pragma once

#include <functional>
#include <map>

#include "ui/dialogbuttonbinding.h"
#include "ui/pagebase.h"

class PaperOutputPage : public PageBase {
public:
    // dialogs: the objects of the dialogs the page's buttons open, by template id; a button
    // whose dialog is not given does nothing.
    PaperOutputPage(DocumentUIContext* pContext, std::map<WORD, PageDialogFactory> dialogs = {});
    ~PaperOutputPage() override;

    // "De&fault All": every setting's default except the mail notice, the collated-copies
    // box set anew, and the custom page size back to the default paper. False when a step
    // failed.
    bool DefaultAll();
    // How the sheet sets its collated-copies box from the settings (the Advanced tab's copies
    // item); without one, Default All leaves the box to the tab's next refresh.
    void SetCopiesAdjustment(std::function<void()> fnAdjust) { m_fnAdjustCopies = std::move(fnAdjust); }

protected:
    std::vector<std::unique_ptr<ControlBinding>> CreateBindings() override;
    bool OnInitDialog(PageMessage& msg) override;
    bool OnSetActive(PageMessage& msg) override;
    bool OnKillActive(PageMessage& msg) override;
    bool OnDestroy(PageMessage& msg) override;
    bool OnTimer(PageMessage& msg) override;

private:
    void AddOptionLists(std::vector<std::unique_ptr<ControlBinding>>* pBindings);
    void AddPictures(std::vector<std::unique_ptr<ControlBinding>>* pBindings);
    void AddButtons(std::vector<std::unique_ptr<ControlBinding>>* pBindings);
    PageDialogFactory DialogOf(WORD wTemplateId) const;
    // A change of the list that opens a dialog: the dialog's button is clicked once the
    // change is stored.
    void ClickAfterChange(WORD wButtonId);
    void ShowStartupWarnings();
    bool ResetCustomPageSize();
    bool BidiActive();
    void CheckBidiLink();
    bool BidiLinkUp();

    // Picture rules.
    std::string Value(LPCSTR pszKeyword);
    DWORD JobTypePictureId();
    DWORD DuplexPictureId();
    DWORD PunchPictureId();
    DWORD DevicePictureId();

    std::map<WORD, PageDialogFactory> m_dialogs;
    std::function<void()> m_fnAdjustCopies;
    bool m_bTimer = false;
    bool m_bLinkShown = false;
};
