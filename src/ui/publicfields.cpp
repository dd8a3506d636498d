/*
 * Maps the "#" keywords to public DEVMODE fields through two tables. List fields turn option names
 * into consecutive values counted from a first value, and number fields carry an inclusive range.
 * FindList and FindNumber pick the table entry by keyword, while Read and Write reach the DEVMODE
 * member by comparing the keyword text. GetPublicField turns the stored value into text.
 * SetPublicField parses text, writes the value and sets the field's dmFields bit.
 */
#include "ui/publicfields.h"

#include <cstdlib>
#include <cstring>

namespace {

// A list field: its option names in the order of their DEVMODE values (first value first).
struct ListField {
    const char* pszKeyword;
    // The ICM entries carry 0, so setting them leaves dmFields unchanged.
    DWORD dwField;  // the dmFields bit
    // The DEVMODE value of the first option; each following option is one more, so "Download" in
    // kTTOption stands for lFirst + 1.
    LONG lFirst;
    const char* const* ppszOptions;
};
struct NumberField {
    const char* pszKeyword;
    DWORD dwField;
    LONG lMin, lMax;
};

const char* const kColor[] = {"Mono", "Color", nullptr};
const char* const kIcmMethod[] = {"None", "System", "Driver", "Device", nullptr};
const char* const kIcmIntent[] = {"Saturation", "Contrast", "Colorimetric", "AbsColorimetric", nullptr};
const char* const kTTOption[] = {"Bitmap", "Download", "Substitute", "DownloadOutline", nullptr};

const ListField kLists[] = {
    {"#Color", DM_COLOR, DMCOLOR_MONOCHROME, kColor},
    {"#ICMMethod", 0, DMICMMETHOD_NONE, kIcmMethod},
    {"#ICMIntent", 0, DMICM_SATURATE, kIcmIntent},
    {"#TTOption", DM_TTOPTION, DMTT_BITMAP, kTTOption},
};
const NumberField kNumbers[] = {
    {"#Copies", DM_COPIES, 1, 9999},
    {"#Scale", DM_SCALE, 1, 1000},
};

// A null keyword matches no entry and yields null, so IsPublicField(nullptr) is false.
const ListField* FindList(LPCSTR psz)
{
    for (const ListField& f : kLists)
        if (psz && std::strcmp(f.pszKeyword, psz) == 0) return &f;
    return nullptr;
}
const NumberField* FindNumber(LPCSTR psz)
{
    for (const NumberField& f : kNumbers)
        if (psz && std::strcmp(f.pszKeyword, psz) == 0) return &f;
    return nullptr;
}

// Expects one of the six known keywords; any other keyword falls through and reads dmScale, so
// callers check IsPublicField first.
LONG Read(const DEVMODEW* pdm, LPCSTR psz)
{
    if (std::strcmp(psz, "#Color") == 0) return pdm->dmColor;
    if (std::strcmp(psz, "#ICMMethod") == 0) return static_cast<LONG>(pdm->dmICMMethod);
    if (std::strcmp(psz, "#ICMIntent") == 0) return static_cast<LONG>(pdm->dmICMIntent);
    if (std::strcmp(psz, "#TTOption") == 0) return pdm->dmTTOption;
    if (std::strcmp(psz, "#Copies") == 0) return pdm->dmCopies;
    return pdm->dmScale;
}

// The same keyword rule as Read: an unknown keyword writes dmScale, so only keywords found in a
// table reach here.
void Write(DEVMODEW* pdm, LPCSTR psz, LONG l)
{
    if (std::strcmp(psz, "#Color") == 0) pdm->dmColor = static_cast<SHORT>(l);
    else if (std::strcmp(psz, "#ICMMethod") == 0) pdm->dmICMMethod = static_cast<DWORD>(l);
    else if (std::strcmp(psz, "#ICMIntent") == 0) pdm->dmICMIntent = static_cast<DWORD>(l);
    else if (std::strcmp(psz, "#TTOption") == 0) pdm->dmTTOption = static_cast<SHORT>(l);
    else if (std::strcmp(psz, "#Copies") == 0) pdm->dmCopies = static_cast<SHORT>(l);
    else pdm->dmScale = static_cast<SHORT>(l);
}

}  // namespace

bool IsPublicField(LPCSTR pszKeyword) { return FindList(pszKeyword) || FindNumber(pszKeyword); }

bool PublicFieldOptions(LPCSTR pszKeyword, std::vector<std::string>* pOptions)
{
    const ListField* f = FindList(pszKeyword);
    if (!f) return false;
    pOptions->clear();
    for (const char* const* p = f->ppszOptions; *p; ++p) pOptions->push_back(*p);
    return true;
}

bool PublicFieldRange(LPCSTR pszKeyword, LONG* plMin, LONG* plMax)
{
    const NumberField* f = FindNumber(pszKeyword);
    if (!f) return false;
    *plMin = f->lMin;
    *plMax = f->lMax;
    return true;
}

bool GetPublicField(const DEVMODEW* pdm, LPCSTR pszKeyword, std::string* pValue)
{
    if (!pdm || !IsPublicField(pszKeyword)) return false;
    const LONG l = Read(pdm, pszKeyword);
    if (FindNumber(pszKeyword)) {
        *pValue = std::to_string(l);
        return true;
    }
    const ListField* f = FindList(pszKeyword);
    // Walks the options while counting values from lFirst; for "#Color", dmColor equal to lFirst +
    // 1 gives "Color".
    LONG i = f->lFirst;
    for (const char* const* p = f->ppszOptions; *p; ++p, ++i)
        if (i == l) {
            *pValue = *p;
            return true;
        }
    // A stored value that no option stands for gives false and leaves *pValue unchanged.
    return false;
}

bool SetPublicField(DEVMODEW* pdm, LPCSTR pszKeyword, LPCSTR pszValue)
{
    if (!pdm || !pszValue) return false;
    if (const NumberField* n = FindNumber(pszKeyword)) {
        char* end = nullptr;
        const long l = std::strtol(pszValue, &end, 10);
        // "12" parses fully and passes; "" and "12a" are refused, and so is "0" for "#Copies"
        // (below 1). An overflowing number becomes LONG_MAX, which is beyond every range.
        if (!*pszValue || *end || l < n->lMin || l > n->lMax) return false;
        Write(pdm, pszKeyword, static_cast<LONG>(l));
        // Marks the field as set so the value counts in the DEVMODE.
        pdm->dmFields |= n->dwField;
        return true;
    }
    const ListField* f = FindList(pszKeyword);
    if (!f) return false;
    LONG i = f->lFirst;
    for (const char* const* p = f->ppszOptions; *p; ++p, ++i)
        if (std::strcmp(*p, pszValue) == 0) {
            Write(pdm, pszKeyword, i);
            pdm->dmFields |= f->dwField;
            return true;
        }
    return false;
}
