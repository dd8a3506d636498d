#include "layout.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

namespace psdriver {

namespace {

// A side's grid and how its pages sit in it.
struct Grid {
    bool rotated = false;
    int cols = 1, rows = 1;
    double scale = 1.0;
};

// The grid of N pages of w x h on a sheet of W x H that shows them largest; the unrotated
// grid wins a tie. Rotated pages are read with the sheet turned, so their grid is counted in
// the turned sheet.
Grid ChooseGrid(int n, double W, double H, double w, double h)
{
    int a = 1, b = 1;
    switch (n) {
    case 2: a = 2, b = 1; break;
    case 4: a = 2, b = 2; break;
    case 6: a = 3, b = 2; break;
    case 9: a = 3, b = 3; break;
    case 16: a = 4, b = 4; break;
    default: break;
    }
    Grid best;
    best.scale = 0;
    for (bool rotated : {false, true}) {
        const double fw = rotated ? H : W, fh = rotated ? W : H;
        for (const auto& [cols, rows] : {std::pair{a, b}, std::pair{b, a}}) {
            const double s = std::min({fw / cols / w, fh / rows / h, 1.0});
            if (s > best.scale + 1e-9) best = Grid{rotated, cols, rows, s};
        }
    }
    return best;
}

}  // namespace

Layout ChooseLayout(const std::string& perSheet, const std::string& orientation, const std::string& pageOrder, int copies,
                    bool collate, bool duplex)
{
    Layout l;
    l.booklet = perSheet == "Booklet";
    l.perSheet = l.booklet ? 2 : std::max(1, std::atoi(perSheet.c_str()));
    l.reverse = pageOrder == "BackToFront" && !l.booklet;
    l.landscape = orientation == "Landscape";
    l.rotatedLandscape = orientation == "RotatedLandscape";
    l.copies = std::max(1, copies);
    l.collate = collate;
    l.duplex = duplex || l.booklet;
    return l;
}

void LogicalPageSize(const Layout& layout, double width, double height, double* pageWidth, double* pageHeight)
{
    const bool turned = layout.landscape || layout.rotatedLandscape;
    *pageWidth = turned ? height : width;
    *pageHeight = turned ? width : height;
}

std::string CellMatrix(const Layout& layout, int position, double W, double H)
{
    double w = 0, h = 0;
    LogicalPageSize(layout, W, H, &w, &h);
    const Grid g = ChooseGrid(layout.perSheet, W, H, w, h);
    const double fw = g.rotated ? H : W, fh = g.rotated ? W : H;
    const double cw = fw / g.cols, ch = fh / g.rows, s = g.scale;
    const int col = position % g.cols, row = (position / g.cols) % g.rows;
    const double px = col * cw + (cw - s * w) / 2, py = fh - (row + 1) * ch + (ch - s * h) / 2;
    double m[6] = {s, 0, 0, s, px, py};
    if (g.rotated && layout.rotatedLandscape) {
        const double cwm[6] = {0, -s, s, 0, py, H - px};  // turned clockwise
        std::copy(cwm, cwm + 6, m);
    } else if (g.rotated) {
        const double ccw[6] = {0, s, -s, 0, W - py, px};  // turned counter-clockwise
        std::copy(ccw, ccw + 6, m);
    }
    char text[160];
    std::snprintf(text, sizeof text, "[%.5g %.5g %.5g %.5g %.6g %.6g]", m[0], m[1], m[2], m[3], m[4], m[5]);
    return text;
}

std::vector<int> PlanPages(const Layout& layout, int pages)
{
    std::vector<std::vector<int>> sides;
    if (layout.booklet) {
        const int n4 = std::max(4, (pages + 3) / 4 * 4);
        auto page = [&](int i) { return i < pages ? i : -1; };
        for (int k = 0; k < n4 / 4; ++k) {
            sides.push_back({page(n4 - 1 - 2 * k), page(2 * k)});
            sides.push_back({page(2 * k + 1), page(n4 - 2 - 2 * k)});
        }
    } else {
        for (int i = 0; i < pages; i += layout.perSheet) {
            std::vector<int> side;
            for (int j = i; j < i + layout.perSheet; ++j) side.push_back(j < pages ? j : -1);
            sides.push_back(side);
        }
    }
    if (layout.reverse) std::reverse(sides.begin(), sides.end());
    // With copies, a sheet printed on both sides is one unit: a copy never starts on a back.
    const size_t unit = layout.duplex && layout.copies > 1 ? 2 : 1;
    if (sides.size() % unit) sides.push_back(std::vector<int>(static_cast<size_t>(layout.perSheet), -1));
    std::vector<int> plan;
    auto put = [&](size_t first, size_t count) {
        for (size_t i = first; i < first + count; ++i) plan.insert(plan.end(), sides[i].begin(), sides[i].end());
    };
    if (layout.collate) {
        for (int c = 0; c < layout.copies; ++c) put(0, sides.size());
    } else {
        for (size_t u = 0; u < sides.size(); u += unit)
            for (int c = 0; c < layout.copies; ++c) put(u, unit);
    }
    return plan;
}

const char kLayoutProcSet[] =
    // The sheet's own coordinates live in global VM, so each page's save and restore keep
    // them: the first page of a sheet records them at startpage (a sheet turned for the
    // printer included), the sheet's later pages start from them.
    "true setglobal /LumenoSheet 2 dict dup begin /fresh true def /m matrix def end def false setglobal\r\n"
    "/startpage{LumenoSheet/fresh get{LumenoSheet/m get currentmatrix pop}{LumenoSheet/m get setmatrix}ifelse gsave}bind def\r\n"
    "/LumenoEndSheet{systemdict/showpage get exec LumenoSheet/fresh true put}bind def\r\n"
    // A page in its cell: matrix width height begincell.
    "/LumenoLayout 8 dict dup begin\r\n"
    "/incell false def /cellmatrix matrix def /cellw 0 def /cellh 0 def\r\n"
    "/cellclip{matrix currentmatrix LumenoLayout begin cellmatrix setmatrix 0 0 cellw cellh rectclip end setmatrix}bind def\r\n"
    "/begincell{LumenoLayout begin /cellh exch def /cellw exch def concat cellmatrix currentmatrix pop /incell true def\r\n"
    " LumenoSheet/fresh false put 0 0 cellw cellh rectclip\r\n"
    " /framenup where{pop framenup{gsave 0 setgray 0 setlinewidth 0 0 cellw cellh rectstroke grestore}if}if end}bind def\r\n"
    "end def\r\n"
    "userdict begin\r\n"
    "/showpage{LumenoLayout/incell get not{showpage}if}bind def\r\n"
    "/erasepage{LumenoLayout/incell get not{erasepage}if}bind def\r\n"
    "/setpagedevice{LumenoLayout/incell get{pop}{setpagedevice}ifelse}bind def\r\n"
    "/initmatrix{LumenoLayout/incell get{LumenoLayout/cellmatrix get setmatrix}{initmatrix}ifelse}bind def\r\n"
    "/defaultmatrix{LumenoLayout/incell get{LumenoLayout/cellmatrix get exch copy}{defaultmatrix}ifelse}bind def\r\n"
    "/initclip{initclip LumenoLayout/incell get{LumenoLayout/cellclip get exec}if}bind def\r\n"
    "/initgraphics{initgraphics LumenoLayout/incell get{LumenoLayout/cellmatrix get setmatrix LumenoLayout/cellclip get exec}if}bind def\r\n"
    "end\r\n";

}  // namespace psdriver
