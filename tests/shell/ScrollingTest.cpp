/*
 * Checks the scrolling of a RecordingWindow on the headless desktop. It covers how the scroll unit
 * and bar range come from the document and client heights, and how up and down moves clamp to the
 * room there is while telling the recorders the requested amount. It also covers how the offset is
 * stored in the settings file, how thumb tracking moves by whole units, and how a change of client
 * area puts the thumb back on the view. The Placement tests check the restored rectangle for
 * several desktops and that the main window opens maximised over it.
 */
#include <gtest/gtest.h>

#include "platform/Settings.h"
#include "support/RecordingWindow.h"
#include "support/TestFolder.h"

namespace {

using namespace platform;

class Scrolling : public ::testing::Test {
protected:
    // The headless state is reset before sizing, so counters and bar state start afresh in each
    // test; 40000 pixels in an 800-pixel client give a unit of 50.
    void SetUp() override {
        headless::reset();
        headless::setClientSize(1000, 800);
        window.attach(handler);
        window.height = 40000;
    }
    // -1 means the offset was never stored.
    int stored() { return readProfileInt(u"Start", u"MaravelVertshift", -1, u"lectorio.ini"); }
    // The expected call list of one recorder; both recorders are checked against the same list.
    std::vector<std::string> both(const std::string& call) { return {call}; }

    TestFolder folder;
    RecordingWindow window;
    AppHandler handler{&window};
};

TEST_F(Scrolling, ScrollUnitAndRange) {
    EXPECT_EQ(window.scrollUnit(), 50);  // 40000 / 801 + 1
    window.updateScrollRange();
    const ScrollInfo bar = scrollInfo(window.windowHandle());
    EXPECT_EQ(bar.min, 0);
    EXPECT_EQ(bar.max, 800);
    EXPECT_EQ(bar.page, 16u);  // 800 / (40000 / 800)
}

TEST_F(Scrolling, RangeUnchangedWhenTheDocumentFits) {
    struct Case {
        const char* name;
        int clientHeight;
        int documentHeight;
    } cases[] = {
        {"shorter", 800, 500}, {"exactly as tall", 800, 800}, {"no client area", 0, 40000}};
    for (const Case& c : cases) {
        headless::setClientSize(1000, c.clientHeight);
        window.height = c.documentHeight;
        // A document no taller than the client, or a client of zero height, must leave the bar's
        // range unset, as the unchanged count of range sets shows.
        const int before = headless::state(window.windowHandle()).scrollRangeSets;
        window.updateScrollRange();
        EXPECT_EQ(headless::state(window.windowHandle()).scrollRangeSets, before) << c.name;
    }
}

TEST_F(Scrolling, UpClampsAtZeroAndTellsTheRequestedAmount) {
    window.setMaxScrollOffset(10000);
    window.setScrollOffset(5);
    // 5 - 20 clamps to 0, yet the recorders see the requested 20.
    window.scrollUp(20, true);
    EXPECT_EQ(window.scrollOffset(), 0);
    EXPECT_EQ(stored(), 0);
    EXPECT_EQ(window.first.calls, both("up 20"));
    EXPECT_EQ(window.second.calls, both("up 20"));
    EXPECT_EQ(scrollInfo(window.windowHandle()).position, 0);
}

TEST_F(Scrolling, DownClampsAtTheMaximumAndUpdatesTheBar) {
    window.updateScrollRange();
    window.setMaxScrollOffset(39000);
    window.setScrollOffset(38800);
    // 38800 + 300 clamps at 39000, and the bar moves to 39000 / 50 = 780.
    window.scrollDown(300, true);
    EXPECT_EQ(window.scrollOffset(), 39000);
    EXPECT_EQ(stored(), 39000);
    EXPECT_EQ(window.first.calls, both("down 300"));
    EXPECT_EQ(window.lastScrollBarPosition(), 39000 / 50);
    EXPECT_EQ(scrollInfo(window.windowHandle()).position, 39000 / 50);

    // Without the bar update the position stays where it was.
    window.scrollUp(1000, false);
    EXPECT_EQ(window.scrollOffset(), 38000);
    EXPECT_EQ(stored(), 38000);
    EXPECT_EQ(scrollInfo(window.windowHandle()).position, 39000 / 50);
}

TEST_F(Scrolling, NothingMovesWithoutRoom) {
    window.setMaxScrollOffset(0);
    window.scrollDown(20, true);
    EXPECT_EQ(window.scrollOffset(), 0);
    EXPECT_EQ(stored(), 0);
    EXPECT_EQ(window.first.calls, both("down 20"));
}

TEST_F(Scrolling, HugeRequestsDoNotOverflow) {
    window.setMaxScrollOffset(5000);
    window.setScrollOffset(4000);
    // 4000 + 2147483647 does not fit in an int; the move must still end at the maximum.
    window.scrollDown(2147483647, false);
    EXPECT_EQ(window.scrollOffset(), 5000);
}

TEST_F(Scrolling, ThumbTrackMovesByWholeUnits) {
    window.setMaxScrollOffset(39000);
    const int invalidations = headless::state(window.windowHandle()).invalidations;
    // The qualified call runs BaseWindow's own thumbTrack without virtual dispatch to an override;
    // position 4 is 4 × 50 = 200 pixels.
    window.BaseWindow::thumbTrack(4);
    EXPECT_EQ(window.scrollOffset(), 200);
    EXPECT_EQ(window.lastScrollBarPosition(), 4);
    window.BaseWindow::thumbTrack(1);
    EXPECT_EQ(window.scrollOffset(), 50);
    // The recorders see the difference between positions: 200 down, then 200 - 50 = 150 up.
    EXPECT_EQ(window.first.calls, (std::vector<std::string>{"down 200", "up 150"}));
    EXPECT_EQ(headless::state(window.windowHandle()).invalidations, invalidations + 2);
    // The bar itself is not moved while the user drags it.
    EXPECT_EQ(scrollInfo(window.windowHandle()).position, 0);
    // The position is a signed 16-bit value.
    window.BaseWindow::thumbTrack(0xFFFF);
    // 0xFFFF read as signed 16 bits is -1, and the offset clamps at 0.
    EXPECT_EQ(window.lastScrollBarPosition(), -1);
    EXPECT_EQ(window.scrollOffset(), 0);
}

// Shown maximised, a window may get its full size only after the start-up
// has set the bar for the restored size: every change of the client area
// puts the thumb back where the view is, for the bar and for thumb tracking.
TEST_F(Scrolling, TheThumbFollowsTheViewWhenTheClientAreaChanges) {
    // A 200-pixel client makes the unit 40000 / 201 + 1 = 200, so 30000 pixels down is position
    // 150.
    headless::setClientSize(1000, 200);
    window.updateScrollRange();
    window.setMaxScrollOffset(39000);
    window.scrollDown(30000, true);
    ASSERT_EQ(scrollInfo(window.windowHandle()).position, 30000 / 200);

    struct Case {
        const char* name;
        int height;
    } cases[] = {{"maximised", 800}, {"restored again", 200}, {"a little taller", 210}};
    for (const Case& c : cases) {
        headless::setClientSize(1000, c.height);
        headless::send(window.windowHandle(), msgSize, 0,
                       static_cast<LParam>(makeLong(1000, static_cast<std::uint16_t>(c.height))));
        // The expected position uses the unit for the new height, which the size message just
        // carried.
        const int expected = window.scrollOffset() / window.scrollUnit();
        EXPECT_EQ(scrollInfo(window.windowHandle()).position, expected) << c.name;
        EXPECT_EQ(window.lastScrollBarPosition(), expected) << c.name;
    }
    // Dragging the thumb to the top then brings the view within a unit of the top.
    window.BaseWindow::thumbTrack(0);
    EXPECT_LT(window.scrollOffset(), window.scrollUnit());
}

// In the table the width is the desktop width less 40 and the height three eighths of the desktop
// height: 1024 × 768 gives 984 × 288.
TEST(Placement, RestoredRectangleFollowsTheDesktop) {
    struct Case {
        int w, h;
        Rect expected;
    } cases[] = {
        {1024, 768, {20, 416, 20 + 984, 416 + 288}},
        {800, 600, {20, 325, 20 + 760, 325 + 225}},
        {1920, 1080, {20, 585, 20 + 1880, 585 + 405}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(BaseWindow::placementFor(c.w, c.h), c.expected) << c.w << "x" << c.h;
    }
}

TEST(Placement, MainWindowOpensMaximisedOverItsRestoredRectangle) {
    headless::reset();
    headless::setDesktopSize(1024, 768);
    RecordingWindow window;
    window.createMainWindow(nullptr);
    WindowHandle handle = window.windowHandle();
    ASSERT_NE(handle, nullptr);
    EXPECT_TRUE(headless::state(handle).maximized);
    // The restored rectangle is the 1024 × 768 row of the placement table.
    EXPECT_EQ(restoredRect(handle), (Rect{20, 416, 1004, 704}));
    EXPECT_EQ(windowTitle(handle), u"");
    EXPECT_EQ(headless::state(handle).className, u"Lectorio");
}

}  // namespace
