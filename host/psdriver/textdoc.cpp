/*
 * Turns plain text into DSC PostScript set in Courier at 10 points, with 12-point lines and
 * 36-point margins. TextToPostScript reads bytes, drops CR, widens tabs, and ends lines at LF and
 * pages at form feed. Each line goes through Latin1 and then to TextPages, which wraps it to the
 * column count, places its rows, and opens and shows pages. Finish writes the trailer, which
 * carries the page count promised as "(atend)" in the header.
 */
#include "textdoc.h"

#include <algorithm>
#include <string>

namespace psdriver {

namespace {

constexpr double kFontSize = 10;
constexpr double kLineHeight = 12;
constexpr double kMargin = 36;               // half an inch all round
constexpr double kCharWidth = kFontSize * 0.6;  // Courier's advance

// A page writer: lines in, pages out.
class TextPages {
public:
    TextPages(FILE* out, double width, double height)
        : m_out(out), m_height(height),
          m_columns(static_cast<int>((width - 2 * kMargin) / kCharWidth)),
          m_rows(static_cast<int>((height - 2 * kMargin) / kLineHeight))
    {
        std::fprintf(m_out,
                     "%%!PS-Adobe-3.0\n%%%%Pages: (atend)\n%%%%DocumentNeededResources: font Courier\n%%%%EndComments\n"
                     "%%%%BeginProlog\n/TextFont /Courier findfont dup length dict begin {1 index /FID ne {def} {pop pop} "
                     "ifelse} forall /Encoding ISOLatin1Encoding def currentdict end definefont pop\n"
                     "/L { %g exch moveto show } bind def\n%%%%EndProlog\n",
                     kMargin);
    }
    // Adds one line (without its end); breaks it where it is wider than the page.
    void Line(const std::string& text)
    {
        std::string rest = text;
        // do-while makes an empty line still take a row, as a blank line.
        do {
            const size_t n = std::min(rest.size(), static_cast<size_t>(m_columns));
            Row(rest.substr(0, n));
            rest.erase(0, n);
        } while (!rest.empty());
    }
    void PageBreak()
    {
        // Only an open page ends, so form feeds in a row add no blank pages.
        if (m_open) EndPage();
    }
    bool Finish()
    {
        // With no pages written at all, EndPage opens one, so the document always has at least one
        // page.
        if (m_open || m_pages == 0) EndPage();
        std::fprintf(m_out, "%%%%Trailer\n%%%%Pages: %d\n%%%%EOF\n", m_pages);
        return !std::ferror(m_out);
    }

private:
    void Row(const std::string& text)
    {
        if (!m_open) BeginPage();
        std::string ps = "(";
        for (char c : text) {
            // Parentheses and backslashes are escaped so the text stays one PostScript string.
            if (c == '(' || c == ')' || c == '\\') ps += '\\';
            ps += c;
        }
        // The baseline sits one font size below the top margin, then steps down 12 points per row.
        // On an 842-point page, row 0 falls at 796 and row 1 at 784.
        std::fprintf(m_out, "%s) %g L\n", ps.c_str(), m_height - kMargin - kFontSize - m_row * kLineHeight);
        // A full page is shown at once; the next row opens a new page.
        if (++m_row == m_rows) EndPage();
    }
    void BeginPage()
    {
        ++m_pages;
        m_open = true;
        std::fprintf(m_out, "%%%%Page: %d %d\n/TextFont findfont %g scalefont setfont\n", m_pages, m_pages, kFontSize);
    }
    void EndPage()
    {
        // EndPage on a closed page first opens one, which gives Finish its blank page.
        if (!m_open) BeginPage();
        std::fputs("showpage\n", m_out);
        m_open = false;
        m_row = 0;
    }
    FILE* m_out;
    double m_height;
    int m_columns, m_rows;
    int m_row = 0, m_pages = 0;
    bool m_open = false;
};

// Latin-1 bytes of a UTF-8 line; "?" for what Latin-1 lacks or what is not UTF-8.
std::string Latin1(const std::string& utf8)
{
    std::string out;
    for (size_t i = 0; i < utf8.size(); ++i) {
        const unsigned char c = static_cast<unsigned char>(utf8[i]);
        if (c < 0x80) {
            out += static_cast<char>(c);
        } else if ((c == 0xC2 || c == 0xC3) && i + 1 < utf8.size() && (utf8[i + 1] & 0xC0) == 0x80) {
            // Lead bytes C2 and C3 cover U+0080 to U+00FF. For C3 A9, ((3 & 3) << 6) | 0x29 gives
            // 0xE9.
            out += static_cast<char>(((c & 0x03) << 6) | (utf8[i + 1] & 0x3F));
            ++i;
        } else if ((c & 0xC0) != 0x80) {
            out += '?';  // the first byte of a character outside Latin-1; its other bytes are skipped
        }
    }
    return out;
}

}  // namespace

bool TextToPostScript(FILE* in, FILE* out, double width, double height)
{
    TextPages pages(out, width, height);
    std::string line;
    auto flush = [&] {
        pages.Line(Latin1(line));
        line.clear();
    };
    bool pending = false;  // a line has begun
    for (int c; (c = std::fgetc(in)) != EOF;) {
        if (c == '\n') {
            flush();
            pending = false;
        } else if (c == '\f') {
            if (pending) flush();
            pending = false;
            pages.PageBreak();
        } else if (c == '\t') {
            // A tab pads to the next multiple of 8: a 3-byte line gets 5 spaces and reaches 8.
            line.append(8 - line.size() % 8, ' ');
            pending = true;
        } else if (c != '\r') {
            line += static_cast<char>(c);
            pending = true;
        }
    }
    if (pending) flush();
    // The result is false when writing the output or reading the input failed.
    return pages.Finish() && !std::ferror(in);
}

}  // namespace psdriver
