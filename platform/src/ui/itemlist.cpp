// Items of the list-bearing controls.
#include "ui/itemlist.h"

#include <algorithm>

#include "platform/ui/window.h"
#include "platform/wstring.h"

namespace platform::ui {

// When sorted, the given index is ignored and upper_bound with a case-insensitive compare places
// the item after any equal ones; inserting "b" into ["A","B","c"] lands at 2. An index equal to
// the current size is accepted and appends.
LRESULT ItemList::Insert(LONG_PTR index, std::u16string text, LONG_PTR data, bool sorted)
{
    if (sorted) {
        auto at = std::upper_bound(items_.begin(), items_.end(), text, [](const std::u16string& t, const ListItem& item) {
            return lstrcmpiW(t.c_str(), item.text.c_str()) < 0;
        });
        index = at - items_.begin();
    } else if (index == -1) {
        index = static_cast<LONG_PTR>(items_.size());
    } else if (index < 0 || static_cast<size_t>(index) > items_.size()) {
        return -1;
    }
    items_.insert(items_.begin() + index, ListItem{std::move(text), data});
    return index;
}

LRESULT ItemList::InsertFromMessage(LONG_PTR index, LPARAM lParam, bool strings, bool sorted, LONG_PTR& current)
{
    // A null text pointer becomes an empty item; when the control keeps strings the item data
    // starts at 0, and sorting applies only to string items.
    std::u16string text = strings && lParam ? reinterpret_cast<LPCWSTR>(lParam) : u"";
    const LRESULT at = Insert(index, std::move(text), strings ? 0 : lParam, strings && sorted);
    // An item inserted at or before the selection pushes it down one: selection 2 and insert at 2
    // give selection 3. A selection of -1 never moves, because at is never negative here.
    if (at >= 0 && current >= at) ++current;
    return at;
}

bool ItemList::Erase(LONG_PTR index)
{
    if (!Valid(index)) return false;
    items_.erase(items_.begin() + index);
    return true;
}

bool ItemList::EraseFromMessage(LONG_PTR index, LONG_PTR& current)
{
    if (!Erase(index)) return false;
    // Items behind the erased one shift up, so selection 4 after erasing item 1 becomes 3.
    if (current == index) current = -1;
    else if (current > index) --current;
    return true;
}

bool ItemList::SetData(LONG_PTR index, LONG_PTR data)
{
    if (!Valid(index)) return false;
    items_[static_cast<size_t>(index)].data = data;
    return true;
}

LRESULT ItemList::FindFromMessage(LONG_PTR start, LPARAM text, bool exact) const
{
    return text ? Find(start, reinterpret_cast<LPCWSTR>(text), exact) : -1;
}

LRESULT ItemList::Find(LONG_PTR start, const std::u16string& text, bool exact) const
{
    const size_t count = items_.size();
    // An invalid start, such as -1, begins the search at item 0 rather than after it.
    const size_t first = Valid(start) ? static_cast<size_t>(start) + 1 : 0;
    for (size_t n = 0; n < count; ++n) {
        // The modulo wraps the search so the start item itself is checked last; with no items the
        // loop never runs.
        const size_t i = (first + n) % count;
        const std::u16string& item = items_[i].text;
        // Prefix mode skips items shorter than the text; exact mode needs equal lengths, so the
        // substr compare then covers the whole item.
        if (exact ? item.size() != text.size() : item.size() < text.size()) continue;
        if (lstrcmpiW(item.substr(0, text.size()).c_str(), text.c_str()) == 0) return static_cast<LRESULT>(i);
    }
    return -1;
}

LRESULT ItemList::CopyText(LONG_PTR index, LPARAM buffer) const
{
    if (!Valid(index) || !buffer) return -1;
    const std::u16string& text = items_[static_cast<size_t>(index)].text;
    std::copy(text.begin(), text.end(), reinterpret_cast<LPWSTR>(buffer));
    reinterpret_cast<LPWSTR>(buffer)[text.size()] = 0;
    // The count excludes the terminating zero written above.
    return static_cast<LRESULT>(text.size());
}

LRESULT AnswerItemMessage(HWND control, ItemList& list, const ItemMessages& ids, UINT message, WPARAM wParam,
                          LPARAM lParam)
{
    const auto index = static_cast<LONG_PTR>(wParam);
    const bool valid = list.Valid(index);
    if (message == ids.getCount) return list.Count();
    if (message == ids.getText) return list.CopyText(index, lParam);
    // Every query takes its index from wParam; getCount ignores it, and setData answers TRUE or
    // the error -1.
    if (message == ids.getTextLength) return valid ? static_cast<LRESULT>(list.At(index).text.size()) : -1;
    if (message == ids.findPrefix || message == ids.findExact)
        return list.FindFromMessage(index, lParam, message == ids.findExact);
    if (message == ids.getData) return valid ? list.At(index).data : -1;
    if (message == ids.setData) return list.SetData(index, lParam) ? TRUE : -1;
    return DefWindowProcW(control, message, wParam, lParam);
}

}  // namespace platform::ui
