#pragma once
// The window-host conformance tests' driver for the Qt backend on Qt's
// offscreen platform: input as the window system delivers it to the client
// widget, geometry through the frame, and Qt's event loop for time passing.

#include <QApplication>
#include <QMouseEvent>
#include <QScrollBar>
#include <QStyleHints>
#include <QTest>

#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QTimer>

#include <deque>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "platform/Dialog.h"
#include "platform/Window.h"
#include "platform/qt/QtBackend.h"

#define CONFORMANCE_SUITE QtWindowHost
#define CONFORMANCE_MENUS QtMenusAndDialogs

namespace conformance {

enum class Button { left, right, middle };

struct Driver {
    static void setUp() { lastPress.clear(); }
    static void tearDown() { QCoreApplication::processEvents(); }

    static void show(platform::WindowHandle window) {
        platform::showMaximized(window);
        (void)QTest::qWaitForWindowExposed(qtbackend::frame(window));
        pump();
    }

    // Qt paints an invalidated widget at its next update request, a few
    // milliseconds on; let that and anything queued before it happen.
    static void pump() {
        QCoreApplication::processEvents();
        QTest::qWait(30);
    }

    // As Qt's window delivers a second press soon after the first: the
    // press, then its own double-click event.
    static void click(platform::WindowHandle window, Button button, int x, int y, unsigned time) {
        QWidget* client = qtbackend::client(window);
        const Qt::MouseButton b = button == Button::left    ? Qt::LeftButton
                                  : button == Button::right ? Qt::RightButton
                                                            : Qt::MiddleButton;
        const QPoint at(x, y);
        const QPoint global = client->mapToGlobal(at);
        QMouseEvent press(QEvent::MouseButtonPress, at, global, b, b, Qt::NoModifier);
        press.setTimestamp(time);
        QApplication::sendEvent(client, &press);
        const auto previous = lastPress.find(b);
        const auto interval =
            static_cast<unsigned>(QGuiApplication::styleHints()->mouseDoubleClickInterval());
        if (previous != lastPress.end() && time - previous->second.first <= interval &&
            previous->second.second == at) {
            QMouseEvent twice(QEvent::MouseButtonDblClick, at, global, b, b, Qt::NoModifier);
            twice.setTimestamp(time);
            QApplication::sendEvent(client, &twice);
            lastPress.erase(b);
        } else {
            lastPress[b] = {time, at};
        }
        QMouseEvent release(QEvent::MouseButtonRelease, at, global, b, Qt::NoButton,
                            Qt::NoModifier);
        release.setTimestamp(time + 5);
        QApplication::sendEvent(client, &release);
    }

    static void shrinkClient(platform::WindowHandle window) {
        QMainWindow* frame = qtbackend::frame(window);
        frame->showNormal();
        pump();
        const platform::Rect before = platform::clientRect(window);
        frame->resize(frame->width() - 40, frame->height() - 30);
        (void)QTest::qWaitFor([&]() { return platform::clientRect(window) != before; }, 2000);
        pump();
    }

    static void closeFrame(platform::WindowHandle window) { qtbackend::frame(window)->close(); }

    template <typename Ticked>
    static void runTimer(platform::WindowHandle, unsigned, Ticked ticked, int patience) {
        (void)QTest::qWaitFor(ticked, patience);
    }

    // The user chooses the item at the end of a path of texts from the bar
    // (the action is triggered as a click on it would).
    static bool chooseMenuItem(platform::WindowHandle window,
                               const std::vector<std::u16string>& path) {
        QMenuBar* bar = qtbackend::menuBar(window);
        if (bar == nullptr || path.empty()) {
            return false;
        }
        QList<QAction*> actions = bar->actions();
        for (std::size_t step = 0; step < path.size(); ++step) {
            const QString text = QString::fromStdU16String(path[step]);
            QAction* found = nullptr;
            for (QAction* a : actions) {
                if (QString(a->text()).replace(QLatin1String("&&"), QLatin1String("&")) == text) {
                    found = a;
                }
            }
            if (found == nullptr) {
                return false;
            }
            if (step + 1 == path.size()) {
                if (found->menu() != nullptr) {
                    return false;
                }
                found->trigger();
                return true;
            }
            if (found->menu() == nullptr) {
                return false;
            }
            actions = found->menu()->actions();
        }
        return false;
    }

    // Steps for the modal loop of the dialog that runs next, each run once
    // its loop turns; a dialog left open after the last step is ended with
    // -1 after 3 s, so that a failing test does not hang.
    static void whileDialogRuns(std::function<void(platform::DialogHandle)> step) {
        steps.push_back(std::move(step));
        if (steps.size() == 1) {
            QTimer::singleShot(0, &runNext);
        }
    }
    static bool pressDialogButton(platform::DialogHandle dialog, int id) {
        QDialog* widget = qtbackend::dialogWidget(dialog);
        if (widget == nullptr) {
            return false;
        }
        for (QPushButton* b : widget->findChildren<QPushButton*>()) {
            if (b->property("controlId").toInt() == id) {
                QTest::mouseClick(b, Qt::LeftButton);
                return true;
            }
        }
        return false;
    }
    // The user closes the dialog by its close box.
    static bool closeDialog(platform::DialogHandle dialog) {
        QDialog* widget = qtbackend::dialogWidget(dialog);
        return widget != nullptr && (widget->close(), true);
    }
    static void settle() { QCoreApplication::processEvents(); }

    static int shownScrollPosition(platform::WindowHandle window) {
        return qtbackend::scrollBar(window)->value();
    }

private:
    static void runNext() {
        if (steps.empty()) {
            return;
        }
        const platform::DialogHandle dialog = qtbackend::runningDialog();
        if (dialog == nullptr || !qtbackend::dialogWidget(dialog)->isVisible()) {
            QTimer::singleShot(10, &runNext);  // not shown yet
            return;
        }
        auto step = std::move(steps.front());
        steps.pop_front();
        step(dialog);
        if (!steps.empty()) {
            QTimer::singleShot(0, &runNext);
        } else if (qtbackend::dialogWidget(dialog) != nullptr) {
            QTimer::singleShot(3000, [dialog]() { platform::endDialog(dialog, -1); });
        }
    }

    static inline std::deque<std::function<void(platform::DialogHandle)>> steps;
    static inline std::map<Qt::MouseButton, std::pair<unsigned, QPoint>> lastPress;
};

}  // namespace conformance
