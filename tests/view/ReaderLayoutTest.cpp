// The reader's layout on the headless desktop (1280 pixels wide; text font
// 24 pixels high: most letters 12 wide, " .,;:'!|ijlt" 6, "mwMW" 18).

#include <gtest/gtest.h>

#include <map>
#include <vector>

#include "base/Text.h"
#include "book/BookTables.h"
#include "book/FragmentTable.h"
#include "book/Pictures.h"
#include "support/DisplayLines.h"
#include "support/ReaderHarness.h"

namespace {

using namespace platform;

std::u16string repeat(const std::u16string& word, int n) {
    std::u16string out;
    for (int i = 0; i < n; ++i) {
        out += (i == 0 ? u"" : u" ") + word;
    }
    return out;
}

const std::u16string paragraph =
    u"Le vieux gardien monta lentement les marches du phare, une lanterne a la main, "
    u"en comptant chaque pas comme il le faisait depuis trente ans. Dehors, la mer "
    u"grondait contre les rochers et le vent sifflait dans les fentes de la porte. "
    u"Il pensait a sa fille, partie pour la ville, et aux lettres qui n'arrivaient plus.";

// A character's width in the 24-pixel text font, by the headless backend's
// documented metrics.
int headlessWidth(char16_t c) {
    if (std::u16string_view(u" .,;:'!|ijlt").find(c) != std::u16string_view::npos) {
        return 6;
    }
    if (std::u16string_view(u"mwMW").find(c) != std::u16string_view::npos) {
        return 18;
    }
    return 12;
}

// The display lines of book line i: for each, the cells (first, last) it holds.
std::vector<std::pair<std::int64_t, std::int64_t>> rowsOf(const ReaderHarness& h, int line,
                                                          std::int64_t cellCount) {
    std::vector<std::pair<std::int64_t, std::int64_t>> rows;
    const std::int64_t begin = h.reader.layout.lineStartCell.at(line);
    for (std::int64_t i = begin; i < begin + cellCount; ++i) {
        if (rows.empty() || h.cell(i).y != h.cell(rows.back().first).y) {
            rows.push_back({i, i});
        }
        rows.back().second = i;
    }
    return rows;
}

class ReaderLayout : public ::testing::Test {
protected:
    ReaderHarness h;
};

TEST_F(ReaderLayout, MeasuresOfA1280PixelDesktop) {
    h.start(u"Titre\r\n" + paragraph + u"\r\n");
    EXPECT_EQ(h.reader.layout.textLeft, 80);
    EXPECT_EQ(h.reader.layout.textLimit, 1120);
    EXPECT_EQ(h.reader.layout.wordGap, 7);  // a space is 6 wide
    EXPECT_EQ(h.reader.layout.rowHeight, 24);
    // The book starts two rows down; every book line's first display line is
    // indented by 8 gaps, the others start at the margin; rows follow at 36.
    EXPECT_EQ(h.cellOf(0, 0).y, 48);
    EXPECT_EQ(h.cellOf(0, 0).x, 80 + 8 * 7);
    EXPECT_EQ(h.cellOf(1, 0).x, 136);
    EXPECT_EQ(h.cellOf(1, 0).y, 48 + 36);
    const auto rows = rowsOf(h, 1, static_cast<std::int64_t>(paragraph.size()) + 1);
    ASSERT_GE(rows.size(), 3u);
    for (std::size_t r = 1; r < rows.size(); ++r) {
        EXPECT_EQ(h.cell(rows[r].first).x, 80) << "row " << r;
        EXPECT_EQ(h.cell(rows[r].first).y, 48 + 36 * static_cast<int>(r + 1)) << "row " << r;
    }
    EXPECT_EQ(h.reader.documentHeight(), h.cell(h.reader.textPane.cells.count() - 1).y);
    EXPECT_EQ(h.reader.maxScrollOffset(), h.reader.documentHeight());
}

TEST_F(ReaderLayout, CellsFollowTheCharactersOfTheLine) {
    h.start(u"Titre\r\n" + paragraph + u"\r\n");
    const std::int64_t start = h.reader.layout.lineStartCell.at(1);
    EXPECT_EQ(start, 6);  // "Titre" and its separator
    for (std::size_t p = 0; p < paragraph.size(); ++p) {
        const TextCell& c = h.cell(start + static_cast<std::int64_t>(p));
        const bool space = paragraph[p] == u' ';
        EXPECT_EQ(c.character, paragraph[p]) << p;
        EXPECT_EQ(c.kind, space ? 0 : 1) << p;
        EXPECT_EQ(c.height, 24) << p;
        EXPECT_EQ(c.colour(), (Color{0, 0, 0})) << p;
        if (!space) {
            EXPECT_EQ(c.width, headlessWidth(paragraph[p])) << p;
        }
    }
    // The separator after the last word holds a space too.
    EXPECT_EQ(h.cell(start + static_cast<std::int64_t>(paragraph.size())).character, u' ');
}

TEST_F(ReaderLayout, RowsAreJustifiedExceptTheLastOne) {
    h.start(u"Titre\r\n" + paragraph + u"\r\n");
    const auto rows = rowsOf(h, 1, static_cast<std::int64_t>(paragraph.size()) + 1);
    ASSERT_GE(rows.size(), 3u);
    for (std::size_t r = 0; r < rows.size(); ++r) {
        // The gaps: from the end of each word to the start of the next.
        std::vector<int> gaps;
        int lastRight = 0;
        for (std::int64_t i = rows[r].first; i <= rows[r].second; ++i) {
            if (h.cell(i).kind == 1) {
                if (i > rows[r].first && h.cell(i - 1).kind == 0) {
                    gaps.push_back(h.cell(i).x - h.cell(i - 1).x);
                }
                lastRight = h.cell(i).right();
            }
        }
        ASSERT_FALSE(gaps.empty());
        if (r + 1 < rows.size()) {
            EXPECT_EQ(lastRight, 1120) << "row " << r << " ends flush";
            // Wider gaps first, by at most one pixel.
            for (std::size_t g = 1; g < gaps.size(); ++g) {
                EXPECT_TRUE(gaps[g] == gaps[g - 1] || gaps[g] == gaps[g - 1] - 1)
                    << "row " << r << " gap " << g;
            }
            EXPECT_GE(gaps.back(), 7);
        } else {
            for (int gap : gaps) {
                EXPECT_EQ(gap, 7) << "last row";
            }
            EXPECT_LT(lastRight, 1120);
        }
    }
}

TEST_F(ReaderLayout, SpareSevenPixelsOverTwoGoFourThenThree) {
    h.start(u"Titre\r\naa bb cc\r\n");
    const TextLine& line = bookModel().text.line(1);
    std::uint32_t cursor = h.reader.layout.lineStartCell.at(1);
    h.reader.layout.placeRow(line, 0, {3, 7, false}, 500, cursor);
    EXPECT_EQ(cursor, h.reader.layout.lineStartCell.at(1) + 9);
    const int x[] = {h.cellOf(1, 0).x, h.cellOf(1, 3).x, h.cellOf(1, 6).x};
    EXPECT_EQ(x[0], 136);
    EXPECT_EQ(x[1] - (x[0] + 24), 7 + 4);
    EXPECT_EQ(x[2] - (x[1] + 24), 7 + 3);
    // A separator's own width leaves out the extra pixel.
    EXPECT_EQ(h.cellOf(1, 2).width, 7 + 3);
    EXPECT_EQ(h.cellOf(1, 5).width, 7 + 3);
    EXPECT_EQ(h.cellOf(1, 7).y, 500);

    // The same words as a book line's last row keep plain gaps.
    cursor = h.reader.layout.lineStartCell.at(1);
    h.reader.layout.placeRow(line, 0, {3, 7, true}, 500, cursor);
    EXPECT_EQ(h.cellOf(1, 3).x, 136 + 24 + 7);
    EXPECT_EQ(h.cellOf(1, 6).x, 136 + 2 * (24 + 7));
}

TEST_F(ReaderLayout, AWordEndingAtTheColumnEdgeStaysOnItsLine) {
    // Seven words from the indent at 136: six of 11 letters (132 pixels) and
    // a last one that ends exactly at textLimit (1120), or 6 pixels past it.
    std::u16string six;
    for (int i = 0; i < 6; ++i) {
        six += std::u16string(11, u'a') + u" ";
    }
    const struct {
        const char* name;
        std::u16string last;
        bool staysOnTheFirstRow;
    } cases[] = {
        {"ends exactly at the limit", std::u16string(12, u'a') + u"i", true},
        {"ends one narrow letter past it", std::u16string(12, u'a') + u"ii", false},
    };
    for (const auto& c : cases) {
        h.start(u"Titre\r\n" + six + c.last + u" fin\r\n");
        const TextCell& first = h.cellOf(1, 0);
        const TextCell& lastWord = h.cellOf(1, 6 * 12);
        EXPECT_EQ(lastWord.y == first.y, c.staysOnTheFirstRow) << c.name;
        if (c.staysOnTheFirstRow) {
            EXPECT_EQ(h.cellOf(1, 6 * 12 + 12).right(), 1120) << c.name;
        }
    }
}

TEST_F(ReaderLayout, ANoBreakSpaceTakesAPlainGapInsideItsWord) {
    // "Lou dit : « oui ! »" with French spacing: the no-break spaces are
    // cells of their words, 7 pixels (a plain word gap) wide, never stretched.
    const std::u16string text = u"Lou dit\u00A0: \u00AB\u00A0oui\u00A0!\u00A0\u00BB";
    h.start(u"Titre\r\n" + text + u"\r\n");
    for (std::size_t p = 0; p < text.size(); ++p) {
        const TextCell& c = h.cellOf(1, static_cast<std::int64_t>(p));
        EXPECT_EQ(c.character, text[p]) << p;  // character p is still cell lineStart + p
        EXPECT_EQ(c.kind, text[p] == u' ' ? 0 : 1) << p;
        if (text[p] == u'\u00A0') {
            EXPECT_EQ(c.width, 7) << p;
            EXPECT_EQ(h.cellOf(1, static_cast<std::int64_t>(p) + 1).x, c.x + 7) << p;
        }
    }
    EXPECT_EQ(bookModel().text.line(1).words.count(), 3u);

    // On justified rows the spaces between words stretch; the no-break spaces
    // inside "«\u00A0oui\u00A0!\u00A0»" keep their 7 pixels.
    h.start(u"Titre\r\n" + repeat(u"\u00AB\u00A0oui\u00A0!\u00A0\u00BB", 40) + u"\r\n");
    const auto rows = rowsOf(h, 1, 40 * 10);
    ASSERT_GE(rows.size(), 3u);
    int stretched = 0;
    for (std::int64_t i = rows[0].first; i <= rows[0].second; ++i) {
        const TextCell& c = h.cell(i);
        if (c.character == u'\u00A0') {
            EXPECT_EQ(c.width, 7) << i;
        } else if (c.kind == 0) {
            stretched += c.width > 7 ? 1 : 0;
        }
    }
    EXPECT_GT(stretched, 0) << "the first row is justified";
    EXPECT_EQ(h.cell(rows[0].second - 1).right(), 1120);
}

TEST_F(ReaderLayout, ALineNeverBreaksAtANoBreakSpace) {
    // Six words of 11 letters from the indent at 136 reach 970; twelve more
    // letters end at 1114. After them, " !" may break before the mark; with a
    // no-break space the whole word moves to the next display line.
    std::u16string six;
    for (int i = 0; i < 6; ++i) {
        six += std::u16string(11, u'a') + u" ";
    }
    const struct {
        const char* name;
        std::u16string beforeMark;
        bool wordStays;
        std::size_t breaks;  // display lines breaking the French spacing rule
    } cases[] = {
        {"a plain space lets the mark start a display line", u" ", true, 1},
        {"a no-break space takes the word along with its mark", u"\u00A0", false, 0},
    };
    for (const auto& c : cases) {
        h.start(u"Titre\r\n" + six + std::u16string(12, u'a') + c.beforeMark + u"! fin\r\n");
        const TextCell& first = h.cellOf(1, 0);
        const TextCell& word = h.cellOf(1, 6 * 12);
        const TextCell& mark = h.cellOf(1, 6 * 12 + 13);
        EXPECT_EQ(mark.character, u'!') << c.name;
        EXPECT_EQ(word.y == first.y, c.wordStays) << c.name;
        EXPECT_EQ(mark.y, first.y + 36) << c.name;
        if (!c.wordStays) {
            EXPECT_EQ(word.x, 80) << c.name;
        }
        EXPECT_EQ(testsupport::frenchSpacingBreaks(h.reader.textPane.cells).size(), c.breaks)
            << c.name;
    }
}

TEST_F(ReaderLayout, AWordWiderThanTheColumnGetsALineOfItsOwn) {
    const std::u16string huge(100, u'a');  // 1200 pixels
    h.start(u"Titre\r\nun " + huge + u" deux trois\r\n" + huge + u"\r\nfin\r\n");
    // Line 1: "un" alone (the next word can't follow), the huge word alone
    // from the margin, then the rest.
    EXPECT_EQ(h.cellOf(1, 0).x, 136);
    EXPECT_EQ(h.cellOf(1, 3).x, 80);
    EXPECT_EQ(h.cellOf(1, 3).y, h.cellOf(1, 0).y + 36);
    EXPECT_EQ(h.cellOf(1, 103).x, 80 + 1200);  // the separator right after it
    EXPECT_EQ(h.cellOf(1, 103).y, h.cellOf(1, 3).y);
    EXPECT_EQ(h.cellOf(1, 104).x, 80);  // "deux" on the next display line
    EXPECT_EQ(h.cellOf(1, 104).y, h.cellOf(1, 3).y + 36);
    // Line 2 holds only the huge word: indented, and the line ends there.
    EXPECT_EQ(h.cellOf(2, 0).x, 136);
    EXPECT_EQ(h.cellOf(2, 0).y, h.cellOf(1, 104).y + 36);
    EXPECT_EQ(h.cellOf(3, 0).y, h.cellOf(2, 0).y + 36);
    EXPECT_EQ(h.cellOf(3, 0).character, u'f');
}

TEST_F(ReaderLayout, EmptyLinesTakeOneRowWithTheirSeparator) {
    h.start(u"Titre\r\n\r\nfin\r\n");
    EXPECT_EQ(h.reader.layout.lineStartCell.at(2), h.reader.layout.lineStartCell.at(1) + 1);
    EXPECT_EQ(h.cellOf(1, 0).kind, 0);
    EXPECT_EQ(h.cellOf(1, 0).x, 136);
    EXPECT_EQ(h.cellOf(2, 0).y, h.cellOf(1, 0).y + 36);
}

TEST_F(ReaderLayout, AWordAfterAFormMarkerDoesNotBreakTheLine) {
    // Line 4's first marker covers units 33 to 35: the word starting at 34
    // counts as 0 wide for the line break, so it stays on the first display
    // line even though it runs past the column (its cells keep their widths).
    const std::u16string first(33, u'a');   // 396 pixels, from 136
    const std::u16string second(50, u'b');  // 600 pixels: would not fit after it
    std::u16string book = u"Titre\r\n1\r\n2\r\n3\r\n" + first + u" " + second + u"\r\n";
    h.start(book);
    EXPECT_EQ(bookModel().text.line(4).markers.count(), 4u);
    EXPECT_EQ(h.cellOf(4, 34).y, h.cellOf(4, 0).y);
    EXPECT_EQ(h.cellOf(4, 34).x, 136 + 396 + 7);
    EXPECT_EQ(h.cellOf(4, 83).right(), 136 + 396 + 7 + 600);

    // On another line the same words break as usual.
    h.start(u"Titre\r\n" + first + u" " + second + u"\r\n");
    EXPECT_EQ(h.cellOf(1, 34).y, h.cellOf(1, 0).y + 36);
    EXPECT_EQ(h.cellOf(1, 34).x, 80);
}

TEST_F(ReaderLayout, PicturesTakeTheirRoomWithOrWithoutTheirBitmap) {
    const PicturePlacement placement;
    ASSERT_FALSE(placement.table().empty());
    const booktables::PictureRow& row = placement.table()[0];
    std::u16string book = u"Titre\r\n";
    for (int i = 1; i <= row.anchorLine + 1; ++i) {
        book += u"ligne\r\n";
    }
    h.start(book);
    const int after = h.cellOf(row.anchorLine, 0).y + 36;
    EXPECT_EQ(h.cellOf(row.anchorLine + 1, 0).y, after + row.advance);
    const Picture& picture = h.reader.picturePane.pictures.at(row.id);
    EXPECT_EQ(picture.bitmap, nullptr);
    EXPECT_EQ(picture.top, after + row.topOffset);
    EXPECT_EQ(picture.left, 300);
    h.paint();
    for (const headless::DrawOp& op : headless::drawOps()) {
        EXPECT_NE(op.kind, headless::DrawOp::bitmap);
    }

    // With its file there it is drawn at its place; the text stays where it was.
    std::string bmp(54, '\0');
    bmp[0] = 'B';
    bmp[1] = 'M';
    bmp[14] = 40;
    bmp[18] = 120;  // 120 x 80
    bmp[22] = 80;
    h.folder.write(base::toUtf8(placement.fileName(row)), bmp);
    h.start(book);
    EXPECT_EQ(h.cellOf(row.anchorLine + 1, 0).y, after + row.advance);
    h.reader.lineDown();
    h.paint();
    std::vector<headless::DrawOp> bitmaps;
    for (const headless::DrawOp& op : headless::drawOps()) {
        if (op.kind == headless::DrawOp::bitmap) {
            bitmaps.push_back(op);
        }
    }
    ASSERT_EQ(bitmaps.size(), 1u);
    EXPECT_EQ(bitmaps[0].rect,
              (Rect{300, after + row.topOffset - 20, 420, after + row.topOffset + 60}));
}

// A paragraph of 60 words "abcd" (48 pixels): rows of 18, then 19 words.
class ReaderRegions : public ::testing::Test {
protected:
    void SetUp() override {
        h.start(u"Titre\r\n" + repeat(u"abcd", 60) + u"\r\n");
        list.resize(4);
    }
    // Character p of line 1.
    const TextCell& at(int p) const { return h.cellOf(1, p); }
    const TextRegion& add(int first, int last) {
        h.reader.layout.addRegion(list, first, last, 1, 2, 0);
        return list.at(0);
    }
    static Rect span(const TextCell& from, const TextCell& to) {
        return {from.x, from.y, to.right(), to.bottom()};
    }

    ReaderHarness h;
    SafeArray<TextRegion> list;
    // Word w starts at character 5w; row 1 holds words 0-17, row 2 18-36.
    static constexpr int rowTwo = 18 * 5;
    static constexpr int rowThree = 37 * 5;
};

TEST_F(ReaderRegions, OneDisplayLineGivesOneRectangle) {
    const TextRegion& r = add(5, 13);
    EXPECT_EQ(r.rectCount, 1);
    EXPECT_EQ(r.rects[0], span(at(5), at(13)));
    EXPECT_EQ(r.line, 1);
    EXPECT_EQ(r.subIndex, 2);
    EXPECT_EQ(r.first, 5);
    EXPECT_EQ(r.last, 13);
}

TEST_F(ReaderRegions, TwoDisplayLinesEndingFurtherRightGiveThree) {
    ASSERT_EQ(at(rowTwo).y, at(0).y + 36);
    ASSERT_EQ(at(rowTwo - 1).y, at(0).y);  // the separator ending row 1
    // From word 16 of row 1 to word 17 of row 2, whose right edge is right
    // of the region's first character.
    const TextRegion& r = add(rowTwo - 10, rowTwo + 88);
    ASSERT_GE(at(rowTwo + 88).right(), at(rowTwo - 10).x);
    ASSERT_EQ(r.rectCount, 3);
    EXPECT_EQ(r.rects[0], span(at(rowTwo - 10), at(rowTwo - 2)));
    EXPECT_EQ(r.rects[2], span(at(rowTwo), at(rowTwo + 88)));
    EXPECT_EQ(r.rects[1],
              (Rect{at(rowTwo - 10).x, at(0).bottom(), at(rowTwo + 88).right(), at(rowTwo).y}));
}

TEST_F(ReaderRegions, TwoDisplayLinesEndingFurtherLeftGiveTwo) {
    const TextRegion& r = add(rowTwo - 10, rowTwo + 3);
    ASSERT_EQ(r.rectCount, 2);
    EXPECT_EQ(r.rects[0], span(at(rowTwo - 10), at(rowTwo - 2)));
    EXPECT_EQ(r.rects[1], span(at(rowTwo), at(rowTwo + 3)));

    // Ending exactly at the first character's x is not further left: the
    // two parts touch, and the band between them joins them (three).
    int first = -1;
    int last = -1;
    for (int c = 0; c < rowTwo - 1 && first < 0; ++c) {
        for (int d = rowTwo; d < rowThree - 1; ++d) {
            if (at(c).kind == 1 && at(d).kind == 1 && at(d).right() == at(c).x) {
                first = c;
                last = d;
                break;
            }
        }
    }
    ASSERT_GE(first, 0) << "no character of row 2 ends where one of row 1 starts";
    EXPECT_EQ(add(first, last).rectCount, 3);
}

TEST_F(ReaderRegions, ThreeOrMoreDisplayLinesGiveThreeChained) {
    ASSERT_EQ(at(rowThree).y, at(0).y + 72);
    const TextRegion& r = add(10, rowThree + 8);
    ASSERT_EQ(r.rectCount, 3);
    const Rect band = span(at(rowTwo), at(rowThree - 2));
    EXPECT_EQ(r.rects[1], band);
    EXPECT_EQ(r.rects[0], (Rect{at(10).x, at(10).y, band.right, band.top}));
    EXPECT_EQ(r.rects[2], (Rect{at(rowThree).x, band.bottom, at(rowThree + 8).right(),
                                at(rowThree + 8).bottom()}));
}

TEST_F(ReaderRegions, RegionAtCountsEdgesAndTakesTheFirstInListOrder) {
    h.reader.layout.addRegion(list, 5, 13, 1, 0, 0);                     // one rectangle
    h.reader.layout.addRegion(list, rowTwo - 10, rowTwo + 3, 1, 1, 1);   // two, a gap between
    h.reader.layout.addRegion(list, rowTwo - 10, rowTwo + 88, 1, 2, 2);  // three, a band between
    h.reader.layout.addRegion(list, 0, 13, 1, 3, 3);                     // overlaps region 0
    const Rect one = list.at(0).rects[0];
    struct Case {
        const char* name;
        int x, y;
        bool found;
        std::uint32_t index;
    } cases[] = {
        {"top-left corner", one.left, one.top, true, 0},
        {"bottom-right corner", one.right, one.bottom, true, 0},
        {"left of it", one.left - 1, one.top, true, 3},
        {"right of it", one.right + 1, one.top + 5, false, 0},
        {"below it", one.left, one.bottom + 1, false, 0},
        {"second line of the two", at(rowTwo + 1).x, at(rowTwo).y + 3, true, 1},
        {"between the lines, far left", at(rowTwo).x, at(0).bottom() + 2, false, 0},
        {"in the band of the three", at(rowTwo + 86).x, at(0).bottom() + 2, true, 2},
        {"above the book", 500, 0, false, 0},
    };
    for (const Case& c : cases) {
        std::uint32_t index = 99;
        EXPECT_EQ(regionAt(list, c.x, c.y, index), c.found) << c.name;
        if (c.found) {
            EXPECT_EQ(index, c.index) << c.name;
        }
    }
}

TEST_F(ReaderRegions, FragmentRegionsNumberTheFragmentsOfEachLine) {
    const FragmentTable& table = bookModel().fragments;
    ASSERT_GT(table.count(), 0u);
    ASSERT_EQ(h.reader.layout.fragmentRegions.count(), table.count());
    std::map<std::int32_t, std::int32_t> perLine;
    for (std::uint32_t k = 0; k < table.count(); ++k) {
        const TextRegion& r = h.reader.layout.fragmentRegions.at(k);
        EXPECT_EQ(r.line, table.at(k).line) << k;
        EXPECT_EQ(r.first, table.at(k).first) << k;
        EXPECT_EQ(r.last, table.at(k).last) << k;
        EXPECT_EQ(r.subIndex, perLine[r.line]++) << k;
        EXPECT_GE(r.rectCount, 1) << k;
    }
}

TEST_F(ReaderRegions, FragmentOrdinalsRestartOnEveryLineChange) {
    // Lines 1 -> 4 and 4 -> 7 jump; line 4 holds three fragments.
    const booktables::FragmentRow rows[] = {
        {0, 0, 3, u"01 Un.wav", {0, 0, 0, 0}, {0, 0, 1, 730}},
        {1, 0, 15, u"01 Un.wav", {0, 0, 1, 980}, {0, 0, 3, 230}},
        {4, 0, 22, u"01 Un.wav", {0, 0, 33, 220}, {0, 0, 34, 310}},
        {4, 24, 41, u"01 Un.wav", {0, 0, 34, 320}, {0, 0, 35, 550}},
        {4, 43, 50, u"01 Un.wav", {0, 0, 35, 560}, {0, 0, 36, 0}},
        {7, 0, 13, u"02 Deux.wav", {0, 0, 0, 10}, {0, 0, 30, 0}},
        {8, 1, 9, u"02 Deux.wav", {0, 0, 30, 10}, {0, 1, 0, 0}},
    };
    std::u16string book = u"Titre\r\n";
    for (int line = 1; line < 9; ++line) {
        book += repeat(u"abcd", 12) + u"\r\n";
    }
    h.start(book);
    FragmentTable table;
    ASSERT_TRUE(table.fill(rows));
    h.reader.layout.buildFragmentRegions(table);
    std::vector<std::int32_t> ordinals;
    for (std::uint32_t k = 0; k < h.reader.layout.fragmentRegions.count(); ++k) {
        ordinals.push_back(h.reader.layout.fragmentRegions.at(k).subIndex);
    }
    EXPECT_EQ(ordinals, (std::vector<std::int32_t>{0, 0, 0, 1, 2, 0, 0}));
}

TEST_F(ReaderRegions, SentenceRegionsFollowTheFirstTranslation) {
    // The title and two sentences of line 1 in translation 1; translation 2
    // has other sentences, which give no regions.
    h.folder.writeUtf16("book_t1.txt",
                        u"0 0 4\r\nTitle.\r\n1 0 13\r\nFirst.\r\n1 15 90\r\nSecond.\r\n");
    h.folder.writeUtf16("book_t2.txt", u"0 0 4\r\nTitel.\r\n1 0 3\r\nNur.\r\n");
    h.start(u"Titre\r\n" + repeat(u"abcd", 60) + u"\r\n");
    ASSERT_EQ(h.reader.layout.sentenceRegions.count(), 3u);
    EXPECT_EQ(h.reader.layout.sentenceRegions.at(0).line, 0);
    const TextRegion& second = h.reader.layout.sentenceRegions.at(2);
    EXPECT_EQ(second.line, 1);
    EXPECT_EQ(second.subIndex, 1);
    EXPECT_EQ(second.first, 15);
    EXPECT_EQ(second.last, 90);
    EXPECT_EQ(second.rectCount, 2);  // 90 is the first character of row 2
    std::uint32_t index = 9;
    EXPECT_TRUE(regionAt(h.reader.layout.sentenceRegions, at(3).x, at(3).y, index));
    EXPECT_EQ(index, 1u);
}

}  // namespace
