#include "ui/checkboxbinding.h"

#include "ui/featureengine.h"

namespace {
constexpr LPCSTR kTrue = "True";
constexpr LPCSTR kFalse = "False";
}  // namespace

// Checked exactly when the current option is "True".
void CheckBoxBinding::Refresh()
{
    SendMessageW(m_hControl, BM_SETCHECK, CurrentOption() == kTrue ? BST_CHECKED : BST_UNCHECKED, 0);
    ShowControlState();
    ShowLabelState();
}

// A click chooses "True" or "False" as the box now shows; a refusal shows the engine's value
// at the refresh.
bool CheckBoxBinding::OnCommand(WORD wCode)
{
    if (wCode != BN_CLICKED) return false;
    const bool bChecked = SendMessageW(m_hControl, BM_GETCHECK, 0, 0) == BST_CHECKED;
    Engine().SetOption(m_name.c_str(), bChecked ? kTrue : kFalse);
    RequestRefresh();
    return true;
}
