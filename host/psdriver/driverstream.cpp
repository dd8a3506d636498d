#include "driverstream.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <vector>

#include "common/kwprefix.h"
#include "docreader.h"
#include "dscreader.h"
#include "jobdevmode.h"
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
    h.result->paper = paper ? paper->choice : "";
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

}  // namespace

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

}  // namespace psdriver
