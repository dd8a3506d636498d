#include "psdriver.h"

#include <memory>
#include <string>
#include <vector>

#include "host/hostcore.h"
#include "host/hostfeatures.h"
#include "host/ppdlimit.h"
#include "common/jcldialect.h"
#include "common/jobinfoprotocol.h"
#include "common/preconfig.h"
#include "common/printerdata.h"
#include "common/settingsreader.h"
#include "platform/portmap.h"
#include "platform/spooljob.h"
#include "platform/spooler.h"
#include "driverstream.h"
#include "jobdevmode.h"
#include "jobinfoblock.h"
#include "jobinput.h"
#include "psdriverhost.h"

namespace psdriver {

namespace {

constexpr const char* kDebugHint =
    "lumeno reg set \"HKLM\\Software\\Tavoro\\Lumeno 4100\\PostScript Printer Driver\" DebugLevel dword 1";

std::u16string W(const std::string& s) { return platform::Widen(s); }

// What a spooler error means for the job, in words.
std::string SpoolErrorText(DWORD error)
{
    switch (error) {
    case ERROR_PATH_NOT_FOUND: return "no such file or directory";
    case ERROR_ACCESS_DENIED: return "permission denied";
    case ERROR_INVALID_NAME: return "the port names no destination";
    case ERROR_BAD_NET_NAME: return "cannot connect to the printer";
    case ERROR_NOT_CONNECTED: return "the printer stopped taking the job";
    case ERROR_TIMEOUT: return "the printer took nothing more within the time-out (socket://HOST:PORT?timeout=SECONDS)";
    case ERROR_CANTWRITE: return "cannot write the job";
    case ERROR_DISK_FULL: return "no space left on the destination";
    default: return "cannot open the destination";
    }
}

// Where a job would go, for messages: the output file, or the port with what it leads to.
std::string DestinationName(HANDLE hPrinter, const std::string& output)
{
    std::string port = output;
    if (port.empty()) {
        DWORD cb = 0;
        GetPrinterW(hPrinter, 2, nullptr, 0, &cb);
        std::vector<BYTE> info(cb ? cb : 1);
        if (cb && GetPrinterW(hPrinter, 2, info.data(), cb, &cb))
            port = platform::Narrow(reinterpret_cast<PRINTER_INFO_2W*>(info.data())->pPortName);
    }
    platform::PortTarget target;
    if (!platform::ResolvePort(port, &target) || target.address.empty() || target.address == port) return "\"" + port + "\"";
    return "port \"" + port + "\" (" + target.address + ")";
}

// Notes why the job failed; false, for the caller to return.
bool Fail(std::string* error, const std::string& why)
{
    *error = why;
    return false;
}

// Opens the printer and reads its PPD into the host's print core.
bool OpenPrinterAndPpd(Host& h, std::string* error)
{
    std::u16string printerW = W(h.result->printer);
    if (!OpenPrinterW(printerW.data(), &h.hPrinter, nullptr)) {
        h.hPrinter = nullptr;
        return Fail(error, "no printer \"" + h.result->printer + "\"");
    }
    DWORD cb = 0;
    GetPrinterDriverW(h.hPrinter, nullptr, 2, nullptr, 0, &cb);
    std::vector<BYTE> di(cb ? cb : 1);
    if (!cb || !GetPrinterDriverW(h.hPrinter, nullptr, 2, di.data(), cb, &cb))
        return Fail(error, "the printer has no driver record");
    const std::string ppdPath = platform::Narrow(reinterpret_cast<DRIVER_INFO_2W*>(di.data())->pDataFile);
    const std::string refusal = PpdSizeRefusal(ppdPath);
    if (!refusal.empty()) return Fail(error, refusal);
    h.ppd = ppdOpenFile(ppdPath.c_str());
    if (!h.ppd) return Fail(error, "cannot read the printer's PPD " + ppdPath);
    ppdMarkDefaults(h.ppd);
    h.core = std::make_unique<PpdCore>(h.ppd);
    for (const HostFeature* f = HostFeatures(); f->keyword; ++f) h.core->hostOptions[f->keyword] = f->defaultOption;
    h.core->writer = [&h](const void* data, DWORD size) {
        h.Drain();
        return h.Emit(data, size);
    };
    return true;
}

// Loads the rendering plug-in as the PostScript driver does, through its class factory, and
// hands it the print core.
bool LoadPlugin(Host& h, bool useOemPS2, std::string* error)
{
    const std::u16string plugPath = W(DriverDirectory() + "psrendplug.so");
    h.hPlugin = LoadLibraryW(plugPath.c_str());
    if (!h.hPlugin) return Fail(error, "cannot load psrendplug.so from " + DriverDirectory());
    auto getClass = GetProcAddressAs<PFN_DllGetClassObject>(h.hPlugin, "DllGetClassObject");
    IClassFactory* factory = nullptr;
    if (!getClass || FAILED(getClass(CLSID_OEMRENDER, IID_IClassFactory, reinterpret_cast<void**>(&factory))))
        return Fail(error, "psrendplug serves no rendering class");
    const HRESULT hrCreate = factory->CreateInstance(nullptr, IID_IPrintOemPS, reinterpret_cast<void**>(&h.oem));
    factory->Release();
    if (FAILED(hrCreate)) return Fail(error, "cannot create the rendering object");
    if (useOemPS2 && FAILED(h.oem->QueryInterface(IID_IPrintOemPS2, reinterpret_cast<void**>(&h.oem2)))) h.oem2 = nullptr;
    h.oem->PublishDriverInterface(static_cast<IPrintCorePS2*>(h.core.get()));
    DWORD sig = 0, needed = 0;
    if (FAILED(h.oem->GetInfo(OEMGI_GETSIGNATURE, &sig, sizeof(sig), &needed)))
        return Fail(error, "the plug-in does not answer GetInfo");
    return true;
}

// The driver's DDI entries, each the plug-in's hook where it has one, else the host's own.
void HookDdiEntries(Host& h, const DRVENABLEDATA& ded)
{
    h.startDoc = HostStartDoc;
    h.endDoc = HostEndDoc;
    h.sendPage = HostSendPage;
    h.escape = HostEscape;
    for (ULONG i = 0; i < ded.c; ++i) {
        switch (ded.pdrvfn[i].iFunc) {
        case INDEX_DrvStartDoc: h.startDoc = reinterpret_cast<PFN_DrvStartDoc>(ded.pdrvfn[i].pfn); break;
        case INDEX_DrvEndDoc: h.endDoc = reinterpret_cast<PFN_DrvEndDoc>(ded.pdrvfn[i].pfn); break;
        case INDEX_DrvSendPage: h.sendPage = reinterpret_cast<PFN_DrvSendPage>(ded.pdrvfn[i].pfn); break;
        case INDEX_DrvEscape: h.escape = reinterpret_cast<PFN_DrvEscape>(ded.pdrvfn[i].pfn); break;
        default: break;
        }
    }
}

// Tells the plug-in the paper margin: the imageable area of the chosen paper, as the PPD gives it.
void AdjustPaperMargin(Host& h)
{
    if (!h.oem2) return;
    ppd_choice_t* c = ppdFindMarkedChoice(h.ppd, "PageSize");
    ppd_size_t* s = c ? ppdPageSize(h.ppd, c->choice) : nullptr;
    LONG rc[4] = {};
    if (s) {
        auto um = [](float pt) { return static_cast<LONG>(pt * 25400.0f / 72.0f + 0.5f); };
        rc[0] = um(s->left);
        rc[1] = um(s->top);
        rc[2] = um(s->right);
        rc[3] = um(s->bottom);
    }
    BOOL done = FALSE;
    h.oem2->GetPDEVAdjustment(&h.devobj, PDEV_ADJUST_PAPER_MARGIN_TYPE, rc, sizeof(rc), &done);
}

// Enables the plug-in as the driver's device: its DDI hooks, the device object, its PDEV.
bool EnableDevice(Host& h, std::string* error)
{
    DRVENABLEDATA ded{};
    if (FAILED(h.oem->EnableDriver(DDI_DRIVER_VERSION_NT5, sizeof(ded), &ded))) return Fail(error, "EnableDriver failed");
    h.driverEnabled = true;
    static DRVFN hostFns[] = {{INDEX_DrvStartDoc, reinterpret_cast<PFN>(HostStartDoc)},
                              {INDEX_DrvEndDoc, reinterpret_cast<PFN>(HostEndDoc)},
                              {INDEX_DrvSendPage, reinterpret_cast<PFN>(HostSendPage)},
                              {INDEX_DrvEscape, reinterpret_cast<PFN>(HostEscape)}};
    DRVENABLEDATA hostTable = {DDI_DRIVER_VERSION_NT5, 4, hostFns};
    HookDdiEntries(h, ded);
    h.devobj.dwSize = sizeof(DEVOBJ);
    h.devobj.hPrinter = h.hPrinter;
    h.devobj.pPublicDM = h.Public();
    h.devobj.pOEMDM = h.Private();
    h.surf.dhpdev = &h.devobj;
    AdjustPaperMargin(h);
    std::u16string printerW = W(h.result->printer);
    void* pdevOem = nullptr;
    if (FAILED(h.oem->EnablePDEV(&h.devobj, printerW.data(), 0, nullptr, 0, nullptr, 0, nullptr, &hostTable, &pdevOem)) ||
        !pdevOem)
        return Fail(error, std::string("the driver refused the job: its settings are not allowed on this printer (job type or "
                                       "pre-configured features); to see which, set DebugLevel 1 (") + kDebugHint +
                               ") and read psrendplug.so.log in the temporary directory");
    h.devobj.pdevOEM = pdevOem;
    return true;
}

// The UI plug-in's document event hands its job information over through the escape.
void SendJobInfo(Host& h, const std::vector<std::pair<int, std::string>>& items)
{
    ULONG code = JOBINFO_ESCAPE;
    if (items.empty() || h.escape(&h.surf, QUERYESCSUPPORT, sizeof(code), &code, 0, nullptr) != 1) return;
    std::string block = JobInfoBlock(items);
    if (static_cast<LONG>(h.escape(&h.surf, JOBINFO_ESCAPE, static_cast<ULONG>(block.size()), block.data(), 0, nullptr)) <= 0)
        h.result->warnings.push_back("the plug-in refused the job information (--job-info)");
}

// Writes the document as the driver's stream into the started job and ends the job: delivered
// to the port, or cancelled when a write failed. False with the reason.
bool WriteJob(Host& h, const PrintRequest& req, FILE* in, const std::string& title, DWORD jobId, std::string* error)
{
    std::u16string docW = W(title);
    h.startDoc(&h.surf, docW.data(), jobId);
    SendJobInfo(h, req.jobInfo);
    WriteStream(h, in, title, JobLayout(h));
    h.endDoc(&h.surf, 0);
    h.result->bytes = platform::SpooledJobBytes(h.hPrinter);
    h.result->port = platform::SpooledJobTarget(h.hPrinter);
    h.result->jobId = jobId;
    if (h.writeFailed) {
        AbortPrinter(h.hPrinter);
        return Fail(error, "writing the job failed");
    }
    if (!EndDocPrinter(h.hPrinter))
        return Fail(error, "cannot deliver the job to " + h.result->port + ": " + SpoolErrorText(GetLastError()));
    return true;
}

// Facts for the summary, read as the plug-in reads them, so an enforced job type is the one
// reported; and a warning when the plug-in failed at injection points.
void NoteJobFacts(Host& h)
{
    PrinterDataReader data(h.hPrinter);
    auto* pre = new PreConfigList;  // the reader owns it
    pre->Load(h.hPrinter);
    SettingsReader reader(h.Private(), h.hPrinter, pre, &data);
    char jobType[SETTINGS_WORK_SIZE] = {};
    if (reader.GetText("$JobType", jobType, sizeof(jobType))) h.result->jobType = jobType;
    DWORD type = 0, jcl = 0, need = 0;
    if (GetPrinterDataW(h.hPrinter, u"OEMSupportJCL", &type, reinterpret_cast<BYTE*>(&jcl), sizeof(jcl), &need) == ERROR_SUCCESS)
        h.result->dialect = JclDialectOf(static_cast<WORD>(jcl & 0xFFFF));
    if (h.failedCommands)
        h.result->warnings.push_back("the rendering plug-in failed at " + std::to_string(h.failedCommands) +
                                     " places of the job, which may lack parts; to see why, set DebugLevel 1 (" + kDebugHint +
                                     ") and read psrendplug.so.log in the temporary directory");
}

}  // namespace

bool Print(const PrintRequest& req, PrintResult* result, std::string* error)
{
    *result = PrintResult{};
    result->printer = req.printer;
    if (result->printer.empty()) return Fail(error, "no printer named");
    Host h;  // releases whatever the job took, on every way out
    h.result = result;
    h.progress = req.progress;
    if (!OpenPrinterAndPpd(h, error) || !LoadPlugin(h, req.useOemPS2, error) || !BuildDevmode(h, req, error)) return false;
    // The document, refused here when it cannot be printed: before the device or a job exists.
    JobInput input;
    double paperWidth = 0, paperHeight = 0;
    MarkedPaperSize(h.ppd, &paperWidth, &paperHeight);
    if (!input.Prepare(req.inputs, paperWidth, paperHeight, error)) return false;
    if (!EnableDevice(h, error)) return false;
    const std::unique_ptr<FILE, int (*)(FILE*)> in(std::fopen(input.Path().c_str(), "rb"), std::fclose);
    if (!in) return Fail(error, "cannot read " + input.Path());
    const std::string title = req.documentName.empty() ? input.Title() : req.documentName;
    std::u16string docW = W(title), outW = W(req.output), raw = u"RAW";
    DOC_INFO_1W doc = {docW.data(), req.output.empty() ? nullptr : outW.data(), raw.data()};
    const DWORD jobId = StartDocPrinterW(h.hPrinter, 1, reinterpret_cast<BYTE*>(&doc));
    if (!jobId)
        return Fail(error, "cannot start the job for " + DestinationName(h.hPrinter, req.output) + ": " +
                               SpoolErrorText(GetLastError()));
    const bool delivered = WriteJob(h, req, in.get(), title, jobId, error);
    h.DisableDevice();
    NoteJobFacts(h);
    return delivered;
}

}  // namespace psdriver
