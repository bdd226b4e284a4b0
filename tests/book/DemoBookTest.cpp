// The demo book: the tables compiled from book/data/ and the text files in
// demo/. Skipped (with a note) while either is missing from the source tree.

#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <vector>

#include "book/BookModel.h"
#include "book/BookTables.h"
#include "book/Chapters.h"
#include "book/Pictures.h"
#include "platform/headless/Headless.h"
#include "support/BookFigures.h"
#include "tests/book/BookFiles.h"

namespace {

// The folder comes from LECTORIO_SOURCE_DIR, so these tests read the text files from the source
// tree, not from the build output.
const std::filesystem::path demoFolder = std::filesystem::path(LECTORIO_SOURCE_DIR) / "demo";

// Skips every test when booktables::fromBookData() reports that the tables were not compiled from
// book/data/.
class DemoBookTables : public ::testing::Test {
protected:
    void SetUp() override {
        if (!booktables::fromBookData()) {
            GTEST_SKIP() << "book/data/ is not in the source tree: built with stand-in tables";
        }
    }
};

class DemoBookText : public DemoBookTables {
protected:
    void SetUp() override {
        DemoBookTables::SetUp();
        // The base SetUp may have skipped; returning here keeps model.load from running against
        // tables it would not match.
        if (IsSkipped()) {
            return;
        }
        if (!std::filesystem::exists(demoFolder / "book.txt")) {
            GTEST_SKIP() << "demo/book.txt is not in the source tree";
        }
        // A failed load stops the test in SetUp, so the test bodies can use model freely.
        ASSERT_TRUE(model.load(demoFolder));
    }
    BookModel model;
};

TEST_F(DemoBookTables, FragmentsInBookOrderWithTheirChapterRuns) {
    FragmentTable table;
    // fill() with no argument reads the compiled fragment rows.
    ASSERT_TRUE(table.fill());
    ASSERT_EQ(table.count(), static_cast<std::uint32_t>(bookfigures::fragments));

    Fragment copy;
    // 2633 is one past the last fragment index, so the copy fails and stays invalid, while 2632 is
    // the last row.
    EXPECT_FALSE(table.copyFragment(2633, copy));
    EXPECT_EQ(copy.valid, 0);
    EXPECT_TRUE(table.copyFragment(2632, copy));
    EXPECT_EQ(copy.valid, 1);

    const SafeArray<Chapter>& list = chapters();
    ASSERT_EQ(list.count(), 27u);
    std::set<std::int32_t> linesWithFragments;
    // chapter starts at -1 and advances when k reaches the next chapter's firstFragment, so each
    // fragment's wav name is checked against the chapter it falls in.
    std::int32_t chapter = -1;
    for (std::uint32_t k = 0; k < table.count(); ++k) {
        const Fragment& f = table.at(k);
        linesWithFragments.insert(f.line);
        if (k > 0) {
            EXPECT_GE(f.line, table.at(k - 1).line) << k;
            // Fragment lines never go backwards and never skip more than three lines.
            EXPECT_LE(f.line - table.at(k - 1).line, 3) << k;
        }
        // The bound chapter + 1 < 27 keeps the lookup inside the 27 entries of
        // bookfigures::chapters.
        if (chapter + 1 < 27 &&
            static_cast<std::int32_t>(k) == bookfigures::chapters[chapter + 1].firstFragment) {
            ++chapter;
        }
        EXPECT_TRUE(f.wavName.equals(list.at(chapter).wavName)) << k;
        EXPECT_GE(PlayTime::difference(f.end, f.start), 150) << k;
        EXPECT_EQ(f.start.hours, 0) << k;
    }
    EXPECT_EQ(linesWithFragments.size(), static_cast<std::size_t>(bookfigures::linesWithFragments));
    // The highest line with a fragment is 765, the last of the book's 766 lines.
    EXPECT_EQ(*linesWithFragments.rbegin(), 765);

    // Published rows.
    for (const auto& r : bookfigures::exampleRows) {
        const Fragment& f = table.at(r.index);
        EXPECT_EQ(f.line, r.line) << r.index;
        EXPECT_EQ(f.first, r.first) << r.index;
        EXPECT_EQ(f.last, r.last) << r.index;
        EXPECT_EQ(f.start.toMilliseconds(), r.startMs) << r.index;
        EXPECT_EQ(f.end.toMilliseconds(), r.endMs) << r.index;
    }
    EXPECT_EQ(PlayTime::difference(table.at(105).end, table.at(105).start),
              bookfigures::row105Duration);
    EXPECT_EQ(PlayTime::difference(table.at(2632).end, table.at(2632).start),
              bookfigures::lastRowDuration);
}

TEST_F(DemoBookTables, ChaptersAndPictures) {
    const SafeArray<Chapter>& list = chapters();
    ASSERT_EQ(list.count(), 27u);
    for (int i = 0; i < 27; ++i) {
        EXPECT_EQ(list.at(i).seekOffset, bookfigures::chapters[i].seek) << i;
        EXPECT_EQ(list.at(i).menuId, 7000 + i);
        const std::u16string wav(list.at(i).wavName.view());
        // Two digits and a space: chapter index 8 expects "09 " and index 26 expects "27 ".
        const std::u16string number = {static_cast<char16_t>(u'0' + (i + 1) / 10),
                                       static_cast<char16_t>(u'0' + (i + 1) % 10), u' '};
        EXPECT_EQ(wav.substr(0, 3), number) << i;
        EXPECT_EQ(wav.substr(wav.size() - 4), u".wav") << i;
    }
    EXPECT_EQ(list.at(chapterIndexFromCommand(7000)).seekOffset, 0);
    // Command 7026 maps to index 26, the last chapter.
    EXPECT_EQ(list.at(chapterIndexFromCommand(7026)).seekOffset, 79540);
    EXPECT_EQ(std::u16string(list.at(26).heading.view()).substr(0, 20), u"Le Chapitre XXVII - ");

    // With no bitmap files, line 5 starts 300 pixels lower than without
    // the picture after line 4.
    booktest::BookFolder empty;
    // Given only a folder, the placement uses the compiled table of 45 pictures.
    const PicturePlacement placement(empty.path());
    ASSERT_EQ(placement.table().size(), 45u);
    SafeArray<Picture> pictures;
    ASSERT_TRUE(placement.reset(pictures));
    std::int32_t y = 0;
    std::int32_t line5 = 0;
    for (std::int32_t line = 0; line < 766; ++line) {
        if (line == 5) {
            line5 = y;
        }
        y += 20;
        placement.place(pictures, line, y);
    }
    EXPECT_EQ(line5, 5 * 20 + 300);
    EXPECT_EQ(pictures.at(0).top, 5 * 20 + 40);
    std::int32_t room = 0;
    for (const auto& row : placement.table()) {
        room += row.advance;
    }
    // The final y is all 766 lines plus every advance, which holds only if every anchor line was
    // reached.
    EXPECT_EQ(y, 766 * 20 + room);  // every anchor line exists
    for (std::uint32_t id = 0; id < 45; ++id) {
        EXPECT_EQ(pictures.at(id).left, 300) << id;
        EXPECT_EQ(pictures.at(id).bitmap, nullptr) << id;
    }
    const auto& row31 = placement.table()[31];
    // Row 31 belongs to chapter 17, number 2.
    EXPECT_EQ(placement.fileName(row31), std::u16string(booktables::picturePrefix()) + u"17_2.bmp");
}

TEST_F(DemoBookText, LinesTranslationsAndTotals) {
    ASSERT_EQ(model.text.lines.count(), 766u);
    ASSERT_EQ(model.text.translationCount(), 3u);
    EXPECT_EQ(model.text.shownMask(), 7u);
    ASSERT_EQ(model.fragments.count(), 2633u);

    // Every fragment and translation piece lies inside its line.
    for (std::uint32_t k = 0; k < model.fragments.count(); ++k) {
        const Fragment& f = model.fragments.at(k);
        // A fragment's last unit must index into its line's text.
        EXPECT_LT(static_cast<std::uint32_t>(f.last), model.text.line(f.line).text.count()) << k;
    }
    for (std::uint32_t t = 0; t < 3; ++t) {
        std::uint32_t pieces = 0;
        for (std::uint32_t i = 0; i < model.text.lines.count(); ++i) {
            // Each line carries one entry per translation, and an entry may hold no pieces.
            const TranslationEntry& entry = model.text.line(i).translations.at(t);
            for (std::uint32_t k = 0; k < entry.count(); ++k, ++pieces) {
                EXPECT_GT(entry.at(k).text.count(), 0u) << t << " " << i << " " << k;
                EXPECT_LE(entry.at(k).first, entry.at(k).last);
                EXPECT_LT(static_cast<std::uint32_t>(entry.at(k).last),
                          model.text.line(i).text.count());
            }
        }
        // Each of the three translations has at least one piece somewhere in the book.
        EXPECT_GT(pieces, 0u) << "translation " << t;
    }

    // Cells: every word gives its units plus one separator. Each chapter's
    // seek offset is the first cell of a line between the previous chapter's
    // last fragment line and its own first one.
    std::vector<std::int64_t> lineStart;
    std::int64_t cells = 0;
    std::int64_t chars = 0;
    for (std::uint32_t i = 0; i < model.text.lines.count(); ++i) {
        lineStart.push_back(cells);
        const TextLine& line = model.text.line(i);
        for (std::uint32_t w = 0; w < line.words.count(); ++w) {
            // Words of length 3 and 5, for example, take 4 + 6 = 10 cells.
            cells += line.words.at(w).length + 1;
        }
        chars += line.text.count();
    }
    EXPECT_EQ(model.totalChars, chars);
    // There is at most one separator cell per unit plus one per line, so cells cannot exceed
    // totalChars plus the line count.
    EXPECT_LE(cells, model.totalChars + static_cast<std::int64_t>(model.text.lines.count()));
    for (int c = 0; c < 27; ++c) {
        const std::int32_t from =
            c == 0 ? 0 : model.fragments.at(bookfigures::chapters[c].firstFragment - 1).line + 1;
        const std::int32_t to = model.fragments.at(bookfigures::chapters[c].firstFragment).line;
        bool found = false;
        for (std::int32_t line = from; line <= to && !found; ++line) {
            // The seek offset must equal the cell count at the start of some line in that range.
            found = lineStart[line] == chapters().at(c).seekOffset;
        }
        EXPECT_TRUE(found) << "chapter " << c + 1 << " seek offset " << chapters().at(c).seekOffset
                           << " starts no line from " << from << " to " << to;
        EXPECT_LT(chapters().at(c).seekOffset, model.totalChars);
    }
}

TEST_F(DemoBookText, MarkersOfLineFourShowTheirForms) {
    const auto& markers = model.text.line(4).markers;
    ASSERT_EQ(markers.count(), 4u);
    const WideText& text = model.text.line(4).text;
    for (std::uint32_t m = 0; m < 4; ++m) {
        const WordFormMarker& marker = markers.at(m);
        // noMatch would leave matchedForm with no form to index.
        ASSERT_NE(marker.matchedForm, WordFormMarker::noMatch) << m;
        const std::u16string form(marker.forms->at(marker.matchedForm).view());
        // first and last are inclusive: first 10 and last 14 cover five units.
        const std::u16string shown(text.data() + marker.first, marker.last - marker.first + 1);
        EXPECT_EQ(shown, form) << m;
    }
    EXPECT_EQ(model.text.line(6).markers.count(), 1u);
    EXPECT_EQ(model.totalMarkers, 5);
}

TEST_F(DemoBookText, WindowTitleIsTheFirstLine) {
    const std::u16string first(model.text.line(0).text.data(), model.text.line(0).text.count());
    ASSERT_FALSE(first.empty());
    // The first line keeps its trailing carriage return, and the window title drops it.
    EXPECT_EQ(first.back(), u'\r');
    EXPECT_EQ(model.windowTitle(), first.substr(0, first.size() - 1));
}

}  // namespace
