/*
 * Turns a printer's SNMP answers into CUPS backend message lines. StateObjects lists the OIDs to
 * ask for, and StateLines looks the same keys up in the Answers. It writes an INFO line for the
 * status, one STATE line per error bit, then ATTR lines for up to four supplies.
 */
#include "printerstate.h"

#include <cstdlib>

namespace cupsbackend {

namespace {

constexpr const char* kPrinterStatus = "1.3.6.1.2.1.25.3.5.1.1.1";
constexpr const char* kDetectedErrorState = "1.3.6.1.2.1.25.3.5.1.2.1";
constexpr const char* kSupplyName = "1.3.6.1.2.1.43.11.1.1.6.1.";
constexpr const char* kSupplyMax = "1.3.6.1.2.1.43.11.1.1.8.1.";
constexpr const char* kSupplyLevel = "1.3.6.1.2.1.43.11.1.1.9.1.";
constexpr int kSupplies = 4;  // cyan, magenta, yellow, black

// A bit of hrPrinterDetectedErrorState and the printer-state-reason it stands for.
struct ErrorBit {
    int byte;
    unsigned char mask;
    const char* reason;
};

// Each entry picks one bit of the error-state octet string by byte index and mask; byte-1 entries
// apply only when the agent sends at least two bytes.
constexpr ErrorBit kErrorBits[] = {
    {0, 0x80, "media-low-report"},       {0, 0x40, "media-empty-error"},         {0, 0x20, "toner-low-report"},
    {0, 0x10, "toner-empty-error"},      {0, 0x08, "door-open-error"},           {0, 0x04, "media-jam-error"},
    {0, 0x02, "offline-report"},         {0, 0x01, "other-warning"},             {1, 0x80, "input-tray-missing-error"},
    {1, 0x40, "output-tray-missing-error"}, {1, 0x20, "marker-supply-missing-error"}, {1, 0x10, "output-area-almost-full-report"},
    {1, 0x08, "output-area-full-error"}};

// hrPrinterStatus in words.
const char* PrinterStatusText(const std::string& value)
{
    // atoi gives 0 for text that is no number, which lands in the default case.
    switch (std::atoi(value.c_str())) {
    case 3: return "idle";
    case 4: return "printing";
    case 5: return "warming up";
    default: return "in an unknown state";
    }
}

// A supply's level as CUPS takes it: a percentage, or -1 when the printer cannot tell.
int Percent(const std::string& level, const std::string& max)
{
    const long l = std::strtol(level.c_str(), nullptr, 10), m = std::strtol(max.c_str(), nullptr, 10);
    // Example: a level of 30 with a max of 120 gives 30*100/120 = 25; a negative level, or a max
    // of 0 or less, gives -1.
    return l >= 0 && m > 0 ? static_cast<int>(l * 100 / m) : -1;
}

// The supplies' ATTR: lines, when the printer has any.
void SupplyLines(const Answers& answers, std::vector<std::string>* lines)
{
    std::string names, levels;
    for (int i = 1; i <= kSupplies; ++i) {
        const auto name = answers.find(kSupplyName + std::to_string(i));
        const auto level = answers.find(kSupplyLevel + std::to_string(i));
        const auto max = answers.find(kSupplyMax + std::to_string(i));
        // A supply is listed only when its name, level and max all came back, and names and levels
        // are appended in the same pass, so the two ATTR lists stay in step.
        if (name == answers.end() || level == answers.end() || max == answers.end()) continue;
        names += (names.empty() ? "" : ",") + ("\"" + name->second + "\"");
        levels += (levels.empty() ? "" : ",") + std::to_string(Percent(level->second, max->second));
    }
    if (names.empty()) return;
    lines->push_back("ATTR: marker-names=" + names);
    lines->push_back("ATTR: marker-levels=" + levels);
}

}  // namespace

std::vector<std::string> StateObjects()
{
    std::vector<std::string> oids = {kPrinterStatus, kDetectedErrorState};
    for (int i = 1; i <= kSupplies; ++i)
        for (const char* column : {kSupplyName, kSupplyMax, kSupplyLevel}) oids.push_back(column + std::to_string(i));
    return oids;
}

std::vector<std::string> StateLines(const Answers& answers)
{
    std::vector<std::string> lines;
    if (const auto status = answers.find(kPrinterStatus); status != answers.end())
        lines.push_back(std::string("INFO: the printer is ") + PrinterStatusText(status->second));
    if (const auto bits = answers.find(kDetectedErrorState); bits != answers.end()) {
        // Every reason is set or cleared, so that one the printer no longer reports goes away.
        for (const ErrorBit& b : kErrorBits) {
            // A reply shorter than b.byte + 1 counts the bit as clear; e.g. a one-byte reply whose
            // byte has 0x20 and 0x04 set gives +toner-low-report and +media-jam-error, and every
            // byte-1 reason comes out with a minus.
            const bool set = static_cast<int>(bits->second.size()) > b.byte &&
                             (static_cast<unsigned char>(bits->second[static_cast<size_t>(b.byte)]) & b.mask);
            lines.push_back(std::string("STATE: ") + (set ? "+" : "-") + b.reason);
        }
    }
    SupplyLines(answers, &lines);
    return lines;
}

}  // namespace cupsbackend
