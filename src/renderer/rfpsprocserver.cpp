// "PSProcServer": the PostScript fragments written at the host's injection points.
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "common/capability.h"
#include "common/debug.h"
#include "common/devmode.h"
#include "common/multiunitvalue.h"
#include "common/settingsreader.h"
#include "renderer/pluginrenderingsystem.h"
#include "renderer/renderingfunction.h"
#include "renderer/rsettings.h"

namespace {

// Private list indices for the start and end of a new sheet. OnInject passes them to RunList
// together with the host's injection indices; they are not host injection points.
constexpr DWORD INJECT_NEWSHEET_BEGIN = 0x10100001;
constexpr DWORD INJECT_NEWSHEET_END = 0x10100002;

// Takes OrgX and OrgY from the stack and builds mysetup combined with a 180-degree rotation. It
// puts the origin into the translation entries (4 and 5) of that matrix, then concatenates it with
// the inverse of mysetup, so the half turn applies relative to the page setup.
const char kVerticalRotation[] =
    "/VerticalRotation{2 dict begin/OrgY exch def/OrgX exch def mysetup 180 matrix\r\n"
    "rotate matrix concatmatrix dup 4 OrgX put dup 5 OrgY put mysetup matrix\r\n"
    "invertmatrix concat concat end}bind def";

// FitToPageInit pops eight numbers last-first (MgBY first, OrigX last) and sets ChangeSize and
// setPrimaryMatrix. The wrapped setpagedevice swaps in NewX NewY as PageSize when a request names
// both PageSize and ImagingBBox. It also records PrimaryMatrix before calling the system operator.
// FitToPageSet stores the page's OrigX OrigY. FitToPage scales by the smaller of the two width and
// height ratios between the margin-reduced sizes, centred on the new page.
const char kFitToPage[] =
    "/FitToPageInit\r\n      {OEMPluginDict\r\n            dup/MgBY 4 -1 roll put\r\n            dup/MgTY 4 -1 roll put\r\n"
    "            dup/MgRX 4 -1 roll put\r\n            dup/MgLX 4 -1 roll put\r\n            dup/NewY 4 -1 roll put\r\n"
    "            dup/NewX 4 -1 roll put\r\n            dup/OrigY 4 -1 roll put\r\n            dup/OrigX 4 -1 roll put\r\n"
    "            dup/ChangeSize true put\r\n               /setPrimaryMatrix true put\r\n      }bind def\r\n"
    "userdict/setpagedevice\r\n      {dup/PageSize known exch\r\n"
    "       dup/ImagingBBox known 3 -1 roll and OEMPluginDict/ChangeSize get and\r\n"
    "             {dup/PageSize OEMPluginDict/NewX get OEMPluginDict/NewY get 2 array astore put}if\r\n"
    "      OEMPluginDict/setPrimaryMatrix get\r\n             {OEMPluginDict/PrimaryMatrix matrix currentmatrix put}if\r\n"
    "      systemdict/setpagedevice get exec\r\n      }bind put\r\n/FitToPageSet\r\n      {OEMPluginDict\r\n"
    "            dup/OrigY 4 -1 roll put\r\n            /OrigX 3 -1 roll put\r\n      }bind def\r\n/FitToPage\r\n"
    "      {OEMPluginDict\r\n            dup/setPrimaryMatrix false put\r\n"
    "            dup/PrimaryMatrix get matrix currentmatrix exch matrix invertmatrix matrix concatmatrix/TransformMatrix exch def\r\n"
    "            dup/PrimaryMatrix get setmatrix\r\n            dup/OrigX get exch\r\n            dup/MgLX get exch\r\n"
    "            dup/MgRX get exch 4 2 roll sub 3 -1 roll sub/ImageOrigX exch def\r\n            dup/OrigY get exch\r\n"
    "            dup/MgTY get exch\r\n            dup/MgBY get exch 4 2 roll sub 3 -1 roll sub/ImageOrigY exch def\r\n"
    "            dup/NewX get exch\r\n            dup/MgLX get exch\r\n"
    "            dup/MgRX get exch 4 2 roll sub 3 -1 roll sub/ImageNewX exch def\r\n            dup/NewY get exch\r\n"
    "            dup/MgTY get exch\r\n            dup/MgBY get exch 4 2 roll sub 3 -1 roll sub/ImageNewY exch def\r\n"
    "            /ScaleX ImageNewX ImageOrigX div def\r\n            /ScaleY ImageNewY ImageOrigY div def\r\n"
    "            ScaleX ScaleY lt/Scale exch{ScaleX}{ScaleY}ifelse def\r\n            dup/NewX get 2 div exch\r\n"
    "            dup/NewY get 2 div 3 -1 roll exch translate\r\n            Scale dup scale\r\n"
    "            dup/OrigX get 2 div neg exch/OrigY get 2 div neg translate\r\n            TransformMatrix concat\r\n"
    "      }bind def";

// Stores the current matrix as OrgMx inside Pscript_WinNT_Incr, and only when that dictionary
// exists and already defines OrgMx.
const char kLineCorrection[] =
    "featurebegin {\r\n userdict /Pscript_WinNT_Incr known {\r\n  userdict /Pscript_WinNT_Incr get dup /OrgMx known {\r\n"
    "   begin\r\n   /OrgMx matrix currentmatrix d\r\n   end\r\n  }{\r\n   pop\r\n  }ifelse\r\n } if\r\n} featurecleanup\r\n";

// Whether two option names are the same.
bool Is(const char* a, const char* b) { return std::strcmp(a, b) == 0; }
// Whether the name is one of the list.
bool OneOf(const char* s, std::initializer_list<const char*> list)
{
    // Linear scan with exact, case-sensitive comparison; an empty list gives false.
    for (const char* v : list)
        if (Is(s, v)) return true;
    return false;
}

// Whole points of a length in micrometres.
std::string Points(DWORD dwMicrometres)
{
    char sz[MUV_TEXT_SIZE] = {};
    // Zero decimals, so the length is printed as whole points.
    MultiUnitValue(dwMicrometres, MUV_MICROMETRE).Print(sz, sizeof(sz), 0, MUV_POINT);
    return sz;
}

// Micrometres as millimetres with three decimals, as the fragments write lengths.
std::string Millimetres3(DWORD dwMicrometres)
{
    char sz[MUV_TEXT_SIZE] = {};
    MultiUnitValue(dwMicrometres, MUV_MICROMETRE).Print(sz, sizeof(sz), 3, MUV_MILLIMETRE);
    return sz;
}

// One rendering function that writes PostScript at each injection point. Its state lives across
// injections for the whole job: the page counter, the list of written resources, and the
// fit-to-page and signature-check latches.
class PSProcServer final : public RenderingFunction {
public:
    // The readers are owned here and are replaced on every successful AttachSystem.
    ~PSProcServer() override { delete m_pReaders; }
    LPCSTR Name() const override { return "PSProcServer"; }

    // Fails, and detaches again, unless the base attach succeeds, a private DEVMODE and a printer
    // handle are present, and the readers report valid. Every other member reaches the readers
    // through R(), so this must succeed before OnInject runs.
    HRESULT AttachSystem(IRenderingSystem* pSystem) override
    {
        const HRESULT hr = RenderingFunction::AttachSystem(pSystem);
        if (FAILED(hr)) return hr;
        if (!m_pPrivateDM || !m_hPrinter) {
            DetachSystem();
            return E_FAIL;
        }
        // A repeated attach drops the previous readers before building new ones for the current
        // printer and DEVMODE.
        delete m_pReaders;
        m_pReaders = new RenderReaders(m_hPrinter, Dm(), m_pCore, m_pdevobj);
        if (!m_pReaders || !m_pReaders->IsValid()) {
            DetachSystem();
            return E_FAIL;
        }
        return S_OK;
    }

    HRESULT OnInject(DWORD dwIndex) override;

private:
    // Null when the private DEVMODE is missing or fails its validity check; the readers are then
    // given no DEVMODE.
    const OEMPrivateDevmode* Dm() const
    {
        auto* p = static_cast<const OEMPrivateDevmode*>(m_pPrivateDM);
        return p && IsValidPrivateDevmode(p) ? p : nullptr;
    }
    // Dereferences without a check: valid only after AttachSystem succeeded.
    RenderReaders& R() { return *m_pReaders; }
    bool Text(LPCSTR k, char* out, DWORD cb = 256) { return R().Text(k, out, cb); }
    // True only when the setting can be read and is set. An unreadable setting counts as off.
    bool On(LPCSTR k)
    {
        bool b = false;
        return R().Bool(k, &b) && b;
    }
    bool Opt(LPCSTR k, char* out, DWORD cb = 256) { return R().Option(k, out, cb); }
    // With no public DEVMODE, every orientation test treats the job as portrait.
    bool Portrait() const { return !m_pPublicDM || m_pPublicDM->dmOrientation != DMORIENT_LANDSCAPE; }
    // A signature job is one whose KTSignature option reads as anything but None. An unreadable
    // option means no signature.
    bool SignatureSet()
    {
        char sz[64] = {};
        return Opt("KTSignature", sz, sizeof(sz)) && !Is(sz, "None");
    }
    // PageRegion is used only when PageSize cannot be read.
    bool PageSize(char* out, DWORD cb) { return Opt("PageSize", out, cb) || Opt("PageRegion", out, cb); }

    // The begin marker is written lazily, before the first non-empty fragment of an injection.
    // OnInject closes it only if m_bBracket became true, so an injection that writes nothing
    // leaves no marker pair.
    void Write(const std::string& s)
    {
        if (s.empty()) return;
        if (!m_bBracket) {
            static const char kBegin[] = "%-OEMPluginInsertBegin\r\n";
            m_pSystem->WriteSpoolBuf(kBegin, sizeof(kBegin) - 1);
            m_bBracket = true;
        }
        m_pSystem->WriteSpoolBuf(s.data(), static_cast<DWORD>(s.size()));
    }
    void Resource(const std::string& name, const std::string& body)
    {
        // The first resource creates OEMPluginDict and leaves it on the dictionary stack. OnInject
        // pops it with end at PSINJECT_ENDPROLOG, and the fragments later call procedures through
        // OEMPluginDict by name.
        if (m_resources.empty()) Write("userdict /OEMPluginDict 100 dict dup begin put\r\n");
        Write("%%BeginResource: file " + name + "\r\n" + body + "\r\n%%EndResource\r\n");
        // The names are listed again at PSINJECT_DOCSUPPLIEDRES.
        m_resources.push_back(name);
    }
    // Writes a PPD feature's own invocation code, framed as a feature block, under the PPD keyword
    // mapped from the internal one.
    void PpdFeature(LPCSTR pszFeature, LPCSTR pszOption)
    {
        if (!m_pCore) return;
        char szFeature[64] = {};
        R().MapKeyword(pszFeature, szFeature, sizeof(szFeature));
        DWORD dwType = 0, cbNeeded = 0;
        // The first call passes no buffer and only asks for the invocation's size.
        m_pCore->GetOptionAttribute(m_pdevobj, 0, szFeature, pszOption, "Invocation", &dwType, nullptr, 0, &cbNeeded);
        // An empty invocation, or one over 64 KB, writes nothing.
        if (!cbNeeded || cbNeeded > 0x10000) return;
        std::string inv(cbNeeded, '\0');
        if (FAILED(m_pCore->GetOptionAttribute(m_pdevobj, 0, szFeature, pszOption, "Invocation", &dwType,
                                               reinterpret_cast<BYTE*>(inv.data()), cbNeeded, &cbNeeded)) ||
            dwType != kADT_BINARY)
            return;
        // Trims the string to the byte count the second call reports.
        inv.resize(cbNeeded);
        Write(std::string("featurebegin{\r\n%%BeginFeature: *") + szFeature + " " + pszOption + "\r\n" + inv +
              "\r\n%%EndFeature\r\n}featurecleanup\r\n");
    }
    void NonPpdFeature(const std::string& name, const std::string& option, const std::string& body)
    {
        Write("featurebegin{\r\n%%BeginNonPPDFeature: OEMPlugin" + name + (option.empty() ? "" : " " + option) + "\r\n" +
              body + "\r\n%%EndNonPPDFeature\r\n}featurecleanup\r\n");
    }
    // The arguments serve both as the option label and as the operands pushed before the Custom
    // ProcSet procedure. For example, "1 5.000 2 3.000" is then followed by /Custom/ProcSet
    // findresource/setimageshift get exec.
    void CustomCall(const std::string& name, const std::string& proc, const std::string& args)
    {
        NonPpdFeature(name, args, args + "/Custom/ProcSet findresource/" + proc + " get exec");
    }

    void AdvancePageCounter();
    // The fragment list of one injection point, in its fixed order.
    void RunList(DWORD dwIndex);
    void RotateSecondPage(DWORD dwIndex);
    void ManualInsertSize(DWORD dwIndex);
    void ImageRotation(DWORD dwIndex);
    void FrameNupOff(DWORD dwIndex);
    void BindingImageShift(DWORD dwIndex);
    void SignatureImageShift(DWORD dwIndex);
    void SheetOrientation(DWORD dwIndex);
    void ColorBalance(DWORD dwIndex);
    void MixedSizeStaple(DWORD dwIndex);
    void LineCorrection(DWORD dwIndex);
    void SignatureOutline(DWORD dwIndex);
    void InsertSheets(DWORD dwIndex);
    void PreConfigSettings(DWORD dwIndex);
    void SignatureAutoFit(DWORD dwIndex);
    void FitToPage(DWORD dwIndex);
    bool SignatureSizeCheck();
    bool SignatureTarget(char* out, DWORD cb);
    void PreConfigColorDuplex();
    std::string RotationOrigin();
    std::string DocPageSize();

    // Owned; built in AttachSystem.
    RenderReaders* m_pReaders = nullptr;
    // Whether the begin marker has been written during the current injection.
    bool m_bBracket = false;
    // Names of the resources written in the prolog, in writing order.
    std::vector<std::string> m_resources;
    // Once cleared (fit-to-page off at the prolog, or no usable paper index at setup), FitToPage
    // writes nothing more for the job. SignatureAutoFit also reads it.
    bool m_bFitActive = true;
    // Cleared by SignatureSizeCheck for size pairs it cannot scale; after that the check always
    // reports no fit.
    bool m_bSigCheck = true;
    // Page counter.
    int m_nLogical = 0, m_nSheet = 0, m_nPosition = 0, m_nPerSheet = 1;
    // Set at the first page: m_bRotateSecond for portrait 2-up and 6-up, m_bNewSheet for each page
    // that starts a sheet.
    bool m_bRotateSecond = false, m_bNewSheet = false;
    // This page's and the last page's DEVMODE and input slot, compared to decide whether a new
    // sheet starts.
    DEVMODEW m_dmCurrent{}, m_dmPrevious{};
    std::string m_slotCurrent, m_slotPrevious;
};

// Counts a new page: its sheet and its place on the sheet, a new sheet starting when the paper or
// tray changes or the sheet is full.
void PSProcServer::AdvancePageCounter()
{
    // Shifts the current page's paper and slot into the previous ones before reading the new
    // page's values.
    m_dmPrevious = m_dmCurrent;
    m_slotPrevious = m_slotCurrent;
    if (m_pPublicDM) std::memcpy(&m_dmCurrent, m_pPublicDM, sizeof(DEVMODEW));
    char szSlot[64] = {};
    m_slotCurrent = Opt("InputSlot", szSlot, sizeof(szSlot)) ? szSlot : "";
    // The first page reads the pages-per-sheet once. A missing or non-positive value means 1, so
    // every page then starts its own sheet.
    if (m_nLogical == 0) {
        m_nLogical = m_nSheet = m_nPosition = 1;
        LONG l = 1;
        m_nPerSheet = R().settings().ReadOptionNumber("%PagePerSheet", &l) && l > 0 ? static_cast<int>(l) : 1;
        // Only portrait 2-up and 6-up jobs rotate the second page. This is fixed for the job at
        // the first page.
        m_bRotateSecond = (m_nPerSheet == 2 || m_nPerSheet == 6) && Portrait();
        m_bNewSheet = true;
    } else {
        // Paper size, length, width and input slot must all match the previous page to share its
        // sheet.
        const bool bSame = m_dmCurrent.dmPaperSize == m_dmPrevious.dmPaperSize &&
                           m_dmCurrent.dmPaperLength == m_dmPrevious.dmPaperLength &&
                           m_dmCurrent.dmPaperWidth == m_dmPrevious.dmPaperWidth && m_slotCurrent == m_slotPrevious;
        // Example with 2 per sheet and unchanged paper: page 1 is sheet 1 position 1; page 2 is
        // position 2 with no new sheet; page 3 is full, so it starts sheet 2 at position 1. A
        // paper or tray change at page 2 would instead start sheet 2 there.
        if (bSame && m_nPosition < m_nPerSheet) {
            ++m_nPosition;
            m_bNewSheet = false;
        } else {
            ++m_nSheet;
            m_nPosition = 1;
            m_bNewSheet = true;
        }
        ++m_nLogical;
    }
    KTPS_LOG(DBG_NOTICE, "PageCount: cLogical(%d), cPhysical(%d), cNup(%d)\n", m_nLogical, m_nSheet, m_nPosition);
}

// Writes the fragments of one injection point, bracketed in the stream when any fragment wrote.
HRESULT PSProcServer::OnInject(DWORD dwIndex)
{
    // The bracket state is per injection, so each injection opens its own marker pair.
    m_bBracket = false;
    // The readers are pointed at the current private DEVMODE at the defaults and at each page
    // setup, so the page fragments read that page's settings.
    if (dwIndex == PSINJECT_BEGINDEFAULTS || dwIndex == PSINJECT_BEGINPAGESETUP) R().SetDevmode(Dm());
    if (dwIndex == PSINJECT_BEGINSETUP) {
        char sz[64] = {};
        // Side effect: a DFax job has its public copy count forced to 1 at setup.
        if (Text("$JobType", sz, sizeof(sz)) && Is(sz, "DFax") && m_pPublicDM) m_pPublicDM->dmCopies = 1;
    }
    if (dwIndex == PSINJECT_DOCSUPPLIEDRES) {
        // This point only lists the resources written so far; no fragment list runs here.
        for (const std::string& name : m_resources) Write("%%+ procset " + name + "\r\n");
    } else {
        if (dwIndex == PSINJECT_BEGINPAGESETUP) {
            AdvancePageCounter();
            // Page counting must precede the lists: m_bNewSheet decides whether the new-sheet
            // lists run. The new-sheet-begin list is written before this point's own list.
            if (m_bNewSheet) RunList(INJECT_NEWSHEET_BEGIN);
        }
        // The new-sheet-end list is written before the normal end-of-page-setup list.
        if (dwIndex == PSINJECT_ENDPAGESETUP && m_bNewSheet) RunList(INJECT_NEWSHEET_END);
        RunList(dwIndex);
        // Pops OEMPluginDict, which the first Resource call pushed.
        if (dwIndex == PSINJECT_ENDPROLOG && !m_resources.empty()) Write("end\r\n");
    }
    if (m_bBracket) {
        static const char kEnd[] = "%-OEMPluginInsertEnd\r\n";
        m_pSystem->WriteSpoolBuf(kEnd, sizeof(kEnd) - 1);
    }
    m_bBracket = false;
    return S_OK;
}

// Where a rotated page turns: the corner of the imageable area the orientation and mirroring
// choose, in points.
std::string PSProcServer::RotationOrigin()
{
    // The imageable area the host gave through GetPDEVAdjustment, kept in the device block.
    LONG rc[4] = {};
    // Left, top, right and bottom stay zero when there is no OEM device block.
    if (m_pdevobj && m_pdevobj->pdevOEM) std::memcpy(rc, static_cast<const OEMPDEV*>(m_pdevobj->pdevOEM)->rcMargin, sizeof(rc));
    char szMirror[32] = {}, szOrient[32] = {};
    const bool bMirror = Opt("%Mirroring", szMirror, sizeof(szMirror)) && Is(szMirror, "True");
    Opt("%Orientation", szOrient, sizeof(szOrient));
    LONG x = 0, y = 0;
    const LONG L = rc[0], T = rc[1], Rt = rc[2], B = rc[3];
    // Portrait takes the right edge (the left when mirrored) at the top. Landscape takes the same
    // x at the bottom. Any other orientation takes the left edge (the right when mirrored) at the
    // top.
    if (Is(szOrient, "Portrait")) {
        x = bMirror ? L : Rt;
        y = T;
    } else if (Is(szOrient, "Landscape")) {
        x = bMirror ? L : Rt;
        y = B;
    } else {
        x = bMirror ? Rt : L;
        y = T;
    }
    auto conv = [](LONG v) {
        // Converts micrometres to points in units of 1/100000 point: 72 points per inch, 25400
        // micrometres per inch. For example, 25400 gives u = 7200000, printed as "72.00000".
        const long long u = static_cast<long long>(v) * 7200000 / 25400;
        char sz[32];
        std::snprintf(sz, sizeof(sz), "%lld.%05lld", u / 100000, (u < 0 ? -u : u) % 100000);
        return std::string(sz);
    };
    return conv(x) + " " + conv(y);
}

// The document's paper size in points, width then length, from the public DEVMODE.
std::string PSProcServer::DocPageSize()
{
    if (!m_pPublicDM) return {};
    // DEVMODE paper dimensions are in tenths of a millimetre; times 100 gives micrometres.
    // Non-positive values become 0. The trailing space lets the next operands follow directly.
    const DWORD w = static_cast<DWORD>(m_pPublicDM->dmPaperWidth > 0 ? m_pPublicDM->dmPaperWidth : 0) * 100;
    const DWORD l = static_cast<DWORD>(m_pPublicDM->dmPaperLength > 0 ? m_pPublicDM->dmPaperLength : 0) * 100;
    return Points(w) + " " + Points(l) + " ";
}

// The paper a signature (booklet) job is laid out for: the signature size, or the page itself (else
// the locale's paper) for None and tray sizes.
bool PSProcServer::SignatureTarget(char* out, DWORD cb)
{
    char szSig[64] = {}, szPage[64] = {};
    // Both the signature size and a page size must be readable.
    if (!Opt("KTSigSize", szSig, sizeof(szSig)) || !PageSize(szPage, sizeof(szPage))) return false;
    const char* t = nullptr;
    // None or any name containing Tray uses the page's own paper when it is one of the listed
    // sizes. Otherwise it uses the locale's: 1 gives Letter, 5 gives Legal, anything else A4.
    if (Is(szSig, "None") || std::strstr(szSig, "Tray")) {
        if (OneOf(szPage, {"A3", "A4", "A5", "B4", "B5", "Letter", "Tabloid", "Statement"})) {
            t = szPage;
        } else {
            const int n = GetLocalePaperSize();
            t = n == 1 ? "Letter" : n == 5 ? "Legal" : "A4";
        }
    } else if (Is(szSig, "A3")) t = "A3";
    else if (Is(szSig, "A4")) t = "A4";
    else if (Is(szSig, "B4")) t = "B4";
    else if (Is(szSig, "LT")) t = "Letter";
    else if (Is(szSig, "DL")) t = "Tabloid";
    // An unlisted signature size gives no target, and fit-to-page setup then writes nothing.
    if (!t) return false;
    std::snprintf(out, cb, "%s", t);
    return true;
}

// Whether a signature job must be scaled to its paper: false for mixed families it cannot scale
// between, and once the check is off.
bool PSProcServer::SignatureSizeCheck()
{
    char szSig[64] = {}, szPage[64] = {};
    bool bNoFtp = false;
    // Any unreadable input, including $NoSignatureFTP, means no fitting. This path does not clear
    // m_bSigCheck.
    if (!m_bSigCheck || !Opt("KTSigSize", szSig, sizeof(szSig)) || !PageSize(szPage, sizeof(szPage)) ||
        !R().Bool("$NoSignatureFTP", &bNoFtp))
        return false;
    auto pageFamily = [](const char* p) -> char {
        if (OneOf(p, {"A3", "A4", "A5"})) return 'A';
        if (OneOf(p, {"B4", "B5"})) return 'B';
        if (OneOf(p, {"Letter", "Tabloid", "Statement"})) return 'L';
        return 0;
    };
    const char page = pageFamily(szPage);
    bool bFuncChange = false;
    R().settings().ReadOptionBool("KTSigFuncChange", &bFuncChange);
    // These pairs turn the check off for the rest of the job: a Tray signature on an unlisted page
    // size, or LT while KTSigFuncChange is set.
    if ((!page && std::strstr(szSig, "Tray")) || (bFuncChange && Is(szSig, "LT"))) {
        m_bSigCheck = false;
        return false;
    }
    // Without $NoSignatureFTP every remaining signature job is fitted.
    if (!bNoFtp) return true;
    char sig = 0;
    if (OneOf(szSig, {"A3", "A4"})) sig = 'A';
    else if (Is(szSig, "B4")) sig = 'B';
    else if (OneOf(szSig, {"LT", "DL"})) sig = 'L';
    // With it, fitting is skipped only when page and signature share a known family. A4 pages with
    // an A3 signature give no fit; A4 with B4 gives a fit; an unlisted size on either side gives a
    // fit.
    if (!page || !sig) return true;
    return page != sig;
}

// Scales pages to the chosen paper: a resource at the prolog, the target at setup, and the page bracket.
void PSProcServer::FitToPage(DWORD dwIndex)
{
    // Each step relies on the prolog decision: a job found off there writes no setup or page
    // fragments.
    if (!m_bFitActive) return;
    if (dwIndex == PSINJECT_ENDPROLOG) {
        bool bOn = false;
        if (SignatureSet()) {
            bOn = SignatureSizeCheck();
        } else {
            LONG l = 0;
            bOn = R().Long("$FitToPage", &l) && l != 0;
        }
        // Off at the prolog clears the latch, so later points write nothing and the resource is
        // never defined.
        if (!bOn) {
            m_bFitActive = false;
            return;
        }
        Resource("OEMFitToPage 2.0 0", kFitToPage);
    } else if (dwIndex == PSINJECT_BEGINSETUP) {
        char szTarget[64] = {};
        if (SignatureSet()) {
            if (!SignatureTarget(szTarget, sizeof(szTarget))) return;
        } else {
            LONG nPos = 0;
            if (!R().Long("$FitToPage", &nPos) || !m_pCore) return;
            char list[3072] = {};
            DWORD cbNeeded = 0;
            // EnumOptions returns the option names as consecutive zero-terminated strings.
            if (FAILED(m_pCore->EnumOptions(m_pdevobj, 0, "PageSize", list, sizeof(list), &cbNeeded)) || !list[0]) {
                KTPS_LOG(DBG_ERROR, "EnumOptions Failed.");
                return;
            }
            const char* p = list;
            // $FitToPage is a 1-based index into that list. For example, 3 skips the first two
            // names.
            for (LONG i = 1; *p && i < nPos; ++i) p += std::strlen(p) + 1;
            // An index below 1 or past the last name turns fit-to-page off for the job.
            if (nPos < 1 || !*p) {
                m_bFitActive = false;
                return;
            }
            std::snprintf(szTarget, sizeof(szTarget), "%.63s", p);
        }
        if (Is(szTarget, "CustomPageSize") || !m_pCore) return;  // no dimensions to scale to
        LONG size[2] = {}, area[4] = {};
        DWORD dwType = 0, cbNeeded = 0;
        // Both attributes are read as four-byte LONGs into fixed arrays. A failed call or an
        // unexpected attribute type skips the setup call, but the latch stays set.
        if (FAILED(m_pCore->GetOptionAttribute(m_pdevobj, 0, "PageSize", szTarget, "PaperDimension", &dwType,
                                               reinterpret_cast<BYTE*>(size), sizeof(size), &cbNeeded)) ||
            dwType != kADT_SIZE)
            return;
        if (FAILED(m_pCore->GetOptionAttribute(m_pdevobj, 0, "PageSize", szTarget, "ImageableArea", &dwType,
                                               reinterpret_cast<BYTE*>(area), sizeof(area), &cbNeeded)) ||
            dwType != kADT_RECT)
            return;
        auto pt = [](LONG v) { return Points(static_cast<DWORD>(v > 0 ? v : 0)); };
        // Order matters: FitToPageInit pops these eight numbers last-first into OrigX, OrigY,
        // NewX, NewY and the four margin names. They are the document paper, the target paper and
        // the four margins derived from the target's imageable area.
        Write(DocPageSize() + pt(size[0]) + " " + pt(size[1]) + " " + pt(size[1] - area[1]) + " " + pt(area[3]) + " " +
              pt(area[0]) + " " + pt(size[0] - area[2]) + " OEMPluginDict /FitToPageInit get exec\r\n");
    } else if (dwIndex == PSINJECT_BEGINPAGESETUP) {
        // Each page updates only the original size, so mixed page sizes scale from their own
        // paper.
        Write(DocPageSize() + "OEMPluginDict /FitToPageSet get exec\r\n");
    } else if (dwIndex == PSINJECT_ENDPAGESETUP) {
        // Applied at the end of page setup, after the page's matrix is in place, which FitToPage
        // compares against PrimaryMatrix.
        Write("OEMPluginDict /FitToPage get exec\r\n");
    }
}

// The pre-configuration's colour mode and duplex, written as procedures the setup runs; fax and box
// jobs always print one-sided.
void PSProcServer::PreConfigColorDuplex()
{
    const PreConfigList* pList = R().preconfig();
    if (!pList) return;
    bool bInit = false;
    // An unreadable $InitSetting counts as false.
    R().Bool("$InitSetting", &bInit);
    bool bDict = false;
    auto dict = [&] {
        // The two-entry dictionary is created at most once per call, before the first procedure is
        // stored.
        if (!bDict) Write("userdict/$$OEMPreConfigDict 2 dict put\r\n");
        bDict = true;
    };
    if (const PreConfigEntry* c = pList->Find("KTColorMode"); c && !bInit) {
        dict();
        const char* model = Is(c->szOption, "Black") ? "/DeviceGray" : Is(c->szOption, "Color") ? "/DeviceCMYK" : nullptr;
        if (model)
            Write(std::string("userdict/$$OEMPreConfigDict get/ColorMode{1 dict dup/ProcessColorModel") + model +
                  " put setpagedevice}put\r\n");
    }
    if (const PreConfigEntry* d = pList->Find("Duplex")) {
        char szJob[64] = {};
        Text("$JobType", szJob, sizeof(szJob));
        std::string value;
        // Fax and box jobs are forced to None whether or not initial settings are on. Other jobs
        // keep the pre-configured duplex only when $InitSetting is false.
        if (OneOf(szJob, {"DFax", "Box"})) value = "None";
        else if (!bInit) value = d->szOption;
        else return;
        const char* fill = nullptr;
        if (value == "None") fill = "1 dict dup/Duplex false put dup setpagedevice";
        else if (value == "DuplexNoTumble") fill = "2 dict dup/Duplex true put dup/Tumble false put setpagedevice";
        else if (value == "DuplexTumble") fill = "2 dict dup/Duplex true put dup/Tumble true put setpagedevice";
        // The dictionary is created even when the duplex value matches none of the three
        // procedures.
        dict();
        if (fill) Write(std::string("userdict/$$OEMPreConfigDict get/Duplex{") + fill + "}put\r\n");
    }
}

// Runs the fragment list at one injection point; each fragment checks its point and settings itself.
void PSProcServer::RunList(DWORD I)
{
    RotateSecondPage(I);
    ManualInsertSize(I);
    ImageRotation(I);
    // The other fragments return early at points they do not handle. FitToPage is called only at
    // these four, which are the points it acts on.
    if (I == PSINJECT_ENDPROLOG || I == PSINJECT_BEGINSETUP || I == PSINJECT_BEGINPAGESETUP || I == PSINJECT_ENDPAGESETUP)
        FitToPage(I);
    FrameNupOff(I);
    BindingImageShift(I);
    SignatureImageShift(I);
    SheetOrientation(I);
    ColorBalance(I);
    MixedSizeStaple(I);
    LineCorrection(I);
    SignatureOutline(I);
    InsertSheets(I);
    PreConfigSettings(I);
    SignatureAutoFit(I);
}

// The second page of a rotated 2-up / 6-up sheet turns half round.
void PSProcServer::RotateSecondPage(DWORD I)
{
    char sz[256] = {};
    // Runs when a new sheet ends its page setup, for portrait 2-up or 6-up jobs whose printer
    // reports the rotate-second capability and whose output format is readable.
    if (I != INJECT_NEWSHEET_END || !m_bRotateSecond || !R().data().TestCapability(PDCAP_ROTATE_SECOND) ||
        !Opt("%OutputFormat", sz))
        return;
    // The Portability format also restores and re-saves pagesave around the rotation; otherwise
    // the two fragments are the same.
    if (Is(sz, "Portability"))
        Write("userdict pagesave restore\r\ngrestore\r\ngrestore\r\n180 rotate\r\nclippath pathbbox exch 4 -1 roll add 3 1 "
              "roll add translate\r\nstartpage\r\ngsave userdict begin /pagesave save def end mysetup concat colspRefresh\r\n");
    else
        Write("grestore\r\ngrestore\r\n180 rotate\r\nclippath pathbbox exch 4 -1 roll add 3 1 roll add translate\r\n"
              "startpage\r\ngsave mysetup concat colspRefresh\r\n");
}

// The insert sheet of a manual size.
void PSProcServer::ManualInsertSize(DWORD I)
{
    LONG w = 0, h = 0;
    if (I != PSINJECT_ENDSETUP || !On("$IntUserSize") || !R().Long("$IntUserPtWidth", &w) ||
        !R().Long("$IntUserPtHeight", &h))
        return;
    char body[512];
    // ManualDirection is 1 when the width is at least the height. For example, 842 by 595 gives 1
    // and 595 by 842 gives 0. The insert sheet is set only when the Custom ProcSet defines
    // setinsertsheet.
    std::snprintf(body, sizeof(body),
                  "/Custom /ProcSet findresource dup /setinsertsheet known {\r\n    /setinsertsheet get 2 dict dup\r\n"
                  "    /ManualPageSize [%ld %ld] put\r\n    dup /ManualDirection %d put\r\n    exch exec pop\r\n}{pop} ifelse",
                  static_cast<long>(w), static_cast<long>(h), w >= h ? 1 : 0);
    NonPpdFeature("IntManualSize", "Custom", body);
}

// Image rotation: the procedure in the prolog, its call on each page the setting names.
void PSProcServer::ImageRotation(DWORD I)
{
    char sz[256] = {};
    if ((I != PSINJECT_ENDPROLOG && I != PSINJECT_ENDPAGESETUP) || !Text("$ImageRotation", sz) || Is(sz, "None")) return;
    if (I == PSINJECT_ENDPROLOG) {
        Resource("OEMVerticalRotation 1.0 0", kVerticalRotation);
        return;
    }
    if (Is(sz, "All") || (Is(sz, "PortOnly") && Portrait()) || (Is(sz, "LandOnly") && !Portrait()))
        Write(RotationOrigin() + " OEMPluginDict /VerticalRotation get exec\r\n");
}

// Frame N-up off.
void PSProcServer::FrameNupOff(DWORD I)
{
    char sz[256] = {};
    if (I == PSINJECT_ENDSETUP && On("$DisableFrameNup") && Opt("%PagePerSheet", sz) && !Is(sz, "1"))
        NonPpdFeature("FrameNup", "False", "/framenup where {pop /framenup false store} if");
}

// The image shift for binding margins.
void PSProcServer::BindingImageShift(DWORD I)
{
    char sz[256] = {};
    LONG front = 0, back = 0;
    if (I != PSINJECT_ENDSETUP || !Text("$BindMarginLocation", sz) || Is(sz, "None") ||
        !R().Long("$BindMarginFrontWidth", &front) || !R().Long("$BindMarginBackWidth", &back))
        return;
    int f = 0, b = 0;
    // Each location pairs a front code with the opposite back code. An unlisted location leaves
    // both codes at 0, but the call is still written.
    if (OneOf(sz, {"TopSef", "TopLef"})) f = 1, b = 2;
    else if (OneOf(sz, {"BottomSef", "BottomLef"})) f = 2, b = 1;
    else if (OneOf(sz, {"LeftSef", "LeftLef"})) f = 3, b = 4;
    else if (OneOf(sz, {"RightSef", "RightLef"})) f = 4, b = 3;
    char args[256] = {};
    // Widths are read in micrometres and written as millimetres with three decimals, so 5000 is
    // written as five millimetres.
    std::snprintf(args, sizeof(args), "%d %s %d %s", f, Millimetres3(static_cast<DWORD>(front)).c_str(), b,
                  Millimetres3(static_cast<DWORD>(back)).c_str());
    CustomCall("ImageShift", "setimageshift", args);
}

// The signature's image shift by the saddle margin.
void PSProcServer::SignatureImageShift(DWORD I)
{
    LONG w = 0;
    if (I == PSINJECT_ENDSETUP && SignatureSet() && On("$SaddleMargin") && R().Long("$SaddleMarginWidth", &w))
        CustomCall("SignatureImageShift", "setsignatureimageshift", Millimetres3(static_cast<DWORD>(w)));
}

// The paper orientation of each new sheet; 2-up and 6-up sheets turn the other way.
void PSProcServer::SheetOrientation(DWORD I)
{
    if (I != INJECT_NEWSHEET_BEGIN) return;
    int n = 0;
    // Portrait gives 1 for 2-up and 6-up and 0 otherwise; landscape gives the reverse.
    if (m_nPerSheet == 2 || m_nPerSheet == 6) n = Portrait() ? 1 : 0;
    else n = Portrait() ? 0 : 1;
    CustomCall("PaperOrientation", "setpaperorientation", std::to_string(n));
}

// The colour balance: one call for every density that is set.
void PSProcServer::ColorBalance(DWORD I)
{
    if (I != PSINJECT_BEGINSETUP || !On("$ColorBalanceAdjustment")) return;
    // Up to twelve calls, one for each colour and level whose $ColorDensity_ keyword can be read;
    // unreadable ones are skipped.
    for (const char* colour : {"Cyan", "Magenta", "Yellow", "Black"}) {
        for (const char* level : {"High", "Middle", "Low"}) {
            char kw[64];
            std::snprintf(kw, sizeof(kw), "$ColorDensity_%s%s", colour, level);
            LONG v = 0;
            if (!R().Long(kw, &v)) continue;
            char args[256] = {};
            std::snprintf(args, sizeof(args), "/%s/%s %d", colour, level, static_cast<int>(v));
            CustomCall("ColorDensity", "setcolorbalance", args);
        }
    }
}

// Finisher A staples mixed sizes only along the paper's long edge: otherwise no staple.
void PSProcServer::MixedSizeStaple(DWORD I)
{
    char sz[256] = {}, orientation[256] = {};
    if (I != PSINJECT_ENDSETUP || !On("$MixSizedStapleDocument") || !R().OptionIs("KTOutputOptions", "FinisherTypeA") ||
        !PageSize(sz, sizeof(sz)) || !Opt("%Orientation", orientation))
        return;
    // Stapling is cancelled for the listed large sizes in portrait, and for any other size in
    // landscape.
    const bool bLarge = OneOf(sz, {"A3", "B4", "Tabloid", "KT8-KAI", "KT8-KAI-GCO"});
    if ((bLarge && Is(orientation, "Portrait")) || (!bLarge && Is(orientation, "Landscape"))) PpdFeature("KTStaple", "None");
}

// Line correction.
void PSProcServer::LineCorrection(DWORD I)
{
    char sz[256] = {};
    if (I == PSINJECT_ENDSETUP && Text("$LineCorrection", sz) && Is(sz, "True")) Write(kLineCorrection);
}

// The signature's outline, unless frames are switched off.
void PSProcServer::SignatureOutline(DWORD I)
{
    bool b = true;
    // b starts true, so an unreadable $DisableFrameNup also draws no outline; only a readable
    // false draws it.
    if (I == PSINJECT_ENDPAGESETUP && SignatureSet() && R().Bool("$DisableFrameNup", &b) && !b)
        PpdFeature("KTSigDrawOutline", "True");
}

// The insert sheets at their page numbers, as many as fit the list.
void PSProcServer::InsertSheets(DWORD I)
{
    char sz[256] = {};
    if (I != PSINJECT_ENDSETUP || !Opt("KTIntSheet", sz) || Is(sz, "None")) return;
    char list[100] = {};
    size_t n = 0;
    // Up to twenty locations. Zero or unreadable ones are skipped, and only the first location is
    // written without a leading space.
    for (int i = 1; i <= 20; ++i) {
        char kw[32];
        std::snprintf(kw, sizeof(kw), "$SeparatorLocation%d", i);
        LONG v = 0;
        if (!R().Long(kw, &v) || v == 0) continue;
        char item[16];
        const int cch = std::snprintf(item, sizeof(item), i == 1 ? "%ld" : " %ld", static_cast<long>(v));
        // The text stays within 99 characters, so the zero-filled buffer keeps its terminator; the
        // first location that would overflow ends the list.
        if (cch < 0 || n + static_cast<size_t>(cch) > 99) break;
        std::memcpy(list + n, item, static_cast<size_t>(cch));
        n += static_cast<size_t>(cch);
    }
    NonPpdFeature("IntSheet", sz,
                  std::string("1 dict dup/SeparatorPages[") + list + "]put\r\n/Custom/ProcSet findresource/setcoverseparator get exec");
}

// The pre-configured colour mode and duplex, when the printer's initial settings ask for them.
void PSProcServer::PreConfigSettings(DWORD I)
{
    DWORD dw = 0;
    // Only the readability of $InitSetting is tested here; its value is not. PreConfigColorDuplex
    // reads it again and decides.
    if (I == PSINJECT_BEGINSETUP && R().settings().GetBool("$InitSetting", &dw)) PreConfigColorDuplex();
}

// The signature's auto-fit, and the matrix fit-to-page scales from when it is on.
void PSProcServer::SignatureAutoFit(DWORD I)
{
    bool bAuto = false;
    if (I != PSINJECT_ENDSETUP || !SignatureSet() || !On("$SaddleMargin") || !R().Bool("$AutoFit", &bAuto)) return;
    const char* v = bAuto ? "true" : "false";
    NonPpdFeature("SignatureAutoFit", v,
                  std::string("/Custom/ProcSet findresource/setsignatureautoscale 2 copy known\r\n{get ") + v +
                      " exch exec}{pop pop} ifelse");
    // With auto-fit on and fit-to-page still active, the current matrix becomes the PrimaryMatrix
    // that FitToPage later measures the page against.
    if (bAuto && m_bFitActive) Write("OEMPluginDict/PrimaryMatrix matrix currentmatrix put\r\n");
}

}  // namespace

// The caller owns the returned object.
RenderingFunction* CreatePSProcServerFunction() { return new PSProcServer; }
