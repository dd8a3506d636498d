// Fonts and text: every font is the dialog font at some size, weight and slant. DrawTextW lays
// out lines (breaking words when asked), aligns them in the rectangle and underlines the
// character after '&'.
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "dialogfontface.h"
#include "gdiobjects.h"
#include "platform/errors.h"
#include "platform/wstring.h"

using namespace platform::ui;

namespace {

// One line ready to draw: text with its prefixes taken out, and its advance in pixels, which
// LayOut fills in.
struct Line {
    std::u16string text;
    int underline = -1;  // index of the character after '&', or -1
    double width = 0;
};

struct Font {
    // Owned by whoever opened it, who must destroy it.
    cairo_scaled_font_t* scaled;
    DialogFontMetrics metrics;
};

// The scaled font and metrics of a font record; the caller destroys the scaled font.
Font OpenFont(const FontRecord& record)
{
    // A weight of 0 counts as FW_NORMAL here, in NewFont and in GetTextMetricsW alike.
    const int weight = record.log.lfWeight ? record.log.lfWeight : FW_NORMAL;
    const bool italic = record.log.lfItalic != 0;
    // Both come from the stored em height, not from lfHeight.
    return Font{CreateDialogScaledFont(record.emHeight, weight, italic), MeasureDialogFont(record.emHeight, weight, italic)};
}

// How far the text advances the pen, in pixels.
double Advance(cairo_scaled_font_t* font, std::u16string_view text)
{
    cairo_text_extents_t extents;
    cairo_scaled_font_text_extents(font, platform::Narrow(text).c_str(), &extents);
    // Only the advance is used, so spaces count in full and ink overhang does not.
    return extents.x_advance;
}

// The text of a Win32 text argument: length -1 means up to the terminating zero.
std::u16string TextOf(LPCWSTR text, int length)
{
    if (!text) return {};
    // Any negative length reads up to the terminating zero; length 3 on "abcdef" gives "abc".
    return length < 0 ? std::u16string(text) : std::u16string(text, static_cast<size_t>(length));
}

// Takes '&' out of a line: "&&" stands for '&', "&x" marks x for underlining.
Line StripPrefix(const std::u16string& text, bool keepUnderline)
{
    // For "Sa&ve", the '&' is skipped, underline becomes 2 (the index of 'v' in "Save"), and the
    // text is "Save". A lone '&' at the end has no character after it and is kept as is. When
    // several characters are marked, the last one wins.
    Line line;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == u'&' && i + 1 < text.size()) {
            ++i;
            if (text[i] != u'&' && keepUnderline) line.underline = static_cast<int>(line.text.size());
        }
        line.text.push_back(text[i]);
    }
    return line;
}

// Breaks a paragraph at spaces so that each line fits the width; a word longer than the width
// stands on a line of its own.
void BreakWords(const Line& paragraph, double width, cairo_scaled_font_t* font, std::vector<Line>* lines)
{
    // The loop runs while start <= size so that an empty paragraph still gives one empty line.
    size_t start = 0;
    while (start <= paragraph.text.size()) {
        size_t end = paragraph.text.size();
        // For "one two three" in a width that fits only "one two", end moves from 13 to the space
        // at 7; "one two" fits, so it becomes a line. The next pass starts at 8 and gives "three".
        while (end > start && Advance(font, std::u16string_view(paragraph.text).substr(start, end - start)) > width) {
            const size_t space = paragraph.text.rfind(u' ', end - 1);
            // When no space lies after start, the over-wide text is kept whole.
            if (space == std::u16string::npos || space <= start) break;
            end = space;
        }
        Line line;
        line.text = paragraph.text.substr(start, end - start);
        if (paragraph.underline >= static_cast<int>(start) && paragraph.underline < static_cast<int>(end))
            line.underline = paragraph.underline - static_cast<int>(start);
        lines->push_back(line);
        // The space at the break is dropped, along with any spaces right after it, so the next
        // line does not begin with blanks.
        start = end + 1;
        while (start < paragraph.text.size() && paragraph.text[start] == u' ') ++start;
        // Leaving here after the last piece keeps start from running past the text.
        if (end == paragraph.text.size()) break;
    }
}

// The lines DrawTextW draws: paragraphs at line ends (unless single-line), prefixes taken out,
// words broken when asked, each line measured.
std::vector<Line> LayOut(const std::u16string& text, UINT format, double width, cairo_scaled_font_t* font)
{
    // Starting with one empty paragraph means empty text still lays out one line, and a trailing
    // '\n' adds an empty last line. '\r' is always dropped; under DT_SINGLELINE '\n' is dropped
    // too, so "a\nb" becomes "ab".
    std::vector<std::u16string> paragraphs{{}};
    for (char16_t c : text) {
        if (c == u'\r') continue;
        if (c == u'\n' && !(format & DT_SINGLELINE)) paragraphs.emplace_back();
        else if (c != u'\n') paragraphs.back().push_back(c);
    }
    std::vector<Line> lines;
    for (const std::u16string& paragraph : paragraphs) {
        // DT_NOPREFIX leaves every '&' in the text; DT_HIDEPREFIX takes the prefixes out but
        // underlines nothing.
        const Line stripped = (format & DT_NOPREFIX) ? Line{paragraph} : StripPrefix(paragraph, !(format & DT_HIDEPREFIX));
        if ((format & DT_WORDBREAK) && !(format & DT_SINGLELINE)) BreakWords(stripped, width, font, &lines);
        else lines.push_back(stripped);
    }
    // Widths are measured after breaking, since alignment and DT_CALCRECT both use the final
    // lines.
    for (Line& line : lines) line.width = Advance(font, line.text);
    return lines;
}

// Draws one line with its top-left corner at (x, top), over its background when opaque.
void DrawLine(cairo_t* cr, const DcRecord& dc, const Font& font, const Line& line, double x, double top)
{
    const bool mono = dc.bitmap->monochrome;
    if (dc.bkMode == OPAQUE) {
        SetSourceColor(cr, dc.bkColor, mono);
        // The background is widened to whole pixels: x 10.4 with width 20.2 fills from 10 and is
        // 21 wide.
        cairo_rectangle(cr, std::floor(x), top, std::ceil(line.width), font.metrics.height);
        cairo_fill(cr);
    }
    SetSourceColor(cr, dc.textColor, mono);
    // Grey antialiasing on colour bitmaps only; a monochrome bitmap must get only black and white
    // pixels. Antialiasing is switched off again afterwards, so the underline is drawn with it
    // off.
    cairo_set_antialias(cr, mono ? CAIRO_ANTIALIAS_NONE : CAIRO_ANTIALIAS_GRAY);
    cairo_set_scaled_font(cr, font.scaled);
    cairo_move_to(cr, x, top + font.metrics.ascent);
    cairo_show_text(cr, platform::Narrow(line.text).c_str());
    cairo_set_antialias(cr, CAIRO_ANTIALIAS_NONE);
    if (line.underline < 0) return;
    const double from = x + Advance(font.scaled, std::u16string_view(line.text).substr(0, line.underline));
    const double length = Advance(font.scaled, std::u16string_view(line.text).substr(line.underline, 1));
    // The underline is one pixel tall, one pixel below the baseline, and spans the marked
    // character's advance. For "Save" with underline 2, it starts at the advance of "Sa".
    cairo_rectangle(cr, std::floor(from), top + font.metrics.ascent + 1, std::ceil(length), 1);
    cairo_fill(cr);
}

}  // namespace

namespace platform::ui {

HFONT NewFont(const LOGFONTW& log, bool permanent)
{
    auto* font = new FontRecord;
    font->log = log;
    font->header.permanent = permanent;
    const int weight = log.lfWeight ? log.lfWeight : FW_NORMAL;
    if (log.lfHeight < 0) {
        font->emHeight = -log.lfHeight;
    } else if (log.lfHeight > 0) {
        // A cell height: the em height whose ascent and descent add up to it.
        const DialogFontMetrics cell = MeasureDialogFont(log.lfHeight, weight, log.lfItalic != 0);
        // A positive height is a cell height. The font is measured with that height as its em, and
        // the em is scaled so the cell matches: lfHeight 16 with a measured cell of 20 gives 16 *
        // 16 / 20 = 12.8, rounded to 13, and never below 1.
        font->emHeight = std::max<LONG>(1, std::lround(static_cast<double>(log.lfHeight) * log.lfHeight / cell.height));
    } else {
        font->emHeight = DialogFontEmHeight(0);
    }
    RegisterObject(&font->header);
    return font;
}

// Only deletes the record; DeleteObject has already unregistered it.
void FreeFont(HFONT font) { delete font; }

}  // namespace platform::ui

HFONT CreateFontIndirectW(const LOGFONTW* log)
{
    if (!log) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    return NewFont(*log, false);
}

int DrawTextW(HDC handle, LPCWSTR text, int length, LPRECT rect, UINT format)
{
    DcRecord* dc = FindDc(handle);
    // Null text is refused even when the length is 0. The DC must have a font selected, since it
    // is dereferenced below.
    if (!dc || !rect || !text) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    const Font font = OpenFont(*dc->font);
    const std::vector<Line> lines = LayOut(TextOf(text, length), format, rect->right - rect->left, font.scaled);
    const LONG lineHeight = font.metrics.height;
    const LONG height = lineHeight * static_cast<LONG>(lines.size());
    if (format & DT_CALCRECT) {
        double widest = 0;
        for (const Line& line : lines) widest = std::max(widest, line.width);
        // Without DT_WORDBREAK the right edge is fitted to the widest line, rounded up; with it,
        // the given width is kept. Three lines of height 16 set bottom to top + 48, and nothing is
        // drawn.
        if (!(format & DT_WORDBREAK)) rect->right = rect->left + static_cast<LONG>(std::ceil(widest));
        rect->bottom = rect->top + height;
        cairo_scaled_font_destroy(font.scaled);
        return height;
    }
    double top = rect->top;
    // Vertical placement applies only to single lines. The division is on integers: a rectangle 30
    // high with text 16 high starts at top + 7. DT_BOTTOM is tested last, so it wins when both
    // flags are set.
    if ((format & DT_SINGLELINE) && (format & DT_VCENTER)) top = rect->top + (rect->bottom - rect->top - height) / 2;
    if ((format & DT_SINGLELINE) && (format & DT_BOTTOM)) top = rect->bottom - height;
    cairo_t* cr = CreateContext(*dc);
    if (!(format & DT_NOCLIP)) {
        // The clip is given in logical coordinates, since CreateContext has already translated,
        // and is intersected with the DC's own clip.
        cairo_rectangle(cr, rect->left, rect->top, rect->right - rect->left, rect->bottom - rect->top);
        cairo_clip(cr);
    }
    for (const Line& line : lines) {
        double x = rect->left;
        // Centred lines start on a whole pixel, while right-aligned ones may start at a fractional
        // x. DT_RIGHT wins over DT_CENTER when both are set.
        if (format & DT_CENTER) x = rect->left + std::floor((rect->right - rect->left - line.width) / 2);
        if (format & DT_RIGHT) x = rect->right - line.width;
        DrawLine(cr, *dc, font, line, x, top);
        top += lineHeight;
    }
    cairo_destroy(cr);
    cairo_scaled_font_destroy(font.scaled);
    // The full height of all lines is returned, even where lines fall outside the clip.
    return height;
}

BOOL TextOutW(HDC handle, int x, int y, LPCWSTR text, int length)
{
    DcRecord* dc = FindDc(handle);
    if (!dc || !text) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    const Font font = OpenFont(*dc->font);
    // The text is drawn as given, with no '&' handling and no line breaks; (x, y) is the top-left
    // corner, not the baseline, and the background mode applies.
    Line line{TextOf(text, length)};
    line.width = Advance(font.scaled, line.text);
    cairo_t* cr = CreateContext(*dc);
    DrawLine(cr, *dc, font, line, x, y);
    cairo_destroy(cr);
    cairo_scaled_font_destroy(font.scaled);
    return TRUE;
}

BOOL GetTextExtentPoint32W(HDC handle, LPCWSTR text, int length, SIZE* size)
{
    DcRecord* dc = FindDc(handle);
    if (!dc || !size || (!text && length > 0)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    const Font font = OpenFont(*dc->font);
    *size = SIZE{static_cast<LONG>(std::ceil(Advance(font.scaled, TextOf(text, length)))), font.metrics.height};
    cairo_scaled_font_destroy(font.scaled);
    return TRUE;
}

BOOL GetTextMetricsW(HDC handle, TEXTMETRICW* metrics)
{
    DcRecord* dc = FindDc(handle);
    if (!dc || !metrics) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    const Font font = OpenFont(*dc->font);
    cairo_font_extents_t extents;
    cairo_scaled_font_extents(font.scaled, &extents);
    // The scaled font is destroyed once its extents are read; the metrics are plain values and
    // stay valid.
    cairo_scaled_font_destroy(font.scaled);
    const DialogFontMetrics& m = font.metrics;
    *metrics = TEXTMETRICW{};
    metrics->tmHeight = m.height;
    metrics->tmAscent = m.ascent;
    metrics->tmDescent = m.descent;
    // For a line height of 16 and an em of 13, this gives 3; it is never negative.
    metrics->tmInternalLeading = std::max<LONG>(0, m.height - m.emHeight);
    metrics->tmAveCharWidth = m.averageCharWidth;
    metrics->tmMaxCharWidth = std::lround(extents.max_x_advance);
    metrics->tmWeight = dc->font->log.lfWeight ? dc->font->log.lfWeight : FW_NORMAL;
    metrics->tmItalic = dc->font->log.lfItalic;
    metrics->tmDigitizedAspectX = kScreenDpi;
    metrics->tmDigitizedAspectY = kScreenDpi;
    metrics->tmFirstChar = u' ';
    metrics->tmLastChar = 0xFFFD;
    metrics->tmDefaultChar = u'?';
    metrics->tmBreakChar = u' ';
    return TRUE;
}
