/*
 * Tests WavReader on WAV files written into a test folder, with sound going to the headless
 * wave-out device, whose opens, writes and completions the tests inspect. The fixture's open()
 * writes the bytes, captures stderr while openWavFile parses the file and opens a device, and
 * keeps the diagnostic in said. offsets() sets the format and data size by hand to check
 * range-to-byte arithmetic without a file. readRange() drives computeRangeOffsets, seekRangeStart
 * and readNextBuffer, alternating two buffers as the player does. The headless state is reset on
 * construction and destruction, so each test starts with no devices open.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "audio/WavReader.h"
#include "base/Text.h"
#include "platform/headless/HeadlessWaveOut.h"
#include "support/TestFolder.h"
#include "support/WavBytes.h"

namespace {

using namespace wavbytes;
using platform::WaveOutHandle;
using platform::WaveResult;

// Discards every device report; the tests check the buffers and the headless device's records
// instead.
void ignoreReport(WaveOutHandle, platform::WaveOutMessage, void*, platform::WaveHeader*) {}

// Builds a PlayTime from a millisecond count through fromMilliseconds, so 33220 becomes 33 s 220
// ms.
PlayTime ms(std::uint32_t t) {
    PlayTime p;
    p.fromMilliseconds(t);
    return p;
}

// A range over the named file; start and end both default to 0 ms.
PlayRange range(const char16_t* name, std::uint32_t start = 0, std::uint32_t end = 0) {
    PlayRange r;
    r.set(WideText(name), ms(start), ms(end), 7);
    return r;
}

class WavReaderTest : public ::testing::Test {
protected:
    // The headless device is reset first, so opens and writes from earlier tests are not counted
    // here.
    WavReaderTest() : reader(&ignoreReport, nullptr) {
        headless::resetWaveOut();
        reader.setBookFolder(folder.path);
    }
    // Closes the handle this fixture still holds, then resets the headless state for the next
    // test.
    ~WavReaderTest() override {
        closeDevice();
        headless::resetWaveOut();
    }
    void closeDevice() {
        if (device != nullptr) {
            platform::closeWaveOut(device);
            device = nullptr;
        }
    }
    // Writes the file and opens it; the diagnostics go to said.
    bool open(const std::string& bytes, const char16_t* name = u"t.wav") {
        // openWavFile writes the new handle into device, so the previous one is closed first or it
        // would stay open unseen.
        closeDevice();
        folder.write(base::toUtf8(name), bytes);
        ::testing::internal::CaptureStderr();
        // device receives the opened handle on success and stays null on every refusal, as the
        // refusal test checks.
        const bool ok = reader.openWavFile(range(name), device);
        said = ::testing::internal::GetCapturedStderr();
        return ok;
    }
    // Offsets of a range on a file of this format and data size.
    void offsets(const Format& f, std::uint32_t dataSize, std::uint32_t s, std::uint32_t e) {
        // Sets the parsed format by hand with an extra size of 0, so offsets can be checked on any
        // data size without writing a file.
        reader.format =
            platform::WaveFormat{f.tag, f.channels, f.rate, f.byteRate, f.align, f.bits, 0};
        reader.dataSize = dataSize;
        reader.computeRangeOffsets(range(u"x", s, e));
    }
    struct Read {
        std::vector<std::uint32_t> sizes;
        std::string bytes;
        std::string said;
    };
    // Reads the range [s, e] of the open file buffer by buffer, writing each to
    // the device as the player does, until the reader says the range is over.
    Read readRange(std::uint32_t s, std::uint32_t e) {
        Read out;
        reader.computeRangeOffsets(range(u"t.wav", s, e));
        EXPECT_TRUE(reader.seekRangeStart());
        std::uint32_t counter = 0;
        ::testing::internal::CaptureStderr();
        // At most 100 buffers, so a reader that never reports the range over ends the loop instead
        // of hanging; the two ring slots alternate as the player's would.
        for (std::uint32_t slot = 0; slot < 100; ++slot) {
            SoundBuffer& b = ring[slot % 2];
            b.device = device;
            // slot % 2 is the index the reader stores in the header's user field; counter is the
            // running sequence the reader stamps on each ready buffer.
            const bool last = reader.readNextBuffer(b, slot % 2, counter);
            // A buffer the reader had nothing for is not ready and is neither recorded nor
            // written, so an empty or exhausted range adds no sizes.
            if (b.readyToWrite()) {
                EXPECT_EQ(b.sequenceId.load(), counter);
                EXPECT_EQ(b.m_wav_header.user, slot % 2);
                EXPECT_EQ(b.m_wav_header.bufferLength, b.byteCount);
                EXPECT_EQ(b.lastOfRange, last);
                out.sizes.push_back(b.byteCount);
                out.bytes.append(reinterpret_cast<const char*>(b.data), b.byteCount);
                EXPECT_EQ(platform::writeWaveOut(device, b.m_wav_header), WaveResult::ok);
                // Completing the buffer at once frees the slot to be refilled two iterations
                // later.
                EXPECT_TRUE(headless::completeNextBuffer());
            }
            // The reader can mark the range over without a ready buffer; that ends the loop too.
            if (last) {
                break;
            }
        }
        out.said = ::testing::internal::GetCapturedStderr();
        return out;
    }

    TestFolder folder;
    WavReader reader;
    WaveOutHandle device = nullptr;
    std::string said;
    // Two buffers the player alternates; a slot keeps its old content until the reader refills it.
    SoundBuffer ring[2];
};

TEST_F(WavReaderTest, OpensAFileAndADeviceForItsFormat) {
    const Format f = pcm(1, 22050, 16);
    // A name with a non-ASCII letter: the folder writes it in UTF-8 while the reader is given the
    // wide name.
    ASSERT_TRUE(open(wav(f, sound(88200)), u"01 Le Chêne.wav")) << said;
    EXPECT_TRUE(reader.wavFileOpen());
    EXPECT_EQ(reader.format.channels, 1);
    EXPECT_EQ(reader.format.samplesPerSecond, 22050u);
    EXPECT_EQ(reader.format.averageBytesPerSecond, 44100u);
    EXPECT_EQ(reader.format.extraSize, 0);  // a 16-byte format chunk
    EXPECT_EQ(reader.dataSize, 88200u);
    // 12 bytes of RIFF header, 8 + 16 for the format chunk and 8 for the data header put the first
    // sound byte at 44.
    EXPECT_EQ(reader.dataStart, 44u);
    EXPECT_EQ(lastFileDuration.seconds, 2);
    EXPECT_EQ(lastFileDuration.milliseconds, 4);  // 88200 / 44
    ASSERT_NE(device, nullptr);
    const auto opens = headless::waveOutOpens();
    ASSERT_EQ(opens.size(), 1u);
    // The device is opened with exactly the format read from the file.
    EXPECT_EQ(opens[0].format, reader.format);
}

// Duration divides the data size by the byte rate cut to whole bytes a millisecond: 176400 bytes a
// second gives 176, and 176400 / 176 = 1002 ms, so 1 s 2 ms where the exact value is 1 s.
TEST_F(WavReaderTest, DurationCutsTheRateToWholeBytesPerMillisecond) {
    // At 1000 bytes a second each byte is one millisecond, so 3 723 456 bytes are 1 h 2 min 3 s
    // 456 ms; a size of zero gives zero.
    const struct {
        Format format;
        std::uint32_t dataSize;
        std::int32_t h, m, s, ms;
    } cases[] = {
        {pcm(2, 44100, 16), 176400, 0, 0, 1, 2},  // 176400 / 176
        {pcm(1, 1000, 8), 3723456, 1, 2, 3, 456},
        {pcm(1, 1000, 8), 0, 0, 0, 0, 0},
    };
    for (const auto& c : cases) {
        // The data chunk may claim more than the file holds.
        ASSERT_TRUE(open(riff("WAVE", chunk("fmt ", formatBody(c.format)) +
                                          chunkSized("data", c.dataSize, sound(16)))))
            << said;
        EXPECT_EQ(lastFileDuration.hours, c.h);
        EXPECT_EQ(lastFileDuration.minutes, c.m);
        EXPECT_EQ(lastFileDuration.seconds, c.s);
        EXPECT_EQ(lastFileDuration.milliseconds, c.ms);
    }
}

TEST_F(WavReaderTest, AcceptsTheShapesRealFilesTake) {
    const Format f = pcm(1, 22050, 16);
    const std::string data = sound(64);
    // The usual 16 bytes, an extra size of 22, then 22 more bytes; 12 + 8 + 40 + 8 puts the data
    // at 68.
    const std::string extensible = formatBody(pcm(2, 44100, 16, 0xFFFE)) + le16(22) + le16(16) +
                                   le32(3) + std::string(16, 'g');  // 40 bytes
    // The LIST body is 4 + 8 + 5 = 17 bytes, odd, so a pad byte follows: 8 + 18 = 26 bytes before
    // the format. The fact chunk takes 8 + 3 + 1 = 12, and the RIFF of another form 12 + 8 + 2 =
    // 22 before the WAVE one.
    const struct {
        const char* name;
        std::string bytes;
        std::uint64_t dataStart;
        std::uint16_t extraSize;
    } cases[] = {
        {"18-byte format chunk",
         riff("WAVE", chunk("fmt ", formatBody(f) + le16(0)) + chunk("data", data)), 46, 0},
        {"40-byte format chunk: its first 18 bytes",
         riff("WAVE", chunk("fmt ", extensible) + chunk("data", data)), 68, 22},
        {"odd LIST chunk and its pad byte before the format",
         riff("WAVE", chunk("LIST", "INFO" + chunkSized("ISFT", 5, "Lavf5")) +
                          chunk("fmt ", formatBody(f)) + chunk("data", data)),
         44 + 26, 0},
        {"odd chunk between format and data",
         riff("WAVE", chunk("fmt ", formatBody(f)) + chunk("fact", "abc") + chunk("data", data)),
         44 + 12, 0},
        {"RIFF size of 2^32 - 1",
         chunkSized("RIFF", 0xFFFFFFFFu,
                    "WAVE" + chunk("fmt ", formatBody(f)) + chunk("data", data)),
         44, 0},
        {"a RIFF of another form first", riff("AVI ", chunk("data", "no")) + wav(f, data), 22 + 44,
         0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(open(c.bytes)) << said;
        EXPECT_EQ(reader.dataStart, c.dataStart);
        EXPECT_EQ(reader.dataSize, data.size());
        EXPECT_EQ(reader.format.extraSize, c.extraSize);
        // 1000 ms is 44100 bytes at this rate, so the end is capped at the 64 data bytes and the
        // whole data is read.
        const Read r = readRange(0, 1000);
        EXPECT_TRUE(r.bytes == data) << r.bytes.size();  // start 0: the data's first byte
    }
}

// Every refusal ends in false, no file open, no device, and a diagnostic
// naming the file and the reason.
TEST_F(WavReaderTest, RefusesBrokenFilesWithAReason) {
    const Format f = pcm(1, 22050, 16);
    const std::string fmt = chunk("fmt ", formatBody(f));
    const std::string data = chunk("data", sound(100));
    // Builds a WAV from the valid format with one field changed.
    auto with = [&](auto change) {
        Format g = f;
        change(g);
        return wav(g, sound(100));
    };
    // A RIFF/WAVE header alone, so the cut cases can stop exactly where they want; its size claims
    // more than follows.
    const std::string wave = std::string("RIFF") + le32(200) + "WAVE";
    // pcm(1, 999, 8) has a byte rate under one whole byte a millisecond; pcm(4000, 8000, 32) has
    // blocks of 4000 × 4 = 16000 bytes. A LIST size of 0xFFFFFFF8 plus its 8-byte header, or a
    // format size of 0xFFFFFFFF plus its pad byte, reaches 2^32, and the walk is expected to stop
    // with the reason listed.
    const struct {
        const char* name;
        std::string bytes;
        const char* reason;
        std::function<void()> setup;
        // Only the missing-output case expects noOutput; every other refusal is badFile.
        WavReader::Failure failure = WavReader::Failure::badFile;
    } cases[] = {
        {"empty file", "", "not a RIFF/WAVE file", {}},
        {"not RIFF", "RIFX" + le32(4) + "WAVE" + fmt + data, "not a RIFF/WAVE file", {}},
        {"RIFF but not WAVE", riff("AVI ", fmt + data), "not a RIFF/WAVE file", {}},
        {"cut in the RIFF header", std::string("RIFF\x24\0", 6), "not a RIFF/WAVE file", {}},
        {"no format chunk", riff("WAVE", data), "no format chunk", {}},
        {"cut in the format header", wave + "fmt \x10\0", "no format chunk", {}},
        {"14-byte format chunk",
         riff("WAVE", chunk("fmt ", formatBody(f).substr(0, 14)) + data),
         "format chunk of 14 bytes",
         {}},
        {"cut in the format chunk",
         wave + "fmt " + le32(16) + formatBody(f).substr(0, 9),
         "cut short",
         {}},
        {"zero channels", with([](Format& g) { g.channels = 0; }), "no channels", {}},
        {"zero rate", with([](Format& g) { g.rate = 0; }), "sample rate of 0", {}},
        {"zero alignment", with([](Format& g) { g.align = 0; }), "block alignment of 0", {}},
        {"byte rate under 1000", wav(pcm(1, 999, 8), sound(100)), "byte rate of 999", {}},
        {"zero byte rate", with([](Format& g) { g.byteRate = 0; }), "byte rate of 0", {}},
        {"blocks larger than a buffer",
         wav(pcm(4000, 8000, 32), sound(100)),
         "blocks of 16000",
         {}},
        {"no data chunk", riff("WAVE", fmt + chunk("LIST", "INFO")), "no data chunk", {}},
        {"cut in the data header", wave + fmt + "dat", "no data chunk", {}},
        {"chunk size that overflows before the format",
         riff("WAVE", chunkSized("LIST", 0xFFFFFFF8u, "INFO") + fmt + data),
         "no format chunk",
         {}},
        {"format chunk size that overflows",
         riff("WAVE", chunkSized("fmt ", 0xFFFFFFFFu, formatBody(f) + le16(0)) + data),
         "no data chunk",
         {}},
        {"format no device plays", with([](Format& g) { g.bits = 12; }), "no output device", {}},
        {"no sound output", wav(f, sound(100)), "no output device",
         [] { headless::setWaveOutMissing(true); }, WavReader::Failure::noOutput},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts from a fresh headless device, so a case's setup affects only that case
        // and openWaveDevices counts only its opens.
        headless::resetWaveOut();
        if (c.setup) {
            c.setup();
        }
        EXPECT_FALSE(open(c.bytes));
        EXPECT_NE(said.find("t.wav: "), std::string::npos) << said;
        EXPECT_NE(said.find(c.reason), std::string::npos) << said;
        EXPECT_EQ(reader.failure, c.failure);
        EXPECT_FALSE(reader.wavFileOpen());
        EXPECT_EQ(device, nullptr);
        EXPECT_EQ(headless::openWaveDevices(), 0);
    }
    headless::resetWaveOut();
    // A file absent from the folder and a range with no name both fail as fileMissing, not
    // badFile.
    EXPECT_FALSE(reader.openWavFile(range(u"missing.wav"), device));
    EXPECT_EQ(reader.failure, WavReader::Failure::fileMissing);
    EXPECT_FALSE(reader.openWavFile(PlayRange(), device));
    EXPECT_EQ(reader.failure, WavReader::Failure::fileMissing);
    // A good open after the failures sets failure back to none.
    ASSERT_TRUE(open(wav(f, sound(100))));
    EXPECT_EQ(reader.failure, WavReader::Failure::none);
}

// Offsets are the milliseconds times the byte rate over 1000, the start rounded down and the end
// rounded up to a whole block, both capped at the data size in whole blocks. Stereo 16-bit at
// 44100 Hz: 5 ms is 882 bytes, start 880, end 884. An end before the start moves the start 2 ms
// before the end: end 500 ms is 22050, start 498 ms is 21961, floored to 21960.
TEST_F(WavReaderTest, OffsetsAreExactWholeBlocksWithinTheData) {
    const Format mono = pcm(1, 22050, 16);  // 44100 bytes a second, blocks of 2
    const Format stereo = pcm(2, 44100, 16);
    const Format mono24 = pcm(1, 22050, 24);  // 66150 bytes a second, blocks of 3
    // 33220 × 44100 / 1000 is exactly 1 465 002; the first case needs that product done exactly.
    const struct {
        const char* name;
        Format format;
        std::uint32_t dataSize, s, e, start, end;
    } cases[] = {
        {"33 220 ms: 1 465 002, not 1 465 001", mono, 100'000'000, 33220, 34310, 1465002, 1513072},
        {"start 0", mono, 1'000'000, 0, 1730, 0, 76294},
        {"end before start: 2 ms before the end", mono, 1'000'000, 1000, 500, 21960, 22050},
        {"end before start, end under 2 ms", mono, 1'000'000, 100, 1, 0, 44},
        {"end past the data", mono, 44100, 500, 2000, 22050, 44100},
        {"start past the data", mono, 44100, 3000, 4000, 44100, 44100},
        {"odd data size: whole blocks only", mono, 44101, 0, 2000, 0, 44100},
        {"stereo start on a frame", stereo, 1'000'000, 5, 6, 880, 1060},
        {"stereo end on a frame", stereo, 1'000'000, 0, 5, 0, 884},
        {"24-bit start on a sample", mono24, 1'000'000, 17, 18, 1122, 1191},
        {"24-bit end on a sample", mono24, 1'000'000, 0, 17, 0, 1125},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        offsets(c.format, c.dataSize, c.s, c.e);
        EXPECT_EQ(reader.startOffset, c.start);
        EXPECT_EQ(reader.endOffset, c.end);
        // Computing the offsets also puts the read position at the start.
        EXPECT_EQ(reader.readOffset, c.start);
    }
    // Every 20 ms is exactly 882 bytes at 44100 bytes a second, over the
    // whole length of a long recording.
    for (std::uint32_t k = 0; k <= 60'000; ++k) {
        // At k = 60 000 the product 1 200 000 × 44100 passes 2^32, so the arithmetic must be done
        // wider than 32 bits.
        offsets(mono, 0xFFFFFFFFu, 20 * k, 20 * k);
        ASSERT_EQ(reader.startOffset, 882 * k) << 20 * k << " ms";
        ASSERT_EQ(reader.endOffset, 882 * k) << 20 * k << " ms";
    }
}

// A range goes in one buffer when it is at most twice the normal chunk of 8820 bytes, cut to whole
// blocks; otherwise normal chunks are read until the rest fits, and the last buffer takes it all.
// 17641 bytes give 8820 then 8821. Stereo float has 8-byte blocks and chunks of 8816: 35280 bytes
// give three of 8816 and a last of 8832, since 17648 exceeds 2 × 8816.
TEST_F(WavReaderTest, RangesAreCutIntoNormalChunksAndOneLastOfTheRest) {
    const struct {
        const char* name;
        Format format;
        std::uint32_t s, e;
        std::vector<std::uint32_t> sizes;
    } cases[] = {
        // 8-bit mono at 1000 Hz: one byte a millisecond.
        {"17640 bytes: one buffer", pcm(1, 1000, 8), 0, 17640, {17640}},
        {"17641 bytes", pcm(1, 1000, 8), 0, 17641, {8820, 8821}},
        {"26460 bytes", pcm(1, 22050, 16), 0, 600, {8820, 17640}},
        {"one byte", pcm(1, 1000, 8), 5, 6, {1}},
        // 8-byte blocks: 8820 is not whole blocks, so the normal chunk is 8816.
        {"stereo float", pcm(2, 44100, 32, 3), 0, 100, {8816, 8816, 8816, 8832}},
        {"24-bit stereo", pcm(2, 22050, 24), 0, 300, {8820, 8820, 8820, 13230}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string data = sound(200'000);
        ASSERT_TRUE(open(wav(c.format, data))) << said;
        const Read r = readRange(c.s, c.e);
        EXPECT_EQ(r.sizes, c.sizes);
        const std::uint32_t start = reader.startOffset;
        // The buffers joined equal the data between the computed offsets, and a good read says
        // nothing.
        EXPECT_TRUE(r.bytes == data.substr(start, reader.endOffset - start)) << r.bytes.size();
        EXPECT_EQ(r.said, "");
    }
}

TEST_F(WavReaderTest, ShortReadsAndEmptyRangesEndTheRangeAndNeverReplayAStaleBuffer) {
    const Format f = pcm(1, 22050, 16);
    // The data chunk claims 100000 bytes; the file holds 10001 of them.
    const std::string held = sound(10001);
    const std::string body =
        "WAVE" + chunk("fmt ", formatBody(f)) + chunkSized("data", 100000, held);
    ASSERT_TRUE(open(chunkSized("RIFF", static_cast<std::uint32_t>(body.size()), body))) << said;
    // 2000 ms asks for 88200 bytes; after the first 8820 only 1181 remain in the file, cut to
    // whole 2-byte blocks, and that short read ends the range.
    Read r = readRange(0, 2000);
    EXPECT_EQ(r.sizes, (std::vector<std::uint32_t>{8820, 1180}));  // whole blocks of what came
    EXPECT_TRUE(r.bytes == held.substr(0, 10000));
    EXPECT_NE(r.said.find("ends"), std::string::npos);

    // Wholly past the end of the file: nothing read, nothing to write.
    r = readRange(1000, 2000);
    EXPECT_TRUE(r.sizes.empty());
    // The slot that held sound before is not ready, and the device refuses it.
    SoundBuffer& stale = ring[0];
    EXPECT_FALSE(stale.readyToWrite());
    EXPECT_EQ(platform::writeWaveOut(device, stale.m_wav_header), WaveResult::unprepared);

    // An empty range (both offsets capped at the data size): the diagnostic,
    // the range over, nothing to write.
    r = readRange(5000, 6000);
    EXPECT_TRUE(r.sizes.empty());
    EXPECT_NE(r.said.find("readNextBuffer exception"), std::string::npos);
    // 5000 ms is 220500 bytes, capped at the claimed 100000.
    EXPECT_EQ(reader.startOffset, 100000u);
    // Only the two buffers of the first read reached the device.
    EXPECT_EQ(headless::waveOutWrites().size(), 2u);
}

TEST_F(WavReaderTest, OpeningAnotherFileClosesTheFirst) {
    ASSERT_TRUE(open(wav(pcm(1, 22050, 16), sound(100)), u"a.wav"));
    WaveOutHandle first = device;
    // Clearing device keeps open() from closing the first handle, so the second file is opened
    // while the first device is still open.
    device = nullptr;
    ASSERT_TRUE(open(wav(pcm(2, 44100, 16), sound(400)), u"b.wav"));
    EXPECT_EQ(reader.dataSize, 400u);
    EXPECT_EQ(reader.format.channels, 2);
    EXPECT_NE(device, first);
    // The first handle now belongs to the test and is closed here.
    platform::closeWaveOut(first);
    reader.closeWavFile();
    EXPECT_FALSE(reader.wavFileOpen());
}

}  // namespace
