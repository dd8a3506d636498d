/*
 * Holds the host's settings tables, each ended by an all-null row, with their lookups and the one
 * value check. FindHostFeature searches only the pseudo-features, and FindHostSetting falls back
 * to the public DEVMODE fields. CheckHostOption picks its check from the row's shape. A non-zero
 * maxNumber means a number, an empty option list with no maximum means the custom page size text,
 * and anything else must equal one of the options exactly.
 */
#include "hostfeatures.h"

#include <cerrno>
#include <cstdlib>

#include "customsizetext.h"

namespace {

// Each option list ends in a null entry, which the loops over options rely on.
const char* const kOrientation[] = {"Portrait", "Landscape", "RotatedLandscape", nullptr};
const char* const kPagePerSheet[] = {"1", "2", "4", "6", "9", "16", "Booklet", nullptr};
const char* const kPageOrder[] = {"FrontToBack", "BackToFront", nullptr};
const char* const kOutputFormat[] = {"Speed", "Portability", "EPS", "Archive", nullptr};
const char* const kTrueFalse[] = {"True", "False", nullptr};
// An empty list paired with a zero maxNumber makes a row a text setting under IsHostText.
const char* const kNoOptions[] = {nullptr};

// HostFeatures hands out rows in this order, and the all-null row stops every scan.
const HostFeature kPseudoFeatures[] = {
    {"%Orientation", "Orientation", kOrientation, "Portrait", 0},
    {"%PagePerSheet", "Pages per Sheet", kPagePerSheet, "1", 0},
    {"%PageOrder", "Page Order", kPageOrder, "FrontToBack", 0},
    {"%OutputFormat", "PostScript Output Option", kOutputFormat, "Speed", 0},
    {"%MetafileSpooling", "Advanced Printing Features", kTrueFalse, "False", 0},
    // A4 in whole points, the size the default paper of both PPDs gives the custom size.
    {kCustomPageSizeSetting, "Custom Page Size", kNoOptions, "595 842 0 0 ShortEdge", 0},
    {"%PSErrorHandler", "Send PostScript Error Handler", kTrueFalse, "True", 0},
    {"%CtrlDAfter", "Send Ctrl-D After Each Job", kTrueFalse, "False", 0},
    {"%Mirroring", "Mirrored Output", kTrueFalse, "False", 0},
    {nullptr, nullptr, nullptr, nullptr, 0},
};

// These rows are kept apart, so HostFeatures does not list them and only FindHostSetting reaches
// them.
const HostFeature kPublicFields[] = {
    {"#Copies", "Copy Count", kNoOptions, "1", 9999},
    {"Collate", "Collated", kTrueFalse, "False", 0},
    {nullptr, nullptr, nullptr, nullptr, 0},
};

// This is a linear, case-sensitive, whole-string match that returns null when no row matches.
const HostFeature* FindIn(const HostFeature* table, const std::string& keyword)
{
    for (const HostFeature* f = table; f->keyword; ++f)
        if (keyword == f->keyword) return f;
    return nullptr;
}

}  // namespace

const HostFeature* HostFeatures() { return kPseudoFeatures; }

const HostFeature* FindHostFeature(const std::string& keyword) { return FindIn(kPseudoFeatures, keyword); }

const HostFeature* FindHostSetting(const std::string& keyword)
{
    const HostFeature* f = FindIn(kPseudoFeatures, keyword);
    // A keyword present in both tables resolves to the pseudo-feature.
    return f ? f : FindIn(kPublicFields, keyword);
}

std::string CheckHostOption(const HostFeature& feature, const std::string& value)
{
    if (feature.maxNumber) {
        // errno is cleared first, so an out-of-range value that strtol reports through errno can
        // be told apart.
        errno = 0;
        char* end = nullptr;
        const long n = std::strtol(value.c_str(), &end, 10);
        // Example for #Copies: "12x" leaves end at "x", and "10000" exceeds 9999, so both are
        // rejected. strtol skips leading spaces, so " 5" passes.
        if (value.empty() || *end || errno || n < 1 || n > feature.maxNumber)
            return std::string(feature.keyword) + " takes a number from 1 to " + std::to_string(feature.maxNumber) +
                   ", not \"" + value + "\"";
        return {};
    }
    if (IsHostText(feature)) {
        CustomPageSize size;
        if (ParseCustomPageSize(value, &size)) return {};
        return std::string(feature.keyword) + " takes \"width height widthOffset heightOffset feed\" (points; feed "
               "ShortEdge, LongEdge, ShortEdgeFlip or LongEdgeFlip), not \"" + value + "\"";
    }
    // The option list is built only for the message, for example "\"Up\" is not an option of
    // %PageOrder (FrontToBack, BackToFront)".
    std::string list;
    for (const char* const* o = feature.options; *o; ++o) {
        if (value == *o) return {};
        list += (list.empty() ? "" : ", ") + std::string(*o);
    }
    return "\"" + value + "\" is not an option of " + feature.keyword + " (" + list + ")";
}
