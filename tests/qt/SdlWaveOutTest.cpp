// The SDL sound output end to end, on SDL's disk driver: it plays in real
// time and writes exactly what was played to a file, so no sound card is
// needed and the recording can be checked byte for byte.

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <mutex>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "platform/WaveOut.h"
#include "platform/qt/SdlWaveOut.h"
#include "support/WavBytes.h"

namespace {

using namespace platform;
using namespace std::chrono_literals;

const WaveFormat mono{waveFormatPcm, 1, 22050, 44100, 2, 16, 0};
const WaveFormat stereo{waveFormatPcm, 2, 44100, 176400, 4, 16, 0};

// Counts the entries of a folder. The tests use it on /proc/self/task to count threads and on
// /proc/self/fd to count open descriptors, both before and after, to find leaks.
std::size_t countEntries(const char* folder) {
    std::size_t n = 0;
    for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator(folder)) {
        ++n;
    }
    return n;
}

// Reads the whole file as bytes. A file that can't be opened gives an empty string.
std::string readFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// The recording less its silence: the test's sound has no zero byte.
std::string sound(const std::filesystem::path& path) {
    std::string s = readFile(path);
    std::erase(s, '\0');
    return s;
}

// Holds the bytes of a test sound and a header whose data field points into those bytes. A copy's
// header would still point at the original's bytes, so each test keeps its Buffers in place for as
// long as a device holds their headers.
struct Buffer {
    Buffer(std::size_t n, unsigned seed) {
        const std::string s = wavbytes::sound(n, seed);
        bytes.assign(s.begin(), s.end());
        header.data = bytes.data();
        header.bufferLength = static_cast<std::uint32_t>(n);
    }
    // The bytes as a string, so they can be compared with what sound() reads back from the
    // recording.
    std::string str() const { return std::string(bytes.begin(), bytes.end()); }
    std::vector<unsigned char> bytes;
    WaveHeader header;
};

// Each test gets its own temporary folder. The SDL environment variables are set before any device
// opens, so every output a test opens records into that folder.
class SdlWaveOut : public ::testing::Test {
protected:
    SdlWaveOut() {
        // A single static generator, seeded once per process, so each test's folder gets a
        // different name.
        static std::mt19937 random{std::random_device{}()};
        folder =
            std::filesystem::temp_directory_path() / ("lectorio-sdl-" + std::to_string(random()));
        std::filesystem::create_directories(folder);
        setenv("SDL_AUDIODRIVER", "disk", 1);
        setenv("SDL_DISKAUDIOFILE", (folder / "played.raw").c_str(), 1);
        unsetenv("SDL_DISKAUDIODELAY");  // real time: a period's length per period
    }
    // Closes any device a test left open, for instance after a failed ASSERT ended the test early,
    // and only then removes the folder. Passing an error_code keeps a failed removal from throwing
    // out of the destructor.
    ~SdlWaveOut() override {
        for (WaveOutHandle d : devices) {
            closeWaveOut(d);
        }
        std::error_code ignored;
        std::filesystem::remove_all(folder, ignored);
    }

    // One waveDone report. The flags are copied at report time, because the header itself belongs
    // to a Buffer and can change later.
    struct Seen {
        WaveOutHandle device;
        WaveHeader* header;
        std::uint32_t flags;
        std::thread::id thread;
        std::chrono::steady_clock::time_point at;
    };
    // Registered with this fixture as the instance pointer, and called on the output's thread. It
    // ignores every message except waveDone. The report is recorded and the hook copied under the
    // lock, but the hook is called after the lock is released, so a hook that blocks or calls back
    // into the device doesn't hold the fixture's lock.
    static void callback(WaveOutHandle device, WaveOutMessage message, void* instance,
                         WaveHeader* header) {
        auto* self = static_cast<SdlWaveOut*>(instance);
        if (message != waveDone) {
            return;
        }
        std::function<void(WaveHeader*)> hook;
        {
            std::lock_guard<std::mutex> guard(self->lock);
            self->seen.push_back({device, header, header->flags, std::this_thread::get_id(),
                                  std::chrono::steady_clock::now()});
            hook = self->onReport;
        }
        if (hook) {
            hook(header);
        }
    }
    // Returns a copy taken under the lock, because the callback appends from another thread.
    std::vector<Seen> taken() {
        std::lock_guard<std::mutex> guard(lock);
        return seen;
    }

    // Uses EXPECT rather than ASSERT because gtest's ASSERT can only return from a void function.
    // On failure it returns nullptr, and only a handle that was actually opened is kept for the
    // destructor to close.
    WaveOutHandle open(const WaveFormat& format) {
        WaveOutHandle d = nullptr;
        EXPECT_EQ(openWaveOut(d, format, &callback, this), WaveResult::ok);
        if (d != nullptr) {
            devices.push_back(d);
        }
        return d;
    }
    // Removing the handle keeps the destructor from closing it a second time.
    void close(WaveOutHandle d) {
        EXPECT_EQ(closeWaveOut(d), WaveResult::ok);
        std::erase(devices, d);
    }
    // A header must be prepared before it is written. A failed ASSERT here returns only from this
    // helper, not from the test that called it.
    void write(WaveOutHandle d, Buffer& b) {
        ASSERT_EQ(prepareWaveHeader(d, b.header), WaveResult::ok);
        ASSERT_EQ(writeWaveOut(d, b.header), WaveResult::ok);
    }

    std::filesystem::path folder;
    std::vector<WaveOutHandle> devices;
    std::mutex lock;
    std::vector<Seen> seen;
    // Set by a test before it writes anything. It is called for each waveDone, on the output's
    // thread, with the header just reported.
    std::function<void(WaveHeader*)> onReport;
};

TEST_F(SdlWaveOut, DevicesOfOneFormatShareTheOutputAndPlayInWriteOrder) {
    // The count of opened outputs is shared by the whole process, so the test checks only the
    // difference from this value.
    const int outputsBefore = qtbackend::sdlOutputsOpened();
    WaveOutHandle a = open(mono);
    ASSERT_NE(a, nullptr);
    // The shared output opens as soon as the first device does.
    EXPECT_TRUE(qtbackend::sdlOutputOpen());
    Buffer a1(4410, 1), a2(2000, 2), b1(3000, 3), b2(882, 4);
    write(a, a1);
    write(a, a2);
    // A second device while the first still has buffers queued.
    WaveOutHandle b = open(mono);
    write(b, b1);
    write(b, b2);
    // a is closed while b's buffers may still be queued. b's reports must still follow a's.
    close(a);
    close(b);  // returns after the last report

    const auto reports = taken();
    ASSERT_EQ(reports.size(), 4u);
    const WaveHeader* order[] = {&a1.header, &a2.header, &b1.header, &b2.header};
    for (std::size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(reports[i].header, order[i]) << i;
        // Each report must have the done flag set and the in-queue flag cleared.
        EXPECT_EQ(reports[i].flags & (headerDone | headerInQueue), headerDone);
        // Every report comes from one thread, and that thread is not the test's.
        EXPECT_NE(reports[i].thread, std::this_thread::get_id());
        EXPECT_EQ(reports[i].thread, reports[0].thread);
    }
    EXPECT_EQ(reports[2].device, b);
    // Two devices of the same format opened only one output between them.
    EXPECT_EQ(qtbackend::sdlOutputsOpened() - outputsBefore, 1);
    EXPECT_FALSE(qtbackend::sdlOutputOpen());
    EXPECT_FALSE(qtbackend::sdlAudioRunning());
    EXPECT_TRUE(sound(folder / "played.raw") == a1.str() + a2.str() + b1.str() + b2.str());
}

TEST_F(SdlWaveOut, AnotherFormatPlaysAfterTheOldBuffersHaveDrained) {
    const int outputsBefore = qtbackend::sdlOutputsOpened();
    Buffer a1(4410, 1), a2(2000, 2), b1(8000, 3), b2(1764, 4);
    // The disk driver names its file when an output opens: the output for
    // the second format opens only after a2 has been reported.
    const std::string second = (folder / "second.raw").string();
    // Runs on the output's thread when a2 is reported, so the variable changes after the first
    // output has named its file and before the stereo output opens.
    onReport = [&](WaveHeader* h) {
        if (h == &a2.header) {
            setenv("SDL_DISKAUDIOFILE", second.c_str(), 1);
        }
    };
    WaveOutHandle a = open(mono);
    write(a, a1);
    write(a, a2);
    // Opened while mono buffers are still queued. The stereo buffers must wait until those have
    // been reported.
    WaveOutHandle b = open(stereo);  // a's buffers still queued
    ASSERT_NE(b, nullptr);
    write(b, b1);
    write(b, b2);
    close(a);
    close(b);

    const auto reports = taken();
    ASSERT_EQ(reports.size(), 4u);
    EXPECT_EQ(reports[0].header, &a1.header);
    EXPECT_EQ(reports[1].header, &a2.header);
    EXPECT_EQ(reports[2].header, &b1.header);
    EXPECT_EQ(reports[3].header, &b2.header);
    // One output was opened for each format.
    EXPECT_EQ(qtbackend::sdlOutputsOpened() - outputsBefore, 2);
    EXPECT_TRUE(sound(folder / "played.raw") == a1.str() + a2.str());
    EXPECT_TRUE(sound(second) == b1.str() + b2.str());
}

TEST_F(SdlWaveOut, ABufferIsReportedOnlyOnceItHasPlayed) {
    WaveOutHandle d = open(mono);
    // 8820 bytes at the mono format's 44100 bytes a second is 200 ms.
    Buffer long1(8820, 1);  // 200 ms
    // Taken before the write, so the measured gap covers the whole time the buffer was playing.
    const auto written = std::chrono::steady_clock::now();
    write(d, long1);
    close(d);
    const auto reports = taken();
    ASSERT_EQ(reports.size(), 1u);
    // Played in real time: the report can't come before most of the 200 ms
    // have passed (a period or two of slack for the driver's pacing).
    EXPECT_GE(reports[0].at - written, 150ms);
}

// A flush stops the sound at once: the rest is reported without playing,
// and the device plays what is written afterwards.
TEST_F(SdlWaveOut, FlushDropsWhatHasNotPlayedAndTheDevicePlaysOn) {
    WaveOutHandle d = open(mono);
    // b1 is 882 bytes, which is 20 ms.
    Buffer a1(8820, 1), a2(8820, 2), a3(8820, 3), a4(8820, 4), b1(882, 5);  // 200 ms each
    // The test thread waits on these until a1 has been reported. The flush then lands while a2, a3
    // and a4 are still queued, with a2 possibly partly played.
    std::mutex firstLock;
    std::condition_variable firstDone;
    bool first = false;
    onReport = [&](WaveHeader* h) {
        if (h == &a1.header) {
            std::lock_guard<std::mutex> guard(firstLock);
            first = true;
            firstDone.notify_all();
        }
    };
    for (Buffer* b : {&a1, &a2, &a3, &a4}) {
        write(d, *b);
    }
    {
        std::unique_lock<std::mutex> held(firstLock);
        // Waits at most 5 s for a1's report. If the report never comes, the test stops here.
        ASSERT_TRUE(firstDone.wait_for(held, 5s, [&] { return first; }));
    }
    // The remaining buffers a2 to a4 are reported without playing to the end, and the device stays
    // open for b1.
    ASSERT_EQ(flushWaveOut(d), WaveResult::ok);
    write(d, b1);
    close(d);

    const auto reports = taken();
    ASSERT_EQ(reports.size(), 5u);
    const WaveHeader* order[] = {&a1.header, &a2.header, &a3.header, &a4.header, &b1.header};
    for (std::size_t i = 0; i < 5; ++i) {
        EXPECT_EQ(reports[i].header, order[i]) << i;
        // Flushed buffers are also reported as done and no longer queued.
        EXPECT_EQ(reports[i].flags & (headerDone | headerInQueue), headerDone);
    }
    // a1 whole, a2 at most as far as the output had taken it, then b1.
    const std::string played = sound(folder / "played.raw");
    // This check also keeps the subtraction on the next line from wrapping below zero.
    ASSERT_GE(played.size(), a1.bytes.size() + b1.bytes.size());
    EXPECT_TRUE(played.compare(0, a1.bytes.size(), a1.str()) == 0);
    // What is left over is the part of a2 that reached the file. For example, a 12702-byte
    // recording gives 12702 − 8820 − 882 = 3000, which must match a2's first 3000 bytes. The
    // recording also shows that none of a3 or a4 was played.
    const std::size_t cut = played.size() - a1.bytes.size() - b1.bytes.size();
    EXPECT_LT(cut, a2.bytes.size());
    EXPECT_TRUE(played.compare(a1.bytes.size(), cut, a2.str(), 0, cut) == 0);
    EXPECT_TRUE(played.compare(played.size() - b1.bytes.size(), b1.bytes.size(), b1.str()) == 0);
}

TEST_F(SdlWaveOut, OpenFailsAtOnceWithoutAUsableOutputOrForAFormatSdlCantPlay) {
    // Counted before the failing open, so the test can show that no thread is left behind.
    const std::size_t threads = countEntries("/proc/self/task");
    setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
    // Starts out non-null, so the test proves that a failed open sets the handle to nullptr.
    WaveOutHandle d = reinterpret_cast<WaveOutHandle>(1);
    ::testing::internal::CaptureStderr();
    EXPECT_EQ(openWaveOut(d, mono, &callback, this), WaveResult::noDevice);
    std::string said = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(d, nullptr);
    // The failure must be explained on stderr.
    EXPECT_NE(said.find("no sound output"), std::string::npos) << said;
    // A failed open leaves SDL's audio stopped.
    EXPECT_FALSE(qtbackend::sdlAudioRunning());
    EXPECT_EQ(countEntries("/proc/self/task"), threads);

    // Switches back to the disk driver, so that the refusals below come from the format alone.
    setenv("SDL_AUDIODRIVER", "disk", 1);
    // Each format SDL can't play, paired with a word its refusal message must contain.
    const struct {
        WaveFormat format;
        const char* reason;
    } refused[] = {
        {{waveFormatPcm, 1, 22050, 66150, 3, 24, 0}, "24-bit"},
        {{waveFormatExtensible, 2, 44100, 352800, 8, 32, 22}, "extensible"},
        {{waveFormatPcm, 10, 8000, 160000, 20, 16, 0}, "10 channels"},
        {{waveFormatPcm, 1, 22050, 44100, 4, 16, 0}, "block alignment of 4"},
    };
    for (const auto& r : refused) {
        ::testing::internal::CaptureStderr();
        EXPECT_EQ(openWaveOut(d, r.format, &callback, this), WaveResult::badFormat);
        said = ::testing::internal::GetCapturedStderr();
        EXPECT_NE(said.find(r.reason), std::string::npos) << said;
    }
    // None of the refused opens leaves SDL's audio running.
    EXPECT_FALSE(qtbackend::sdlAudioRunning());
}

TEST_F(SdlWaveOut, ALongSessionLeaksNoOutputThreadOrDescriptor) {
    // One round first, so that whatever SDL loads once is loaded.
    auto round = [&](unsigned seed) {
        // Even seeds use mono and odd seeds stereo, so consecutive rounds switch format.
        WaveOutHandle d = open(seed % 2 == 0 ? mono : stereo);
        Buffer b(884, seed);  // about 20 ms or 5 ms
        write(d, b);
        close(d);
    };
    round(0);
    // The counts are taken only after the first round.
    const std::size_t threads = countEntries("/proc/self/task");
    const std::size_t descriptors = countEntries("/proc/self/fd");
    // More rounds than SDL can hold outputs open at once (16).
    for (unsigned i = 1; i <= 24; ++i) {
        round(i);
        // After each close, no output is open and audio has stopped, so outputs never pile up.
        ASSERT_FALSE(qtbackend::sdlOutputOpen()) << i;
        ASSERT_FALSE(qtbackend::sdlAudioRunning()) << i;
    }
    // 25 reports: the first round plus the 24 in the loop.
    EXPECT_EQ(taken().size(), 25u);
    EXPECT_EQ(countEntries("/proc/self/task"), threads);
    EXPECT_EQ(countEntries("/proc/self/fd"), descriptors);
}

TEST_F(SdlWaveOut, TheCallbackCannotCallIntoTheOutput) {
    WaveResult fromCallback = WaveResult::ok;
    WaveOutHandle d = open(mono);
    WaveResult flushFromCallback = WaveResult::ok;
    // Runs on the output's thread. Both calls must be refused with wrongThread. The results are
    // read only after close, which returns after the last report.
    onReport = [&](WaveHeader* h) {
        fromCallback = writeWaveOut(d, *h);
        flushFromCallback = flushWaveOut(d);
    };
    Buffer b(442, 1);
    write(d, b);
    close(d);
    EXPECT_EQ(fromCallback, WaveResult::wrongThread);
    EXPECT_EQ(flushFromCallback, WaveResult::wrongThread);
}

}  // namespace
