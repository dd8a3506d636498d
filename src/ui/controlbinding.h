// The tie between one control of a page (and its label) and one item of the feature engine.
// Every kind of control binding derives from ControlBinding; the page routes the control's
// messages to it and asks it to refresh after every change and to validate before apply.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "platform/ui/commctrl.h"
#include "platform/ui/controls.h"
#include "ui/itemstate.h"

class FeatureEngine;
class PageBase;

// One static record per binding of a page.
struct BindingDescription {
    LPCSTR pszName;     // a settings keyword, or a control name beginning with '!'
    WORD wControlId;
    WORD wLabelId;      // 0: no label
    WORD wReserved;
};

// How an option of an item is marked; hidden is tested before constrained. (The engine
// greys no single option, so there is no disabled mark.)
enum OptionMark : int {
    OPTION_MARK_NONE = 0,
    OPTION_MARK_CONSTRAINED = 1,
    OPTION_MARK_HIDDEN = 3,
};

// One option of an item as a binding shows it.
struct OptionView {
    std::string keyword;
    std::string displayName;
    OptionMark mark = OPTION_MARK_NONE;
};

class ControlBinding {
public:
    ControlBinding(const BindingDescription& desc, DWORD dwHelpContext = 0);
    virtual ~ControlBinding() = default;
    ControlBinding(const ControlBinding&) = delete;
    ControlBinding& operator=(const ControlBinding&) = delete;

    // Kind set-up once the page's windows exist, then the first refresh.
    virtual void Init() { Refresh(); }
    // Shows the engine's current value and the item's state.
    virtual void Refresh() {}
    // Greys the control and its label when the sheet may not change settings.
    void Disable();
    // Whether the control greys when the sheet may not change settings (buttons that only
    // open something, and pictures that change nothing, do not).
    virtual bool GreysWithoutPermission() const { return true; }
    // WM_DRAWITEM of an owner-drawn control; true when handled.
    virtual bool DrawItem(const DRAWITEMSTRUCT* /*pItem*/) { return false; }
    // WM_COMMAND (and WM_HSCROLL) notifications of the control; true when handled.
    virtual bool OnCommand(WORD /*wCode*/) { return false; }
    // A click on the picture tied to this control.
    virtual void OnActivate() {}
    // A new value of a date-time picker; true when handled.
    virtual bool OnDateTimeChange(const NMDATETIMECHANGE* /*pChange*/) { return false; }
    // Before apply or OK; false refuses.
    virtual bool Validate() { return true; }

    void ShowControlState();
    void ShowLabelState();
    // Kinds with more than one control (a radio group) own each of them.
    virtual bool OwnsWindow(HWND hWnd) const { return hWnd && hWnd == m_hControl; }
    virtual bool OwnsControl(WORD wId) const { return wId == m_wControlId; }
    bool OwnsLabel(HWND hWnd) const { return hWnd && hWnd == m_hLabel; }
    DWORD GetHelpContext() const { return m_dwHelpContext; }
    // Finds the item in the page's engine; an unknown item hides the control and fails.
    virtual bool Bind(PageBase* pPage);

    LPCSTR Name() const { return m_name.c_str(); }
    WORD ControlId() const { return m_wControlId; }
    HWND Control() const { return m_hControl; }

protected:
    FeatureEngine& Engine() const;
    // The item's state: hidden when the engine does not know it.
    ItemState State() const;
    // The state to show: the item's, greyed when the sheet may not change it.
    ItemState ShownState() const;
    // The item's options with their display names and marks, in option order.
    std::vector<OptionView> Options() const;
    const std::string& DisplayNameOf(const std::string& option) const;
    // The item's current option keyword; empty when it cannot be read.
    std::string CurrentOption() const;
    // Asks the page for one refresh of every binding.
    void RequestRefresh() const;
    // The whole text of a window.
    static std::u16string WindowText(HWND hWnd);
    // Shows or greys a window as the state says.
    static void ShowState(HWND hWnd, ItemState state);

    PageBase* m_pPage = nullptr;
    HWND m_hDialog = nullptr;
    HWND m_hControl = nullptr;
    HWND m_hLabel = nullptr;
    std::string m_name;
    WORD m_wControlId;
    WORD m_wLabelId;
    DWORD m_dwHelpContext;
    mutable std::map<std::string, std::string> m_displayNames;
};
