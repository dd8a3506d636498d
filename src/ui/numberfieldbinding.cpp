#include "ui/numberfieldbinding.h"

#include <algorithm>
#include <cstdlib>

#include "platform/ui/commctrl.h"
#include "platform/wstring.h"
#include "ui/brightnessscale.h"
#include "ui/featureengine.h"

namespace {

std::u16string Decimal(LONG l) { return platform::Widen(std::to_string(l)); }

// The integer the text begins with ("12x" gives 12, "-" or "x" give 0).
LONG LeadingInteger(const std::u16string& text)
{
    const std::string narrow = platform::Narrow(text);
    return static_cast<LONG>(std::strtol(narrow.c_str(), nullptr, 10));
}

}  // namespace

NumberFieldBinding::NumberFieldBinding(const BindingDescription& desc, const NumberFieldRange& range, DWORD dwHelpContext)
    : ControlBinding(desc, dwHelpContext), m_range(range)
{
    if (m_range.lScale == 0) m_range.lScale = 1;
}

// The up-down control takes the field's range.
void NumberFieldBinding::Init()
{
    m_hUpDown = GetDlgItem(m_hDialog, m_range.wUpDownId);
    if (m_hUpDown) SendMessageW(m_hUpDown, UDM_SETRANGE32, static_cast<WPARAM>(m_range.lMin), m_range.lMax);
    Refresh();
}

bool NumberFieldBinding::ReadStored(LONG* plShown)
{
    if (m_range.bBrightness) return BrightnessOfOption(CurrentOption(), plShown);
    LONG lStored = 0;
    if (!Engine().GetIntOption(m_name.c_str(), &lStored)) return false;
    *plShown = lStored / m_range.lScale;
    return true;
}

bool NumberFieldBinding::Store(LONG lShown)
{
    if (!m_range.bBrightness) return Engine().SetIntOption(m_name.c_str(), lShown * m_range.lScale);
    return StoreBrightness(Engine(), m_name.c_str(), Options(), lShown);
}

// The stored value, brought into the range (and stored so) when it lies outside.
void NumberFieldBinding::Refresh()
{
    LONG lShown = 0;
    if (ReadStored(&lShown)) {
        const LONG lBounded = std::clamp(lShown, m_range.lMin, m_range.lMax);
        if (lBounded != lShown) Store(lBounded);
        ShowText(Decimal(lBounded));
    }
    ShowControlState();
    ShowLabelState();
    ShowState(m_hUpDown, ShownState());
}

// The text with the caret at its end; the change comes back through EN_CHANGE.
void NumberFieldBinding::ShowText(const std::u16string& text)
{
    SetWindowTextW(m_hControl, text.c_str());
    const LPARAM lEnd = static_cast<LPARAM>(text.size());
    SendMessageW(m_hControl, EM_SETSEL, static_cast<WPARAM>(lEnd), lEnd);
}

bool NumberFieldBinding::OnCommand(WORD wCode)
{
    if (wCode == EN_CHANGE) {
        OnTyped();
        return true;
    }
    if (wCode == EN_KILLFOCUS) {
        Refresh();
        return true;
    }
    return false;
}

// One change of the text: waits for a sign, drops a digit that leaves the range, keeps a
// number still too small to judge, stores one in range.
void NumberFieldBinding::OnTyped()
{
    const int nLength = GetWindowTextLengthW(m_hControl);
    std::u16string text(static_cast<size_t>(nLength) + 1, u'\0');
    GetWindowTextW(m_hControl, text.data(), nLength + 1);
    text.resize(static_cast<size_t>(nLength));
    if (text.empty() || text == u"-") return;
    if (text == u"-0") {
        ShowText(u"-");
        return;
    }
    const LONG v = LeadingInteger(text);
    const bool bCanonical = text == Decimal(v);
    LONG lShown = 0;
    if (bCanonical && ReadStored(&lShown) && lShown == v) return;
    if ((v >= 0 && v > m_range.lMax) || (v < 0 && v < m_range.lMin)) {
        ShowText(Decimal(v / 10));
        return;
    }
    if (v >= 0 && v < m_range.lMin) {
        if (!bCanonical) ShowText(Decimal(v));
        return;
    }
    if (Store(v)) RequestRefresh();
}
