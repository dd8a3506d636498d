// Reading an application's DSC PostScript document: the media of its header, and each page's
// comments and page setup with the paper they ask for.
#pragma once

#include <cups/ppd.h>

#include <cstdio>
#include <string>
#include <vector>

#include "docreader.h"

namespace psdriver {

bool StartsWith(const std::string& s, const char* p);
std::string TrimLineEnd(std::string s);

// Paper a page asks for in its own page setup: "%%BeginFeature: *PageSize A5" (or PageRegion,
// or IncludeFeature), "*InputSlot Tray2", or "%%PageMedia: NAME" with NAME a PageSize option
// or a medium of the document's "%%DocumentMedia" whose dimensions match one.
struct PageMedia {
    std::string pageSize, inputSlot;
    bool Empty() const { return pageSize.empty() && inputSlot.empty(); }
};

struct DocumentMedium {
    std::string name;
    float width = 0, length = 0;
};

// "%%DocumentMedia: name width height weight colour type" (or a "%%+" line of it).
bool ParseDocumentMedium(const std::string& line, DocumentMedium* m);
// The PPD page size a medium name stands for, directly or through the document's media.
std::string PpdSizeOfMedium(ppd_file_t* ppd, const std::string& medium, const std::vector<DocumentMedium>& media);
// The feature a page-setup comment asks for ("PageSize"/"InputSlot"), with its option.
bool PageFeatureOf(const std::string& line, std::string* feature, std::string* option);
// The label of a "%%Page:" line; the page number to come when it has none.
std::string PageLabel(const std::string& line, int pages);

// The lines between a document's "%%Page:" and its first drawing line (its page comments and
// page setup), held back so that the paper the page asks for is known before its page setup.
class PageLookahead {
public:
    static constexpr size_t kMaxHeld = 1 << 20;  // a page setup past this is passed on as it is

    bool Active() const { return m_active; }
    void Start(std::string label);
    // True when the line belongs to the held part.
    bool Take(const std::string& line);
    // The paper asked for; the held lines without the feature blocks the host takes over.
    PageMedia Media(ppd_file_t* ppd, const std::vector<DocumentMedium>& media, std::vector<std::string>* rest);
    const std::string& Label() const { return m_label; }

private:
    bool m_active = false, m_inSetup = false;
    std::string m_label;
    std::vector<std::string> m_lines;
    size_t m_bytes = 0;
};

}  // namespace psdriver
