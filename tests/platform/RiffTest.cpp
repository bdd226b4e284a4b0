/*
 * Tests RiffFile's chunk walk over files written into a TestFolder. Descending finds the WAVE form
 * and then named chunks inside a parent, stepping over other chunks and their pad bytes; ascending
 * leaves a chunk so the next search continues past it. The cases with sizes near 2^32 and cut
 * headers check that a search ends instead of wrapping or reading past the file, and reads are
 * bounded by the file rather than the chunk.
 */
#include <gtest/gtest.h>

#include "platform/Riff.h"
#include "support/TestFolder.h"
#include "support/WavBytes.h"

namespace {

using namespace wavbytes;
using platform::fourCharacterCode;
using platform::RiffChunk;
using platform::RiffFile;
using platform::RiffFind;

// Form type asked for at the top level.
constexpr std::uint32_t wave = fourCharacterCode('W', 'A', 'V', 'E');

class Riff : public ::testing::Test {
protected:
    // Writes the bytes to t.riff in the folder and opens it; the table-driven test reuses the name
    // after closing.
    bool open(const std::string& bytes) {
        folder.write("t.riff", bytes);
        return file.open(folder.path / "t.riff");
    }
    // Sets the id from the four characters and searches inside parent.
    bool find(RiffChunk& c, const RiffChunk* parent, const char* id) {
        c.id = fourCharacterCode(id[0], id[1], id[2], id[3]);
        return file.descend(c, parent, RiffFind::chunk);
    }
    bool findWave(RiffChunk& c) {
        c.formType = wave;
        return file.descend(c, nullptr, RiffFind::riff);
    }
    // A failed read, a negative count, gives an empty string; a short read keeps only the bytes
    // got.
    std::string readAll(std::uint32_t n) {
        std::string s(n, '\0');
        const auto got = file.read(s.data(), n);
        s.resize(got < 0 ? 0 : static_cast<std::size_t>(got));
        return s;
    }

    TestFolder folder;
    RiffFile file;
};

TEST_F(Riff, FindsChunksPastOddOnesAndTheirPadBytes) {
    ASSERT_TRUE(open(riff("WAVE", chunk("LIST", std::string("INFOabc")) +  // 7 bytes + pad
                                      chunk("junk", "x") + chunk("fmt ", "0123456789abcdef") +
                                      chunk("data", "hello"))));
    RiffChunk top;
    ASSERT_TRUE(findWave(top));
    // The RIFF chunk's data starts after its 8-byte header.
    EXPECT_EQ(top.dataOffset, 8u);
    EXPECT_EQ(file.position(), 12u);  // past the form type

    RiffChunk fmt;
    ASSERT_TRUE(find(fmt, &top, "fmt "));
    EXPECT_EQ(fmt.size, 16u);
    // 12 bytes of RIFF header and form type, 16 for LIST (8 header, 7 data, 1 pad), 10 for junk
    // (8, 1, 1 pad), then fmt's 8-byte header: 46.
    EXPECT_EQ(fmt.dataOffset, 12u + 16 + 10 + 8);
    EXPECT_EQ(readAll(4), "0123");
    // Ascending leaves fmt, so the search for data continues after it.
    ASSERT_TRUE(file.ascend(fmt));

    RiffChunk data;
    ASSERT_TRUE(find(data, &top, "data"));
    EXPECT_EQ(data.size, 5u);
    // Reads are bounded by the file, not the chunk: the pad byte comes too.
    EXPECT_EQ(readAll(100), std::string("hello\0", 6));
    EXPECT_EQ(readAll(100), "");
}

TEST_F(Riff, FindsTheWaveFormPastAnotherRiffForm) {
    // The AVI form comes first and has to be skipped whole.
    ASSERT_TRUE(open(riff("AVI ", chunk("avih", "12")) + riff("WAVE", chunk("data", "ab"))));
    RiffChunk top;
    ASSERT_TRUE(findWave(top));
    RiffChunk data;
    ASSERT_TRUE(find(data, &top, "data"));
    EXPECT_EQ(readAll(2), "ab");
}

TEST_F(Riff, SearchStaysInsideTheParent) {
    // The RIFF chunk declares 4 + 10 bytes; a data chunk follows outside it.
    ASSERT_TRUE(open(chunkSized("RIFF", 14, "WAVE" + chunk("fmt ", "12")) + chunk("data", "zz")));
    RiffChunk top;
    ASSERT_TRUE(findWave(top));
    RiffChunk data;
    // data lies past the 14 bytes the RIFF chunk declares, so it is not found though the file
    // holds it.
    EXPECT_FALSE(find(data, &top, "data"));
}

// Sizes near 2^32 and files cut short must end the search, never wrap it
// around or read past the file.
TEST_F(Riff, HugeSizesAndCutHeadersEndTheSearch) {
    // 0xFFFFFFF0 added to a 32-bit offset would wrap; 0xFFFFFFFF plus its pad byte reaches 2^32; a
    // RIFF of 2^32 − 1 is bounded by the file, so data inside is still found; the cut data header
    // has 5 of its 8 bytes; a RIFF size of 3 leaves no room for a 4-byte form type. findsData is
    // checked only when findsWave holds.
    const struct {
        const char* name;
        std::string bytes;
        bool findsWave;
        bool findsData;
    } cases[] = {
        {"skipped chunk's size reaches past the file",
         riff("WAVE", chunkSized("LIST", 0xFFFFFFF0u, "abcd") + chunk("data", "ok")), true, false},
        {"skipped chunk of the largest odd size",
         riff("WAVE", chunkSized("junk", 0xFFFFFFFFu, "") + chunk("data", "ok")), true, false},
        {"RIFF size of 2^32 - 1", chunkSized("RIFF", 0xFFFFFFFFu, "WAVE" + chunk("data", "ok")),
         true, true},
        {"data header cut by the end of the file",
         chunkSized("RIFF", 12, "WAVE" + std::string("data\x02", 5)), true, false},
        {"RIFF header cut", std::string("RIFF\x10\0\0\0WA", 10), false, false},
        {"RIFF too small for a form type", chunkSized("RIFF", 3, "WAV"), false, false},
        {"empty file", std::string(), false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(open(c.bytes));
        RiffChunk top;
        ASSERT_EQ(findWave(top), c.findsWave);
        if (c.findsWave) {
            RiffChunk data;
            EXPECT_EQ(find(data, &top, "data"), c.findsData);
        }
        // Closed before the next case writes the same file again.
        file.close();
    }
}

TEST_F(Riff, AFoundChunkKeepsItsStoredSizeAndReadsComeUpShort) {
    // 15 = 4 form type + 8 data header + 3 data bytes, while data itself declares 1000.
    ASSERT_TRUE(open(chunkSized("RIFF", 15, "WAVE" + chunkSized("data", 1000, "abc"))));
    RiffChunk top;
    ASSERT_TRUE(findWave(top));
    RiffChunk data;
    ASSERT_TRUE(find(data, &top, "data"));
    // The size is the one stored, not what the file holds.
    EXPECT_EQ(data.size, 1000u);
    EXPECT_EQ(readAll(1000), "abc");
    ASSERT_TRUE(file.seek(1u << 20));  // past the end: allowed, reads nothing
    EXPECT_EQ(readAll(10), "");
    // Seeks take absolute file offsets: one past the data's start skips the a.
    ASSERT_TRUE(file.seek(data.dataOffset + 1));
    EXPECT_EQ(readAll(10), "bc");
}

TEST_F(Riff, NothingWorksWithoutAFile) {
    // A failed open leaves the file closed; searching, reading and seeking then all fail, read
    // with -1.
    EXPECT_FALSE(file.open(folder.path / "missing.wav"));
    EXPECT_FALSE(file.isOpen());
    RiffChunk c;
    EXPECT_FALSE(findWave(c));
    EXPECT_EQ(file.read(&c, 1), -1);
    EXPECT_FALSE(file.seek(0));
}

}  // namespace
