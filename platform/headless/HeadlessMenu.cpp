// Headless menus: the portable item lists are all there is; nothing is shown.

#include "platform/MenuModel.h"

namespace platform::menubackend {

void itemInserted(MenuHandle, std::size_t) {}
void itemChecked(MenuHandle, std::size_t) {}
bool barAttached(WindowHandle, MenuHandle) {
    return true;
}
void redraw(WindowHandle) {}

}  // namespace platform::menubackend
