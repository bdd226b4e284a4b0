// Reading aloud in the real program (its start sequence, the Qt window, SDL's
// disk driver paced in real time) on the demo book. Run it with a display
// (xvfb-run) or QT_QPA_PLATFORM=offscreen; it needs the demo book's media.
//
// highlightLag: over a whole chapter, the time from each fragment's first
// sample reaching the output to the end of the paint pass that first draws
// the fragment green. The disk driver writes to a pipe that a thread of the
// benchmark reads, stamping each period as it arrives: that is when the
// sample reached the output ("written"). A real device would sound a sample
// later in its period by its position there; "heard" counts from that
// moment instead. The chapter's first fragment is left out: it is reported
// before its first buffer is written, by design.
//
// cpuWhileReading: the process's processor time (every thread) while reading
// aloud, with the view creeping after the text or staying, as a share of one
// core, and the same with the window idle for comparison. creepTick breaks
// one creeping tick down.

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QTest>

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "base/Text.h"
#include "book/BookModel.h"
#include "book/Chapters.h"
#include "platform/Window.h"
#include "platform/qt/QtBackend.h"
#include "platform/qt/SdlWaveOut.h"
#include "shell/AppHandler.h"
#include "view/Colours.h"
#include "view/ReaderWindow.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

const fs::path demo = fs::path(LECTORIO_SOURCE_DIR) / "demo";

double processCpuSeconds() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
           static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

// The program as it starts, once for the process.
ReaderWindow& program() {
    static ReaderWindow* reader = [] {
        AppHandler* handler = AppHandler::instance();
        theReaderWindow->setBookFolder(demo);
        handler->start(nullptr);
        (void)QTest::qWaitForWindowExposed(qtbackend::frame(theReaderWindow->windowHandle()));
        return theReaderWindow;
    }();
    return *reader;
}

QWidget* clientOf(ReaderWindow& reader) {
    return qtbackend::client(reader.windowHandle());
}

std::int64_t cellOf(ReaderWindow& reader, std::int32_t k, bool last) {
    const Fragment& f = bookModel().fragments.at(k);
    return std::int64_t{reader.layout.lineStartCell.at(f.line)} + (last ? f.last : f.first);
}

// A letter in the middle of fragment k: its colour is the fragment's.
std::int64_t probeOf(ReaderWindow& reader, std::int32_t k) {
    std::int64_t i = (cellOf(reader, k, false) + cellOf(reader, k, true)) / 2;
    while (i < cellOf(reader, k, true) && !isLetter(reader.textPane.cells.at(i).character)) {
        ++i;
    }
    return i;
}

// Right-clicks the fragment's first character (scrolling it into view at
// `fromTop` pixels below the top of the window first).
void clickFragment(ReaderWindow& reader, std::int32_t k, int fromTop) {
    const TextCell& c = reader.textPane.cells.at(cellOf(reader, k, false));
    const int want = std::max(0, c.y - fromTop);
    if (reader.scrollOffset() < want) {
        reader.scrollDown(want - reader.scrollOffset(), true);
    } else {
        reader.scrollUp(reader.scrollOffset() - want, true);
    }
    reader.invalidate();
    QTest::qWait(200);
    QTest::mouseClick(clientOf(reader), Qt::RightButton, {},
                      QPoint(c.x + 2, c.y - reader.scrollOffset() + 2));
}

void stopReading(ReaderWindow& reader) {
    if (reader.isPlaying()) {
        QTest::mouseClick(clientOf(reader), Qt::RightButton, {}, QPoint(2, 2));
    }
    QElapsedTimer t;
    t.start();
    while (qtbackend::sdlAudioRunning() && t.elapsed() < 10000) {
        QTest::qWait(10);
    }
}

// Times the end of each paint pass of the client area, with the fragments
// the model shows green as it begins.
class PaintWatch : public QObject {
public:
    PaintWatch(ReaderWindow& r, std::int32_t first, std::int32_t last)
        : reader(r), from(first), to(last), painted(static_cast<std::size_t>(last - first + 1)) {
        clientOf(reader)->installEventFilter(this);
    }
    ~PaintWatch() override { clientOf(reader)->removeEventFilter(this); }

    bool eventFilter(QObject* object, QEvent* event) override {
        if (event->type() != QEvent::Paint || inside) {
            return false;
        }
        std::vector<std::int32_t> green;
        for (std::int32_t k = from; k <= to; ++k) {
            if (reader.textPane.cells.at(probes(k)).colour() == colours::reading) {
                green.push_back(k);
            }
        }
        inside = true;
        QCoreApplication::sendEvent(object, event);  // the paint pass itself
        inside = false;
        const Clock::time_point end = Clock::now();
        for (std::int32_t k : green) {
            auto& t = painted[static_cast<std::size_t>(k - from)];
            if (t == Clock::time_point()) {
                t = end;
            }
        }
        ++paints;
        return true;
    }

    std::int64_t probes(std::int32_t k) {
        if (probe.empty()) {
            for (std::int32_t j = from; j <= to; ++j) {
                probe.push_back(probeOf(reader, j));
            }
        }
        return probe[static_cast<std::size_t>(k - from)];
    }

    ReaderWindow& reader;
    std::int32_t from;
    std::int32_t to;
    std::vector<Clock::time_point> painted;
    std::vector<std::int64_t> probe;
    bool inside = false;
    int paints = 0;
};

// Reads the pipe SDL's disk driver writes to, stamping every arrival.
class PipeReader {
public:
    explicit PipeReader(const fs::path& fifo) : path(fifo) {
        thread = std::thread([this]() { run(); });
    }
    ~PipeReader() { join(); }
    // Waits for the writer to close the pipe.
    void join() {
        if (thread.joinable()) {
            thread.join();
        }
    }
    struct Arrival {
        Clock::time_point at;
        std::size_t end;  // bytes received so far, this arrival included
    };
    std::vector<Arrival> arrivals;  // after the join
    std::string bytes;

private:
    void run() {
        const int fd = ::open(path.c_str(), O_RDONLY);  // waits for the writer
        if (fd < 0) {
            return;
        }
        char chunk[65536];
        for (;;) {
            const ssize_t n = ::read(fd, chunk, sizeof chunk);
            if (n <= 0) {
                break;  // the output closed
            }
            bytes.append(chunk, static_cast<std::size_t>(n));
            arrivals.push_back({Clock::now(), bytes.size()});
        }
        ::close(fd);
    }
    fs::path path;
    std::thread thread;
};

struct Wav {
    std::string data;
    std::uint32_t byteRate = 0;
    std::uint32_t blockAlign = 1;
};

Wav readWav(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    const std::string file((std::istreambuf_iterator<char>(in)), {});
    auto le32 = [&](std::size_t at) {
        std::uint32_t v = 0;
        std::memcpy(&v, file.data() + at, 4);
        return v;
    };
    Wav w;
    std::size_t at = 12;
    while (at + 8 <= file.size()) {
        const std::string id = file.substr(at, 4);
        const std::uint32_t size = le32(at + 4);
        if (id == "fmt ") {
            w.byteRate = le32(at + 16);
            w.blockAlign = static_cast<unsigned char>(file[at + 20]);
        } else if (id == "data") {
            w.data = file.substr(at + 8, size);
            break;
        }
        at += 8 + size + size % 2;
    }
    return w;
}

// Where each fragment's range begins in the stream a reading from `from`
// plays (the sequencing rule), and the stream's bytes.
std::string streamFrom(std::int32_t from, std::int32_t to, std::vector<std::size_t>& starts) {
    const FragmentTable& table = bookModel().fragments;
    std::string out;
    auto play = [&](const Fragment& f, std::uint32_t s, std::uint32_t e) {
        const Wav w = readWav(demo / fs::path(base::toUtf8(f.wavName.str())));
        auto offset = [&](std::uint32_t ms, bool up) {
            std::uint64_t b = std::uint64_t{ms} * w.byteRate / 1000;
            b = up ? b + (w.blockAlign - b % w.blockAlign) % w.blockAlign : b - b % w.blockAlign;
            return std::min<std::uint64_t>(b, w.data.size());
        };
        out += w.data.substr(offset(s, false), offset(e, true) - offset(s, false));
    };
    starts.assign(static_cast<std::size_t>(to - from + 1), 0);
    play(table.at(from), table.at(from).start.toMilliseconds(),
         table.at(from).end.toMilliseconds());
    for (std::int32_t k = from; k < to; ++k) {
        const Fragment& q = table.at(k);
        const Fragment& s = table.at(k + 1);
        const std::uint32_t qEnd = q.end.toMilliseconds();
        if (q.wavName.str() == s.wavName.str()) {
            if (std::int64_t{s.start.toMilliseconds()} - qEnd > 10) {
                play(q, qEnd, s.start.toMilliseconds());
                starts[static_cast<std::size_t>(k + 1 - from)] = out.size();
                play(s, s.start.toMilliseconds(), s.end.toMilliseconds());
            } else {
                starts[static_cast<std::size_t>(k + 1 - from)] = out.size();
                play(q, qEnd, s.end.toMilliseconds());
            }
        } else {
            const Wav w = readWav(demo / fs::path(base::toUtf8(q.wavName.str())));
            const auto duration = static_cast<std::uint32_t>(w.data.size() / (w.byteRate / 1000));
            if (duration - duration % 1000 > qEnd) {
                play(q, qEnd, duration - duration % 1000);
            }
            starts[static_cast<std::size_t>(k + 1 - from)] = out.size();
            play(s, s.start.toMilliseconds(), s.end.toMilliseconds());
        }
    }
    return out;
}

// The disk driver's period: 256 frames of 16-bit mono (SDL's output asks
// for a power of two of at least 10 ms).
constexpr std::size_t period = 512;

double percentile(std::vector<double> v, double p) {
    std::sort(v.begin(), v.end());
    const auto i = static_cast<std::size_t>(p * static_cast<double>(v.size() - 1) + 0.5);
    return v[std::min(i, v.size() - 1)];
}

void highlightLag(benchmark::State& state) {
    const std::int32_t chapter = static_cast<std::int32_t>(state.range(0));
    ReaderWindow& reader = program();
    // The chapter's fragments: those of its WAV file.
    const std::u16string wav = chapters().at(chapter - 1).wavName.str();
    const FragmentTable& table = bookModel().fragments;
    std::int32_t first = -1;
    std::int32_t last = -1;
    for (std::int32_t k = 0; k < static_cast<std::int32_t>(table.count()); ++k) {
        if (table.at(k).wavName.str() == wav) {
            first = first < 0 ? k : first;
            last = k;
        }
    }
    const fs::path fifo =
        fs::temp_directory_path() / ("lectorio-lag-" + std::to_string(::getpid()) + ".raw");
    fs::remove(fifo);
    ::mkfifo(fifo.c_str(), 0600);
    ::setenv("SDL_AUDIODRIVER", "disk", 1);
    ::setenv("SDL_DISKAUDIOFILE", fifo.c_str(), 1);
    ::unsetenv("SDL_DISKAUDIODELAY");  // one period's length per period

    std::vector<double> written;
    std::vector<double> heard;
    double firstEarly = 0;
    bool matches = true;
    for (auto _ : state) {
        PaintWatch watch(reader, first, last + 1);
        PipeReader pipe(fifo);
        clickFragment(reader, first, 60);
        // To the end of the chapter: the next chapter's first fragment shows.
        QElapsedTimer t;
        t.start();
        while (watch.painted.back() == Clock::time_point() && t.elapsed() < 600000) {
            QTest::qWait(20);
        }
        QTest::qWait(200);
        stopReading(reader);
        pipe.join();  // the output closed: the pipe is at its end

        std::vector<std::size_t> starts;
        const std::string expected = streamFrom(first, last + 1, starts);
        const std::string& got = pipe.bytes;
        const std::size_t firstSound = got.find_first_not_of('\0');
        const std::size_t expectedFirst = expected.find_first_not_of('\0');
        if (firstSound == std::string::npos || firstSound < expectedFirst) {
            state.SkipWithError("nothing was recorded");
            break;
        }
        const std::size_t lead = firstSound - expectedFirst;
        if (const char* dump = std::getenv("LECTORIO_BENCH_DUMP")) {
            std::ofstream(fs::path(dump) / "got.raw", std::ios::binary) << got;
            std::ofstream(fs::path(dump) / "expected.raw", std::ios::binary) << expected;
        }
        // Up to where the stop cut it, the recording is the stream.
        const std::size_t compared =
            std::min(expected.size(), got.find_last_not_of('\0') + 1 - lead);
        matches = matches && got.compare(lead, compared, expected, 0, compared) == 0;
        const std::uint32_t rate = readWav(demo / fs::path(base::toUtf8(wav))).byteRate;
        // The driver hands over one period at a time, through a buffered
        // file: the pipe gets whole file buffers, each when its last period
        // is written. A period inside a buffer was written as many driver
        // periods earlier as there are periods after it in the buffer.
        const double interval =
            std::chrono::duration<double>(pipe.arrivals.back().at - pipe.arrivals.front().at)
                .count() /
            static_cast<double>(pipe.arrivals.back().end - pipe.arrivals.front().end) *
            static_cast<double>(period);
        for (std::int32_t k = first; k <= last + 1; ++k) {
            const std::size_t at = lead + starts[static_cast<std::size_t>(k - first)];
            const auto arrival =
                std::find_if(pipe.arrivals.begin(), pipe.arrivals.end(),
                             [&](const PipeReader::Arrival& a) { return a.end > at; });
            const Clock::time_point paintedAt = watch.painted[static_cast<std::size_t>(k - first)];
            if (arrival == pipe.arrivals.end() || paintedAt == Clock::time_point()) {
                state.SkipWithError("a fragment never reached the output or the window");
                break;
            }
            const std::size_t periodEnd = (at / period + 1) * period;
            const double periodsAfter = static_cast<double>(arrival->end - periodEnd) / period;
            const Clock::time_point writtenAt =
                arrival->at - std::chrono::duration_cast<Clock::duration>(
                                  std::chrono::duration<double>(periodsAfter * interval));
            const Clock::time_point soundsAt =
                writtenAt +
                std::chrono::microseconds((at - (periodEnd - period)) * 1'000'000 / rate);
            const double w =
                std::chrono::duration<double, std::milli>(paintedAt - writtenAt).count();
            const double h =
                std::chrono::duration<double, std::milli>(paintedAt - soundsAt).count();
            if (k == first) {
                firstEarly = -w;  // shown before its sound, by design
                continue;
            }
            written.push_back(w);
            heard.push_back(h);
        }
    }
    if (!written.empty()) {
        state.counters["fragments"] = static_cast<double>(written.size());
        state.counters["written_median_ms"] = percentile(written, 0.5);
        state.counters["written_max_ms"] = *std::max_element(written.begin(), written.end());
        state.counters["heard_median_ms"] = percentile(heard, 0.5);
        state.counters["heard_max_ms"] = *std::max_element(heard.begin(), heard.end());
        state.counters["first_shown_early_ms"] = firstEarly;
        state.counters["stream_matches"] = matches ? 1 : 0;
    }
    fs::remove(fifo);
}
BENCHMARK(highlightLag)->Arg(18)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

void cpuWhileReading(benchmark::State& state) {
    const int seconds = static_cast<int>(state.range(0));
    const bool creep = state.range(1) != 0;
    ReaderWindow& reader = program();
    ::setenv("SDL_AUDIODRIVER", "disk", 1);
    ::setenv("SDL_DISKAUDIOFILE", "/dev/null", 1);
    ::unsetenv("SDL_DISKAUDIODELAY");
    double readingPercent = 0;
    double idlePercent = 0;
    double creeping = 0;
    double paintRate = 0;
    for (auto _ : state) {
        PaintWatch watch(reader, 0, 0);
        // A fragment in the window's lowest 100 pixels: the view creeps at
        // once; or near the top, where it stays for a while.
        const std::int32_t k = 120;
        clickFragment(reader, k, creep ? reader.clientHeight() - 80 : 100);
        QTest::qWait(1000);
        const int paintsBefore = watch.paints;
        int ticks = 0;
        int on = 0;
        const double cpuBefore = processCpuSeconds();
        QElapsedTimer t;
        t.start();
        while (t.elapsed() < seconds * 1000) {
            QTest::qWait(100);
            ++ticks;
            on += reader.autoScrolling() ? 1 : 0;
        }
        const double wall = static_cast<double>(t.elapsed()) / 1000.0;
        readingPercent = 100.0 * (processCpuSeconds() - cpuBefore) / wall;
        creeping = static_cast<double>(on) / ticks;
        paintRate = (watch.paints - paintsBefore) / wall;
        stopReading(reader);

        QTest::qWait(1000);
        const double idleBefore = processCpuSeconds();
        t.restart();
        while (t.elapsed() < seconds * 1000) {
            QTest::qWait(100);
        }
        idlePercent = 100.0 * (processCpuSeconds() - idleBefore) /
                      (static_cast<double>(t.elapsed()) / 1000.0);
    }
    state.counters["cpu_percent_reading"] = readingPercent;
    state.counters["cpu_percent_idle"] = idlePercent;
    state.counters["auto_scroll_share"] = creeping;
    state.counters["paints_per_s"] = paintRate;
}
BENCHMARK(cpuWhileReading)
    ->Args({15, 1})
    ->Args({15, 0})
    ->ArgNames({"seconds", "creeping"})
    ->Iterations(1)
    ->Unit(benchmark::kSecond)
    ->UseRealTime();

// One creeping tick and its parts, in processor time of the process (every
// thread): the scroll step alone (offset, settings file, scroll bar), the
// paint pass alone (the program's drawing and Qt showing it), and both.
void creepTick(benchmark::State& state) {
    ReaderWindow& reader = program();
    QWidget* client = clientOf(reader);
    const bool step = state.range(0) != 0;
    const bool paint = state.range(1) != 0;
    reader.goToChapter(7009);  // chapter 10: a page of plain text
    const int start = reader.scrollOffset();
    QTest::qWait(200);
    double cpu = 0;
    for (auto _ : state) {
        const double before = processCpuSeconds();
        if (step) {
            reader.scrollDown(ReaderWindow::creepStep, true);
        }
        if (paint) {
            client->repaint();
        }
        cpu += processCpuSeconds() - before;
        if (reader.scrollOffset() > start + 2000) {
            reader.scrollUp(2000, true);
        }
    }
    state.counters["cpu_ms_per_tick"] = 1000.0 * cpu / static_cast<double>(state.iterations());
}
BENCHMARK(creepTick)
    ->Args({1, 0})
    ->Args({0, 1})
    ->Args({1, 1})
    ->ArgNames({"step", "paint"})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
    if (!fs::exists(demo / ".media-stamp")) {
        std::fprintf(stderr, "the demo book's media are missing: nothing to measure\n");
        return 1;
    }
    const fs::path config = fs::temp_directory_path() / "lectorio-bench-readaloud";
    fs::create_directories(config);
    ::setenv("XDG_CONFIG_HOME", config.c_str(), 1);
    QApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
