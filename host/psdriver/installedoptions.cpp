/*
 * Keeps a printer's installable options in its "FeatureKeyword" printer data and applies them to a
 * PPD. Storing reads the records, replaces or appends the keyword, then writes the data and its
 * size inside one store transaction. Marking walks the stored records and marks each one the PPD
 * keeps in its InstallableOptions group with a choice it offers.
 */
#include "installedoptions.h"

#include <cstring>
#include <vector>

#include "common/printerdata.h"
#include "host/featurekeywords.h"
#include "platform/registry.h"
#include "platform/spooler.h"
#include "platform/store.h"

namespace psdriver {

namespace {

constexpr char kInstallableGroup[] = "InstallableOptions";

// Marks a stored installable choice in the PPD when the PPD offers it; a walker callback.
bool MarkRecord(LPCSTR pszKeyword, LPCSTR pszOption, void* pContext)
{
    auto* ppd = static_cast<ppd_file_t*>(pContext);
    // Records for features outside the installable group, or for choices the PPD lacks, are passed
    // over.
    if (IsInstallableOption(ppd, pszKeyword) && ppdFindChoice(ppdFindOption(ppd, pszKeyword), pszOption))
        ppdMarkOption(ppd, pszKeyword, pszOption);
    return true;
}

using Records = FeatureKeywordRecords;

// The printer's records; a value that cannot be read gives none.
Records ReadRecords(HANDLE hPrinter)
{
    Records records;
    DWORD dwType = 0, cbNeeded = 0;
    // The first call only asks for the size. Anything but ERROR_MORE_DATA with a nonzero size
    // counts as no data, giving empty records.
    if (GetPrinterDataW(hPrinter, u"FeatureKeyword", &dwType, nullptr, 0, &cbNeeded) != ERROR_MORE_DATA || !cbNeeded)
        return records;
    std::vector<BYTE> data(cbNeeded);
    if (GetPrinterDataW(hPrinter, u"FeatureKeyword", &dwType, data.data(), cbNeeded, &cbNeeded) != ERROR_SUCCESS) return records;
    return DecodeFeatureKeywords(data.data(), cbNeeded);
}

}  // namespace

bool StoreInstalledOption(HANDLE hPrinter, const std::string& keyword, const std::string& option)
{
    return platform::StoreTransaction([&] {
        Records records = ReadRecords(hPrinter);
        bool bReplaced = false;
        // Every record with the keyword takes the new option, so duplicates are all replaced.
        for (auto& record : records)
            if (record.first == keyword) {
                record.second = option;
                bReplaced = true;
            }
        if (!bReplaced) records.emplace_back(keyword, option);
        const std::vector<BYTE> data = EncodeFeatureKeywords(records);
        const auto cbData = static_cast<DWORD>(data.size());
        // The size is only written after the data write succeeds, and this result is what the
        // transaction returns.
        return SetPrinterDataW(hPrinter, u"FeatureKeyword", REG_BINARY, data.data(), cbData) == ERROR_SUCCESS &&
               SetPrinterDataW(hPrinter, u"FeatureKeywordSize", REG_DWORD, reinterpret_cast<const BYTE*>(&cbData),
                               sizeof cbData) == ERROR_SUCCESS;
    });
}

bool IsInstallableOption(ppd_file_t* ppd, const char* keyword)
{
    for (int g = 0; g < ppd->num_groups; ++g) {
        const ppd_group_t& group = ppd->groups[g];
        // The group name must match exactly, and only the group's own options are searched, not
        // its subgroups.
        if (std::strcmp(group.name, kInstallableGroup) != 0) continue;
        for (int o = 0; o < group.num_options; ++o)
            if (std::strcmp(group.options[o].keyword, keyword) == 0) return true;
    }
    return false;
}

void MarkInstalledOptions(ppd_file_t* ppd, HANDLE hPrinter)
{
    DWORD dwType = 0, cbNeeded = 0;
    if (GetPrinterDataW(hPrinter, u"FeatureKeyword", &dwType, nullptr, 0, &cbNeeded) != ERROR_MORE_DATA || !cbNeeded)
        return;
    std::vector<BYTE> data(cbNeeded);
    if (GetPrinterDataW(hPrinter, u"FeatureKeyword", &dwType, data.data(), cbNeeded, &cbNeeded) != ERROR_SUCCESS) return;
    // The raw data is walked in place rather than decoded into records first.
    WalkFeatureKeywords(data.data(), cbNeeded, MarkRecord, ppd);
}

}  // namespace psdriver
