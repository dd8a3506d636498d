#include "itemnames.h"

#include <cstring>

#include "host/hostcore.h"
#include "platform/module.h"
#include "platform/resource.h"
#include "platform/wstring.h"
#include "ui/keywordinfo.h"

namespace lumeno {

namespace {

constexpr int kLongestName = 512;

// The model library holding the strings, loaded once for the life of the program.
HMODULE Strings()
{
    static HMODULE hModelLib = LoadLibraryW(platform::Widen(DriverDirectory() + "modellib.fpl").c_str());
    return hModelLib;
}

// A string of the model library; empty when the identifier is 0 or it has no such string.
std::string LoadName(LONG id)
{
    WCHAR sz[kLongestName] = {};
    if (id <= 0 || !Strings() || LoadStringW(Strings(), static_cast<UINT>(id), sz, kLongestName) <= 0) return "";
    return platform::Narrow(sz);
}

}  // namespace

std::string OwnItemName(const std::string& keyword)
{
    const KeywordInfo* pRecord = FindKeywordInfo(keyword.c_str());
    return pRecord ? LoadName(static_cast<LONG>(pRecord->dwNameId)) : "";
}

std::string OwnOptionName(const std::string& keyword, const std::string& option)
{
    const KeywordInfo* pRecord = FindKeywordInfo(keyword.c_str());
    if (!pRecord || (pRecord->wType & 0xFF) != KWT_LIST) return "";
    for (DWORD i = 0; i < KwOptionCount(pRecord); ++i)
        if (option == pRecord->pOptions[i].pszKeyword) return LoadName(pRecord->pOptions[i].lName);
    return "";
}

}  // namespace lumeno
