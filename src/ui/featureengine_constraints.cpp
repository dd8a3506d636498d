// Hidden and constrained options of an item: the engine's own hiding rules, the host's and
// the option rules' constraints, and the second look under a fitted-to page size.
#include "ui/featureengine.h"

#include <algorithm>
#include <cstring>

#include "common/capability.h"
#include "common/debug.h"
#include "ui/constraintrules.h"
#include "ui/featureengine_internal.h"

using namespace featureengine;

namespace {

// Finishers that staple mixed sizes on both edges.
const char* const kDoubleStapleFinishers[] = {
    "Finisher2Holes", "Finisher2and4Holes", "Finisher3Holes", "Finisher4Holes", "Finisher", "FinisherTypeB",
    "OffsetCatchTrayFinisher", "FinisherTypeC2Holes", "FinisherTypeC2and4Holes", "FinisherTypeC3Holes",
    "FinisherTypeC4Holes", "FinisherTypeD2and3Holes", "FinisherTypeD2and3HolesCZ", "FinisherTypeD2and4Holes",
    "FinisherTypeD2and4HolesCZ", "FinisherTypeD3Holes", "FinisherTypeD3HolesCZ", "FinisherTypeSB",
    "FinisherTypeSB2and3Holes", "FinisherTypeSB2and4Holes"};

}  // namespace

// Hides options for four items and returns an empty list for all others. When the current value
// becomes hidden it is replaced, so a selected Booklet becomes "1" and a colour target becomes
// "Black".
bool FeatureEngine::EnumHideOptionsAll(LPCSTR pszKeyword, std::vector<std::string>* pList)
{
    // The list is cleared first, so a false return leaves it empty.
    pList->clear();
    if (!pszKeyword || !*pszKeyword) return false;
    const std::string k = pszKeyword;
    std::string v;
    if (k == "%PagePerSheet") {
        std::vector<std::string> options;
        if (!m_adapter.ListOptions("%PagePerSheet", &options)) {
            KTPS_LOG(DBG_ERROR, "EnumOptions Failed.");
            return false;
        }
        std::string duplexUnit;
        // The duplex unit counts as present unless KTDuplexOption reads exactly "False". An
        // unreadable KTDuplexOption also counts as present.
        const bool bUnit = !m_adapter.ReadOption("KTDuplexOption", &duplexUnit) || duplexUnit != kFalse;
        // Booklet stays visible only without KTSignature, with Booklet in the host's list, with
        // Duplex present, and with the unit present.
        const bool bShow = !HasFeature("KTSignature") && Contains(options, "Booklet") && HasFeature("Duplex") && bUnit;
        if (!bShow) {
            pList->push_back("Booklet");
            if (ReadValue(k, &v) && v == "Booklet") WriteValue(k, "1");
        }
        return true;
    }
    if (k == "$ColorBalanceTarget") {
        std::string mode, job;
        // Black colour mode or a fax job hides the three colour targets and forces the value to
        // Black.
        if ((ReadValue("KTColorMode", &mode) && mode == "Black") || (ReadValue("$JobType", &job) && job == "DFax")) {
            *pList = {"Cyan", "Magenta", "Yellow"};
            if (ReadValue(k, &v) && v != "Black") WriteValue(k, "Black");
        }
        return true;
    }
    if (k == "$JobType") {
        // Each missing capability hides its job types, and a missing high-security capability
        // hides two of them.
        if (!TestCapability(PDCAP_FAX)) pList->push_back("DFax");
        if (!TestCapability(PDCAP_BOX_JOB)) pList->push_back("Box");
        if (!TestCapability(PDCAP_HIGH_SECURITY_JOBS)) {
            pList->push_back("Hi_Secure");
            pList->push_back("MailBox");
        }
        return true;
    }
    if (k == "$UIStaple") {
        std::vector<std::string> finishers;
        // When the finisher list is unreadable or empty, nothing is hidden.
        if (!m_adapter.ListOptions("KTOutputOptions", &finishers) || finishers.empty()) return true;
        const bool bDouble = std::any_of(std::begin(kDoubleStapleFinishers), std::end(kDoubleStapleFinishers),
                                         [&](const char* f) { return Contains(finishers, f); });
        // For example, with only "FinisherTypeA" listed, MixStapleDouble is hidden, and with
        // "FinisherTypeB" it stays.
        if (!bDouble) pList->push_back("MixStapleDouble");
        return true;
    }
    return true;
}

// Merges the host's constrained options of the mapped feature, without duplicates, with the
// engine's own rules. A failed host query is ignored; only the result of the own rules decides the
// return value. "$FitToPage" is never asked of the host.
bool FeatureEngine::OwnAndHostConstrained(LPCSTR pszKeyword, std::vector<std::string>* pList)
{
    const char* feature = HostFeatureOf(pszKeyword);
    if (feature && std::strcmp(pszKeyword, "$FitToPage") != 0) {
        std::vector<std::string> host;
        if (m_adapter.ListConstrained(feature, &host))
            for (std::string& o : host)
                if (!Contains(*pList, o)) pList->push_back(std::move(o));
    }
    return EnumOwnConstrainedOptions(this, pszKeyword, pList);
}

bool FeatureEngine::EnumConstrainedOptionsAll(LPCSTR pszKeyword, std::vector<std::string>* pList)
{
    pList->clear();
    if (!pszKeyword || !*pszKeyword) return false;
    // The second look appends to the same list, so the result is the union under the current and
    // the fitted page size.
    if (!OwnAndHostConstrained(pszKeyword, pList)) return false;
    bool ok = true;
    // When fitting is off the lambda never runs and ok stays true.
    WithFittedPageSize([&] { ok = OwnAndHostConstrained(pszKeyword, pList); });
    return ok;
}

// Example: with "$FitToPage" at "A4" and PageSize at "Letter", the host sees A4 during look and
// Letter again afterwards. The cache is cleared on both sides because cached reads would show the
// other size. If the fitted size cannot be written, look is skipped.
void FeatureEngine::WithFittedPageSize(const std::function<void()>& look)
{
    std::string fit, page;
    // PageSize must be readable because it is needed to restore the size afterwards.
    if (!HasFeature("$FitToPage") || !ReadValue("$FitToPage", &fit) || fit == "None" || !ReadValue("PageSize", &page))
        return;
    // While the document is fitted to a paper size, that size is the one the rules see.
    m_valueCache.clear();
    if (!m_adapter.WriteOption("PageSize", fit.c_str())) return;
    look();
    m_valueCache.clear();
    m_adapter.WriteOption("PageSize", page.c_str());
}

HRESULT FeatureEngine::EnumConstrainedOptionsAll(LPCSTR pszKeyword, LPSTR pmszBuffer, DWORD cbBuffer,
                                                  DWORD* pcbNeeded)
{
    std::vector<std::string> list;
    // A list that cannot be built gives E_FAIL before any byte is written.
    if (!EnumConstrainedOptionsAll(pszKeyword, &list)) return E_FAIL;
    return WriteOptionList(list, pmszBuffer, cbBuffer, pcbNeeded);
}

// Returns false when the list cannot be built, so a failed enumeration lets the option through.
bool FeatureEngine::IsConstrained(LPCSTR pszKeyword, LPCSTR pszOption)
{
    std::vector<std::string> list;
    if (!EnumConstrainedOptionsAll(pszKeyword, &list) || !Contains(list, pszOption)) return false;
    if (std::strcmp(pszKeyword, "Collate") == 0 && std::strcmp(pszOption, kTrue) == 0 && MemoryTestPasses()) {
        // Collated copies that fit in memory need no hard disk.
        std::vector<std::pair<std::string, std::string>> reasons;
        // Only a single host reason that is KTHardDisk is lifted. For example, reasons of
        // KTHardDisk plus one more keep Collate constrained.
        if (m_adapter.ListReasons("Collate", kTrue, &reasons) && reasons.size() == 1 && reasons[0].first == "KTHardDisk")
            return false;
    }
    return true;
}
