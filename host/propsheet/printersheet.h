// The printer-properties sheet as the PostScript driver opens it: the driver's Device Settings
// tab with the printer's installable options, the plug-in told through CommonUIProp in printer
// mode (its callback and item hiding), and the pages the plug-in adds in DevicePropertySheets.
// Only an administrator may change a printer's properties; anyone else sees them unchangeable.
// OK hands the chosen installable options to the caller's store.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "compropsheet.h"
#include "devicesettings.h"
#include "hostsheet.h"
#include "platform/oemuiplugin.h"
#include "host/psdriver/uisession.h"

namespace propsheet {

// Stores the installable options chosen on OK as the printer's own (in one transaction);
// false with *error when they cannot be stored.
using InstalledOptionsStore = std::function<bool(const HostAreaRecords& chosen, std::string* error)>;

class PrinterSheet final : public HostSheet {
public:
    // Opens the sheet of a printer (not shown yet); null with *error when it cannot be had.
    static std::unique_ptr<PrinterSheet> Open(const std::string& printer, InstalledOptionsStore store, std::string* error);
    ~PrinterSheet() override;
    PrinterSheet(const PrinterSheet&) = delete;
    PrinterSheet& operator=(const PrinterSheet&) = delete;

    bool Run(SheetOutcome* pOutcome, std::string* error) override;
    ComPropSheet& Sheet() override { return m_sheet; }
    // Whether the person may change the printer's properties (an administrator).
    bool Permitted() const { return m_bPermission; }
    const DeviceSettingsTree& Tree() const { return *m_tree; }
    DeviceSettingsTree& Tree() { return *m_tree; }
    // The driver's side of the sheet (its PPD session and core-UI interface).
    psdriver::UiSession& Session() { return *m_session; }

private:
    PrinterSheet();
    bool OpenPages(std::string* error);
    HRESULT CallSheets(WORD wReason, LPARAM lParam);

    std::string m_printer;
    InstalledOptionsStore m_store;
    bool m_bPermission = false;
    std::unique_ptr<psdriver::UiSession> m_session;
    std::unique_ptr<DeviceSettingsTree> m_tree;
    HMODULE m_hPlugin = nullptr;
    IPrintOemUI2* m_pOemUI = nullptr;
    HANDLE m_hHeap = nullptr;
    OEMUIOBJ m_uiObj{};
    OEMUIPSPARAM m_param{};
    OEMCUIPPARAM m_cuiParam{};
    OPTITEM m_noPluginItem{};  // the plug-in adds no items; the driver's second call needs room all the same
    PROPSHEETUI_INFO m_info{};
    std::u16string m_wPrinter, m_wCaption;
    bool m_bOpened = false;
    ComPropSheet m_sheet;
};

}  // namespace propsheet
