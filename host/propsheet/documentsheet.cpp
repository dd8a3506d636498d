/*
 * Opens a printer's document-settings sheet over the plug-in's pages and stores what the user
 * sets. Open builds the session and loads the plug-in. PrepareDevmode then fills the session's
 * public and private DEVMODE from the plug-in's defaults, merged with the stored settings.
 * OpenPages hands those same buffers to the plug-in to build its pages. Run shows the sheet and,
 * after an OK, writes the DEVMODE with its host area back at level 9, or at level 8 through an
 * administrator's handle.
 */
#include "documentsheet.h"

#include <cups/ppd.h>

#include <cstring>
#include <vector>

#include "host/hostarea.h"
#include "host/hostcore.h"
#include "host/hostfeatures.h"
#include "common/devmode.h"
#include "platform/heap.h"
#include "platform/module.h"
#include "platform/spooler.h"
#include "platform/wstring.h"
#include "uiplugin.h"

namespace propsheet {

namespace {

constexpr char kCopiesSetting[] = "#Copies";

// The stored DEVMODE of a level (9 the user's, 8 the printer's default); empty when there is
// none. A damaged one fails with *error: the sheet must not open over it, or its OK would
// overwrite what the user may still want to recover.
bool StoredDevmode(HANDLE hPrinter, DWORD dwLevel, const std::string& printer, std::vector<BYTE>* pStored, std::string* error)
{
    pStored->clear();
    DWORD cb = 0;
    // The sizing call with no buffer is expected to fail; only ERROR_FILE_CORRUPT counts as
    // damage.
    if (!GetPrinterW(hPrinter, dwLevel, nullptr, 0, &cb) && GetLastError() == ERROR_FILE_CORRUPT)
        return *error = DamagedSettingsText(printer, dwLevel), false;
    if (!cb) return true;
    std::vector<BYTE> buf(cb);
    if (!GetPrinterW(hPrinter, dwLevel, buf.data(), cb, &cb)) return true;
    // PRINTER_INFO_8W and PRINTER_INFO_9W both hold just pDevMode, so this view reads either
    // level.
    const DEVMODEW* pDm = reinterpret_cast<PRINTER_INFO_9W*>(buf.data())->pDevMode;
    if (!pDm || pDm->dmSize != DEVMODE_PUBLIC_SIZE) return true;
    const BYTE* p = reinterpret_cast<const BYTE*>(pDm);
    const size_t cbAvailable = buf.size() - static_cast<size_t>(p - buf.data());
    const size_t cbWhole = static_cast<size_t>(pDm->dmSize) + pDm->dmDriverExtra;
    // When the driver part runs past the buffer, only the public part is kept. For example, with
    // dmDriverExtra 1000 and 500 bytes after the public part, only dmSize bytes are copied.
    pStored->assign(p, p + (cbWhole <= cbAvailable ? cbWhole : pDm->dmSize));
    return true;
}

// The saved host options and PPD choices become the session's current ones.
void ApplyHostArea(psdriver::PpdCore& core, const DEVMODEW* pDm, size_t cb)
{
    for (const auto& [keyword, option] : ReadHostArea(pDm, cb)) {
        // The host's own keywords go into hostOptions. Any other pair is selected only when the
        // PPD offers that option, so unknown pairs are dropped.
        if (FindHostSetting(keyword)) core.hostOptions[keyword] = option;
        else if (core.Offers(keyword, option)) core.Select(keyword, option);
    }
}

// The host options and the PPD's job features as they stand, for the DEVMODE's host area. The
// copies are the public DEVMODE's, which the sheet changes: a record kept from the stored
// settings would otherwise outvote them in every job and in `lumeno settings`.
HostAreaRecords CurrentHostArea(psdriver::PpdCore& core, const DEVMODEW& pub)
{
    // Written before the copy below, so the sheet's copies replace any stored entry.
    core.hostOptions[kCopiesSetting] = std::to_string(pub.dmCopies);
    HostAreaRecords records(core.hostOptions.begin(), core.hostOptions.end());
    ppd_file_t* ppd = core.ppd();
    for (int g = 0; g < ppd->num_groups; ++g) {
        const ppd_group_t& group = ppd->groups[g];
        // Installable options are skipped; only the other groups' current options are recorded,
        // and features with no option are left out.
        if (std::strcmp(group.name, "InstallableOptions") == 0) continue;
        for (int o = 0; o < group.num_options; ++o) {
            const std::string option = core.Option(group.options[o].keyword);
            if (!option.empty()) records.emplace_back(group.options[o].keyword, option);
        }
    }
    return records;
}

}  // namespace

DocumentSheet::DocumentSheet() : m_sheet(HostResources()) {}

std::unique_ptr<DocumentSheet> DocumentSheet::Open(const std::string& printer, bool bDefaults, std::string* error)
{
    std::unique_ptr<DocumentSheet> s(new DocumentSheet());
    s->m_printer = printer;
    s->m_bDefaults = bDefaults;
    s->m_session = psdriver::UiSession::Open(printer, error);
    if (!s->m_session) return nullptr;
    // The order is needed: the DEVMODE must be ready before the plug-in receives it for its pages.
    // On any failure, the partly built sheet is destroyed, and its destructor releases what was
    // acquired.
    if (!LoadUiPlugin(*s->m_session, &s->m_hPlugin, &s->m_pOemUI, error) || !s->PrepareDevmode(error) || !s->OpenPages(error)) return nullptr;
    return s;
}

// The plug-in's default private DEVMODE, merged with the stored settings.
bool DocumentSheet::PrepareDevmode(std::string* error)
{
    OEMDMPARAM dm{};
    dm.cbSize = sizeof dm;
    dm.hPrinter = m_session->Printer();
    dm.hModule = m_hPlugin;
    dm.pPublicDMIn = dm.pPublicDMOut = m_session->Public();
    dm.pOEMDMOut = m_session->Private();
    dm.cbBufSize = OEM_PRIVATE_DEVMODE_SIZE;
    if (FAILED(m_pOemUI->DevMode(OEMDM_DEFAULT, &dm))) return *error = "the plug-in refused its default settings", false;
    std::vector<BYTE> stored;
    // In defaults mode the user's record is skipped. Otherwise the user's record is tried first,
    // and the printer's default is used only when the user has none.
    if (!m_bDefaults && !StoredDevmode(m_session->Printer(), 9, m_printer, &stored, error)) return false;
    if (stored.empty() && !StoredDevmode(m_session->Printer(), 8, m_printer, &stored, error)) return false;
    if (stored.empty()) return true;
    auto* pStored = reinterpret_cast<DEVMODEW*>(stored.data());
    DEVMODEW* pPublic = m_session->Public();
    const WORD wExtra = pPublic->dmDriverExtra;
    // A stored DEVMODE with no fields leaves the plug-in's public defaults. dmDriverExtra is
    // restored either way, so it keeps describing the session's buffer rather than the stored one.
    if (pStored->dmFields) std::memcpy(pPublic, pStored, DEVMODE_PUBLIC_SIZE);
    pPublic->dmDriverExtra = wExtra;
    ApplyHostArea(m_session->Core(), pStored, stored.size());
    // A merge needs a stored DEVMODE long enough to hold the whole private record.
    if (OEMPrivateDevmode* pStoredPrivate = stored.size() >= DEVMODE_PUBLIC_SIZE + OEM_PRIVATE_DEVMODE_SIZE
                                                ? GetPrivateDevmode(pStored)
                                                : nullptr) {
        // The stored parts become the input; the output stays the session's public and private
        // buffers set above.
        dm.pPublicDMIn = pStored;
        dm.pOEMDMIn = pStoredPrivate;
        if (FAILED(m_pOemUI->DevMode(OEMDM_MERGE, &dm))) return *error = "the plug-in could not take the stored settings", false;
    }
    return true;
}

HRESULT DocumentSheet::CallSheets(WORD wReason, LPARAM lParam)
{
    m_info.Reason = wReason;
    return m_pOemUI->DocumentPropertySheets(&m_info, lParam);
}

// The driver's tree call and the plug-in's pages.
bool DocumentSheet::OpenPages(std::string* error)
{
    m_hHeap = HeapCreate(0, 0, 0);
    m_wPrinter = platform::Widen(m_printer);
    m_uiObj.cbSize = sizeof m_uiObj;
    m_param = {sizeof(OEMUIPSPARAM), &m_uiObj, m_session->Printer(), m_wPrinter.data(), m_hPlugin, m_hHeap,
               m_session->Public(), m_session->Private(), nullptr, 0, nullptr};
    m_cuiParam = {sizeof(OEMCUIPPARAM), &m_uiObj, m_session->Printer(), m_wPrinter.data(), m_hPlugin, m_hHeap,
                  m_session->Public(), m_session->Private(), 0, nullptr, 0, nullptr, 0, nullptr, nullptr};
    if (FAILED(m_pOemUI->CommonUIProp(OEMCUIP_DOCPROP, &m_cuiParam))) return *error = "the plug-in refused the driver's option tree", false;
    // Its result is ignored, so the sheet opens even if hiding the standard UI fails.
    m_pOemUI->HideStandardUI(OEMCUIP_DOCPROP);
    // This record gives the plug-in the sheet's handle and ComPropSheet::Function, through which
    // it adds pages.
    m_info = {sizeof(PROPSHEETUI_INFO), 0x0100, 0, PROPSHEETUI_REASON_INIT, m_sheet.Handle(), ComPropSheet::Function,
              reinterpret_cast<LPARAM>(&m_param), 0, 0};
    if (FAILED(CallSheets(PROPSHEETUI_REASON_INIT, 0))) return *error = "the plug-in could not build its pages", false;
    m_bOpened = true;
    return true;
}

// The sheet's DEVMODE into the store: the user's preferences, or the printer's defaults with
// an administrator's handle.
bool DocumentSheet::Store(std::string* error)
{
    const DEVMODEW& pub = *m_session->Public();
    const std::vector<BYTE> whole = BuildDevmodeWithHostArea(pub, CurrentHostArea(m_session->Core(), pub),
                                                             m_session->Private(), OEM_PRIVATE_DEVMODE_SIZE);
    // The DEVMODE pointer is the record's only member; the same record serves level 8.
    PRINTER_INFO_9W info{reinterpret_cast<DEVMODEW*>(const_cast<BYTE*>(whole.data()))};
    if (!m_bDefaults) {
        if (SetPrinterW(m_session->Printer(), 9, reinterpret_cast<BYTE*>(&info), 0)) return true;
        return *error = "cannot store the printing preferences of \"" + m_printer + "\"", false;
    }
    // A separate full-access handle is opened for the defaults and closed right after the store.
    PRINTER_DEFAULTSW access{nullptr, nullptr, PRINTER_ALL_ACCESS};
    HANDLE hAdmin = nullptr;
    if (!OpenPrinterW(m_wPrinter.data(), &hAdmin, &access))
        return *error = "the printer's defaults need an administrator", false;
    const BOOL bStored = SetPrinterW(hAdmin, 8, reinterpret_cast<BYTE*>(&info), 0);
    ClosePrinter(hAdmin);
    if (bStored) return true;
    return *error = "cannot store the defaults of \"" + m_printer + "\"", false;
}

bool DocumentSheet::Run(SheetOutcome* pOutcome, std::string* error)
{
    *pOutcome = SheetOutcome::Unchanged;
    // The caption says whose settings these are and which: a person's or the printer's defaults.
    const std::u16string caption = m_wPrinter + (m_bDefaults ? u" Printing Defaults" : u" Printing Preferences");
    const INT_PTR saved = m_sheet.Run(caption.c_str());
    if (saved < 0) return *error = "the sheet cannot be shown", false;
    // A cancelled sheet, or one where no apply reported CPSUI_OK, stores nothing and is not an
    // error.
    if (saved == 0 || m_sheet.Result() != CPSUI_OK) return true;
    SETRESULT_INFO result{sizeof(SETRESULT_INFO), 0, nullptr, CPSUI_OK};
    // The plug-in hears the result before the DEVMODE is built, so changes it makes then are
    // stored. Its answer is not checked.
    CallSheets(PROPSHEETUI_REASON_SET_RESULT, reinterpret_cast<LPARAM>(&result));
    if (!Store(error)) return false;
    *pOutcome = SheetOutcome::Saved;
    return true;
}

DocumentSheet::~DocumentSheet()
{
    // DESTROY is owed only after a successful INIT, and must come before the plug-in is released.
    if (m_bOpened) CallSheets(PROPSHEETUI_REASON_DESTROY, 0);
    if (m_pOemUI) m_pOemUI->Release();
    if (m_hHeap) HeapDestroy(m_hHeap);
    // Reset here so the session ends before the plug-in's module is unloaded, not after the
    // destructor body.
    m_session.reset();
    if (m_hPlugin) FreeLibrary(m_hPlugin);
}

}  // namespace propsheet
