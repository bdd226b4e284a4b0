/*
 * Exercises the headless wave output through the platform wave-out calls. Buffers are prepared and
 * written to a queue shared by all open devices, then reported done through a callback on one
 * reporting thread. The headless controls decide when and whether anything plays:
 * completeNextBuffer, playFor, the output modes and setWaveOutMissing. The fixture resets the
 * headless state before and after each test and closes every device a test left open, so device
 * ids start again at 1. Reports collects what the callback saw under a lock, since the reporting
 * thread writes it while the test thread reads it.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/WaveOut.h"
#include "platform/headless/HeadlessWaveOut.h"

namespace {

using namespace platform;
using namespace std::chrono_literals;

// One-channel 16-bit PCM: blocks of 2 bytes, so the byte rate is twice the sample rate, 44100
// bytes a second at the default 22050.
WaveFormat mono16(std::uint32_t rate = 22050) {
    return {waveFormatPcm, 1, rate, rate * 2, 2, 16, 0};
}

// What the completion callback saw, in order.
struct Reports {
    // One callback call; the header's flags are copied as they stood during the call, and the
    // thread id lets tests check which thread reported.
    struct Entry {
        WaveOutHandle device;
        WaveHeader* header;
        std::uint32_t flags;
        std::thread::id thread;
        WaveResult writeFromCallback;
    };
    // Guards entries, which the reporting thread appends to while the test thread reads them
    // through taken.
    std::mutex lock;
    std::vector<Entry> entries;
    // When set, the callback tries to write its own buffer again and to flush its device, so the
    // test can check both are refused from inside a report.
    bool callIntoDevice = false;

    // Completion callback given to openWaveOut with a Reports as its instance; every message it
    // receives must be waveDone.
    static void callback(WaveOutHandle device, WaveOutMessage message, void* instance,
                         WaveHeader* header) {
        auto* self = static_cast<Reports*>(instance);
        ASSERT_EQ(message, waveDone);
        WaveResult fromCallback = WaveResult::ok;
        if (self->callIntoDevice) {
            // Stored rather than checked here, so the test can look at it after the report.
            fromCallback = writeWaveOut(device, *header);
            EXPECT_EQ(flushWaveOut(device), WaveResult::wrongThread);
        }
        // The device calls run before the lock is taken, so the lock covers only the append.
        std::lock_guard<std::mutex> guard(self->lock);
        self->entries.push_back(
            {device, header, header->flags, std::this_thread::get_id(), fromCallback});
    }
    // Returns a copy made under the lock, so callers can inspect it while reports keep arriving.
    std::vector<Entry> taken() {
        std::lock_guard<std::mutex> guard(lock);
        return entries;
    }
};

// A buffer with its own bytes, ready to be prepared.
struct Buffer {
    // The header points into this object's own vector, so each Buffer is used in place; the fill
    // byte lets recorded writes be compared with what was written.
    explicit Buffer(std::size_t n, unsigned char fill = 1) : bytes(n, fill) {
        header.data = bytes.data();
        header.bufferLength = static_cast<std::uint32_t>(n);
    }
    std::vector<unsigned char> bytes;
    WaveHeader header;
};

class HeadlessWaveOut : public ::testing::Test {
protected:
    // Headless state is global, so each test starts from a reset output.
    void SetUp() override { headless::resetWaveOut(); }
    // Closes what a test left open before resetting, while reports, the callbacks' instance, still
    // exists for any buffer close reports.
    void TearDown() override {
        for (WaveOutHandle d : devices) {
            closeWaveOut(d);
        }
        headless::resetWaveOut();
    }
    // Opens a device that reports into reports and records the handle so TearDown can close it.
    WaveOutHandle open(const WaveFormat& format = mono16()) {
        WaveOutHandle d = nullptr;
        EXPECT_EQ(openWaveOut(d, format, &Reports::callback, &reports), WaveResult::ok);
        devices.push_back(d);
        return d;
    }
    // Forgets the handle, so TearDown does not close it a second time.
    void close(WaveOutHandle d) {
        EXPECT_EQ(closeWaveOut(d), WaveResult::ok);
        std::erase(devices, d);
    }
    // A buffer must be prepared before it is written; an ASSERT here ends only this helper, not
    // the calling test.
    void write(WaveOutHandle d, Buffer& b) {
        ASSERT_EQ(prepareWaveHeader(d, b.header), WaveResult::ok);
        ASSERT_EQ(writeWaveOut(d, b.header), WaveResult::ok);
    }

    Reports reports;
    std::vector<WaveOutHandle> devices;
};

TEST_F(HeadlessWaveOut, ReportsEachBufferOnceInWriteOrderAcrossDevicesOnItsOwnThread) {
    WaveOutHandle a = open();
    Buffer a1(8, 1), a2(8, 2);
    write(a, a1);
    write(a, a2);
    // A second device opened while the first still has buffers queued.
    WaveOutHandle b = open(mono16(44100));
    Buffer b1(4, 3);
    write(b, b1);
    // Still queued and not done: in the reset mode nothing plays until a buffer is completed by
    // hand.
    EXPECT_EQ((a1.header.flags & (headerInQueue | headerDone)), headerInQueue);
    // The count spans both devices, which share one queue.
    EXPECT_EQ(headless::pendingWaveBuffers(), 3);

    // Each call completes and reports the buffer at the head; the loop ends when nothing is
    // queued.
    while (headless::completeNextBuffer()) {
    }
    const auto seen = reports.taken();
    ASSERT_EQ(seen.size(), 3u);
    EXPECT_EQ(seen[0].header, &a1.header);
    EXPECT_EQ(seen[1].header, &a2.header);
    EXPECT_EQ(seen[2].header, &b1.header);
    EXPECT_EQ(seen[2].device, b);
    for (const auto& e : seen) {
        // By the time of its report each header shows done and no longer in the queue.
        EXPECT_EQ(e.flags & (headerInQueue | headerDone), headerDone);
        EXPECT_NE(e.thread, std::this_thread::get_id());
        EXPECT_EQ(e.thread, headless::waveOutReportThread());
    }
    EXPECT_EQ(headless::pendingWaveBuffers(), 0);

    // The record: device ids, formats and bytes in write order.
    const auto writes = headless::waveOutWrites();
    ASSERT_EQ(writes.size(), 3u);
    // Ids count from 1 in open order, since SetUp reset the output.
    EXPECT_EQ(writes[0].device, 1);
    EXPECT_EQ(writes[2].device, 2);
    EXPECT_EQ(writes[2].format, mono16(44100));
    // The record holds the bytes written, here the 2s that fill a2.
    EXPECT_EQ(writes[1].bytes, a2.bytes);
    EXPECT_EQ(headless::waveDeviceId(b), 2);
}

TEST_F(HeadlessWaveOut, RefusesWhatCannotBeWritten) {
    WaveOutHandle d = open();
    Buffer b(8);
    // A header that was never prepared cannot be written.
    EXPECT_EQ(writeWaveOut(d, b.header), WaveResult::unprepared);

    Buffer odd(7);  // not whole 2-byte blocks
    EXPECT_EQ(prepareWaveHeader(d, odd.header), WaveResult::invalidParameter);
    // A zero-length buffer is refused like a partial block.
    Buffer empty(0);
    EXPECT_EQ(prepareWaveHeader(d, empty.header), WaveResult::invalidParameter);

    write(d, b);
    // While the buffer is queued, writing, preparing and unpreparing it all give stillPlaying.
    EXPECT_EQ(writeWaveOut(d, b.header), WaveResult::stillPlaying);
    EXPECT_EQ(prepareWaveHeader(d, b.header), WaveResult::stillPlaying);
    EXPECT_EQ(unprepareWaveHeader(d, b.header), WaveResult::stillPlaying);
    ASSERT_TRUE(headless::completeNextBuffer());
    EXPECT_EQ(unprepareWaveHeader(d, b.header), WaveResult::ok);
    // Unpreparing clears the prepared state, so the header must be prepared again before another
    // write.
    EXPECT_EQ(writeWaveOut(d, b.header), WaveResult::unprepared);

    close(d);
    // After close no call knows the handle, a second close included.
    EXPECT_EQ(prepareWaveHeader(d, b.header), WaveResult::invalidHandle);
    EXPECT_EQ(writeWaveOut(d, b.header), WaveResult::invalidHandle);
    EXPECT_EQ(closeWaveOut(d), WaveResult::invalidHandle);
    // Only the one accepted write is recorded.
    EXPECT_EQ(headless::waveOutWrites().size(), 1u);
}

TEST_F(HeadlessWaveOut, OpenFailsAtOnceWithAReasonForFormatsNoOutputPlays) {
    // Each case is a format open must refuse and a phrase its stderr message must contain; fields
    // are format tag, channels, sample rate, byte rate, block alignment, bits and extra size. Two
    // 16-bit channels make 4-byte blocks, not 2, and 22050 samples of 2 bytes make 44100 bytes a
    // second, not 44000.
    const struct {
        const char* name;
        WaveFormat format;
        const char* reason;
    } cases[] = {
        {"no channels", {waveFormatPcm, 0, 22050, 44100, 2, 16, 0}, "no channels"},
        {"rate 0", {waveFormatPcm, 1, 0, 44100, 2, 16, 0}, "sample rate of 0"},
        {"alignment 0", {waveFormatPcm, 1, 22050, 44100, 0, 16, 0}, "block alignment of 0"},
        {"compressed", {2, 1, 22050, 11100, 512, 4, 32}, "format tag 2"},
        {"12-bit", {waveFormatPcm, 1, 22050, 44100, 2, 12, 0}, "12-bit"},
        {"64-bit float", {waveFormatIeeeFloat, 1, 8000, 64000, 8, 64, 0}, "64-bit"},
        {"alignment against channels",
         {waveFormatPcm, 2, 22050, 44100, 2, 16, 0},
         "block alignment of 2 for 2 channels"},
        {"byte rate against rate",
         {waveFormatPcm, 1, 22050, 44000, 2, 16, 0},
         "byte rate of 44000"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Starts non-null so the check below shows a failed open writes null into the handle.
        WaveOutHandle d = reinterpret_cast<WaveOutHandle>(1);
        ::testing::internal::CaptureStderr();
        EXPECT_EQ(openWaveOut(d, c.format, &Reports::callback, &reports), WaveResult::badFormat);
        const std::string said = ::testing::internal::GetCapturedStderr();
        EXPECT_EQ(d, nullptr);
        EXPECT_NE(said.find(c.reason), std::string::npos) << said;
    }

    // With no output present, a well-formed open fails with noDevice and says so on stderr.
    headless::setWaveOutMissing(true);
    WaveOutHandle d = nullptr;
    ::testing::internal::CaptureStderr();
    EXPECT_EQ(openWaveOut(d, mono16(), &Reports::callback, &reports), WaveResult::noDevice);
    EXPECT_NE(::testing::internal::GetCapturedStderr().find("no sound output"), std::string::npos);
    // A null callback gives invalidParameter even while the output is missing, so that check comes
    // before the device check.
    EXPECT_EQ(openWaveOut(d, mono16(), nullptr, nullptr), WaveResult::invalidParameter);
    EXPECT_EQ(headless::openWaveDevices(), 0);
    // Failed opens are recorded too: the eight bad formats, the missing device and the null
    // callback.
    EXPECT_EQ(headless::waveOutOpens().size(), std::size(cases) + 2);

    // The formats every output takes open.
    headless::setWaveOutMissing(false);
    // Each keeps alignment equal to channels times bytes per sample and byte rate equal to rate
    // times alignment: 2 × 3 = 6 and 44100 × 6 = 264600; 2 × 4 = 8 and 48000 × 8 = 384000; 1 × 1 =
    // 1 and 8000 × 1 = 8000.
    for (const WaveFormat& f : {WaveFormat{waveFormatPcm, 2, 44100, 264600, 6, 24, 0},
                                WaveFormat{waveFormatIeeeFloat, 2, 48000, 384000, 8, 32, 0},
                                WaveFormat{waveFormatPcm, 1, 8000, 8000, 1, 8, 0}}) {
        // Opened through the fixture so TearDown closes them.
        open(f);
    }
    EXPECT_EQ(headless::openWaveDevices(), 3);
}

TEST_F(HeadlessWaveOut, InstantAndStallModes) {
    // In instant mode a write completes at once; only the report is left to the reporting thread.
    headless::setWaveOutMode(headless::WaveOutMode::instant);
    WaveOutHandle d = open();
    Buffer a(4), b(4);
    write(d, a);
    write(d, b);
    // Waits for the reporting thread to deliver what has completed, so the count below is not
    // raced.
    headless::waitForWaveOutReports();
    EXPECT_EQ(reports.taken().size(), 2u);

    headless::setWaveOutMode(headless::WaveOutMode::stall);
    write(d, a);
    // A stalled output completes nothing, by hand or by elapsed time.
    EXPECT_FALSE(headless::completeNextBuffer());
    EXPECT_EQ(headless::playFor(10s), 0);
    EXPECT_EQ(reports.taken().size(), 2u);
    EXPECT_EQ(headless::pendingWaveBuffers(), 1);
    // Closing a stalled device still reports its buffer, so nothing hangs.
    close(d);
    EXPECT_EQ(reports.taken().size(), 3u);
    // Counts the buffers that only close finished.
    EXPECT_EQ(headless::buffersCompletedByClose(), 1);
}

TEST_F(HeadlessWaveOut, PlayForReportsTheBuffersWhoseLastSampleFallsWithin) {
    WaveOutHandle d = open(mono16(22050));      // 44100 bytes a second
    Buffer a(4410), b(4410), c(8820), tiny(2);  // 100 ms, 100 ms, 200 ms, 45 us
    write(d, a);
    write(d, b);
    write(d, c);
    write(d, tiny);
    // At 44100 bytes a second a ends at 100 ms, b at 200, c at 400 and tiny's 2 bytes about 45 µs
    // later; the clock reads 99, 100, 250, 399 and 401 ms after these calls.
    EXPECT_EQ(headless::playFor(99ms), 0);
    EXPECT_EQ(headless::playFor(1ms), 1);
    EXPECT_EQ(headless::playFor(150ms), 1);  // b done, c started
    EXPECT_EQ(headless::playFor(149ms), 0);
    EXPECT_EQ(headless::playFor(2ms), 2);  // c and all of tiny
    EXPECT_EQ(reports.taken().size(), 4u);
    // Time while nothing is queued is not banked for later buffers.
    EXPECT_EQ(headless::playFor(1s), 0);
    write(d, a);
    // The clock starts again from the new write, so a needs its full 100 ms.
    EXPECT_EQ(headless::playFor(99ms), 0);
    EXPECT_EQ(headless::playFor(1ms), 1);
}

TEST_F(HeadlessWaveOut, CloseReturnsAfterTheLastCallbackAndEndsTheReportingThread) {
    // Each report takes 20 ms, so close has to wait for both callbacks before it returns.
    struct Slow {
        std::atomic<int> done{0};
        static void callback(WaveOutHandle, WaveOutMessage, void* instance, WaveHeader*) {
            std::this_thread::sleep_for(20ms);
            static_cast<Slow*>(instance)->done.fetch_add(1);
        }
    } slow;
    // Opened directly rather than through the fixture, so it reports into slow instead of reports.
    WaveOutHandle d = nullptr;
    ASSERT_EQ(openWaveOut(d, mono16(), &Slow::callback, &slow), WaveResult::ok);
    // The reporting thread exists as soon as a device is open.
    EXPECT_NE(headless::waveOutReportThread(), std::thread::id());
    Buffer a(4), b(4);
    ASSERT_EQ(prepareWaveHeader(d, a.header), WaveResult::ok);
    ASSERT_EQ(writeWaveOut(d, a.header), WaveResult::ok);
    ASSERT_EQ(prepareWaveHeader(d, b.header), WaveResult::ok);
    ASSERT_EQ(writeWaveOut(d, b.header), WaveResult::ok);
    // Both buffers are still queued here; close finishes them and returns only after both
    // callbacks ran, at least 40 ms.
    ASSERT_EQ(closeWaveOut(d), WaveResult::ok);
    EXPECT_EQ(slow.done.load(), 2);
    EXPECT_EQ(headless::openWaveDevices(), 0);
    // With the last device closed the reporting thread is gone, and its id reads as the default.
    EXPECT_EQ(headless::waveOutReportThread(), std::thread::id());
}

// Flushing drops a device's queued buffers: each is reported without playing,
// in write order, behind what other devices wrote before it.
TEST_F(HeadlessWaveOut, FlushReportsTheDevicesBuffersWithoutPlayingThemInWriteOrder) {
    WaveOutHandle a = open();
    WaveOutHandle b = open();
    Buffer a1(4410), b1(4410), a2(4410), b2(4410);  // 100 ms each
    write(a, a1);
    write(b, b1);
    write(a, a2);
    write(b, b2);
    // a1 waits at the head; b's buffers wait behind a buffer of a.
    ASSERT_EQ(flushWaveOut(b), WaveResult::ok);
    headless::waitForWaveOutReports();
    // Flushed buffers keep their place in the shared queue, so none is reported before a1
    // finishes.
    EXPECT_EQ(reports.taken().size(), 0u);
    EXPECT_EQ(headless::playFor(100ms), 2);  // a1, then b1 at once
    EXPECT_EQ(headless::buffersDroppedByFlush(), 1);
    // a2 is at the head now: flushing reports it, then b2 behind it.
    ASSERT_EQ(flushWaveOut(a), WaveResult::ok);
    headless::waitForWaveOutReports();
    const auto seen = reports.taken();
    ASSERT_EQ(seen.size(), 4u);
    // seen[0] is a1, reported when it played.
    EXPECT_EQ(seen[1].header, &b1.header);
    EXPECT_EQ(seen[2].header, &a2.header);
    EXPECT_EQ(seen[3].header, &b2.header);
    // A flushed buffer ends done and out of the queue, like a played one.
    EXPECT_EQ(seen[3].flags & (headerInQueue | headerDone), headerDone);
    // b1 and b2 from the first flush, a2 from this one.
    EXPECT_EQ(headless::buffersDroppedByFlush(), 3);
    EXPECT_EQ(headless::pendingWaveBuffers(), 0);

    // Even a stalled output gives its buffers back; the device plays on after.
    headless::setWaveOutMode(headless::WaveOutMode::stall);
    // a1's header is written again; in stall mode only the flush can return it.
    write(a, a1);
    ASSERT_EQ(flushWaveOut(a), WaveResult::ok);
    headless::waitForWaveOutReports();
    EXPECT_EQ(reports.taken().size(), 5u);
    EXPECT_EQ(flushWaveOut(a), WaveResult::ok);  // nothing queued: nothing to do
    // Manual mode again: buffers wait for completeNextBuffer.
    headless::setWaveOutMode(headless::WaveOutMode::manual);
    write(a, a2);
    EXPECT_TRUE(headless::completeNextBuffer());
    EXPECT_EQ(reports.taken().size(), 6u);
    // Only the stalled a1 was added by flush; this a2 was played, not dropped.
    EXPECT_EQ(headless::buffersDroppedByFlush(), 4);

    close(b);
    EXPECT_EQ(flushWaveOut(b), WaveResult::invalidHandle);
}

TEST_F(HeadlessWaveOut, TheCallbackCannotCallIntoTheDevice) {
    // The callback then calls writeWaveOut and flushWaveOut on its own device from the reporting
    // thread.
    reports.callIntoDevice = true;
    WaveOutHandle d = open();
    Buffer a(4);
    write(d, a);
    ASSERT_TRUE(headless::completeNextBuffer());
    const auto seen = reports.taken();
    ASSERT_EQ(seen.size(), 1u);
    // The write from inside the report gives wrongThread; the flush is checked in
    // Reports::callback.
    EXPECT_EQ(seen[0].writeFromCallback, WaveResult::wrongThread);
}

}  // namespace
