#pragma once
// The window-host conformance tests' driver for the headless backend: input
// and geometry go through the backend's test entry points; nothing runs by
// itself, so pumping does nothing.

#include <functional>
#include <string>
#include <vector>

#include "platform/Dialog.h"
#include "platform/Window.h"
#include "platform/headless/Headless.h"

#define CONFORMANCE_SUITE HeadlessWindowHost
#define CONFORMANCE_MENUS HeadlessMenusAndDialogs

namespace conformance {

enum class Button { left, right, middle };

struct Driver {
    static void setUp() { headless::reset(); }
    static void tearDown() { headless::reset(); }

    // Shows the window maximised; returns once it is on screen.
    static void show(platform::WindowHandle window) { platform::showMaximized(window); }

    // Lets the loop's thread handle what is pending.
    static void pump() {}

    // A press and a release at a point of the client area; time in milliseconds.
    static void click(platform::WindowHandle window, Button button, int x, int y, unsigned time) {
        const auto b = static_cast<headless::MouseButton>(button);
        headless::pressButton(window, b, x, y, time);
        headless::releaseButton(window, b, x, y);
    }

    // Makes the client area smaller by some pixels each way.
    static void shrinkClient(platform::WindowHandle window) {
        const platform::Rect r = platform::clientRect(window);
        headless::setClientSize(r.right - 40, r.bottom - 30);
    }

    // The user closes the frame.
    static void closeFrame(platform::WindowHandle window) {
        headless::send(window, platform::msgClose);
    }

    // Lets the timer tick; ticked tells whether its message has arrived, and
    // a backend whose time passes waits for that at most patience ms.
    template <typename Ticked>
    static void runTimer(platform::WindowHandle window, unsigned id, Ticked, int) {
        headless::fireTimer(window, id);
    }

    // The user chooses the item at the end of a path of texts from the bar.
    static bool chooseMenuItem(platform::WindowHandle window,
                               const std::vector<std::u16string>& path) {
        return headless::chooseMenuPath(window, path);
    }

    // A step for the modal loop of the dialog that runs next: the steps run
    // in order, each once the loop has nothing else to do.
    static void whileDialogRuns(std::function<void(platform::DialogHandle)> step) {
        headless::whileDialogRuns(std::move(step));
    }
    static bool pressDialogButton(platform::DialogHandle dialog, int id) {
        return headless::pressDialogButton(dialog, id);
    }
    // The user closes the dialog by its close box.
    static bool closeDialog(platform::DialogHandle dialog) { return headless::closeDialog(dialog); }
    // Lets an ended dialog go away.
    static void settle() {}

    // The position the user sees on the bar.
    static int shownScrollPosition(platform::WindowHandle window) {
        return platform::scrollInfo(window).position;
    }
};

}  // namespace conformance
