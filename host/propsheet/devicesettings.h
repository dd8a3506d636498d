// The driver's "Device Settings" tab of the printer-properties sheet: a tree of the printer's
// installable options (the PPD's installable group, each showing what the printer's data says
// is fitted) and the common UI's "Printer Features" heading, which a plug-in may hide. Every
// event of the tree goes on to the plug-in's printer callback, as the driver's own tree does.
#pragma once

#include <deque>
#include <string>
#include <vector>

#include "host/hostarea.h"
#include "platform/propsheetui.h"
#include "host/psdriver/uisession.h"

namespace propsheet {

class DeviceSettingsTree {
public:
    // Builds the items from the session's PPD and its current (printer-sticky) options;
    // hStrings holds the tab's texts.
    DeviceSettingsTree(psdriver::UiSession& session, HINSTANCE hStrings);
    DeviceSettingsTree(const DeviceSettingsTree&) = delete;
    DeviceSettingsTree& operator=(const DeviceSettingsTree&) = delete;

    OPTITEM* Items() { return m_items.data(); }
    DWORD Count() const { return static_cast<DWORD>(m_items.size()); }

    // The tab's record. Its events go to the plug-in's callback in *pPlugin (when it set one);
    // an apply with bPermission reports OK to the sheet behind hComPropSheet.
    COMPROPSHEETUI Record(POEMCUIPPARAM pPlugin, HANDLE hComPropSheet, bool bPermission);

    // The installable options as the tree shows them: PPD keyword and option of each item.
    HostAreaRecords Chosen() const;

private:
    static LONG Callback(PCPSUICBPARAM pCb);
    LPWSTR Text(const std::u16string& text);
    void AddHeading(LPWSTR pName);
    void AddFeature(psdriver::UiSession& session, const ppd_option_t& option);

    std::vector<OPTITEM> m_items;
    std::deque<std::u16string> m_texts;
    std::deque<std::string> m_keywords;                   // each item's PPD keyword (its UserData)
    std::deque<std::vector<OPTPARAM>> m_params;
    std::deque<OPTTYPE> m_types;
    std::vector<std::vector<std::string>> m_choices;     // per item: its options' keywords
    DLGPAGE m_page{};
    LPWSTR m_pTabName = nullptr;
    LPWSTR m_pTreeName = nullptr;
    POEMCUIPPARAM m_pPlugin = nullptr;
    HANDLE m_hComPropSheet = nullptr;
    bool m_bPermission = false;
};

}  // namespace propsheet
