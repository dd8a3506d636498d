// The printing-preferences sheet of a printer as the PostScript driver opens it: the driver's
// session over the printer's PPD, the UI plug-in loaded through its class factory with its
// private DEVMODE defaulted and merged with the stored settings, and the plug-in's pages in the
// common property-sheet UI. OK stores the settings as the user's printing preferences or, for
// an administrator asking for them, as the printer's defaults.
#pragma once

#include <memory>
#include <string>

#include "compropsheet.h"
#include "hostsheet.h"
#include "platform/oemuiplugin.h"
#include "host/psdriver/uisession.h"

namespace propsheet {

class DocumentSheet final : public HostSheet {
public:
    // Opens the sheet of a printer (not shown yet); null with *error when it cannot be had.
    // bDefaults asks for the printer's defaults instead of the user's preferences.
    static std::unique_ptr<DocumentSheet> Open(const std::string& printer, bool bDefaults, std::string* error);
    ~DocumentSheet() override;
    DocumentSheet(const DocumentSheet&) = delete;
    DocumentSheet& operator=(const DocumentSheet&) = delete;

    // Shows the sheet modally until OK or Cancel; the settings are stored when the plug-in
    // reported success. False with *error when the sheet cannot be shown or stored.
    bool Run(SheetOutcome* pOutcome, std::string* error) override;

    ComPropSheet& Sheet() override { return m_sheet; }
    psdriver::UiSession& Session() { return *m_session; }
    const std::string& Printer() const { return m_printer; }

private:
    DocumentSheet();
    bool PrepareDevmode(std::string* error);
    bool OpenPages(std::string* error);
    bool Store(std::string* error);
    HRESULT CallSheets(WORD wReason, LPARAM lParam);

    std::string m_printer;
    bool m_bDefaults = false;
    std::unique_ptr<psdriver::UiSession> m_session;
    HMODULE m_hPlugin = nullptr;
    IPrintOemUI2* m_pOemUI = nullptr;
    HANDLE m_hHeap = nullptr;
    OEMUIOBJ m_uiObj{};
    OEMUIPSPARAM m_param{};
    OEMCUIPPARAM m_cuiParam{};
    PROPSHEETUI_INFO m_info{};
    std::u16string m_wPrinter;
    bool m_bOpened = false;
    ComPropSheet m_sheet;
};

}  // namespace propsheet
