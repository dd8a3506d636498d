// Menus: loaded from MENU resources or built in code, and their items' states.
#include <memory>
#include <unordered_map>

#include "platform/errors.h"
#include "platform/ui/menu.h"
#include "platform/ui/uiresource.h"
#include "ui/menurecord.h"

namespace platform::ui {
namespace {

// Every live menu by handle; never freed, so it outlives the statics that may still use it.
std::unordered_map<HMENU, std::unique_ptr<MenuRecord>>& Menus()
{
    // The map is allocated on the heap and never destroyed, so the order of static destruction at
    // exit cannot free it early.
    static auto* menus = new std::unordered_map<HMENU, std::unique_ptr<MenuRecord>>;
    return *menus;
}

// A new empty menu.
HMENU NewMenu()
{
    auto record = std::make_unique<MenuRecord>();
    // The handle is the record's address, so it is unique for as long as the record lives in the
    // map.
    HMENU menu = record.get();
    Menus()[menu] = std::move(record);
    return menu;
}

// Builds one level from the flat template: a popup's items follow it and end with MF_END.
const MenuItemTemplate* Build(HMENU menu, const MenuItemTemplate* item, const MenuItemTemplate* end)
{
    while (item < end) {
        // MF_END is stripped from the stored flags, and a null text becomes an empty string.
        MenuItem entry{item->flags & ~MF_END, item->id, item->text ? item->text : u"", nullptr};
        const bool last = (item->flags & MF_END) != 0;
        ++item;
        if (entry.flags & MF_POPUP) {
            entry.subMenu = NewMenu();
            // The recursion consumes the popup's items and returns the template item after its
            // MF_END entry; for example, in [File(popup), Open, Exit(end), Help(end)], File gets
            // Open and Exit, and the outer loop resumes at Help, which ends the top level.
            item = Build(entry.subMenu, item, end);
        }
        // The item is appended only after its submenu is built, so items keep the template's
        // order.
        LiveMenu(menu)->items.push_back(std::move(entry));
        if (last) break;
    }
    // The returned pointer marks the end of this level; the top-level call ignores it.
    return item;
}

// A menu's item by position or by command id, as MF_BYPOSITION says; null when there is none.
MenuItem* FindItem(HMENU menu, UINT item, UINT flags)
{
    MenuRecord* record = LiveMenu(menu);
    if (!record) return nullptr;
    if (flags & MF_BYPOSITION) return item < record->items.size() ? &record->items[item] : nullptr;
    for (MenuItem& entry : record->items) {
        // Matching by id is depth-first and skips popups; an item is checked before its submenu,
        // and among duplicate ids the first found wins.
        if (!(entry.flags & MF_POPUP) && entry.id == item) return &entry;
        if (entry.subMenu)
            if (MenuItem* found = FindItem(entry.subMenu, item, flags)) return found;
    }
    return nullptr;
}

}  // namespace

MenuRecord* LiveMenu(HMENU menu)
{
    auto it = Menus().find(menu);
    if (it != Menus().end()) return it->second.get();
    // Each failed lookup leaves ERROR_INVALID_MENU_HANDLE for callers that only return FALSE or
    // null.
    SetLastError(ERROR_INVALID_MENU_HANDLE);
    return nullptr;
}

}  // namespace platform::ui

using namespace platform::ui;

HMENU LoadMenuW(HINSTANCE instance, LPCWSTR name)
{
    // Only integer resource ids are looked up; a null or string name fails.
    if (!name || !IS_INTRESOURCE(name)) {
        SetLastError(ERROR_RESOURCE_NAME_NOT_FOUND);
        return nullptr;
    }
    const MenuTemplate* found = FindMenuTemplate(instance, static_cast<UINT>(reinterpret_cast<UINT_PTR>(name)));
    if (!found) return nullptr;
    HMENU menu = NewMenu();
    Build(menu, found->items, found->items + found->itemCount);
    return menu;
}

HMENU CreatePopupMenu() { return NewMenu(); }

BOOL AppendMenuW(HMENU menu, UINT flags, UINT_PTR idOrSubMenu, LPCWSTR text)
{
    MenuRecord* record = LiveMenu(menu);
    if (!record) return FALSE;
    // The flags are stored exactly as given, and a null text becomes empty.
    MenuItem item{flags, 0, text ? text : u"", nullptr};
    if (flags & MF_POPUP) {
        item.subMenu = reinterpret_cast<HMENU>(idOrSubMenu);
        // A popup's handle must name a live menu, otherwise nothing is appended.
        if (!LiveMenu(item.subMenu)) return FALSE;
    } else {
        item.id = static_cast<UINT>(idOrSubMenu);
    }
    record->items.push_back(std::move(item));
    return TRUE;
}

BOOL DestroyMenu(HMENU menu)
{
    MenuRecord* record = LiveMenu(menu);
    if (!record) return FALSE;
    // Submenus are destroyed first, recursively, before this menu's own record is erased.
    for (const MenuItem& item : record->items)
        if (item.subMenu) DestroyMenu(item.subMenu);
    Menus().erase(menu);
    return TRUE;
}

HMENU GetSubMenu(HMENU menu, int position)
{
    // A negative position is rejected before the cast, where -1 would become a very large UINT.
    MenuItem* item = position >= 0 ? FindItem(menu, static_cast<UINT>(position), MF_BYPOSITION) : nullptr;
    return item ? item->subMenu : nullptr;
}

int GetMenuItemCount(HMENU menu)
{
    MenuRecord* record = LiveMenu(menu);
    return record ? static_cast<int>(record->items.size()) : -1;
}

UINT GetMenuItemID(HMENU menu, int position)
{
    MenuItem* item = position >= 0 ? FindItem(menu, static_cast<UINT>(position), MF_BYPOSITION) : nullptr;
    // Popup items and missing positions both give (UINT)-1.
    if (!item || item->subMenu) return static_cast<UINT>(-1);
    return item->id;
}

UINT GetMenuState(HMENU menu, UINT item, UINT flags)
{
    MenuItem* entry = FindItem(menu, item, flags);
    return entry ? entry->flags : static_cast<UINT>(-1);
}

DWORD CheckMenuItem(HMENU menu, UINT item, UINT check)
{
    // The check argument also carries MF_BYPOSITION, which chooses how item is found.
    MenuItem* entry = FindItem(menu, item, check);
    if (!entry) return static_cast<DWORD>(-1);
    const DWORD old = entry->flags & MF_CHECKED;
    // Only the check bit changes; for example, MF_CHECKED|MF_GRAYED with MF_UNCHECKED becomes
    // MF_GRAYED.
    entry->flags = (entry->flags & ~MF_CHECKED) | (check & MF_CHECKED);
    return old;
}

BOOL EnableMenuItem(HMENU menu, UINT item, UINT enable)
{
    MenuItem* entry = FindItem(menu, item, enable);
    if (!entry) return -1;
    // The previous gray and disabled bits are returned, or -1 when the item is missing.
    const BOOL old = static_cast<BOOL>(entry->flags & (MF_GRAYED | MF_DISABLED));
    entry->flags = (entry->flags & ~(MF_GRAYED | MF_DISABLED)) | (enable & (MF_GRAYED | MF_DISABLED));
    return old;
}
