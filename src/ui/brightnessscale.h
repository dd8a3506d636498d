// The brightness item shown as a number (a number field or a slider from -5 to +5): the item is
// an option list whose options are named by their brightness ("-3" ... "3"), so the shown value
// is the current option's number and a new value chooses the option of that number.
#pragma once

#include <string>
#include <vector>

#include "ui/controlbinding.h"

// The number the current option stands for; false when it names none.
bool BrightnessOfOption(const std::string& option, LONG* plValue);
// Chooses the item's option that stands for the value; false when the item has none (a value
// the printer cannot take) or the engine refuses it.
bool StoreBrightness(FeatureEngine& engine, LPCSTR pszItem, const std::vector<OptionView>& options, LONG lValue);
