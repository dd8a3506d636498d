#include "hostfeatures.h"

#include <cerrno>
#include <cstdlib>

namespace {

const HostFeature kHostFeatures[] = {
    {"%Orientation", {"Portrait", "Landscape", "RotatedLandscape"}, 0},
    {"%PagePerSheet", {"1", "2", "4", "6", "9", "16", "Booklet"}, 0},
    {"%PageOrder", {"FrontToBack", "BackToFront"}, 0},
    {"%OutputFormat", {"Speed", "Portability", "EPS", "Archive"}, 0},
    {"%MetafileSpooling", {"False", "True"}, 0},
    {"%CtrlDAfter", {"False", "True"}, 0},
    {"%Mirroring", {"False", "True"}, 0},
    {"#Copies", {"1"}, 9999},
    {"Collate", {"False", "True"}, 0},
};

}  // namespace

const HostFeature* FindHostFeature(const std::string& keyword)
{
    for (const HostFeature& f : kHostFeatures)
        if (keyword == f.keyword) return &f;
    return nullptr;
}

std::string CheckHostOption(const HostFeature& feature, const std::string& value)
{
    if (feature.maxNumber) {
        errno = 0;
        char* end = nullptr;
        const long n = std::strtol(value.c_str(), &end, 10);
        if (value.empty() || *end || errno || n < 1 || n > feature.maxNumber)
            return std::string(feature.keyword) + " takes a number from 1 to " + std::to_string(feature.maxNumber) +
                   ", not \"" + value + "\"";
        return {};
    }
    std::string list;
    for (const char* o : feature.options) {
        if (!o) break;
        if (value == o) return {};
        list += (list.empty() ? "" : ", ") + std::string(o);
    }
    return "\"" + value + "\" is not an option of " + feature.keyword + " (" + list + ")";
}
