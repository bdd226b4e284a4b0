/*
 * Checks the chapter list and picture placement of the book layer, and the headless bitmap loader
 * that picture placement relies on. The chapter tests give rows to buildChapters, or use the
 * compiled chapters(). They check headings made of "Le Chapitre", a Roman numeral and the title,
 * and menu ids that count up from 7000, which chapterIndexFromCommand maps back to indices. The
 * picture tests write BMP bytes with the bmp helper into a BookFolder. They then run layOut, which
 * calls PicturePlacement::reset once and place after each 20-pixel line, and compare the line
 * starts with and without picture rows. The headless load log and live-bitmap count show which
 * files were opened and that every loaded bitmap is released again.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "book/BookTables.h"
#include "book/Chapters.h"
#include "book/Pictures.h"
#include "platform/Bitmap.h"
#include "platform/headless/Headless.h"
#include "tests/book/BookFiles.h"

namespace {

using booktest::BookFolder;

TEST(Chapters, RomanNumerals) {
    // The empty results for 0 and 4000 mark both values as outside the range romanNumeral writes,
    // while 4, 9, 40 and 1994 cover the subtractive forms such as IV and CM.
    const std::pair<int, const char16_t*> cases[] = {
        {1, u"I"},      {4, u"IV"},  {9, u"IX"},         {14, u"XIV"}, {19, u"XIX"},
        {27, u"XXVII"}, {40, u"XL"}, {1994, u"MCMXCIV"}, {0, u""},     {4000, u""},
    };
    for (const auto& [n, roman] : cases) {
        // Streaming n labels a failing case with the number that was converted.
        EXPECT_EQ(romanNumeral(n), roman) << n;
    }
}

TEST(Chapters, BuiltFromRows) {
    // Each row gives the chapter number, title, seek offset and wav name. The expectations below
    // show that seek offset and wav name pass through unchanged and only the heading is composed.
    const booktables::ChapterRow rows[] = {
        {1, u"Le Phare", 0, u"01 Le Phare.wav"},
        {2, u"La For\u00EAt", 2599, u"02 La For\u00EAt.wav"},
        {3, u"Fin", 6335, u"03 Fin.wav"},
    };
    SafeArray<Chapter> list;
    ASSERT_TRUE(buildChapters(rows, list));
    ASSERT_EQ(list.count(), 3u);
    EXPECT_EQ(list.at(0).heading.view(), u"Le Chapitre I - Le Phare");
    EXPECT_EQ(list.at(1).heading.view(), u"Le Chapitre II - La For\u00EAt");
    // The heading's count includes a terminator, so it is one more than the length of its view.
    EXPECT_EQ(list.at(2).heading.count(), list.at(2).heading.view().size() + 1);  // terminated
    for (int i = 0; i < 3; ++i) {
        // Menu ids are 7000 plus the index, so chapter i answers the command 7000 + i.
        EXPECT_EQ(list.at(i).menuId, 7000 + i);
        EXPECT_EQ(list.at(i).seekOffset, rows[i].seekOffset);
        EXPECT_EQ(list.at(i).wavName.view(), rows[i].wavName);
    }
    // A command past the list reaches the default chapter: seek offset 0.
    EXPECT_EQ(list.at(chapterIndexFromCommand(7003)).seekOffset, 0);
}

TEST(Chapters, CommandIdsMapToIndices) {
    EXPECT_EQ(chapterIndexFromCommand(7000), 0);
    EXPECT_EQ(chapterIndexFromCommand(7026), 26);
    // Only the low 16 bits are read: (1 << 16) | 7005 has 7005 in its low word, which gives index
    // 5.
    EXPECT_EQ(chapterIndexFromCommand((1u << 16) | 7005u), 5);  // only the low word counts
    // Ids below 7000 give -1 rather than a negative offset from 7000.
    EXPECT_EQ(chapterIndexFromCommand(6999), -1);
}

TEST(Chapters, CompiledTableGivesOneChapterPerRow) {
    const SafeArray<Chapter>& list = chapters();
    const auto rows = booktables::chapterRows();
    ASSERT_EQ(list.count(), rows.size());
    // chapters() hands back the same object on every call, so comparing addresses shows the list
    // is built once.
    EXPECT_EQ(&list, &chapters());
    // The numerals written out, so that the headings are checked against
    // something other than the formula that made them.
    const char16_t* numerals[] = {u"I",    u"II",    u"III",  u"IV",    u"V",    u"VI",   u"VII",
                                  u"VIII", u"IX",    u"X",    u"XI",    u"XII",  u"XIII", u"XIV",
                                  u"XV",   u"XVI",   u"XVII", u"XVIII", u"XIX",  u"XX",   u"XXI",
                                  u"XXII", u"XXIII", u"XXIV", u"XXV",   u"XXVI", u"XXVII"};
    // The numeral table covers 27 chapters; the assert keeps numerals[i] inside it for a longer
    // compiled table.
    ASSERT_LE(list.count(), std::size(numerals));
    for (std::uint32_t i = 0; i < list.count(); ++i) {
        EXPECT_EQ(list.at(i).menuId, 7000 + static_cast<int>(i));
        EXPECT_EQ(list.at(i).heading.view(),
                  std::u16string(u"Le Chapitre ") + numerals[i] + u" - " + rows[i].title)
            << i;
    }
    // The first compiled chapter starts at seek offset 0.
    EXPECT_EQ(list.at(0).seekOffset, 0);
}

// A BMP file: 14-byte file header, then an info header of infoSize bytes.
std::string bmp(int width, int height, std::uint32_t infoSize = 40) {
    std::string b = "BM";
    // Writes v little-endian into `bytes` bytes; put(54, 4), for example, appends 0x36, 0, 0, 0.
    const auto put = [&b](std::uint32_t v, int bytes) {
        for (int i = 0; i < bytes; ++i) {
            b += static_cast<char>((v >> (8 * i)) & 0xFF);
        }
    };
    // The file size counts the 14-byte file header, the info header and the four bytes of pixel
    // data appended at the end: 58 for the default 40-byte header.
    put(14 + infoSize + 4, 4);  // file size
    put(0, 4);
    put(14 + infoSize, 4);  // pixel offset
    put(infoSize, 4);
    // A 12-byte info header is the BMP core layout, with 16-bit width and height fields.
    if (infoSize == 12) {
        put(static_cast<std::uint32_t>(width), 2);
        put(static_cast<std::uint32_t>(height), 2);
        put(1, 2);
        put(24, 2);
    } else {
        put(static_cast<std::uint32_t>(width), 4);
        // A negative height such as -32 is stored in two's complement and marks rows stored
        // top-down; the loader is expected to report 32.
        put(static_cast<std::uint32_t>(height), 4);
        put(1, 2);
        put(24, 2);
        b.append(infoSize - 12, '\0');
    }
    // Four zero bytes stand for the pixel data that the pixel offset points at.
    b.append(4, '\0');
    return b;
}

TEST(Bitmaps, HeadlessLoaderReadsTheSizeOrGivesNull) {
    struct Case {
        const char* name;
        // An empty byte string makes the loop below delete the file, so the loader sees no file at
        // all.
        std::string bytes;    // empty: no file
        platform::Size size;  // (0, 0): null expected
    };
    // Only the first three cases are readable bitmaps; the rest expect a null handle and size (0,
    // 0).
    const Case cases[] = {
        {"info header", bmp(120, 80), {120, 80}},
        {"top-down rows", bmp(64, -32), {64, 32}},
        {"core header", bmp(17, 9, 12), {17, 9}},
        {"missing file", "", {0, 0}},
        {"not a bitmap", "GIF89a and more bytes than a header", {0, 0}},
        {"truncated header", bmp(120, 80).substr(0, 20), {0, 0}},
        {"zero width", bmp(0, 80), {0, 0}},
    };
    BookFolder folder;
    headless::clearBitmapLoads();
    for (const Case& c : cases) {
        if (!c.bytes.empty()) {
            folder.writeBytes("picture.bmp", c.bytes);
        } else {
            // The file is removed, not just left unwritten, because an earlier case wrote
            // picture.bmp into the same folder.
            std::filesystem::remove(folder.path() / "picture.bmp");
        }
        // The live count is taken per case, so a bitmap leaked by one case shows up in that case's
        // message.
        const int liveBefore = headless::liveBitmaps();
        platform::BitmapHandle b = platform::loadBitmap(folder.path() / "picture.bmp");
        // A handle is expected exactly when the case's width is non-zero.
        EXPECT_EQ(b != nullptr, c.size.cx != 0) << c.name;
        // bitmapSize of a null handle is expected to be (0, 0), which matches the failing cases.
        EXPECT_EQ(platform::bitmapSize(b), c.size) << c.name;
        EXPECT_EQ(headless::liveBitmaps(), liveBefore + (b != nullptr ? 1 : 0)) << c.name;
        // releaseBitmap is called on null handles too, and the count must stay at liveBefore
        // afterwards.
        platform::releaseBitmap(b);
        EXPECT_EQ(headless::liveBitmaps(), liveBefore) << c.name;
    }
    // Every load attempt is logged, failed ones included, giving seven entries; entry 3 is the
    // missing file, logged as not loaded.
    ASSERT_EQ(headless::bitmapLoads().size(), std::size(cases));
    // The log keeps the bare file name without the folder.
    EXPECT_EQ(headless::bitmapLoads()[0].fileName, u"picture.bmp");
    EXPECT_TRUE(headless::bitmapLoads()[0].loaded);
    EXPECT_FALSE(headless::bitmapLoads()[3].loaded);
}

// Anchors 4, 6, 7 and 12; chapter and number form the file name, topOffset is the gap below the
// anchor line and advance is the room the picture takes below it.
const booktables::PictureRow pictureRows[] = {
    // anchorLine, id, chapter, number, topOffset, advance
    {4, 0, 1, 1, 40, 300},
    {6, 1, 1, 2, 20, 160},
    {7, 2, 2, 1, 25, 450},
    {12, 3, 17, 2, 25, 550},
};

// Lays out `lines` lines of 20 pixels each, placing pictures after each
// line; returns the y at which every line starts.
std::vector<std::int32_t> layOut(const PicturePlacement& placement, SafeArray<Picture>& pictures,
                                 int lines) {
    std::vector<std::int32_t> starts;
    // reset comes before the first line so that each layout pass starts from a freshly prepared
    // picture array.
    placement.reset(pictures);
    std::int32_t y = 0;
    for (int line = 0; line < lines; ++line) {
        starts.push_back(y);
        y += 20;
        // place gets the bottom of the line just laid out; pictures anchored on this line move y
        // down by their advance, which shifts every later line.
        placement.place(pictures, line, y);
    }
    return starts;
}

TEST(Pictures, FileNamesFromPrefixChapterAndNumber) {
    // With no folder given, fileName is the prefix, the chapter, an underscore, the number and
    // ".bmp": chapter 17, number 2 gives ab17_2.bmp.
    const PicturePlacement placement(pictureRows, u"ab");
    EXPECT_EQ(placement.fileName(pictureRows[0]), u"ab1_1.bmp");
    EXPECT_EQ(placement.fileName(pictureRows[3]), u"ab17_2.bmp");
}

TEST(Pictures, PlacementReservesRoomWithoutBitmaps) {
    BookFolder folder;  // no bitmap files here
    const PicturePlacement placement(pictureRows, u"ab", folder.path());
    // With no rows, this placement adds no room and gives the baseline to compare against.
    const PicturePlacement none(std::span<const booktables::PictureRow>(), u"ab");
    SafeArray<Picture> pictures;
    SafeArray<Picture> nothing;
    const auto with = layOut(placement, pictures, 14);
    const auto without = layOut(none, nothing, 14);

    EXPECT_EQ(with[4], without[4]);
    EXPECT_EQ(with[5] - without[5], 300);  // the picture after line 4
    EXPECT_EQ(with[7] - without[7], 300 + 160);
    EXPECT_EQ(with[8] - without[8], 300 + 160 + 450);  // consecutive anchors 6 and 7
    EXPECT_EQ(with[13] - without[13], 300 + 160 + 450 + 550);

    ASSERT_EQ(pictures.count(), 4u);
    EXPECT_EQ(pictures.at(0).top, with[4] + 20 + 40);  // below line 4, plus the gap
    EXPECT_EQ(pictures.at(1).top, with[6] + 20 + 20);
    for (std::uint32_t id = 0; id < 4; ++id) {
        // Every placed picture gets left 300 whether or not its bitmap was found.
        EXPECT_EQ(pictures.at(id).left, 300) << id;
        // No files exist, so every bitmap stays null while its room is still reserved.
        EXPECT_EQ(pictures.at(id).bitmap, nullptr) << id;
    }
}

TEST(Pictures, BitmapsAreLoadedAndReleasedWithoutMovingTheText) {
    BookFolder folder;
    // Only the file of chapter 1, number 2 (picture id 1) exists.
    folder.writeBytes("ab1_2.bmp", bmp(200, 150));
    const PicturePlacement placement(pictureRows, u"ab", folder.path());
    headless::clearBitmapLoads();
    const int liveBefore = headless::liveBitmaps();
    std::vector<std::int32_t> starts;
    {
        SafeArray<Picture> pictures;
        starts = layOut(placement, pictures, 14);
        ASSERT_NE(pictures.at(1).bitmap, nullptr);
        EXPECT_EQ(platform::bitmapSize(pictures.at(1).bitmap), (platform::Size{200, 150}));
        EXPECT_EQ(pictures.at(0).bitmap, nullptr);
        EXPECT_EQ(headless::liveBitmaps(), liveBefore + 1);

        // A second layout pass starts from null bitmaps and releases the old one.
        EXPECT_EQ(layOut(placement, pictures, 14), starts);
        // The count stays at one extra bitmap: the old one is released and a new one loaded in its
        // place.
        EXPECT_EQ(headless::liveBitmaps(), liveBefore + 1);
        // reset alone releases the bitmaps and sets them back to null.
        placement.reset(pictures);
        EXPECT_EQ(pictures.at(1).bitmap, nullptr);
        EXPECT_EQ(headless::liveBitmaps(), liveBefore);
        // A third pass loads the bitmap again, so releasing it falls to the array's destructor at
        // the end of the block.
        layOut(placement, pictures, 14);
    }
    EXPECT_EQ(headless::liveBitmaps(), liveBefore);  // released with the array

    std::vector<std::u16string> names;
    for (const auto& load : headless::bitmapLoads()) {
        names.push_back(load.fileName);
    }
    const std::vector<std::u16string> pass = {u"ab1_1.bmp", u"ab1_2.bmp", u"ab2_1.bmp",
                                              u"ab17_2.bmp"};
    // Each of the three passes tries all four files in table order whether they exist or not,
    // giving 12 log entries; only the first pass is compared.
    ASSERT_EQ(names.size(), 3 * pass.size());
    EXPECT_TRUE(std::equal(pass.begin(), pass.end(), names.begin()));
}

TEST(Pictures, ShortBookPlacesOnlyThePicturesOfExistingLines) {
    BookFolder folder;
    const PicturePlacement placement(pictureRows, u"ab", folder.path());
    SafeArray<Picture> pictures;
    layOut(placement, pictures, 7);  // lines 0..6: anchors 4 and 6 exist
    EXPECT_EQ(pictures.at(0).left, 300);
    EXPECT_EQ(pictures.at(1).left, 300);
    // Pictures whose anchor line never comes keep left 0 and top 0.
    EXPECT_EQ(pictures.at(2).left, 0);
    EXPECT_EQ(pictures.at(2).top, 0);
    EXPECT_EQ(pictures.at(3).left, 0);
}

TEST(Pictures, CompiledTablePrefixAndIds) {
    // The default constructor takes the compiled table and prefix.
    const PicturePlacement placement;
    const auto table = placement.table();
    ASSERT_EQ(table.size(), booktables::pictureRows().size());
    ASSERT_FALSE(table.empty());
    const std::u16string prefix = booktables::picturePrefix();
    // The compiled prefix is two units long, and it must begin every file name.
    EXPECT_EQ(prefix.size(), 2u);
    EXPECT_EQ(placement.fileName(table[0]).substr(0, 2), prefix);
    SafeArray<Picture> pictures;
    // reset succeeds and sizes the array to one picture per table row.
    ASSERT_TRUE(placement.reset(pictures));
    EXPECT_EQ(pictures.count(), table.size());
}

}  // namespace
