/*
 * Two steps the driver's DevMode requests run on the private record, reading and writing its named
 * keywords through GetDmKeyword and SetDmKeyword. ApplyDefaultStartValues fills a default record
 * from the printer: its model, its id, a cleared internal custom size, how the document name is
 * made, the margin unit and, unless "$InitSetting" is set, two job settings stored for the
 * printer. ApplyFirstMergePaperSize sets the public paper size from the user's locale once per
 * record, using the "$FirstMergeDone" flag. Both return TRUE on every path, so the driver's
 * request always goes on.
 */
#include "ui/uidevmode.h"

#include <cstring>

#include "common/preconfig.h"
#include "common/printerdata.h"
#include "common/settingsreader.h"
#include "platform/locale.h"
#include "ui/printerid.h"
#include "ui/printerinit.h"

namespace {

// Secure-print support types whose document name is made automatically.
bool AutoDocumentName(WORD wSecure) { return wSecure == 2 || wSecure == 3 || wSecure == 5 || wSecure == 6; }

// Clears the record's internal custom size.
void ClearInternalCustomSize(OEMPrivateDevmode* pOut)
{
    const DWORD dwFalse = 0;
    const LONG lZero = 0;
    SetDmKeyword(pOut, "$IntUserSize", &dwFalse);
    const WCHAR szNoName[32] = {};
    SetDmKeyword(pOut, "$IntUserSizeName", szNoName);
    SetDmKeyword(pOut, "$IntUserPtWidth", &lZero);
    SetDmKeyword(pOut, "$IntUserPtHeight", &lZero);
}

// Copies "$JobType" and "$BannerSheet" from the printer's stored settings, when it has them.
void CopyStoredJobSettings(HANDLE hPrinter, OEMPrivateDevmode* pOut)
{
    DWORD dwInit = 0;
    // A non-zero "$InitSetting" leaves the record as it is; a missing keyword or 0 lets the stored
    // settings be copied.
    if (GetDmKeyword(pOut, "$InitSetting", nullptr, &dwInit, sizeof dwInit) && dwInit) return;
    PreConfigList stored;
    if (!stored.Load(hPrinter)) return;
    for (const char* pszKeyword : {"$JobType", "$BannerSheet"}) {
        const PreConfigEntry* pEntry = stored.Find(pszKeyword);
        // Each keyword is copied on its own, so one missing from the stored list leaves the
        // record's value for it unchanged.
        if (!pEntry) continue;
        SetDmKeyword(pOut, pszKeyword, pEntry->szOption);
    }
}

// A number the user's locale gives, or 0.
int LocaleNumber(DWORD dwType)
{
    WCHAR sz[16] = {};
    // A result of 0 or less means the locale gave nothing, and 0 is returned.
    if (GetLocaleInfoW(LOCALE_USER_DEFAULT, dwType, sz, 16) <= 0) return 0;
    int n = 0;
    // Only leading decimal digits count, up to the first other character: "44" gives 44, "1x"
    // gives 1.
    for (const WCHAR* p = sz; *p >= u'0' && *p <= u'9'; ++p) n = n * 10 + (*p - u'0');
    return n;
}

}  // namespace

short FirstMergePaperSize(const LocalePaperFacts& facts)
{
    // Only Letter (1) and Legal (5) are kept as they are; any other positive locale value, such as
    // 9, gives A4.
    if (facts.nPaperSize > 0) {
        if (facts.nPaperSize == DMPAPER_LETTER) return DMPAPER_LETTER;
        if (facts.nPaperSize == DMPAPER_LEGAL) return DMPAPER_LEGAL;
        return DMPAPER_A4;
    }
    // With 0 (the locale named no paper size), the country code decides.
    return static_cast<short>(PaperSizeForCountry(facts.nCountry));
}

BOOL ApplyDefaultStartValues(POEMDMPARAM pParam, OEMPrivateDevmode* pOut, void*)
{
    HANDLE hPrinter = pParam->hPrinter;
    bool bHasProduct = false;
    pOut->wModelId = ReadPrinterModel(hPrinter, &bHasProduct);
    GUID guid{};
    // The printer id is copied only when the printer has one; otherwise PrinterId keeps what the
    // record held.
    if (GetPrinterIdGuid(hPrinter, &guid)) std::memcpy(pOut->PrinterId, &guid, sizeof pOut->PrinterId);
    ClearInternalCustomSize(pOut);
    PrinterDataReader data(hPrinter, PDS_PRINTER, true);
    // The owner string code is the tray code the model library gives for the chosen tray.
    if (data.GetSupportBrantel() != 0) pOut->wOwnerStringCode = 0;
    // Secure-print types 2, 3, 5 and 6 get "Auto"; any other value, 0 included, gets "Input".
    SetDmKeyword(pOut, "$SpecifyDocName", AutoDocumentName(data.GetSupportSecurePrint()) ? "Auto" : "Input");
    SetDmKeyword(pOut, "$UnitMargin", data.TestCapability(PDCAP_INCH_MARGINS) ? "inch" : "mm");
    CopyStoredJobSettings(hPrinter, pOut);
    return TRUE;
}

BOOL ApplyFirstMergePaperSize(POEMDMPARAM pParam, OEMPrivateDevmode* pOut, void*)
{
    DWORD dwDone = 0;
    // Runs once per record: a flag that cannot be read, or one already set, returns at once.
    if (!GetDmKeyword(pOut, "$FirstMergeDone", nullptr, &dwDone, sizeof dwDone) || dwDone) return TRUE;
    // Without a public DEVMODE the flag stays 0, so a later merge tries again.
    if (!pParam->pPublicDMOut) return TRUE;
    const LocalePaperFacts facts = {LocaleNumber(LOCALE_IPAPERSIZE), LocaleNumber(LOCALE_ICOUNTRY)};
    pParam->pPublicDMOut->dmPaperSize = FirstMergePaperSize(facts);
    // DM_PAPERSIZE marks the paper size as set, so the merge takes it.
    pParam->pPublicDMOut->dmFields |= DM_PAPERSIZE;
    const DWORD dwTrue = 1;
    // Set only after the size is written, so later merges keep whatever size the user chooses.
    SetDmKeyword(pOut, "$FirstMergeDone", &dwTrue);
    return TRUE;
}
