// The demo book against the figures published for the book's data: the
// committed text, translations and tables, the generator that makes them, and
// the recordings and pictures generated at set-up.

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <unistd.h>

#include "support/BookFigures.h"

namespace fs = std::filesystem;

namespace {

// Checks the demo book's generated data against the fixed figures in bookfigures. It reads the
// UTF-16 book text, the tab-separated fragment, chapter and picture tables and the three
// translation files, then compares counts, ranges and neighbour relations with those constants.
// Two tests run the generator in fresh temporary directories: one checks that it reproduces the
// committed files byte for byte, the other that it refuses edited chapter sources without writing
// anything. The media tests parse each chapter WAV and picture BMP by hand and skip unless a stamp
// file is present; with LECTORIO_REQUIRE_MEDIA set they fail instead. Every helper rereads its
// file on each call, so the tests share no state.
const fs::path kRoot = LECTORIO_SOURCE_DIR;
const fs::path kData = kRoot / "book" / "data";
const fs::path kDemo = kRoot / "demo";

// Reads the whole file as raw bytes. A file that cannot be opened gives an empty string, which the
// callers' size and content checks then reject.
std::string readBytes(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// UTF-16LE bytes after a byte-order mark; empty when the mark is missing.
std::u16string decodeUtf16(const std::string& bytes, bool& hasBom) {
    // The mark must be the bytes FF FE in that order. A big-endian mark, or a file shorter than
    // two bytes, counts as having no mark.
    hasBom = bytes.size() >= 2 && static_cast<unsigned char>(bytes[0]) == 0xFF &&
             static_cast<unsigned char>(bytes[1]) == 0xFE;
    std::u16string out;
    // Starts after the two-byte mark and joins each byte pair low byte first: bytes 41 00 give
    // u'A'. An odd trailing byte is dropped, and the loop never runs when the mark is missing.
    for (size_t i = 2; hasBom && i + 1 < bytes.size(); i += 2) {
        out.push_back(static_cast<char16_t>(static_cast<unsigned char>(bytes[i]) |
                                            (static_cast<unsigned char>(bytes[i + 1]) << 8)));
    }
    return out;
}

// The book's lines, each with its carriage return (the unit the program
// counts as the line's last cell), split at line feeds.
struct BookText {
    // Reported through decodeUtf16. When it is false the text is empty and lines stays empty.
    bool hasBom = false;
    bool crlfOnly = true;  // every CR is followed by LF and every LF preceded by CR
    // True when the last unit is a line feed, and also when the text is empty.
    bool endsWithLineEnd = false;
    std::vector<std::u16string> lines;
};

// Splits the decoded book at line feeds. Each line keeps its carriage return but drops the line
// feed, so a line's size counts the CR cell. Both line-ending checks run in the same pass.
BookText readBookText() {
    BookText b;
    std::u16string t = decodeUtf16(readBytes(kDemo / "book.txt"), b.hasBom);
    std::u16string cur;
    for (size_t i = 0; i < t.size(); ++i) {
        // A CR followed by anything but LF breaks the CRLF rule. A CR that is the very last unit
        // is not checked, because the book's last line ends that way.
        if (t[i] == u'\r' && i + 1 < t.size() && t[i + 1] != u'\n') {
            b.crlfOnly = false;
        }
        if (t[i] == u'\n') {
            // An LF at the start of the text, or one not preceded by CR, also breaks the rule.
            if (i == 0 || t[i - 1] != u'\r') {
                b.crlfOnly = false;
            }
            b.lines.push_back(cur);
            cur.clear();
        } else {
            cur.push_back(t[i]);
        }
    }
    // Anything left after the last LF is a final line without a line feed. For the book this holds
    // the last line and its CR.
    b.endsWithLineEnd = cur.empty();
    if (!cur.empty()) {
        b.lines.push_back(cur);
    }
    return b;
}

// The first line must begin with "# " and is skipped. Every other line is split at tabs and must
// give exactly `columns` cells. std::getline drops a trailing empty cell, so "a\tb\t" yields two
// cells, not three.
std::vector<std::vector<std::string>> readTsv(const fs::path& p, size_t columns) {
    std::vector<std::vector<std::string>> rows;
    std::istringstream in(readBytes(p));
    std::string line;
    bool header = true;
    while (std::getline(in, line)) {
        if (header) {
            EXPECT_EQ(line.rfind("# ", 0), 0u) << p << " starts with a # line naming the columns";
            header = false;
            continue;
        }
        std::vector<std::string> cells;
        std::string cell;
        std::istringstream ls(line);
        while (std::getline(ls, cell, '\t')) {
            cells.push_back(cell);
        }
        EXPECT_EQ(cells.size(), columns) << p << ": " << line;
        // Pads a short row with empty cells (atoi reads them as 0) or cuts a long one, so callers
        // can index every column after the count check has reported the mismatch.
        cells.resize(columns);
        rows.push_back(cells);
    }
    return rows;
}

// One row of fragments.tsv: its position, book line, first and last units (both inclusive),
// chapter recording, and start and end times as hours, minutes, seconds and milliseconds.
struct Row {
    int index, line, first, last;
    std::string wav;
    int start[4], end[4];
    // Folds the four parts into milliseconds: {0, 1, 2, 340} gives (0*60+1)*60+2 = 62 seconds, so
    // 62340 ms.
    int startMs() const { return ((start[0] * 60 + start[1]) * 60 + start[2]) * 1000 + start[3]; }
    int endMs() const { return ((end[0] * 60 + end[1]) * 60 + end[2]) * 1000 + end[3]; }
};

std::vector<Row> readFragments() {
    std::vector<Row> rows;
    // Column order: 0 index, 1 line, 2 first, 3 last, 4 WAV name, 5–8 start time, 9–12 end time.
    for (auto& c : readTsv(kData / "fragments.tsv", 13)) {
        Row r{};
        r.index = std::atoi(c[0].c_str());
        r.line = std::atoi(c[1].c_str());
        r.first = std::atoi(c[2].c_str());
        r.last = std::atoi(c[3].c_str());
        r.wav = c[4];
        for (int k = 0; k < 4; ++k) {
            r.start[k] = std::atoi(c[5 + k].c_str());
            r.end[k] = std::atoi(c[9 + k].c_str());
        }
        rows.push_back(r);
    }
    return rows;
}

struct ChapterRow {
    int number;
    std::string title;
    int seekOffset;
    std::string wav;
};

// Columns: chapter number, title, seek offset in text cells, recording file name.
std::vector<ChapterRow> readChapters() {
    std::vector<ChapterRow> rows;
    for (auto& c : readTsv(kData / "chapters.tsv", 4)) {
        rows.push_back({std::atoi(c[0].c_str()), c[1], std::atoi(c[2].c_str()), c[3]});
    }
    return rows;
}

using bookfigures::ChapterFigures;
const auto& kChapters = bookfigures::chapters;

// Scans the 27 chapters from the last down and returns the first one whose first fragment is at or
// before index. This gives the right chapter only while firstFragment rises with the chapter.
// Indexes before chapter 0's first fragment also map to 0.
int chapterOf(int index) {
    for (int c = 26; c >= 0; --c) {
        if (index >= kChapters[c].firstFragment) {
            return c;
        }
    }
    return 0;
}

// --- The generator ------------------------------------------------------

fs::path freshTempDir(const std::string& name) {
    // The process id in the name keeps concurrent test processes apart. remove_all clears anything
    // left from an earlier run that had the same id.
    fs::path p = fs::temp_directory_path() /
                 ("lectorio-demobook-" + name + "-" + std::to_string(::getpid()));
    fs::remove_all(p);
    fs::create_directories(p);
    return p;
}

// Writes the generated text files under root. The return value is std::system's raw status, which
// callers only compare with 0.
int runGenerator(const fs::path& root) {
    std::string cmd = std::string("\"") + LECTORIO_DEMOBOOK_GENERATOR + "\" --text --root \"" +
                      root.string() + "\"";
    return std::system(cmd.c_str());
}

// Paths relative to a root. The same list is read under the source tree and under each generator
// output directory.
const char* kGeneratedFiles[] = {
    "demo/book.txt",           "demo/book_t1.txt",
    "demo/book_t2.txt",        "demo/book_t3.txt",
    "book/data/fragments.tsv", "book/data/chapters.tsv",
    "book/data/pictures.tsv",  "book/data/picture_prefix.txt",
};

// Two independent runs must agree with each other and with the committed copies. The non-empty
// check matters because readBytes returns empty for a missing file, and two missing files would
// compare equal.
TEST(DemoBookGenerator, WritesTheCommittedFilesByteForByteOnEveryRun) {
    fs::path a = freshTempDir("a"), b = freshTempDir("b");
    ASSERT_EQ(runGenerator(a), 0);
    ASSERT_EQ(runGenerator(b), 0);
    for (const char* f : kGeneratedFiles) {
        std::string committed = readBytes(kRoot / f);
        std::string first = readBytes(a / f);
        EXPECT_FALSE(first.empty()) << f;
        EXPECT_TRUE(first == readBytes(b / f)) << f << " differs between two runs";
        EXPECT_TRUE(first == committed)
            << f << " differs from the generator's output: regenerate it with "
            << "lectorio_demobook --text";
    }
    fs::remove_all(a);
    fs::remove_all(b);
}

TEST(DemoBookGenerator, RefusesSourcesThatDoNotFitAndWritesNothing) {
    // Edits of chapter 5's source, each applied to its first occurrence.
    using Edits = std::vector<std::pair<std::string, std::string>>;
    // fits says whether the generator should accept the edited source. Only the unchanged copy
    // sets it.
    struct Case {
        const char* name;
        Edits edits;
        bool fits = false;
    };
    const std::string ch05 = readBytes(kRoot / "tools/demobook/source/ch05.txt");
    // The first "fr: [" begins the first French fragment. firstClose runs from there through its
    // closing ']' inclusive, and the unclosed-bracket case drops that bracket.
    size_t firstFragment = ch05.find("fr: [");
    ASSERT_NE(firstFragment, std::string::npos);
    const std::string firstClose =
        ch05.substr(firstFragment, ch05.find(']', firstFragment) - firstFragment + 1);
    const Case cases[] = {
        {"unchanged copy", {}, true},
        {"unclosed bracket", {{firstClose, firstClose.substr(0, firstClose.size() - 1)}}},
        {"a translation too many", {{"\nen: ", "\nen: One more. | "}}},
        {"a translation missing", {{"\nru: ", "\n# ru: "}}},
        {"a heading that names another chapter", {{"Chapitre V :", "Chapitre IV :"}}},
        // Well formed, but a line more than the book's 766: the fixed rows
        // after it no longer fall on their lines.
        {"a line too many",
         {{"\n@line\n", "\n@line\nfr: [Oui.]\nen: Yes.\nru: Да.\nes: Sí.\n@line\n"}}},
    };
    // Each case gets a fresh copy of the generator's input tree, with ch05.txt overwritten by the
    // edited text, and a fresh empty output root.
    for (const Case& c : cases) {
        fs::path input = freshTempDir("input");
        fs::path out = freshTempDir("out");
        fs::copy(kRoot / "tools/demobook", input, fs::copy_options::recursive);
        std::string edited = ch05;
        for (const auto& [from, to] : c.edits) {
            size_t at = edited.find(from);
            // An edit whose text is no longer in the source stops the whole test, so the cases
            // cannot silently test an unedited copy.
            ASSERT_NE(at, std::string::npos) << c.name;
            edited.replace(at, from.size(), to);
        }
        std::ofstream(input / "source/ch05.txt", std::ios::binary) << edited;
        std::string cmd = std::string("\"") + LECTORIO_DEMOBOOK_GENERATOR + "\" --text --input \"" +
                          input.string() + "\" --root \"" + out.string() + "\" 2>/dev/null";
        EXPECT_EQ(std::system(cmd.c_str()) == 0, c.fits) << c.name;
        // The output root must stay empty exactly when the generator fails. A refusal that had
        // already written some files fails here, and so does an accepted source that wrote
        // nothing.
        EXPECT_EQ(fs::is_empty(out), !c.fits) << c.name;
        fs::remove_all(input);
        fs::remove_all(out);
    }
}

// --- Text ---------------------------------------------------------------

TEST(DemoBookText, Utf16WithMarkAndCrLfLinesOfSingleSpacedWords) {
    BookText b = readBookText();
    EXPECT_TRUE(b.hasBom);
    EXPECT_TRUE(b.crlfOnly);
    // The last line ends with its carriage return and no line feed, so
    // 1 + the number of line feeds is exactly the book's 766 lines.
    EXPECT_FALSE(b.endsWithLineEnd);
    // 766 lines means 765 line feeds plus the final CR-only line.
    ASSERT_EQ(b.lines.size(), 766u);
    for (size_t i = 0; i < b.lines.size(); ++i) {
        const std::u16string& l = b.lines[i];
        ASSERT_FALSE(l.empty()) << i;
        EXPECT_EQ(l.back(), u'\r') << i;
        // The line without its trailing CR. The checks below find no second CR, no tab, no doubled
        // space and no space at either end.
        std::u16string text = l.substr(0, l.size() - 1);
        // Every word is followed by exactly one separator unit: single
        // spaces inside, the carriage return at the end.
        EXPECT_EQ(text.find(u"  "), std::u16string::npos) << "double space on line " << i;
        EXPECT_EQ(text.find(u'\r'), std::u16string::npos) << i;
        EXPECT_EQ(text.find(u'\t'), std::u16string::npos) << i;
        if (!text.empty()) {
            EXPECT_NE(text.front(), u' ') << i;
            EXPECT_NE(text.back(), u' ') << i;
        }
    }
    EXPECT_EQ(b.lines[0], u"Les Aventures de Maravel\r");
}

TEST(DemoBookText, WordFormMarkersFallOnTheirForms) {
    BookText b = readBookText();
    ASSERT_GT(b.lines.size(), 6u);
    const std::u16string& l4 = b.lines[4];
    const std::u16string& l6 = b.lines[6];
    // Inclusive unit range: at(l4, 33, 35) is the three units 33, 34 and 35.
    auto at = [](const std::u16string& l, int first, int last) {
        return l.substr(first, last - first + 1);
    };
    const std::set<std::u16string> twoUnitForms = {u"un", u"la", u"le", u"l'"};
    EXPECT_EQ(at(l4, 33, 35), u"une");
    EXPECT_EQ(at(l4, 43, 45), u"une");
    EXPECT_TRUE(twoUnitForms.count(at(l4, 70, 71)));
    EXPECT_TRUE(twoUnitForms.count(at(l4, 83, 84)));
    // Each marked form stands as a word of its own (or an elided article).
    for (auto [first, last] : {std::pair{33, 35}, {43, 45}, {70, 71}, {83, 84}}) {
        EXPECT_TRUE(first == 0 || l4[first - 1] == u' ') << first;
        EXPECT_TRUE(l4[last + 1] == u' ' || l4[last] == u'\'') << last;
    }
    // Line 6's one-unit marker matches none of the forms "une", "un", "...",
    // "la", "le", "l'" and their capitals.
    const std::set<std::u16string> allForms = {u"une", u"un", u"...", u"la", u"le", u"l'",
                                               u"Une", u"Un", u"La",  u"Le", u"L'"};
    // The single unit at 32 must be neither a listed form nor a space.
    EXPECT_FALSE(allForms.count(at(l6, 32, 32)));
    EXPECT_NE(l6[32], u' ');
}

// --- Synchronisation table ---------------------------------------------

TEST(DemoBookTable, ExampleRows) {
    auto rows = readFragments();
    // Rows are looked up by position below, so each row's index column must equal its position.
    ASSERT_EQ(rows.size(), 2633u);
    for (const auto& e : bookfigures::exampleRows) {
        const Row& r = rows[e.index];
        EXPECT_EQ(r.index, e.index);
        EXPECT_EQ(r.line, e.line) << e.index;
        EXPECT_EQ(r.first, e.first) << e.index;
        EXPECT_EQ(r.last, e.last) << e.index;
        EXPECT_EQ(r.startMs(), static_cast<int>(e.startMs)) << e.index;
        EXPECT_EQ(r.endMs(), static_cast<int>(e.endMs)) << e.index;
    }
    EXPECT_EQ(rows[105].endMs() - rows[105].startMs(), bookfigures::row105Duration);
}

TEST(DemoBookTable, PropertiesOfEveryRow) {
    auto rows = readFragments();
    auto chapters = readChapters();
    ASSERT_EQ(rows.size(), 2633u);
    ASSERT_EQ(chapters.size(), 27u);
    std::map<int, int> perLine;
    std::set<int> steps;
    int maxFirst = 0, maxLast = 0, maxMinutes = 0;
    std::vector<int> durations;
    for (size_t i = 0; i < rows.size(); ++i) {
        const Row& r = rows[i];
        // Index column equals position: the table has no gaps or reorderings.
        EXPECT_EQ(r.index, static_cast<int>(i));
        // One contiguous run of rows per chapter recording, in chapter order.
        EXPECT_EQ(r.wav, chapters[chapterOf(r.index)].wav) << i;
        perLine[r.line]++;
        if (i > 0) {
            // The book line never moves back and advances by at most three. A step of 0 means
            // another fragment on the same line.
            int step = r.line - rows[i - 1].line;
            EXPECT_GE(step, 0) << i;
            EXPECT_LE(step, 3) << i;
            steps.insert(step);
        }
        EXPECT_LE(r.first, r.last) << i;
        EXPECT_GE(r.first, 0) << i;
        maxFirst = std::max(maxFirst, r.first);
        maxLast = std::max(maxLast, r.last);
        // Checks start and end times alike: zero hours, minutes 0–11, seconds 0–59, milliseconds
        // 0–990 in steps of 10.
        for (const int* t : {r.start, r.end}) {
            EXPECT_EQ(t[0], 0) << i;
            EXPECT_TRUE(t[1] >= 0 && t[1] <= 11) << i;
            EXPECT_TRUE(t[2] >= 0 && t[2] <= 59) << i;
            EXPECT_TRUE(t[3] >= 0 && t[3] <= 990 && t[3] % 10 == 0) << i;
            maxMinutes = std::max(maxMinutes, t[1]);
        }
        EXPECT_LT(r.startMs(), r.endMs()) << i;
        durations.push_back(r.endMs() - r.startMs());
        // Within one recording, starts rise strictly. The first row of each recording has no
        // predecessor to compare with.
        if (i > 0 && rows[i - 1].wav == r.wav) {
            EXPECT_LT(rows[i - 1].startMs(), r.startMs()) << i;
        }
    }
    // All four steps must actually occur, not merely stay within range.
    EXPECT_EQ(steps, (std::set<int>{0, 1, 2, 3}));
    // 718 distinct lines carry fragments, and the last of them is 765, the book's final line.
    EXPECT_EQ(perLine.size(), 718u);
    EXPECT_EQ(perLine.rbegin()->first, 765);
    int most = 0;
    for (auto& [line, n] : perLine) {
        most = std::max(most, n);
    }
    EXPECT_EQ(most, 35);
    EXPECT_EQ(maxFirst, 1239);
    EXPECT_EQ(maxLast, 1259);
    EXPECT_EQ(maxMinutes, 11);
    std::vector<int> sorted = durations;
    std::sort(sorted.begin(), sorted.end());
    EXPECT_EQ(sorted.front(), 150);
    EXPECT_EQ(sorted.back(), 60610);
    // With 2633 durations the median is sorted[1316], the middle one.
    EXPECT_EQ(sorted[sorted.size() / 2], 1260) << "median";
    // max_element returns the first maximum, so the single longest fragment must be the table's
    // last row, 2632.
    EXPECT_EQ(std::max_element(durations.begin(), durations.end()) - durations.begin(), 2632);
}

TEST(DemoBookTable, CountedPropertiesOfNeighbours) {
    auto rows = readFragments();
    ASSERT_EQ(rows.size(), 2633u);
    int pairs = 0, tenMs = 0, longest = 0;
    std::multiset<int> overlaps;
    std::map<int, int> charGaps;
    std::map<int, int> lineStarts;
    int wavStartMax = 0;
    for (size_t i = 0; i < rows.size(); ++i) {
        const Row& r = rows[i];
        // Neighbour timing is only compared within one recording. Each recording's first row is
        // instead checked to start within 380 ms.
        bool sameWav = i > 0 && rows[i - 1].wav == r.wav;
        if (sameWav) {
            ++pairs;
            // Gap from the previous end to this start. A previous end of 5000 and a start of 4990
            // give -10, recorded as an overlap of 10.
            int gap = r.startMs() - rows[i - 1].endMs();
            if (gap < 0) {
                overlaps.insert(-gap);
            } else if (gap == 10) {
                ++tenMs;
            } else {
                // Gaps of 0–9 ms are ruled out: a non-negative gap is either exactly 10 or larger.
                EXPECT_GT(gap, 10) << i;
            }
            longest = std::max(longest, gap);
        } else {
            EXPECT_TRUE(r.startMs() >= 0 && r.startMs() <= 380) << "first of its WAV: " << i;
            wavStartMax = std::max(wavStartMax, r.startMs());
        }
        if (i > 0 && rows[i - 1].line == r.line) {
            // Same line: units from the previous last to this first. A previous last of 10 and a
            // first of 12 give 2, one separator between them. A value of -1 means the two
            // fragments share two units.
            charGaps[r.first - rows[i - 1].last]++;
        } else {
            // First fragment of a line: counts the unit it starts at.
            lineStarts[r.first]++;
        }
    }
    // 2633 rows minus the 27 rows that open a recording leaves 2606 same-recording pairs.
    EXPECT_EQ(pairs, 2606);
    EXPECT_EQ(tenMs, 270);
    EXPECT_EQ(overlaps, (std::multiset<int>{10, 100, 890}));
    EXPECT_EQ(longest, 72550);
    EXPECT_EQ(wavStartMax, 380);
    int sameLine = 0;
    for (auto& [gap, n] : charGaps) {
        sameLine += n;
        EXPECT_TRUE(gap == 1 || gap == 2 || gap == 3 || gap == 5 || gap == -1)
            << "next fragment " << gap << " units after the previous last";
    }
    // Rows are grouped by line, so 2633 rows minus 718 line starts gives 1915 same-line pairs.
    EXPECT_EQ(sameLine, 1915);
    EXPECT_EQ(charGaps[2], 1849);
    EXPECT_EQ(charGaps[-1], 1) << "one pair shares two units";
    EXPECT_GT(charGaps[1], 0);
    EXPECT_GT(charGaps[3], 0);
    EXPECT_GT(charGaps[5], 0);
    // 715 + 3 = 718, the number of lines with fragments, so every line's first fragment starts at
    // unit 0 or 1.
    EXPECT_EQ(lineStarts[0], 715);
    EXPECT_EQ(lineStarts[1], 3);
}

TEST(DemoBookTable, FragmentsLieInsideTheirLines) {
    auto rows = readFragments();
    BookText b = readBookText();
    ASSERT_EQ(b.lines.size(), 766u);
    std::set<int> withFragments;
    for (const Row& r : rows) {
        ASSERT_LT(r.line, 766) << r.index;
        const std::u16string& l = b.lines[r.line];
        // Inside the text; the carriage return is no part of a sentence.
        EXPECT_LT(r.last, static_cast<int>(l.size()) - 1) << r.index;
        withFragments.insert(r.line);
    }
    // The lines without fragments are the chapter headings.
    for (int i = 0; i < 766; ++i) {
        if (!withFragments.count(i)) {
            std::u16string t = b.lines[i].substr(0, b.lines[i].size() - 1);
            bool heading = t.empty() || t.rfind(u"Chapitre ", 0) == 0 || i == 3;
            EXPECT_TRUE(heading) << "line " << i << " has no fragment";
        }
    }
    // 766 lines minus the 718 lines with fragments leaves 48 lines without them.
    EXPECT_EQ(766 - static_cast<int>(withFragments.size()), 48);
}

// --- Chapters and pictures ------------------------------------------------

TEST(DemoBookChapters, RunsTitlesAndSeekOffsets) {
    auto rows = readFragments();
    auto chapters = readChapters();
    BookText b = readBookText();
    ASSERT_EQ(chapters.size(), 27u);
    ASSERT_EQ(rows.size(), 2633u);
    // Prefix sums of line sizes, CR included and LF excluded: units[i] is the cell where line i
    // starts. The title line "Les Aventures de Maravel\r" has 25 units, so units[1] is 25.
    std::vector<int> units(b.lines.size() + 1, 0);
    for (size_t i = 0; i < b.lines.size(); ++i) {
        units[i + 1] = units[i] + static_cast<int>(b.lines[i].size());
    }
    for (int c = 0; c < 27; ++c) {
        const ChapterRow& ch = chapters[c];
        const ChapterFigures& want = kChapters[c];
        EXPECT_EQ(ch.number, c + 1);
        EXPECT_EQ(ch.seekOffset, want.seek) << c + 1;
        char prefix[8];
        // Two-digit chapter number and a space, such as "01 ", ahead of the title in the WAV name.
        std::snprintf(prefix, sizeof prefix, "%02d ", c + 1);
        EXPECT_EQ(ch.wav, prefix + ch.title + ".wav");
        // The seek offset is the cell index where the chapter's heading begins.
        auto line = std::find(units.begin(), units.end(), ch.seekOffset);
        ASSERT_NE(line, units.end()) << "seek offset of chapter " << c + 1 << " starts no line";
        int heading = static_cast<int>(line - units.begin());
        if (c > 0) {
            // Each chapter's heading line follows directly after the previous chapter's last
            // fragment line.
            EXPECT_EQ(heading, kChapters[c - 1].lastLine + 1) << c + 1;
        }
        // Its run of fragments.
        int count = 0;
        // The chapter's fragments are found by recording name. The first match is its first
        // fragment, and every match must stay at or before the chapter's last line.
        for (const Row& r : rows) {
            if (r.wav == ch.wav) {
                if (count == 0) {
                    EXPECT_EQ(r.index, want.firstFragment) << c + 1;
                    EXPECT_EQ(r.line, want.firstLine) << c + 1;
                }
                EXPECT_LE(r.line, want.lastLine) << c + 1;
                ++count;
            }
        }
        EXPECT_EQ(count, want.count) << c + 1;
        // Locates the chapter's last row by arithmetic, which holds only if its fragments form one
        // contiguous run.
        EXPECT_EQ(rows[want.firstFragment + want.count - 1].line, want.lastLine) << c + 1;
    }
}

TEST(DemoBookPictures, PlacementTableAndPrefix) {
    auto rows = readTsv(kData / "pictures.tsv", 6);
    ASSERT_EQ(rows.size(), 45u);
    for (int i = 0; i < 45; ++i) {
        const auto& want = bookfigures::pictures[i];
        // Column order in pictures.tsv: anchor line, id, chapter, number, top offset, advance.
        const int expected[6] = {want.anchorLine, want.id,        want.chapter,
                                 want.number,     want.topOffset, want.advance};
        for (int k = 0; k < 6; ++k) {
            EXPECT_EQ(std::atoi(rows[i][k].c_str()), expected[k]) << "row " << i;
        }
    }
    std::string prefix = readBytes(kData / "picture_prefix.txt");
    // Exactly two letters and a line feed. The picture test uses the two letters to build file
    // names.
    ASSERT_EQ(prefix.size(), 3u);
    EXPECT_TRUE(std::isalpha(static_cast<unsigned char>(prefix[0])) &&
                std::isalpha(static_cast<unsigned char>(prefix[1])));
    EXPECT_EQ(prefix[2], '\n');
}

// --- Translations -------------------------------------------------------

struct Record {
    int line, first, last;
    std::u16string text;
};

// Reads decimal digits from p onward and leaves p on the first non-digit. "123 " gives 123 with p
// advanced by 3. It returns false when no digit is present.
bool readNumber(const std::u16string& t, size_t& p, int& value) {
    size_t start = p;
    value = 0;
    while (p < t.size() && t[p] >= u'0' && t[p] <= u'9') {
        value = value * 10 + (t[p++] - u'0');
    }
    return p > start;
}

// Each record is a header line "line first last" ended by CRLF, followed by the translated text
// ended by CRLF. Parsing stops at the first malformed record, returns the records read so far and
// clears wellFormed.
std::vector<Record> readTranslation(int n, bool& wellFormed) {
    bool bom = false;
    std::u16string t = decodeUtf16(readBytes(kDemo / ("book_t" + std::to_string(n) + ".txt")), bom);
    // A missing mark decodes to empty text, so both cases fail here before any record is read.
    wellFormed = bom && !t.empty();
    std::vector<Record> records;
    size_t p = 0;
    while (p < t.size() && wellFormed) {
        Record r{};
        wellFormed = readNumber(t, p, r.line) && t[p++] == u' ' && readNumber(t, p, r.first) &&
                     t[p++] == u' ' && readNumber(t, p, r.last) && t.compare(p, 2, u"\r\n") == 0;
        // Skips the header's CRLF. When the header was malformed the loop ends anyway, since
        // wellFormed is already false.
        p += 2;
        size_t end = t.find(u"\r\n", p);
        wellFormed = wellFormed && end != std::u16string::npos;
        if (wellFormed) {
            r.text = t.substr(p, end - p);
            p = end + 2;
            records.push_back(r);
        }
    }
    return records;
}

TEST(DemoBookTranslations, OneRecordPerSentenceOverTheSameTextAsTheFragments) {
    auto rows = readFragments();
    std::vector<std::vector<Record>> all;
    for (int n = 1; n <= 3; ++n) {
        bool ok = false;
        all.push_back(readTranslation(n, ok));
        EXPECT_TRUE(ok) << "book_t" << n << ".txt";
    }
    ASSERT_EQ(all.size(), 3u);
    // The first file is the reference. The other two must have the same ranges, record for record.
    const auto& recs = all[0];
    // The first records: the title, then line 4's first sentence and the one
    // that starts with row 3's phrase.
    ASSERT_GE(recs.size(), 3u);
    // Record 0 covers units 0–23, the 24 characters of the title before its CR.
    EXPECT_EQ((std::vector<int>{recs[0].line, recs[0].first, recs[0].last}),
              (std::vector<int>{0, 0, 23}));
    EXPECT_EQ((std::vector<int>{recs[1].line, recs[1].first, recs[1].last}),
              (std::vector<int>{4, 0, 22}));
    EXPECT_EQ(recs[2].line, 4);
    EXPECT_EQ(recs[2].first, 24);
    EXPECT_GE(recs[2].last, 41);
    EXPECT_EQ(recs[0].text, u"The Adventures of Maravel");
    // The three files translate the same sentences, in book order.
    for (size_t t = 1; t < all.size(); ++t) {
        ASSERT_EQ(all[t].size(), recs.size()) << t + 1;
        for (size_t k = 0; k < recs.size(); ++k) {
            EXPECT_TRUE(all[t][k].line == recs[k].line && all[t][k].first == recs[k].first &&
                        all[t][k].last == recs[k].last)
                << "translation " << t + 1 << " record " << k;
        }
    }
    for (size_t k = 0; k < recs.size(); ++k) {
        for (const auto& file : all) {
            EXPECT_FALSE(file[k].text.empty()) << k;
        }
        EXPECT_LE(recs[k].first, recs[k].last) << k;
        if (k > 0 && recs[k].line == recs[k - 1].line) {
            // Sentences follow each other; only the pair that shares two
            // units (as its fragments do) overlaps.
            EXPECT_GE(recs[k].first, recs[k - 1].last - 1) << k;
        } else if (k > 0) {
            EXPECT_GT(recs[k].line, recs[k - 1].line) << k;
        }
    }
    // Sentences and fragments are two cuttings of the same spoken text: each
    // starts and ends inside one of the other, and the sentences cover every
    // fragment but the untranslated subtitle. Some fragments are phrases of a
    // sentence, some hold two sentences.
    std::map<int, std::vector<const Record*>> byLine;
    // Pointers into recs stay valid because recs is not changed after this point.
    for (const Record& r : recs) {
        byLine[r.line].push_back(&r);
    }
    // Returns the first record on that line whose inclusive range holds the unit, or null if none
    // does.
    auto inRecord = [&](int line, int unit) {
        for (const Record* r : byLine[line]) {
            if (unit >= r->first && unit <= r->last) {
                return r;
            }
        }
        return static_cast<const Record*>(nullptr);
    };
    std::map<int, std::vector<const Row*>> fragmentsByLine;
    int phrases = 0, joined = 0;
    for (const Row& r : rows) {
        fragmentsByLine[r.line].push_back(&r);
        if (r.line == 1) {
            EXPECT_EQ(inRecord(r.line, r.first), nullptr);
            continue;
        }
        const Record* a = inRecord(r.line, r.first);
        const Record* b = inRecord(r.line, r.last);
        ASSERT_TRUE(a != nullptr && b != nullptr) << "fragment " << r.index << " is not translated";
        // A phrase lies inside one sentence but covers less than all of it. A joined fragment has
        // its first and last units in different sentences.
        phrases += a == b && (r.first > a->first || r.last < a->last) ? 1 : 0;
        joined += a != b ? 1 : 0;
    }
    for (const Record& rec : recs) {
        // True when some fragment on the sentence's line covers the unit.
        auto holds = [&](int unit) {
            for (const Row* r : fragmentsByLine[rec.line]) {
                if (unit >= r->first && unit <= r->last) {
                    return true;
                }
            }
            return false;
        };
        EXPECT_TRUE(holds(rec.first) && holds(rec.last))
            << "sentence " << rec.line << " " << rec.first << "-" << rec.last
            << " is not spoken by the fragments";
    }
    EXPECT_GT(phrases, 0);
    EXPECT_GT(joined, 0);
    EXPECT_GT(recs.size(), 2000u);
    // The Russian file is written in Cyrillic.
    size_t cyrillic = 0;
    // all[1] is book_t2, the second translation file.
    for (const Record& r : all[1]) {
        cyrillic += std::any_of(r.text.begin(), r.text.end(),
                                [](char16_t c) { return c >= 0x0400 && c <= 0x04FF; });
    }
    // More than nine records in ten must contain a Cyrillic unit (U+0400–U+04FF). Comparing
    // cyrillic*10 with size*9 avoids floating point: 2000 records need more than 1800.
    EXPECT_GT(cyrillic * 10, all[1].size() * 9);
}

// --- Media ----------------------------------------------------------------

bool mediaRequired() {
    const char* v = std::getenv("LECTORIO_REQUIRE_MEDIA");
    // Set, non-empty and not "0". An unset variable or "0" lets the media tests skip.
    return v && *v && std::string(v) != "0";
}

bool skipWithoutMedia() {
    // The stamp file marks that set-up has generated the recordings and pictures.
    if (fs::exists(kDemo / ".media-stamp")) {
        return false;
    }
    if (mediaRequired()) {
        // With media required, the test records a failure but still skips, so the missing files
        // are not read.
        ADD_FAILURE() << "the demo book's media are missing in " << kDemo;
    }
    return true;
}

// Copies four bytes in host byte order, which matches the files' little-endian fields on a
// little-endian host. The caller must keep at + 4 within the string.
uint32_t le32(const std::string& b, size_t at) {
    uint32_t v = 0;
    std::memcpy(&v, b.data() + at, 4);
    return v;
}
uint16_t le16(const std::string& b, size_t at) {
    uint16_t v = 0;
    std::memcpy(&v, b.data() + at, 2);
    return v;
}

// A chapter recording's samples, after its RIFF header is checked.
struct Wave {
    std::vector<int16_t> samples;
    uint32_t rate = 0;
    uint32_t dataBytes = 0;
    uint32_t bytesPerSecond = 0;
    // Milliseconds to a sample index, clamped to the sample count: at 22050 Hz, 1000 ms gives
    // 22050.
    size_t at(int ms) const {
        return std::min(samples.size(), static_cast<size_t>(ms) * rate / 1000);
    }
    // Largest absolute sample in [from, to), with to clamped to the sample count. An empty range
    // gives 0. Widening to int first keeps abs(-32768) representable.
    int loudest(size_t from, size_t to) const {
        int m = 0;
        for (size_t k = from; k < std::min(to, samples.size()); ++k) {
            m = std::max(m, std::abs(static_cast<int>(samples[k])));
        }
        return m;
    }
};

// Walks the RIFF chunks after the 12-byte header. Each chunk has a 4-byte id and a 4-byte size,
// and odd sizes are followed by a pad byte. The walk reads the fmt fields and stops at the data
// chunk.
void readWave(const fs::path& path, Wave& w) {
    std::string wav = readBytes(path);
    ASSERT_GT(wav.size(), 44u) << path;
    ASSERT_EQ(wav.compare(0, 4, "RIFF"), 0) << path;
    ASSERT_EQ(wav.compare(8, 4, "WAVE"), 0) << path;
    size_t pos = 12, data = 0;
    while (pos + 8 <= wav.size()) {
        uint32_t size = le32(wav, pos + 4);
        if (wav.compare(pos, 4, "fmt ") == 0) {
            // fmt layout: format tag at +8, channels at +10, sample rate at +12, byte rate at +16,
            // bits per sample at +22.
            EXPECT_EQ(le16(wav, pos + 8), 1) << "PCM";
            EXPECT_EQ(le16(wav, pos + 10), 1) << "mono";
            w.rate = le32(wav, pos + 12);
            w.bytesPerSecond = le32(wav, pos + 16);
            EXPECT_EQ(le16(wav, pos + 22), 16);
        } else if (wav.compare(pos, 4, "data") == 0) {
            data = pos + 8;
            w.dataBytes = size;
            break;
        }
        pos += 8 + size + (size & 1);
    }
    ASSERT_GT(data, 0u) << path;
    // Mono 16-bit audio needs two bytes per sample, so the byte rate must be twice the sample
    // rate.
    ASSERT_EQ(w.bytesPerSecond, w.rate * 2);
    ASSERT_LE(data + w.dataBytes, wav.size());
    // The declared data size, halved, gives the number of 16-bit samples, each read little-endian.
    w.samples.resize(w.dataBytes / 2);
    for (size_t k = 0; k < w.samples.size(); ++k) {
        w.samples[k] = static_cast<int16_t>(le16(wav, data + 2 * k));
    }
}

// The levels the recordings are judged by. The voice's peaks pass 10000;
// the music in the book's long pauses stays at or below 700.
constexpr int kSaid = 1500;         // a fragment whose loudest sample passes this says something
constexpr int kVoice = 1000;        // a sample this loud is voice, never music
constexpr int kMusic = 700;         // the loudest the music may be
constexpr int kLongSpanMs = 20000;  // pauses (and ranges) this long may hold music

// The recording's rows in table order, which is also their time order. The pointers refer into
// rows, which must outlive the result.
std::vector<const Row*> rowsOf(const std::vector<Row>& rows, const std::string& wav) {
    std::vector<const Row*> frags;
    for (const Row& r : rows) {
        if (r.wav == wav) {
            frags.push_back(&r);
        }
    }
    return frags;
}

TEST(DemoBookMedia, RecordingsSpeakInsideEveryFragmentAndOnlyMusicSoundsBetween) {
    if (skipWithoutMedia()) {
        GTEST_SKIP() << "media not generated (scripts/lectorio.sh generates them)";
    }
    auto rows = readFragments();
    auto chapters = readChapters();
    int interludes = 0;
    for (const ChapterRow& ch : chapters) {
        Wave w;
        readWave(kDemo / ch.wav, w);
        // An ASSERT inside readWave only returns from readWave, so the test checks for a fatal
        // failure here and stops.
        if (HasFatalFailure()) {
            return;
        }
        auto frags = rowsOf(rows, ch.wav);
        ASSERT_FALSE(frags.empty());
        // The file lasts past its last fragment, also by the player's
        // reckoning (data size over bytes per millisecond, truncated).
        EXPECT_GE(w.dataBytes / (w.bytesPerSecond / 1000),
                  static_cast<uint32_t>(frags.back()->endMs()));
        EXPECT_GE(w.samples.size(), w.at(frags.back()->endMs()));
        // Nothing may sound before the first fragment or after the last.
        EXPECT_EQ(w.loudest(0, w.at(frags.front()->startMs())), 0) << ch.wav << " before the first";
        EXPECT_EQ(w.loudest(w.at(frags.back()->endMs()), w.samples.size()), 0)
            << ch.wav << " after the last";
        for (size_t i = 0; i < frags.size(); ++i) {
            const Row& r = *frags[i];
            EXPECT_GT(w.loudest(w.at(r.startMs()), w.at(r.endMs())), kSaid)
                << ch.wav << ": nothing said in fragment " << r.index;
            if (i + 1 == frags.size()) {
                continue;
            }
            const Row& next = *frags[i + 1];
            int gap = next.startMs() - r.endMs();
            // Gaps of 0–10 ms fall through every branch below and are not checked.
            if (gap < 0) {
                // Overlapping ranges share silence: the two voices never
                // sound at once.
                EXPECT_EQ(w.loudest(w.at(next.startMs()), w.at(r.endMs())), 0)
                    << ch.wav << ": sound where fragments " << r.index << " and " << next.index
                    << " overlap";
            } else if (gap >= kLongSpanMs) {
                // A long pause holds quiet music, not a voice and not dead silence.
                int m = w.loudest(w.at(r.endMs()), w.at(next.startMs()));
                EXPECT_LE(m, kMusic)
                    << ch.wav << ": voice between " << r.index << " and " << next.index;
                EXPECT_GT(m, kMusic / 2)
                    << ch.wav << ": no music between " << r.index << " and " << next.index;
                ++interludes;
            } else if (gap > 10) {
                EXPECT_EQ(w.loudest(w.at(r.endMs()), w.at(next.startMs())), 0)
                    << ch.wav << ": sound between fragments " << r.index << " and " << next.index;
            }
        }
    }
    // The 30 s after the subtitle and the 72.55 s before the closing sentence.
    EXPECT_EQ(interludes, 2);
}

// The narration's pace, measured on the recordings alone: a fragment's
// speaking rate is its characters over the span of its voice inside its
// range (from its first to its last sample loud enough to be voice); a
// chapter's voiced share is the part of its 10 ms frames that sound (a
// sample of at least 100, about -50 dBFS), the music of the long pauses
// left out.
TEST(DemoBookMedia, NarrationAtALearnersPace) {
    if (skipWithoutMedia()) {
        GTEST_SKIP() << "media not generated (scripts/lectorio.sh generates them)";
    }
    auto rows = readFragments();
    auto chapters = readChapters();
    // Pairs sort by rate first, with the fragment index breaking ties, so the sorted list ends
    // with the fastest fragments.
    std::vector<std::pair<double, int>> rates;  // characters a second, fragment
    std::vector<std::pair<double, std::string>> shares;
    for (const ChapterRow& ch : chapters) {
        Wave w;
        readWave(kDemo / ch.wav, w);
        if (HasFatalFailure()) {
            return;
        }
        auto frags = rowsOf(rows, ch.wav);
        std::vector<std::pair<size_t, size_t>> longSpans;
        for (size_t i = 0; i < frags.size(); ++i) {
            const Row& r = *frags[i];
            size_t from = w.at(r.startMs()), to = w.at(r.endMs());
            // The sentinels first = to and last = from stay in place when no sample reaches
            // kVoice. The assert below then reports that fragment.
            size_t first = to, last = from;
            for (size_t k = from; k < to; ++k) {
                if (std::abs(static_cast<int>(w.samples[k])) >= kVoice) {
                    first = std::min(first, k);
                    last = k;
                }
            }
            ASSERT_LT(first, to) << "no voice in fragment " << r.index;
            double seconds = static_cast<double>(last - first + 1) / w.rate;
            // Characters are the fragment's units, last - first + 1. Forty units over 2 s of voice
            // give 20 characters a second.
            rates.emplace_back((r.last - r.first + 1) / seconds, r.index);
            // Long spans cover a fragment that itself lasts 20 s or more, and any 20 s pause after
            // a fragment. In both, quiet music is not counted as voice.
            if (r.endMs() - r.startMs() >= kLongSpanMs) {
                longSpans.emplace_back(from, to);
            }
            if (i + 1 < frags.size() && frags[i + 1]->startMs() - r.endMs() >= kLongSpanMs) {
                longSpans.emplace_back(to, w.at(frags[i + 1]->startMs()));
            }
        }
        // 10 ms frames: rate / 100 samples, so 220 at 22050 Hz. A trailing partial frame is left
        // out of the count.
        const size_t frame = w.rate / 100;
        size_t frames = w.samples.size() / frame, voiced = 0;
        for (size_t f = 0; f < frames; ++f) {
            size_t k = f * frame;
            int m = w.loudest(k, k + frame);
            bool inLongSpan = std::any_of(longSpans.begin(), longSpans.end(), [&](auto span) {
                return k >= span.first && k < span.second;
            });
            // A frame sounds if its peak reaches 100. A frame starting inside a long span is
            // excluded when its peak stays at or below the music level. Only the frame's first
            // sample decides whether it lies in a span.
            voiced += m >= 100 && !(inLongSpan && m <= kMusic) ? 1 : 0;
        }
        shares.emplace_back(static_cast<double>(voiced) / static_cast<double>(frames), ch.wav);
    }
    ASSERT_EQ(rates.size(), 2633u);
    std::sort(rates.begin(), rates.end());
    std::sort(shares.begin(), shares.end());
    const double median = rates[rates.size() / 2].first;
    // With 2633 rates the 90th percentile is rates[2369], since 2633 * 9 / 10 truncates to 2369.
    const double p90 = rates[rates.size() * 9 / 10].first;
    const double shareMedian = shares[shares.size() / 2].first;
    size_t faster = 0;
    // Counts from the top of the sorted rates down while they exceed 24 characters a second.
    while (faster < rates.size() && rates[rates.size() - 1 - faster].first > 24.0) {
        ++faster;
    }
    std::ostringstream report;
    report.precision(3);
    report << "speaking rate: median " << median << ", 90th percentile " << p90 << " characters/s; "
           << faster << " fragments above 24, the fastest:";
    for (size_t k = 0; k < std::min<size_t>(5, rates.size()); ++k) {
        const auto& [rate, index] = rates[rates.size() - 1 - k];
        report << " " << index << " (" << rate << ")";
    }
    report << "\nvoiced share: median " << shareMedian << ", lowest " << shares.front().first
           << " (" << shares.front().second << ")";
    std::cout << report.str() << "\n";
    // Adds the report to the test's recorded properties, such as the XML output, as well as
    // printing it.
    RecordProperty("pace", report.str());
    // A learner's pace: nine fragments in ten no faster than espeak-ng's
    // usual speed, half of them at 19 characters a second or slower.
    EXPECT_LE(median, 19.0);
    EXPECT_LE(p90, 24.0);
    // As in read speech: pauses, not long silences.
    EXPECT_GE(shareMedian, 0.6);
}

TEST(DemoBookMedia, PicturesAreDrawingsThatFitTheirRoom) {
    if (skipWithoutMedia()) {
        GTEST_SKIP() << "media not generated (scripts/lectorio.sh generates them)";
    }
    // The first two letters of the prefix file, without its line feed. Chapter 3's second picture
    // is named prefix + "3_2.bmp".
    std::string prefix = readBytes(kData / "picture_prefix.txt").substr(0, 2);
    for (const auto& p : bookfigures::pictures) {
        std::string name =
            prefix + std::to_string(p.chapter) + "_" + std::to_string(p.number) + ".bmp";
        std::string bmp = readBytes(kDemo / name);
        ASSERT_GT(bmp.size(), 54u) << name;
        ASSERT_EQ(bmp.compare(0, 2, "BM"), 0) << name;
        // BMP header offsets: 10 pixel data offset, 18 width, 22 height, 28 bits per pixel, 30
        // compression.
        int32_t width = static_cast<int32_t>(le32(bmp, 18));
        int32_t height = static_cast<int32_t>(le32(bmp, 22));
        EXPECT_EQ(le16(bmp, 28), 24) << name;
        EXPECT_EQ(le32(bmp, 30), 0u) << name << " uncompressed";
        EXPECT_TRUE(width > 0 && width <= 600) << name;
        // The picture must fit the room its row reserves, which is the advance minus the top
        // offset.
        EXPECT_TRUE(height > 0 && height <= p.advance - p.topOffset) << name << " fits its advance";
        // Each pixel row is padded to a multiple of four bytes: width 101 gives 303 bytes, padded
        // to 304.
        size_t rowBytes = (static_cast<size_t>(width) * 3 + 3) / 4 * 4;
        size_t offset = le32(bmp, 10);
        // The file must end exactly after the padded rows, with no trailing bytes and no
        // truncation.
        ASSERT_EQ(bmp.size(), offset + rowBytes * static_cast<size_t>(height)) << name;
        // A drawing: few flat colours, mostly equal neighbours; noise has
        // thousands of colours and almost no equal neighbours.
        std::set<uint32_t> colours;
        size_t equal = 0, pairs = 0;
        for (int y = 0; y < height; ++y) {
            for (int x = 0; x < width; ++x) {
                size_t at = offset + static_cast<size_t>(y) * rowBytes + static_cast<size_t>(x) * 3;
                // Packs the three bytes of a pixel (blue, green, red) into one value for the
                // colour set.
                uint32_t c = static_cast<unsigned char>(bmp[at]) |
                             (static_cast<unsigned char>(bmp[at + 1]) << 8) |
                             (static_cast<unsigned char>(bmp[at + 2]) << 16);
                colours.insert(c);
                if (x > 0) {
                    ++pairs;
                    // Compares each pixel's three bytes with its left neighbour's. The first pixel
                    // of a row has no left neighbour and is skipped.
                    equal += bmp.compare(at - 3, 3, bmp, at, 3) == 0;
                }
            }
        }
        EXPECT_GE(colours.size(), 4u) << name;
        EXPECT_LE(colours.size(), 64u) << name;
        // More than 80 % of neighbour pairs must be equal. Comparing equal*10 with pairs*8 avoids
        // floating point.
        EXPECT_GT(equal * 10, pairs * 8) << name;
    }
}

}  // namespace
