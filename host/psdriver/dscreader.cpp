/*
 * Reads an application's DSC comment lines to find the paper each page asks for. After a "%%Page:"
 * line, the caller feeds the following lines to PageLookahead::Take until it refuses one. Media
 * then reads the held lines for PageSize or InputSlot features and "%%PageMedia". It resolves
 * medium names through PpdSizeOfMedium against the "%%DocumentMedia" entries and hands back the
 * remaining lines. Start must come before Take, and Media ends the lookahead.
 */
#include "dscreader.h"

#include <cmath>
#include <cstring>

namespace psdriver {

bool StartsWith(const std::string& s, const char* p) { return s.rfind(p, 0) == 0; }

std::string TrimLineEnd(std::string s)
{
    while (!s.empty() && (s.back() == '\n' || s.back() == '\r' || s.back() == ' ')) s.pop_back();
    return s;
}

bool ParseDocumentMedium(const std::string& line, DocumentMedium* m)
{
    const size_t colon = line.find(':');
    // A "%%+" continuation carries its fields right after the prefix, and other lines take the
    // text after the first colon. A line with no colon gives empty text, so the scan below fails.
    const std::string rest = StartsWith(line, "%%+") ? line.substr(3) : colon == std::string::npos ? "" : line.substr(colon + 1);
    char name[128] = {};
    // Needs a name and both dimensions; weight, colour and type are ignored, and the name is cut
    // at 127 characters.
    if (std::sscanf(rest.c_str(), " %127s %f %f", name, &m->width, &m->length) != 3) return false;
    m->name = name;
    return true;
}

std::string PpdSizeOfMedium(ppd_file_t* ppd, const std::string& medium, const std::vector<DocumentMedium>& media)
{
    // A name that is already a PPD size is used as it stands. Otherwise, the first PPD size within
    // 1 point of a like-named document medium wins, so 595.3 x 841.9 matches 595 x 842. The result
    // is empty when nothing matches.
    if (ppdPageSize(ppd, medium.c_str())) return medium;
    for (const DocumentMedium& m : media) {
        if (m.name != medium) continue;
        for (int i = 0; i < ppd->num_sizes; ++i) {
            const ppd_size_t& s = ppd->sizes[i];
            if (std::fabs(s.width - m.width) <= 1.0f && std::fabs(s.length - m.length) <= 1.0f) return s.name;
        }
    }
    return {};
}

bool PageFeatureOf(const std::string& line, std::string* feature, std::string* option)
{
    const char* const kPrefixes[] = {"%%BeginFeature: *", "%%IncludeFeature: *"};
    for (const char* prefix : kPrefixes) {
        if (!StartsWith(line, prefix)) continue;
        char key[64] = {}, value[128] = {};
        if (std::sscanf(line.c_str() + std::strlen(prefix), "%63s %127s", key, value) != 2) return false;
        *feature = std::strcmp(key, "PageRegion") == 0 ? "PageSize" : key;
        *option = value;
        // Features other than PageSize and InputSlot still fill the outputs but return false.
        return *feature == "PageSize" || *feature == "InputSlot";
    }
    return false;
}

std::string PageLabel(const std::string& line, int pages)
{
    std::string label = TrimLineEnd(line.substr(7));
    const size_t sp = label.find_first_not_of(' ');
    // The label is the first word after "%%Page:". An empty label gives the next page number, so
    // with 3 pages so far it becomes "4".
    label = sp == std::string::npos ? std::to_string(pages + 1) : label.substr(sp);
    const size_t blank = label.find(' ');
    if (blank != std::string::npos) label.resize(blank);
    return label;
}

void PageLookahead::Start(std::string label)
{
    m_active = true;
    m_inSetup = false;
    m_label = std::move(label);
    m_lines.clear();
    m_bytes = 0;
}

bool PageLookahead::Take(const std::string& line)
{
    // Outside the page setup, only "%%" comments are held, and a new "%%Page:" or "%%Trailer" ends
    // the held part. Inside the setup, every line is held.
    const bool comment = StartsWith(line, "%%") && !StartsWith(line, "%%Page:") && !StartsWith(line, "%%Trailer");
    // A line that would take the held bytes past kMaxHeld is refused.
    if (!(m_inSetup || comment) || m_bytes + line.size() > kMaxHeld) return false;
    if (StartsWith(line, "%%BeginPageSetup")) m_inSetup = true;
    if (StartsWith(line, "%%EndPageSetup")) m_inSetup = false;
    m_lines.push_back(line);
    m_bytes += line.size();
    return true;
}

PageMedia PageLookahead::Media(ppd_file_t* ppd, const std::vector<DocumentMedium>& media, std::vector<std::string>* rest)
{
    PageMedia page;
    bool skipping = false;
    for (const std::string& line : m_lines) {
        std::string feature, option;
        if (skipping) {
            // Drops the body of a taken BeginFeature block along with its "%%EndFeature" line.
            // IncludeFeature lines have no body, so they set no skipping.
            skipping = !StartsWith(line, "%%EndFeature");
            continue;
        }
        if (PageFeatureOf(line, &feature, &option)) {
            (feature == "PageSize" ? page.pageSize : page.inputSlot) = option;
            skipping = StartsWith(line, "%%BeginFeature");
            continue;
        }
        if (StartsWith(line, "%%PageMedia:")) {
            char name[128] = {};
            // The offset 12 skips "%%PageMedia:". A medium that resolves to no PPD size leaves
            // pageSize empty, overriding any earlier feature, and the comment line itself stays in
            // rest.
            if (std::sscanf(line.c_str() + 12, " %127s", name) == 1) page.pageSize = PpdSizeOfMedium(ppd, name, media);
        }
        rest->push_back(line);
    }
    // The held lines stay until the next Start clears them.
    m_active = false;
    return page;
}

}  // namespace psdriver
