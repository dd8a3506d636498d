// Reading a DSC document line by line in constant memory: in its own order, or page by page in
// the order a layout asks for (reversed, booklet, copies), from an index of where each page lies.
#pragma once

#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

namespace psdriver {

// A buffered reader of lines (a line keeps its end).
class LineReader {
public:
    explicit LineReader(FILE* f) : m_f(f), m_buf(256 << 10) {}
    // The next line; false at the end of the file.
    bool Next(std::string* line);
    // Complete lines from the buffer, none of which begins with "%%", in place: false when the
    // next line begins with "%%" or is not buffered whole (Next takes it then).
    bool NextPlain(std::string_view* run);
    // Continues at a byte offset of the file.
    bool Seek(long long offset);
    // Bytes of the file taken so far.
    long long Offset() const { return m_offset; }

private:
    FILE* m_f;
    std::vector<char> m_buf;
    size_t m_pos = 0, m_len = 0;
    long long m_offset = 0;
};

// Where a document's parts lie: before the first page, each "%%Page:", the trailer.
struct PageIndex {
    long long firstPage = -1;         // -1: no pages
    std::vector<long long> pages;     // start of each page
    long long trailer = -1;           // "%%Trailer", else the end
    long long end = 0;
    int Count() const { return static_cast<int>(pages.size()); }
    long long PageEnd(size_t i) const { return i + 1 < pages.size() ? pages[i + 1] : trailer; }
};

// Reads the whole file once; false when it cannot be read.
bool IndexPages(FILE* f, PageIndex* index);

// The document's lines with its pages in the planned order: the part before the first page,
// then each planned page (-1: an empty page), then the trailer.
class PlannedLines {
public:
    PlannedLines(FILE* f, PageIndex index, std::vector<int> plan);
    bool Next(std::string* line);
    // Changes the plan while the part before the first page, or the first planned page, is
    // read; in the second case only to a plan that starts with that same page. False when
    // the plan stays.
    bool Replan(std::vector<int> plan);

private:
    bool StartSegment();
    LineReader m_reader;
    PageIndex m_index;
    std::vector<int> m_plan;
    size_t m_segment = 0;  // 0 the head, 1..plan the pages, then the trailer
    long long m_segmentEnd = 0;
    bool m_blankPending = false;
};

}  // namespace psdriver
