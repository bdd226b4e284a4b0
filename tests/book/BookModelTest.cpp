#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

#include "book/BookModel.h"
#include "book/BookTables.h"
#include "tests/book/BookFiles.h"

namespace {

using booktest::BookFolder;
using booktest::utf16File;

// Every unit of a counted text (lines and pieces carry no terminator).
std::u16string units(const WideText& text) {
    // An empty text gives an empty string without reading data(); otherwise every counted unit is
    // copied, so carriage returns appear in the expected strings.
    return text.count() == 0 ? std::u16string() : std::u16string(text.data(), text.count());
}

// Units of line i as loaded: its carriage return stays, the line feed that ended it does not.
std::u16string lineText(const BookModel& model, int i) {
    return units(model.text.line(i).text);
}

// Text of piece k of translation t on a line; t follows probing order, so book_t1.txt is
// translation 0 and book_t2.txt is translation 1.
std::u16string pieceText(const BookModel& model, int line, int t, int k) {
    return units(model.text.piece(line, t, k).text);
}

TEST(BookModelLoad, TwoLinesSplitIntoLinesAndWords) {
    BookFolder folder;
    folder.writeText("book.txt", u"A B\r\nC\r\n");
    BookModel model;
    ASSERT_TRUE(model.load(folder.path()));

    // The final line feed opens a third, empty line; a lone carriage return never splits a line,
    // only a line feed does.
    ASSERT_EQ(model.text.lines.count(), 3u);
    EXPECT_EQ(lineText(model, 0), u"A B\r");
    EXPECT_EQ(lineText(model, 1), u"C\r");
    EXPECT_EQ(model.text.line(2).text.count(), 0u);

    // A space ends a word and the next word starts after it; the final word stops before the
    // line's last unit, here the carriage return.
    const auto& w0 = model.text.line(0).words;
    ASSERT_EQ(w0.count(), 2u);
    EXPECT_EQ(w0.at(0).start, 0);
    EXPECT_EQ(w0.at(0).length, 1);
    EXPECT_EQ(w0.at(1).start, 2);
    EXPECT_EQ(w0.at(1).length, 1);  // the carriage return belongs to no word
    ASSERT_EQ(model.text.line(1).words.count(), 1u);
    EXPECT_EQ(model.text.line(1).words.at(0).length, 1);
    // Even an empty line carries one word, of length 0.
    ASSERT_EQ(model.text.line(2).words.count(), 1u);
    EXPECT_EQ(model.text.line(2).words.at(0).length, 0);

    // totalChars sums each line's unit count, carriage returns included and line feeds not: 4 + 2
    // + 0.
    EXPECT_EQ(model.totalChars, 4 + 2 + 0);
    EXPECT_EQ(model.text.translationCount(), 0u);
    EXPECT_EQ(model.windowTitle(), u"A B");
}

TEST(BookModelLoad, WordSplitEdgeCases) {
    struct Case {
        const char* name;
        std::u16string line;
        std::vector<std::pair<int, int>> words;  // start, length
    };
    // Only the plain space splits. Two spaces in a row leave an empty word between them, and a
    // no-break space belongs to the word around it. In the last case the two no-break spaces form
    // word (0, 2), the space at 2 splits, and the final no-break space is word (3, 1).
    const Case cases[] = {
        {"consecutive spaces give empty words", u"a  b\r", {{0, 1}, {2, 0}, {3, 1}}},
        {"a line ending in a space before CR", u"a \r", {{0, 1}, {2, 0}}},
        {"a final unit that is a space", u"a ", {{0, 1}, {2, 0}}},
        {"only a carriage return", u"\r", {{0, 0}}},
        {"without carriage return the last unit is in no word", u"mot", {{0, 2}}},
        // French spacing: a no-break space joins the punctuation to its word.
        {"guillemets and an exclamation mark stay with their word",
         u"\u00AB\u00A0Demain\u00A0!\u00A0\u00BB\r",
         {{0, 12}}},
        {"spaces still split around a joined colon",
         u"Lou dit\u00A0: oui\r",
         {{0, 3}, {4, 5}, {10, 3}}},
        {"a no-break space before the carriage return stays in the last word",
         u"a\u00A0\r",
         {{0, 2}}},
        {"no-break spaces alone make one word", u"\u00A0\u00A0 \u00A0\r", {{0, 2}, {3, 1}}},
    };
    // Lines are built directly so splitWords sees exactly these units, with no file or loader in
    // between.
    for (const Case& c : cases) {
        TextLine line;
        line.text.assignCounted(c.line.data(), static_cast<std::uint32_t>(c.line.size()));
        splitWords(line);
        ASSERT_EQ(line.words.count(), c.words.size()) << c.name;
        for (std::size_t w = 0; w < c.words.size(); ++w) {
            EXPECT_EQ(line.words.at(w).start, c.words[w].first) << c.name << " word " << w;
            EXPECT_EQ(line.words.at(w).length, c.words[w].second) << c.name << " word " << w;
        }
    }
}

TEST(BookModelLoad, TextWithoutFinalLineFeedKeepsItsLastUnit) {
    BookFolder folder;
    // Without a final line feed no empty line follows and the last line keeps all its units:
    // totalChars is 3 for "Un\r" plus 4 for "Deux".
    folder.writeText("book.txt", u"Un\r\nDeux");
    BookModel model;
    ASSERT_TRUE(model.load(folder.path()));
    ASSERT_EQ(model.text.lines.count(), 2u);
    EXPECT_EQ(lineText(model, 1), u"Deux");
    EXPECT_EQ(model.totalChars, 3 + 4);
}

TEST(BookModelLoad, ShortAndOddFilesLoadSafely) {
    struct Case {
        const char* name;
        std::string bytes;
        std::vector<std::u16string> lines;
    };
    // The first four files hold no complete text unit after any byte-order mark and still load as
    // one empty line; a trailing odd byte is dropped. load reports success in every case.
    const Case cases[] = {
        {"empty file", "", {u""}},
        {"one byte", "\xFF", {u""}},
        {"byte-order mark only", "\xFF\xFE", {u""}},
        {"mark and one odd byte",
         "\xFF\xFE"
         "A",
         {u""}},
        {"odd byte count ignores the last byte", utf16File(u"A\r\nB") + "\x42", {u"A\r", u"B"}},
        {"carriage return kept, no conversion", utf16File(u"x\ry\r\n"), {u"x\ry\r", u""}},
    };
    for (const Case& c : cases) {
        BookFolder folder;
        folder.writeBytes("book.txt", c.bytes);
        BookModel model;
        ASSERT_TRUE(model.load(folder.path())) << c.name;
        ASSERT_EQ(model.text.lines.count(), c.lines.size()) << c.name;
        for (std::size_t i = 0; i < c.lines.size(); ++i) {
            EXPECT_EQ(lineText(model, static_cast<int>(i)), c.lines[i]) << c.name;
        }
        // None of these first lines holds a space, so each expects one word; the expression would
        // add one for a line containing a single space.
        EXPECT_EQ(model.text.line(0).words.count(),
                  1u + (c.lines[0].find(u' ') != std::u16string::npos))
            << c.name;
    }
}

TEST(BookModelLoad, MissingBookBecomesTheErrorLine) {
    BookFolder folder;
    folder.writeText("book_t1.txt", u"0 0 3\r\nErreur\r\n");
    BookModel model;
    ASSERT_TRUE(model.load(folder.path()));
    ASSERT_EQ(model.text.lines.count(), 1u);
    const std::u16string error = bookMissingText;
    EXPECT_EQ(lineText(model, 0), error);
    EXPECT_EQ(error.substr(error.size() - 2), u"  ");
    EXPECT_EQ(model.windowTitle(),
              u"Error - the file book.txt is not found. Please check that all necessary files "
              u"are in the same directory with the file Lectorios.exe. ");
    // The error line counts toward totalChars like any loaded line.
    EXPECT_EQ(model.totalChars, static_cast<std::int32_t>(error.size()));

    // Translations and fragments load as usual.
    EXPECT_EQ(model.text.translationCount(), 1u);
    EXPECT_EQ(pieceText(model, 0, 0, 0), u"Erreur");
    // The fragment rows come from the generated book tables even though the book itself is
    // missing.
    EXPECT_EQ(model.fragments.count(), booktables::fragmentRows().size());

    // The marked lines 4 and 6 don't exist: nothing lands in the default line.
    EXPECT_EQ(model.totalMarkers, 0);
    EXPECT_EQ(model.text.line(4).markers.count(), 0u);
    EXPECT_EQ(model.text.line(6).markers.count(), 0u);
}

TEST(BookModelTranslations, ProbingStopsAtTheFirstGap) {
    struct Case {
        const char* name;
        std::vector<int> files;
        std::uint32_t count;
    };
    // Files are probed as book_t1.txt, book_t2.txt and upward, stopping at the first number with
    // no file: files 1, 2, 3 and 5 load three translations, and a lone book_t2.txt loads none.
    const Case cases[] = {
        {"none", {}, 0},
        {"1 and 2, not 3", {1, 2}, 2},
        {"only 2", {2}, 0},
        {"1, 2, 3 and 5", {1, 2, 3, 5}, 3},
    };
    for (const Case& c : cases) {
        BookFolder folder;
        folder.writeText("book.txt", u"0\r\n1\r\n");
        for (int n : c.files) {
            folder.writeText("book_t" + std::to_string(n) + ".txt", u"0 0 0\r\nt\r\n");
        }
        BookModel model;
        ASSERT_TRUE(model.load(folder.path())) << c.name;
        EXPECT_EQ(model.text.translationCount(), c.count) << c.name;
        for (std::uint32_t t = 0; t < c.count; ++t) {
            EXPECT_TRUE(model.text.isShown(t)) << c.name;
            EXPECT_EQ(model.text.line(1).translations.count(), c.count) << c.name;
        }
    }
}

TEST(BookModelTranslations, ThreeRecordsAttachToTheirLines) {
    BookFolder folder;
    folder.writeText("book.txt", u"L0\r\nL1\r\nL2\r\nL3\r\nL4\r\nL5\r\n");
    folder.writeText(
        "book_t1.txt",
        u"0 0 23\r\nLa premi\u00E8re phrase.\r\n4 0 22\r\nDeux.\r\n4 24 41\r\nTrois.\r\n");
    BookModel model;
    ASSERT_TRUE(model.load(folder.path()));
    ASSERT_EQ(model.text.translationCount(), 1u);

    const std::vector<std::uint32_t> pieces = {1, 0, 0, 0, 2, 0, 0};
    for (std::size_t i = 0; i < pieces.size(); ++i) {
        EXPECT_EQ(model.text.line(i).translations.at(0).count(), pieces[i]) << "line " << i;
    }
    EXPECT_EQ(pieceText(model, 0, 0, 0), u"La premi\u00E8re phrase.");
    EXPECT_EQ(model.text.piece(0, 0, 0).first, 0);
    EXPECT_EQ(model.text.piece(0, 0, 0).last, 23);
    EXPECT_EQ(pieceText(model, 4, 0, 0), u"Deux.");
    EXPECT_EQ(model.text.piece(4, 0, 0).first, 0);
    EXPECT_EQ(model.text.piece(4, 0, 0).last, 22);
    EXPECT_EQ(pieceText(model, 4, 0, 1), u"Trois.");
    EXPECT_EQ(model.text.piece(4, 0, 1).first, 24);
    EXPECT_EQ(model.text.piece(4, 0, 1).last, 41);
    // Out of range: the empty default piece.
    EXPECT_EQ(model.text.piece(4, 0, 2).text.count(), 0u);
    EXPECT_EQ(model.text.piece(4, 1, 0).text.count(), 0u);
}

TEST(BookModelTranslations, EachFileFillsItsOwnEntry) {
    BookFolder folder;
    folder.writeText("book.txt", u"L0\r\nL1\r\n");
    folder.writeText("book_t1.txt", u"0 0 1\r\nun\r\n1 0 1\r\nuno\r\n");
    folder.writeText("book_t2.txt", u"0 0 1\r\none\r\n");
    BookModel model;
    ASSERT_TRUE(model.load(folder.path()));
    ASSERT_EQ(model.text.translationCount(), 2u);
    EXPECT_EQ(pieceText(model, 0, 0, 0), u"un");
    EXPECT_EQ(pieceText(model, 1, 0, 0), u"uno");
    EXPECT_EQ(pieceText(model, 0, 1, 0), u"one");
    EXPECT_EQ(model.text.line(1).translations.at(1).count(), 0u);
}

// Malformed translation files: each loads without reading outside the text
// (AddressSanitizer checks that), and gives a defined set of pieces.
TEST(BookModelTranslations, MalformedFilesGiveDefinedPieces) {
    struct Piece {
        int line;
        std::u16string text;
        std::int32_t first;
        std::int32_t last;
    };
    struct Case {
        const char* name;
        std::string bytes;                  // the whole file
        std::vector<std::uint32_t> counts;  // pieces of lines 0..5
        std::vector<Piece> pieces;          // checked in order per line
    };
    // The value that indices too large for int32 saturate to, as in the huge character indices
    // case.
    constexpr std::int32_t intMax = std::numeric_limits<std::int32_t>::max();
    // These cases pin down five rules. A file under two units yields nothing. A header whose line
    // number was read still gives a piece, with empty text and range 0 to 0 when the text stops
    // before its sentence. The unit before a line feed is dropped as its carriage return, even
    // when it is a letter. Numbers too large for int32 saturate. Records are matched to lines
    // walking forward, so a line number beyond the book or below the current line drops that
    // record and every later one.
    const Case cases[] = {
        {"empty file", "", {0, 0, 0, 0, 0, 0}, {}},
        {"one byte", "\xFF", {0, 0, 0, 0, 0, 0}, {}},
        {"byte-order mark only", "\xFF\xFE", {0, 0, 0, 0, 0, 0}, {}},
        {"one unit only", utf16File(u"0"), {0, 0, 0, 0, 0, 0}, {}},
        {"odd byte count ignores the last byte",
         utf16File(u"0 0 2\r\nabc\r\n") + "\x41",
         {1, 0, 0, 0, 0, 0},
         {{0, u"abc", 0, 2}}},
        {"header without line feed", utf16File(u"0 0 5"), {1, 0, 0, 0, 0, 0}, {{0, u"", 0, 0}}},
        {"header and no sentence line",
         utf16File(u"0 0 5\r\n"),
         {1, 0, 0, 0, 0, 0},
         {{0, u"", 0, 0}}},
        {"sentence cut off without line feed",
         utf16File(u"0 0 5\r\nBonjour"),
         {1, 0, 0, 0, 0, 0},
         {{0, u"Bonjour", 0, 5}}},
        {"sentence cut off after its carriage return",
         utf16File(u"0 0 5\r\nBonjour\r"),
         {1, 0, 0, 0, 0, 0},
         {{0, u"Bonjour", 0, 5}}},
        {"truncated inside the second header",
         utf16File(u"0 0 5\r\nBonjour\r\n3 1"),
         {1, 0, 0, 1, 0, 0},
         {{0, u"Bonjour", 0, 5}, {3, u"", 0, 0}}},
        {"no line feeds at all",
         utf16File(u"0 1 2 3 4 5 6 7"),
         {1, 0, 0, 0, 0, 0},
         {{0, u"", 0, 0}}},
        {"headers that don't start with a digit read as line 0",
         utf16File(u"x 0 1\r\nA\r\ny 1 2\r\nB\r\n"),
         {2, 0, 0, 0, 0, 0},
         // The second header's line number is an empty run, so its first
         // separator is the space and "1" is read as last.
         {{0, u"A", 0, 1}, {0, u"B", 0, 1}}},
        {"a huge line number matches no line",
         utf16File(u"0 0 1\r\nA\r\n99999999999999999999999999 0 1\r\nB\r\n1 0 1\r\nC\r\n"),
         {1, 0, 0, 0, 0, 0},
         {{0, u"A", 0, 1}}},
        {"huge character indices saturate",
         utf16File(u"0 99999999999999999999 4294967296\r\nA\r\n"),
         {1, 0, 0, 0, 0, 0},
         {{0, u"A", intMax, intMax}}},
        {"a lower line number blocks the later lines",
         utf16File(u"0 0 1\r\nA\r\n3 0 1\r\nB\r\n1 0 1\r\nC\r\n4 0 1\r\nD\r\n"),
         {1, 0, 0, 1, 0, 0},
         {{0, u"A", 0, 1}, {3, u"B", 0, 1}}},
        {"line numbers beyond the book are never reached",
         utf16File(u"0 0 1\r\nA\r\n9 0 1\r\nB\r\n"),
         {1, 0, 0, 0, 0, 0},
         {{0, u"A", 0, 1}}},
        {"an empty sentence line gives a piece with no text",
         utf16File(u"0 0 1\r\nA\r\n2 3 4\r\n\r\n2 5 6\r\nC\r\n"),
         {1, 0, 2, 0, 0, 0},
         {{0, u"A", 0, 1}, {2, u"", 3, 4}, {2, u"C", 5, 6}}},
        {"a bare line feed as sentence line gives neither text nor range",
         utf16File(u"0 0 1\r\nA\r\n2 3 4\r\n\n"),
         {1, 0, 1, 0, 0, 0},
         {{0, u"A", 0, 1}, {2, u"", 0, 0}}},
        {"line feeds without carriage returns lose the sentence's last unit",
         utf16File(u"0 0 3\nabc\n1 0 1\nxy\n"),
         {1, 1, 0, 0, 0, 0},
         {{0, u"ab", 0, 3}, {1, u"x", 0, 1}}},
        {"the first unit is never examined",
         utf16File(u"12 0 1\r\nA\r\n"),
         {0, 0, 1, 0, 0, 0},
         {{2, u"A", 0, 1}}},
    };
    for (const Case& c : cases) {
        BookFolder folder;
        // Exactly six lines, 0 to 5, since this text has no final line feed; the expected counts
        // cover all of them.
        folder.writeText("book.txt", u"L0\r\nL1\r\nL2\r\nL3\r\nL4\r\nL5");
        folder.writeBytes("book_t1.txt", c.bytes);
        BookModel model;
        ASSERT_TRUE(model.load(folder.path())) << c.name;
        ASSERT_EQ(model.text.translationCount(), 1u) << c.name;
        for (std::size_t i = 0; i < c.counts.size(); ++i) {
            EXPECT_EQ(model.text.line(i).translations.at(0).count(), c.counts[i])
                << c.name << ", line " << i;
        }
        // next[line] counts the pieces already checked on each line, giving the index k of the
        // next expected piece there.
        std::vector<int> next(6, 0);
        for (const Piece& p : c.pieces) {
            const int k = next[p.line]++;
            const TranslationPiece& piece = model.text.piece(p.line, 0, k);
            EXPECT_EQ(units(piece.text), p.text) << c.name << ", line " << p.line << " piece " << k;
            EXPECT_EQ(piece.first, p.first) << c.name << ", line " << p.line << " piece " << k;
            EXPECT_EQ(piece.last, p.last) << c.name << ", line " << p.line << " piece " << k;
        }
    }
}

TEST(BookModelTranslations, ParserStaysInsideAnExactlySizedText) {
    // Texts that end in every state of the parser; the buffer is exactly as
    // long as the text, so AddressSanitizer reports any read past it.
    const std::u16string full = u"0 12 34\r\nSentence\r\n1 5 6\r\nAutre\r\n";
    SafeArray<TextLine> lines;
    for (std::size_t n = 0; n <= full.size(); ++n) {
        // Each pass starts from three lines with a single translation slot, which the index 0
        // passed to parseTranslation fills.
        ASSERT_TRUE(lines.resize(3));
        for (std::uint32_t i = 0; i < 3; ++i) {
            lines.at(i).translations.resize(1);
        }
        WideText units;
        units.assignCounted(full.data(), static_cast<std::uint32_t>(n));
        parseTranslation(units, 0, lines);
        const std::uint32_t line0 = lines.at(0).translations.at(0).count();
        EXPECT_EQ(line0, n >= 2 ? 1u : 0u) << n;
        EXPECT_EQ(lines.at(1).translations.at(0).count(), n >= 20 ? 1u : 0u) << n;
        EXPECT_EQ(lines.at(2).translations.at(0).count(), 0u) << n;
    }
}

TEST(BookModelVisibility, ShownFlagsAndMask) {
    BookFolder folder;
    folder.writeText("book.txt", u"L0\r\n");
    for (int n = 1; n <= 3; ++n) {
        folder.writeText("book_t" + std::to_string(n) + ".txt", u"0 0 1\r\nx\r\n");
    }
    BookModel model;
    ASSERT_TRUE(model.load(folder.path()));
    BookText& text = model.text;
    ASSERT_EQ(text.translationCount(), 3u);
    // shownMask sets bit t for each shown translation t: all three shown give 7 (binary 111),
    // hiding translation 1 gives 5 (binary 101).
    EXPECT_EQ(text.shownMask(), 7u);

    text.setShown(1, false);
    EXPECT_EQ(text.shownMask(), 5u);
    EXPECT_FALSE(text.isShown(1));
    std::int32_t first = -2;
    // firstShown writes the lowest shown index and returns true.
    EXPECT_TRUE(text.firstShown(first));
    EXPECT_EQ(first, 0);

    text.setShown(0, false);
    EXPECT_TRUE(text.firstShown(first));
    EXPECT_EQ(first, 2);

    // Hiding the last shown translation makes firstShown fail.
    text.setShown(2, false);
    EXPECT_FALSE(text.firstShown(first));
    EXPECT_EQ(first, 2);  // translationCount - 1
    EXPECT_EQ(text.shownMask(), 0u);

    // An index out of range reaches only the default flag.
    text.setShown(3, true);
    EXPECT_EQ(text.shownMask(), 0u);
    EXPECT_FALSE(text.firstShown(first));
}

// A BookText with nothing loaded: firstShown fails and writes -1, and the mask is empty.
TEST(BookModelVisibility, NoTranslations) {
    BookText text;
    std::int32_t first = 0;
    EXPECT_FALSE(text.firstShown(first));
    EXPECT_EQ(first, -1);
    EXPECT_EQ(text.shownMask(), 0u);
    EXPECT_EQ(text.translationCount(), 0u);
}

TEST(BookModelMarkers, RegisteredOnLinesFourAndSix) {
    BookFolder folder;
    // Line 4 puts list 0's forms at the marked ranges 33-35, 43-45, 70-71
    // and 83-84; line 6 marks the single unit 32.
    std::u16string line4(90, u'.');
    line4.replace(33, 3, u"une");
    line4.replace(43, 3, u"Une");  // capitalised: not a form of list 0
    line4.replace(70, 2, u"le");
    line4.replace(83, 2, u"l'");
    std::u16string line6(40, u'x');
    folder.writeText("book.txt", u"0\r\n1\r\n2\r\n3\r\n" + line4 + u"\r\n5\r\n" + line6 + u"\r\n");
    BookModel model;
    ASSERT_TRUE(model.load(folder.path()));

    ASSERT_NE(model.formLists, nullptr);
    ASSERT_EQ(model.formLists->count(), 2u);
    EXPECT_EQ(model.formLists->at(0).at(2).view(), u"...");
    EXPECT_EQ(model.formLists->at(1).at(5).view(), u"L'");
    EXPECT_EQ(model.formLists->at(1).at(5).count(), 3u);

    const auto& m4 = model.text.line(4).markers;
    ASSERT_EQ(m4.count(), 4u);
    const std::int32_t ranges[4][2] = {{33, 35}, {43, 45}, {70, 71}, {83, 84}};
    // matchedForm is the index in list 0 of the form equal to the range's units: "une" is form 0,
    // "le" form 4, "l'" form 5, and "Une" differs in case so matches none.
    const std::int32_t matched[4] = {0, WordFormMarker::noMatch, 4, 5};
    for (int m = 0; m < 4; ++m) {
        EXPECT_EQ(m4.at(m).first, ranges[m][0]) << m;
        EXPECT_EQ(m4.at(m).last, ranges[m][1]) << m;
        EXPECT_EQ(m4.at(m).listIndex, 0) << m;
        // Each marker refers to list 0 both by index and by a pointer into model.formLists.
        EXPECT_EQ(m4.at(m).forms, &model.formLists->at(0)) << m;
        EXPECT_EQ(m4.at(m).matchedForm, matched[m]) << m;
    }
    const auto& m6 = model.text.line(6).markers;
    ASSERT_EQ(m6.count(), 1u);
    EXPECT_EQ(m6.at(0).first, 32);
    EXPECT_EQ(m6.at(0).last, 32);
    EXPECT_EQ(m6.at(0).matchedForm, WordFormMarker::noMatch);  // no form is one unit long
    EXPECT_EQ(model.totalMarkers, 5);
}

TEST(BookModelMarkers, MatchNeedsTheWholeFormOnAShortLine) {
    // "un" is a prefix of "une": the range's length decides. A range past the
    // line's end compares against nothing and matches no form.
    TextLine line;
    const std::u16string text = u"une un";
    line.text.assignCounted(text.data(), static_cast<std::uint32_t>(text.size()));
    ASSERT_TRUE(line.markers.resize(3));
    // Slots are sized first and each call fills the one named by its second argument; first and
    // last are inclusive, so 0 to 1 covers two units.
    registerMarker(line, 0, wordFormLists(), 0, 0, 1);
    registerMarker(line, 1, wordFormLists(), 0, 4, 5);
    registerMarker(line, 2, wordFormLists(), 0, 5, 6);
    EXPECT_EQ(line.markers.at(0).matchedForm, 1);  // "un"
    EXPECT_EQ(line.markers.at(1).matchedForm, 1);
    EXPECT_EQ(line.markers.at(2).matchedForm, WordFormMarker::noMatch);
}

TEST(BookModelInstance, ReloadingReplacesTheWholeBook) {
    // The process-wide model is loaded again by every reader started in a
    // run; nothing of the earlier book may stay behind.
    BookFolder first;
    first.writeText("book.txt", u"Un\r\nDeux\r\nTrois\r\n");
    first.writeText("book_t1.txt", u"0 0 1\r\nOne\r\n");
    BookFolder second;
    second.writeText("book.txt", u"Seul\r\n");
    // The first book brings a translation, so the second load must also clear each line's
    // translation slots.
    ASSERT_TRUE(bookModel().load(first.path()));
    ASSERT_EQ(bookModel().text.translationCount(), 1u);
    ASSERT_TRUE(bookModel().load(second.path()));

    const BookModel& model = bookModel();
    // Two lines, "Seul\r" and the empty one after the final line feed; totalChars 5 counts only
    // the new book.
    ASSERT_EQ(model.text.lines.count(), 2u);
    EXPECT_EQ(lineText(model, 0), u"Seul\r");
    EXPECT_EQ(model.text.translationCount(), 0u);
    EXPECT_EQ(model.text.line(0).translations.count(), 0u);
    EXPECT_EQ(model.totalChars, 5);
    // This folder holds book.txt, unlike the missing-book case, so the book counts as found.
    EXPECT_TRUE(model.bookFound());
}

}  // namespace
