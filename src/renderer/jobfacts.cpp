#include "renderer/jobfacts.h"

#include <cstring>
#include <memory>

#include "common/capability.h"
#include "renderer/jobstrings.h"
#include "common/secret.h"
#include "platform/spooljob.h"
#include "platform/spooler.h"

namespace {

// Printer data for the job-owner side of the account record.
bool CbOwnerName(void* ctx, DWORD dwSource, LPWSTR psz, DWORD cb)
{
    return static_cast<PrinterDataReader*>(ctx)->Read(u"OEMJobOwnerName", psz, cb, dwSource == 2 ? PDS_PRINTER : dwSource);
}
// Whether account mode is on, for the job-owner callbacks.
bool CbAccountMode(void* ctx) { return static_cast<PrinterDataReader*>(ctx)->GetJobAccountMode(); }
// The job's account record, for the job-owner callbacks.
bool CbAccountRecord(void* ctx, BYTE record[JOB_ACCOUNT_RECORD_SIZE])
{
    static_assert(sizeof(JobAccountRecord) == JOB_ACCOUNT_RECORD_SIZE);
    JobAccountRecord r{};
    if (!static_cast<PrinterDataReader*>(ctx)->GetJobAccountRecord(&r)) return false;
    std::memcpy(record, &r, sizeof(r));
    return true;
}
// The installable KTSelectID option, for the job-owner callbacks.
bool CbSelectId(void* ctx, LPSTR psz, DWORD cb)
{
    return static_cast<PrinterDataReader*>(ctx)->ReadInstallableOption("KTSelectID", psz, cb);
}

// Wide text in the ANSI code page, cut to cbOut bytes; empty when it does not convert.
void WideTo8(LPCWSTR psz, LPSTR pszOut, DWORD cbOut)
{
    pszOut[0] = 0;
    if (psz && *psz) WideCharToMultiByte(CP_ACP, 0, psz, -1, pszOut, static_cast<int>(cbOut), nullptr, nullptr);
    pszOut[cbOut - 1] = 0;
}

// A spooler record in the plug-in's heap, freed with it.
struct MemDeleter {
    void operator()(void* p) const { MemFree(p); }
};
using MemPtr = std::unique_ptr<void, MemDeleter>;

// Asks the spooler for a record through fetch(buffer, size, &needed) twice: for its size,
// then for the record; null when either call fails.
template <typename Fetch>
MemPtr FetchSpoolerRecord(Fetch fetch)
{
    DWORD cb = 0;
    fetch(nullptr, 0, &cb);
    void* p = nullptr;
    if (!cb || !MemAllocZero(&p, cb)) return nullptr;
    MemPtr record(p);
    if (!fetch(static_cast<BYTE*>(p), cb, &cb)) return nullptr;
    return record;
}

// A colour device with the signature function switched over ignores the signature setting.
bool SignatureIgnored(RenderReaders& r, IPrintCorePS2* pCore, PDEVOBJ pdevobj)
{
    if (!pCore) return false;
    DWORD dwType = 0, cbNeeded = 0;
    BYTE data[8] = {};
    return SUCCEEDED(pCore->GetGlobalAttribute(pdevobj, 0, "ColorDevice", &dwType, data, sizeof(data), &cbNeeded)) &&
           dwType == kADT_BOOL && data[0] && r.OptionIs("KTSigFuncChange", "True");
}

// One pre-configured text of the printer data, converted to cbOut bytes of the ANSI code page.
void SetStoredText(DocumentInfo& info, DWORD dwItem, PrinterDataReader& data,
                   bool (PrinterDataReader::*read)(LPWSTR, DWORD), DWORD cbOut)
{
    WCHAR szW[64] = {};
    if (!(data.*read)(szW, sizeof(szW))) return;
    char sz[129] = {};
    WideTo8(szW, sz, cbOut);
    info.SetText(dwItem, sz);
}

// Asks the host for the option of the feature pszKeyword maps to: szAnswer then holds the
// feature's name and its option when the host knows the feature.
bool AskOption(RenderReaders& r, IPrintCorePS2* pCore, PDEVOBJ pdevobj, LPCSTR pszKeyword, char (&szFeature)[66],
               char (&szAnswer)[256])
{
    r.MapKeyword(pszKeyword, szFeature, sizeof(szFeature) - 2);
    const DWORD cbIn = static_cast<DWORD>(std::strlen(szFeature) + 2);
    DWORD cbNeeded = 0;
    return SUCCEEDED(pCore->GetOptions(pdevobj, 0, szFeature, cbIn, szAnswer, sizeof(szAnswer) - 2, &cbNeeded));
}

}  // namespace

void SetNupFact(DocumentInfo& info, RenderReaders& r, IPrintCorePS2* pCore, PDEVOBJ pdevobj)
{
    char sz[64] = {};
    if (!SignatureIgnored(r, pCore, pdevobj) && r.Option("KTSignature", sz, sizeof(sz)) && std::strcmp(sz, "None") != 0) {
        info.SetWord(DII_NUP, 2);
        return;
    }
    bool bBooklet = false;
    if (r.OptionIs("%MetafileSpooling", "True") && r.Bool("$BookletSetting", &bBooklet) && bBooklet) {
        info.SetWord(DII_NUP, 2);
        return;
    }
    if (!r.Option("%PagePerSheet", sz, sizeof(sz))) return;
    LONG l = 0;
    info.SetWord(DII_NUP, r.settings().ReadOptionNumber("%PagePerSheet", &l) ? static_cast<WORD>(l) : 0);
}

void SetSpoolerJobFacts(DocumentInfo& info, HANDLE hPrinter, DWORD dwJobId, LPCWSTR pszDocName)
{
    const MemPtr record =
        FetchSpoolerRecord([&](BYTE* p, DWORD cb, DWORD* pcb) { return GetJobW(hPrinter, dwJobId, 1, p, cb, pcb); });
    if (const auto* ji = static_cast<const JOB_INFO_1W*>(record.get())) {
        info.SetDword(DII_JOBID, ji->JobId);
        if (ji->pDocument && ji->pDocument[0]) info.SetTextW(DII_DOCNAME, ji->pDocument);
        if (ji->pUserName && ji->pUserName[0]) info.SetTextW(DII_USERNAME, ji->pUserName);
        if (LPCWSTR m = ji->pMachineName) {
            if (m[0] == u'\\' && m[1] == u'\\') m += 2;
            if (m[0]) info.SetTextW(DII_MACHINENAME, m);
        }
    }
    if (!info.IsSet(DII_JOBID)) info.SetDword(DII_JOBID, dwJobId);
    if (!info.IsSet(DII_DOCNAME) && pszDocName) info.SetTextW(DII_DOCNAME, pszDocName);
}

void SetPrinterFacts(DocumentInfo& info, HANDLE hPrinter)
{
    const MemPtr record =
        FetchSpoolerRecord([&](BYTE* p, DWORD cb, DWORD* pcb) { return GetPrinterW(hPrinter, 2, p, cb, pcb); });
    const auto* pi = static_cast<const PRINTER_INFO_2W*>(record.get());
    if (!pi) return;
    char sz[262] = {};
    WideTo8(pi->pPortName, sz, 33);
    info.SetText(DII_PORTNAME, sz);
    WideTo8(pi->pPrinterName, sz, 261);
    info.SetText(DII_PRINTERNAME, sz);
}

void SetPreConfiguredFacts(DocumentInfo& info, PrinterDataReader& data)
{
    SetStoredText(info, DII_SECUREUSER, data, &PrinterDataReader::GetSecurePrintUserName, SECRET_DECODED_BUFFER);
    WCHAR szW[64] = {};
    char sz[SECRET_DECODED_BUFFER] = {};
    if (data.GetSecurePrintPIN(szW, sizeof(szW)) &&
        GetStoredSecret(szW, data.TestCapability(PDCAP_ENCODED_SECRETS), sz, sizeof(sz)))
        info.SetText(DII_SECUREPIN, sz);
    SetStoredText(info, DII_OWNERNAME, data, &PrinterDataReader::GetJobOwnerName, SECRET_DECODED_BUFFER);
    SetStoredText(info, DII_OWNERPASSWORD, data, &PrinterDataReader::GetJobOwnerPassword, SECRET_DECODED_BUFFER);
    SetStoredText(info, DII_MAILADDRESS, data, &PrinterDataReader::GetMailAddress, 129);
    const JobDataCallbacks cb = {CbOwnerName, CbAccountMode, CbAccountRecord, CbSelectId, &data};
    BYTE record[JOB_ACCOUNT_RECORD_SIZE] = {};
    MakeAccountRecord(cb, record);
    info.SetRecord(DII_ACCOUNT, record, sizeof(record));
}

void SetTabMarginShiftFact(DocumentInfo& info, RenderReaders& r, IPrintCorePS2* pCore, PDEVOBJ pdevobj)
{
    if (!pCore) return;
    char szFeature[66] = {}, szAnswer[256] = {};
    if (!AskOption(r, pCore, pdevobj, "KTTabMarginShiftEx", szFeature, szAnswer)) return;
    if (std::strcmp(szAnswer, szFeature) == 0) {
        if (std::strcmp(szAnswer + std::strlen(szAnswer) + 1, "True") == 0) info.SetWord(DII_TABMARGINSHIFT, 2);
        return;
    }
    // The printer description has only the older feature.
    char szOlder[66] = {}, szOlderAnswer[256] = {};
    if (!AskOption(r, pCore, pdevobj, "KTTabMarginShift", szOlder, szOlderAnswer)) return;
    info.SetWord(DII_TABMARGINSHIFT, std::strcmp(szOlderAnswer, szOlder) == 0 ? 1 : 3);
}

void SetOutputBinFact(DocumentInfo& info, RenderReaders& r, IPrintCorePS2* pCore, PDEVOBJ pdevobj)
{
    char szBin[64] = {};
    if (!pCore || !r.Option("OutputBin", szBin, sizeof(szBin))) return;
    DWORD dwType = 0, cbNeeded = 0;
    WCHAR szName[81] = {};
    if (FAILED(pCore->GetOptionAttribute(pdevobj, 0, "OutputBin", szBin, "DisplayName", &dwType,
                                         reinterpret_cast<BYTE*>(szName), sizeof(szName) - 2, &cbNeeded)) ||
        dwType != kADT_UNICODE)
        return;
    char sz[81] = {};
    WideTo8(szName, sz, sizeof(sz));
    info.SetText(DII_OUTPUTBIN, sz);
}
