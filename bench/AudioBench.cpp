// The player's work per buffer: cutting the next chunk of a range and reading
// it from a WAV file into a ring slot with its header prepared (one normal
// chunk of 8820 bytes), on the headless backend's device; and the whole cycle
// of a buffer through the player's threads. The file is 16-bit
// mono at 22050 Hz, the demo book's format, written to a temporary folder.

#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <string>

#include "audio/WavReader.h"
#include "audio/WinApiSoundPlayer.h"
#include "platform/headless/HeadlessWaveOut.h"

#include <sys/resource.h>

namespace {

void ignoreReport(platform::WaveOutHandle, platform::WaveOutMessage, void*, platform::WaveHeader*) {
}

std::string le32(std::uint32_t v) {
    std::string s(4, '\0');
    for (int i = 0; i < 4; ++i) {
        s[i] = static_cast<char>((v >> (8 * i)) & 0xFF);
    }
    return s;
}

// Ten minutes of sound: longer than any range, larger than the file cache's
// read-ahead is likely to hide.
std::filesystem::path writeRecording(const std::filesystem::path& folder) {
    constexpr std::uint32_t bytes = 44100 * 600;
    std::string fmt = "fmt " + le32(16);
    fmt += std::string("\x01\x00\x01\x00", 4) + le32(22050) + le32(44100) +
           std::string("\x02\x00\x10\x00", 4);
    std::string sound(bytes, '\0');
    std::minstd_rand noise(1);
    for (char& c : sound) {
        c = static_cast<char>(noise());
    }
    const std::filesystem::path path = folder / "recording.wav";
    std::ofstream out(path, std::ios::binary);
    out << "RIFF" << le32(4 + static_cast<std::uint32_t>(fmt.size()) + 8 + bytes) << "WAVE" << fmt
        << "data" << le32(bytes) << sound;
    return path;
}

PlayTime at(std::uint32_t ms) {
    PlayTime t;
    t.fromMilliseconds(ms);
    return t;
}

void readOneBuffer(benchmark::State& state) {
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() /
        ("lectorio-bench-" + std::to_string(std::random_device{}()));
    std::filesystem::create_directories(folder);
    writeRecording(folder);

    WavReader reader(&ignoreReport, nullptr);
    reader.setBookFolder(folder);
    PlayRange range;
    range.set(WideText(u"recording.wav"), at(0), at(599'000), 0);
    SoundBuffer slot;
    if (!reader.openWavFile(range, slot.device)) {
        state.SkipWithError("can't open the recording");
        return;
    }
    reader.computeRangeOffsets(range);
    reader.seekRangeStart();
    std::uint32_t sequence = 0;
    for (auto _ : state) {
        if (reader.readNextBuffer(slot, 0, sequence)) {
            state.PauseTiming();
            reader.computeRangeOffsets(range);
            reader.seekRangeStart();
            state.ResumeTiming();
        }
        benchmark::DoNotOptimize(slot.data[slot.byteCount / 2]);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) *
                            SoundBuffer::normalChunk);
    platform::closeWaveOut(slot.device);
    reader.closeWavFile();
    std::filesystem::remove_all(folder);
}
BENCHMARK(readOneBuffer);

// The whole cycle per buffer on the player's threads: the read thread cuts,
// reads, prepares and writes a buffer, the device reports it at once
// (headless, instant), the callback hands the slot back and wakes the read
// thread. One iteration plays one minute (300 buffers) of the recording.
class OneMinute : public WinApiSoundPlayer {
public:
    explicit OneMinute(const std::filesystem::path& folder) { setBookFolder(folder); }
    ~OneMinute() override { shutDown(); }
    bool firstRange() override {
        currentSlot().range.set(WideText(u"recording.wav"), at(0), at(60'000), 1);
        return true;
    }
    bool nextRange() override { return false; }
    void onRangeFinished(std::int32_t) override {}
    void onRangeStarted(std::int32_t) override {}
    void onOpenFailed() override {}
    void play() {
        startRun();
        waitForRunEnd();
    }
};

double processCpuSeconds() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
           static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

void playerCyclePerBuffer(benchmark::State& state) {
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() /
        ("lectorio-bench-" + std::to_string(std::random_device{}()));
    std::filesystem::create_directories(folder);
    writeRecording(folder);
    headless::setWaveOutMode(headless::WaveOutMode::instant);
    constexpr double buffersPerRun = 60'000.0 / 200.0;
    double cpu = 0;
    {
        OneMinute player(folder);
        for (auto _ : state) {
            const double before = processCpuSeconds();
            player.play();
            cpu += processCpuSeconds() - before;
        }
    }
    const double buffers = buffersPerRun * static_cast<double>(state.iterations());
    state.SetItemsProcessed(static_cast<std::int64_t>(buffers));
    state.counters["cpu_us_per_buffer"] = 1e6 * cpu / buffers;
    headless::resetWaveOut();
    std::filesystem::remove_all(folder);
}
BENCHMARK(playerCyclePerBuffer)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
