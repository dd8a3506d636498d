/*
 * Bridges the PPD's custom page size and the driver's text for it. CUPS names the choice "Custom"
 * in both PageSize and PageRegion, while the driver shows it as kCustomPageSizeOption, so choice
 * names are mapped both ways here. ParseCustomPageSize turns a size text into five numbers, which
 * Values lays out in kParamNames order, and each number is checked against the PPD parameter of
 * that name. The sizing, invocation and limit helpers all refuse a text that fails this check.
 */
#include "ppdcustomsize.h"

#include <algorithm>
#include <cstring>
#include <utility>
#include <vector>

#include "host/ppdlimit.h"

namespace psdriver {

namespace {

// CUPS's name of the custom size choice, and the parameters in the order of the size text.
constexpr char kCupsCustomChoice[] = "Custom";
// Must stay in the order Values returns its numbers, since index i pairs a value with its
// parameter.
const char* const kParamNames[kCustomSizeParams] = {"Width", "Height", "WidthOffset", "HeightOffset", "Orientation"};

// One parameter of the PPD's custom size, or null.
ppd_cparam_t* FindParam(ppd_file_t* ppd, const char* name)
{
    return ppdFindCustomParam(ppdFindCustomOption(ppd, "PageSize"), name);
}

// A parameter's limits as numbers of the size text (points, or the plain number of the feed).
std::pair<double, double> Limits(const ppd_cparam_t* p)
{
    // Integer parameters keep their plain limits; all others are read as points.
    if (p->type == PPD_CUSTOM_INT) return {p->minimum.custom_int, p->maximum.custom_int};
    return {p->minimum.custom_points, p->maximum.custom_points};
}

// The size text's five numbers in the order of kParamNames.
std::vector<double> Values(const CustomPageSize& s)
{
    return {double(s.width), double(s.height), double(s.widthOffset), double(s.heightOffset), double(s.feed)};
}

LONG Micrometres(double points) { return static_cast<LONG>(points * 25400.0 / 72.0 + 0.5); }

}  // namespace

bool IsCustomPaper(const ppd_choice_t* choice)
{
    // Only PageSize and PageRegion carry the custom paper, so a "Custom" choice of any other
    // feature is an ordinary choice.
    return choice && std::strcmp(choice->choice, kCupsCustomChoice) == 0 &&
           (std::strcmp(choice->option->keyword, "PageSize") == 0 ||
            std::strcmp(choice->option->keyword, "PageRegion") == 0);
}

std::string DriverChoiceName(const ppd_choice_t* choice)
{
    return IsCustomPaper(choice) ? kCustomPageSizeOption : choice->choice;
}

std::vector<std::string> DriverChoices(const ppd_option_t* option)
{
    std::vector<std::string> names;
    bool bCustom = false;
    for (int i = 0; i < option->num_choices; ++i) {
        // The custom choice is moved to the end of the list.
        if (IsCustomPaper(&option->choices[i])) bCustom = true;
        else names.push_back(option->choices[i].choice);
    }
    if (bCustom) names.push_back(kCustomPageSizeOption);
    return names;
}

ppd_choice_t* FindDriverChoice(ppd_file_t* ppd, const std::string& feature, const std::string& option)
{
    ppd_option_t* o = ppdFindOption(ppd, feature.c_str());
    // The driver's custom name maps back to CUPS's choice only for the two page features.
    if (option == kCustomPageSizeOption && (feature == "PageSize" || feature == "PageRegion"))
        return ppdFindChoice(o, kCupsCustomChoice);
    return ppdFindChoice(o, option.c_str());
}

std::string CustomPaperRefusal(ppd_file_t* ppd, const std::string& text)
{
    if (!ppdFindCustomOption(ppd, "PageSize")) return "the printer takes no custom page size";
    CustomPageSize size;
    if (!ParseCustomPageSize(text, &size)) return "\"" + text + "\" is not a custom page size";
    const std::vector<double> values = Values(size);
    // For example, a Width of 700 against limits 0 to 612 answers "Width 700 is outside 0 to 612".
    // An empty string means every value fits.
    for (int i = 0; i < kCustomSizeParams; ++i) {
        const ppd_cparam_t* p = FindParam(ppd, kParamNames[i]);
        if (!p) return std::string("the printer's custom page size has no ") + kParamNames[i];
        const auto [lo, hi] = Limits(p);
        if (values[i] < lo || values[i] > hi)
            return std::string(kParamNames[i]) + " " + std::to_string(static_cast<long>(values[i])) + " is outside " + std::to_string(static_cast<long>(lo)) +
                   " to " + std::to_string(static_cast<long>(hi));
    }
    return {};
}

std::string CustomPaperRefusalOfFile(const std::string& ppdPath, const std::string& text)
{
    // The file is checked by PpdSizeRefusal before it is opened, and its message is returned as
    // is.
    const std::string tooBig = PpdSizeRefusal(ppdPath);
    if (!tooBig.empty()) return tooBig;
    ppd_file_t* ppd = ppdOpenFile(ppdPath.c_str());
    if (!ppd) return "cannot read the PPD " + ppdPath;
    const std::string why = CustomPaperRefusal(ppd, text);
    ppdClose(ppd);
    return why;
}

void SizeCustomPaper(ppd_file_t* ppd, const std::string& text)
{
    CustomPageSize size;
    if (!CustomPaperRefusal(ppd, text).empty() || !ParseCustomPageSize(text, &size)) return;
    const std::string name = std::string(kCupsCustomChoice) + "." + std::to_string(size.width) + "x" +
                             std::to_string(size.height);
    // A "Custom.WxH" name makes ppdPageSize set CUPS's custom size entry to those dimensions. The
    // returned size is not needed.
    ppdPageSize(ppd, name.c_str());
}

std::string CustomPaperCode(ppd_file_t* ppd, const std::string& text)
{
    ppd_attr_t* code = ppdFindAttr(ppd, "CustomPageSize", "True");
    CustomPageSize size;
    if (!code || !code->value || !CustomPaperRefusal(ppd, text).empty() || !ParseCustomPageSize(text, &size)) return {};
    // The code takes its parameters from the stack, pushed in the order the PPD numbers them.
    const std::vector<double> values = Values(size);
    std::vector<std::pair<int, long>> stack;
    // FindParam cannot be null here, because CustomPaperRefusal already found every parameter.
    // Values are truncated to whole numbers.
    for (int i = 0; i < kCustomSizeParams; ++i) stack.emplace_back(FindParam(ppd, kParamNames[i])->order, long(values[i]));
    std::stable_sort(stack.begin(), stack.end());
    std::string params;
    // For example, orders 1 to 5 in kParamNames order give "612 792 0 0 0", followed by CRLF and
    // the PPD's code.
    for (const auto& [order, value] : stack) params += (params.empty() ? "" : " ") + std::to_string(value);
    return params + "\r\n" + code->value;
}

bool CustomPaperParams(ppd_file_t* ppd, CustomSizeParam out[kCustomSizeParams])
{
    for (int i = 0; i < kCustomSizeParams; ++i) {
        const ppd_cparam_t* p = FindParam(ppd, kParamNames[i]);
        if (!p) return false;
        const auto [lo, hi] = Limits(p);
        // Lengths become micrometres, so a 612-point limit answers 215900. Integer parameters pass
        // through as they are.
        const bool bLength = p->type != PPD_CUSTOM_INT;
        out[i] = {p->order, bLength ? Micrometres(lo) : LONG(lo), bLength ? Micrometres(hi) : LONG(hi)};
    }
    return true;
}

}  // namespace psdriver
