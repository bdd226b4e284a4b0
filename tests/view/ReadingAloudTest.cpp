// Reading aloud in the reader window, on the demo book's text and tables with
// a made-up recording of chapter 1, the headless sound device and the manual
// clock: the right click, the colouring on the player's reports, the view
// creeping after the fragment, and what shows when sound can't be played.
// (Skipped while the demo book is not in the source tree.)

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "base/Text.h"
#include "book/BookTables.h"
#include "platform/Settings.h"
#include "platform/headless/HeadlessWaveOut.h"
#include "support/ReaderHarness.h"
#include "support/WavBytes.h"
#include "view/Colours.h"

namespace {

using namespace platform;

const std::filesystem::path demoFolder = std::filesystem::path(LECTORIO_SOURCE_DIR) / "demo";

class ReadingAloud : public ::testing::Test {
protected:
    void SetUp() override {
        if (!booktables::fromBookData() || !std::filesystem::exists(demoFolder / "book.txt")) {
            GTEST_SKIP() << "the demo book is not in the source tree";
        }
        headless::resetWaveOut();
        std::filesystem::copy_file(demoFolder / "book.txt", h.folder.path / "book.txt");
        h.reader.initialize();
        chapterOne = bookModel().fragments.at(0).wavName.str();
        title = bookModel().windowTitle();
    }
    void TearDown() override { headless::resetWaveOut(); }

    // Four seconds of sound under chapter 1's name: fragments 0 and 1.
    void writeChapterOne() {
        h.folder.write(base::toUtf8(chapterOne),
                       wavbytes::wav(wavbytes::pcm(1, 22050, 16), wavbytes::sound(4 * 44100)));
    }
    std::uint32_t firstCell(std::int32_t k) {
        const Fragment& f = bookModel().fragments.at(k);
        return h.reader.layout.lineStartCell.at(f.line) + static_cast<std::uint32_t>(f.first);
    }
    std::uint32_t lastCell(std::int32_t k) {
        const Fragment& f = bookModel().fragments.at(k);
        return h.reader.layout.lineStartCell.at(f.line) + static_cast<std::uint32_t>(f.last);
    }
    // A right click at a document point, through the window procedure.
    void rightClickAt(int x, int documentY) {
        headless::send(h.handle(), msgRightButtonDown, 0,
                       mousePoint(x, documentY - h.reader.scrollOffset()));
    }
    void rightClickOn(std::int32_t k) {
        const TextCell& c = h.cell(firstCell(k));
        rightClickAt(c.x + 1, c.y + 1);
    }
    bool coloured(std::int32_t k, Color colour) {
        for (std::uint32_t i = firstCell(k); i <= lastCell(k); ++i) {
            if (h.cell(i).colour() != colour) {
                return false;
            }
        }
        return true;
    }
    std::uint32_t greenCells() {
        std::uint32_t n = 0;
        for (std::uint32_t i = 0; i < h.reader.textPane.cells.count(); ++i) {
            n += h.cell(i).colour() == colours::reading ? 1 : 0;
        }
        return n;
    }
    // Hand-shake: the run has written its first buffer (its first fragment
    // was reported before it) and its read thread waits for a free slot.
    static bool playingSettled() {
        return headless::waitForWaveOut([](const auto& s) { return s.writes >= 8; }) &&
               headless::waitForClockWaiters(3);
    }
    std::u16string windowTitle() { return platform::windowTitle(h.handle()); }

    ReaderHarness h;
    std::u16string chapterOne;
    std::u16string title;
};

TEST_F(ReadingAloud, TheFragmentTurnsGreenOnlyWhenThePlayerReportsIt) {
    // Without its recording nothing can be heard: nothing is coloured, the
    // reading stops and the title says why.
    ::testing::internal::CaptureStderr();
    rightClickOn(1);
    ASSERT_NE(h.reader.soundPlayer(), nullptr);
    h.reader.soundPlayer()->waitForRunEnd();
    ::testing::internal::GetCapturedStderr();
    EXPECT_FALSE(h.reader.isPlaying());
    EXPECT_EQ(greenCells(), 0u);
    headless::pumpMessages();
    EXPECT_EQ(windowTitle(), title + u" \u2014 " + chapterOne + u" missing");

    // With it, the player reports fragment 1 started before its first buffer
    // is written: then, and only then, it is green; the title is the book's again.
    writeChapterOne();
    rightClickOn(1);
    EXPECT_TRUE(h.reader.isPlaying());
    ASSERT_TRUE(playingSettled());
    EXPECT_TRUE(coloured(1, colours::reading));
    EXPECT_EQ(greenCells(), lastCell(1) - firstCell(1) + 1);
    EXPECT_EQ(h.reader.currentFirst(), firstCell(1));
    EXPECT_EQ(h.reader.currentLast(), lastCell(1));
    headless::pumpMessages();
    EXPECT_EQ(windowTitle(), title);

    // The fragment heard to its end gets the text colour, the next one green.
    h.reader.unhighlightFragment(1);
    h.reader.highlightFragment(2);
    EXPECT_TRUE(coloured(1, colours::text()));
    EXPECT_TRUE(coloured(2, colours::reading));
}

TEST_F(ReadingAloud, ARightClickWhilePlayingStopsAndUncoloursEvenOutsideTheText) {
    writeChapterOne();
    rightClickOn(0);
    ASSERT_TRUE(playingSettled());
    ASSERT_TRUE(coloured(0, colours::reading));
    h.reader.setAutoScroll(true);

    rightClickAt(2, 2);  // the left margin: no fragment there
    EXPECT_FALSE(h.reader.isPlaying());
    EXPECT_FALSE(h.reader.autoScrolling());
    EXPECT_EQ(greenCells(), 0u);
    // The sound stops at once: what was written comes back unplayed.
    ASSERT_TRUE(headless::waitForWaveOut(
        [](const auto& s) { return s.pending == 0 && s.openDevices == 0; }));
    EXPECT_EQ(headless::buffersDroppedByFlush(), 8);

    // A report that comes after the stop colours nothing.
    h.reader.highlightFragment(1);
    EXPECT_EQ(greenCells(), 0u);
    // The next right click outside the text, while idle, starts nothing.
    rightClickAt(2, 2);
    EXPECT_FALSE(h.reader.isPlaying());
}

// At each fragment start the view checks where the fragment's last character
// is; on the timer, where the first one is. In the lowest 100 pixels (or
// below) automatic scrolling goes on, within 100 pixels of the top it goes off.
TEST_F(ReadingAloud, TheViewCreepsAfterTheFragmentBeingHeard) {
    writeChapterOne();
    headless::setClientSize(1200, 800);
    h.reader.refreshClientRect();
    ASSERT_EQ(h.reader.clientHeight(), 800);
    rightClickOn(0);
    ASSERT_TRUE(playingSettled());

    // A fragment on one display line and one over two, far down the book.
    std::int32_t oneLine = -1;
    std::int32_t twoLines = -1;
    for (std::int32_t k = 1000; k < 2000 && (oneLine < 0 || twoLines < 0); ++k) {
        const int rows = h.cell(lastCell(k)).y - h.cell(firstCell(k)).y;
        if (rows == 0 && oneLine < 0) {
            oneLine = k;
        } else if (rows > 0 && rows < 100 && twoLines < 0) {
            twoLines = k;
        }
    }
    ASSERT_GE(oneLine, 0);
    ASSERT_GE(twoLines, 0);

    const struct {
        const char* name;
        int lastBelowTop;  // the last character's top, less the offset
        bool before;
        bool after;
    } cases[] = {
        {"801 of 800: below the window", 801, false, true},
        {"701: in the lowest 100 pixels", 701, false, true},
        {"700: not yet", 700, false, false},
        {"700 keeps it on", 700, true, true},
        {"100 keeps it on", 100, true, true},
        {"99: near the top", 99, true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        h.reader.setScrollOffset(h.cell(lastCell(oneLine)).y - c.lastBelowTop);
        h.reader.setAutoScroll(c.before);
        h.reader.highlightFragment(oneLine);
        EXPECT_EQ(h.reader.autoScrolling(), c.after);
    }

    // A window 800 high whose offset puts the last character's top 701 below
    // its top (as offset 1000 does a top at 1701). The fragment's start is a
    // row higher, well inside the window; the view creeps 5 pixels a tick
    // until that start is less than 100 pixels below the top.
    const int first = h.cell(firstCell(twoLines)).y;
    const int last = h.cell(lastCell(twoLines)).y;
    const int start = last - 701;
    h.reader.setScrollOffset(start);
    h.reader.setAutoScroll(false);
    h.reader.highlightFragment(twoLines);
    ASSERT_TRUE(h.reader.autoScrolling());
    int ticks = 0;
    while (h.reader.autoScrolling() && ticks < 1000) {
        const int before = h.reader.scrollOffset();
        ASSERT_TRUE(headless::fireTimer(h.handle(), 20));
        const int moved = h.reader.scrollOffset() - before;
        if (first - before < 100) {
            EXPECT_EQ(moved, 0) << ticks;
        } else {
            EXPECT_EQ(moved, 5) << ticks;
        }
        ++ticks;
    }
    EXPECT_FALSE(h.reader.autoScrolling());
    EXPECT_LT(first - h.reader.scrollOffset(), 100);
    EXPECT_GE(first - h.reader.scrollOffset(), 95);
    EXPECT_EQ(h.reader.scrollOffset(), start + 5 * ((first - start - 100) / 5 + 1));
    // Each step was saved.
    EXPECT_EQ(readProfileInt(u"Start", u"MaravelVertshift", -1, u"lectorio.ini"),
              h.reader.scrollOffset());
    // More ticks leave the view where it is.
    const int settled = h.reader.scrollOffset();
    headless::fireTimer(h.handle(), 20);
    EXPECT_EQ(h.reader.scrollOffset(), settled);
}

// Every scroll step of the user, and every click, switches automatic
// scrolling off; dragging the thumb does not.
TEST_F(ReadingAloud, UserScrollingSwitchesAutomaticScrollingOff) {
    const struct {
        const char* name;
        Message message;
        WParam wParam;
        LParam lParam;
        bool stays;
    } cases[] = {
        {"down arrow", msgKeyDown, keyDown, 0, false},
        {"up arrow", msgKeyDown, keyUp, 0, false},
        {"page down", msgKeyDown, keyPageDown, 0, false},
        {"page up", msgKeyDown, keyPageUp, 0, false},
        {"typed (", msgChar, '(', 0, false},
        {"wheel away", msgMouseWheel, makeLong(0, 120), 0, false},
        {"wheel towards", msgMouseWheel, makeLong(0, static_cast<std::uint16_t>(-120)), 0, false},
        {"bar line down", msgVerticalScroll, scrollLineDown, 0, false},
        {"bar line up", msgVerticalScroll, scrollLineUp, 0, false},
        {"bar page down", msgVerticalScroll, scrollPageDown, 0, false},
        {"bar page up", msgVerticalScroll, scrollPageUp, 0, false},
        {"thumb released", msgVerticalScroll, makeLong(scrollThumbPosition, 40), 0, false},
        {"right click", msgRightButtonDown, 0, mousePoint(2, 2), false},
        {"left click", msgLeftButtonDown, 0, mousePoint(2, 2), false},
        {"thumb dragged", msgVerticalScroll, makeLong(scrollThumbTrack, 40), 0, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        h.reader.setScrollOffset(3000);
        h.reader.setAutoScroll(true);
        headless::send(h.handle(), c.message, c.wParam, c.lParam);
        EXPECT_EQ(h.reader.autoScrolling(), c.stays);
    }
}

// Without a sound output, or without the recording, the click changes the
// title to say why and nothing waits; the next reading that starts puts the
// book's title back.
TEST_F(ReadingAloud, WhenSoundCantPlayTheTitleSaysWhy) {
    writeChapterOne();
    headless::setWaveOutMissing(true);
    ::testing::internal::CaptureStderr();
    rightClickOn(0);
    h.reader.soundPlayer()->waitForRunEnd();
    ::testing::internal::GetCapturedStderr();
    headless::pumpMessages();
    EXPECT_EQ(windowTitle(), title + u" \u2014 no sound output");
    EXPECT_FALSE(h.reader.isPlaying());
    EXPECT_EQ(greenCells(), 0u);

    headless::setWaveOutMissing(false);
    rightClickOn(0);
    ASSERT_TRUE(playingSettled());
    headless::pumpMessages();
    EXPECT_EQ(windowTitle(), title);
}

// Destroying the window ends reading aloud first: the player's threads are
// gone and its device closed before the loop ends.
TEST_F(ReadingAloud, DestroyingTheWindowEndsThePlayer) {
    writeChapterOne();
    rightClickOn(0);
    ASSERT_TRUE(playingSettled());
    platform::destroyWindow(h.handle());
    EXPECT_EQ(h.reader.soundPlayer(), nullptr);
    EXPECT_FALSE(h.reader.isPlaying());
    EXPECT_EQ(headless::openWaveDevices(), 0);
    EXPECT_EQ(headless::pendingWaveBuffers(), 0);
    EXPECT_TRUE(headless::quitPosted());
}

}  // namespace
