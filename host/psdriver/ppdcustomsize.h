// The PPD's custom page size as the driver offers it: the option "CustomPageSize" of PageSize
// (CUPS names that choice "Custom"), sized by the host setting "%CustomPageSize" within the
// ranges of the PPD's ParamCustomPageSize.
#pragma once

#include <cups/ppd.h>

#include <string>
#include <vector>

#include "host/customsizetext.h"
#include "platform/types.h"

namespace psdriver {

inline constexpr char kCustomPageSizeOption[] = "CustomPageSize";

// One range of the ParamCustomPageSize attribute: the parameter's place on the stack and its
// limits (lengths in micrometres).
struct CustomSizeParam {
    LONG dwOrder;
    LONG lMinVal;
    LONG lMaxVal;
};
// The attribute's five ranges: width, height, width offset, height offset, feed direction.
inline constexpr int kCustomSizeParams = 5;

// Whether a PPD choice is the custom page size.
bool IsCustomPaper(const ppd_choice_t* choice);
// The driver's name of a PPD choice: "CustomPageSize" for the custom size, else the PPD's own.
std::string DriverChoiceName(const ppd_choice_t* choice);
// A feature's options under the driver's names, the custom size last (after the named sizes,
// whose places stored settings count on).
std::vector<std::string> DriverChoices(const ppd_option_t* option);
// The PPD choice a driver option of a feature stands for (either name of the custom size), or null.
ppd_choice_t* FindDriverChoice(ppd_file_t* ppd, const std::string& feature, const std::string& option);
// Empty when the PPD takes the custom size text, else why not, in words.
std::string CustomPaperRefusal(ppd_file_t* ppd, const std::string& text);
// The same for the PPD file at a path (a file that cannot be read is a reason too).
std::string CustomPaperRefusalOfFile(const std::string& ppdPath, const std::string& text);
// Gives CUPS's custom size record the size of the text, so that the paper questions asked of
// the chosen size later (ppdPageSize) answer the custom size; nothing for a text refused.
void SizeCustomPaper(ppd_file_t* ppd, const std::string& text);
// The code that sets the custom size up: its parameters in their stack order, then the PPD's
// code; empty when the PPD has no custom size or refuses the text.
std::string CustomPaperCode(ppd_file_t* ppd, const std::string& text);
// The ranges of the PPD's ParamCustomPageSize; false when the PPD has no custom size.
bool CustomPaperParams(ppd_file_t* ppd, CustomSizeParam out[kCustomSizeParams]);

}  // namespace psdriver
