// A dialog with a binding of every kind the Paper / Output page does not use.
#pragma once

#include "pagetest_ids.h"
#include "platform/module.h"
#include "ui/checkboxbinding.h"
#include "ui/listboxbinding.h"
#include "ui/numberfieldbinding.h"
#include "ui/pagebase.h"
#include "ui/sliderbinding.h"

namespace pagetest {

// Each keyword below is the item its binding reads and writes in CreateBindings; kBrightness alone
// is bound twice.
inline constexpr LPCSTR kSmall = "$MarginShift";  // shown -3..3 here
inline constexpr LPCSTR kLarge = "#Scale";        // shown 10..99 here
inline constexpr LPCSTR kCheck = "KTTonerSaver";
inline constexpr LPCSTR kSlider = "#Copies";      // 1..10 here
inline constexpr LPCSTR kBrightness = "KTBrightness";  // a number field and a slider, -5..5

class FieldsPage : public PageBase {
public:
    // pszCheck: the item of the check box.
    FieldsPage(DocumentUIContext* pContext, DWORD dwHelpContext, LPCSTR pszCheck = kCheck)
        : PageBase(pContext, dwHelpContext), m_pszCheck(pszCheck)
    {
    }

protected:
    // Builds the page's bindings when the base asks for them; each number field takes its spin id
    // plus minimum, maximum and step, so IDC_LARGE accepts 10 through 99 in steps of 1.
    std::vector<std::unique_ptr<ControlBinding>> CreateBindings() override
    {
        std::vector<std::unique_ptr<ControlBinding>> b;
        b.push_back(std::make_unique<NumberFieldBinding>(BindingDescription{kSmall, IDC_SMALL, IDC_SMALL_LABEL, 0},
                                                         NumberFieldRange{IDC_SMALL_SPIN, -3, 3, 1}));
        b.push_back(std::make_unique<NumberFieldBinding>(BindingDescription{kLarge, IDC_LARGE, IDC_LARGE_LABEL, 0},
                                                         NumberFieldRange{IDC_LARGE_SPIN, 10, 99, 1}));
        b.push_back(std::make_unique<CheckBoxBinding>(BindingDescription{m_pszCheck, IDC_COLLATE, 0, 0}));
        // Bound to "OutputBin" by literal; PageBaseTest gives it "Tray2" to see the page put it
        // back to its default.
        b.push_back(std::make_unique<ListBoxBinding>(BindingDescription{"OutputBin", IDC_BINS, 0, 0}));
        b.push_back(std::make_unique<SliderBinding>(BindingDescription{kSlider, IDC_DENSITY, 0, 0},
                                                    SliderRange{1, 10, 1, {IDC_DENSITY_LOW, IDC_DENSITY_HIGH}}));
        // This number field and the slider after it share kBrightness, both over -5..5 and both
        // with the trailing flag set, so the two controls stand for one setting.
        b.push_back(std::make_unique<NumberFieldBinding>(BindingDescription{kBrightness, IDC_BRIGHT, IDC_BRIGHT_LABEL, 0},
                                                         NumberFieldRange{IDC_BRIGHT_SPIN, -5, 5, 1, true}));
        b.push_back(std::make_unique<SliderBinding>(BindingDescription{kBrightness, IDC_BRIGHT_SLIDER, 0, 0},
                                                    SliderRange{-5, 5, 1, {}, true}));
        return b;
    }

private:
    // Only the pointer is kept, so the string passed to the constructor must outlive the page.
    LPCSTR m_pszCheck;
};

// Gives the module that holds the static anchor's address; PageBaseTest loads its IDD_FIELDS
// template from that module.
inline HINSTANCE TestModule()
{
    static int anchor;
    return GetModuleHandleFromAddress(&anchor);
}

}  // namespace pagetest
