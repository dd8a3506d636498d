/*
 * Opens one printer's settings session. Open gets the printer handle and reads the PPD that the
 * driver record names. It then builds the print core and its UI over that PPD, using the PPD's,
 * the host's and the printer's sticky defaults. Last, it lays out a zeroed DEVMODE with the
 * private record right after the public part. The destructor tears these down in reverse order,
 * because the core UI holds the core and the core holds the PPD.
 */
#include "uisession.h"

#include "common/printerdata.h"
#include "host/hostfeatures.h"
#include "platform/spooler.h"
#include "platform/wstring.h"

namespace psdriver {

namespace {

// The path of the printer's PPD (the driver record's data file); empty when it has none.
std::string PpdPathOf(HANDLE hPrinter)
{
    DWORD cb = 0;
    // This first call only reports the needed size in cb; zero means there is no driver record to
    // read.
    GetPrinterDriverW(hPrinter, nullptr, 2, nullptr, 0, &cb);
    if (!cb) return "";
    std::vector<BYTE> di(cb);
    if (!GetPrinterDriverW(hPrinter, nullptr, 2, di.data(), cb, &cb)) return "";
    // pDataFile points into di, so it is narrowed here while di is still alive.
    const LPWSTR pDataFile = reinterpret_cast<DRIVER_INFO_2W*>(di.data())->pDataFile;
    return pDataFile ? platform::Narrow(pDataFile) : "";
}

// The printer's installable options (printer-sticky, kept in its FeatureKeyword data) become
// the current settings of their features, so constraints see the printer as it is fitted.
void LoadStickyOptions(HANDLE hPrinter, PpdCore* core)
{
    DWORD dwType = 0, cb = 0;
    GetPrinterDataW(hPrinter, u"FeatureKeyword", &dwType, nullptr, 0, &cb);
    if (!cb) return;
    std::vector<BYTE> data(cb);
    if (GetPrinterDataW(hPrinter, u"FeatureKeyword", &dwType, data.data(), cb, &cb) != ERROR_SUCCESS)
        return;
    WalkFeatureKeywords(
        data.data(), cb,
        [](LPCSTR pszKeyword, LPCSTR pszOption, void* pContext) {
            auto* c = static_cast<PpdCore*>(pContext);
            // A keyword or option that the PPD does not offer is skipped rather than selected.
            if (c->Offers(pszKeyword, pszOption)) c->Select(pszKeyword, pszOption);
            return true;
        },
        core);
}

}  // namespace

std::unique_ptr<UiSession> UiSession::Open(const std::string& printer, std::string* error)
{
    std::unique_ptr<UiSession> s(new UiSession());
    std::u16string name = platform::Widen(printer);
    if (!OpenPrinterW(name.data(), &s->m_hPrinter, nullptr)) {
        // Cleared so that the destructor, which runs when s is dropped on return, does not close a
        // handle that never opened.
        s->m_hPrinter = nullptr;
        *error = "no printer \"" + printer + "\"";
        return nullptr;
    }
    const std::string path = PpdPathOf(s->m_hPrinter);
    // With no data file, ppdOpenFile is not called, and the error message ends with an empty path.
    s->m_ppd = path.empty() ? nullptr : ppdOpenFile(path.c_str());
    if (!s->m_ppd) {
        *error = "cannot read the printer's PPD " + path;
        return nullptr;
    }
    // PPD defaults are marked first, then host defaults and then the printer's sticky options are
    // laid over them, so an installed option wins.
    ppdMarkDefaults(s->m_ppd);
    s->m_core = std::make_unique<PpdCore>(s->m_ppd);
    for (const HostFeature* f = HostFeatures(); f->keyword; ++f) s->m_core->hostOptions[f->keyword] = f->defaultOption;
    LoadStickyOptions(s->m_hPrinter, s->m_core.get());
    s->m_coreUI = std::make_unique<PpdCoreUI>(s->m_core.get());

    s->m_devmode.assign(DEVMODE_PUBLIC_SIZE + OEM_PRIVATE_DEVMODE_SIZE, 0);
    DEVMODEW* dm = s->Public();
    // lstrcpynW cuts the name to CCHDEVICENAME characters, terminator included.
    lstrcpynW(dm->dmDeviceName, name.c_str(), CCHDEVICENAME);
    dm->dmSpecVersion = DM_SPECVERSION;
    dm->dmSize = DEVMODE_PUBLIC_SIZE;
    dm->dmDriverExtra = OEM_PRIVATE_DEVMODE_SIZE;
    dm->dmFields = DM_ORIENTATION | DM_SCALE | DM_COPIES | DM_COLOR | DM_TTOPTION | DM_COLLATE;
    dm->dmOrientation = DMORIENT_PORTRAIT;
    dm->dmScale = 100;
    dm->dmCopies = 1;
    dm->dmColor = s->m_ppd->color_device ? DMCOLOR_COLOR : DMCOLOR_MONOCHROME;
    dm->dmTTOption = DMTT_DOWNLOAD;
    dm->dmCollate = DMCOLLATE_FALSE;
    dm->dmICMMethod = DMICMMETHOD_NONE;
    dm->dmICMIntent = DMICM_CONTRAST;
    InitPrivateDevmode(reinterpret_cast<OEMPrivateDevmode*>(s->m_devmode.data() + DEVMODE_PUBLIC_SIZE));
    return s;
}

UiSession::~UiSession()
{
    m_coreUI.reset();
    m_core.reset();
    if (m_ppd) ppdClose(m_ppd);
    if (m_hPrinter) ClosePrinter(m_hPrinter);
}

}  // namespace psdriver
