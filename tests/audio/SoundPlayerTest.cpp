// The streaming player on the headless sound device and the manual clock:
// ring, read thread, reports, stop, devices, watchdog and shutdown. Every
// wait is a hand-shake (the device's counters, threads blocked on the clock,
// reports received), never a real-time sleep.

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "audio/WinApiSoundPlayer.h"
#include "platform/Clock.h"
#include "platform/headless/Headless.h"
#include "platform/headless/HeadlessWaveOut.h"
#include "support/TestFolder.h"
#include "support/WavBytes.h"

namespace {

using namespace std::chrono_literals;

// 16-bit mono at 22050 Hz: 44100 bytes a second, 44.1 bytes a millisecond.
const wavbytes::Format mono = wavbytes::pcm(1, 22050, 16);

struct Spec {
    std::u16string file;
    std::uint32_t start = 0;  // milliseconds
    std::uint32_t end = 0;
    std::int32_t id = -1;
};

struct Report {
    Report(char k, std::int32_t i, std::thread::id t = {}, std::size_t w = 0)
        : kind(k), id(i), thread(t), writesBefore(w) {}
    char kind;  // 'S' started, 'F' finished, 'X' open failed
    std::int32_t id;
    std::thread::id thread;
    std::size_t writesBefore;  // buffers written when it came
    bool operator==(const Report& o) const { return kind == o.kind && id == o.id; }
};

std::string describe(const std::vector<Report>& reports) {
    std::string s;
    for (const Report& r : reports) {
        s += r.kind + std::to_string(r.id) + " ";
    }
    return s;
}

// A player that hands out a script of ranges and records what it is told.
class ScriptedPlayer : public WinApiSoundPlayer {
public:
    explicit ScriptedPlayer(const std::filesystem::path& folder) { setBookFolder(folder); }
    ~ScriptedPlayer() override {
        openGate();
        shutDown();
    }

    void play(std::vector<Spec> ranges) {
        endRun();
        script = std::move(ranges);
        startRun();
    }

    bool firstRange() override {
        next = 0;
        return handOut();
    }
    bool nextRange() override { return handOut(); }
    void onRangeFinished(std::int32_t id) override {
        {
            std::unique_lock<std::mutex> held(lock);
            if (id == gatedId) {
                gateReached = true;
                changed.notify_all();
                changed.wait(held, [&] { return gateOpen; });
            }
        }
        record('F', id);
    }
    void onRangeStarted(std::int32_t id) override { record('S', id); }
    void onOpenFailed() override {
        failure = openFailure();
        record('X', 0);
    }

    std::vector<Report> taken() {
        std::lock_guard<std::mutex> guard(lock);
        return reports;
    }
    // Hand-shake: blocks until n reports have come (false after 10 s).
    bool waitForReports(std::size_t n) {
        std::unique_lock<std::mutex> held(lock);
        return changed.wait_for(held, 10s, [&] { return reports.size() >= n; });
    }
    // The first onRangeFinished with id blocks until openGate.
    void gate(std::int32_t id) {
        std::lock_guard<std::mutex> guard(lock);
        gatedId = id;
        gateOpen = false;
    }
    bool waitAtGate() {
        std::unique_lock<std::mutex> held(lock);
        return changed.wait_for(held, 10s, [&] { return gateReached; });
    }
    void openGate() {
        std::lock_guard<std::mutex> guard(lock);
        gateOpen = true;
        changed.notify_all();
    }

    using WinApiSoundPlayer::slot;
    std::atomic<std::thread::id> readThread{};
    WavReader::Failure failure = WavReader::Failure::none;  // read thread, then the test

private:
    bool handOut() {
        readThread.store(std::this_thread::get_id());
        if (next >= script.size()) {
            return false;
        }
        const Spec& s = script[next++];
        PlayRange& r = currentSlot().range;
        PlayTime start;
        PlayTime end;
        start.fromMilliseconds(s.start);
        end.fromMilliseconds(s.end);
        r.set(WideText(s.file.c_str()), start, end, s.id);
        return true;
    }
    void record(char kind, std::int32_t id) {
        const std::size_t writes = headless::waveOutWrites().size();
        std::lock_guard<std::mutex> guard(lock);
        reports.push_back({kind, id, std::this_thread::get_id(), writes});
        changed.notify_all();
    }

    std::vector<Spec> script;  // owner before the run, read thread during it
    std::size_t next = 0;
    std::mutex lock;
    std::condition_variable changed;
    std::vector<Report> reports;
    std::int32_t gatedId = -1000;
    bool gateOpen = true;
    bool gateReached = false;
};

class SoundPlayer : public ::testing::Test {
protected:
    SoundPlayer() {
        headless::resetWaveOut();
        // 3 s, 2 s and 1 s of distinct sound.
        write(u"a.wav", 132300, 1);
        write(u"b.wav", 88200, 2);
        write(u"c.wav", 44100, 3);
    }
    ~SoundPlayer() override {
        player.reset();
        headless::resetWaveOut();
    }
    void write(const std::u16string& name, std::size_t bytes, unsigned seed) {
        const std::string data = wavbytes::sound(bytes, seed);
        files[name] = data;
        folder.write(std::string(name.begin(), name.end()), wavbytes::wav(mono, data));
    }
    // The bytes of a range as the reader cuts them: whole samples, start down,
    // end up, both within the data.
    std::string expected(const Spec& s) {
        const std::string& data = files.at(s.file);
        auto at = [&](std::uint32_t ms, bool up) {
            std::size_t b = std::size_t{ms} * 44100 / 1000;
            b += up ? b % 2 : 0;
            b -= up ? 0 : b % 2;
            return std::min(b, data.size());
        };
        const std::size_t from = at(s.start, false);
        return data.substr(from, at(s.end, true) - from);
    }
    std::string played() {
        std::string all;
        for (const auto& w : headless::waveOutWrites()) {
            all.append(w.bytes.begin(), w.bytes.end());
        }
        return all;
    }
    std::size_t writes() { return headless::waveOutWrites().size(); }
    // Hand-shake: the read thread is blocked (with the two long-lived threads).
    static bool readThreadWaits() { return headless::waitForClockWaiters(3); }
    static bool writesReach(std::size_t n) {
        return headless::waitForWaveOut([n](const auto& s) { return s.writes >= n; });
    }
    static bool allBack() {
        return headless::waitForWaveOut(
            [](const auto& s) { return s.pending == 0 && s.openDevices == 0; });
    }
    // Completes buffers as they come until the run has ended by itself.
    void playToTheEnd() {
        while (player->runGoing()) {
            if (!headless::completeNextBuffer()) {
                std::this_thread::yield();
            }
        }
        player->waitForRunEnd();
    }

    TestFolder folder;
    std::map<std::u16string, std::string> files;
    std::unique_ptr<ScriptedPlayer> player = std::make_unique<ScriptedPlayer>(folder.path);
};

TEST_F(SoundPlayer, TheRingFillsThenTheReadThreadWaitsForEachBufferToComeBack) {
    // 2.5 s: eleven buffers of 8820 bytes and a last one of the rest.
    const Spec range{u"a.wav", 0, 2500, 7};
    player->play({range});
    ASSERT_TRUE(writesReach(8));
    ASSERT_TRUE(readThreadWaits());
    EXPECT_EQ(writes(), 8u);
    for (std::size_t n = 9; n <= 11; ++n) {
        ASSERT_TRUE(headless::completeNextBuffer());
        ASSERT_TRUE(writesReach(n));
        ASSERT_TRUE(readThreadWaits());
        EXPECT_EQ(writes(), n);
        EXPECT_EQ(headless::pendingWaveBuffers(), 8);
    }
    playToTheEnd();
    const auto w = headless::waveOutWrites();
    ASSERT_EQ(w.size(), 12u);
    EXPECT_EQ(w.front().bytes.size(), 8820u);
    EXPECT_EQ(w.back().bytes.size(), 110250u - 11 * 8820u);
    EXPECT_TRUE(played() == expected(range)) << played().size();
    EXPECT_TRUE(allBack());
    EXPECT_EQ(headless::waveOutOpens().size(), 1u);
}

// The first range is reported started on the read thread before its first
// buffer is written; every change of range comes as a (finished, started)
// pair on the range-over thread when the last buffer of the one has played;
// the run's last range is reported finished when its last buffer has.
TEST_F(SoundPlayer, ReportsComeInTheOrderTheSoundIsHeard) {
    player->play({{u"a.wav", 0, 200, 10},       // one buffer
                  {u"a.wav", 200, 800, 11},     // two: 8820 + 17640
                  {u"a.wav", 800, 900, -1},     // one, a range without id
                  {u"a.wav", 900, 1100, 12}});  // one
    ASSERT_TRUE(writesReach(5));
    ASSERT_TRUE(readThreadWaits());
    ASSERT_TRUE(player->waitForReports(1));
    auto r = player->taken();
    ASSERT_EQ(r.size(), 1u);
    EXPECT_EQ(r[0], (Report{'S', 10}));
    EXPECT_EQ(r[0].thread, player->readThread.load());
    EXPECT_EQ(r[0].writesBefore, 0u);

    const std::vector<Report> pairs = {{'F', 10}, {'S', 11}, {'F', 11}, {'S', -1},
                                       {'F', -1}, {'S', 12}, {'F', 12}};
    // Buffer by buffer: how many reports there are once it has played.
    const std::size_t after[] = {3, 3, 5, 7, 8};
    for (std::size_t b = 0; b < 5; ++b) {
        ASSERT_TRUE(headless::completeNextBuffer());
        ASSERT_TRUE(player->waitForReports(after[b]));
        r = player->taken();
        EXPECT_EQ(r.size(), after[b]) << b << ": " << describe(r);
    }
    player->waitForRunEnd();
    r = player->taken();
    ASSERT_EQ(r.size(), 8u) << describe(r);
    for (std::size_t i = 1; i < r.size(); ++i) {
        EXPECT_EQ(r[i], pairs[i - 1]) << i << ": " << describe(r);
        EXPECT_NE(r[i].thread, player->readThread.load());
        EXPECT_EQ(r[i].thread, r[1].thread);
    }
    EXPECT_EQ(played(), expected({u"a.wav", 0, 1100}));
}

// Ranges that yield no sound, and ranges whose last read finds the file cut
// short, are never reported for a buffer that was not written: a range
// without sound is not reported at all (unless it is the run's first, which
// is reported before reading), and a range's end is announced with the next
// buffer that is written, or at the run's end.
TEST_F(SoundPlayer, RangesWithoutSoundOrCutShortStillEndInOrder) {
    // t.wav says 1 s of data but holds 400 ms.
    folder.write(
        "t.wav",
        wavbytes::riff("WAVE", wavbytes::chunk("fmt ", wavbytes::formatBody(mono)) +
                                   wavbytes::chunkSized("data", 44100, wavbytes::sound(17640, 4))));
    const struct {
        const char* name;
        std::vector<Spec> ranges;
        std::vector<Report> reports;
        std::size_t buffers;
    } cases[] = {
        {"empty range between two",
         {{u"c.wav", 0, 100, 1}, {u"c.wav", 1500, 1600, 2}, {u"c.wav", 100, 200, 3}},
         {{'S', 1}, {'F', 1}, {'S', 3}, {'F', 3}},
         2},
        {"empty first range",
         {{u"c.wav", 1500, 1600, 1}, {u"c.wav", 0, 100, 2}},
         {{'S', 1}, {'F', 1}, {'S', 2}, {'F', 2}},
         1},
        {"last read finds nothing, another range follows",
         {{u"t.wav", 0, 1000, 1}, {u"c.wav", 0, 100, 2}},
         {{'S', 1}, {'F', 1}, {'S', 2}, {'F', 2}},
         3},
        {"last read finds nothing at the run's end",
         {{u"t.wav", 0, 1000, 1}},
         {{'S', 1}, {'F', 1}},
         2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        headless::resetWaveOut();
        ::testing::internal::CaptureStderr();
        player = std::make_unique<ScriptedPlayer>(folder.path);
        player->play(c.ranges);
        playToTheEnd();
        ASSERT_TRUE(player->waitForReports(c.reports.size()));
        ::testing::internal::GetCapturedStderr();
        EXPECT_EQ(player->taken(), c.reports) << describe(player->taken());
        EXPECT_EQ(writes(), c.buffers);
        EXPECT_TRUE(allBack());
    }
}

// Many runs with completions at random moments, some stopped half-way: no
// completion is missed (every run ends), and each run that played to its end
// wrote exactly its ranges' bytes.
TEST_F(SoundPlayer, NoWakeUpIsLostWhateverTheCompletionTiming) {
    std::mt19937 random(20240611);
    for (int run = 0; run < 120; ++run) {
        SCOPED_TRACE(run);
        headless::resetWaveOut();
        const bool instant = run % 4 == 3;
        headless::setWaveOutMode(instant ? headless::WaveOutMode::instant
                                         : headless::WaveOutMode::manual);
        std::vector<Spec> ranges;
        std::string bytes;
        std::uint32_t at = static_cast<std::uint32_t>(random() % 500);
        const int count = 1 + static_cast<int>(random() % 3);
        for (int i = 0; i < count; ++i) {
            const std::uint32_t length = 50 + static_cast<std::uint32_t>(random() % 1500);
            const Spec s{i % 2 == 0 ? u"a.wav" : u"b.wav", at % 1500, at % 1500 + length, i};
            ranges.push_back(s);
            bytes += expected(s);
            at += length;
        }
        const bool stopHalfWay = run % 5 == 4;
        std::atomic<bool> done{false};
        std::thread completer([&]() {
            std::mt19937 r(static_cast<unsigned>(run));
            while (!done.load()) {
                if (!headless::completeNextBuffer()) {
                    std::this_thread::yield();
                }
                for (unsigned spin = r() % 2000; spin > 0; --spin) {
                    std::atomic_signal_fence(std::memory_order_seq_cst);
                }
            }
        });
        player->play(ranges);
        if (stopHalfWay) {
            ASSERT_TRUE(writesReach(1));
            for (unsigned spin = random() % 100000; spin > 0; --spin) {
                std::atomic_signal_fence(std::memory_order_seq_cst);
            }
            player->stop();
        }
        ASSERT_TRUE(headless::waitForWaveOut([](const auto& s) {
            return s.opens > 0 && s.openDevices == 0;
        })) << "the run never ended";
        player->waitForRunEnd();
        done.store(true);
        completer.join();
        EXPECT_EQ(headless::pendingWaveBuffers(), 0);
        if (!stopHalfWay) {
            EXPECT_TRUE(played() == bytes) << played().size() << " " << bytes.size();
        }
    }
}

// After stop the sound stops at once: what the device has not played is
// dropped and comes back, the device is closed, and nothing of the run is
// reported any more. A new run plays as before.
TEST_F(SoundPlayer, StopDropsWhatWasWrittenAndEndsTheRun) {
    player->play({{u"a.wav", 0, 200, 1}, {u"a.wav", 200, 2500, 2}});
    ASSERT_TRUE(writesReach(8));
    ASSERT_TRUE(readThreadWaits());
    player->stop();
    EXPECT_TRUE(player->stopRequested());
    ASSERT_TRUE(allBack());
    player->waitForRunEnd();
    EXPECT_EQ(headless::buffersDroppedByFlush(), 8);
    EXPECT_EQ(writes(), 8u);
    EXPECT_EQ(player->taken(), (std::vector<Report>{{'S', 1}}));
    EXPECT_FALSE(player->runGoing());

    headless::resetWaveOut();
    player->play({{u"c.wav", 0, 100, 5}});
    EXPECT_FALSE(player->stopRequested());
    playToTheEnd();
    ASSERT_TRUE(player->waitForReports(3));
    EXPECT_EQ(player->taken(), (std::vector<Report>{{'S', 1}, {'S', 5}, {'F', 5}}));
    EXPECT_EQ(played(), expected({u"c.wav", 0, 100}));
}

// Ranges of one file share the open file and its device; another file gets a
// device of its own, and the old device is closed once its buffers have
// played, the new one's playing after them.
TEST_F(SoundPlayer, AnotherFileGetsANewDeviceAndTheOldOneClosesOnceDrained) {
    player->play({{u"a.wav", 0, 200, 1}, {u"a.wav", 300, 500, 2}, {u"b.wav", 0, 600, 3}});
    ASSERT_TRUE(writesReach(4));
    ASSERT_TRUE(readThreadWaits());
    const auto opens = headless::waveOutOpens();
    ASSERT_EQ(opens.size(), 2u);
    auto w = headless::waveOutWrites();
    ASSERT_EQ(w.size(), 4u);
    EXPECT_EQ(w[0].device, opens[0].device);
    EXPECT_EQ(w[1].device, opens[0].device);
    EXPECT_EQ(w[2].device, opens[1].device);
    EXPECT_EQ(w[3].device, opens[1].device);
    EXPECT_EQ(headless::openWaveDevices(), 2);
    ASSERT_TRUE(headless::completeNextBuffer());
    ASSERT_TRUE(readThreadWaits());
    EXPECT_EQ(headless::openWaveDevices(), 2);  // one buffer of a.wav still queued
    ASSERT_TRUE(headless::completeNextBuffer());
    EXPECT_TRUE(headless::waitForWaveOut([](const auto& s) { return s.openDevices == 1; }));
    playToTheEnd();
    EXPECT_TRUE(allBack());
    EXPECT_EQ(played(), expected({u"a.wav", 0, 200}) + expected({u"a.wav", 300, 500}) +
                            expected({u"b.wav", 0, 600}));
}

// Reports wait in a queue of 32 pairs while the range-over thread is busy; a
// pair that finds it full is dropped.
TEST_F(SoundPlayer, TheThirtyThirdWaitingPairIsDropped) {
    std::vector<Spec> ranges;
    for (std::int32_t i = 0; i < 40; ++i) {
        ranges.push_back({u"a.wav", static_cast<std::uint32_t>(i) * 50,
                          static_cast<std::uint32_t>(i + 1) * 50, i});
    }
    player->gate(0);
    player->play(ranges);
    // A pair is queued when a buffer has played and the next one is written:
    // each buffer is completed once the one after it is.
    ASSERT_TRUE(writesReach(2));
    ASSERT_TRUE(headless::completeNextBuffer());  // pair (0, 1): held in onRangeFinished(0)
    ASSERT_TRUE(player->waitAtGate());
    for (int b = 1; b <= 33; ++b) {  // pairs (1, 2) to (33, 34): the last finds 32 waiting
        ASSERT_TRUE(writesReach(static_cast<std::size_t>(b + 2)));
        ASSERT_TRUE(headless::completeNextBuffer());
    }
    // Every buffer written and the read thread waiting for the rest to play:
    // each pair of a buffer that has played is queued (or dropped) by now.
    ASSERT_TRUE(writesReach(40));
    ASSERT_TRUE(headless::waitForClockWaiters(2));  // the read thread and the watchdog
    player->openGate();
    ASSERT_TRUE(player->waitForReports(1 + 2 + 2 * 32));
    playToTheEnd();
    ASSERT_TRUE(player->waitForReports(1 + 2 + 2 * 32 + 2 * 5 + 1));
    std::vector<Report> expectedReports = {{'S', 0}};
    for (std::int32_t i = 0; i < 39; ++i) {
        if (i != 33) {
            expectedReports.push_back({'F', i});
            expectedReports.push_back({'S', i + 1});
        }
    }
    expectedReports.push_back({'F', 39});
    EXPECT_EQ(player->taken(), expectedReports) << describe(player->taken());
}

// The watchdog: quiet while no buffer of the run has completed; a run whose
// buffers stop completing for 2 s (on the platform clock) is stopped with a
// diagnostic, its buffers come back and its device is closed, and 2 s later
// the ring is reset.
TEST_F(SoundPlayer, TheWatchdogStopsAStalledRunAndResetsTheRing) {
    headless::setWaveOutMode(headless::WaveOutMode::stall);
    player->play({{u"a.wav", 0, 2500, 1}});
    ASSERT_TRUE(writesReach(8));
    ASSERT_TRUE(readThreadWaits());
    EXPECT_FALSE(headless::pumpUntil([&]() { return player->stopRequested(); }, 6000))
        << "nothing has completed: the watchdog stays quiet";

    player->stop();
    ASSERT_TRUE(allBack());
    player->waitForRunEnd();
    headless::resetWaveOut();
    player->play({{u"a.wav", 0, 2500, 1}});
    ASSERT_TRUE(writesReach(8));
    ASSERT_TRUE(headless::completeNextBuffer());
    ASSERT_TRUE(headless::completeNextBuffer());
    ASSERT_TRUE(writesReach(10));
    ASSERT_TRUE(readThreadWaits());
    headless::setWaveOutMode(headless::WaveOutMode::stall);
    const std::int64_t stalled = platform::monotonicMilliseconds();
    ::testing::internal::CaptureStderr();
    ASSERT_TRUE(headless::pumpUntil([&]() { return player->stopRequested(); }, 4000));
    const std::string said = ::testing::internal::GetCapturedStderr();
    EXPECT_LE(platform::monotonicMilliseconds() - stalled, 4000);
    EXPECT_NE(said.find("waveOutUnprepareHeader probably hangs"), std::string::npos) << said;
    ASSERT_TRUE(allBack());
    player->waitForRunEnd();
    EXPECT_EQ(headless::buffersDroppedByFlush(), 8);

    // The ring is reset 2 s after.
    EXPECT_EQ(player->slot(0).m_wav_header.user, 0u);
    headless::pumpUntil([]() { return false; }, 2000);
    for (std::uint32_t i = 0; i < WinApiSoundPlayer::ringSize; ++i) {
        const SoundBuffer& s = player->slot(i);
        EXPECT_EQ(s.m_wav_header.user, ~std::uintptr_t{0}) << i;
        EXPECT_EQ(s.m_wav_header.loops, 1u) << i;
        EXPECT_EQ(s.m_wav_header.data, nullptr) << i;
        EXPECT_EQ(s.device, nullptr) << i;
        EXPECT_FALSE(s.queued.load()) << i;
    }
}

// A run that ended by itself: its buffers stop completing, so within 2 to 4 s
// the watchdog writes its diagnostic, sets the stop flag and resets the ring.
TEST_F(SoundPlayer, TheWatchdogCleansUpAfterARunThatEndedByItself) {
    player->play({{u"c.wav", 0, 300, 1}});
    playToTheEnd();
    ASSERT_TRUE(player->waitForReports(2));
    ASSERT_TRUE(headless::waitForClockWaiters(2));  // the range-over thread and the watchdog
    EXPECT_FALSE(player->stopRequested());
    const std::int64_t ended = platform::monotonicMilliseconds();
    ::testing::internal::CaptureStderr();
    ASSERT_TRUE(headless::pumpUntil([&]() { return player->stopRequested(); }, 4000));
    const std::string said = ::testing::internal::GetCapturedStderr();
    const std::int64_t after = platform::monotonicMilliseconds() - ended;
    EXPECT_GT(after, 2000);
    EXPECT_LE(after, 4000);
    EXPECT_NE(said.find("waveOutUnprepareHeader probably hangs"), std::string::npos) << said;
    headless::pumpUntil([]() { return false; }, 2000);
    EXPECT_EQ(player->slot(0).m_wav_header.user, ~std::uintptr_t{0});
    EXPECT_EQ(player->taken(), (std::vector<Report>{{'S', 1}, {'F', 1}}));
}

// A file that can't be played ends the run through onOpenFailed on the read
// thread, saying why; nothing waits for a completion that can't come. At a
// change of file, what the old file wrote still plays.
TEST_F(SoundPlayer, AFailedOpenEndsTheRunAtOnce) {
    const struct {
        const char* name;
        bool noOutput;
        std::vector<Spec> ranges;
        WavReader::Failure failure;
        std::vector<Report> reports;
        std::size_t buffers;
    } cases[] = {
        {"no sound output",
         true,
         {{u"a.wav", 0, 100, 1}},
         WavReader::Failure::noOutput,
         {{'X', 0}},
         0},
        {"missing file",
         false,
         {{u"gone.wav", 0, 100, 1}},
         WavReader::Failure::fileMissing,
         {{'X', 0}},
         0},
        {"missing file at a change of file",
         false,
         {{u"a.wav", 0, 100, 1}, {u"gone.wav", 0, 100, 2}},
         WavReader::Failure::fileMissing,
         {{'S', 1}, {'X', 0}, {'F', 1}},
         1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        headless::resetWaveOut();
        headless::setWaveOutMissing(c.noOutput);
        player = std::make_unique<ScriptedPlayer>(folder.path);
        ::testing::internal::CaptureStderr();
        player->play(c.ranges);
        ASSERT_TRUE(player->waitForReports(c.reports.size() - (c.buffers > 0 ? 1 : 0)));
        playToTheEnd();
        ASSERT_TRUE(player->waitForReports(c.reports.size()));
        ::testing::internal::GetCapturedStderr();
        const auto r = player->taken();
        EXPECT_EQ(r, c.reports) << describe(r);
        for (const Report& x : r) {
            if (x.kind == 'X') {
                EXPECT_EQ(x.thread, player->readThread.load());
            }
        }
        EXPECT_EQ(player->failure, c.failure);
        EXPECT_EQ(writes(), c.buffers);
        EXPECT_TRUE(allBack());
    }
}

std::size_t threadCount() {
    std::size_t n = 0;
    for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator("/proc/self/task")) {
        ++n;
    }
    return n;
}

// The player may be destroyed while it plays: it stops, its threads end and
// its device is closed.
TEST_F(SoundPlayer, DestroyedWhilePlayingItStopsJoinsAndClosesItsDevice) {
    player.reset();
    const std::size_t threads = threadCount();
    player = std::make_unique<ScriptedPlayer>(folder.path);
    player->play({{u"a.wav", 0, 2500, 1}, {u"b.wav", 0, 500, 2}});
    ASSERT_TRUE(writesReach(8));
    ASSERT_TRUE(readThreadWaits());
    player.reset();
    EXPECT_EQ(headless::openWaveDevices(), 0);
    EXPECT_EQ(headless::pendingWaveBuffers(), 0);
    EXPECT_EQ(threadCount(), threads);
}

}  // namespace
