// The portable menus (platform/MenuModel.h): item lists with the lookups and
// check marks of platform/Menu.h; the backend shows them.

#include <algorithm>
#include <map>
#include <memory>

#include "platform/MenuModel.h"

namespace platform {
namespace {

// Menus are never freed, so a stale handle stays harmless.
std::vector<std::unique_ptr<MenuObject>>& menus() {
    // Every menu made stays owned here, and known scans this list, so checking a handle takes time
    // linear in the number of menus ever created.
    static std::vector<std::unique_ptr<MenuObject>> m;
    return m;
}

// This map links each window to its bar, and bar->window links back; setWindowMenu sets both, and
// forgetWindowMenus clears both.
std::map<WindowHandle, MenuHandle>& bars() {
    static std::map<WindowHandle, MenuHandle> b;
    return b;
}

MenuHandle make(bool bar) {
    menus().push_back(std::make_unique<MenuObject>());
    menus().back()->bar = bar;
    return menus().back().get();
}

// The pointer is matched by identity, so null and any pointer that make did not return are
// rejected.
bool known(MenuHandle menu) {
    for (const auto& m : menus()) {
        if (m.get() == menu) {
            return true;
        }
    }
    return false;
}

struct Found {
    MenuHandle menu = nullptr;
    std::size_t position = 0;
};

// The item a command id names: depth first, the menu's own items before
// those of a popup that comes later.
bool findCommand(MenuHandle menu, std::uint16_t id, Found& out) {
    // Items are searched in order. With [popup P holding id 7, item id 7], P's item wins because P
    // comes first.
    for (std::size_t i = 0; i < menu->items.size(); ++i) {
        const MenuItem& item = menu->items[i];
        if (item.submenu != nullptr) {
            if (findCommand(item.submenu, id, out)) {
                return true;
            }
        } else if (item.commandId == id) {
            out = {menu, i};
            return true;
        }
    }
    return false;
}

bool find(MenuHandle menu, unsigned item, MenuBy by, Found& out) {
    if (!known(menu)) {
        return false;
    }
    if (by == MenuBy::position) {
        if (item >= menu->items.size()) {
            return false;
        }
        out = {menu, item};
        return true;
    }
    // Values above 0xFFFF fail instead of being cut down to 16 bits: 0x10005 does not find id 5.
    return item <= 0xFFFF && findCommand(menu, static_cast<std::uint16_t>(item), out);
}

bool insert(MenuHandle menu, unsigned position, MenuItem item) {
    if (!known(menu)) {
        return false;
    }
    // A position past the end appends, so 99 in a three-item menu becomes position 3.
    const std::size_t at = std::min<std::size_t>(position, menu->items.size());
    menu->items.insert(menu->items.begin() + static_cast<std::ptrdiff_t>(at), std::move(item));
    // The backend hears of the item only once it is in place, at the clamped position.
    menubackend::itemInserted(menu, at);
    return true;
}

}  // namespace

MenuHandle rootMenu(MenuHandle menu) {
    // This follows parent links up to the top menu; null stays null.
    while (menu != nullptr && menu->parent != nullptr) {
        menu = menu->parent;
    }
    return menu;
}

void forgetWindowMenus() {
    // Clearing each bar's back link lets the bar be attached again, and the menus themselves stay
    // alive.
    for (auto& [window, bar] : bars()) {
        bar->window = nullptr;
    }
    bars().clear();
}

MenuHandle createMenuBar() {
    return make(true);
}

MenuHandle createPopupMenu() {
    return make(false);
}

bool insertMenuItem(MenuHandle menu, unsigned position, std::u16string_view text,
                    std::uint16_t commandId) {
    return insert(menu, position, MenuItem{std::u16string(text), commandId, nullptr, false});
}

bool insertSubmenu(MenuHandle menu, unsigned position, std::u16string_view text,
                   MenuHandle submenu) {
    // Only a free popup, one with no parent, may be inserted, so a popup appears in at most one
    // place.
    if (!known(menu) || !known(submenu) || submenu->bar || submenu->parent != nullptr ||
        submenu == menu) {
        return false;
    }
    // A popup may not end up inside itself.
    for (MenuHandle m = menu; m != nullptr; m = m->parent) {
        if (m == submenu) {
            return false;
        }
    }
    // parent is set first and cleared again if the insert fails, so the popup stays free.
    submenu->parent = menu;
    if (!insert(menu, position, MenuItem{std::u16string(text), 0, submenu, false})) {
        submenu->parent = nullptr;
        return false;
    }
    return true;
}

bool setWindowMenu(WindowHandle window, MenuHandle bar) {
    // This refuses a popup, a bar already attached, or a window that already has a bar.
    if (window == nullptr || !known(bar) || !bar->bar || bar->window != nullptr ||
        bars().count(window) != 0) {
        return false;
    }
    // The bookkeeping is done only after the backend accepts, so a refused bar stays free.
    if (!menubackend::barAttached(window, bar)) {
        return false;
    }
    bar->window = window;
    bars()[window] = bar;
    return true;
}

MenuHandle windowMenu(WindowHandle window) {
    const auto found = bars().find(window);
    return found == bars().end() ? nullptr : found->second;
}

void drawMenuBar(WindowHandle window) {
    if (windowMenu(window) != nullptr) {
        menubackend::redraw(window);
    }
}

unsigned checkMenuItem(MenuHandle menu, unsigned item, MenuBy by, bool checked) {
    Found found;
    if (!find(menu, item, by, found)) {
        return menuNoItem;
    }
    MenuItem& entry = found.menu->items[found.position];
    // The result is the old state, menuChecked or 0, and the backend is told only of a real
    // change.
    const unsigned before = entry.checked ? menuChecked : 0;
    if (entry.checked != checked) {
        entry.checked = checked;
        menubackend::itemChecked(found.menu, found.position);
    }
    return before;
}

unsigned menuItemState(MenuHandle menu, unsigned item, MenuBy by) {
    Found found;
    if (!find(menu, item, by, found)) {
        return menuNoItem;
    }
    const MenuItem& entry = found.menu->items[found.position];
    // A popup entry reports menuPopup, and it may carry a check mark as well.
    return (entry.checked ? menuChecked : 0) | (entry.submenu != nullptr ? menuPopup : 0);
}

int menuItemCount(MenuHandle menu) {
    // -1 tells an unknown handle apart from an empty menu, which gives 0.
    return known(menu) ? static_cast<int>(menu->items.size()) : -1;
}

bool menuItemAt(MenuHandle menu, unsigned position, MenuItem& out) {
    if (!known(menu) || position >= menu->items.size()) {
        return false;
    }
    // The item is copied, submenu pointer included, so changes to out leave the menu as it was.
    out = menu->items[position];
    return true;
}

}  // namespace platform
