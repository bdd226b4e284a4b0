#pragma once
// The window-host conformance tests' driver for the Qt backend on Qt's
// offscreen platform: input as the window system delivers it to the client
// widget, geometry through the frame, and Qt's event loop for time passing.

#include <QApplication>
#include <QMouseEvent>
#include <QScrollBar>
#include <QStyleHints>
#include <QTest>

#include <map>

#include "platform/Window.h"
#include "platform/qt/QtBackend.h"

#define CONFORMANCE_SUITE QtWindowHost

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

    static int shownScrollPosition(platform::WindowHandle window) {
        return qtbackend::scrollBar(window)->value();
    }

private:
    static inline std::map<Qt::MouseButton, std::pair<unsigned, QPoint>> lastPress;
};

}  // namespace conformance
