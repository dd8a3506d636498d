// The items of a combo box or list box: text, item data, sorting and searching, and the item
// messages both controls answer alike, with the indexes and errors both answer with.
#pragma once

#include <string>
#include <vector>

#include "platform/ui/uitypes.h"

namespace platform::ui {

struct ListItem {
    std::u16string text;
    LONG_PTR data = 0;
};

class ItemList {
public:
    // Index of the new item, or -1 for a position past the end (-1 itself appends).
    LRESULT Insert(LONG_PTR index, std::u16string text, LONG_PTR data, bool sorted);
    // An add or insert message's item: lParam is its text when the control keeps strings, its
    // data otherwise. The selection index moves with the item it names. The new index, or -1.
    LRESULT InsertFromMessage(LONG_PTR index, LPARAM lParam, bool strings, bool sorted, LONG_PTR& current);
    bool Erase(LONG_PTR index);
    // Erases the item as a delete message does: a selection on it is lost, one behind it moves
    // up with its item. False when there is no such item.
    bool EraseFromMessage(LONG_PTR index, LONG_PTR& current);
    void Clear() { items_.clear(); }
    // First item from after start (wrapping) whose text begins with, or equals, the given text
    // without regard to case; -1 when none.
    LRESULT Find(LONG_PTR start, const std::u16string& text, bool exact) const;
    // Find with a message's text pointer; a null one finds nothing.
    LRESULT FindFromMessage(LONG_PTR start, LPARAM text, bool exact) const;
    bool Valid(LONG_PTR index) const { return index >= 0 && static_cast<size_t>(index) < items_.size(); }
    LRESULT Count() const { return static_cast<LRESULT>(items_.size()); }
    ListItem& At(LONG_PTR index) { return items_[static_cast<size_t>(index)]; }
    // Sets an item's data; false when there is no such item.
    bool SetData(LONG_PTR index, LONG_PTR data);
    const std::vector<ListItem>& Items() const { return items_; }
    // Copies an item's text into a caller's buffer (which must hold its length + 1).
    LRESULT CopyText(LONG_PTR index, LPARAM buffer) const;

private:
    std::vector<ListItem> items_;
};

// The item messages a combo box and a list box answer alike, each by its own numbers.
struct ItemMessages {
    UINT getCount, getText, getTextLength, findPrefix, findExact, getData, setData;
};

// Answers one of the messages ids names from the list alone, -1 standing for the control's
// error; any other message goes on to DefWindowProcW.
LRESULT AnswerItemMessage(HWND control, ItemList& list, const ItemMessages& ids, UINT message, WPARAM wParam,
                          LPARAM lParam);

}  // namespace platform::ui
