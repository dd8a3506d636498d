/*
 * Holds the fixed table of the driver's pseudo-features and finds a row by keyword. Each option
 * list ends with a null entry, and the table ends with an all-null row. That null row is what the
 * loop in FindHostFeature stops on.
 */
#include "hostfeatures.h"

#include <cstring>

namespace psdriver {

namespace {

const char* const kOrientation[] = {"Portrait", "Landscape", "RotatedLandscape", nullptr};
const char* const kPagePerSheet[] = {"1", "2", "4", "6", "9", "16", "Booklet", nullptr};
const char* const kPageOrder[] = {"FrontToBack", "BackToFront", nullptr};
const char* const kOutputFormat[] = {"Speed", "Portability", "EPS", "Archive", nullptr};
const char* const kTrueFalse[] = {"True", "False", nullptr};

// HostFeatures hands the rows out in this order. Each row's default is one of the entries in its
// own option list.
const HostFeature kHostFeatures[] = {
    {"%Orientation", "Orientation", kOrientation, "Portrait"},
    {"%PagePerSheet", "Pages per Sheet", kPagePerSheet, "1"},
    {"%PageOrder", "Page Order", kPageOrder, "FrontToBack"},
    {"%OutputFormat", "PostScript Output Option", kOutputFormat, "Speed"},
    {"%MetafileSpooling", "Advanced Printing Features", kTrueFalse, "False"},
    {"%CustomPageSize", "Custom Page Size", kTrueFalse, "False"},
    {"%PSErrorHandler", "Send PostScript Error Handler", kTrueFalse, "True"},
    {"%CtrlDAfter", "Send Ctrl-D After Each Job", kTrueFalse, "False"},
    {"%Mirroring", "Mirrored Output", kTrueFalse, "False"},
    {nullptr, nullptr, nullptr, nullptr},
};

}  // namespace

const HostFeature* HostFeatures() { return kHostFeatures; }

const HostFeature* FindHostFeature(const char* keyword)
{
    if (!keyword) return nullptr;
    // The match is exact and case-sensitive. A null keyword returns null before any comparison is
    // made.
    for (const HostFeature* f = kHostFeatures; f->keyword; ++f)
        if (std::strcmp(f->keyword, keyword) == 0) return f;
    return nullptr;
}

}  // namespace psdriver
