// Fragment sequencing on the headless sound device: which ranges a reading
// from a fragment plays (seen as the bytes written, computed here from the
// table and the files), and what reaches the view.

#include <gtest/gtest.h>

#include <condition_variable>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "audio/FragmentSoundPlayer.h"
#include "base/Text.h"
#include "platform/headless/HeadlessWaveOut.h"
#include "support/TestFolder.h"
#include "support/WavBytes.h"

namespace {

using namespace std::chrono_literals;
using booktables::FragmentRow;
using booktables::TimeRow;

const wavbytes::Format mono = wavbytes::pcm(1, 22050, 16);  // 44.1 bytes a millisecond

// Splits milliseconds into the row's time fields with hours left at 0: 61510 gives {0, 1, 1, 510}.
TimeRow at(std::int32_t ms) {
    return {0, ms / 60000, ms / 1000 % 60, ms % 1000};
}

// A table row naming file, from start to end in milliseconds. line fills the first field; the next
// two fields are fixed at 0 and 5.
FragmentRow row(const char16_t* file, std::int32_t start, std::int32_t end, std::int32_t line = 0) {
    return {line, 0, 5, file, at(start), at(end)};
}

// What the view is told.
class RecordingView : public ReadingView {
public:
    void highlightFragment(std::int32_t k) override { add("S" + std::to_string(k)); }
    void unhighlightFragment(std::int32_t k) override { add("F" + std::to_string(k)); }
    void readingFailed(const std::u16string& reason) override {
        add("failed: " + base::toUtf8(reason));
    }
    // Returns true once n reports have arrived, or false after 10 s. The player reports from its
    // own threads, so the test waits on this instead of sleeping.
    bool waitFor(std::size_t n) {
        std::unique_lock<std::mutex> held(lock);
        return changed.wait_for(held, 10s, [&] { return seen.size() >= n; });
    }
    std::vector<std::string> taken() {
        std::lock_guard<std::mutex> guard(lock);
        return seen;
    }

private:
    // Appends under the lock and wakes any waitFor, so a report from a player thread is never
    // missed.
    void add(const std::string& s) {
        std::lock_guard<std::mutex> guard(lock);
        seen.push_back(s);
        changed.notify_all();
    }
    std::mutex lock;
    std::condition_variable changed;
    std::vector<std::string> seen;
};

class FragmentSequencing : public ::testing::Test {
protected:
    FragmentSequencing() {
        headless::resetWaveOut();
        headless::setWaveOutMode(headless::WaveOutMode::instant);
        write(u"A.wav", 1500, 1);  // duration 1 s 500 ms: its rest ends at 1 s
        write(u"B.wav", 1000, 2);
        write(u"C.wav", 1200, 3);  // its rest ends at 1 s
    }
    ~FragmentSequencing() override { headless::resetWaveOut(); }
    void write(const std::u16string& name, std::uint32_t ms, unsigned seed) {
        // At 44.1 bytes a millisecond, A's 1500 ms make 66150 bytes and C's 1200 ms make 52920.
        // Each seed gives distinct content, so a wrong file shows up as a mismatch.
        const std::string data = wavbytes::sound(std::size_t{ms} * 441 / 10, seed);
        files[name] = data;
        folder.write(base::toUtf8(name), wavbytes::wav(mono, data));
    }
    // The bytes of a range: whole samples, start rounded down, end up.
    std::string bytes(const std::u16string& file, std::uint32_t s, std::uint32_t e) {
        // Turns milliseconds into an even byte offset, because samples are 2 bytes, and caps it at
        // the data size. For 511 ms, 511 × 441 / 10 = 22535. As a start this rounds down to 22534;
        // as an end it rounds up to 22536.
        const std::string& data = files.at(file);
        auto offset = [&](std::uint32_t ms, bool up) {
            std::size_t b = std::size_t{ms} * 441 / 10;
            b = up ? b + b % 2 : b - b % 2;
            return std::min(b, data.size());
        };
        return data.substr(offset(s, false), offset(e, true) - offset(s, false));
    }
    // Joins every buffer written to the headless device, in write order.
    std::string played() {
        std::string all;
        for (const auto& w : headless::waveOutWrites()) {
            all.append(w.bytes.begin(), w.bytes.end());
        }
        return all;
    }

    TestFolder folder;
    std::map<std::u16string, std::string> files;
};

struct Range {
    std::u16string file;
    std::uint32_t start;
    std::uint32_t end;
};

// Each case gives the table, the fragment to start from, the file ranges expected in order, and
// the view reports. An expected silence is given as the file's own bytes over the gap, e.g. A
// 500..511. A's rest stops at 1000 because A lasts 1.5 s. C lasts 1.2 s, so its rest would end at
// 1000, before its fragment's end at 1100, and is dropped.
TEST_F(FragmentSequencing, PlaysFragmentsSilencesJoinsAndFileRestsInBookOrder) {
    const struct {
        const char* name;
        std::vector<FragmentRow> table;
        std::int32_t from;
        std::vector<Range> ranges;  // what is heard, in order
        std::vector<std::string> reports;
    } cases[] = {
        {"10 ms apart: heard as one, the second from the end of the first",
         {row(u"A.wav", 0, 500), row(u"A.wav", 510, 900)},
         0,
         {{u"A.wav", 0, 500}, {u"A.wav", 500, 900}},
         {"S0", "F0", "S1", "F1"}},
        {"11 ms apart: a silence of 11 ms, then the second from its own start",
         {row(u"A.wav", 0, 500), row(u"A.wav", 511, 900)},
         0,
         {{u"A.wav", 0, 500}, {u"A.wav", 500, 511}, {u"A.wav", 511, 900}},
         {"S0", "F0", "S1", "F1"}},
        {"an overlap is joined from the end of the first",
         {row(u"A.wav", 0, 500), row(u"A.wav", 400, 900)},
         0,
         {{u"A.wav", 0, 500}, {u"A.wav", 500, 900}},
         {"S0", "F0", "S1", "F1"}},
        {"a change of file plays the rest to the last whole second",
         {row(u"A.wav", 0, 500), row(u"B.wav", 20, 300), row(u"B.wav", 300, 600)},
         0,
         {{u"A.wav", 0, 500}, {u"A.wav", 500, 1000}, {u"B.wav", 20, 300}, {u"B.wav", 300, 600}},
         {"S0", "F0", "S1", "F1", "S2", "F2"}},
        {"a rest that would end before it starts is left out",
         {row(u"C.wav", 0, 1100), row(u"B.wav", 20, 300)},
         0,
         {{u"C.wav", 0, 1100}, {u"B.wav", 20, 300}},
         {"S0", "F0", "S1", "F1"}},
        {"from the last fragment: it alone, then the run ends",
         {row(u"A.wav", 0, 500), row(u"A.wav", 600, 900), row(u"B.wav", 100, 400)},
         2,
         {{u"B.wav", 100, 400}},
         {"S2", "F2"}},
        {"from the middle, across a silence and a file",
         {row(u"A.wav", 0, 200), row(u"A.wav", 300, 700), row(u"A.wav", 710, 800),
          row(u"B.wav", 0, 150)},
         1,
         {{u"A.wav", 300, 700}, {u"A.wav", 700, 800}, {u"A.wav", 800, 1000}, {u"B.wav", 0, 150}},
         {"S1", "F1", "S2", "F2", "S3", "F3"}},
    };
    // The device is reset per case so played() holds only that case's writes.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        headless::resetWaveOut();
        headless::setWaveOutMode(headless::WaveOutMode::instant);
        FragmentTable table;
        ASSERT_TRUE(table.fill(c.table));
        RecordingView view;
        {
            // The player lives in an inner scope so it is destroyed, with its threads ended,
            // before its writes and reports are read.
            FragmentSoundPlayer player(view, table);
            player.setBookFolder(folder.path);
            player.playFrom(c.from);
            player.waitForRunEnd();
            // Reports can still be arriving after waitForRunEnd returns, so the test waits for the
            // expected count first.
            ASSERT_TRUE(view.waitFor(c.reports.size()));
        }
        std::string heard;
        for (const Range& r : c.ranges) {
            heard += bytes(r.file, r.start, r.end);
        }
        const std::string got = played();
        // Compared with EXPECT_TRUE so that a failure prints only the two sizes, not the bytes
        // themselves.
        EXPECT_TRUE(got == heard) << got.size() << " bytes, expected " << heard.size();
        EXPECT_EQ(view.taken(), c.reports);
    }
}

// Bad.wav holds only a 4-byte RIFF tag and cannot be read as WAV. 03 Le Phare.wav is never
// written, so it is missing.
TEST_F(FragmentSequencing, AFileThatCantBePlayedIsNamedToTheView) {
    folder.write("Bad.wav", "RIFF");
    const struct {
        const char* name;
        const char16_t* file;
        bool noOutput;
        const char* said;
    } cases[] = {
        {"missing", u"03 Le Phare.wav", false, "failed: 03 Le Phare.wav missing"},
        {"not a WAV file", u"Bad.wav", false, "failed: Bad.wav unreadable"},
        {"no sound output", u"A.wav", true, "failed: no sound output"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        headless::resetWaveOut();
        // The missing-output flag is set on every case after the reset, so only the third case
        // runs without a sound device.
        headless::setWaveOutMissing(c.noOutput);
        const FragmentRow rows[] = {row(c.file, 0, 500)};
        FragmentTable table;
        ASSERT_TRUE(table.fill(rows));
        RecordingView view;
        ::testing::internal::CaptureStderr();
        {
            FragmentSoundPlayer player(view, table);
            player.setBookFolder(folder.path);
            player.playFrom(0);
            player.waitForRunEnd();
        }
        ::testing::internal::GetCapturedStderr();
        // A failure gives exactly one report, naming the file or the missing output, with no
        // highlight before it.
        EXPECT_EQ(view.taken(), std::vector<std::string>{c.said});
        // No device may be left open after a failed start.
        EXPECT_EQ(headless::openWaveDevices(), 0);
    }
}

}  // namespace
