#pragma once
// Menus: the window's menu bar, its popup menus and their submenus.
//
// Contract (every backend):
// - createMenuBar makes an empty bar, createPopupMenu an empty popup; both
//   live until the process ends (no call destroys them). Null on failure.
// - insertMenuItem and insertSubmenu put an item before the item at a
//   position (0 = first); a position at or past the end (menuAppend among
//   them) appends. An item is a text with a 16-bit command id, or a text
//   that opens a popup. A popup belongs to one menu: inserting it a second
//   time, into itself or a bar as a submenu fails. Texts are shown as given:
//   no character of them is a mnemonic marker.
// - setWindowMenu gives the window its bar, shown along the top of the
//   frame (the client area excludes it); one bar per window, once.
//   drawMenuBar shows changes made since (backends may show them at once).
// - Items are named by position in the menu given, or by command: the first
//   item with that id in the menu or, depth first, in its submenus.
// - checkMenuItem sets or clears an item's check mark and returns its
//   previous state (menuChecked or 0); menuItemState returns the item's
//   state (menuChecked, menuPopup for an item that opens a popup); both
//   return menuNoItem when there is no such item. A check mark is shown
//   only while set: an unchecked item looks like any other item.
// - Choosing an item with a command id (by mouse or keyboard) closes the
//   menu and posts msgCommand to the window whose bar holds the item, with
//   the id in the low word of wParam, notification 0 in its high word and
//   lParam 0. Check marks change only by checkMenuItem, never by choosing.
// - menuItemCount and menuItemAt describe a menu as built (for tests and
//   for backends).
//
// Threads: the thread that runs the message loop.

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/Types.h"

namespace platform {

struct MenuObject;
using MenuHandle = MenuObject*;

enum class MenuBy { command, position };

constexpr unsigned menuAppend = 0xFFFFFFFFu;
constexpr unsigned menuChecked = 0x0008;
constexpr unsigned menuPopup = 0x0010;
constexpr unsigned menuNoItem = 0xFFFFFFFFu;

MenuHandle createMenuBar();
MenuHandle createPopupMenu();
bool insertMenuItem(MenuHandle menu, unsigned position, std::u16string_view text,
                    std::uint16_t commandId);
bool insertSubmenu(MenuHandle menu, unsigned position, std::u16string_view text,
                   MenuHandle submenu);
bool setWindowMenu(WindowHandle window, MenuHandle bar);
MenuHandle windowMenu(WindowHandle window);
void drawMenuBar(WindowHandle window);

unsigned checkMenuItem(MenuHandle menu, unsigned item, MenuBy by, bool checked);
unsigned menuItemState(MenuHandle menu, unsigned item, MenuBy by);

struct MenuItem {
    std::u16string text;
    std::uint16_t commandId = 0;   // 0 for an item that opens a popup
    MenuHandle submenu = nullptr;  // the popup it opens
    bool checked = false;
};
int menuItemCount(MenuHandle menu);
bool menuItemAt(MenuHandle menu, unsigned position, MenuItem& out);

}  // namespace platform
