// The reader on the demo book (skipped while the book's tables or text are
// not in the source tree).

#include <gtest/gtest.h>

#include <filesystem>
#include <set>

#include "book/BookTables.h"
#include "book/Chapters.h"
#include "support/BookFigures.h"
#include "support/DisplayLines.h"
#include "support/ReaderHarness.h"
#include "tests/book/BookFiles.h"

namespace {

const std::filesystem::path demoFolder = std::filesystem::path(LECTORIO_SOURCE_DIR) / "demo";

class DemoBookView : public ::testing::Test {
protected:
    void SetUp() override {
        if (!booktables::fromBookData() || !std::filesystem::exists(demoFolder / "book.txt")) {
            GTEST_SKIP() << "the demo book is not in the source tree";
        }
        h.reader.setBookFolder(demoFolder);
        h.reader.initialize();
    }
    ReaderHarness h;
};

TEST_F(DemoBookView, ChaptersStartAtTheFirstCellOfALine) {
    const SafeArray<Chapter>& list = chapters();
    ASSERT_EQ(list.count(), 27u);
    std::set<std::uint32_t> lineStarts;
    for (std::uint32_t i = 0; i < h.reader.layout.lineStartCell.count(); ++i) {
        lineStarts.insert(h.reader.layout.lineStartCell.at(i));
    }
    for (std::uint32_t c = 0; c < list.count(); ++c) {
        EXPECT_EQ(lineStarts.count(static_cast<std::uint32_t>(list.at(c).seekOffset)), 1u)
            << "chapter " << c + 1;
    }
    h.reader.goToChapter(7026);
    const int top = h.cell(79540).y;
    EXPECT_EQ(h.reader.scrollOffset(), std::min(top, h.reader.maxScrollOffset()));
    h.reader.goToChapter(7000);
    EXPECT_EQ(h.reader.scrollOffset(), 2 * h.reader.layout.rowHeight);
}

TEST_F(DemoBookView, EveryFragmentIsFoundAtItsFirstCharacter) {
    const FragmentTable& table = bookModel().fragments;
    ASSERT_EQ(h.reader.layout.fragmentRegions.count(),
              static_cast<std::uint32_t>(bookfigures::fragments));
    for (std::uint32_t k = 0; k < table.count(); ++k) {
        const Fragment& f = table.at(k);
        const TextCell& first = h.cellOf(f.line, f.first);
        std::uint32_t found = 0;
        ASSERT_TRUE(regionAt(h.reader.layout.fragmentRegions, first.x + 1, first.y + 1, found))
            << k;
        // The first fragment in table order that holds the character: itself,
        // unless the one before it on the line reaches over its start.
        std::uint32_t expected = k;
        if (k > 0 && table.at(k - 1).line == f.line && table.at(k - 1).last >= f.first) {
            expected = k - 1;
        }
        EXPECT_EQ(found, expected) << k;
        const TextRegion& r = h.reader.layout.fragmentRegions.at(k);
        EXPECT_GE(r.rectCount, 1) << k;
        EXPECT_LE(r.rectCount, 3) << k;
    }
    EXPECT_GT(h.reader.layout.sentenceRegions.count(), 2000u);
}

TEST_F(DemoBookView, FrenchSpacingHoldsOnA1280PixelDesktop) {
    // No display line starts with » ! ? : ; and none ends with «: the book's
    // no-break spaces keep them with their words; each takes a plain gap.
    ASSERT_EQ(h.reader.layout.desktopWidth, 1280);
    const SafeArray<TextCell>& cells = h.reader.textPane.cells;
    std::uint32_t noBreak = 0;
    for (std::uint32_t i = 0; i < cells.count(); ++i) {
        if (cells.at(i).character == noBreakSpace) {
            ++noBreak;
            EXPECT_EQ(cells.at(i).width, h.reader.layout.wordGap) << i;
        }
    }
    EXPECT_GT(noBreak, 1000u);
    // Many book lines run over several display lines: there are breaks to check.
    EXPECT_GT(testsupport::displayLines(cells).size(), 766u + 300u);
    const std::vector<std::string> breaks = testsupport::frenchSpacingBreaks(cells);
    EXPECT_TRUE(breaks.empty()) << breaks.size() << " display lines, the first: " << breaks.front();
}

TEST_F(DemoBookView, SentencesAndFragmentsAreRegionsOfTheirOwn) {
    // Sentences come from the first translation, fragments from the table,
    // and the two cut the text differently: a fragment may be a phrase of a
    // sentence or hold two short ones.
    const FragmentTable& table = bookModel().fragments;
    const BookText& text = bookModel().text;
    std::uint32_t records = 0;
    for (std::uint32_t i = 0; i < text.lines.count(); ++i) {
        records += text.line(i).translations.at(0).count();
    }
    ASSERT_EQ(h.reader.layout.sentenceRegions.count(), records);
    int phrases = 0, joined = 0;
    for (std::uint32_t k = 0; k < table.count(); ++k) {
        const Fragment& f = table.at(k);
        if (text.line(f.line).translations.at(0).count() == 0) {
            continue;  // the subtitle is not translated
        }
        // The sentence under a fragment's first character holds that character.
        const TextCell& first = h.cellOf(f.line, f.first);
        std::uint32_t s = 0;
        ASSERT_TRUE(regionAt(h.reader.layout.sentenceRegions, first.x + 1, first.y + 1, s)) << k;
        const TextRegion& sentence = h.reader.layout.sentenceRegions.at(s);
        EXPECT_EQ(sentence.line, f.line) << k;
        EXPECT_LE(sentence.first, f.first) << k;
        EXPECT_GE(sentence.last, f.first) << k;
        phrases += f.last < sentence.last ? 1 : 0;
        joined += f.last > sentence.last ? 1 : 0;
    }
    EXPECT_GT(phrases, 0);
    EXPECT_GT(joined, 0);
}

TEST_F(DemoBookView, TheColumnHoldsEveryWord) {
    // Every character lies inside the text column: no word of the book is too
    // wide for a 1280-pixel desktop.
    const SafeArray<TextCell>& cells = h.reader.textPane.cells;
    ASSERT_EQ(cells.count(), static_cast<std::uint32_t>(bookModel().totalChars));
    for (std::uint32_t i = 0; i < cells.count(); ++i) {
        const TextCell& c = cells.at(i);
        if (c.kind == 1) {
            ASSERT_GE(c.x, h.reader.layout.textLeft) << i;
            ASSERT_LE(c.right(), h.reader.layout.textLimit) << i;
        }
        if (i > 0) {
            ASSERT_GE(c.y, cells.at(i - 1).y) << i;
        }
    }
}

}  // namespace
