// The engine itself: the feature list it is built with, the items' stored states and their
// refresh, the Advanced tree and the commit when the sheet is applied.
#include "ui/featureengine.h"

#include <algorithm>

#include "common/debug.h"
#include "modellib/oupm.h"
#include "platform/module.h"
#include "ui/constraintrules.h"
#include "ui/featureengine_internal.h"
#include "ui/ownitems.h"

using namespace featureengine;

namespace {

constexpr char kInstallableGroup[] = "InstallableOptions";

// The features the tree never shows, and those a colour device hides while the signature
// fit function is on.
const char* const kSkippedFeatures[] = {"PageRegion", "LeadingEdge", "KTSigDrawOutline", "Color"};
const char* const kSignatureFeatures[] = {"KTSignature", "KTSigSize", "KTSigVol"};
const char* const kColorItems[] = {"#Color", "#ICMMethod", "#ICMIntent"};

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
