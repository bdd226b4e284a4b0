/*
 * Voices each fragment of a chapter with espeak-ng, makes the speech fit the time window its
 * highlight occupies, and writes the chapter as a WAV file. runProcess pipes text into espeak-ng
 * and collects its WAV output. speechSamples pulls out the samples and trims the quiet at each
 * end. fittedSpeech retries at higher speeds and, as a last resort, time-compresses the speech.
 * Each outcome is tallied in atomic counters that speechSummary reports, so fragments may be
 * voiced from several threads.
 */
#include "tools/demobook/Speech.h"

#include "tools/demobook/Bytes.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <vector>

#include "tools/demobook/Timing.h"
#include "tools/demobook/Unicode.h"

extern char** environ;

namespace demobook {

namespace {

constexpr int kBaseSpeed = 170;  // espeak-ng words per minute when there is room
constexpr int kMaxSpeed = 900;
constexpr int kTailMs = 1500;  // silence after the last fragment

using Samples = std::vector<int16_t>;

// How the speech was fitted, for the summary after a run.
std::atomic<int> atBaseSpeed{0}, spedUp{0}, squeezed{0};

// Runs argv with `input` on its standard input and returns its standard output.
bool runProcess(const std::vector<std::string>& args, const std::string& input,
                std::string& output) {
    int in[2], out[2];
    // Close-on-exec, so a child spawned by another thread never holds our pipe ends.
    if (pipe2(in, O_CLOEXEC) != 0) {
        return false;
    }
    if (pipe2(out, O_CLOEXEC) != 0) {
        close(in[0]);
        close(in[1]);
        return false;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, in[0], 0);
    posix_spawn_file_actions_adddup2(&actions, out[1], 1);
    posix_spawn_file_actions_addclose(&actions, in[1]);
    posix_spawn_file_actions_addclose(&actions, out[0]);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    std::vector<char*> argv;
    for (const std::string& a : args) {
        argv.push_back(const_cast<char*>(a.c_str()));
    }
    argv.push_back(nullptr);
    pid_t pid = 0;
    // posix_spawnp searches PATH for argv[0]. The child gets the pipe ends on stdin and stdout,
    // and its stderr goes to /dev/null.
    int rc = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    // The parent drops the child's ends, so the read loop below sees end of file once the child
    // exits.
    close(in[0]);
    close(out[1]);
    if (rc != 0) {
        close(in[1]);
        close(out[0]);
        return false;
    }
    size_t written = 0;
    while (written < input.size()) {
        ssize_t w = write(in[1], input.data() + written, input.size() - written);
        if (w <= 0) {
            break;
        }
        written += static_cast<size_t>(w);
    }
    // Closing the write end signals end of input to the child.
    close(in[1]);
    output.clear();
    char buf[65536];
    ssize_t r;
    while ((r = read(out[0], buf, sizeof buf)) > 0) {
        output.append(buf, static_cast<size_t>(r));
    }
    close(out[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    // Succeeds only on a normal exit with status 0. A spawn failure or crash returns false, and
    // the output may be partial.
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// The samples of a WAV file in memory (espeak-ng's 16-bit mono output),
// without the silence before and after the speech.
Samples speechSamples(const std::string& wav) {
    Samples s;
    // Skips the 12-byte RIFF/WAVE header, then walks chunks of an 8-byte header plus a body padded
    // to an even length until "data" is found. Without a data chunk the result is empty.
    size_t pos = 12;
    while (pos + 8 <= wav.size()) {
        uint32_t size = 0;
        std::memcpy(&size, wav.data() + pos + 4, 4);
        if (std::memcmp(wav.data() + pos, "data", 4) == 0) {
            size_t from = pos + 8;
            // Copies an even byte count, clipped to what the buffer actually holds. The memcpy
            // reads the samples as host-order int16.
            size_t bytes = std::min<size_t>(size, wav.size() - from) & ~size_t{1};
            s.resize(bytes / 2);
            std::memcpy(s.data(), wav.data() + from, bytes);
            break;
        }
        pos += 8 + size + (size & 1);
    }
    // Samples quieter than this at either end count as silence and are cut. A wholly quiet clip
    // becomes empty.
    const int threshold = 400;
    size_t a = 0, b = s.size();
    while (a < b && std::abs(s[a]) < threshold) {
        ++a;
    }
    while (b > a && std::abs(s[b - 1]) < threshold) {
        --b;
    }
    return Samples(s.begin() + static_cast<long>(a), s.begin() + static_cast<long>(b));
}

bool synthesize(const std::u16string& text, int speed, Samples& out) {
    std::string wav;
    if (!runProcess({"espeak-ng", "-v", "fr", "-s", std::to_string(speed), "--stdin", "--stdout"},
                    utf16ToUtf8(text) + "\n", wav)) {
        return false;
    }
    out = speechSamples(wav);
    return true;
}

// Shortens speech to `length` samples by overlap-add of windowed frames
// (keeps the pitch); the last resort when espeak-ng's fastest is too long.
Samples compress(const Samples& in, size_t length) {
    // Speech that already fits, or a target under 8 samples, is padded with zeros or truncated
    // instead.
    if (in.size() <= length || length < 8) {
        Samples s = in;
        s.resize(length);
        return s;
    }
    const size_t frame = 256, hop = frame / 2;
    // Output frame offset o reads input from o * ratio. For example, 48256 input samples
    // compressed to 24256 give ratio 48000 / 24000 = 2.
    double ratio = static_cast<double>(in.size() - frame) / std::max<size_t>(1, length - frame);
    std::vector<double> acc(length + frame, 0.0), weight(length + frame, 0.0);
    for (size_t o = 0; o + frame <= length + hop; o += hop) {
        size_t src = static_cast<size_t>(static_cast<double>(o) * ratio);
        for (size_t k = 0; k < frame && o + k < acc.size(); ++k) {
            // Hann window. Frames overlapping by half are later normalised by the summed weights,
            // so the gain stays even across frames.
            double w = 0.5 - 0.5 * std::cos(2 * M_PI * (k + 0.5) / frame);
            double v = src + k < in.size() ? in[src + k] : 0.0;
            acc[o + k] += v * w;
            weight[o + k] += w;
        }
    }
    Samples s(length);
    for (size_t i = 0; i < length; ++i) {
        double v = weight[i] > 1e-6 ? acc[i] / weight[i] : 0.0;
        s[i] = static_cast<int16_t>(std::clamp(v, -32768.0, 32767.0));
    }
    return s;
}

// The speech of one fragment, at most `room` samples long.
bool fittedSpeech(const std::u16string& text, size_t room, Samples& out) {
    // Up to four syntheses. Each retry scales the speed by the overshoot plus 6% and 5 wpm, capped
    // at kMaxSpeed. For example, at 170 wpm and 1.5 times the room, the next speed is int(170 *
    // 1.5 * 1.06) + 5 = 275.
    int speed = kBaseSpeed;
    for (int attempt = 0; attempt < 4; ++attempt) {
        if (!synthesize(text, speed, out)) {
            return false;
        }
        if (out.size() <= room || speed >= kMaxSpeed) {
            break;
        }
        double factor = static_cast<double>(out.size()) / static_cast<double>(room);
        speed = std::min(kMaxSpeed, static_cast<int>(speed * factor * 1.06) + 5);
    }
    // Still too long after the last attempt or at the cap, so it is compressed to exactly the
    // room.
    if (out.size() > room) {
        out = compress(out, room);
        ++squeezed;
    } else if (speed > kBaseSpeed) {
        ++spedUp;
    } else {
        ++atBaseSpeed;
    }
    // Short fades so that cut speech never clicks.
    size_t fade = std::min<size_t>(out.size() / 4, kSampleRate / 200);
    for (size_t k = 0; k < fade; ++k) {
        double g = static_cast<double>(k) / static_cast<double>(fade);
        out[k] = static_cast<int16_t>(out[k] * g);
        out[out.size() - 1 - k] = static_cast<int16_t>(out[out.size() - 1 - k] * g);
    }
    return true;
}

size_t samplesAt(int ms) {
    return static_cast<size_t>(ms) * kSampleRate / 1000;
}

}  // namespace

// The totals are for every fragment fitted since the program started, across all chapters and
// threads.
std::string speechSummary() {
    return std::to_string(atBaseSpeed) + " fragments spoken at the usual speed, " +
           std::to_string(spedUp) + " faster, " + std::to_string(squeezed) +
           " squeezed beyond espeak-ng's fastest";
}

bool writeChapterRecording(const Book& book, int chapter, const std::string& path,
                           std::string& error) {
    const Chapter& ch = book.chapters[chapter - 1];
    int lastEnd = book.fragments[ch.firstFragment + ch.fragmentCount - 1].endMs;
    Samples track(samplesAt(lastEnd + kTailMs), 0);
    for (int i = ch.firstFragment; i < ch.firstFragment + ch.fragmentCount; ++i) {
        int from = 0, to = 0;
        speechWindow(book, i, from, to);
        // A little air inside the range: the highlight comes just before the voice.
        int margin = std::min(40, (to - from) / 10);
        size_t begin = samplesAt(from + margin);
        size_t room = samplesAt(to - margin) - begin;
        Samples speech;
        if (!fittedSpeech(book.fragments[i].text, room, speech)) {
            error =
                "espeak-ng failed on fragment " + std::to_string(i) + " (is espeak-ng installed?)";
            return false;
        }
        // The speech is at most room samples long, so it ends before the window's end minus its
        // margin.
        std::copy(speech.begin(), speech.end(), track.begin() + static_cast<long>(begin));
    }
    std::string wav;
    uint32_t dataBytes = static_cast<uint32_t>(track.size() * 2);
    wav += "RIFF";
    // Same layout as the other recording writer: a 4-byte WAVE tag, a 26-byte fmt chunk and an
    // 8-byte data header ahead of the samples.
    put32(wav, 4 + 26 + 8 + dataBytes);
    wav += "WAVEfmt ";
    put32(wav, 18);
    put16(wav, 1);  // PCM
    put16(wav, 1);  // mono
    put32(wav, kSampleRate);
    put32(wav, kSampleRate * 2);
    put16(wav, 2);
    put16(wav, 16);
    put16(wav, 0);
    wav += "data";
    put32(wav, dataBytes);
    for (int16_t v : track) {
        put16(wav, static_cast<uint16_t>(v));
    }
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(wav.data(), static_cast<std::streamsize>(wav.size()));
    if (!out) {
        error = "cannot write " + path;
        return false;
    }
    return true;
}

}  // namespace demobook
