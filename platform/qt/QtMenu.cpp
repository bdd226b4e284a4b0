// Qt menus: the portable item lists (platform/MenuModel.h) shown as the
// frame's QMenuBar with QMenus. An item's check mark is a checkable,
// checked action while set; unchecked, the action is not checkable, so it
// shows no empty box. Choosing an item posts its command; the action's own
// toggling is undone, since only the program sets check marks.

#include <QAction>
#include <QMenu>
#include <QMenuBar>

#include "platform/MenuModel.h"
#include "platform/Window.h"
#include "platform/qt/QtBackend.h"

using namespace platform;

namespace qtbackend {
namespace {

QString menuText(const std::u16string& text) {
    QString t = QString::fromUtf16(text.data(), static_cast<qsizetype>(text.size()));
    return t.replace(QLatin1Char('&'), QLatin1String("&&"));  // no mnemonics
}

void showCheck(QAction* action, bool checked) {
    const QSignalBlocker block(action);
    action->setCheckable(checked);
    action->setChecked(checked);
}

QWidget* shownMenu(MenuHandle menu);

QAction* makeAction(MenuHandle menu, QWidget* container, const MenuItem& item) {
    if (item.submenu != nullptr) {
        auto* popup = static_cast<QMenu*>(shownMenu(item.submenu));
        popup->setTitle(menuText(item.text));
        return popup->menuAction();
    }
    auto* action = new QAction(menuText(item.text), container);
    showCheck(action, item.checked);
    const std::uint16_t id = item.commandId;
    QObject::connect(action, &QAction::triggered, action, [menu, action, id]() {
        // Qt toggled a checkable action: put back the mark the program set.
        auto* container = qobject_cast<QWidget*>(action->parent());
        const auto at = container == nullptr ? -1 : container->actions().indexOf(action);
        MenuItem now;
        if (at >= 0 && menuItemAt(menu, static_cast<unsigned>(at), now)) {
            showCheck(action, now.checked);
        }
        const MenuHandle root = rootMenu(menu);
        if (root != nullptr && root->window != nullptr) {
            postMessage(root->window, msgCommand, makeLong(id, 0), 0);
        }
    });
    return action;
}

void insertAction(QWidget* container, std::size_t position, QAction* action) {
    const QList<QAction*> actions = container->actions();
    QAction* before = position < static_cast<std::size_t>(actions.size())
                          ? actions[static_cast<int>(position)]
                          : nullptr;
    container->insertAction(before, action);
}

// Builds the menu's widget with every item it has so far (a popup at once;
// a bar only once a window shows it).
QWidget* shownMenu(MenuHandle menu) {
    if (menu->shown == nullptr && !menu->bar) {
        auto* popup = new QMenu();
        menu->shown = popup;
        for (std::size_t i = 0; i < menu->items.size(); ++i) {
            insertAction(popup, i, makeAction(menu, popup, menu->items[i]));
        }
    }
    return static_cast<QWidget*>(menu->shown);
}

}  // namespace
}  // namespace qtbackend

namespace platform::menubackend {

using namespace qtbackend;

void itemInserted(MenuHandle menu, std::size_t position) {
    if (QWidget* container = static_cast<QWidget*>(menu->shown)) {
        insertAction(container, position, makeAction(menu, container, menu->items[position]));
    }
}

void itemChecked(MenuHandle menu, std::size_t position) {
    if (QWidget* container = static_cast<QWidget*>(menu->shown)) {
        const QList<QAction*> actions = container->actions();
        if (position < static_cast<std::size_t>(actions.size())) {
            showCheck(actions[static_cast<int>(position)], menu->items[position].checked);
        }
    }
}

bool barAttached(WindowHandle window, MenuHandle bar) {
    QMainWindow* f = windowAlive(window) ? frame(window) : nullptr;
    if (f == nullptr) {
        return false;
    }
    QMenuBar* shown = f->menuBar();
    bar->shown = shown;
    for (std::size_t i = 0; i < bar->items.size(); ++i) {
        insertAction(shown, i, makeAction(bar, shown, bar->items[i]));
    }
    return true;
}

void redraw(WindowHandle window) {
    if (QMainWindow* f = windowAlive(window) ? frame(window) : nullptr) {
        f->menuBar()->update();
    }
}

}  // namespace platform::menubackend

namespace qtbackend {
QMenuBar* menuBar(WindowHandle window) {
    const MenuHandle bar = windowMenu(window);
    return bar == nullptr ? nullptr : static_cast<QMenuBar*>(bar->shown);
}
}  // namespace qtbackend
