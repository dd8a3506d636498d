#include "installedoptions.h"

#include <cstring>
#include <vector>

#include "common/printerdata.h"
#include "platform/spooler.h"

namespace psdriver {

namespace {

constexpr char kInstallableGroup[] = "InstallableOptions";

bool MarkRecord(LPCSTR pszKeyword, LPCSTR pszOption, void* pContext)
{
    auto* ppd = static_cast<ppd_file_t*>(pContext);
    if (IsInstallableOption(ppd, pszKeyword) && ppdFindChoice(ppdFindOption(ppd, pszKeyword), pszOption))
        ppdMarkOption(ppd, pszKeyword, pszOption);
    return true;
}

}  // namespace

bool IsInstallableOption(ppd_file_t* ppd, const char* keyword)
{
    for (int g = 0; g < ppd->num_groups; ++g) {
        const ppd_group_t& group = ppd->groups[g];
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
    WalkFeatureKeywords(data.data(), cbNeeded, MarkRecord, ppd);
}

}  // namespace psdriver
