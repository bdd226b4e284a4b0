#pragma once
// The menus as item lists, kept by the portable part of the platform layer
// (platform/Menu.cpp) for backends whose toolkit has no menu handles of the
// classic kind (headless, Qt). Such a backend only shows them: it
// implements the hooks below, which Menu.cpp calls after each change.
//
// Threads: the thread that runs the message loop.

#include <cstddef>
#include <vector>

#include "platform/Menu.h"

namespace platform {

struct MenuObject {
    bool bar = false;
    std::vector<MenuItem> items;
    MenuObject* parent = nullptr;   // the menu holding this popup
    WindowHandle window = nullptr;  // a bar: the window it was given to
    void* shown = nullptr;          // the backend's own object (a Qt menu)
};

// The bar a menu belongs to (itself for a bar), following the popups' parents.
MenuHandle rootMenu(MenuHandle menu);

// Forgets which window has which bar (a test backend's reset, which frees
// its windows).
void forgetWindowMenus();

namespace menubackend {
// Item `position` of the menu was inserted.
void itemInserted(MenuHandle menu, std::size_t position);
// Item `position` of the menu changed its check mark.
void itemChecked(MenuHandle menu, std::size_t position);
// The bar was given to the window; false when the backend cannot show it.
bool barAttached(WindowHandle window, MenuHandle bar);
void redraw(WindowHandle window);
}  // namespace menubackend

}  // namespace platform
