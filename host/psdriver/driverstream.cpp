#include "driverstream.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <vector>

#include "common/kwprefix.h"
#include "docreader.h"
#include "dscreader.h"
#include "jobdevmode.h"
#include "ppdcustomsize.h"
#include "platform/spooljob.h"

namespace psdriver {

namespace {

const char kProlog[] =
    "/featurebegin{countdictstack mark}bind def\r\n"
    "/featurecleanup{stopped{(%%[ Lumeno: a feature failed ]%%)= flush}if cleartomark countdictstack exch sub dup 0 gt"
    "{{end}repeat}{pop}ifelse}bind def\r\n"
    "/mysetup [1 0 0 1 0 0] def\r\n"
    "/colspRefresh{}bind def\r\n"
    "/startpage{gsave}bind def\r\n"
    "/d{def}bind def\r\n";

// A feature invocation as the driver writes it, each in its own failure bracket.
std::string FeatureInvocation(const std::string& keyword, const std::string& choice, const std::string& code)
{
    return "featurebegin{\r\n%%BeginFeature: *" + keyword + " " + choice + "\r\n" + code +
           "\r\n%%EndFeature\r\n}featurecleanup\r\n";
}

std::string FeatureInvocation(const ppd_option_t* opt, const ppd_choice_t* c)
{
    return FeatureInvocation(opt->keyword, c->choice, c->code);
}

// Whether an option is invoked in the document setup: not page regions, exit-server or JCL
// code, nor the printer's installable options.
bool IsSetupFeature(const ppd_group_t& group, const ppd_option_t& opt)
{
    if (std::strcmp(opt.keyword, "PageRegion") == 0) return false;
    if (opt.section == PPD_ORDER_EXIT || opt.section == PPD_ORDER_JCL) return false;
    return std::string(group.name) != "InstallableOptions";
}

// The invocations of the chosen options in the document setup.
void WriteFeatures(Host& h)
{
    // The document setup invokes every chosen option that has code, in the order the PPD's
    // OrderDependency gives (the PPD's own order among equal numbers), as CUPS emits them.
    std::vector<std::pair<const ppd_option_t*, std::string>> chosen;
    for (int g = 0; g < h.ppd->num_groups; ++g) {
        for (int o = 0; o < h.ppd->groups[g].num_options; ++o) {
            const ppd_option_t* opt = &h.ppd->groups[g].options[o];
            if (!IsSetupFeature(h.ppd->groups[g], *opt)) continue;
            const ppd_choice_t* c = ppdFindMarkedChoice(h.ppd, opt->keyword);
            if (IsCustomPaper(c)) {
                // The custom size is the PPD's own code, given the size the host keeps.
                const std::string code = CustomPaperCode(h.ppd, h.core->Option(kCustomPageSizeSetting));
                if (!code.empty()) chosen.emplace_back(opt, FeatureInvocation("CustomPageSize", "True", code));
            } else if (c && c->code && *c->code) {
                chosen.emplace_back(opt, FeatureInvocation(opt, c));
            }
        }
    }
    std::stable_sort(chosen.begin(), chosen.end(),
                     [](const auto& a, const auto& b) { return a.first->order < b.first->order; });
    for (const auto& [opt, text] : chosen) h.Put(text);
}

// The setup's paper choices, restored before each page applies its own.
struct PaperChoices {
    std::string pageSize, inputSlot;
};

// The paper choices marked in the PPD now.
PaperChoices MarkedPaper(ppd_file_t* ppd)
{
    const ppd_choice_t* size = ppdFindMarkedChoice(ppd, "PageSize");
    const ppd_choice_t* slot = ppdFindMarkedChoice(ppd, "InputSlot");
    return {size ? size->choice : "", slot ? slot->choice : ""};
}

// Marks an option when the PPD knows it; nothing for an empty or unknown one.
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

}  // namespace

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
    h.result->paper = paper ? DriverChoiceName(paper) : "";
    return layout;
}

namespace {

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

}  // namespace

// The marked paper's size in points (A4 when the PPD gives none).
void MarkedPaperSize(ppd_file_t* ppd, double* width, double* height)
{
    const ppd_choice_t* c = ppdFindMarkedChoice(ppd, "PageSize");
    const ppd_size_t* size = c ? ppdPageSize(ppd, c->choice) : nullptr;
    *width = size ? size->width : 595;
    *height = size ? size->length : 842;
}

namespace {

// A length in points as PostScript reads it.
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

// Where the stream is in the document's structure.
enum class Part { Header, Prolog, Between, Setup, Page, Trailer };

// Writes one document as the driver's stream: the driver's own parts around the document's,
// each page set up by the driver and placed on the sheet being filled.
class StreamWriter {
public:
    StreamWriter(Host& h, FILE* in, const Layout& layout);
    // Writes the whole stream.
    void Run(const std::string& title);

private:
    void WriteHead(const std::string& title);
    void PlanOrder();
    bool NextLine(std::string* line);
    void TakeLine(const std::string& line);
    bool TakeComment(const std::string& line);
    void NoteDocumentMedium(const std::string& line);
    void EndProlog();
    void EndSetup();
    void EndPage();
    void EndSheet();
    void PlaceOnSheet(const PaperChoices& paper);
    void BeginPage(const std::string& label, const PageMedia& media);
    void ReleasePage();
    void WriteTail();

    Host& h;
    FILE* in;
    const Layout& layout;
    const bool portable;
    const PaperChoices setupPaper;
    std::vector<DocumentMedium> documentMedia;
    bool inDocumentMedia = false;
    Part part = Part::Header;
    // The document in its own order, or its pages in the layout's order.
    LineReader reader;
    std::unique_ptr<PlannedLines> planned;
    int documentPages = 0;
    PageLookahead lookahead;
    bool setupDone = false;
    int pages = 0;
    // The sheet being filled: the host ends it when it is full or the paper changes.
    bool sheetOpen = false;
    int position = 0;
    PaperChoices sheetPaper;
};

// The writer of one job: the output format and the setup's paper as the options left them.
StreamWriter::StreamWriter(Host& host, FILE* input, const Layout& l)
    : h(host), in(input), layout(l), portable(host.core->Option("%OutputFormat") == "Portability"), setupPaper(MarkedPaper(host.ppd)),
      reader(input)
{
}

// The driver's header comments, defaults and prolog.
void StreamWriter::WriteHead(const std::string& title)
{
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
}

// A layout that moves pages reads them in its planned order, from an index of the document.
void StreamWriter::PlanOrder()
{
    if (layout.Natural()) return;
    PageIndex index;
    documentPages = IndexPages(in, &index) ? index.Count() : 0;
    if (documentPages > 0)
        planned = std::make_unique<PlannedLines>(in, index, PlanPages(layout, documentPages));
    else
        reader.Seek(0);
}

// The next line in the order the layout reads the document.
bool StreamWriter::NextLine(std::string* line) { return planned ? planned->Next(line) : reader.Next(line); }

// The head, the document with the driver's structure, then the tail.
void StreamWriter::Run(const std::string& title)
{
    WriteHead(title);
    PlanOrder();
    std::string line;
    for (;;) {
        // A page's drawing goes on in runs of whole lines; only "%%" lines are looked at.
        std::string_view run;
        if (!planned && part == Part::Page && !lookahead.Active() && reader.NextPlain(&run)) {
            h.Put(run);
            continue;
        }
        if (!NextLine(&line)) break;
        TakeLine(line);
    }
    WriteTail();
}

// One line of the document: held while a page's setup is looked at, taken as structure, or
// passed on.
void StreamWriter::TakeLine(const std::string& line)
{
    if (lookahead.Active()) {
        if (lookahead.Take(line)) return;
        ReleasePage();
    }
    if (line.size() >= 2 && line[0] == '%' && line[1] == '%' && TakeComment(line)) return;
    if (part == Part::Header) {
        // A document without DSC structure is one page.
        if (!line.empty() && line[0] == '%') return;
        BeginPage("1", PageMedia{});
        h.Put(line);
        return;
    }
    if (part == Part::Trailer) return;
    h.Put(line);
}

// A "%%" line the driver answers with its own structure; false when it is passed on.
bool StreamWriter::TakeComment(const std::string& line)
{
    if (StartsWith(line, "%%Page:")) {
        lookahead.Start(PageLabel(line, pages));
        return true;
    }
    if (part == Part::Header) NoteDocumentMedium(line);
    if (part == Part::Header && (StartsWith(line, "%%EndComments") || line[2] != '+')) {
        if (StartsWith(line, "%%BeginProlog")) {
            part = Part::Prolog;
        } else if (StartsWith(line, "%%BeginSetup")) {
            EndProlog();
            part = Part::Setup;
        }
        return true;  // the document's own header comments are replaced by the driver's
    }
    if (StartsWith(line, "%%BeginProlog") && part != Part::Page) {
        part = Part::Prolog;
        return true;
    }
    if (StartsWith(line, "%%EndProlog") && part == Part::Prolog) {
        EndProlog();
        part = Part::Between;
        return true;
    }
    if (StartsWith(line, "%%BeginSetup") && (part == Part::Between || part == Part::Header)) {
        if (part == Part::Header) EndProlog();
        part = Part::Setup;
        return true;
    }
    if (StartsWith(line, "%%EndSetup") && part == Part::Setup) {
        EndSetup();
        part = Part::Between;
        return true;
    }
    if (StartsWith(line, "%%Trailer")) {
        if (part == Part::Page) EndPage();
        part = Part::Trailer;
        return true;
    }
    return StartsWith(line, "%%EOF") || StartsWith(line, "%%Pages:");
}

// The header's "%%DocumentMedia:" and its continuation lines.
void StreamWriter::NoteDocumentMedium(const std::string& line)
{
    if (StartsWith(line, "%%DocumentMedia:")) inDocumentMedia = true;
    else if (!StartsWith(line, "%%+")) inDocumentMedia = false;
    DocumentMedium medium;
    if (inDocumentMedia && ParseDocumentMedium(line, &medium)) documentMedia.push_back(medium);
}

// The end of the prolog and the beginning of the setup, with the PPD's chosen features.
void StreamWriter::EndProlog()
{
    h.Inject(PSINJECT_ENDPROLOG);
    h.Put("%%EndProlog\r\n%%BeginSetup\r\n");
    h.Inject(PSINJECT_BEGINSETUP);
    FollowCopies(h, layout, planned.get(), documentPages);
    WriteFeatures(h);
}

// The end of the setup, once.
void StreamWriter::EndSetup()
{
    if (setupDone) return;
    setupDone = true;
    h.Inject(PSINJECT_ENDSETUP);
    h.Put("%%EndSetup\r\n");
}

// The end of a page: its state restored, the page sent, progress told.
void StreamWriter::EndPage()
{
    h.Put(portable ? "\r\npagesave restore grestore grestore\r\n" : "\r\ngrestore grestore\r\n");
    h.Put("userdict /LumenoSheetSave get restore\r\n%%PageTrailer\r\n");
    h.Drain();
    h.sendPage(&h.surf);
    if (h.progress) h.progress(pages, platform::SpooledJobBytes(h.hPrinter));
}

// The end of the sheet being filled, when one is open.
void StreamWriter::EndSheet()
{
    if (!sheetOpen) return;
    sheetOpen = false;
    ++h.result->sides;
    if (!layout.Identity()) h.Put("LumenoEndSheet\r\n");
}

// The next place for a page: on the open sheet while it has room and the paper stays, else on
// a new sheet.
void StreamWriter::PlaceOnSheet(const PaperChoices& paper)
{
    const bool samePaper = paper.pageSize == sheetPaper.pageSize && paper.inputSlot == sheetPaper.inputSlot;
    if (sheetOpen && samePaper && position + 1 < layout.perSheet) {
        ++position;
        return;
    }
    EndSheet();
    sheetOpen = true;
    position = 0;
    sheetPaper = paper;
}

// A new page: the parts before it ended, its place and paper, and the driver's page setup.
void StreamWriter::BeginPage(const std::string& label, const PageMedia& media)
{
    if (part == Part::Header || part == Part::Prolog) EndProlog();
    EndSetup();
    if (part == Part::Page) EndPage();
    PlaceOnSheet(PaperOfPage(h.ppd, setupPaper, media));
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
    part = Part::Page;
}

// The held page begins, with its paper; its held lines follow but for the features taken over.
void StreamWriter::ReleasePage()
{
    std::vector<std::string> rest;
    const PageMedia media = lookahead.Media(h.ppd, documentMedia, &rest);
    BeginPage(lookahead.Label(), media);
    for (const std::string& held : rest) h.Put(held);
}

// The end of the last page and sheet, and the driver's trailer.
void StreamWriter::WriteTail()
{
    if (lookahead.Active()) ReleasePage();
    if (part == Part::Header || part == Part::Prolog) EndProlog();
    EndSetup();
    if (part == Part::Page) EndPage();
    EndSheet();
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

// One writer per document.
void WriteStream(Host& h, FILE* in, const std::string& title, const Layout& layout)
{
    StreamWriter(h, in, layout).Run(title);
}

}  // namespace psdriver
