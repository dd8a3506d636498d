#include "psdriver.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <string_view>

#include "../hostarea.h"
#include "../hostcore.h"
#include "../hostfeatures.h"
#include "../ppdlimit.h"
#include "../privatevalue.h"
#include "common/devmode.h"
#include "common/kwprefix.h"
#include "common/preconfig.h"
#include "common/printerdata.h"
#include "common/settingsreader.h"
#include "platform/portmap.h"
#include "platform/spooljob.h"
#include "platform/spooler.h"
#include "platform/store.h"
#include "platform/win32.h"
#include "docreader.h"
#include "dscreader.h"
#include "installedoptions.h"
#include "jobinput.h"
#include "layout.h"
#include "ppdcore.h"
#include "subprocess.h"

namespace psdriver {

namespace {

constexpr DWORD kHostExtraSignature = 0x4C4D4E48;  // "HNML"
constexpr DWORD kHostExtraSize = 2048;
constexpr ULONG kPrivateEscape = 0x4B545056;
constexpr DWORD kJobInfoTag = 0x4B545053;
constexpr size_t kChunk = 256 * 1024;
constexpr size_t kDirectPiece = 32 * 1024;  // a piece this large is passed on without a copy
constexpr const char* kDebugHint =
    "lumeno reg set \"HKLM\\Software\\Tavoro\\Lumeno 4100\\PostScript Printer Driver\" DebugLevel dword 1";

// The host's own block in the DEVMODE's driver-extra area: its options and the chosen PPD
// options as "key=value" lines.
struct HostExtra {
    DWORD dwSignature;
    DWORD dwSize;
    char szOptions[kHostExtraSize - 8];
};
static_assert(sizeof(HostExtra) == kHostExtraSize);

const char kProlog[] =
    "/featurebegin{countdictstack mark}bind def\r\n"
    "/featurecleanup{stopped{(%%[ Lumeno: a feature failed ]%%)= flush}if cleartomark countdictstack exch sub dup 0 gt"
    "{{end}repeat}{pop}ifelse}bind def\r\n"
    "/mysetup [1 0 0 1 0 0] def\r\n"
    "/colspRefresh{}bind def\r\n"
    "/startpage{gsave}bind def\r\n"
    "/d{def}bind def\r\n";

std::u16string W(const std::string& s) { return platform::Widen(s); }


struct Host;
Host* g_host = nullptr;  // the device's host, reached from its own DDI entries

BOOL HostStartDoc(SURFOBJ*, LPWSTR, DWORD) { return TRUE; }
BOOL HostEndDoc(SURFOBJ*, ULONG) { return TRUE; }
BOOL HostSendPage(SURFOBJ*) { return TRUE; }
ULONG HostEscape(SURFOBJ*, ULONG, ULONG, PVOID, ULONG, PVOID) { return 0; }

struct Host {
    PrintResult* result = nullptr;
    HANDLE hPrinter = nullptr;
    ppd_file_t* ppd = nullptr;
    std::unique_ptr<PpdCore> core;
    HMODULE hPlugin = nullptr;
    IPrintOemPS* oem = nullptr;
    IPrintOemPS2* oem2 = nullptr;
    std::vector<BYTE> devmode;
    DEVOBJ devobj{};
    SURFOBJ surf{};
    PFN_DrvStartDoc startDoc = nullptr;
    PFN_DrvEndDoc endDoc = nullptr;
    PFN_DrvSendPage sendPage = nullptr;
    PFN_DrvEscape escape = nullptr;
    std::string out;  // the driver's pending output
    bool inCommand = false;
    bool writeFailed = false;
    int failedCommands = 0;  // injection points the plug-in answered with a failure
    bool setupPaperMarked = false;  // the PPD's paper marks are the setup's, as the last page left them
    std::function<void(int, unsigned long long)> progress;

    ~Host()
    {
        if (oem2) oem2->Release();
        if (oem) oem->Release();
        if (hPlugin) FreeLibrary(hPlugin);
        if (ppd) ppdClose(ppd);
        if (hPrinter) ClosePrinter(hPrinter);
        g_host = nullptr;
    }

    DEVMODEW* Public() { return reinterpret_cast<DEVMODEW*>(devmode.data()); }
    HostExtra* Extra() { return reinterpret_cast<HostExtra*>(devmode.data() + DEVMODE_PUBLIC_SIZE); }
    OEMPrivateDevmode* Private() { return reinterpret_cast<OEMPrivateDevmode*>(devmode.data() + DEVMODE_PUBLIC_SIZE + kHostExtraSize); }

    // Bytes of the driver's stream: through the plug-in's WritePrinter when it asked for it.
    bool Emit(const void* data, DWORD cb)
    {
        if (!cb) return true;
        if (inCommand && cb >= 24 && std::memcmp(data, "%-OEMPluginInsertBegin\r\n", 24) == 0) ++result->fragments;
        DWORD written = 0;
        if (oem2) {
            if (FAILED(oem2->WritePrinter(&devobj, const_cast<void*>(data), cb, &written)) || written != cb) writeFailed = true;
        } else if (!::WritePrinter(hPrinter, const_cast<void*>(data), cb, &written)) {
            writeFailed = true;
        }
        return !writeFailed;
    }
    void Put(std::string_view s)
    {
        // A page's drawing goes on after what is pending, as it lies in the reader's buffer.
        if (s.size() >= kDirectPiece) {
            Drain();
            Emit(s.data(), static_cast<DWORD>(s.size()));
            return;
        }
        out += s;
        if (out.size() >= kChunk) Drain();
    }
    void Drain()
    {
        if (!out.empty()) Emit(out.data(), static_cast<DWORD>(out.size()));
        out.clear();
    }
    void Inject(DWORD index)
    {
        Drain();
        DWORD dwResult = 0;
        inCommand = true;
        if (FAILED(oem->Command(&devobj, index, nullptr, 0, &dwResult))) ++failedCommands;
        inCommand = false;
    }
};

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

bool Fail(PrintResult* r, const std::string& why)
{
    r->error = why;
    return false;
}

void UpdatePaper(Host& h)
{
    DEVMODEW* dm = h.Public();
    ppd_choice_t* c = ppdFindMarkedChoice(h.ppd, "PageSize");
    ppd_size_t* s = c ? ppdPageSize(h.ppd, c->choice) : nullptr;
    if (!s) return;
    dm->dmPaperWidth = static_cast<SHORT>(s->width * 254.0f / 72.0f + 0.5f);
    dm->dmPaperLength = static_cast<SHORT>(s->length * 254.0f / 72.0f + 0.5f);
    const std::string name = c->choice;
    dm->dmPaperSize = name == "A4" ? DMPAPER_A4 : name == "Letter" ? DMPAPER_LETTER : name == "Legal" ? DMPAPER_LEGAL
                    : name == "A3" ? 8 : name == "A5" ? 11 : name == "B4" ? 12 : name == "B5" ? 13 : 256;
    std::memset(dm->dmFormName, 0, sizeof(dm->dmFormName));
    const std::u16string w = W(c->text);
    lstrcpynW(dm->dmFormName, w.c_str(), CCHFORMNAME);
    dm->dmFields |= DM_PAPERSIZE | DM_PAPERLENGTH | DM_PAPERWIDTH | DM_FORMNAME;
}

void SaveHostExtra(Host& h)
{
    std::string text;
    for (const auto& [k, v] : h.core->hostOptions) text += k + "=" + v + "\n";
    for (int g = 0; g < h.ppd->num_groups; ++g)
        for (int o = 0; o < h.ppd->groups[g].num_options; ++o) {
            ppd_option_t* opt = &h.ppd->groups[g].options[o];
            if (IsInstallableOption(h.ppd, opt->keyword)) continue;  // the printer's, not the document's
            ppd_choice_t* c = ppdFindMarkedChoice(h.ppd, opt->keyword);
            if (c) text += std::string(opt->keyword) + "=" + c->choice + "\n";
        }
    HostExtra* x = h.Extra();
    x->dwSignature = kHostExtraSignature;
    x->dwSize = kHostExtraSize;
    std::memset(x->szOptions, 0, sizeof(x->szOptions));
    std::memcpy(x->szOptions, text.data(), std::min(text.size(), sizeof(x->szOptions) - 1));
}

// One setting of the job: "$" private, host options ("%", "#Copies", "Collate") and PPD
// features (maker features also by their "KT" name). A value outside the setting's choices
// is refused with the reason, whether it comes from the saved settings or the command line.
bool ApplySetting(Host& h, const std::string& key, const std::string& value, std::string* error)
{
    if (StartsWith(key, "$")) return SetPrivateValue(h.Private(), key, value, error);
    if (const HostFeature* f = FindHostSetting(key)) {
        *error = CheckHostOption(*f, value);
        if (!error->empty()) return false;
        h.core->hostOptions[key] = value;
        return true;
    }
    if (StartsWith(key, "%") || StartsWith(key, "#")) {
        *error = "unknown setting " + key;
        return false;
    }
    char szPrefix[KW_PREFIX_SIZE] = {}, szMapped[256] = {};
    GetPpdKeywordPrefix(h.hPrinter, szPrefix);
    MapKeywordToPpd(key.c_str(), szPrefix, szMapped, sizeof szMapped);
    ppd_option_t* o = ppdFindOption(h.ppd, szMapped);
    if (!o) {
        *error = "the printer has no feature " + key;
        return false;
    }
    if (!ppdFindChoice(o, value.c_str())) {
        std::string list;
        for (int i = 0; i < o->num_choices; ++i) list += (i ? ", " : "") + std::string(o->choices[i].choice);
        *error = "\"" + value + "\" is not an option of " + key + " (" + list + ")";
        return false;
    }
    if (IsInstallableOption(h.ppd, szMapped)) {
        *error = key + " is an installable option: it belongs to the printer, not to a job";
        return false;
    }
    ppdMarkOption(h.ppd, szMapped, value.c_str());
    return true;
}

// The public DEVMODE fields the host options stand for.
void ApplyPublicFields(Host& h)
{
    DEVMODEW* dm = h.Public();
    const std::string orient = h.core->Option("%Orientation");
    dm->dmOrientation = orient == "Portrait" ? DMORIENT_PORTRAIT : DMORIENT_LANDSCAPE;
    const auto& options = h.core->hostOptions;
    if (auto it = options.find("#Copies"); it != options.end()) dm->dmCopies = static_cast<SHORT>(std::atoi(it->second.c_str()));
    if (auto it = options.find("Collate"); it != options.end())
        dm->dmCollate = it->second == "True" ? DMCOLLATE_TRUE : DMCOLLATE_FALSE;
}

bool BuildDevmode(Host& h, const PrintRequest& req, std::string* error)
{
    OEMDMPARAM param{};
    param.cbSize = sizeof(param);
    param.hPrinter = h.hPrinter;
    param.hModule = h.hPlugin;
    if (FAILED(h.oem->DevMode(OEMDM_SIZE, &param)) || param.cbBufSize != OEM_PRIVATE_DEVMODE_SIZE) {
        *error = "the plug-in's private DEVMODE has an unexpected size";
        return false;
    }
    h.devmode.assign(DEVMODE_PUBLIC_SIZE + kHostExtraSize + param.cbBufSize, 0);
    DEVMODEW* dm = h.Public();
    const std::u16string name = W(h.result->printer);
    lstrcpynW(dm->dmDeviceName, name.c_str(), CCHDEVICENAME);
    dm->dmSpecVersion = DM_SPECVERSION;
    dm->dmDriverVersion = 0x0600;
    dm->dmSize = DEVMODE_PUBLIC_SIZE;
    dm->dmDriverExtra = static_cast<WORD>(kHostExtraSize + param.cbBufSize);
    dm->dmFields = DM_ORIENTATION | DM_COPIES | DM_COLLATE | DM_COLOR;
    dm->dmOrientation = DMORIENT_PORTRAIT;
    dm->dmCopies = 1;
    dm->dmCollate = DMCOLLATE_FALSE;
    dm->dmColor = h.ppd->color_device ? DMCOLOR_COLOR : DMCOLOR_MONOCHROME;
    dm->dmScale = 100;
    dm->dmPrintQuality = 600;
    dm->dmYResolution = 600;
    param.pPublicDMIn = param.pPublicDMOut = dm;
    param.pOEMDMOut = h.Private();
    param.cbBufSize = OEM_PRIVATE_DEVMODE_SIZE;
    if (FAILED(h.oem->DevMode(OEMDM_DEFAULT, &param))) {
        *error = "the plug-in refused its default DEVMODE";
        return false;
    }
    // The user's DEVMODE of the printer (else the printer's default), when it is one of ours.
    for (DWORD level : {9u, 8u}) {
        DWORD cb = 0;
        if (!GetPrinterW(h.hPrinter, level, nullptr, 0, &cb) && GetLastError() == ERROR_FILE_CORRUPT) {
            *error = std::string(level == 9 ? "the saved settings" : "the default settings") + " of \"" +
                     h.result->printer + "\" are damaged";
            return false;
        }
        if (!cb) continue;
        std::vector<BYTE> buf(cb);
        if (!GetPrinterW(h.hPrinter, level, buf.data(), cb, &cb)) continue;
        DEVMODEW* user = reinterpret_cast<PRINTER_INFO_9W*>(buf.data())->pDevMode;
        if (!user || user->dmSize != DEVMODE_PUBLIC_SIZE) continue;
        // A DEVMODE that names none of its public fields (the settings command's own) keeps ours.
        const WORD extra = dm->dmDriverExtra;
        if (user->dmFields) std::memcpy(dm, user, DEVMODE_PUBLIC_SIZE);
        dm->dmDriverExtra = extra;
        // What the user saved; a choice the printer's PPD no longer has is left out.
        const size_t cbUser = buf.size() - static_cast<size_t>(reinterpret_cast<BYTE*>(user) - buf.data());
        for (const auto& [key, value] : ReadHostArea(user, cbUser)) {
            std::string ignored;
            ApplySetting(h, key, value, &ignored);
        }
        OEMPrivateDevmode* userPrivate = GetPrivateDevmode(user);
        if (userPrivate) {
            param.pOEMDMIn = userPrivate;
            param.pPublicDMIn = user;
            if (FAILED(h.oem->DevMode(OEMDM_MERGE, &param)))
                h.result->warnings.push_back("the plug-in could not take the saved settings of its own; its defaults apply");
            param.pPublicDMIn = dm;
        }
        break;
    }
    // The command line wins.
    for (const auto& [key, value] : req.options)
        if (!ApplySetting(h, key, value, error)) return false;
    MarkInstalledOptions(h.ppd, h.hPrinter);
    ApplyPublicFields(h);
    UpdatePaper(h);
    SaveHostExtra(h);
    return true;
}

std::string JobInfoBlock(const std::vector<std::pair<int, std::string>>& items)
{
    std::string records;
    DWORD n = 0;
    auto put32 = [](std::string& s, DWORD v) {
        for (int i = 0; i < 4; ++i) s.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
    };
    for (const auto& [index, text] : items) {
        put32(records, static_cast<DWORD>(index));
        put32(records, 4);  // text
        put32(records, static_cast<DWORD>(text.size() + 1));
        records += text;
        records.push_back('\0');
        ++n;
    }
    std::string block;
    put32(block, kJobInfoTag);
    put32(block, 0x4B744A49);
    put32(block, 1);
    put32(block, n);
    put32(block, static_cast<DWORD>(records.size()));
    return block + records;
}

// A feature invocation as the driver writes it, each in its own failure bracket.
std::string FeatureInvocation(const ppd_option_t* opt, const ppd_choice_t* c)
{
    return std::string("featurebegin{\r\n%%BeginFeature: *") + opt->keyword + " " + c->choice + "\r\n" + c->code +
           "\r\n%%EndFeature\r\n}featurecleanup\r\n";
}

bool IsSetupFeature(const ppd_group_t& group, const ppd_option_t& opt)
{
    if (std::strcmp(opt.keyword, "PageRegion") == 0) return false;
    if (opt.section == PPD_ORDER_EXIT || opt.section == PPD_ORDER_JCL) return false;
    return std::string(group.name) != "InstallableOptions";
}

void WriteFeatures(Host& h)
{
    // The document setup invokes every chosen option that has code, in the order the PPD's
    // OrderDependency gives (the PPD's own order among equal numbers), as CUPS emits them.
    std::vector<std::pair<const ppd_option_t*, const ppd_choice_t*>> chosen;
    for (int g = 0; g < h.ppd->num_groups; ++g) {
        for (int o = 0; o < h.ppd->groups[g].num_options; ++o) {
            const ppd_option_t* opt = &h.ppd->groups[g].options[o];
            if (!IsSetupFeature(h.ppd->groups[g], *opt)) continue;
            const ppd_choice_t* c = ppdFindMarkedChoice(h.ppd, opt->keyword);
            if (c && c->code && *c->code) chosen.emplace_back(opt, c);
        }
    }
    std::stable_sort(chosen.begin(), chosen.end(),
                     [](const auto& a, const auto& b) { return a.first->order < b.first->order; });
    for (const auto& [opt, c] : chosen) h.Put(FeatureInvocation(opt, c));
}

// The setup's paper choices, restored before each page applies its own.
struct PaperChoices {
    std::string pageSize, inputSlot;
};

PaperChoices MarkedPaper(ppd_file_t* ppd)
{
    const ppd_choice_t* size = ppdFindMarkedChoice(ppd, "PageSize");
    const ppd_choice_t* slot = ppdFindMarkedChoice(ppd, "InputSlot");
    return {size ? size->choice : "", slot ? slot->choice : ""};
}

void MarkIfKnown(Host& h, const char* feature, const std::string& option)
{
    ppd_choice_t* c = option.empty() ? nullptr : ppdFindChoice(ppdFindOption(h.ppd, feature), option.c_str());
    if (c) h.core->Mark(c);
}

// Takes the page's paper into the PPD marks and the DEVMODE the plug-in reads, and writes the
// invocations of what the page changed.
void ApplyPageMedia(Host& h, const PaperChoices& setup, const PageMedia& page)
{
    // Only this function marks paper during the stream: a page asking for nothing after another
    // such page finds the setup's marks in place.
    if (!(page.Empty() && h.setupPaperMarked)) {
        MarkIfKnown(h, "PageSize", setup.pageSize);
        MarkIfKnown(h, "InputSlot", setup.inputSlot);
    }
    h.setupPaperMarked = page.Empty();
    const std::pair<const char*, const std::string*> asked[] = {{"PageSize", &page.pageSize},
                                                                {"InputSlot", &page.inputSlot}};
    for (const auto& [feature, option] : asked) {
        if (option->empty()) continue;
        ppd_option_t* opt = ppdFindOption(h.ppd, feature);
        ppd_choice_t* c = ppdFindChoice(opt, option->c_str());
        if (!c) continue;
        h.core->Mark(c);
        if (c->code && *c->code) h.Put(FeatureInvocation(opt, c));
    }
    UpdatePaper(h);
}

// The layout the job's options ask for. A booklet is printed on both sides, turned at the
// short edge: its sheets are folded across their long side.
Layout JobLayout(Host& h)
{
    const DEVMODEW* dm = h.Public();
    if (h.core->Option("%PagePerSheet") == "Booklet") MarkIfKnown(h, "Duplex", "DuplexTumble");
    const std::string duplex = h.core->Option("Duplex");
    const Layout layout = ChooseLayout(h.core->Option("%PagePerSheet"), h.core->Option("%Orientation"),
                                       h.core->Option("%PageOrder"), dm->dmCopies, dm->dmCollate == DMCOLLATE_TRUE,
                                       !duplex.empty() && duplex != "None");
    h.result->perSheet = layout.booklet ? "Booklet" : std::to_string(layout.perSheet);
    h.result->duplex = layout.duplex;
    h.result->copies = layout.copies;
    h.result->collate = layout.collate;
    const ppd_choice_t* paper = ppdFindMarkedChoice(h.ppd, "PageSize");
    h.result->paper = paper ? paper->choice : "";
    return layout;
}

// The document as the driver's stream, with the injection points; DrvSendPage after each page.
// The paper a page will be printed on: its own request where the PPD knows it, else the setup's.
PaperChoices PaperOfPage(ppd_file_t* ppd, const PaperChoices& setup, const PageMedia& page)
{
    PaperChoices paper = setup;
    if (!page.pageSize.empty() && ppdFindChoice(ppdFindOption(ppd, "PageSize"), page.pageSize.c_str()))
        paper.pageSize = page.pageSize;
    if (!page.inputSlot.empty() && ppdFindChoice(ppdFindOption(ppd, "InputSlot"), page.inputSlot.c_str()))
        paper.inputSlot = page.inputSlot;
    return paper;
}

// The marked paper's size in points (A4 when the PPD gives none).
void MarkedPaperSize(ppd_file_t* ppd, double* width, double* height)
{
    const ppd_choice_t* c = ppdFindMarkedChoice(ppd, "PageSize");
    const ppd_size_t* size = c ? ppdPageSize(ppd, c->choice) : nullptr;
    *width = size ? size->width : 595;
    *height = size ? size->length : 842;
}

std::string Points(double v)
{
    char text[32];
    std::snprintf(text, sizeof text, "%.6g", v);
    return text;
}

// The driver takes the copy count from the DEVMODE after the begin-setup injection, where the
// plug-in may have changed it (a fax job goes out once): the rest of the page plan follows it.
void FollowCopies(Host& h, const Layout& layout, PlannedLines* planned, int documentPages)
{
    const int copies = std::max<int>(1, h.Public()->dmCopies);
    if (!planned || copies == layout.copies) return;
    Layout changed = layout;
    changed.copies = copies;
    if (planned->Replan(PlanPages(changed, documentPages))) h.result->copies = copies;
}

void WriteStream(Host& h, FILE* in, const std::string& title, const Layout& layout)
{
    const std::string format = h.core->Option("%OutputFormat");
    const bool portable = format == "Portability";
    const PaperChoices setupPaper = MarkedPaper(h.ppd);
    std::vector<DocumentMedium> documentMedia;
    h.Inject(PSINJECT_BEGINSTREAM);
    h.Put("%!PS-Adobe-3.0\r\n%%Title: " + title + "\r\n%%Creator: Lumeno 4100 PostScript driver host\r\n"
          "%%Pages: (atend)\r\n%%DocumentSuppliedResources: (atend)\r\n%%EndComments\r\n");
    h.Put("%%BeginDefaults\r\n");
    h.Inject(PSINJECT_BEGINDEFAULTS);
    h.Put("%%EndDefaults\r\n%%BeginProlog\r\n%%BeginResource: procset LumenoDriver 1.0 0\r\n");
    h.Put(kProlog);
    if (!layout.Identity()) {
        h.Put(kLayoutProcSet);
        // Pages sharing a side are framed unless the plug-in switches frames off.
        h.Put(std::string("userdict /framenup ") + (layout.perSheet > 1 ? "true" : "false") + " put\r\n");
    }
    h.Put("%%EndResource\r\n");

    enum { HEADER, PROLOG, BETWEEN, SETUP, PAGE, TRAILER } state = HEADER;
    // The document in its own order, or its pages in the layout's order.
    LineReader reader(in);
    std::unique_ptr<PlannedLines> planned;
    int documentPages = 0;
    if (!layout.Natural()) {
        PageIndex index;
        documentPages = IndexPages(in, &index) ? index.Count() : 0;
        if (documentPages > 0)
            planned = std::make_unique<PlannedLines>(in, index, PlanPages(layout, documentPages));
        else
            reader.Seek(0);
    }
    auto next = [&](std::string* l) { return planned ? planned->Next(l) : reader.Next(l); };
    // The sheet being filled: the host ends it when it is full or the paper changes.
    bool sheetOpen = false;
    int position = 0;
    PaperChoices sheetPaper;
    auto endSheet = [&] {
        if (!sheetOpen) return;
        sheetOpen = false;
        ++h.result->sides;
        if (!layout.Identity()) h.Put("LumenoEndSheet\r\n");
    };
    std::string line;
    bool setupDone = false, inDocumentMedia = false;
    int pages = 0;
    PageLookahead lookahead;
    auto endProlog = [&] {
        h.Inject(PSINJECT_ENDPROLOG);
        h.Put("%%EndProlog\r\n%%BeginSetup\r\n");
        h.Inject(PSINJECT_BEGINSETUP);
        FollowCopies(h, layout, planned.get(), documentPages);
        WriteFeatures(h);
    };
    auto endSetup = [&] {
        if (setupDone) return;
        setupDone = true;
        h.Inject(PSINJECT_ENDSETUP);
        h.Put("%%EndSetup\r\n");
    };
    auto endPage = [&] {
        h.Put(portable ? "\r\npagesave restore grestore grestore\r\n" : "\r\ngrestore grestore\r\n");
        h.Put("userdict /LumenoSheetSave get restore\r\n%%PageTrailer\r\n");
        h.Drain();
        h.sendPage(&h.surf);
        if (h.progress) h.progress(pages, platform::SpooledJobBytes(h.hPrinter));
    };
    auto beginPage = [&](const std::string& label, const PageMedia& media) {
        if (state == HEADER || state == PROLOG) endProlog();
        endSetup();
        if (state == PAGE) endPage();
        const PaperChoices paper = PaperOfPage(h.ppd, setupPaper, media);
        const bool samePaper = paper.pageSize == sheetPaper.pageSize && paper.inputSlot == sheetPaper.inputSlot;
        if (sheetOpen && samePaper && position + 1 < layout.perSheet) {
            ++position;
        } else {
            endSheet();
            sheetOpen = true;
            position = 0;
            sheetPaper = paper;
        }
        ++pages;
        if (label != "blank") ++h.result->documentPages;
        h.Put("%%Page: " + label + " " + std::to_string(pages) + "\r\n");
        h.Put("userdict /LumenoSheetSave save put\r\n%%BeginPageSetup\r\n");
        ApplyPageMedia(h, setupPaper, media);
        h.Inject(PSINJECT_BEGINPAGESETUP);
        h.Put(portable ? "startpage\r\ngsave userdict begin /pagesave save def end mysetup concat colspRefresh\r\n"
                       : "startpage\r\ngsave mysetup concat colspRefresh\r\n");
        h.Inject(PSINJECT_ENDPAGESETUP);
        // The cell comes last: the plug-in may set the sheet up anew at the end of the page setup.
        if (!layout.Identity()) {
            double width = 0, height = 0, pageWidth = 0, pageHeight = 0;
            MarkedPaperSize(h.ppd, &width, &height);
            LogicalPageSize(layout, width, height, &pageWidth, &pageHeight);
            h.Put(CellMatrix(layout, position, width, height) + " " + Points(pageWidth) + " " + Points(pageHeight) +
                  " LumenoLayout /begincell get exec\r\n");
        }
        h.Put("%%EndPageSetup\r\n");
        state = PAGE;
    };
    auto releasePage = [&] {
        std::vector<std::string> rest;
        const PageMedia media = lookahead.Media(h.ppd, documentMedia, &rest);
        beginPage(lookahead.Label(), media);
        for (const std::string& held : rest) h.Put(held);
    };
    for (;;) {
        // A page's drawing goes on in runs of whole lines; only "%%" lines are looked at.
        std::string_view run;
        if (!planned && state == PAGE && !lookahead.Active() && reader.NextPlain(&run)) {
            h.Put(run);
            continue;
        }
        if (!next(&line)) break;
        if (lookahead.Active()) {
            if (lookahead.Take(line)) continue;
            releasePage();
        }
        if (line.size() >= 2 && line[0] == '%' && line[1] == '%') {
            if (StartsWith(line, "%%Page:")) {
                lookahead.Start(PageLabel(line, pages));
                continue;
            }
            if (state == HEADER) {
                DocumentMedium medium;
                if (StartsWith(line, "%%DocumentMedia:")) inDocumentMedia = true;
                else if (!StartsWith(line, "%%+")) inDocumentMedia = false;
                if (inDocumentMedia && ParseDocumentMedium(line, &medium)) documentMedia.push_back(medium);
            }
            if (state == HEADER && (StartsWith(line, "%%EndComments") || line[2] != '+')) {
                if (StartsWith(line, "%%BeginProlog")) state = PROLOG;
                else if (StartsWith(line, "%%BeginSetup")) { endProlog(); state = SETUP; }
                continue;  // the document's own header comments are replaced by the driver's
            }
            if (StartsWith(line, "%%BeginProlog") && state != PAGE) { state = PROLOG; continue; }
            if (StartsWith(line, "%%EndProlog") && state == PROLOG) { endProlog(); state = BETWEEN; continue; }
            if (StartsWith(line, "%%BeginSetup") && (state == BETWEEN || state == HEADER)) { if (state == HEADER) endProlog(); state = SETUP; continue; }
            if (StartsWith(line, "%%EndSetup") && state == SETUP) { endSetup(); state = BETWEEN; continue; }
            if (StartsWith(line, "%%Trailer")) {
                if (state == PAGE) endPage();
                state = TRAILER;
                continue;
            }
            if (StartsWith(line, "%%EOF") || StartsWith(line, "%%Pages:")) continue;
        }
        if (state == HEADER) {
            if (line.empty() || line[0] != '%') {
                // A document without DSC structure is one page.
                beginPage("1", PageMedia{});
                h.Put(line);
            }
            continue;
        }
        if (state == TRAILER) continue;
        h.Put(line);
    }
    if (lookahead.Active()) releasePage();
    if (state == HEADER || state == PROLOG) endProlog();
    endSetup();
    if (state == PAGE) endPage();
    endSheet();
    ApplyPageMedia(h, setupPaper, PageMedia{});
    h.Put("%%Trailer\r\n%%Pages: " + std::to_string(pages) + "\r\n%%DocumentSuppliedResources: procset LumenoDriver 1.0 0\r\n");
    h.Inject(PSINJECT_DOCSUPPLIEDRES);
    h.Put("%%EOF\r\n");
    if (h.core->Option("%CtrlDAfter") == "True") h.Put("\x04");
    h.Inject(PSINJECT_ENDSTREAM);
    h.Drain();
    h.result->pages = pages;
}

}  // namespace

std::string DataDirectory()
{
    if (const char* d = std::getenv("LUMENO_DATA_DIR"); d && *d) {
        std::string s = d;
        if (s.back() != '/') s.push_back('/');
        return s;
    }
    return DriverDirectory();
}

bool Print(const PrintRequest& req, PrintResult* result)
{
    *result = PrintResult{};
    std::string error;
    result->printer = req.printer;
    if (result->printer.empty()) return Fail(result, "no printer named");

    auto h = std::make_unique<Host>();
    h->result = result;
    h->progress = req.progress;
    std::u16string printerW = W(result->printer);
    if (!OpenPrinterW(printerW.data(), &h->hPrinter, nullptr)) {
        h->hPrinter = nullptr;
        return Fail(result, "no printer \"" + result->printer + "\"");
    }
    DWORD cb = 0;
    GetPrinterDriverW(h->hPrinter, nullptr, 2, nullptr, 0, &cb);
    std::vector<BYTE> di(cb ? cb : 1);
    if (!cb || !GetPrinterDriverW(h->hPrinter, nullptr, 2, di.data(), cb, &cb))
        return Fail(result, "the printer has no driver record");
    const std::string ppdPath = platform::Narrow(reinterpret_cast<DRIVER_INFO_2W*>(di.data())->pDataFile);
    const std::string refusal = PpdSizeRefusal(ppdPath);
    if (!refusal.empty()) return Fail(result, refusal);
    h->ppd = ppdOpenFile(ppdPath.c_str());
    if (!h->ppd) return Fail(result, "cannot read the printer's PPD " + ppdPath);
    ppdMarkDefaults(h->ppd);
    h->core = std::make_unique<PpdCore>(h->ppd);
    for (const HostFeature* f = HostFeatures(); f->keyword; ++f) h->core->hostOptions[f->keyword] = f->defaultOption;
    Host* hp = h.get();
    h->core->writer = [hp](const void* data, DWORD size) {
        hp->Drain();
        return hp->Emit(data, size);
    };

    // The plug-in, as the PostScript driver loads it.
    const std::u16string plugPath = W(DriverDirectory() + "psrendplug.so");
    h->hPlugin = LoadLibraryW(plugPath.c_str());
    if (!h->hPlugin) return Fail(result, "cannot load psrendplug.so from " + DriverDirectory());
    auto getClass = GetProcAddressAs<PFN_DllGetClassObject>(h->hPlugin, "DllGetClassObject");
    IClassFactory* factory = nullptr;
    if (!getClass || FAILED(getClass(CLSID_OEMRENDER, IID_IClassFactory, reinterpret_cast<void**>(&factory))))
        return Fail(result, "psrendplug serves no rendering class");
    const HRESULT hrCreate = factory->CreateInstance(nullptr, IID_IPrintOemPS, reinterpret_cast<void**>(&h->oem));
    factory->Release();
    if (FAILED(hrCreate)) return Fail(result, "cannot create the rendering object");
    if (req.useOemPS2 && FAILED(h->oem->QueryInterface(IID_IPrintOemPS2, reinterpret_cast<void**>(&h->oem2))))
        h->oem2 = nullptr;
    h->oem->PublishDriverInterface(static_cast<IPrintCorePS2*>(h->core.get()));
    DWORD sig = 0, needed = 0;
    if (FAILED(h->oem->GetInfo(OEMGI_GETSIGNATURE, &sig, sizeof(sig), &needed)))
        return Fail(result, "the plug-in does not answer GetInfo");
    if (!BuildDevmode(*h, req, &error)) return Fail(result, error);
    // The document, refused here when it cannot be printed: before the device or a job exists.
    JobInput input;
    double paperWidth = 0, paperHeight = 0;
    MarkedPaperSize(h->ppd, &paperWidth, &paperHeight);
    if (!input.Prepare(req.inputs, paperWidth, paperHeight, &error)) return Fail(result, error);

    DRVENABLEDATA ded{};
    if (FAILED(h->oem->EnableDriver(DDI_DRIVER_VERSION_NT5, sizeof(ded), &ded))) return Fail(result, "EnableDriver failed");
    // The driver's own DDI entries, and its device object.
    static DRVFN hostFns[] = {{INDEX_DrvStartDoc, reinterpret_cast<PFN>(HostStartDoc)},
                              {INDEX_DrvEndDoc, reinterpret_cast<PFN>(HostEndDoc)},
                              {INDEX_DrvSendPage, reinterpret_cast<PFN>(HostSendPage)},
                              {INDEX_DrvEscape, reinterpret_cast<PFN>(HostEscape)}};
    DRVENABLEDATA hostTable = {DDI_DRIVER_VERSION_NT5, 4, hostFns};
    h->startDoc = HostStartDoc;
    h->endDoc = HostEndDoc;
    h->sendPage = HostSendPage;
    h->escape = HostEscape;
    for (ULONG i = 0; i < ded.c; ++i) {
        switch (ded.pdrvfn[i].iFunc) {
        case INDEX_DrvStartDoc: h->startDoc = reinterpret_cast<PFN_DrvStartDoc>(ded.pdrvfn[i].pfn); break;
        case INDEX_DrvEndDoc: h->endDoc = reinterpret_cast<PFN_DrvEndDoc>(ded.pdrvfn[i].pfn); break;
        case INDEX_DrvSendPage: h->sendPage = reinterpret_cast<PFN_DrvSendPage>(ded.pdrvfn[i].pfn); break;
        case INDEX_DrvEscape: h->escape = reinterpret_cast<PFN_DrvEscape>(ded.pdrvfn[i].pfn); break;
        default: break;
        }
    }
    h->devobj.dwSize = sizeof(DEVOBJ);
    h->devobj.hPrinter = h->hPrinter;
    h->devobj.pPublicDM = h->Public();
    h->devobj.pOEMDM = h->Private();
    h->surf.dhpdev = &h->devobj;
    g_host = h.get();

    // The paper margin: the imageable area of the chosen paper, as the PPD gives it.
    {
        ppd_choice_t* c = ppdFindMarkedChoice(h->ppd, "PageSize");
        ppd_size_t* s = c ? ppdPageSize(h->ppd, c->choice) : nullptr;
        LONG rc[4] = {};
        if (s) {
            auto um = [](float pt) { return static_cast<LONG>(pt * 25400.0f / 72.0f + 0.5f); };
            rc[0] = um(s->left);
            rc[1] = um(s->top);
            rc[2] = um(s->right);
            rc[3] = um(s->bottom);
        }
        BOOL done = FALSE;
        if (h->oem2) h->oem2->GetPDEVAdjustment(&h->devobj, PDEV_ADJUST_PAPER_MARGIN_TYPE, rc, sizeof(rc), &done);
    }
    void* pdevOem = nullptr;
    if (FAILED(h->oem->EnablePDEV(&h->devobj, printerW.data(), 0, nullptr, 0, nullptr, 0, nullptr, &hostTable, &pdevOem)) ||
        !pdevOem)
        return Fail(result, std::string("the driver refused the job: its settings are not allowed on this printer (job type or "
                                        "pre-configured features); to see which, set DebugLevel 1 (") + kDebugHint +
                                ") and read psrendplug.so.log in the temporary directory");
    h->devobj.pdevOEM = pdevOem;

    FILE* in = std::fopen(input.Path().c_str(), "rb");
    if (!in) {
        h->oem->DisablePDEV(&h->devobj);
        return Fail(result, "cannot read " + input.Path());
    }
    const std::string title = req.documentName.empty() ? input.Title() : req.documentName;
    std::u16string docW = W(title), outW = W(req.output), raw = u"RAW";
    DOC_INFO_1W doc = {docW.data(), req.output.empty() ? nullptr : outW.data(), raw.data()};
    const DWORD jobId = StartDocPrinterW(h->hPrinter, 1, reinterpret_cast<BYTE*>(&doc));
    if (!jobId) {
        std::fclose(in);
        h->oem->DisablePDEV(&h->devobj);
        return Fail(result, "cannot start the job for " + DestinationName(h->hPrinter, req.output) + ": " +
                                SpoolErrorText(GetLastError()));
    }
    h->startDoc(&h->surf, docW.data(), jobId);
    // The UI plug-in's document event hands its job information over through the escape.
    {
        std::vector<std::pair<int, std::string>> items = req.jobInfo;
        ULONG code = kPrivateEscape;
        if (!items.empty() && h->escape(&h->surf, QUERYESCSUPPORT, sizeof(code), &code, 0, nullptr) == 1) {
            std::string block = JobInfoBlock(items);
            if (static_cast<LONG>(h->escape(&h->surf, kPrivateEscape, static_cast<ULONG>(block.size()), block.data(), 0, nullptr)) <= 0)
                result->warnings.push_back("the plug-in refused the job information (--job-info)");
        }
    }
    WriteStream(*h, in, title, JobLayout(*h));
    std::fclose(in);
    h->endDoc(&h->surf, 0);
    result->bytes = platform::SpooledJobBytes(h->hPrinter);
    result->port = platform::SpooledJobTarget(h->hPrinter);
    result->jobId = jobId;
    bool ok = !h->writeFailed;
    if (ok) {
        ok = EndDocPrinter(h->hPrinter);
        if (!ok) error = "cannot deliver the job to " + result->port + ": " + SpoolErrorText(GetLastError());
    } else {
        AbortPrinter(h->hPrinter);
        error = "writing the job failed";
    }
    h->oem->DisablePDEV(&h->devobj);
    h->oem->DisableDriver();
    // Facts for the summary.
    {
        // Read as the plug-in reads it, so an enforced job type is the one reported.
        PrinterDataReader data(h->hPrinter);
        auto* pre = new PreConfigList;
        pre->Load(h->hPrinter);
        SettingsReader reader(h->Private(), h->hPrinter, pre, &data);
        char jobType[SETTINGS_WORK_SIZE] = {};
        if (reader.GetText("$JobType", jobType, sizeof(jobType))) result->jobType = jobType;
        DWORD type = 0, jcl = 0, need = 0;
        if (GetPrinterDataW(h->hPrinter, u"OEMSupportJCL", &type, reinterpret_cast<BYTE*>(&jcl), sizeof(jcl), &need) ==
            ERROR_SUCCESS)
            result->dialect = (jcl & 0xFFFF) <= 3 ? static_cast<int>(jcl & 0xFFFF) : 0;
    }
    if (h->failedCommands)
        result->warnings.push_back("the rendering plug-in failed at " + std::to_string(h->failedCommands) +
                                   " places of the job, which may lack parts; to see why, set DebugLevel 1 (" + kDebugHint +
                                   ") and read psrendplug.so.log in the temporary directory");
    if (!ok) return Fail(result, error);
    return true;
}

std::string ExtractPostScript(const std::string& job)
{
    size_t begin = 0;
    for (const char* enter : {"@PJL ENTER LANGUAGE=POSTSCRIPT\r\n", "@PL>PostScript\r\n"}) {
        const size_t p = job.find(enter);
        if (p != std::string::npos) {
            begin = p + std::strlen(enter);
            break;
        }
    }
    size_t end = job.rfind("\x1B%-12345X");
    if (end == std::string::npos || end < begin) end = job.size();
    std::string ps = job.substr(begin, end - begin);
    // A Ctrl-D ends a job for a printer; the interpreter reads it as end of file.
    return ps;
}

bool RunGhostscript(const std::string& jobPath, const std::string& device, const std::string& pngPath, std::string* log)
{
    FILE* f = std::fopen(jobPath.c_str(), "rb");
    if (!f) return false;
    std::string job;
    char buf[65536];
    size_t n;
    while ((n = std::fread(buf, 1, sizeof(buf), f)) > 0) job.append(buf, n);
    std::fclose(f);
    const std::string psPath = jobPath + ".ps";
    {
        FILE* o = std::fopen(psPath.c_str(), "wb");
        if (!o) return false;
        const std::string ps = ExtractPostScript(job);
        std::fwrite(ps.data(), 1, ps.size(), o);
        std::fclose(o);
    }
    std::vector<std::string> argv = {"gs", "-q", "-dSAFER", "-dBATCH", "-dNOPAUSE", "-sDEVICE=" + device};
    if (!pngPath.empty()) argv.insert(argv.end(), {"-r72", "-dFirstPage=1", "-dLastPage=1", "-sOutputFile=" + GsOutputPath(pngPath)});
    argv.insert(argv.end(), {DataDirectory() + "lumeno-emulation.ps", GsInputPath(psPath)});
    std::string out;
    const int status = RunProgram(argv, &out);
    unlink(psPath.c_str());
    if (log) *log = out;
    return status == 0 && out.find("Error") == std::string::npos && out.find("feature failed") == std::string::npos;
}

}  // namespace psdriver
