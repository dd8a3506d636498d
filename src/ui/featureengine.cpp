#include "ui/featureengine.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "common/coremain.h"
#include "common/coremain.h"
#include "common/debug.h"
#include "common/settingsreader.h"
#include "modellib/oupm.h"
#include "platform/module.h"
#include "platform/ui/msgbox.h"
#include "platform/resource.h"
#include "platform/wstring.h"
#include "ui/constraintrules.h"
#include "ui/dependentrules.h"
#include "ui/ownitems.h"
#include "ui/publicfields.h"

namespace {

constexpr char kTrue[] = "True";
constexpr char kFalse[] = "False";
constexpr char kInstallableGroup[] = "InstallableOptions";
constexpr DWORD kConflictMessage = 1;  // the generic conflict message of a rule
constexpr UINT IDS_CONFLICT = 23143;
constexpr UINT IDS_CHANGES = 23156;
constexpr UINT IDS_CONFIRM_1 = 23157;
constexpr UINT IDS_CONFIRM_2 = 23158;
constexpr UINT IDS_STAPLE_RESET = 23159;
constexpr UINT IDS_CANNOT_SELECT = 23168;
constexpr UINT IDS_FAX_HIGHSPEED = 23200;
constexpr UINT IDS_FAX_NO_MODULE = 23201;
constexpr UINT IDS_FIRST_MESSAGE = 23100;
constexpr WORD NOTICE_LIST = 2;

// The features the tree never shows, and those a colour device hides while the signature
// fit function is on.
const char* const kSkippedFeatures[] = {"PageRegion", "LeadingEdge", "KTSigDrawOutline", "Color"};
const char* const kSignatureFeatures[] = {"KTSignature", "KTSigSize", "KTSigVol"};
const char* const kColorItems[] = {"#Color", "#ICMMethod", "#ICMIntent"};
// Finishers that staple mixed sizes on both edges.
const char* const kDoubleStapleFinishers[] = {
    "Finisher2Holes", "Finisher2and4Holes", "Finisher3Holes", "Finisher4Holes", "Finisher", "FinisherTypeB",
    "OffsetCatchTrayFinisher", "FinisherTypeC2Holes", "FinisherTypeC2and4Holes", "FinisherTypeC3Holes",
    "FinisherTypeC4Holes", "FinisherTypeD2and3Holes", "FinisherTypeD2and3HolesCZ", "FinisherTypeD2and4Holes",
    "FinisherTypeD2and4HolesCZ", "FinisherTypeD3Holes", "FinisherTypeD3HolesCZ", "FinisherTypeSB",
    "FinisherTypeSB2and3Holes", "FinisherTypeSB2and4Holes"};

// Items shown in place of a PPD feature (the alias table).
struct Alias {
    const char* pszItem;
    const char* pszFeature;
    const char* pszMixFlag;
};
const Alias kAliases[] = {
    {"$UIStaple", "KTStaple", "$MixSizedStapleDocument"},
    {"$UIPunch", "KTPunch", "$MixSizedPunchDocument"},
    {"$FitToPage", "PageSize", nullptr},
};

const Alias* FindAlias(LPCSTR psz)
{
    for (const Alias& a : kAliases)
        if (std::strcmp(a.pszItem, psz) == 0) return &a;
    return nullptr;
}

bool Is(const std::string& s, const char* p) { return s == p; }
bool Contains(const std::vector<std::string>& v, const std::string& s) { return std::find(v.begin(), v.end(), s) != v.end(); }
bool IsHostItem(const std::string& k) { return !k.empty() && k[0] != '$' && k[0] != '#' && k[0] != '!'; }

// Own settings that have no DEVMODE field and are kept for the sheet: their options.
struct SheetSetting {
    const char* pszKeyword;
    const char* pszDefault;
    bool bBoolean;
};
const SheetSetting kSheetSettings[] = {
    {"$HighSpeedPrint", kFalse, true},  {"$MailNotify", kFalse, true}, {"$FeatureNone", kFalse, true},
    {"$MailAddress", "", false},        {"$StoredJobUserId", "", false}, {"$StoredJobPassword", "", false},
};
const SheetSetting* FindSheetSetting(const std::string& k)
{
    for (const SheetSetting& s : kSheetSettings)
        if (k == s.pszKeyword) return &s;
    return nullptr;
}

// Replaces each "%s" in turn; text that is not a "%s" is kept as it is.
std::string Format(const std::string& pattern, const std::vector<std::string>& args)
{
    std::string out;
    size_t next = 0;
    for (size_t i = 0; i < pattern.size(); ++i) {
        if (pattern[i] == '%' && i + 1 < pattern.size() && pattern[i + 1] == 's') {
            if (next < args.size()) out += args[next++];
            ++i;
            continue;
        }
        out += pattern[i];
    }
    return out;
}

void CopyText(const std::string& s, LPSTR psz, DWORD cb)
{
    if (!psz || !cb) return;
    const size_t n = std::min<size_t>(s.size(), cb - 1);
    std::memcpy(psz, s.data(), n);
    psz[n] = '\0';
}

}  // namespace

FeatureEngine::FeatureEngine(const FeatureEngineSetup& setup, PreConfigList* pPreConfig)
    : m_adapter(setup.pCoreUI, setup.pOemUIObj, setup.hPrinter),
      m_setup(setup),
      m_pPreConfig(pPreConfig),
      m_data(setup.hPrinter, PDS_PRINTER, true)
{
    if (setup.hResources) m_pfnModel = reinterpret_cast<OupmFunctionProc>(GetProcAddress(setup.hResources, "OupmFunction"));
    BuildFeatureList();
}

FeatureEngine::~FeatureEngine() = default;

// ---- feature list ----------------------------------------------------------------------

bool FeatureEngine::IsColorDevice()
{
    if (m_nColor >= 0) return m_nColor == 1;
    BOOL b = FALSE;
    DWORD dwType = 0, cb = 0;
    m_nColor = m_adapter.GetGlobalAttribute(0, "ColorDevice", &dwType, reinterpret_cast<BYTE*>(&b), sizeof b, &cb) ==
                       S_OK &&
                   dwType == kADT_BOOL && b
               ? 1
               : 0;
    return m_nColor == 1;
}

void FeatureEngine::BuildFeatureList()
{
    std::vector<std::string> host;
    if (!m_adapter.ListFeatures(&host)) KTPS_LOG(DBG_ERROR, "EnumFeatures Failed.");
    std::string sigFunc;
    const bool bSigFunc = m_adapter.ReadOption("KTSigFuncChange", &sigFunc) && sigFunc == kTrue;
    for (const std::string& k : host) {
        if (k[0] == '%') {
            // Only the pseudo-features the sheet presents.
            if (Contains({"%Orientation", "%PagePerSheet", "%PageOrder", "%OutputFormat", "%MetafileSpooling",
                          "%PSErrorHandler", "%CtrlDAfter", "%Mirroring", "%CustomPageSize"},
                         k))
                m_features.push_back(k);
            continue;
        }
        std::string group;
        if (!m_adapter.ReadTextAttribute(k.c_str(), "OpenGroupType", &group) || group == kInstallableGroup) continue;
        if (std::any_of(std::begin(kSkippedFeatures), std::end(kSkippedFeatures), [&](const char* s) { return k == s; }))
            continue;
        if (bSigFunc && IsColorDevice() &&
            std::any_of(std::begin(kSignatureFeatures), std::end(kSignatureFeatures), [&](const char* s) { return k == s; }))
            continue;
        m_features.push_back(k);
    }
    if (IsColorDevice())
        for (const char* k : kColorItems) m_features.push_back(k);
    m_featureSet.insert(m_features.begin(), m_features.end());
    const OwnItem* own = GetOwnItems();
    for (DWORD i = 0; i < OWN_ITEM_COUNT; ++i)
        if (!m_featureSet.count(own[i].pszKeyword) && OwnItemAvailable(i)) {
            m_features.push_back(own[i].pszKeyword);
            m_featureSet.insert(own[i].pszKeyword);
        }
}

bool FeatureEngine::OwnItemAvailable(DWORD index)
{
    const OwnItem& item = GetOwnItems()[index];
    switch (item.rule) {
    case OIR_CAPABILITY: return TestCapability(item.dwMask);
    case OIR_DOCMONITOR: return false;  // no document monitor is installed on this platform
    case OIR_STAPLE: return m_featureSet.count("KTStaple") > 0;
    case OIR_PUNCH: return m_featureSet.count("KTPunch") > 0;
    case OIR_MIXSIZE: return m_featureSet.count("$MixSizedStapleDocument") || m_featureSet.count("$MixSizedPunchDocument");
    case OIR_FOLD: return m_featureSet.count("KTFold") > 0;
    case OIR_SIGNATURE: return m_featureSet.count("KTSignature") > 0;
    case OIR_COLOR: return IsColorDevice();
    case OIR_BLACKOVERPRINT: return IsColorDevice() && m_featureSet.count("KTBlackOverprint");
    case OIR_COLORMODE: return m_featureSet.count("KTColorMode") > 0;
    case OIR_DUPLEX: return m_featureSet.count("Duplex") > 0;
    default: return true;
    }
}

// ---- values --------------------------------------------------------------------------------

const char* FeatureEngine::HostFeatureOf(LPCSTR pszKeyword) const
{
    if (const Alias* a = FindAlias(pszKeyword)) return a->pszFeature;
    return IsHostItem(pszKeyword) ? pszKeyword : nullptr;
}

bool FeatureEngine::EnumOptions(LPCSTR pszKeyword, std::vector<std::string>* pOptions)
{
    if (!pszKeyword || !*pszKeyword) return false;
    const std::string k = pszKeyword;
    auto cached = m_optionCache.find(k);
    if (cached != m_optionCache.end()) {
        *pOptions = cached->second;
        return true;
    }
    std::vector<std::string> options;
    bool ok = true;
    if (k == "$FitToPage") {
        // None, else the page size the document is fitted to.
        ok = m_adapter.ListOptions("PageSize", &options);
        options.insert(options.begin(), "None");
    } else if (const char* feature = HostFeatureOf(pszKeyword)) {
        ok = m_adapter.ListOptions(feature, &options);
    } else if (IsPublicField(pszKeyword)) {
        ok = PublicFieldOptions(pszKeyword, &options);
    } else if (const SheetSetting* s = FindSheetSetting(k)) {
        ok = s->bBoolean;
        if (ok) options = {kFalse, kTrue};
    } else if (const DmKeywordEntry* e = FindDmKeyword(pszKeyword)) {
        if (e->dwType == DMT_BOOL) options = {kFalse, kTrue};
        else if (e->pszOptions)
            for (DWORD i = 0; LPCSTR name = DmOptionName(e->pszOptions, i); ++i) options.push_back(name);
        else ok = false;
    } else {
        ok = false;
    }
    if (!ok) return false;
    m_optionCache[k] = options;
    *pOptions = std::move(options);
    return true;
}

bool FeatureEngine::ReadValue(const std::string& k, std::string* pValue)
{
    if (m_nCacheScopes == 0) return ReadStoredValue(k, pValue);
    auto it = m_valueCache.find(k);
    if (it == m_valueCache.end()) {
        std::string v;
        const bool ok = ReadStoredValue(k, &v);
        it = m_valueCache.emplace(k, std::make_pair(ok, std::move(v))).first;
    }
    if (it->second.first) *pValue = it->second.second;
    return it->second.first;
}

bool FeatureEngine::ReadStoredValue(const std::string& k, std::string* pValue)
{
    if (k.empty() || k[0] == '!') return false;
    if (k == "$FitToPage") {
        BYTE raw[4] = {};
        std::vector<std::string> options;
        if (!GetDmKeyword(m_setup.pPrivate, "$FitToPage", nullptr, raw, sizeof raw) || !EnumOptions("$FitToPage", &options))
            return false;
        WORD w;
        std::memcpy(&w, raw, sizeof w);
        if (w >= options.size()) return false;
        *pValue = options[w];
        return true;
    }
    if (const char* feature = HostFeatureOf(k.c_str())) return m_adapter.ReadOption(feature, pValue);
    if (IsPublicField(k.c_str())) return GetPublicField(m_setup.pPublic, k.c_str(), pValue);
    if (const SheetSetting* s = FindSheetSetting(k)) {
        auto it = m_sheetValues.find(k);
        *pValue = it == m_sheetValues.end() ? s->pszDefault : it->second;
        return true;
    }
    const DmKeywordEntry* e = FindDmKeyword(k.c_str());
    if (!e || !m_setup.pPrivate) return false;
    BYTE raw[128] = {};
    if (!GetDmKeyword(m_setup.pPrivate, k.c_str(), nullptr, raw, sizeof raw)) return false;
    switch (e->dwType) {
    case DMT_BOOL: {
        DWORD dw = 0;
        std::memcpy(&dw, raw, 4);
        *pValue = dw ? kTrue : kFalse;
        return true;
    }
    case DMT_BYTE: *pValue = std::to_string(raw[0]); return true;
    case DMT_CHAR: {
        // A colour density is shown 0..6 for its stored -3..+3.
        const auto c = static_cast<signed char>(raw[0]);
        *pValue = std::to_string(k.rfind("$ColorDensity_", 0) == 0 ? c + 3 : c);
        return true;
    }
    case DMT_WORD: {
        WORD w;
        std::memcpy(&w, raw, 2);
        *pValue = std::to_string(w);
        return true;
    }
    case DMT_DWORD: {
        DWORD dw;
        std::memcpy(&dw, raw, 4);
        *pValue = std::to_string(dw);
        return true;
    }
    case DMT_WSTRING: *pValue = platform::Narrow(reinterpret_cast<const WCHAR*>(raw)); return true;
    default: *pValue = reinterpret_cast<const char*>(raw); return true;
    }
}

bool FeatureEngine::WriteValue(const std::string& k, const std::string& value)
{
    m_valueCache.clear();
    if (k == "$FitToPage") {
        std::vector<std::string> options;
        if (!EnumOptions("$FitToPage", &options)) return false;
        auto it = std::find(options.begin(), options.end(), value);
        if (it == options.end()) return false;
        const WORD w = static_cast<WORD>(it - options.begin());
        return SetDmKeyword(m_setup.pPrivate, "$FitToPage", &w);
    }
    if (const Alias* a = FindAlias(k.c_str())) {
        if (!m_adapter.WriteOption(a->pszFeature, value.c_str())) return false;
        // The mixed-size flag follows the composite item.
        if (a->pszMixFlag && m_featureSet.count(a->pszMixFlag)) {
            const DWORD dw = value.rfind("Mix", 0) == 0 ? 1 : 0;
            SetDmKeyword(m_setup.pPrivate, a->pszMixFlag, &dw);
        }
        return true;
    }
    if (IsHostItem(k)) return m_adapter.WriteOption(k.c_str(), value.c_str());
    if (IsPublicField(k.c_str())) return SetPublicField(m_setup.pPublic, k.c_str(), value.c_str());
    if (FindSheetSetting(k)) {
        m_sheetValues[k] = value;
        return true;
    }
    const DmKeywordEntry* e = FindDmKeyword(k.c_str());
    if (!e || !m_setup.pPrivate) return false;
    BYTE raw[128] = {};
    if (e->dwType == DMT_BOOL) {
        if (value != kTrue && value != kFalse) return false;
        const DWORD dw = value == kTrue ? 1 : 0;
        std::memcpy(raw, &dw, 4);
    } else if (e->dwType == DMT_STRING) {
        if (value.size() >= sizeof raw) return false;
        std::memcpy(raw, value.data(), value.size());
    } else if (e->dwType == DMT_WSTRING) {
        const std::u16string w = platform::Widen(value);
        if ((w.size() + 1) * 2 > e->dwSize) return false;
        std::memcpy(raw, w.data(), w.size() * 2);
    } else {
        char* end = nullptr;
        long l = std::strtol(value.c_str(), &end, 10);
        if (value.empty() || *end) return false;
        if (e->dwType == DMT_CHAR && k.rfind("$ColorDensity_", 0) == 0) {
            if (l < 0 || l > 6) return false;
            l -= 3;
        }
        std::memcpy(raw, &l, std::min<size_t>(sizeof l, sizeof raw));
    }
    return SetDmKeyword(m_setup.pPrivate, k.c_str(), raw) != FALSE;
}

bool FeatureEngine::GetOption(LPCSTR pszKeyword, std::string* pValue)
{
    return pszKeyword && HasFeature(pszKeyword) && ReadValue(pszKeyword, pValue);
}

bool FeatureEngine::GetIntOption(LPCSTR pszKeyword, LONG* plValue)
{
    std::string s;
    if (!GetOption(pszKeyword, &s) || s.empty()) return false;
    char* end = nullptr;
    const long l = std::strtol(s.c_str(), &end, 10);
    if (*end) return false;
    *plValue = static_cast<LONG>(l);
    return true;
}

// ---- IRuleView ------------------------------------------------------------------------------

bool FeatureEngine::HasFeature(LPCSTR pszKeyword) { return pszKeyword && m_featureSet.count(pszKeyword) > 0; }

bool FeatureEngine::GetOptionText(LPCSTR pszKeyword, LPSTR pszValue, DWORD cbValue)
{
    std::string s;
    if (!GetOption(pszKeyword, &s) || s.size() >= cbValue) return false;
    CopyText(s, pszValue, cbValue);
    return true;
}

bool FeatureEngine::GetOptionInt(LPCSTR pszKeyword, LONG* plValue) { return GetIntOption(pszKeyword, plValue); }

bool FeatureEngine::GetDefaultOption(LPCSTR pszKeyword, LPSTR pszValue, DWORD cbValue)
{
    std::string s;
    if (!DefaultOption(pszKeyword, &s) || s.size() >= cbValue) return false;
    CopyText(s, pszValue, cbValue);
    return true;
}

bool FeatureEngine::TestCapability(DWORD dwMask)
{
    if (m_nCacheScopes == 0 || !m_bCapabilityCached) {
        DWORD adwCapability[4] = {};
        m_dwCapability = m_data.Read(u"OEMSupportCapability", adwCapability, sizeof adwCapability, PDS_PRINTER) ? adwCapability[0] : 0;
        m_bCapabilityCached = m_nCacheScopes > 0;
    }
    return (m_dwCapability & dwMask) != 0;
}

bool FeatureEngine::TestEnableFunction(DWORD dwMask, int nSlot) { return m_data.TestEnableFunction(dwMask, nSlot); }

bool FeatureEngine::ReadPrinterDword(LPCWSTR pszName, DWORD* pdwValue)
{
    return m_data.Read(pszName, pdwValue, sizeof *pdwValue);
}

bool FeatureEngine::ReadInstallableOption(LPCSTR pszKeyword, LPSTR pszOption, DWORD cbOption)
{
    // The host holds the printer-sticky settings of the sheet; the printer's data otherwise.
    std::string s;
    if (m_adapter.ReadOption(pszKeyword, &s) && s.size() < cbOption) {
        CopyText(s, pszOption, cbOption);
        return true;
    }
    return m_data.ReadInstallableOption(pszKeyword, pszOption, cbOption);
}

bool FeatureEngine::CallModelFunction(DWORD dwFunction, void* pIn, void* pOut)
{
    const OupmFunctionProc pfn = m_pfnModel;
    if (!pfn || !m_setup.pPrivate) return false;
    const WORD wModel = m_setup.pPrivate->wModelId;
    DWORD dwSupported = 0;
    pfn(OUPF_FUNCID_ISSUPPORTED, wModel, reinterpret_cast<void*>(static_cast<uintptr_t>(dwFunction)), &dwSupported);
    if (!dwSupported) return false;
    pfn(dwFunction, wModel, pIn, pOut);
    return true;
}

bool FeatureEngine::CanCreateAccountTool()
{
    // The account management tool is an outside COM class this platform does not register.
    return false;
}

bool FeatureEngine::HostWhyConstrained(LPCSTR pszKeyword, LPCSTR pszOption, std::vector<ConstraintReason>* pReasons)
{
    const char* feature = HostFeatureOf(pszKeyword);
    if (!feature || std::strcmp(pszKeyword, "$FitToPage") == 0) return true;
    std::vector<std::pair<std::string, std::string>> reasons;
    if (!m_adapter.ListReasons(feature, pszOption, &reasons)) return true;
    for (auto& [k, v] : reasons) pReasons->push_back({k, v, kConflictMessage});
    return true;
}

bool FeatureEngine::MemoryTestPasses()
{
    // Collated copies are held in memory only on a monochrome printer with 192 MB or more.
    std::string memory;
    if (IsColorDevice() || !m_adapter.ReadOption("InstalledMemory", &memory)) return false;
    return std::atoi(memory.c_str()) >= 192;
}

// ---- defaults -------------------------------------------------------------------------------

bool FeatureEngine::DefaultOption(LPCSTR pszKeyword, std::string* pValue)
{
    if (!pszKeyword || !*pszKeyword) return false;
    const std::string k = pszKeyword;
    if (const PreConfigEntry* e = m_pPreConfig ? m_pPreConfig->Find(pszKeyword) : nullptr)
        if (e->szOption[0] && (m_bQuiet || e->bEnforced)) {
            *pValue = e->szOption;
            return true;
        }
    char sz[64] = {};
    if (k == "KTColorMode" && ReadInstallableOption("KTColorModeSetting", sz, sizeof sz) && Is(sz, "Black")) {
        *pValue = "Black";
        return true;
    }
    if (k == "PageSize") {
        const int n = GetLocalePaperSize();
        *pValue = n == DMPAPER_LETTER ? "Letter" : n == DMPAPER_LEGAL ? "Legal" : "A4";
        return true;
    }
    if (k == "$FitToPage") {
        *pValue = "None";
        return true;
    }
    if (const char* feature = HostFeatureOf(pszKeyword)) return m_adapter.ReadTextAttribute(feature, "DefaultOption", pValue);
    if (IsPublicField(pszKeyword)) {
        static const std::map<std::string, std::string> kDefaults = {
            {"#Copies", "1"}, {"#Scale", "100"}, {"#Color", "Color"}, {"#ICMMethod", "None"},
            {"#ICMIntent", "Contrast"}, {"#TTOption", "Download"}};
        auto it = kDefaults.find(k);
        if (it == kDefaults.end()) return false;
        *pValue = (k == "#Color" && !IsColorDevice()) ? "Mono" : it->second;
        return true;
    }
    if (const SheetSetting* s = FindSheetSetting(k)) {
        *pValue = s->pszDefault;
        return true;
    }
    // The private record's own defaults.
    OEMPrivateDevmode defaults{};
    InitPrivateDevmode(&defaults);
    if (m_setup.pPrivate) defaults.wModelId = m_setup.pPrivate->wModelId;
    OEMPrivateDevmode* saved = m_setup.pPrivate;
    m_setup.pPrivate = &defaults;
    const bool ok = ReadStoredValue(k, pValue);
    m_setup.pPrivate = saved;
    return ok;
}

// ---- hidden and constrained options ---------------------------------------------------------

bool FeatureEngine::EnumHideOptionsAll(LPCSTR pszKeyword, std::vector<std::string>* pList)
{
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
        const bool bUnit = !m_adapter.ReadOption("KTDuplexOption", &duplexUnit) || duplexUnit != kFalse;
        const bool bShow = !HasFeature("KTSignature") && Contains(options, "Booklet") && HasFeature("Duplex") && bUnit;
        if (!bShow) {
            pList->push_back("Booklet");
            if (ReadValue(k, &v) && v == "Booklet") WriteValue(k, "1");
        }
        return true;
    }
    if (k == "$ColorBalanceTarget") {
        std::string mode, job;
        if ((ReadValue("KTColorMode", &mode) && mode == "Black") || (ReadValue("$JobType", &job) && job == "DFax")) {
            *pList = {"Cyan", "Magenta", "Yellow"};
            if (ReadValue(k, &v) && v != "Black") WriteValue(k, "Black");
        }
        return true;
    }
    if (k == "$JobType") {
        if (!TestCapability(0x4000000)) pList->push_back("DFax");
        if (!TestCapability(0x10000000)) pList->push_back("Box");
        if (!TestCapability(0x80000000)) {
            pList->push_back("Hi_Secure");
            pList->push_back("MailBox");
        }
        return true;
    }
    if (k == "$UIStaple") {
        std::vector<std::string> finishers;
        if (!m_adapter.ListOptions("KTOutputOptions", &finishers) || finishers.empty()) return true;
        const bool bDouble = std::any_of(std::begin(kDoubleStapleFinishers), std::end(kDoubleStapleFinishers),
                                         [&](const char* f) { return Contains(finishers, f); });
        if (!bDouble) pList->push_back("MixStapleDouble");
        return true;
    }
    return true;
}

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
    if (!OwnAndHostConstrained(pszKeyword, pList)) return false;
    bool ok = true;
    WithFittedPageSize([&] { ok = OwnAndHostConstrained(pszKeyword, pList); });
    return ok;
}

void FeatureEngine::WithFittedPageSize(const std::function<void()>& look)
{
    std::string fit, page;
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
    if (!EnumConstrainedOptionsAll(pszKeyword, &list)) return E_FAIL;
    return WriteOptionList(list, pmszBuffer, cbBuffer, pcbNeeded);
}

bool FeatureEngine::IsConstrained(LPCSTR pszKeyword, LPCSTR pszOption)
{
    std::vector<std::string> list;
    if (!EnumConstrainedOptionsAll(pszKeyword, &list) || !Contains(list, pszOption)) return false;
    if (std::strcmp(pszKeyword, "Collate") == 0 && std::strcmp(pszOption, kTrue) == 0 && MemoryTestPasses()) {
        // Collated copies that fit in memory need no hard disk.
        std::vector<std::pair<std::string, std::string>> reasons;
        if (m_adapter.ListReasons("Collate", kTrue, &reasons) && reasons.size() == 1 && reasons[0].first == "KTHardDisk")
            return false;
    }
    return true;
}

// ---- messages -------------------------------------------------------------------------------

std::string FeatureEngine::LoadText(UINT id)
{
    WCHAR buf[1024] = {};
    if (!m_setup.hResources || LoadStringW(m_setup.hResources, id, buf, 1024) <= 0) return "";
    return platform::Narrow(buf);
}

int FeatureEngine::Show(const std::string& text, UINT uType)
{
    const std::u16string w = platform::Widen(text);
    char nick[128] = {};
    DWORD dwType = 0, cb = 0;
    m_adapter.GetGlobalAttribute(0, "NickName", &dwType, reinterpret_cast<BYTE*>(nick), sizeof nick - 1, &cb);
    const std::u16string caption = platform::Widen(nick);
    return MessageBoxW(m_setup.hOwner, w.c_str(), caption.c_str(), uType);
}

std::string FeatureEngine::DisplayName(LPCSTR pszKeyword)
{
    const char* feature = HostFeatureOf(pszKeyword);
    WCHAR buf[128] = {};
    DWORD dwType = 0, cb = 0;
    if (feature && m_adapter.GetFeatureAttribute(0, feature, "DisplayName", &dwType, reinterpret_cast<BYTE*>(buf),
                                                 sizeof buf - 2, &cb) == S_OK &&
        dwType == kADT_UNICODE)
        return platform::Narrow(buf);
    // Own items: the keyword without its class character.
    return pszKeyword[0] == '$' || pszKeyword[0] == '#' || pszKeyword[0] == '%' ? pszKeyword + 1 : pszKeyword;
}

std::string FeatureEngine::OptionDisplayName(LPCSTR pszKeyword, LPCSTR pszOption)
{
    const char* feature = HostFeatureOf(pszKeyword);
    WCHAR buf[128] = {};
    DWORD dwType = 0, cb = 0;
    if (feature && std::strcmp(pszKeyword, "$FitToPage") != 0 &&
        m_adapter.GetOptionAttribute(0, feature, pszOption, "DisplayName", &dwType, reinterpret_cast<BYTE*>(buf),
                                     sizeof buf - 2, &cb) == S_OK &&
        dwType == kADT_UNICODE)
        return platform::Narrow(buf);
    return pszOption;
}

void FeatureEngine::ExplainConflict(LPCSTR pszKeyword, LPCSTR pszOption)
{
    std::vector<ConstraintReason> reasons;
    if (!WhyConstrainedAll(this, pszKeyword, pszOption, &reasons) || reasons.empty()) return;
    for (const ConstraintReason& r : reasons)
        if (r.dwMessage >= IDS_FIRST_MESSAGE) {
            Show(LoadText(r.dwMessage), MB_OK | MB_ICONWARNING);
            return;
        }
    std::string lines;
    for (const ConstraintReason& r : reasons) {
        std::vector<std::string> options;
        if (EnumOptions(r.keyword.c_str(), &options) && !Contains(options, r.value))
            KTPS_LOG(DBG_ERROR, "A keyword is not in agreement.");
        lines += "\n [" + DisplayName(r.keyword.c_str()) + "] : [" + OptionDisplayName(r.keyword.c_str(), r.value.c_str()) + "]";
    }
    Show(Format(LoadText(IDS_CONFLICT), {DisplayName(pszKeyword), OptionDisplayName(pszKeyword, pszOption), lines}),
         MB_OK | MB_ICONWARNING);
}

// ---- changes --------------------------------------------------------------------------------

bool FeatureEngine::Fixed(const std::string& keyword) const { return (StoredState(keyword.c_str()) & ITEM_FIXED) != 0; }

bool FeatureEngine::ApplyDependents(LPCSTR pszKeyword, LPCSTR pszOption)
{
    std::vector<DependentChange> changes;
    if (!CollectDependentSettings(this, pszKeyword, pszOption, &changes)) return false;
    struct Undo {
        std::string keyword, value;
    };
    std::vector<Undo> undo;
    std::string listLines, beforeLines, afterLines;
    WORD wConfirm = 0;
    std::vector<WORD> warnings;
    for (const DependentChange& c : changes) {
        const std::string value = c.wValueType == 1 ? std::to_string(c.lValue) : c.value;
        std::vector<std::string> options;
        if (EnumOptions(c.keyword.c_str(), &options) && !Contains(options, value)) {
            KTPS_LOG(DBG_ERROR, "There is not corresponding option keyword.");
            continue;
        }
        std::string old;
        const bool bHadOld = ReadValue(c.keyword, &old);
        const bool bChanged = !bHadOld || old != value;
        if (!WriteValue(c.keyword, value)) continue;
        if (bHadOld) undo.push_back({c.keyword, old});
        const std::string line = "[" + DisplayName(c.keyword.c_str()) + "] : [" + OptionDisplayName(c.keyword.c_str(), value.c_str()) + "]\n";
        if (c.wNotice == NOTICE_LIST) listLines += line;
        else if (c.wNotice == IDS_CANNOT_SELECT && (!m_bQuiet || bChanged)) {
            beforeLines += "[" + DisplayName(c.keyword.c_str()) + "] : [" + OptionDisplayName(c.keyword.c_str(), old.c_str()) + "]\n";
            afterLines += line;
        } else if (c.wNotice == IDS_CONFIRM_1 || c.wNotice == IDS_CONFIRM_2) wConfirm = c.wNotice;
        else if (c.wNotice >= IDS_FIRST_MESSAGE) warnings.push_back(c.wNotice);
    }
    if (!listLines.empty()) Show(LoadText(IDS_CHANGES) + listLines, MB_OK | MB_ICONINFORMATION);
    if (!afterLines.empty())
        Show(Format(LoadText(IDS_CANNOT_SELECT),
                    {DisplayName(pszKeyword), OptionDisplayName(pszKeyword, pszOption), beforeLines, afterLines}),
             MB_OK | MB_ICONWARNING);
    for (WORD w : warnings) Show(LoadText(w), MB_OK | MB_ICONWARNING);
    if (wConfirm && Show(LoadText(wConfirm), MB_OKCANCEL | MB_ICONQUESTION) == IDCANCEL) {
        // Cancel: every target goes back, and the change itself is not made.
        for (auto it = undo.rbegin(); it != undo.rend(); ++it) WriteValue(it->keyword, it->value);
        return false;
    }
    return true;
}

bool FeatureEngine::SetOption(LPCSTR pszKeyword, LPCSTR pszOption)
{
    CacheScope cache(this);
    if (!pszKeyword || !pszOption || !HasFeature(pszKeyword) || Fixed(pszKeyword)) return false;
    std::vector<std::string> options;
    const bool bList = EnumOptions(pszKeyword, &options);
    if (bList && !Contains(options, pszOption)) {
        KTPS_LOG(DBG_ERROR, "There is not corresponding option keyword.");
        return false;
    }
    if (!m_bIgnoreConstraints && IsConstrained(pszKeyword, pszOption)) {
        ExplainConflict(pszKeyword, pszOption);
        return false;
    }
    if (!ApplyDependents(pszKeyword, pszOption)) return false;
    if (!WriteValue(pszKeyword, pszOption)) {
        KTPS_LOG(DBG_ERROR, "There is not corresponding OPTITEM or KeywordInfo.");
        return false;
    }
    const auto at = std::find(options.begin(), options.end(), pszOption);
    m_tree.Select(pszKeyword, bList ? static_cast<LONG>(at - options.begin()) : std::atoi(pszOption));
    if (!m_bQuiet) RefreshAll();
    return true;
}

bool FeatureEngine::SetIntOption(LPCSTR pszKeyword, LONG lValue)
{
    return SetOption(pszKeyword, std::to_string(lValue).c_str());
}

// ---- states ---------------------------------------------------------------------------------

ItemState FeatureEngine::GetItemState(LPCSTR pszKeyword) { return ::GetItemState(this, pszKeyword); }

DWORD FeatureEngine::StoredState(LPCSTR pszKeyword) const
{
    if (!pszKeyword || !m_featureSet.count(pszKeyword)) return ITEM_HIDDEN;  // no item counts as hidden
    auto it = m_state.find(pszKeyword);
    return it == m_state.end() ? 0 : it->second;
}

void FeatureEngine::RefreshAll()
{
    CacheScope cache(this);
    struct Marks {
        const std::string* pKeyword;
        std::vector<std::string> hidden, constrained;
        bool bFailed = false;
    };
    std::vector<Marks> marks;
    for (const std::string& k : m_features) {
        DWORD& state = m_state[k];
        if (state & ITEM_FIXED) continue;
        const ItemState s = GetItemState(k.c_str());
        state = s == ITEMSTATE_HIDDEN ? ITEM_HIDDEN : s == ITEMSTATE_DISABLED ? ITEM_DISABLED : 0;
        std::vector<std::string> options;
        Marks m{&k, {}, {}};
        // Marking the options keeps the hidden-option side effects (Booklet, colour target) current.
        if (k[0] != '!' && EnumOptions(k.c_str(), &options)) {
            if (!EnumHideOptionsAll(k.c_str(), &m.hidden)) KTPS_LOG(DBG_ERROR, "EnumHideOptionsAll Failed.");
            m.bFailed = !OwnAndHostConstrained(k.c_str(), &m.constrained);
        }
        marks.push_back(std::move(m));
    }
    // The fitted-to page size is put in place once for every item's second look.
    WithFittedPageSize([&] {
        for (Marks& m : marks)
            if (!m.bFailed && (*m.pKeyword)[0] != '!') m.bFailed = !OwnAndHostConstrained(m.pKeyword->c_str(), &m.constrained);
    });
    for (Marks& m : marks) {
        if (m.bFailed) {
            KTPS_LOG(DBG_ERROR, "EnumConstrainedOptionsAll Failed.");
            m.constrained.clear();
        }
        if (m_tree.Built()) m_tree.Mark(m.pKeyword->c_str(), m_state[*m.pKeyword], m.hidden, m.constrained);
    }
}

AdvancedTree& FeatureEngine::Tree()
{
    if (!m_tree.Built()) {
        m_tree.Build(*this, m_setup.hResources);
        RefreshAll();
    }
    return m_tree;
}

// ---- defaults cascade, commit, opening -------------------------------------------------------

bool FeatureEngine::restoreDefaults(const std::vector<std::string>& keywords, int nDepth)
{
    if (keywords.empty()) return true;
    if (nDepth > RESTORE_DEPTH_MAX) {
        KTPS_LOG(DBG_WARN, "restoreDefaults() failed!");
        m_bQuiet = false;
        return false;
    }
    if (nDepth == 0) m_bQuiet = true;
    std::vector<std::pair<std::string, std::string>> defaults;
    for (const std::string& k : keywords) {
        std::string v;
        if (HasFeature(k.c_str()) && !Fixed(k) && DefaultOption(k.c_str(), &v)) defaults.emplace_back(k, v);
    }
    // Own items first, then the host's.
    std::stable_partition(defaults.begin(), defaults.end(), [](const auto& d) { return !IsHostItem(d.first); });
    for (const auto& [k, v] : defaults) WriteValue(k, v);
    std::vector<std::string> again;
    for (const std::string& k : keywords) {
        std::string current, def;
        std::vector<std::string> options;
        if (k[0] == '!' || Fixed(k) || !EnumOptions(k.c_str(), &options) || !ReadValue(k, &current) || !DefaultOption(k.c_str(), &def) ||
            current == def)
            continue;
        std::vector<ConstraintReason> reasons;
        if (WhyConstrainedAll(this, k.c_str(), current.c_str(), &reasons) && !reasons.empty()) again.push_back(k);
    }
    if (!restoreDefaults(again, nDepth + 1)) {
        m_bQuiet = false;
        return false;
    }
    if (nDepth == 0) {
        RefreshAll();
        m_bQuiet = false;
    }
    return true;
}

bool FeatureEngine::Commit()
{
    // Every change is written through to its store as it is made; the commit checks that the
    // host still holds a value for each of its items, so a lost setting refuses the apply.
    for (const std::string& k : m_features) {
        std::string v;
        if (IsHostItem(k) && !ReadValue(k, &v)) return false;
    }
    return m_setup.pPrivate && IsValidPrivateDevmode(m_setup.pPrivate);
}

bool FeatureEngine::IsPreConfigured(LPCSTR pszKeyword) const
{
    return m_pPreConfig && pszKeyword && m_pPreConfig->Find(pszKeyword) != nullptr;
}

bool FeatureEngine::getMixSizeCondition()
{
    std::string s;
    return (ReadValue("$MixSizedStapleDocument", &s) && s == kTrue) || (ReadValue("$MixSizedPunchDocument", &s) && s == kTrue);
}

void FeatureEngine::RunOpeningChecks()
{
    if (m_bOpened) return;
    m_bOpened = true;
    Tree();
    m_bQuiet = true;
    std::string job, v;
    // 1: a fax job needs the fax module and normal speed.
    if (ReadValue("$JobType", &job) && job == "DFax") {
        if (ReadValue("$HighSpeedPrint", &v) && v == kTrue) {
            WriteValue("$JobType", "Normal");
            Show(LoadText(IDS_FAX_HIGHSPEED), MB_OK | MB_ICONINFORMATION);
        }
        char sz[64] = {};
        if (!ReadInstallableOption("KTFaxModule", sz, sizeof sz) || !Is(sz, kTrue)) {
            Show(LoadText(IDS_FAX_NO_MODULE), MB_OK | MB_ICONWARNING);
            WriteValue("$JobType", "Normal");
        }
    }
    // 2: finisher A staples mixed sizes only along the paper's long edge.
    std::string finisher, orientation, page;
    if (ReadValue("KTOutputOptions", &finisher) && finisher == "FinisherTypeA" && ReadValue("$MixSizedStapleDocument", &v) &&
        v == kTrue && ReadValue("%Orientation", &orientation) && ReadValue("PageSize", &page) &&
        ((orientation == "Portrait" && page == "A3") || (orientation == "Landscape" && page != "A3"))) {
        WriteValue("$UIStaple", "None");
        Show(Format(LoadText(IDS_STAPLE_RESET), {DisplayName("$UIStaple"), OptionDisplayName("$UIStaple", "None")}),
             MB_OK | MB_ICONINFORMATION);
    }
    // 3: a pre-configured secure or delayed job prints no banner of its own.
    if (IsPreConfigured("$JobType")) {
        const PreConfigEntry* e = m_pPreConfig->Find("$JobType");
        if (e && (Is(e->szOption, "Secure") || Is(e->szOption, "Delay"))) WriteValue("$BannerSheet", "UsePrinterSetting");
    }
    // 4: a pre-configured duplex setting must not leave the paper size in conflict.
    if (IsPreConfigured("Duplex") && ReadValue("PageSize", &page) && IsConstrained("PageSize", page.c_str()) &&
        DefaultOption("PageSize", &v))
        WriteValue("PageSize", v);
    // Display states of the pre-configuration.
    std::string staple;
    std::vector<ConstraintReason> reasons;
    if (ReadValue("$UIStaple", &staple) && IsConstrained("$UIStaple", staple.c_str()) &&
        WhyConstrainedAll(this, "$UIStaple", staple.c_str(), &reasons) &&
        std::any_of(reasons.begin(), reasons.end(), [](const ConstraintReason& r) { return r.keyword == "$UIPunch"; })) {
        WriteValue("$UIStaple", "None");
        WriteValue("$UIPunch", "None");
    }
    RefreshAll();
    for (DWORD i = 0; m_pPreConfig && i < m_pPreConfig->Count(); ++i) {
        const std::string k = m_pPreConfig->Keyword(i);
        const PreConfigEntry* e = m_pPreConfig->Entry(i);
        if (!m_featureSet.count(k) || !e) continue;
        for (const std::string& item : k == "$JobType" ? std::vector<std::string>{k, "!JobTypeBitmap"} : std::vector<std::string>{k}) {
            DWORD& state = m_state[item];
            OPTITEM* pItem = m_tree.Find(item.c_str());
            DWORD dwFlags = pItem ? pItem->Flags & ~(OPTIF_DISABLED | OPTIF_HIDE) : 0;
            if (e->dwDisplay == PCD_SHOW) {
                state &= ~(ITEM_FIXED | ITEM_DISABLED | ITEM_HIDDEN);
            } else if (e->dwDisplay == PCD_HIDE) {
                state = ITEM_FIXED | ITEM_HIDDEN;
                dwFlags |= OPTIF_HIDE;
            } else if (e->dwDisplay == PCD_DIMMED) {
                state = ITEM_FIXED | ITEM_DISABLED;
                dwFlags |= OPTIF_DISABLED;
            } else {
                continue;
            }
            if (pItem) pItem->Flags = dwFlags;
        }
    }
    m_bQuiet = false;
}
