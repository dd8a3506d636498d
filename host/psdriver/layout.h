// How the driver host lays a document's pages out on sheets, as the PostScript driver does
// itself: N pages per side (scaled, rotated when that fits them larger, in reading order), a
// saddle-stitched booklet, landscape rotation, reversed order and copies.
#pragma once

#include <string>
#include <vector>

namespace psdriver {

struct Layout {
    int perSheet = 1;        // logical pages on each side of a sheet
    bool booklet = false;    // two pages a side, in booklet order, on duplex sheets
    bool reverse = false;    // last sheet first
    bool landscape = false;  // pages are landscape, turned counter-clockwise onto the sheet
    bool rotatedLandscape = false;  // ... or clockwise
    int copies = 1;
    bool collate = false;
    bool duplex = false;

    // One pass through the document in its own order (no reordering, no repetition).
    bool Natural() const { return !booklet && !reverse && copies == 1; }
    // Pages land unchanged on their sheets: the driver need not take the pages' showpage.
    bool Identity() const { return Natural() && perSheet == 1 && !landscape && !rotatedLandscape; }
};

// The layout of the host options ("%PagePerSheet", "%Orientation", "%PageOrder"), the copies
// and collation, and whether the sheets are printed on both sides.
Layout ChooseLayout(const std::string& perSheet, const std::string& orientation, const std::string& pageOrder, int copies,
                    bool collate, bool duplex);

// The matrix "[a b c d tx ty]" that puts the page at a position (0-based, reading order) of a
// side of a sheet of width x height points.
std::string CellMatrix(const Layout& layout, int position, double width, double height);

// The logical page's own size on a sheet of width x height points.
void LogicalPageSize(const Layout& layout, double width, double height, double* pageWidth, double* pageHeight);

// The order in which a document of that many pages is laid out: page indices (0-based), -1
// for a blank page; every side is full, and each copy starts on a sheet of its own.
std::vector<int> PlanPages(const Layout& layout, int pages);

// The procedures the driver's prolog defines for laid-out jobs: the sheet is the host's, so a
// page's showpage, setpagedevice, erasepage and matrix resets act on its cell only.
extern const char kLayoutProcSet[];

}  // namespace psdriver
