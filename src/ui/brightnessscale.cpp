/*
 * Converts between the brightness item's option names and numbers: one reads an option name as a
 * decimal number, the other picks the option named by the wanted number and has the engine choose
 * it.
 */
#include "ui/brightnessscale.h"

#include <cerrno>
#include <cstdlib>

#include "ui/featureengine.h"

bool BrightnessOfOption(const std::string& option, LONG* plValue)
{
    if (option.empty()) return false;
    char* end = nullptr;
    errno = 0;
    const long l = std::strtol(option.c_str(), &end, 10);
    // Fails on trailing characters or a value outside long's range.
    if (errno || *end) return false;
    *plValue = static_cast<LONG>(l);
    return true;
}

bool StoreBrightness(FeatureEngine& engine, LPCSTR pszItem, const std::vector<OptionView>& options, LONG lValue)
{
    for (const OptionView& view : options) {
        LONG l = 0;
        // The first option whose name reads as the value is chosen.
        if (BrightnessOfOption(view.keyword, &l) && l == lValue) return engine.SetOption(pszItem, view.keyword.c_str());
    }
    return false;
}
