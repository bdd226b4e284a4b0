/*
 * Tests how AppHandler routes window messages, on the headless backend. A RecordingWindow attached
 * to the handler gets a window handle and logs the names of the operations the handler calls on
 * it. Each test checks which calls a message produced, whether it was marked handled and what it
 * returned. Messages go either straight to handler.dispatch or through headless::send, which also
 * runs the default handling, so closing destroys the window and posts a quit. Other tests read
 * back headless state afterwards: paint counts, the scroll bar, the client rectangle and queued
 * messages.
 */
#include <gtest/gtest.h>

#include "support/RecordingWindow.h"
#include "support/TestFolder.h"

namespace {

using namespace platform;

class Dispatch : public ::testing::Test {
protected:
    // The backend is reset before attaching, and attaching creates the window whose handle the
    // tests use.
    void SetUp() override {
        headless::reset();
        window.attach(handler);
        handle = window.windowHandle();
    }
    // Goes through the headless backend, including its default handling, unlike a direct call to
    // handler.dispatch.
    LResult send(Message m, WParam w = 0, LParam l = 0) { return headless::send(handle, m, w, l); }

    TestFolder folder;
    RecordingWindow window;
    AppHandler handler{&window};
    WindowHandle handle = nullptr;
};

TEST_F(Dispatch, CreateKeepsTheHandleAndTheWindowContext) {
    // Resets again and attaches a second window, so the test sees a handle created from a clean
    // state.
    headless::reset();
    RecordingWindow fresh;
    AppHandler freshHandler(&fresh);
    fresh.attach(freshHandler);
    EXPECT_NE(fresh.windowHandle(), nullptr);
    EXPECT_EQ(fresh.windowHandle(), headless::lastWindow());
    // The window's context is the one the backend associates with its handle.
    EXPECT_EQ(fresh.context(), windowContext(fresh.windowHandle()));
}

// The cases show the timer, scroll bar and unhandled messages coming back not handled. A wheel
// delta in the high word that is positive goes a line up, while a negative or zero delta goes a
// line down. The thumb messages pass the position from the high word.
TEST_F(Dispatch, EachMessageReachesItsOperation) {
    struct Case {
        const char* name;
        Message message;
        WParam wParam;
        LParam lParam;
        std::vector<std::string> calls;
        bool handled;
        LResult result;
    } cases[] = {
        {"timer", msgTimer, 20, 0, {"onTimer 20"}, false, 0},
        {"key page down", msgKeyDown, keyPageDown, 0, {"pageDown"}, true, 1},
        {"key page up", msgKeyDown, keyPageUp, 0, {"pageUp"}, true, 1},
        {"key up", msgKeyDown, keyUp, 0, {"lineUp"}, true, 1},
        {"key down", msgKeyDown, keyDown, 0, {"lineDown"}, true, 1},
        {"other key", msgKeyDown, keyHome, 0, {}, true, 1},
        {"char ! pages up", msgChar, '!', 0, {"pageUp"}, true, 1},
        {"char quote pages down", msgChar, '"', 0, {"pageDown"}, true, 1},
        {"char & goes a line up", msgChar, '&', 0, {"lineUp"}, true, 1},
        {"char ( goes a line down", msgChar, '(', 0, {"lineDown"}, true, 1},
        {"char a", msgChar, 'a', 0, {}, true, 1},
        {"left button", msgLeftButtonDown, 1, mousePoint(5, 6), {"onLeftClick"}, true, 0},
        {"right button", msgRightButtonDown, 2, mousePoint(5, 6), {"onRightClick"}, true, 0},
        {"double click", msgLeftButtonDoubleClick, 1, 0, {"onDictionaryClick"}, true, 0},
        {"middle button", msgMiddleButtonDown, 0x10, 0, {"onDictionaryClick"}, true, 0},
        {"left button up", msgLeftButtonUp, 0, 0, {}, false, 0},
        {"right double click", msgRightButtonDoubleClick, 0, 0, {}, false, 0},
        {"mouse move", msgMouseMove, 0, mousePoint(1, 2), {}, false, 0},
        {"wheel away", msgMouseWheel, makeLong(0, 120), 0, {"lineUp"}, true, 0},
        {"wheel toward",
         msgMouseWheel,
         makeLong(0, static_cast<std::uint16_t>(-120)),
         0,
         {"lineDown"},
         true,
         0},
        {"wheel delta 0", msgMouseWheel, makeLong(0, 0), 0, {"lineDown"}, true, 0},
        {"scroll line up", msgVerticalScroll, scrollLineUp, 0, {"lineUp"}, false, 0},
        {"scroll line down", msgVerticalScroll, scrollLineDown, 0, {"lineDown"}, false, 0},
        {"scroll page up", msgVerticalScroll, scrollPageUp, 0, {"pageUp"}, false, 0},
        {"scroll page down", msgVerticalScroll, scrollPageDown, 0, {"pageDown"}, false, 0},
        {"thumb position",
         msgVerticalScroll,
         makeLong(scrollThumbPosition, 7),
         0,
         {"thumbPosition 7"},
         false,
         0},
        {"thumb track",
         msgVerticalScroll,
         makeLong(scrollThumbTrack, 9),
         0,
         {"thumbTrack 9"},
         false,
         0},
        {"end scroll", msgVerticalScroll, scrollEnd, 0, {}, false, 0},
        {"measure item", msgMeasureItem, 0, 0, {}, false, 0},
        {"menu command", msgCommand, 2000, 0, {}, false, 0},
        {"unknown", static_cast<Message>(0x0400), 0, 0, {}, false, 0},
    };
    for (const Case& c : cases) {
        window.calls.clear();
        // Starts as the opposite of the expected value, so each case proves that dispatch sets the
        // flag rather than leaving it as it was.
        bool handled = !c.handled;
        const LResult result = handler.dispatch(handle, c.message, c.wParam, c.lParam, handled);
        EXPECT_EQ(window.calls, c.calls) << c.name;
        EXPECT_EQ(handled, c.handled) << c.name;
        EXPECT_EQ(result, c.result) << c.name;
    }
}

// A 6000-pixel document in a 600-pixel client area gives a maximum of 600 and a page of 60, so in
// this case both come out at a tenth of the pixel values.
TEST_F(Dispatch, SizeUpdatesTheScrollRange) {
    headless::setClientSize(800, 600);
    window.height = 6000;
    send(msgSize);
    const ScrollInfo bar = scrollInfo(handle);
    EXPECT_EQ(bar.max, 600);
    EXPECT_EQ(bar.page, 60u);
}

// When wParam carries a context, the handler paints without beginning or ending a paint.
TEST_F(Dispatch, PaintWithAContextInWParamNeitherBeginsNorEnds) {
    bool handled = false;
    const LResult result = handler.dispatch(
        handle, msgPaint, reinterpret_cast<WParam>(headless::scratchContext()), 0, handled);
    EXPECT_TRUE(handled);
    EXPECT_EQ(result, 0);
    EXPECT_EQ(headless::state(handle).beginPaints, 0);
    EXPECT_EQ(headless::state(handle).endPaints, 0);
    ASSERT_EQ(window.calls, std::vector<std::string>{"paint"});
    // The components draw with the window's own context, whatever came in wParam.
    EXPECT_EQ(window.first.calls, std::vector<std::string>{"draw"});
    EXPECT_EQ(window.second.calls, std::vector<std::string>{"draw"});
}

// Without a context, a paint begins and ends exactly once, and the painted rectangle is the whole
// client area.
TEST_F(Dispatch, PaintWithoutAContextBeginsAndEnds) {
    headless::setClientSize(640, 480);
    bool handled = false;
    handler.dispatch(handle, msgPaint, 0, 0, handled);
    EXPECT_TRUE(handled);
    EXPECT_EQ(headless::state(handle).beginPaints, 1);
    EXPECT_EQ(headless::state(handle).endPaints, 1);
    EXPECT_EQ(window.paintedRect, (Rect{0, 0, 640, 480}));
    EXPECT_EQ(window.clientRect(), (Rect{0, 0, 640, 480}));
    EXPECT_EQ(window.clientHeight(), 480);  // the copy other threads read
}

TEST_F(Dispatch, ButtonsRecordTheMouseInDocumentCoordinates) {
    // With the view scrolled down 1200 pixels, a click at y 30 is recorded at document y 1230.
    window.setScrollOffset(1200);
    send(msgLeftButtonDown, 1, mousePoint(40, 30));
    int x = 0;
    int y = 0;
    window.mousePosition(x, y);
    EXPECT_EQ(x, 40);
    EXPECT_EQ(y, 1230);
    // Moving the mouse keeps the last position as the previous one, and the new y becomes 60 +
    // 1200 = 1260.
    send(msgMouseMove, 0, mousePoint(50, 60));
    window.previousMousePosition(x, y);
    EXPECT_EQ(x, 40);
    EXPECT_EQ(y, 1230);
    window.mousePosition(x, y);
    EXPECT_EQ(y, 1260);
    // Coordinates are taken as unsigned 16-bit words.
    send(msgRightButtonDown, 2, mousePoint(-1, 0));
    window.mousePosition(x, y);
    EXPECT_EQ(x, 65535);
}

// The default handling of close destroys the window and posts a quit, which ends the message loop.
TEST_F(Dispatch, CloseGoesToTheDefaultAndEndsTheLoop) {
    EXPECT_FALSE(headless::quitPosted());
    send(msgClose);
    EXPECT_TRUE(headless::state(handle).destroyed);
    EXPECT_TRUE(headless::quitPosted());
}

// Only notification 9 from a control of class ComboBox is posted again. It keeps the same control
// id and lParam, with the notification changed to 6. Other notifications, other classes and a null
// control post nothing.
TEST_F(Dispatch, ComboBoxSelectionIsPostedAsACommand) {
    struct Case {
        const char* name;
        const char16_t* className;  // null: a handle that names no control
        unsigned notification;
        bool posts;
    } cases[] = {
        {"selection made", u"ComboBox", 9, true},
        {"selection change", u"ComboBox", 1, false},
        {"selection cancelled", u"ComboBox", 10, false},
        {"a button", u"Button", 9, false},
        {"no such control", nullptr, 9, false},
    };
    for (const Case& c : cases) {
        ControlHandle control =
            c.className == nullptr ? nullptr : headless::addControl(c.className, u"Français");
        send(msgCommand, makeLong(1234, static_cast<std::uint16_t>(c.notification)),
             reinterpret_cast<LParam>(control));
        QueuedMessage posted;
        // getMessage reports whether a message was waiting, so an unexpected post fails the test
        // here.
        ASSERT_EQ(getMessage(posted), c.posts) << c.name;
        if (c.posts) {
            EXPECT_EQ(posted.window, handle);
            EXPECT_EQ(posted.message, msgCommand);
            EXPECT_EQ(posted.wParam, makeLong(1234, 6));
            EXPECT_EQ(posted.lParam, reinterpret_cast<LParam>(control));
        }
    }
}

}  // namespace
