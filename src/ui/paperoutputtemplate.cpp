/*
 * Older pages without PDCAP_NEWER_PAGE always get IDD_PAPEROUTPUT; otherwise the saved-settings
 * capability and staple-and-punch support pick among four templates.
 */
#include "ui/paperoutputtemplate.h"

#include "ui/paperoutputids.h"

WORD ChoosePaperOutputTemplate(DWORD dwCapability, bool bStapleAndPunch)
{
    if (!(dwCapability & PDCAP_NEWER_PAGE)) return IDD_PAPEROUTPUT;
    if (dwCapability & PDCAP_SAVED_SETTINGS) return bStapleAndPunch ? IDD_PAPEROUTPUT_SAVED_FINISHER : IDD_PAPEROUTPUT_SAVED_NARROW;
    return bStapleAndPunch ? IDD_PAPEROUTPUT_FINISHER : IDD_PAPEROUTPUT_NARROW;
}
