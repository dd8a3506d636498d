/*
 * Builds and runs a printer's properties sheet through its PostScript UI plug-in. Open opens the
 * driver session, checks whether this user may administer the printer, loads the plug-in, and
 * builds the pages in OpenPages. Run shows the sheet and, on OK, tells the plug-in the result
 * before handing the chosen options to the caller's store. CallSheets keeps m_info filled in
 * across the INIT, SET_RESULT and DESTROY calls. The destructor tears everything down in a fixed
 * order.
 */
#include "printersheet.h"

#include "devicesettingsids.h"
#include "platform/heap.h"
#include "platform/module.h"
#include "platform/spooler.h"
#include "platform/wstring.h"
#include "uiplugin.h"

namespace propsheet {

namespace {

// Whether this user may administer the printer (change its properties).
bool MayAdminister(LPWSTR pPrinter)
{
    // Opening with full access succeeds only for someone who may administer the printer; the
    // handle is closed at once and only the answer is kept.
    PRINTER_DEFAULTSW access{nullptr, nullptr, PRINTER_ALL_ACCESS};
    HANDLE hAdmin = nullptr;
    if (!OpenPrinterW(pPrinter, &hAdmin, &access)) return false;
    ClosePrinter(hAdmin);
    return true;
}

}  // namespace

PrinterSheet::PrinterSheet() : m_sheet(HostResources()) {}

std::unique_ptr<PrinterSheet> PrinterSheet::Open(const std::string& printer, InstalledOptionsStore store, std::string* error)
{
    // The constructor is private, so std::make_unique cannot reach it.
    std::unique_ptr<PrinterSheet> s(new PrinterSheet());
    s->m_printer = printer;
    s->m_store = std::move(store);
    s->m_wPrinter = platform::Widen(printer);
    s->m_wCaption = platform::Widen(printer + " Properties");
    s->m_session = psdriver::UiSession::Open(printer, error);
    if (!s->m_session) return nullptr;
    s->m_bPermission = MayAdminister(s->m_wPrinter.data());
    // A partly built sheet is simply dropped. Its fields start null and m_bOpened starts false, so
    // the destructor only undoes what was actually acquired.
    if (!LoadUiPlugin(*s->m_session, &s->m_hPlugin, &s->m_pOemUI, error) || !s->OpenPages(error)) return nullptr;
    return s;
}

// The plug-in's DevicePropertySheets for one reason of the sheet's life.
HRESULT PrinterSheet::CallSheets(WORD wReason, LPARAM lParam)
{
    // The plug-in reads the reason from the structure it is given, so m_info is updated before
    // each call.
    m_info.Reason = wReason;
    return m_pOemUI->DevicePropertySheets(&m_info, lParam);
}

// The driver's tree with the plug-in's two CommonUIProp calls (the count, then the items to
// hide), the Device Settings tab, and the plug-in's own pages.
bool PrinterSheet::OpenPages(std::string* error)
{
    m_hHeap = HeapCreate(0, 0, 0);
    m_tree = std::make_unique<DeviceSettingsTree>(*m_session, HostResources());
    m_uiObj.cbSize = sizeof m_uiObj;
    m_cuiParam = {sizeof(OEMCUIPPARAM), &m_uiObj, m_session->Printer(), m_wPrinter.data(), m_hPlugin, m_hHeap,
                  m_session->Public(), m_session->Private(), 0, nullptr, 0, nullptr, 0, nullptr, nullptr};
    // The first call passes no driver items and no plug-in items.
    if (FAILED(m_pOemUI->CommonUIProp(OEMCUIP_PRNPROP, &m_cuiParam)))
        return *error = "the plug-in refused the driver's device settings", false;
    m_cuiParam.pDrvOptItems = m_tree->Items();
    m_cuiParam.cDrvOptItems = m_tree->Count();
    // The driver UI now points into the tree's items, so the destructor clears this before the
    // tree is freed.
    m_session->DriverUI().SetDriverItems(OEMCUIP_PRNPROP, m_tree->Items(), m_tree->Count());
    m_cuiParam.pOEMOptItems = &m_noPluginItem;
    if (FAILED(m_pOemUI->CommonUIProp(OEMCUIP_PRNPROP, &m_cuiParam)))
        return *error = "the plug-in refused the driver's device settings", false;
    // The record is built only after both CommonUIProp calls and is given the parameters as the
    // second call left them.
    const COMPROPSHEETUI cpsui = m_tree->Record(&m_cuiParam, m_sheet.Handle(), m_bPermission);
    if (!ComPropSheet::Function(m_sheet.Handle(), CPSFUNC_ADD_PCOMPROPSHEETUIW, reinterpret_cast<LPARAM>(&cpsui), 0))
        return *error = "cannot add the Device Settings tab", false;
    // DPS_NOPERMISSION is set for non-administrators, so the plug-in's pages know they cannot
    // change anything.
    m_param = {sizeof(OEMUIPSPARAM), &m_uiObj, m_session->Printer(), m_wPrinter.data(), m_hPlugin, m_hHeap,
               m_session->Public(), m_session->Private(), nullptr, m_bPermission ? 0u : DPS_NOPERMISSION, nullptr};
    m_info = {sizeof(PROPSHEETUI_INFO), 0x0100, 0, PROPSHEETUI_REASON_INIT, m_sheet.Handle(), ComPropSheet::Function,
              reinterpret_cast<LPARAM>(&m_param), 0, 0};
    if (FAILED(CallSheets(PROPSHEETUI_REASON_INIT, 0))) return *error = "the plug-in could not build its pages", false;
    // Set only after INIT succeeded, so DESTROY goes only to a plug-in that built its pages.
    m_bOpened = true;
    return true;
}

bool PrinterSheet::Run(SheetOutcome* pOutcome, std::string* error)
{
    *pOutcome = SheetOutcome::Unchanged;
    const INT_PTR saved = m_sheet.Run(m_wCaption.c_str());
    if (saved < 0) return *error = "the sheet cannot be shown", false;
    // A sheet that ran but was not confirmed with OK is a success with the outcome Unchanged.
    if (saved == 0 || m_sheet.Result() != CPSUI_OK) return true;
    SETRESULT_INFO result{sizeof(SETRESULT_INFO), 0, nullptr, CPSUI_OK};
    // The plug-in's answer to SET_RESULT is not checked; storing goes ahead either way.
    CallSheets(PROPSHEETUI_REASON_SET_RESULT, reinterpret_cast<LPARAM>(&result));
    // If storing fails, the outcome stays Unchanged.
    if (!m_store(m_tree->Chosen(), error)) return false;
    *pOutcome = SheetOutcome::Saved;
    return true;
}

// The plug-in hears the end of the sheet before it is released and unloaded.
PrinterSheet::~PrinterSheet()
{
    // DESTROY must reach the plug-in while its interface is still held.
    if (m_bOpened) CallSheets(PROPSHEETUI_REASON_DESTROY, 0);
    if (m_pOemUI) m_pOemUI->Release();
    if (m_hHeap) HeapDestroy(m_hHeap);
    // The driver's pointer to the tree's items is cleared before the tree is reset.
    if (m_session) m_session->DriverUI().SetDriverItems(0, nullptr, 0);
    m_tree.reset();
    m_session.reset();
    // The module is freed last, after its interface and every object that might use it are gone.
    if (m_hPlugin) FreeLibrary(m_hPlugin);
}

}  // namespace propsheet
