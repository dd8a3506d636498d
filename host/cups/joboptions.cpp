#include "joboptions.h"

#include <cups/cups.h>
#include <strings.h>

#include <cstdlib>
#include <cstring>

#include "host/hostfeatures.h"
#include "common/devmode.h"

// The PPD API is the reference PPD parser, though CUPS marks it deprecated for its own use.
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"

namespace cupsfilter {

namespace {

// The prefix of the maker's own features in our PPDs.
constexpr const char* kMakerPrefix = "QN";

// One CUPS value and the driver setting it stands for.
struct ValueMap {
    const char* cupsValue;
    const char* setting;
    const char* value;
};

// CUPS's standard attributes whose values map one to one.
struct AttributeMap {
    const char* attribute;
    const ValueMap* values;
};

constexpr ValueMap kSides[] = {{"one-sided", "Duplex", "None"},
                               {"two-sided-long-edge", "Duplex", "DuplexNoTumble"},
                               {"two-sided-short-edge", "Duplex", "DuplexTumble"},
                               {nullptr, nullptr, nullptr}};
constexpr ValueMap kNumberUp[] = {{"1", "%PagePerSheet", "1"},  {"2", "%PagePerSheet", "2"},
                                  {"4", "%PagePerSheet", "4"},  {"6", "%PagePerSheet", "6"},
                                  {"9", "%PagePerSheet", "9"},  {"16", "%PagePerSheet", "16"},
                                  {nullptr, nullptr, nullptr}};
constexpr ValueMap kOrientation[] = {{"3", "%Orientation", "Portrait"},
                                     {"4", "%Orientation", "Landscape"},
                                     {"5", "%Orientation", "RotatedLandscape"},
                                     {nullptr, nullptr, nullptr}};
constexpr ValueMap kOutputOrder[] = {{"normal", "%PageOrder", "FrontToBack"},
                                     {"reverse", "%PageOrder", "BackToFront"},
                                     {nullptr, nullptr, nullptr}};
constexpr ValueMap kCollate[] = {{"true", "Collate", "True"}, {"false", "Collate", "False"}, {nullptr, nullptr, nullptr}};
// The driver prints every page of a document; "all" is the only page set it can honour.
constexpr ValueMap kPageSet[] = {{"all", nullptr, nullptr}, {nullptr, nullptr, nullptr}};

constexpr AttributeMap kAttributes[] = {{"sides", kSides},
                                        {"number-up", kNumberUp},
                                        {"orientation-requested", kOrientation},
                                        {"outputorder", kOutputOrder},
                                        {"collate", kCollate},
                                        {"page-set", kPageSet},
                                        {nullptr, nullptr}};

// The map of a standard attribute, or null.
const ValueMap* AttributeValues(const char* name)
{
    for (const AttributeMap* a = kAttributes; a->attribute; ++a)
        if (!std::strcmp(a->attribute, name)) return a->values;
    return nullptr;
}

// The accepted values of a standard attribute, for an error line.
std::string ValueList(const ValueMap* values)
{
    std::string list;
    for (const ValueMap* v = values; v->cupsValue; ++v) list += (list.empty() ? "" : ", ") + std::string(v->cupsValue);
    return list;
}

// Maps a standard attribute's value; false when the driver has no setting for it.
bool MapAttribute(const char* name, const ValueMap* values, const char* value, Settings* out, std::string* error)
{
    for (const ValueMap* v = values; v->cupsValue; ++v) {
        if (strcasecmp(v->cupsValue, value)) continue;
        if (v->setting) out->emplace_back(v->setting, v->value);
        return true;
    }
    *error = std::string(name) + "=" + value + " cannot be printed by this driver (" + ValueList(values) + ")";
    return false;
}

// The PPD choice of a feature that a media name stands for, matched without regard to case.
const ppd_choice_t* MediaChoice(ppd_file_t* ppd, const char* feature, const char* name)
{
    ppd_option_t* o = ppdFindOption(ppd, feature);
    for (int i = 0; o && i < o->num_choices; ++i)
        if (!strcasecmp(o->choices[i].choice, name)) return &o->choices[i];
    return nullptr;
}

// "media" names a paper size (PPD or PWG name), a paper source or a paper type, several
// separated by commas, as CUPS's own filters read it.
bool MapMedia(ppd_file_t* ppd, const char* value, Settings* out, std::string* error)
{
    std::string rest = value;
    while (!rest.empty()) {
        const size_t comma = rest.find(',');
        const std::string part = rest.substr(0, comma);
        rest = comma == std::string::npos ? "" : rest.substr(comma + 1);
        std::string name = part;
        if (pwg_media_t* pwg = pwgMediaForPWG(part.c_str()); pwg && pwg->ppd) name = pwg->ppd;
        bool found = false;
        for (const char* feature : {"PageSize", "InputSlot", "MediaType"}) {
            const ppd_choice_t* c = MediaChoice(ppd, feature, name.c_str());
            if (!c) continue;
            out->emplace_back(feature, c->choice);
            found = true;
            break;
        }
        if (!found) {
            *error = "media=" + part + " is no paper size, source or type of this printer";
            return false;
        }
    }
    return true;
}

// The PPD feature a name stands for: its own, or with the maker's "KT" prefix for the PPD's.
ppd_option_t* PpdFeature(ppd_file_t* ppd, const std::string& name)
{
    if (ppd_option_t* o = ppdFindOption(ppd, name.c_str())) return o;
    if (name.rfind("KT", 0) == 0) return ppdFindOption(ppd, (kMakerPrefix + name.substr(2)).c_str());
    return nullptr;
}

// The PPD's choice for a value, matched without regard to case: CUPS sends a boolean option
// as "true" or "false" where the PPD says "True" or "False". The value itself when none matches.
std::string PpdChoice(ppd_option_t* o, const char* value)
{
    for (int i = 0; i < o->num_choices; ++i)
        if (!strcasecmp(o->choices[i].choice, value)) return o->choices[i].choice;
    return value;
}

// Takes a name of ours: a PPD feature (under the PPD's own keyword), a host option without its
// "%", a private setting without its "$". Anything else is one of CUPS's own job attributes.
void TakeOwnSetting(ppd_file_t* ppd, const std::string& name, const char* value, Settings* out)
{
    if (name.empty()) return;
    if (name[0] == '$' || name[0] == '%') {
        out->emplace_back(name, value);
    } else if (ppd_option_t* o = PpdFeature(ppd, name)) {
        out->emplace_back(o->keyword, PpdChoice(o, value));
    } else if (FindHostSetting("%" + name)) {
        out->emplace_back("%" + name, value);
    } else if (FindDmKeyword(("$" + name).c_str())) {
        out->emplace_back("$" + name, value);
    }
}

// Refuses settings whose PPD features conflict with each other or with the installable options
// the queue's PPD holds, naming the features and choices in conflict.
bool CheckConflicts(ppd_file_t* ppd, const Settings& settings, std::string* error)
{
    ppdMarkDefaults(ppd);
    for (const auto& [key, value] : settings)
        if (ppd_option_t* o = key[0] == '$' || key[0] == '%' || key[0] == '#' ? nullptr : ppdFindOption(ppd, key.c_str()))
            ppdMarkOption(ppd, o->keyword, value.c_str());
    if (ppdConflicts(ppd) == 0) return true;
    std::string list;
    for (int g = 0; g < ppd->num_groups; ++g) {
        for (int i = 0; i < ppd->groups[g].num_options; ++i) {
            const ppd_option_t& o = ppd->groups[g].options[i];
            if (!o.conflicted) continue;
            const ppd_choice_t* c = ppdFindMarkedChoice(ppd, o.keyword);
            list += (list.empty() ? "" : ", ") + std::string(o.keyword) + "=" + (c ? c->choice : "?");
        }
    }
    *error = "conflicting options: " + list;
    return false;
}

// Takes one option of the job's option string.
bool TakeOption(ppd_file_t* ppd, const cups_option_t& option, Settings* out, std::string* error)
{
    if (const ValueMap* values = AttributeValues(option.name)) return MapAttribute(option.name, values, option.value, out, error);
    if (!std::strcmp(option.name, "media")) return MapMedia(ppd, option.value, out, error);
    if (!std::strcmp(option.name, "landscape")) {
        out->emplace_back("%Orientation", "Landscape");
        return true;
    }
    TakeOwnSetting(ppd, option.name, option.value, out);
    return true;
}

}  // namespace

bool JobSettings(ppd_file_t* ppd, const std::string& options, int copies, Settings* settings, std::string* error)
{
    cups_option_t* parsed = nullptr;
    const int count = cupsParseOptions(options.c_str(), 0, &parsed);
    bool ok = true;
    for (int i = 0; ok && i < count; ++i) ok = TakeOption(ppd, parsed[i], settings, error);
    cupsFreeOptions(count, parsed);
    if (!ok) return false;
    if (copies < 1 || copies > 9999) {
        *error = "copies=" + std::to_string(copies) + " is out of range (1 to 9999)";
        return false;
    }
    if (copies > 1) settings->emplace_back("#Copies", std::to_string(copies));
    return CheckConflicts(ppd, *settings, error);
}

}  // namespace cupsfilter
