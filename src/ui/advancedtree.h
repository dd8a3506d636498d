// The Advanced tab's tree: one OPTITEM per present item of the keyword records, in their
// order, each group headed by its heading when the group has a present item. The tree owns
// every record and text it hands out; the engine marks it on each refresh.
#pragma once

#include <deque>
#include <string>
#include <vector>

#include "platform/compstui.h"
#include "ui/keywordinfo.h"

class FeatureEngine;

// What can be done to a tree item's extended check box.
enum ItemFlagOperation {
    IFO_ENABLE,        // clear OPTIF_EXT_DISABLED
    IFO_DISABLE,       // set OPTIF_EXT_DISABLED
    IFO_CHECK,         // set OPTIF_ECB_CHECKED
    IFO_UNCHECK,       // clear OPTIF_ECB_CHECKED
    IFO_MARK_CHANGED,  // set OPTIF_CHANGED and OPTIF_CHANGEONCE
};

class AdvancedTree {
public:
    // Builds the tree from the engine's items and current values; hResources gives the texts.
    void Build(FeatureEngine& engine, HMODULE hResources);
    bool Built() const { return !m_items.empty(); }

    OPTITEM* Items() { return m_items.data(); }
    DWORD Count() const { return static_cast<DWORD>(m_items.size()); }
    // The item of a keyword, or null.
    OPTITEM* Find(LPCSTR pszKeyword);
    // The keyword record an item points at.
    static const KeywordInfo* RecordOf(const OPTITEM& item) { return reinterpret_cast<const KeywordInfo*>(item.UserData); }

    // One refresh of an item: its state (ITEM_DISABLED / ITEM_HIDDEN bits) and the marks of
    // its options. An item fixed by the pre-configuration is left alone.
    void Mark(LPCSTR pszKeyword, DWORD dwState, const std::vector<std::string>& hidden,
              const std::vector<std::string>& constrained);
    // The option keyword of a list item's entry, or null when the item has no such entry.
    const std::string* OptionKeyword(const OPTITEM& item, LONG lSel) const;
    // Every list and number item shows the engine's current value again, so a setting that
    // changed with another one (a dependent, the defaults) is not shown with its old value.
    void ShowValues(FeatureEngine& engine);
    // The selection of an item after its value changed.
    void Select(LPCSTR pszKeyword, LONG lSel);
    // An operation on the item's extended check box; false when the item has none.
    bool SetItemFlag(LPCSTR pszKeyword, ItemFlagOperation op);

private:
    LPWSTR Text(const std::string& utf8);

    std::vector<OPTITEM> m_items;
    std::deque<OPTTYPE> m_types;
    std::deque<std::vector<OPTPARAM>> m_params;
    std::vector<std::vector<std::string>> m_optionKeywords;  // per item, the option keywords in order
    std::deque<std::u16string> m_texts;
    std::deque<EXTCHKBOX> m_extensions;
};
