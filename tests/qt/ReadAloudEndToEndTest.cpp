// Reading aloud end to end: the real program (its start sequence, window
// procedure, Qt window on Qt's offscreen platform, SDL sound output) on the
// demo book, its sound recorded by SDL's disk driver. A right click a few
// sentences before the end of chapter 1 reads on into chapter 2; the
// recording must be, byte for byte, the ranges the sequencing rule gives
// from that fragment (computed here from the table and the WAV files), and
// the fragments must turn green on the painted window in table order.
// (Skipped while the demo book's media are missing, unless
// LECTORIO_REQUIRE_MEDIA is set.)

#include <QApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "base/Text.h"
#include "book/BookModel.h"
#include "platform/Window.h"
#include "platform/qt/QtBackend.h"
#include "platform/qt/SdlWaveOut.h"
#include "shell/AppHandler.h"
#include "view/Colours.h"
#include "view/ReaderWindow.h"

namespace {

namespace fs = std::filesystem;
using namespace platform;

const fs::path demo = fs::path(LECTORIO_SOURCE_DIR) / "demo";
// The fragment clicked: a few sentences before the end of chapter 1, whose
// last fragment is 104; chapter 2 begins with fragment 105.
constexpr std::int32_t clicked = 100;
constexpr std::int32_t firstOfChapterTwo = 105;

std::string readFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// A WAV file's sound and byte rate, found by walking its chunks.
struct Wav {
    std::string data;
    std::uint32_t byteRate = 0;
    std::uint32_t blockAlign = 1;
};

std::uint32_t le32(const std::string& s, std::size_t at) {
    std::uint32_t v = 0;
    std::memcpy(&v, s.data() + at, 4);
    return v;
}

Wav parseWav(const fs::path& path) {
    const std::string file = readFile(path);
    Wav w;
    std::size_t at = 12;
    while (at + 8 <= file.size()) {
        const std::string id = file.substr(at, 4);
        const std::uint32_t size = le32(file, at + 4);
        if (id == "fmt ") {
            w.byteRate = le32(file, at + 16);
            w.blockAlign = static_cast<unsigned char>(file[at + 20]);
        } else if (id == "data") {
            w.data = file.substr(at + 8, size);
            break;
        }
        at += 8 + size + size % 2;
    }
    return w;
}

// Each file read once.
const Wav& readWav(const fs::path& path) {
    static std::map<fs::path, Wav> read;
    auto found = read.find(path);
    if (found == read.end()) {
        found = read.emplace(path, parseWav(path)).first;
    }
    return found->second;
}

std::uint32_t milliseconds(const PlayTime& t) {
    return t.toMilliseconds();
}

// What reading from fragment `from` plays, up to fragment `to`, by the
// sequencing rule: each fragment from its start; the next one in the same
// file joined when it starts within 10 ms of the end, else after the silence
// between; at a change of file the rest of the old one to its last whole
// second first. Also where fragment `mark` starts in it.
std::string expectedStream(std::int32_t from, std::int32_t to, std::int32_t mark,
                           std::size_t& markAt) {
    const FragmentTable& table = bookModel().fragments;
    std::string out;
    auto play = [&](const std::u16string& name, std::uint32_t s, std::uint32_t e) {
        const Wav& w = readWav(demo / fs::path(base::toUtf8(name)));
        auto offset = [&](std::uint32_t ms, bool up) {
            std::uint64_t b = std::uint64_t{ms} * w.byteRate / 1000;
            b = up ? b + (w.blockAlign - b % w.blockAlign) % w.blockAlign : b - b % w.blockAlign;
            return std::min<std::uint64_t>(b, w.data.size() - w.data.size() % w.blockAlign);
        };
        out += w.data.substr(offset(s, false), offset(e, true) - offset(s, false));
    };
    const Fragment& f = table.at(from);
    play(f.wavName.str(), milliseconds(f.start), milliseconds(f.end));
    for (std::int32_t k = from; k < to; ++k) {
        const Fragment& q = table.at(k);
        const Fragment& s = table.at(k + 1);
        if (k + 1 == mark) {
            markAt = out.size();
        }
        if (q.wavName.str() == s.wavName.str()) {
            const std::int64_t gap =
                std::int64_t{milliseconds(s.start)} - std::int64_t{milliseconds(q.end)};
            if (gap > 10) {
                play(q.wavName.str(), milliseconds(q.end), milliseconds(s.start));
                play(s.wavName.str(), milliseconds(s.start), milliseconds(s.end));
            } else {
                play(q.wavName.str(), milliseconds(q.end), milliseconds(s.end));
            }
        } else {
            const Wav& w = readWav(demo / fs::path(base::toUtf8(q.wavName.str())));
            const std::uint32_t duration =
                static_cast<std::uint32_t>(w.data.size() / (w.byteRate / 1000));
            const std::uint32_t rest = duration - duration % 1000;
            if (rest > milliseconds(q.end)) {
                play(q.wavName.str(), milliseconds(q.end), rest);
            }
            if (k + 1 == mark) {
                markAt = out.size();
            }
            play(s.wavName.str(), milliseconds(s.start), milliseconds(s.end));
        }
    }
    return out;
}

bool greenish(const QColor& c) {
    return c.green() > c.red() + 60 && c.green() > c.blue() + 60;
}

class ReadAloudEndToEnd : public ::testing::Test {
protected:
    void SetUp() override {
        if (!fs::exists(demo / ".media-stamp")) {
            const char* required = std::getenv("LECTORIO_REQUIRE_MEDIA");
            if (required != nullptr && *required != '\0' && std::string(required) != "0") {
                FAIL() << "the demo book's media are missing in " << demo;
            }
            GTEST_SKIP() << "the demo book's media are missing";
        }
        folder =
            fs::temp_directory_path() / ("lectorio-e2e-" + std::to_string(std::random_device{}()));
        fs::create_directories(folder);
        ::setenv("XDG_CONFIG_HOME", folder.c_str(), 1);  // a fresh settings file
        ::setenv("SDL_AUDIODRIVER", "disk", 1);
        ::setenv("SDL_DISKAUDIOFILE", (folder / "played.raw").c_str(), 1);
        // Real time: one period's length per period.
        ::unsetenv("SDL_DISKAUDIODELAY");
    }
    void TearDown() override {
        if (!folder.empty()) {
            std::error_code ignored;
            fs::remove_all(folder, ignored);
        }
    }
    fs::path folder;
};

TEST_F(ReadAloudEndToEnd, ReadsOnAcrossAChapterChangeByteForByteGreenInTableOrder) {
    // The program's own start: the singleton, its window, the start sequence.
    AppHandler* handler = AppHandler::instance();
    ASSERT_NE(handler, nullptr);
    ReaderWindow& reader = *theReaderWindow;
    reader.setBookFolder(demo);
    handler->start(nullptr);
    const WindowHandle window = reader.windowHandle();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(qtbackend::frame(window)));
    QWidget* client = qtbackend::client(window);

    const FragmentTable& table = bookModel().fragments;
    auto cellOf = [&](std::int32_t k) -> const TextCell& {
        const Fragment& f = table.at(k);
        return reader.textPane.cells.at(std::int64_t{reader.layout.lineStartCell.at(f.line)} +
                                        f.first);
    };
    // The clicked fragment near the top of the window.
    reader.scrollDown(cellOf(clicked).y - 60, true);
    reader.invalidate();
    QTest::qWait(100);

    // A letter in the middle of fragment k (neighbours may share their ends).
    auto probeOf = [&](std::int32_t k) -> const TextCell& {
        const Fragment& f = table.at(k);
        const std::int64_t start = reader.layout.lineStartCell.at(f.line);
        std::int64_t i = start + (f.first + f.last) / 2;
        while (i < start + f.last && !isLetter(reader.textPane.cells.at(i).character)) {
            ++i;
        }
        return reader.textPane.cells.at(i);
    };
    // Watch the painted window: the first time each fragment's middle letter
    // shows green, in the order it happens.
    std::vector<std::int32_t> greenOrder;
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, [&]() {
        const QImage& image = window->context.image();
        const int offset = reader.scrollOffset();
        for (std::int32_t k = clicked; k <= firstOfChapterTwo + 2; ++k) {
            if (std::find(greenOrder.begin(), greenOrder.end(), k) != greenOrder.end()) {
                continue;
            }
            const TextCell& c = probeOf(k);
            int green = 0;
            for (int y = std::max(0, c.y - offset);
                 y < std::min(image.height(), c.bottom() - offset); ++y) {
                for (int x = c.x; x < std::min(image.width(), c.right()); ++x) {
                    green += greenish(image.pixelColor(x, y)) ? 1 : 0;
                }
            }
            if (green > 3) {
                greenOrder.push_back(k);
            }
        }
    });
    watch.start(2);

    // On a letter of its own (its first characters may be its neighbour's too).
    const TextCell& target = probeOf(clicked);
    QTest::mouseClick(client, Qt::RightButton, {},
                      QPoint(target.x + 2, target.y - reader.scrollOffset() + 2));
    ASSERT_TRUE(reader.isPlaying());

    // On until chapter 2's first fragment is heard, and a little into it.
    QElapsedTimer clock;
    clock.start();
    while (std::find(greenOrder.begin(), greenOrder.end(), firstOfChapterTwo) == greenOrder.end() &&
           clock.elapsed() < 60000) {
        QTest::qWait(5);
    }
    QTest::qWait(500);
    QTest::mouseClick(client, Qt::RightButton, {}, QPoint(2, 2));  // stop
    EXPECT_FALSE(reader.isPlaying());
    while (qtbackend::sdlAudioRunning() && clock.elapsed() < 70000) {
        QTest::qWait(10);
    }
    QTest::qWait(100);
    watch.stop();
    ASSERT_FALSE(qtbackend::sdlAudioRunning()) << "the output never closed";

    const std::vector<std::int32_t> inOrder = {100, 101, 102, 103, 104, 105};
    EXPECT_EQ(greenOrder, inOrder);
    // Nothing stays green once stopped.
    const QImage after = window->context.image().convertToFormat(QImage::Format_RGB32);
    int green = 0;
    for (int y = 0; y < after.height(); ++y) {
        const auto* row = reinterpret_cast<const QRgb*>(after.constScanLine(y));
        for (int x = 0; x < after.width(); ++x) {
            green += greenish(QColor(row[x])) ? 1 : 0;
        }
    }
    EXPECT_EQ(green, 0);

    // The recording: silence, then the stream from the clicked fragment's
    // first byte, cut where the stop came, then silence.
    std::size_t chapterTwoAt = 0;
    const std::string expected =
        expectedStream(clicked, firstOfChapterTwo + 3, firstOfChapterTwo, chapterTwoAt);
    const std::string recorded = readFile(folder / "played.raw");
    const std::size_t firstSound = recorded.find_first_not_of('\0');
    const std::size_t lastSound = recorded.find_last_not_of('\0');
    const std::size_t expectedFirst = expected.find_first_not_of('\0');
    ASSERT_NE(firstSound, std::string::npos);
    ASSERT_GE(firstSound, expectedFirst);
    const std::size_t begin = firstSound - expectedFirst;
    const std::size_t length = lastSound + 1 - begin;
    ASSERT_LE(length, expected.size());
    // Past the change of file, well into chapter 2's first fragment.
    EXPECT_GT(length, chapterTwoAt + 8820) << "stopped before chapter 2";
    const std::size_t firstDifference = static_cast<std::size_t>(
        std::mismatch(expected.begin(), expected.begin() + static_cast<std::ptrdiff_t>(length),
                      recorded.begin() + static_cast<std::ptrdiff_t>(begin))
            .first -
        expected.begin());
    EXPECT_EQ(firstDifference, length)
        << "the recording differs from the expected stream at byte " << firstDifference << " of "
        << length << " (chapter 2 starts at " << chapterTwoAt << ")";

    // Closing the window ends the player before the loop ends.
    platform::destroyWindow(window);
    EXPECT_EQ(reader.soundPlayer(), nullptr);
}

}  // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
