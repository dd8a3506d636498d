/*
 * Answers the UI plug-in's IPrintCoreUI2 calls for the driver's host features (from the
 * FindHostFeature table) and for the PPD's features, forwarding to the shared PpdCore whatever the
 * print core already answers. Options lists each feature's choices and Accepts checks a value
 * against that list, so enumeration and writing agree. SetOptions checks every pair through
 * Accepts before any PpdCore::Select, then asks PpdConstraints whether conflicts remain.
 * Host-feature attributes come from the host table, group and UI-type attributes from the PPD, and
 * the rest from PpdCore.
 */
#include "ppdcoreui.h"

#include <algorithm>
#include <cstring>

#include "host/hostfeatures.h"
#include "multisz.h"
#include "ppdcustomsize.h"
#include "platform/wstring.h"

namespace psdriver {

namespace {

constexpr char kInstallableGroup[] = "InstallableOptions";

std::string Join(const std::vector<std::string>& items)
{
    // Each item is followed by its nul; for example {"A","Bc"} becomes "A\0Bc\0", and an empty
    // vector gives an empty string.
    std::string list;
    for (const std::string& s : items) list += s + '\0';
    return list;
}

HRESULT AnswerText(const char* text, DWORD* pdwDataType, BYTE* pbData, DWORD cbSize, DWORD* pcbNeeded)
{
    // ASCII answers count the closing nul in their size.
    return Answer(text, static_cast<DWORD>(std::strlen(text) + 1), kADT_ASCII, pdwDataType, pbData, cbSize,
                  pcbNeeded);
}

HRESULT AnswerWide(const char* text, DWORD* pdwDataType, BYTE* pbData, DWORD cbSize, DWORD* pcbNeeded)
{
    // Counts two bytes per UTF-16 unit, plus two for the terminator.
    const std::u16string w = platform::Widen(text);
    return Answer(w.c_str(), static_cast<DWORD>((w.size() + 1) * 2), kADT_UNICODE, pdwDataType, pbData, cbSize,
                  pcbNeeded);
}

// The group a PPD feature is declared in ("" outside any group).
const char* GroupOf(ppd_file_t* ppd, const char* feature)
{
    // Only each group's own options are searched, and the first group that holds the keyword wins.
    for (int g = 0; g < ppd->num_groups; ++g)
        for (int o = 0; o < ppd->groups[g].num_options; ++o)
            if (std::strcmp(ppd->groups[g].options[o].keyword, feature) == 0) return ppd->groups[g].name;
    return "";
}

const char* UiTypeName(ppd_ui_t ui)
{
    // Every UI type other than Boolean and PickMany is reported as PickOne.
    switch (ui) {
    case PPD_UI_BOOLEAN: return "Boolean";
    case PPD_UI_PICKMANY: return "PickMany";
    default: return "PickOne";
    }
}

}  // namespace

HRESULT PpdCoreUI::QueryInterface(REFIID riid, void** ppv)
{
    if (!ppv) return E_POINTER;
    // The older UI interface is answered too, with the same IPrintCoreUI2 pointer.
    if (riid == IID_IUnknown || riid == IID_IPrintOemDriverUI || riid == IID_IPrintCoreUI2) {
        *ppv = static_cast<IPrintCoreUI2*>(this);
        AddRef();
        return S_OK;
    }
    *ppv = nullptr;
    return E_NOINTERFACE;
}

bool PpdCoreUI::Options(const std::string& feature, std::vector<std::string>* options) const
{
    // The list is cleared even when false is returned.
    options->clear();
    // Host features are looked up before the PPD, so a host keyword hides a PPD feature of the
    // same name.
    if (const HostFeature* h = FindHostFeature(feature.c_str())) {
        if (IsHostText(*h)) return false;  // a text of its own form, no list
        // Booklet needs printing on both sides.
        const bool bDuplex = ppdFindOption(m_core->ppd(), "Duplex") != nullptr;
        // The host list ends at a null entry. Booklet is left out for a PPD without Duplex.
        for (const char* const* o = h->options; *o; ++o)
            if (bDuplex || std::strcmp(*o, "Booklet") != 0) options->push_back(*o);
        return true;
    }
    ppd_option_t* o = ppdFindOption(m_core->ppd(), feature.c_str());
    if (!o) return false;
    // The form-tray source leads the InputSlot list, ahead of the PPD's slots.
    if (feature == "InputSlot") options->push_back(kFormTrayTable);
    for (const std::string& name : DriverChoices(o)) options->push_back(name);
    return true;
}

bool PpdCoreUI::Accepts(const std::string& feature, const std::string& option) const
{
    // A custom size text is in no list, so it is checked against the PPD's limits instead.
    if (feature == kCustomPageSizeSetting) return m_core->Offers(feature, option);
    std::vector<std::string> offered;
    return Options(feature, &offered) && std::find(offered.begin(), offered.end(), option) != offered.end();
}

HRESULT PpdCoreUI::GetOptions(POEMUIOBJ, DWORD, LPCSTR pmszFeaturesRequested, DWORD cbIn, LPSTR buf, DWORD cbSize,
                              DWORD* pcbNeeded)
{
    std::vector<std::string> requested;
    // The request list is only validated here; the core reads it again and builds the answer.
    if (pmszFeaturesRequested && !ParseMultiSz(pmszFeaturesRequested, cbIn, &requested)) return E_INVALIDARG;
    return m_core->GetOptions(nullptr, 0, pmszFeaturesRequested, cbIn, buf, cbSize, pcbNeeded);
}

HRESULT PpdCoreUI::SetOptions(POEMUIOBJ, DWORD dwFlags, LPCSTR buf, DWORD cbIn, DWORD* pdwResult)
{
    if (pdwResult) *pdwResult = SETOPTIONS_RESULT_NO_CONFLICT;
    // This driver leaves conflicts to its callers; it never settles them itself.
    if (dwFlags == SETOPTIONS_FLAG_RESOLVE_CONFLICT) return E_NOTIMPL;
    // Only writes that keep conflicts are handled.
    if (dwFlags != SETOPTIONS_FLAG_KEEP_CONFLICT) return E_INVALIDARG;
    std::vector<std::string> items;
    // An empty buffer, a malformed list or an odd count (a key without a value) fails before
    // anything changes.
    if (!ParseMultiSz(buf, cbIn, &items) || items.empty() || items.size() % 2 != 0) return E_INVALIDARG;
    // All or nothing: every pair is checked before the first is set.
    for (size_t i = 0; i < items.size(); i += 2)
        if (!Accepts(items[i], items[i + 1])) return E_INVALIDARG;
    for (size_t i = 0; i < items.size(); i += 2) m_core->Select(items[i], items[i + 1]);
    // Conflicts are checked only after all pairs are set, so a pair that clashes with a later pair
    // of the same call is caught. The settings stay in place even when a conflict remains.
    for (size_t i = 0; i < items.size(); i += 2)
        if (!m_constraints.Reasons(*m_core, items[i], items[i + 1]).empty()) {
            if (pdwResult) *pdwResult = SETOPTIONS_RESULT_CONFLICT_REMAINED;
            break;
        }
    return S_OK;
}

HRESULT PpdCoreUI::EnumConstrainedOptions(POEMUIOBJ, DWORD, LPCSTR pszFeature, LPSTR buf, DWORD cbSize,
                                          DWORD* pcbNeeded)
{
    // An unknown feature fails, while a known feature with nothing constrained answers an empty
    // list.
    if (!pszFeature || (!FindHostFeature(pszFeature) && !ppdFindOption(m_core->ppd(), pszFeature))) return E_INVALIDARG;
    return AnswerList(Join(m_constraints.Constrained(*m_core, pszFeature)), buf, cbSize, pcbNeeded);
}

HRESULT PpdCoreUI::WhyConstrained(POEMUIOBJ, DWORD, LPCSTR pszFeature, LPCSTR pszOption, LPSTR buf, DWORD cbSize,
                                  DWORD* pcbNeeded)
{
    // Reasons are given only for options the driver would take, and each reason is a feature and
    // option pair.
    if (!pszFeature || !pszOption || !Accepts(pszFeature, pszOption)) return E_INVALIDARG;
    std::string list;
    for (const auto& [feature, option] : m_constraints.Reasons(*m_core, pszFeature, pszOption))
        list += feature + '\0' + option + '\0';
    return AnswerList(list, buf, cbSize, pcbNeeded);
}

HRESULT PpdCoreUI::GetGlobalAttribute(POEMUIOBJ, DWORD, LPCSTR pszAttribute, DWORD* pdwDataType, BYTE* pbData,
                                      DWORD cbSize, DWORD* pcbNeeded)
{
    return m_core->GetGlobalAttribute(nullptr, 0, pszAttribute, pdwDataType, pbData, cbSize, pcbNeeded);
}

HRESULT PpdCoreUI::GetFeatureAttribute(POEMUIOBJ, DWORD, LPCSTR pszFeature, LPCSTR pszAttribute, DWORD* pdwDataType,
                                       BYTE* pbData, DWORD cbSize, DWORD* pcbNeeded)
{
    if (!pszFeature || !pszAttribute) return E_INVALIDARG;
    // Host features answer only their display name and default option, both from the host table.
    if (const HostFeature* h = FindHostFeature(pszFeature)) {
        if (std::strcmp(pszAttribute, "DisplayName") == 0)
            return AnswerWide(h->displayName, pdwDataType, pbData, cbSize, pcbNeeded);
        if (std::strcmp(pszAttribute, "DefaultOption") == 0)
            return AnswerText(h->defaultOption, pdwDataType, pbData, cbSize, pcbNeeded);
        return E_INVALIDARG;
    }
    ppd_option_t* o = ppdFindOption(m_core->ppd(), pszFeature);
    if (!o) return E_INVALIDARG;
    if (std::strcmp(pszAttribute, "OpenGroupType") == 0) {
        // Only the installable-options group has a type; other features answer an empty one.
        const bool bInstallable = std::strcmp(GroupOf(m_core->ppd(), pszFeature), kInstallableGroup) == 0;
        return AnswerText(bInstallable ? kInstallableGroup : "", pdwDataType, pbData, cbSize, pcbNeeded);
    }
    if (std::strcmp(pszAttribute, "OpenUIType") == 0)
        return AnswerText(UiTypeName(o->ui), pdwDataType, pbData, cbSize, pcbNeeded);
    if (std::strcmp(pszAttribute, "ParamCustomPageSize") == 0) {
        CustomSizeParam params[kCustomSizeParams];
        // Only PageSize carries the custom parameters, and only when the PPD declares all five.
        if (std::strcmp(pszFeature, "PageSize") != 0 || !CustomPaperParams(m_core->ppd(), params)) return E_INVALIDARG;
        return Answer(params, sizeof params, kADT_CUSTOMSIZEPARAMS, pdwDataType, pbData, cbSize, pcbNeeded);
    }
    // Remaining attributes, such as a PPD feature's DisplayName and DefaultOption, come from the
    // core.
    return m_core->GetFeatureAttribute(nullptr, 0, pszFeature, pszAttribute, pdwDataType, pbData, cbSize, pcbNeeded);
}

HRESULT PpdCoreUI::GetOptionAttribute(POEMUIOBJ, DWORD, LPCSTR pszFeature, LPCSTR pszOption, LPCSTR pszAttribute,
                                      DWORD* pdwDataType, BYTE* pbData, DWORD cbSize, DWORD* pcbNeeded)
{
    if (!pszFeature || !pszOption || !pszAttribute) return E_INVALIDARG;
    // The driver's own options are the host features' values and the form-tray source. All other
    // options are PPD choices that the core describes.
    const bool bOwn = FindHostFeature(pszFeature) ||
                      (std::strcmp(pszFeature, "InputSlot") == 0 && std::strcmp(pszOption, kFormTrayTable) == 0);
    if (!bOwn)
        return m_core->GetOptionAttribute(nullptr, 0, pszFeature, pszOption, pszAttribute, pdwDataType, pbData, cbSize,
                                          pcbNeeded);
    std::vector<std::string> offered;
    // Own options have only a display name, and only while they are listed for the feature, so
    // Booklet is refused without Duplex.
    if (!Options(pszFeature, &offered) || std::find(offered.begin(), offered.end(), pszOption) == offered.end() ||
        std::strcmp(pszAttribute, "DisplayName") != 0)
        return E_INVALIDARG;
    // A host option shows its keyword as its name.
    const char* text = std::strcmp(pszOption, kFormTrayTable) == 0 ? "Automatically Select" : pszOption;
    return AnswerWide(text, pdwDataType, pbData, cbSize, pcbNeeded);
}

HRESULT PpdCoreUI::EnumFeatures(POEMUIOBJ, DWORD, LPSTR buf, DWORD cbSize, DWORD* pcbNeeded)
{
    std::string list;
    // The host table ends at an entry with a null keyword, and host features are listed before the
    // PPD's.
    for (const HostFeature* h = HostFeatures(); h->keyword; ++h) list += std::string(h->keyword) + '\0';
    ppd_file_t* ppd = m_core->ppd();
    for (int g = 0; g < ppd->num_groups; ++g)
        for (int o = 0; o < ppd->groups[g].num_options; ++o) list += std::string(ppd->groups[g].options[o].keyword) + '\0';
    return AnswerList(list, buf, cbSize, pcbNeeded);
}

HRESULT PpdCoreUI::EnumOptions(POEMUIOBJ, DWORD, LPCSTR pszFeature, LPSTR buf, DWORD cbSize, DWORD* pcbNeeded)
{
    std::vector<std::string> offered;
    // Unknown features and text-form host features fail.
    if (!pszFeature || !Options(pszFeature, &offered)) return E_INVALIDARG;
    return AnswerList(Join(offered), buf, cbSize, pcbNeeded);
}

}  // namespace psdriver
