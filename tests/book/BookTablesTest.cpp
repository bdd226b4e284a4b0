// The build step that turns the book's table files into C++.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "tests/book/BookFiles.h"
#include "tools/booktables/BookTableReader.h"

namespace {

using namespace booktables;

// Fragment files start with a '#' comment line, whose text is not checked, then hold 13
// tab-separated columns per row in the order this header names.
const std::string fragmentHeader =
    "# index\tline\tfirst\tlast\twavName\tstartHours\tstartMinutes\tstartSeconds\t"
    "startMilliseconds\tendHours\tendMinutes\tendSeconds\tendMilliseconds\n";
const std::string goodRow0 = "0\t0\t0\t23\t01 A.wav\t0\t0\t0\t0\t0\t0\t1\t730\n";
const std::string goodRow1 = "1\t1\t0\t15\t01 A.wav\t0\t0\t1\t980\t0\t0\t3\t230\n";

TEST(BookTables, FragmentRowsParse) {
    std::vector<FragmentRecord> rows;
    std::string error;
    ASSERT_TRUE(parseFragments(fragmentHeader + goodRow0 + goodRow1, "f.tsv", rows, error))
        << error;
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[1].line, 1);
    EXPECT_EQ(rows[1].last, 15);
    EXPECT_EQ(rows[1].wavName, u"01 A.wav");
    EXPECT_EQ(rows[1].start.seconds, 1);
    EXPECT_EQ(rows[1].start.milliseconds, 980);
    // total() gives milliseconds: 3 seconds and 230 ms make 3 * 1000 + 230 = 3230.
    EXPECT_EQ(rows[1].end.total(), 3230);

    // Windows line ends, a byte-order mark and no final line feed are fine.
    std::string crlf = "\xEF\xBB\xBF" + fragmentHeader + goodRow0 + goodRow1;
    // Drop the final line feed, then put a carriage return before each remaining one; after an
    // insert the line feed sits at p + 1, so the search resumes at p + 2.
    crlf.pop_back();
    for (std::size_t p = crlf.find('\n'); p != std::string::npos; p = crlf.find('\n', p + 2)) {
        crlf.insert(p, "\r");
    }
    // rows ends with two entries, not four, so a parse replaces what the vector held.
    ASSERT_TRUE(parseFragments(crlf, "f.tsv", rows, error)) << error;
    EXPECT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[1].end.milliseconds, 230);
}

TEST(BookTables, MalformedFragmentRowsNameFileAndLine) {
    struct Case {
        const char* name;
        std::string text;
        std::string error;  // expected start of the message
    };
    const Case cases[] = {
        {"empty file", "", "f.tsv:1: empty file"},
        {"no comment line", goodRow0, "f.tsv:1: the first line must be a '#' comment"},
        {"header only", fragmentHeader, "f.tsv:1: no rows"},
        {"missing column", fragmentHeader + "0\t0\t0\t23\t01 A.wav\t0\t0\t0\t0\t0\t0\t1\n",
         "f.tsv:2: expected 13 tab-separated columns, found 12"},
        {"extra column", fragmentHeader + goodRow0.substr(0, goodRow0.size() - 1) + "\t5\n",
         "f.tsv:2: expected 13 tab-separated columns, found 14"},
        {"blank line inside", fragmentHeader + goodRow0 + "\n" + goodRow1, "f.tsv:3: empty line"},
        {"letters in a number",
         fragmentHeader + "0\t0\tx\t23\t01 A.wav\t0\t0\t0\t0\t0\t0\t1\t730\n",
         "f.tsv:2: first is not a number"},
        {"negative number", fragmentHeader + "0\t-1\t0\t23\t01 A.wav\t0\t0\t0\t0\t0\t0\t1\t730\n",
         "f.tsv:2: line is not a number"},
        {"number past int32",
         fragmentHeader + "0\t0\t0\t2147483648\t01 A.wav\t0\t0\t0\t0\t0\t0\t1\t730\n",
         "f.tsv:2: last is not a number"},
        {"empty wav name", fragmentHeader + "0\t0\t0\t23\t\t0\t0\t0\t0\t0\t0\t1\t730\n",
         "f.tsv:2: wavName is empty"},
        {"bad UTF-8", fragmentHeader + "0\t0\t0\t23\t01 \xC3(.wav\t0\t0\t0\t0\t0\t0\t1\t730\n",
         "f.tsv:2: wavName is not valid UTF-8"},
        {"index out of order", fragmentHeader + goodRow0 + "2" + goodRow1.substr(1),
         "f.tsv:3: index 2 out of order, expected 1"},
        {"first after last", fragmentHeader + "0\t0\t24\t23\t01 A.wav\t0\t0\t0\t0\t0\t0\t1\t730\n",
         "f.tsv:2: first is after last"},
        {"line going back",
         fragmentHeader + "0\t5\t0\t23\t01 A.wav\t0\t0\t0\t0\t0\t0\t1\t730\n" + goodRow1,
         "f.tsv:3: line is lower than the previous row's"},
        {"seconds not normalised",
         fragmentHeader + "0\t0\t0\t23\t01 A.wav\t0\t0\t60\t0\t0\t1\t1\t730\n",
         "f.tsv:2: start is not a normalised time"},
        {"end before start", fragmentHeader + "0\t0\t0\t23\t01 A.wav\t0\t0\t2\t0\t0\t0\t1\t730\n",
         "f.tsv:2: start is not before end"},
    };
    // Every case is refused. Indices must run 0, 1, 2 in order, line must not decrease, first must
    // not pass last, and times must be normalised with start before end; in "end before start" the
    // start, 2000 ms, follows the end, 1730 ms.
    for (const Case& c : cases) {
        std::vector<FragmentRecord> rows;
        std::string error;
        EXPECT_FALSE(parseFragments(c.text, "f.tsv", rows, error)) << c.name;
        EXPECT_EQ(error.substr(0, c.error.size()), c.error) << c.name << ": " << error;
    }
}

TEST(BookTables, MalformedChapterPictureAndPrefixFiles) {
    const std::string chapters = "# number\ttitle\tseekOffset\twavName\n";
    const std::string pictures = "# anchorLine\tid\tchapter\tnumber\ttopOffset\tadvance\n";
    struct Case {
        const char* name;
        int kind;  // 0 chapters, 1 pictures, 2 prefix
        std::string text;
        std::string error;
    };
    // Chapters are numbered from 1 in order, each with a title and a wav name no other chapter
    // uses. Picture anchors strictly increase, each id appears once below the row count, and
    // chapter and number start at 1. The prefix file holds two ASCII letters on one line.
    const Case cases[] = {
        {"chapter numbers start at 1", 0, chapters + "2\tDeux\t0\t02 Deux.wav\n",
         "c.tsv:2: chapter number 2 out of order, expected 1"},
        {"empty title", 0, chapters + "1\t\t0\t01 .wav\n", "c.tsv:2: title is empty"},
        {"two chapters, one wav", 0, chapters + "1\tUn\t0\t01 Un.wav\n2\tDeux\t9\t01 Un.wav\n",
         "c.tsv:3: wavName already used"},
        {"anchors must increase", 1, pictures + "4\t0\t1\t1\t40\t300\n4\t1\t1\t2\t20\t160\n",
         "p.tsv:3: anchorLine is not after the previous row's"},
        {"id beyond the table", 1, pictures + "4\t1\t1\t1\t40\t300\n",
         "p.tsv:2: id 1 is repeated or not below the row count"},
        {"chapter 0", 1, pictures + "4\t0\t0\t1\t40\t300\n", "p.tsv:2: chapter and number start"},
        {"three-letter prefix", 2, "abc\n", "x.txt:1: the prefix must be two ASCII letters"},
        {"digits in the prefix", 2, "a1\n", "x.txt:1: the prefix must be two ASCII letters"},
        {"second line", 2, "ab\ncd\n", "x.txt:2: the prefix file holds one line only"},
    };
    for (const Case& c : cases) {
        std::string error;
        bool ok = true;
        if (c.kind == 0) {
            std::vector<ChapterRecord> rows;
            ok = parseChapters(c.text, "c.tsv", rows, error);
        } else if (c.kind == 1) {
            std::vector<PictureRecord> rows;
            ok = parsePictures(c.text, "p.tsv", rows, error);
        } else {
            std::u16string prefix;
            ok = parsePrefix(c.text, "x.txt", prefix, error);
        }
        EXPECT_FALSE(ok) << c.name;
        EXPECT_EQ(error.substr(0, c.error.size()), c.error) << c.name << ": " << error;
    }
    std::u16string prefix;
    std::string error;
    // A carriage return before the line feed is accepted and left out of the prefix.
    EXPECT_TRUE(parsePrefix("ab\r\n", "x.txt", prefix, error)) << error;
    EXPECT_EQ(prefix, u"ab");
}

Tables smallTables() {
    Tables t;
    std::string error;
    EXPECT_TRUE(parseChapters("#\n1\tUn\t0\t01 Un.wav\n2\tDeux\t10\t02 Deux.wav\n", "c", t.chapters,
                              error));
    EXPECT_TRUE(
        parseFragments("#\n0\t0\t0\t1\t01 Un.wav\t0\t0\t0\t0\t0\t0\t1\t0\n"
                       "1\t1\t0\t1\t02 Deux.wav\t0\t0\t0\t0\t0\t0\t1\t0\n",
                       "f", t.fragments, error));
    EXPECT_TRUE(parsePictures("#\n3\t0\t2\t1\t25\t300\n", "p", t.pictures, error));
    t.picturePrefix = u"ab";
    return t;
}

TEST(BookTables, ChecksBetweenTables) {
    std::string error;
    Tables t = smallTables();
    // Expected{2, 2, 1} matches these tables; its first field is the fragment row count, which the
    // 2633 case violates.
    EXPECT_TRUE(checkTables(t, Expected{2, 2, 1}, error)) << error;

    EXPECT_FALSE(checkTables(t, Expected{2633, 2, 1}, error));
    EXPECT_EQ(error, "fragments.tsv:0: 2 rows, the book has 2633");

    t = smallTables();
    t.fragments[1].wavName = u"03 Trois.wav";
    EXPECT_FALSE(checkTables(t, Expected{}, error));
    EXPECT_EQ(error.substr(0, 16), "fragments.tsv:3:");

    t = smallTables();
    std::swap(t.fragments[0].wavName, t.fragments[1].wavName);  // chapter 2 before chapter 1
    // Fragments must follow chapter order, judged by the chapter that owns each wav.
    EXPECT_FALSE(checkTables(t, Expected{}, error));
    EXPECT_NE(error.find("fragments.tsv:3: fragment of chapter 1 after chapter 2"),
              std::string::npos)
        << error;

    t = smallTables();
    // Only two chapters exist, so chapter 3 is refused on the picture's own line, 2.
    t.pictures[0].chapter = 3;
    EXPECT_FALSE(checkTables(t, Expected{}, error));
    EXPECT_EQ(error.substr(0, 15), "pictures.tsv:2:");
}

TEST(BookTables, GeneratedSourceIsPlainAsciiWithEscapes) {
    Tables t = smallTables();
    t.chapters[0].title = u"\"Qu'est-ce?\" \\ \u00E9t\u00E9 \U0001F600";
    const std::string source = generateSource(t, true);
    EXPECT_NE(source.find(R"(u"\"Qu'est-ce\?\" \\ \u00E9t\u00E9 \U0001F600")"), std::string::npos)
        << source;
    // Fragment rows are written as {line, first, last, wav name constant, start, end}, with times
    // as {hours, minutes, seconds, milliseconds}; picture rows keep their six columns in file
    // order.
    EXPECT_NE(source.find("{0, 0, 1, wavName0, {0, 0, 0, 0}, {0, 0, 1, 0}},"), std::string::npos)
        << source;
    EXPECT_NE(source.find("{3, 0, 2, 1, 25, 300},"), std::string::npos);
    EXPECT_NE(source.find("bool fromBookData() { return true; }"), std::string::npos);
    // Every character must be a line feed or printable ASCII, 0x20 to 0x7E.
    for (char c : source) {
        ASSERT_TRUE(c == '\n' || (c >= 0x20 && c < 0x7F)) << int(c);
    }
}

TEST(BookTables, ToolReadsAFolderAndReportsFaults) {
    booktest::BookFolder folder;
    // LECTORIO_SOURCE_DIR must be defined at build time; this folder holds the four table files
    // copied below.
    const auto fixtures = std::filesystem::path(LECTORIO_SOURCE_DIR) / "tests/fixtures/booktables";
    const auto at = [&](const char* name) { return (folder.path() / name).string(); };
    std::string error;

    // The stand-in tables of the tests convert.
    ASSERT_EQ(runTool({fixtures.string(), at("out.cpp")}, error), 0) << error;
    std::ifstream in(at("out.cpp"));
    std::stringstream out;
    out << in.rdbuf();
    // Non-ASCII title characters arrive escaped in the written file.
    EXPECT_NE(out.str().find(R"(u"La For\u00EAt d'\u00E9t\u00E9")"), std::string::npos);
    EXPECT_NE(out.str().find("return false;"), std::string::npos);  // not the book's data

    // With the book's row counts they are refused.
    EXPECT_EQ(
        runTool({fixtures.string(), at("out2.cpp"), "--book-data", "--expect", "2633", "27", "45"},
                error),
        1);
    EXPECT_NE(error.find("fragments.tsv:0: 8 rows, the book has 2633"), std::string::npos) << error;
    EXPECT_FALSE(std::filesystem::exists(at("out2.cpp")));

    // A malformed row names the file and its line; nothing is written.
    const std::filesystem::path bad = folder.path() / "bad";
    // A copy of the tables that can be damaged without touching the originals.
    std::filesystem::create_directory(bad);
    for (const char* name :
         {"fragments.tsv", "chapters.tsv", "pictures.tsv", "picture_prefix.txt"}) {
        std::filesystem::copy_file(fixtures / name, bad / name);
    }
    {
        // The stream closes at the end of this block, so the row is on disk before runTool reads
        // the file.
        std::ofstream pictures(bad / "pictures.tsv", std::ios::app);
        pictures << "20\t3\t3\t1\t25\n";
    }
    EXPECT_EQ(runTool({bad.string(), at("out3.cpp")}, error), 1);
    EXPECT_EQ(error,
              (bad / "pictures.tsv").string() + ":5: expected 6 tab-separated columns, found 5");
    EXPECT_FALSE(std::filesystem::exists(at("out3.cpp")));

    std::filesystem::remove(bad / "chapters.tsv");
    EXPECT_EQ(runTool({bad.string(), at("out3.cpp")}, error), 1);
    EXPECT_NE(error.find("chapters.tsv:0: cannot be opened"), std::string::npos) << error;

    // Without an output path runTool returns 2, apart from the status 1 of table faults.
    EXPECT_EQ(runTool({bad.string()}, error), 2);
}

}  // namespace
