// The window host's contract (platform/Window.h), the same tests for every
// backend: each test binary compiles this file with its backend's driver
// (ConformanceDriver.h), which says how input reaches a window and how time
// passes on that backend.

#include <gtest/gtest.h>

#include <deque>
#include <string>
#include <thread>
#include <vector>

#include "ConformanceDriver.h"
#include "platform/Window.h"

namespace {

using namespace platform;
using conformance::Button;
using conformance::Driver;

// A window's record of what reached its procedure. It is the window's user
// data, so the one procedure below serves every window of the tests.
struct Probe {
    // Each message in arrival order, with the window it was sent to and its two parameters, so
    // tests can check order as well as counts.
    std::vector<QueuedMessage> received;
    // The pointer that windowUserData returned when the message arrived. The destruction test
    // reads the last entry to show that the user data is still set during msgDestroy.
    std::vector<void*> userData;  // windowUserData at each message
    bool paintByDefault = false;  // leave msgPaint to the default procedure

    // Counts the recorded messages of one kind. Tests take a count before and after a step and
    // compare the two.
    int count(Message kind) const {
        int n = 0;
        for (const auto& m : received) {
            n += m.message == kind ? 1 : 0;
        }
        return n;
    }
    std::vector<QueuedMessage> all(Message kind) const {
        std::vector<QueuedMessage> out;
        for (const auto& m : received) {
            if (m.message == kind) {
                out.push_back(m);
            }
        }
        return out;
    }
    // Keeps every message whose value lies from msgLeftButtonDown to msgMiddleButtonDoubleClick
    // inclusive, in arrival order. It depends on all mouse button messages being numbered inside
    // that range.
    std::vector<Message> buttons() const {
        std::vector<Message> out;
        for (const auto& m : received) {
            if (m.message >= msgLeftButtonDown && m.message <= msgMiddleButtonDoubleClick) {
                out.push_back(m.message);
            }
        }
        return out;
    }
};

// Records only while the window's user data is set. A message arriving with null user data goes
// straight to the default procedure and leaves no trace. Unless paintByDefault is set, msgPaint is
// answered here by a beginPaint/endPaint pair and returns 0, and the update test expects that pair
// to leave the window valid.
LResult probeProcedure(WindowHandle window, Message message, WParam wParam, LParam lParam) {
    auto* probe = static_cast<Probe*>(windowUserData(window));
    if (probe != nullptr) {
        probe->received.push_back({window, message, wParam, lParam});
        probe->userData.push_back(probe);
        if (message == msgPaint && !probe->paintByDefault) {
            PaintInfo info;
            if (beginPaint(window, info) != nullptr) {
                endPaint(window, info);
            }
            return 0;
        }
    }
    return defaultWindowProcedure(window, message, wParam, lParam);
}

// Both classes use the same procedure and redraw styles; only the first has styleDoubleClicks.
// That difference is all the double-click test compares.
constexpr const char16_t* doubleClickClass = u"ConformanceDoubleClicks";
constexpr const char16_t* plainClass = u"ConformancePlain";

class CONFORMANCE_SUITE : public ::testing::Test {
protected:
    // Runs before each test: the driver is set up first, then both classes are registered. An
    // ASSERT failure here ends SetUp, and gtest then skips the test body.
    void SetUp() override {
        Driver::setUp();
        WindowClassInfo info;
        info.procedure = &probeProcedure;
        info.className = doubleClickClass;
        info.style = styleVerticalRedraw | styleHorizontalRedraw | styleDoubleClicks;
        ASSERT_TRUE(registerWindowClass(nullptr, info));
        info.className = plainClass;
        info.style = styleVerticalRedraw | styleHorizontalRedraw;
        ASSERT_TRUE(registerWindowClass(nullptr, info));
    }
    // Destroys every window the test made, including ones it already destroyed, so a second
    // destroyWindow must do nothing. It then posts a quit and drains the queue until getMessage
    // returns false, so messages a test left queued are gone before the driver tears down.
    void TearDown() override {
        for (WindowHandle w : made) {
            destroyWindow(w);
        }
        postQuitMessage(0);
        QueuedMessage drain;
        while (getMessage(drain)) {
        }
        Driver::tearDown();
    }

    // A probe that outlives every window of the test.
    Probe& newProbe() { return probes.emplace_back(); }

    // The title is checked by windowTitle in the creation test. Only non-null handles are kept for
    // TearDown.
    WindowHandle make(Probe& probe, const char16_t* className = doubleClickClass) {
        WindowHandle w = createWindow(nullptr, className, u"Maravel", &probe);
        if (w != nullptr) {
            made.push_back(w);
        }
        return w;
    }

    // A deque's emplace_back never moves existing elements, so the references newProbe hands out
    // and the pointers stored as user data stay valid. Members are destroyed after TearDown, so no
    // window outlives its probe.
    std::deque<Probe> probes;  // destroyed after TearDown has destroyed the windows
    std::vector<WindowHandle> made;
};

TEST_F(CONFORMANCE_SUITE, CreationAndDestructionWithTheWindowsUserData) {
    WindowClassInfo bad;
    bad.className = u"ConformanceNoProcedure";
    EXPECT_FALSE(registerWindowClass(nullptr, bad));
    // Clearing the name and adding a procedure isolates the empty-name case from the
    // missing-procedure case above.
    bad.className.clear();
    bad.procedure = &probeProcedure;
    EXPECT_FALSE(registerWindowClass(nullptr, bad));
    Probe& unused = newProbe();
    EXPECT_EQ(createWindow(nullptr, u"ConformanceNoSuchClass", u"", &unused), nullptr);
    EXPECT_TRUE(unused.received.empty());

    Probe& first = newProbe();
    Probe& second = newProbe();
    WindowHandle a = make(first);
    WindowHandle b = make(second, plainClass);
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    // msgCreate came first, inside createWindow, with the user data already set.
    ASSERT_FALSE(first.received.empty());
    EXPECT_EQ(first.received.front().message, msgCreate);
    EXPECT_EQ(first.received.front().window, a);
    EXPECT_EQ(first.count(msgCreate), 1);
    EXPECT_EQ(second.count(msgCreate), 1);
    EXPECT_EQ(windowUserData(a), &first);
    EXPECT_EQ(windowUserData(b), &second);
    EXPECT_EQ(windowTitle(a), u"Maravel");

    // msgDestroy still finds the user data; afterwards the handle is dead.
    destroyWindow(a);
    ASSERT_EQ(first.count(msgDestroy), 1);
    EXPECT_EQ(first.received.back().message, msgDestroy);
    EXPECT_EQ(first.userData.back(), &first);
    // After destruction, the dead handle reports null user data and an all-zero rect instead of
    // stale values.
    EXPECT_EQ(windowUserData(a), nullptr);
    EXPECT_EQ(clientRect(a), Rect{});
    // Destroying twice must not send a second msgDestroy.
    destroyWindow(a);
    EXPECT_EQ(first.count(msgDestroy), 1);
    const std::size_t before = first.received.size();
    // The queue still accepts and returns a message posted to the dead handle; only dispatching
    // must drop it.
    postMessage(a, msgCommand, 1, 0);
    QueuedMessage m;
    ASSERT_TRUE(getMessage(m));
    dispatchMessage(m);
    EXPECT_EQ(first.received.size(), before);  // nothing reaches a destroyed window

    // Closing the frame: msgClose, whose default handling destroys the window.
    Driver::show(b);
    // Needs a shown frame, which is why show comes first.
    Driver::closeFrame(b);
    EXPECT_EQ(second.count(msgClose), 1);
    EXPECT_EQ(second.count(msgDestroy), 1);
    EXPECT_EQ(windowUserData(b), nullptr);
}

TEST_F(CONFORMANCE_SUITE, UpdateWindowPaintsOnlyWhileSomethingIsInvalid) {
    Probe& probe = newProbe();
    WindowHandle w = make(probe);
    Driver::show(w);
    updateWindow(w);  // the first pass after showing, unless the backend painted already
    EXPECT_GE(probe.count(msgPaint), 1);

    // The rows run in order on one window, each starting from the previous row's state. "painted,
    // so valid again" expects 0 only because the row before it painted and validated.
    struct Case {
        const char* name;
        bool invalidate;
        bool paintByDefault;
        int paints;
    } cases[] = {
        {"nothing invalid", false, false, 0},
        {"invalidated", true, false, 1},
        {"painted, so valid again", false, false, 0},
        {"the default procedure paints", true, true, 1},
        {"and validates", false, true, 0},
    };
    for (const Case& c : cases) {
        probe.paintByDefault = c.paintByDefault;
        const int before = probe.count(msgPaint);
        if (c.invalidate) {
            invalidateRect(w, nullptr, true);
        }
        updateWindow(w);  // paints now, before the loop turns
        EXPECT_EQ(probe.count(msgPaint) - before, c.paints) << c.name;
        // The newest paint must carry wParam 0. If no paint was recorded at all, the ternary
        // yields 1 so the check fails.
        EXPECT_EQ(probe.all(msgPaint).empty() ? 1u : probe.all(msgPaint).back().wParam, 0u)
            << c.name;
    }
}

TEST_F(CONFORMANCE_SUITE, DoubleClicksOnlyForClassesThatAskForThem) {
    struct Case {
        const char* name;
        const char16_t* className;
        Button button;
        std::vector<Message> expected;
    } cases[] = {
        {"left, double-click class",
         doubleClickClass,
         Button::left,
         {msgLeftButtonDown, msgLeftButtonUp, msgLeftButtonDoubleClick, msgLeftButtonUp,
          msgLeftButtonDown, msgLeftButtonUp}},
        {"left, plain class",
         plainClass,
         Button::left,
         {msgLeftButtonDown, msgLeftButtonUp, msgLeftButtonDown, msgLeftButtonUp, msgLeftButtonDown,
          msgLeftButtonUp}},
        {"middle, double-click class",
         doubleClickClass,
         Button::middle,
         {msgMiddleButtonDown, msgMiddleButtonUp, msgMiddleButtonDoubleClick, msgMiddleButtonUp,
          msgMiddleButtonDown, msgMiddleButtonUp}},
        {"middle, plain class",
         plainClass,
         Button::middle,
         {msgMiddleButtonDown, msgMiddleButtonUp, msgMiddleButtonDown, msgMiddleButtonUp,
          msgMiddleButtonDown, msgMiddleButtonUp}},
    };
    // Presses land at 100100, 100200 and 100300 ms. The second press pairs with the first as a
    // double-click, and the third starts a new sequence. Adding 100000 between cases keeps each
    // case's first press 100100 ms after the previous case's last, so no double-click can be
    // carried across windows.
    unsigned time = 100000;
    for (const Case& c : cases) {
        Probe& probe = newProbe();
        WindowHandle w = make(probe, c.className);
        Driver::show(w);
        // Three presses 100 ms apart at one point: a third click starts over.
        for (int i = 0; i < 3; ++i) {
            Driver::click(w, c.button, 30, 40, time += 100);
        }
        EXPECT_EQ(probe.buttons(), c.expected) << c.name;
        for (const auto& m : probe.received) {
            if (m.message >= msgLeftButtonDown && m.message <= msgMiddleButtonDoubleClick) {
                // Every button message, the double-click included, carries the press point packed
                // by mousePoint.
                EXPECT_EQ(m.lParam, mousePoint(30, 40)) << c.name;
            }
        }
        time += 100000;
    }
}

TEST_F(CONFORMANCE_SUITE, TheScrollBarKeepsWhatWasSet) {
    Probe& probe = newProbe();
    WindowHandle w = make(probe);
    Driver::show(w);
    // The range is min 0, max 800, with a page of 16 positions.
    setScrollRange(w, 0, 800, 16);
    setScrollPosition(w, 100);
    const auto expectBar = [&](int position, const char* when) {
        const ScrollInfo s = scrollInfo(w);
        EXPECT_EQ(s.min, 0) << when;
        EXPECT_EQ(s.page, 16u) << when;
        EXPECT_EQ(s.position, position) << when;
        // What the backend's visible bar shows, per the driver, must agree with scrollInfo.
        EXPECT_EQ(Driver::shownScrollPosition(w), position) << when;
    };
    expectBar(100, "as set");
    EXPECT_EQ(scrollInfo(w).max, 800);
    Driver::pump();
    expectBar(100, "after the loop turned");
    // A resize must leave the position alone and must not send msgVerticalScroll, as the next line
    // checks.
    Driver::shrinkClient(w);
    expectBar(100, "after a resize");
    EXPECT_TRUE(probe.all(msgVerticalScroll).empty());

    // The position stays between min and the last position a page can start at.
    setScrollPosition(w, 5000);
    // For 0 to 800 with a page of 16, the last page starts at 800 − 16 + 1 = 785 and covers 785 to
    // 800, so 5000 is clamped to 785.
    expectBar(800 - 16 + 1, "past the end");
    setScrollPosition(w, -3);
    expectBar(0, "before the start");
    setScrollPosition(w, 700);
    // 700 was valid before, but once max becomes 400 the highest start is 400 − 16 + 1 = 385, so
    // the position is pulled back.
    setScrollRange(w, 0, 400, 16);
    expectBar(400 - 16 + 1, "range made shorter");
}

TEST_F(CONFORMANCE_SUITE, PostedMessagesFromAnotherThreadArriveInOrderBeforeQuit) {
    Probe& probe = newProbe();
    WindowHandle w = make(probe);
    // join() returns only after all three commands and the quit are queued. The loop below then
    // sees them all, and getMessage returns false at the quit.
    std::thread worker([w]() {
        for (WParam i = 1; i <= 3; ++i) {
            postMessage(w, msgCommand, i, static_cast<LParam>(10 * i));
        }
        postQuitMessage(0);
    });
    worker.join();
    std::vector<std::pair<WParam, LParam>> got;
    QueuedMessage m;
    while (getMessage(m)) {
        // Nothing else was queued for this unshown window, so every queued message must belong to
        // it.
        EXPECT_EQ(m.window, w);
        dispatchMessage(m);
    }
    for (const auto& c : probe.all(msgCommand)) {
        got.emplace_back(c.wParam, c.lParam);
    }
    EXPECT_EQ(got, (std::vector<std::pair<WParam, LParam>>{{1, 10}, {2, 20}, {3, 30}}));
}

TEST_F(CONFORMANCE_SUITE, InvalidationFromAnotherThread) {
    Probe& probe = newProbe();
    WindowHandle w = make(probe);
    Driver::show(w);
    updateWindow(w);
    const int before = probe.count(msgPaint);
    // The thread is joined before pump so the invalidation is in place when the loop turns.
    // updateWindow must then produce exactly one paint.
    std::thread([w]() { invalidateRect(w, nullptr, true); }).join();
    Driver::pump();
    updateWindow(w);
    EXPECT_EQ(probe.count(msgPaint) - before, 1);

    // A window destroyed meanwhile is left alone.
    destroyWindow(w);
    const std::size_t received = probe.received.size();
    // Invalidating a destroyed handle from another thread must neither crash nor deliver anything.
    std::thread([w]() { invalidateRect(w, nullptr, true); }).join();
    Driver::pump();
    updateWindow(w);
    EXPECT_EQ(probe.received.size(), received);
}

TEST_F(CONFORMANCE_SUITE, TimersTickWithTheirIdUntilKilled) {
    Probe& probe = newProbe();
    WindowHandle w = make(probe);
    Driver::show(w);
    const auto ticked = [&]() { return probe.count(msgTimer) > 0; };
    // Timer id 20 with an interval of 10. runTimer waits at most 2000 ms for the first tick on
    // backends where time passes.
    ASSERT_TRUE(setTimer(w, 20, 10));
    Driver::runTimer(w, 20, ticked, 2000);
    ASSERT_GE(probe.count(msgTimer), 1);
    for (const auto& m : probe.all(msgTimer)) {
        EXPECT_EQ(m.wParam, 20u);
    }
    // A timer can be killed only once, and an id never set cannot be killed.
    EXPECT_TRUE(killTimer(w, 20));
    EXPECT_FALSE(killTimer(w, 20));
    EXPECT_FALSE(killTimer(w, 21));
    // Clearing the record makes ticked false again, so the 100 ms wait below sees only ticks that
    // arrive after the kill.
    probe.received.clear();
    Driver::runTimer(w, 20, ticked, 100);
    EXPECT_EQ(probe.count(msgTimer), 0);
    destroyWindow(w);
    // Setting a timer on a destroyed window must fail.
    EXPECT_FALSE(setTimer(w, 20, 10));
}

TEST_F(CONFORMANCE_SUITE, TheClientRectAndItsSizeMessages) {
    Probe& probe = newProbe();
    WindowHandle w = make(probe);
    Driver::show(w);
    const Rect shown = clientRect(w);
    EXPECT_EQ(shown.left, 0);
    EXPECT_EQ(shown.top, 0);
    EXPECT_GT(shown.right, 0);
    EXPECT_GT(shown.bottom, 0);
    ASSERT_GE(probe.count(msgSize), 1);
    // Clearing here leaves only the msgSize messages caused by the shrink.
    probe.received.clear();
    Driver::shrinkClient(w);
    const Rect smaller = clientRect(w);
    EXPECT_LT(smaller.right, shown.right);
    EXPECT_LT(smaller.bottom, shown.bottom);
    const auto sizes = probe.all(msgSize);
    ASSERT_FALSE(sizes.empty());
    // The client rect starts at 0,0, so right and bottom are the width and height. The newest
    // msgSize packs them in its low and high words.
    EXPECT_EQ(lowWord(static_cast<std::uintptr_t>(sizes.back().lParam)), smaller.right);
    EXPECT_EQ(highWord(static_cast<std::uintptr_t>(sizes.back().lParam)), smaller.bottom);
}

}  // namespace
