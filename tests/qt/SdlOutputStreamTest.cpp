#include <gtest/gtest.h>

#include <vector>

#include "platform/qt/SdlOutputStream.h"

namespace {

using namespace std::chrono_literals;
using platform::WaveFormat;
using platform::WaveHeader;
using platform::WaveOutHandle;
using qtbackend::AudioClock;
using qtbackend::OutputSpec;
using qtbackend::OutputStream;

const WaveFormat mono{platform::waveFormatPcm, 1, 22050, 44100, 2, 16, 0};  // 44100 B/s
const WaveFormat stereo{platform::waveFormatPcm, 2, 44100, 176400, 4, 16, 0};
const WaveFormat mono8{platform::waveFormatPcm, 1, 8000, 8000, 1, 8, 0};

WaveOutHandle deviceA = reinterpret_cast<WaveOutHandle>(0x100);
WaveOutHandle deviceB = reinterpret_cast<WaveOutHandle>(0x200);

struct Buffer {
    Buffer(std::size_t n, unsigned char first) : bytes(n) {
        for (std::size_t i = 0; i < n; ++i) {
            bytes[i] = static_cast<unsigned char>(first + i % 7);
        }
        header.data = bytes.data();
        header.bufferLength = static_cast<std::uint32_t>(n);
    }
    std::vector<unsigned char> bytes;
    WaveHeader header;
};

// Time of n bytes at 44100 bytes a second.
AudioClock::duration bytes(std::uint64_t n) {
    return std::chrono::duration_cast<AudioClock::duration>(
        std::chrono::nanoseconds(n * 1'000'000'000 / 44100));
}

const AudioClock::time_point t0 = AudioClock::time_point() + 1000s;

TEST(SdlOutputStream, ConsecutiveBuffersFillPeriodsWithoutGapAcrossDevices) {
    OutputStream s;
    s.start({mono, 0ms, 0});
    Buffer a(300, 10), b(500, 50), c(100, 90);
    s.push(deviceA, &a.header, mono);
    s.push(deviceB, &b.header, mono);  // another device of the same format
    s.push(deviceB, &c.header, mono);

    std::vector<unsigned char> out(4 * 256, 0xEE);
    for (int k = 0; k < 4; ++k) {
        s.fill(out.data() + 256 * k, 256, t0 + k * bytes(256));
    }
    std::vector<unsigned char> expected = a.bytes;
    expected.insert(expected.end(), b.bytes.begin(), b.bytes.end());
    expected.insert(expected.end(), c.bytes.begin(), c.bytes.end());
    expected.resize(out.size(), 0);  // then silence
    EXPECT_EQ(out, expected);

    ASSERT_EQ(s.reports.size(), 3u);
    EXPECT_EQ(s.reports[0].header, &a.header);
    EXPECT_EQ(s.reports[0].device, deviceA);
    EXPECT_EQ(s.reports[1].header, &b.header);
    EXPECT_EQ(s.reports[2].header, &c.header);
    // Each is due when its last byte has been heard.
    EXPECT_EQ(s.reports[0].due, t0 + 1 * bytes(256) + bytes(300 - 256));
    EXPECT_EQ(s.reports[1].due, t0 + 3 * bytes(256) + bytes(800 - 768));
    EXPECT_EQ(s.reports[2].due, t0 + 3 * bytes(256) + bytes(900 - 768));
    EXPECT_FALSE(s.idle());
}

// Each period starts sounding when the driver has played what it holds,
// never before it is handed over and never later than the driver's capacity
// allows. A 2-byte buffer at the head of each period shows the start.
TEST(SdlOutputStream, APeriodSoundsBehindWhatTheDriverHolds) {
    const auto period = bytes(256);
    const struct {
        const char* name;
        AudioClock::duration at;
        AudioClock::duration start;
    } fills[] = {
        {"first period, driver empty: at once", 0ms, 0ms},
        {"burst: behind the first", 100us, period},
        {"burst: behind the second, at the capacity", 200us, 2 * period},
        {"burst past the capacity: capped", 300us, 300us + 2 * period},
        {"steady: one period later", period + 300us, 300us + 3 * period},
        {"late callback, driver ran dry", 1s, 1s},
        {"steady again", 1s + period, 1s + period},
    };
    OutputStream s;
    s.start({mono, 2 * period, 0});
    std::vector<Buffer> heads;
    heads.reserve(std::size(fills));
    unsigned char out[256];
    for (const auto& f : fills) {
        SCOPED_TRACE(f.name);
        heads.emplace_back(2, 1);
        s.push(deviceA, &heads.back().header, mono);
        ASSERT_EQ(s.fill(out, sizeof out, t0 + f.at), 1u);
        EXPECT_EQ(s.reports.back().due, t0 + f.start + bytes(2));
    }
}

TEST(SdlOutputStream, ReportsNeverComeDueBeforeTheOnesWrittenEarlier) {
    // A period capped by the capacity starts before the previous one ends:
    // a buffer that ends early in it still comes due after its predecessor.
    const auto period = bytes(256);
    OutputStream s;
    s.start({mono, period, 0});
    Buffer first(256, 1), second(256, 2), early(2, 3);
    unsigned char out[256];
    s.push(deviceA, &first.header, mono);
    s.fill(out, sizeof out, t0);  // sounds from t0
    s.push(deviceA, &second.header, mono);
    s.fill(out, sizeof out, t0 + 1us);  // from t0 + period: due at t0 + 2 periods
    s.push(deviceA, &early.header, mono);
    s.fill(out, sizeof out, t0 + 2us);  // capped: from t0 + 2us + period
    ASSERT_EQ(s.reports.size(), 3u);
    EXPECT_EQ(s.reports[1].due, t0 + 2 * period);
    EXPECT_EQ(s.reports[2].due, s.reports[1].due);
}

TEST(SdlOutputStream, AnotherFormatWaitsUntilTheOldBuffersHaveBeenReported) {
    OutputStream s;
    EXPECT_TRUE(s.idle());
    Buffer a(300, 10), b(400, 20), c(10, 30), d(10, 40);
    s.push(deviceA, &a.header, mono);
    // No output yet: the head's format is the one to open.
    ASSERT_TRUE(s.switchFormat().has_value());
    EXPECT_EQ(*s.switchFormat(), mono);

    s.start({mono, 0ms, 0});
    EXPECT_FALSE(s.switchFormat().has_value());
    s.push(deviceB, &b.header, stereo);
    unsigned char out[512];
    s.fill(out, sizeof out, t0);
    // a played, then silence: b is not played at the wrong format.
    EXPECT_EQ(std::vector<unsigned char>(out, out + 300), a.bytes);
    EXPECT_EQ(std::vector<unsigned char>(out + 300, out + 512), std::vector<unsigned char>(212, 0));
    ASSERT_EQ(s.reports.size(), 1u);
    EXPECT_FALSE(s.switchFormat().has_value());  // a's report still waits
    s.reports.pop_front();
    ASSERT_TRUE(s.switchFormat().has_value());
    EXPECT_EQ(*s.switchFormat(), stereo);

    s.stop();
    s.start({stereo, 0ms, 0});
    s.fill(out, sizeof out, t0 + 1s);
    EXPECT_EQ(std::vector<unsigned char>(out, out + 400), b.bytes);

    // An output that can't be opened: its buffers are reported unplayed, the
    // ones of another format behind them wait.
    s.reports.clear();
    s.push(deviceA, &c.header, mono8);
    s.push(deviceA, &d.header, mono8);
    s.push(deviceB, &a.header, mono);
    EXPECT_EQ(s.dropHead(mono8, t0 + 2s), 2u);
    ASSERT_EQ(s.reports.size(), 2u);
    EXPECT_EQ(s.reports[1].header, &d.header);
    EXPECT_EQ(s.reports[1].due, t0 + 2s);
    EXPECT_FALSE(s.idle());
}

// A flushed buffer takes no time: reported where the sound before it ends,
// its unplayed bytes never reach the output; other devices play on.
TEST(SdlOutputStream, DroppedBuffersAreReportedWhereTheSoundBeforeThemEnds) {
    const auto period = bytes(256);
    OutputStream s;
    s.start({mono, period, 0});
    Buffer a(300, 10), b(200, 50), c(100, 90), d(50, 120);
    s.push(deviceA, &a.header, mono);
    s.push(deviceB, &b.header, mono);
    s.push(deviceA, &c.header, mono);
    s.push(deviceB, &d.header, mono);
    unsigned char out[256];
    s.fill(out, sizeof out, t0);  // 256 bytes of a, sounding from t0 until t0 + period

    // a is partly out: the rest of it is dropped, its report comes when the
    // copied part has played; c waits behind b, which plays.
    EXPECT_EQ(s.drop(deviceA, t0 + 1us), 2u);
    ASSERT_EQ(s.reports.size(), 1u);
    EXPECT_EQ(s.reports[0].header, &a.header);
    EXPECT_EQ(s.reports[0].due, t0 + period);
    s.fill(out, sizeof out, t0 + 2us);  // from t0 + period: b, then c dropped, then d
    std::vector<unsigned char> expected = b.bytes;
    expected.insert(expected.end(), d.bytes.begin(), d.bytes.end());
    expected.resize(256, 0);
    EXPECT_EQ(std::vector<unsigned char>(out, out + 256), expected);
    ASSERT_EQ(s.reports.size(), 4u);
    EXPECT_EQ(s.reports[1].header, &b.header);
    EXPECT_EQ(s.reports[2].header, &c.header);
    EXPECT_EQ(s.reports[2].due, s.reports[1].due);  // where b ends
    EXPECT_EQ(s.reports[3].header, &d.header);
    EXPECT_EQ(s.reports[3].due, t0 + period + bytes(250));

    // Buffers not yet begun at the head are reported at once.
    Buffer e(100, 7);
    s.push(deviceA, &e.header, mono);
    EXPECT_EQ(s.drop(deviceA, t0 + 10s), 1u);
    ASSERT_EQ(s.reports.size(), 5u);
    EXPECT_EQ(s.reports[4].due, t0 + 10s);
    EXPECT_EQ(s.drop(deviceA, t0 + 10s), 0u);
}

TEST(SdlOutputStream, SilenceIsTheOutputsOwn) {
    OutputStream s;
    s.start({mono8, 0ms, 0x80});
    unsigned char out[16];
    s.fill(out, sizeof out, t0);
    EXPECT_EQ(std::vector<unsigned char>(out, out + 16), std::vector<unsigned char>(16, 0x80));
    EXPECT_TRUE(s.reports.empty());
}

}  // namespace
