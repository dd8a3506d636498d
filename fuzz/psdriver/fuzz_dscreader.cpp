// The driver host's document reader on arbitrary documents: lines and page runs read in
// constant memory, the header's "%%DocumentMedia", and each page's comments and page setup held
// back and read for the paper they ask for, against the shipped PPD.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "dscreader.h"

using namespace psdriver;

namespace {

ppd_file_t* g_ppd = nullptr;

// One page's held lines given back: what the page asks for must be a PPD choice or nothing.
void Release(PageLookahead& lookahead, const std::vector<DocumentMedium>& media)
{
    std::vector<std::string> rest;
    const PageMedia page = lookahead.Media(g_ppd, media, &rest);
    if (lookahead.Active()) std::abort();
    if (!page.pageSize.empty() && page.pageSize.size() > 127) std::abort();  // names are read into 128 bytes
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    g_ppd = ppdOpenFile(LUMENO_FUZZ_PPD);
    if (!g_ppd) std::abort();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FILE* in = fmemopen(const_cast<uint8_t*>(data), size, "rb");
    if (!in) return 0;
    LineReader reader(in);
    PageLookahead lookahead;
    std::vector<DocumentMedium> media;
    std::string line;
    size_t bytes = 0;
    int pages = 0;
    for (;;) {
        // Within a page, as the print loop does, drawing lines pass in runs that hold no comment.
        std::string_view run;
        if (pages > 0 && !lookahead.Active() && reader.NextPlain(&run)) {
            if (run.substr(0, 2) == "%%" || run.find("\n%%") != std::string_view::npos || run.back() != '\n') std::abort();
            bytes += run.size();
            continue;
        }
        if (!reader.Next(&line)) break;
        bytes += line.size();
        if (lookahead.Active() && !lookahead.Take(line)) Release(lookahead, media);
        if (StartsWith(line, "%%Page:")) {
            lookahead.Start(PageLabel(line, pages++));
            continue;
        }
        DocumentMedium medium;
        if ((StartsWith(line, "%%DocumentMedia:") || StartsWith(line, "%%+")) && ParseDocumentMedium(line, &medium))
            media.push_back(medium);
    }
    if (lookahead.Active()) Release(lookahead, media);
    std::fclose(in);
    if (bytes != size) std::abort();  // every byte of the document is read, once
    return 0;
}
