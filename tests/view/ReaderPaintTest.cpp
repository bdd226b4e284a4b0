// Painting, recolouring, scrolling and chapter jumps of the reader on the
// headless desktop (text font 24 high: most letters 12 wide, " .,;:'!|ijlt" 6).

#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <string>
#include <vector>

#include "book/Chapters.h"
#include "platform/Settings.h"
#include "support/ReaderHarness.h"
#include "view/Colours.h"

namespace {

using namespace platform;

std::vector<std::u16string> drawnTexts() {
    std::vector<std::u16string> out;
    for (const headless::DrawOp& op : headless::drawOps()) {
        if (op.kind == headless::DrawOp::textOut) {
            out.push_back(op.text);
        }
    }
    return out;
}

const headless::DrawOp* drawnAt(int x, int y) {
    for (const headless::DrawOp& op : headless::drawOps()) {
        if (op.kind == headless::DrawOp::textOut && op.x == x && op.y == y) {
            return &op;
        }
    }
    return nullptr;
}

std::u16string lines(int count, const std::u16string& text) {
    std::u16string book = u"Titre\r\n";
    for (int i = 1; i < count; ++i) {
        book += text + u"\r\n";
    }
    return book;
}

int stored() {
    return readProfileInt(u"Start", u"MaravelVertshift", -1, u"lectorio.ini");
}

class ReaderPaint : public ::testing::Test {
protected:
    ReaderHarness h;
};

TEST_F(ReaderPaint, OnlyDisplayLinesWhollyInsideTheWindowAreDrawn) {
    // Rows at 48, 84, 120, 156, 192 for lines 0 to 4 (a picture follows line 4).
    h.start(u"zero\r\nun\r\ndeux\r\ntrois\r\nquatre\r\ncinq\r\n");
    struct Case {
        const char* name;
        int offset;
        int clientHeight;
        std::vector<std::u16string> drawn;
    } cases[] = {
        {"row 1 at the very top", 84, 132, {u"un", u"deux", u"trois", u"quatre"}},
        {"row 1 one pixel above", 85, 96, {u"deux", u"trois", u"quatre"}},
        {"row 4 one pixel too low", 85, 95, {u"deux", u"trois"}},
        // The first visible cell is "deux" now; the offset lands exactly on
        // the top of the display line before it: the search starts over.
        {"back exactly onto the line before", 84, 96, {u"un", u"deux", u"trois"}},
        {"back up to the top", 0, 96, {u"zero", u"un", u"deux"}},
    };
    for (const Case& c : cases) {
        headless::setClientSize(1200, c.clientHeight);
        // Set directly, without telling the pane: it must find its range anyway.
        h.reader.setScrollOffset(c.offset);
        h.paint();
        EXPECT_EQ(drawnTexts(), c.drawn) << c.name;
    }
    // Drawn at window coordinates: document y less the offset.
    headless::setClientSize(1200, 900);
    h.reader.setScrollOffset(85);
    h.paint();
    ASSERT_NE(drawnAt(h.cellOf(2, 0).x, 120 - 85), nullptr);
    EXPECT_EQ(drawnAt(h.cellOf(2, 0).x, 120 - 85)->text, u"deux");
}

TEST_F(ReaderPaint, RunsOfLettersAndApostrophesInTheColourOfTheirFirstCell) {
    h.start(u"Titre\r\nl'eau, mot; 12 fin.\r\n");
    h.paint();
    EXPECT_EQ(drawnTexts(), (std::vector<std::u16string>{u"Titre", u"l'eau", u",", u"mot", u";",
                                                         u"1", u"2", u"fin", u"."}));
    // Each run at its first cell, in the text font and on the window colour.
    for (const headless::DrawOp& op : headless::drawOps()) {
        EXPECT_EQ(op.fontHeight, 24);
        EXPECT_TRUE(op.opaque);
        EXPECT_EQ(op.backColor, (Color{255, 255, 255}));
    }
    EXPECT_NE(drawnAt(h.cellOf(1, 5).x, h.cellOf(1, 5).y), nullptr);    // the comma
    EXPECT_NE(drawnAt(h.cellOf(1, 13).x, h.cellOf(1, 13).y), nullptr);  // the 2

    // Recolouring the letters after the apostrophe leaves the run black...
    h.reader.textPane.recolourCells(colours::reading, h.reader.layout.lineStartCell.at(1) + 2,
                                    h.reader.layout.lineStartCell.at(1) + 4);
    h.paint();
    const headless::DrawOp* eau = drawnAt(h.cellOf(1, 0).x, h.cellOf(1, 0).y);
    ASSERT_NE(eau, nullptr);
    EXPECT_EQ(eau->text, u"l'eau");
    EXPECT_EQ(eau->textColor, (Color{0, 0, 0}));
    // ...and its first letter colours the whole run; the comma keeps its own.
    h.reader.textPane.recolourCells(colours::reading, h.reader.layout.lineStartCell.at(1),
                                    h.reader.layout.lineStartCell.at(1));
    h.paint();
    EXPECT_EQ(drawnAt(h.cellOf(1, 0).x, h.cellOf(1, 0).y)->textColor, colours::reading);
    EXPECT_EQ(drawnAt(h.cellOf(1, 5).x, h.cellOf(1, 5).y)->textColor, (Color{0, 0, 0}));
}

TEST_F(ReaderPaint, AccentedLettersStayInTheirWord) {
    h.start(u"Titre\r\nÉté forêt Œuvre\r\n");
    h.paint();
    EXPECT_EQ(drawnTexts(), (std::vector<std::u16string>{u"Titre", u"Été", u"forêt", u"Œuvre"}));
}

TEST_F(ReaderPaint, NoBreakSpacesAreNotDrawnAndEndTheirRuns) {
    struct Case {
        const char* name;
        std::u16string line;
        std::vector<std::u16string> drawn;
    } cases[] = {
        {"guillemets and an exclamation mark round a word",
         u"\u00AB\u00A0Demain\u00A0!\u00A0\u00BB",
         {u"\u00AB", u"Demain", u"!", u"\u00BB"}},
        {"a colon after a word", u"Lou dit\u00A0: oui", {u"Lou", u"dit", u":", u"oui"}},
        {"a no-break space between two letters splits the run", u"a\u00A0b", {u"a", u"b"}},
    };
    for (const Case& c : cases) {
        h.start(u"Titre\r\n" + c.line + u"\r\n");
        h.paint();
        std::vector<std::u16string> texts = drawnTexts();
        ASSERT_FALSE(texts.empty()) << c.name;
        texts.erase(texts.begin());  // the title
        EXPECT_EQ(texts, c.drawn) << c.name;
    }
    // Each piece is drawn at its own first cell.
    h.start(u"Titre\r\n\u00AB\u00A0Demain\u00A0!\u00A0\u00BB\r\n");
    h.paint();
    for (std::int64_t p : {0, 2, 9, 11}) {
        EXPECT_NE(drawnAt(h.cellOf(1, p).x, h.cellOf(1, p).y), nullptr) << p;
    }
}

TEST_F(ReaderPaint, ALongWordIsDrawnInPiecesThatFitTheRunBuffer) {
    const std::u16string word(300, u'i');  // 1800 pixels: a display line of its own
    h.start(u"Titre\r\n" + word + u"\r\n");
    h.paint();
    const std::vector<std::u16string> texts = drawnTexts();
    ASSERT_EQ(texts.size(), 3u);
    EXPECT_EQ(texts[1], std::u16string(248, u'i'));
    EXPECT_EQ(texts[2], std::u16string(52, u'i'));
    EXPECT_NE(drawnAt(h.cellOf(1, 248).x, h.cellOf(1, 248).y), nullptr);
}

TEST_F(ReaderPaint, RecolourAskForTheRangesPartOnItsLastDisplayLine) {
    std::u16string paragraph;
    for (int i = 0; i < 60; ++i) {
        paragraph += (i == 0 ? u"" : u" ") + std::u16string(u"abcd");
    }
    h.start(u"Titre\r\n" + paragraph + u"\r\n");
    h.reader.lineDown();  // offset 20
    const std::uint32_t start = h.reader.layout.lineStartCell.at(1);
    const std::uint32_t first = start + 80;  // row 1
    const std::uint32_t last = start + 110;  // row 2, which starts at character 90
    headless::clearInvalidatedRects(h.handle());
    h.reader.textPane.recolourCells(colours::reading, first, last);
    for (std::uint32_t i = start; i < start + 300; ++i) {
        EXPECT_EQ(h.cell(i).colour(), i >= first && i <= last ? colours::reading : Color{}) << i;
    }
    const TextCell& rowStart = h.cellOf(1, 90);
    const TextCell& end = h.cell(last);
    ASSERT_EQ(headless::invalidatedRects(h.handle()).size(), 1u);
    EXPECT_EQ(headless::invalidatedRects(h.handle())[0],
              (Rect{rowStart.x, rowStart.y - 20, end.right(), end.bottom() - 20}));

    // A last cell past the end, up to the largest index, stops at the last
    // cell: the array's default element is never coloured.
    const std::uint32_t count = h.reader.textPane.cells.count();
    for (const std::uint32_t past : {count, std::numeric_limits<std::uint32_t>::max()}) {
        h.reader.textPane.recolourCells(colours::dictionary, count - 2, past);
        EXPECT_EQ(h.cell(count - 1).colour(), colours::dictionary) << past;
        EXPECT_EQ(h.reader.textPane.cells.at(count).colour(), Color{}) << past;
    }

    // An empty range colours nothing and asks for an empty rectangle.
    headless::clearInvalidatedRects(h.handle());
    h.reader.textPane.recolourCells(colours::dictionary, last, first);
    EXPECT_EQ(h.cell(first).colour(), colours::reading);
    ASSERT_EQ(headless::invalidatedRects(h.handle()).size(), 1u);
    EXPECT_EQ(headless::invalidatedRects(h.handle())[0], Rect{});

    // Both display lines show the colour at the next paint.
    h.paint();
    EXPECT_EQ(drawnAt(h.cellOf(1, 80).x, h.cellOf(1, 80).y - 20)->textColor, colours::reading);
    EXPECT_EQ(drawnAt(rowStart.x, rowStart.y - 20)->textColor, colours::reading);
    EXPECT_EQ(drawnAt(h.cellOf(1, 115).x, h.cellOf(1, 115).y - 20)->textColor, Color{});
}

TEST_F(ReaderPaint, ScrollStepsOfTheReader) {
    headless::setClientSize(1200, 800);
    h.start(lines(400, u"Une ligne du livre."));
    const int max = h.reader.maxScrollOffset();
    ASSERT_GT(max, 2000);
    struct Case {
        const char* name;
        void (ReaderWindow::*step)();
        int from;
        int expected;
    } cases[] = {
        {"page down", &ReaderWindow::pageDown, 1000, 1300},
        {"page up", &ReaderWindow::pageUp, 1000, 700},
        {"line down", &ReaderWindow::lineDown, 1000, 1020},
        {"line up", &ReaderWindow::lineUp, 1000, 980},
        {"line up near the top", &ReaderWindow::lineUp, 12, 0},
        {"page down with 50 left", &ReaderWindow::pageDown, max - 50, max},
    };
    for (const Case& c : cases) {
        h.reader.setScrollOffset(c.from);
        h.reader.setAutoScroll(true);
        const int invalidations = headless::state(h.handle()).invalidations;
        (h.reader.*c.step)();
        EXPECT_EQ(h.reader.scrollOffset(), c.expected) << c.name;
        EXPECT_EQ(stored(), c.expected) << c.name;
        EXPECT_FALSE(h.reader.autoScrolling()) << c.name;
        EXPECT_EQ(headless::state(h.handle()).invalidations, invalidations + 1) << c.name;
        // The bar shows offset / unit, as far as it can: a page at the end of
        // the range starts no later than max - page + 1.
        const ScrollInfo bar = scrollInfo(h.handle());
        const int lastPosition = bar.max - static_cast<int>(bar.page) + 1;
        EXPECT_EQ(bar.position, std::min(c.expected / h.reader.scrollUnit(), lastPosition))
            << c.name;
        EXPECT_EQ(h.reader.lastScrollBarPosition(), c.expected / h.reader.scrollUnit()) << c.name;
        // The text pane follows: its first visible cell is the first at or below the top.
        const TextPane& pane = h.reader.textPane;
        EXPECT_GE(h.cell(pane.firstVisibleCell).y, c.expected) << c.name;
        if (pane.firstVisibleCell > 0) {
            EXPECT_LT(h.cell(pane.firstVisibleCell - 1).y, c.expected) << c.name;
        }
    }

    // Releasing the thumb sets the bar only; dragging it keeps automatic scrolling.
    h.reader.setScrollOffset(1000);
    h.reader.setAutoScroll(true);
    h.reader.thumbPosition(0xFFFF & 30);
    EXPECT_EQ(scrollInfo(h.handle()).position, 30);
    EXPECT_EQ(h.reader.scrollOffset(), 1000);
    EXPECT_FALSE(h.reader.autoScrolling());
    h.reader.setAutoScroll(true);
    h.reader.thumbTrack(h.reader.lastScrollBarPosition() + 2);
    EXPECT_EQ(h.reader.scrollOffset(), 1000 + 2 * h.reader.scrollUnit());
    EXPECT_TRUE(h.reader.autoScrolling());
}

TEST_F(ReaderPaint, ChapterJumpsScrollToTheChaptersFirstCell) {
    // Long enough for every chapter's first cell (20 cells a line).
    h.start(lines(5000, u"Une ligne du livre."));
    const SafeArray<Chapter>& list = chapters();
    ASSERT_GE(list.count(), 2u);
    const std::uint32_t lastChapter = list.count() - 1;
    const auto topOf = [&](std::uint32_t chapter) {
        return std::min(h.reader.maxScrollOffset(), h.cell(list.at(chapter).seekOffset).y);
    };
    ASSERT_GT(topOf(lastChapter), topOf(1));
    struct Case {
        const char* name;
        int from;
        std::uint32_t chapter;
    } cases[] = {
        {"first chapter, from further down", 5000, 0},
        {"last chapter, from the top", 0, lastChapter},
        {"second chapter, from below", topOf(lastChapter), 1},
        {"the chapter already at the top", topOf(1), 1},
    };
    for (const Case& c : cases) {
        h.reader.setScrollOffset(c.from);
        const int invalidations = headless::state(h.handle()).invalidations;
        h.reader.goToChapter(firstChapterMenuId + c.chapter);
        EXPECT_EQ(h.reader.scrollOffset(), topOf(c.chapter)) << c.name;
        EXPECT_EQ(stored(), topOf(c.chapter)) << c.name;
        EXPECT_EQ(scrollInfo(h.handle()).position, topOf(c.chapter) / h.reader.scrollUnit())
            << c.name;
        EXPECT_EQ(headless::state(h.handle()).invalidations, invalidations + 1) << c.name;
    }
    EXPECT_EQ(topOf(0), 2 * h.reader.layout.rowHeight);  // the book's first line at the top
}

TEST_F(ReaderPaint, SwitchingTranslationsKeepsTheBalloonsTranslationShown) {
    for (int n = 1; n <= 3; ++n) {
        h.folder.writeUtf16("book_t" + std::to_string(n) + ".txt", u"0 0 4\r\nTitle.\r\n");
    }
    h.start(u"Titre\r\n");
    ASSERT_EQ(bookModel().text.translationCount(), 3u);
    struct Step {
        int index;
        bool shown;
        std::int32_t current;
        int mask;
    } steps[] = {
        {0, false, 1, 6},  // the one in use goes: the first still shown takes over
        {2, false, 1, 2},  // another one goes: no change
        {1, false, 2, 0},  // none left: the last translation
        {0, true, 0, 1},   // the first one back while none is shown: it is used
        {2, true, 0, 5},   // another one back: no change
    };
    for (const Step& s : steps) {
        h.reader.setTranslationShown(s.index, s.shown);
        EXPECT_EQ(h.reader.translationInUse(), s.current) << s.index << " " << s.shown;
        EXPECT_EQ(readProfileInt(u"Start", u"MaravelTranslations", -1, u"lectorio.ini"), s.mask)
            << s.index << " " << s.shown;
    }
}

}  // namespace
