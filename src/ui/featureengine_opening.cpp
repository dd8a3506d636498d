// The checks run once when the sheet opens, and the display states of the pre-configuration.
#include "ui/featureengine.h"

#include <algorithm>

#include "platform/ui/msgbox.h"
#include "ui/constraintrules.h"
#include "ui/featureengine_internal.h"

using namespace featureengine;

namespace {

constexpr UINT IDS_STAPLE_RESET = 23159;
constexpr UINT IDS_FAX_HIGHSPEED = 23200;
constexpr UINT IDS_FAX_NO_MODULE = 23201;

}  // namespace

// Runs once per engine. The tree is built first because the display states edit its item flags.
// Quiet mode keeps the writes from refreshing, and the pre-configuration states are set after the
// single RefreshAll so that refresh does not replace them.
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
        // The module test uses the job type read earlier, so it still runs after the speed check
        // reset the job. An unreadable module value counts as missing.
        if (!ReadInstallableOption("KTFaxModule", sz, sizeof sz) || !Is(sz, kTrue)) {
            Show(LoadText(IDS_FAX_NO_MODULE), MB_OK | MB_ICONWARNING);
            WriteValue("$JobType", "Normal");
        }
    }
    // 2: finisher A staples mixed sizes only along the paper's long edge.
    std::string finisher, orientation, page;
    // Example: with FinisherTypeA and mixed-size stapling on, Portrait A3 or Landscape A4 resets
    // stapling to None, while Portrait A4 and Landscape A3 are kept.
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
    // Stapling held back by punching clears both items to None.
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
        // Pre-configured keywords the sheet lacks are skipped. "$JobType" also sets the state of
        // "!JobTypeBitmap".
        if (!m_featureSet.count(k) || !e) continue;
        for (const std::string& item : k == "$JobType" ? std::vector<std::string>{k, "!JobTypeBitmap"} : std::vector<std::string>{k}) {
            DWORD& state = m_state[item];
            OPTITEM* pItem = m_tree.Find(item.c_str());
            // The item's disable and hide flags are cleared, then set again from the display.
            // Without a tree item only the stored state changes.
            DWORD dwFlags = pItem ? pItem->Flags & ~(OPTIF_DISABLED | OPTIF_HIDE) : 0;
            if (e->dwDisplay == PCD_SHOW) {
                // PCD_SHOW clears the three bits and keeps the others, while hide and dimmed
                // replace the whole state. Any other display value leaves both the state and the
                // flags untouched.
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
    // Quiet ends only after all the writes above, so later changes refresh again.
    m_bQuiet = false;
}
