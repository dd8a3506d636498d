/*
 * Builds and keeps up to date the OPTITEM records the Advanced tab shows, from the keyword records
 * and the engine's features and current values. Build walks the records once and keeps a heading
 * only when its group has a present feature. Each OPTTYPE, OPTPARAM array, text and check box goes
 * into a deque, so the pointers handed to items stay fixed as more are appended. m_optionKeywords
 * runs index for index with m_items, so an item's position finds its option keywords. After Build,
 * ShowValues, Mark, Select and SetItemFlag change flags and selections in place, by keyword.
 */
#include "ui/advancedtree.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "platform/resource.h"
#include "platform/wstring.h"
#include "ui/featureengine.h"

namespace {

constexpr BYTE kHeadingLevel = 1;
constexpr BYTE kItemLevel = 2;

std::string LoadText(HMODULE h, LONG id)
{
    WCHAR buf[512] = {};
    // Gives an empty text when there is no module, the id is not positive, or the string cannot be
    // loaded.
    if (!h || id <= 0 || LoadStringW(h, static_cast<UINT>(id), buf, 512) <= 0) return "";
    return platform::Narrow(buf);
}

// Whether the heading at index i leads a group with an item of the sheet.
bool GroupPresent(FeatureEngine& engine, const KeywordInfo* kw, DWORD i)
{
    // Scans from the record after the heading up to the next heading or the end of the records;
    // any tree record whose feature the engine has is enough.
    for (DWORD j = i + 1; j < KEYWORD_INFO_COUNT && !IsKwHeading(&kw[j]); ++j)
        if ((kw[j].wType & KWT_TREE) && engine.HasFeature(kw[j].pszKeyword)) return true;
    return false;
}

// The selection that shows an item's current value: the list entry of its option, or the number.
LONG CurrentSelection(FeatureEngine& engine, const char* pszKeyword, BYTE type, const std::vector<std::string>& keywords)
{
    std::string current;
    engine.GetOption(pszKeyword, &current);
    // A number item reads its option text as the number, so "12" gives 12 and text that is not a
    // number gives 0. A list item gives the index of its current option, so {"A4","Letter"} with
    // "Letter" gives 1, and an unlisted option gives -1.
    if (type == TVOT_UDARROW) return std::atoi(current.c_str());
    const auto at = std::find(keywords.begin(), keywords.end(), current);
    return at == keywords.end() ? -1 : static_cast<LONG>(at - keywords.begin());
}

}  // namespace

LPWSTR AdvancedTree::Text(const std::string& utf8)
{
    // Pushing onto a deque leaves earlier elements in place, so each returned pointer stays valid
    // for the tree's life.
    m_texts.push_back(platform::Widen(utf8));
    return m_texts.back().data();
}

void AdvancedTree::Build(FeatureEngine& engine, HMODULE hResources)
{
    const KeywordInfo* kw = GetKeywordInfo();
    for (DWORD i = 0; i < KEYWORD_INFO_COUNT; ++i) {
        const KeywordInfo& rec = kw[i];
        if (!(rec.wType & KWT_TREE)) continue;
        OPTITEM item{};
        item.cbSize = sizeof item;
        // Every item carries its keyword record in UserData, which RecordOf reads back.
        item.UserData = reinterpret_cast<ULONG_PTR>(&rec);
        if (IsKwHeading(&rec)) {
            if (!GroupPresent(engine, kw, i)) continue;
            item.Level = kHeadingLevel;
            item.pName = Text(LoadText(hResources, static_cast<LONG>(rec.dwNameId)));
            // An empty keyword list keeps m_optionKeywords aligned with m_items.
            m_optionKeywords.emplace_back();
            m_items.push_back(item);
            continue;
        }
        if (IsKwTreeButton(&rec)) {
            item.Level = kHeadingLevel;
            item.pName = Text(LoadText(hResources, static_cast<LONG>(rec.dwNameId)));
            m_types.push_back({static_cast<WORD>(sizeof(OPTTYPE)), TVOT_PUSHBUTTON, 0, 0, 0, nullptr, 0});
            item.pOptType = &m_types.back();
            m_optionKeywords.emplace_back();
            m_items.push_back(item);
            continue;
        }
        if (!engine.HasFeature(rec.pszKeyword)) continue;
        item.Level = kItemLevel;
        item.Flags = OPTIF_CALLBACK;
        item.pName = Text(engine.DisplayName(rec.pszKeyword));
        OPTTYPE type{};
        type.cbSize = sizeof type;
        // The low byte of wType holds the TVOT_ type.
        type.Type = static_cast<BYTE>(rec.wType & 0xFF);
        std::vector<OPTPARAM> params;
        std::vector<std::string> keywords;
        std::string current;
        engine.GetOption(rec.pszKeyword, &current);
        // When EnumOptions fails, the list item gets no parameters and keeps Sel 0.
        if (type.Type == TVOT_LISTBOX && engine.EnumOptions(rec.pszKeyword, &keywords)) {
            for (const std::string& o : keywords) {
                OPTPARAM p{};
                p.cbSize = sizeof p;
                p.pData = Text(engine.OptionDisplayName(rec.pszKeyword, o.c_str()));
                params.push_back(p);
            }
            item.Sel = CurrentSelection(engine, rec.pszKeyword, type.Type, keywords);
        } else if (type.Type == TVOT_UDARROW && KwOptionCount(&rec) == 2) {
            // {unit}, {minimum, maximum}
            OPTPARAM unit{sizeof(OPTPARAM), 0, 0, Text(LoadText(hResources, rec.pOptions[0].lName)), 0, 0};
            // The second record option's lName becomes lParam and its lIcon becomes IconID, the
            // maximum and minimum of the range.
            OPTPARAM range{sizeof(OPTPARAM), 0, 0, nullptr, 0, rec.pOptions[1].lName};
            range.IconID = static_cast<ULONG_PTR>(rec.pOptions[1].lIcon);
            params = {unit, range};
            item.Sel = CurrentSelection(engine, rec.pszKeyword, type.Type, keywords);
        } else if (type.Type == TVOT_EDITBOX && KwOptionCount(&rec) == 1) {
            // The tree page types into this text: room for the longest one the item takes.
            Text(current);
            // The text is padded up to lIcon characters, so "abc" with lIcon 32 becomes a
            // 32-character buffer; lParam gets the same limit, which PutBackText cuts to.
            m_texts.back().resize(std::max(m_texts.back().size(), static_cast<size_t>(rec.pOptions[0].lIcon)));
            OPTPARAM text{sizeof(OPTPARAM), 0, 0, m_texts.back().data(), 0, rec.pOptions[0].lIcon};
            params = {text};
        }
        // Moving the vector into the deque keeps its buffer, so pOptParam is taken from the stored
        // copy afterwards.
        m_params.push_back(std::move(params));
        type.Count = static_cast<WORD>(m_params.back().size());
        type.pOptParam = m_params.back().data();
        m_types.push_back(type);
        item.pOptType = &m_types.back();
        // Only the record's first extension, and only when it is not a push button, becomes an
        // extended check box.
        if (rec.cExtensions && !rec.pExtensions[0].bPushButton) {
            m_extensions.push_back({sizeof(EXTCHKBOX), 0, Text(LoadText(hResources, static_cast<LONG>(rec.pExtensions[0].dwNameId))),
                                    nullptr, nullptr, 0});
            item.pExtChkBox = &m_extensions.back();
        }
        m_optionKeywords.push_back(std::move(keywords));
        m_items.push_back(item);
    }
}

void AdvancedTree::ShowValues(FeatureEngine& engine)
{
    for (size_t i = 0; i < m_items.size(); ++i) {
        OPTITEM& item = m_items[i];
        // Headings, buttons and edit boxes are skipped; only list and number items are read back.
        if (!(item.Flags & OPTIF_CALLBACK) || !item.pOptType) continue;
        const BYTE type = item.pOptType->Type;
        if (type != TVOT_LISTBOX && type != TVOT_UDARROW) continue;
        const LONG lSel = CurrentSelection(engine, RecordOf(item)->pszKeyword, type, m_optionKeywords[i]);
        // Only a selection that differs gets OPTIF_CHANGED, so the host redraws just those rows.
        if (lSel == item.Sel) continue;
        item.Sel = lSel;
        item.Flags |= OPTIF_CHANGED;
    }
}

OPTITEM* AdvancedTree::Find(LPCSTR pszKeyword)
{
    for (OPTITEM& item : m_items)
        if (std::strcmp(RecordOf(item)->pszKeyword, pszKeyword) == 0) return &item;
    return nullptr;
}

void AdvancedTree::Mark(LPCSTR pszKeyword, DWORD dwState, const std::vector<std::string>& hidden,
                        const std::vector<std::string>& constrained)
{
    OPTITEM* item = Find(pszKeyword);
    if (!item || !*pszKeyword) return;
    // Only callback items lose their old disabled and hidden flags; headings and buttons just gain
    // the new bits. Hidden takes precedence over disabled.
    if (item->Flags & OPTIF_CALLBACK) item->Flags &= ~(OPTIF_DISABLED | OPTIF_HIDE);
    if (dwState & ITEM_HIDDEN) item->Flags |= OPTIF_HIDE;
    else if (dwState & ITEM_DISABLED) item->Flags |= OPTIF_DISABLED;
    item->Flags |= OPTIF_CHANGED;
    if (!item->pOptType || item->pOptType->Type != TVOT_LISTBOX) return;
    const std::vector<std::string>& keywords = m_optionKeywords[static_cast<size_t>(item - m_items.data())];
    for (size_t i = 0; i < keywords.size() && i < item->pOptType->Count; ++i) {
        OPTPARAM& p = item->pOptType->pOptParam[i];
        // Clears the old marks first, so marks from an earlier refresh do not linger; hidden takes
        // precedence over the warning icon.
        p.Flags &= static_cast<BYTE>(~(OPTPF_HIDE | OPTPF_OVERLAY_WARNING_ICON | OPTPF_DISABLED));
        if (std::find(hidden.begin(), hidden.end(), keywords[i]) != hidden.end()) p.Flags |= OPTPF_HIDE;
        else if (std::find(constrained.begin(), constrained.end(), keywords[i]) != constrained.end())
            p.Flags |= OPTPF_OVERLAY_WARNING_ICON;
    }
}

const std::string* AdvancedTree::OptionKeyword(const OPTITEM& item, LONG lSel) const
{
    // Pointer difference gives the item's position; a negative selection, or one past the option
    // list, gives null, so 2 with two keywords yields null.
    const ptrdiff_t index = &item - m_items.data();
    if (index < 0 || static_cast<size_t>(index) >= m_items.size() || lSel < 0) return nullptr;
    const std::vector<std::string>& keywords = m_optionKeywords[static_cast<size_t>(index)];
    return static_cast<size_t>(lSel) < keywords.size() ? &keywords[static_cast<size_t>(lSel)] : nullptr;
}

void AdvancedTree::Select(LPCSTR pszKeyword, LONG lSel)
{
    OPTITEM* item = Find(pszKeyword);
    if (!item) return;
    item->Sel = lSel;
    item->Flags |= OPTIF_CHANGED | OPTIF_CHANGEONCE;
}

bool AdvancedTree::SetItemFlag(LPCSTR pszKeyword, ItemFlagOperation op)
{
    OPTITEM* item = Find(pszKeyword);
    // Returns false without changing anything when the keyword has no item or the item has no
    // check box.
    if (!item || !item->pExtChkBox) return false;
    switch (op) {
    case IFO_ENABLE: item->Flags &= ~OPTIF_EXT_DISABLED; break;
    case IFO_DISABLE: item->Flags |= OPTIF_EXT_DISABLED; break;
    case IFO_CHECK: item->Flags |= OPTIF_ECB_CHECKED; break;
    case IFO_UNCHECK: item->Flags &= ~OPTIF_ECB_CHECKED; break;
    case IFO_MARK_CHANGED: item->Flags |= OPTIF_CHANGED | OPTIF_CHANGEONCE; break;
    }
    return true;
}
