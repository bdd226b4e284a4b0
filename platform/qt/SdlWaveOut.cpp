#include "platform/qt/SdlWaveOut.h"

#include <SDL.h>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/Debug.h"
#include "platform/WaveOut.h"
#include "platform/qt/SdlOutputStream.h"

namespace platform {
struct WaveOutObject {
    WaveFormat format;
    WaveOutCallback callback = nullptr;
    void* instance = nullptr;
    int pending = 0;  // written and not yet reported
    bool closing = false;
};
}  // namespace platform

namespace qtbackend {
namespace {

using namespace platform;

struct Backend {
    // Serialises open and close: subsystem start and stop, the worker's
    // start and join.
    std::mutex apiLock;
    bool running = false;  // subsystem initialised and worker started (apiLock)

    // Everything below, guarded by lock. SDL's audio callback takes it too,
    // so no SDL call that waits for that thread is made while holding it.
    std::mutex lock;
    std::condition_variable changed;
    std::vector<std::unique_ptr<WaveOutObject>> devices;
    OutputStream stream;
    SDL_AudioDeviceID output = 0;  // written by the worker only
    bool stopWorker = false;
    std::thread::id workerId;
    // An open's request that the worker open an output for its format now.
    bool switchAsked = false;
    WaveFormat switchTo;
    bool switchAnswered = false;
    bool switchOk = false;

    std::thread worker;  // owned by the apiLock holder
    std::atomic<int> outputsOpened{0};
};

Backend& backend() {
    static Backend* b = new Backend;  // never destroyed: threads may outlive main
    return *b;
}

SDL_AudioFormat sdlSampleFormat(const WaveFormat& f) {
    if (f.formatTag == waveFormatIeeeFloat) {
        return AUDIO_F32LSB;
    }
    switch (f.bitsPerSample) {
        case 8:
            return AUDIO_U8;
        case 16:
            return AUDIO_S16LSB;
        default:
            return AUDIO_S32LSB;
    }
}

std::string sdlFormatProblem(const WaveFormat& f) {
    std::string problem = waveFormatProblem(f);
    if (!problem.empty()) {
        return problem;
    }
    if (f.bitsPerSample == 24) {
        return "24-bit samples (SDL's output takes 8, 16 and 32-bit integers and 32-bit floats)";
    }
    if (f.formatTag == waveFormatExtensible && f.bitsPerSample > 16) {
        return "an extensible record of " + std::to_string(f.bitsPerSample) +
               " bits (integer or float is not in its first 18 bytes)";
    }
    if (f.channels > 8) {
        return std::to_string(f.channels) + " channels (SDL's output takes 1 to 8)";
    }
    return {};
}

// The period SDL asks for: a power of two of at least 10 ms of frames, so
// that a report is never much more than a period away from its due time.
Uint16 periodFrames(std::uint32_t rate) {
    std::uint32_t frames = 64;
    while (frames < rate / 100 && frames < 8192) {
        frames *= 2;
    }
    return static_cast<Uint16>(frames);
}

void SDLCALL audioCallback(void* userdata, Uint8* out, int len) {
    const AudioClock::time_point now = AudioClock::now();
    Backend& b = *static_cast<Backend*>(userdata);
    std::lock_guard<std::mutex> guard(b.lock);
    if (b.stream.fill(out, static_cast<std::size_t>(len), now) > 0) {
        b.changed.notify_all();
    }
}

// Worker thread only, holding no lock.
void closeOutput(Backend& b) {
    SDL_AudioDeviceID id = 0;
    {
        std::lock_guard<std::mutex> guard(b.lock);
        id = b.output;
    }
    if (id != 0) {
        SDL_CloseAudioDevice(id);  // joins SDL's audio thread
    }
    std::lock_guard<std::mutex> guard(b.lock);
    b.output = 0;
    b.stream.stop();
}

// Worker thread only, holding no lock: closes the output there is and opens
// one for format.
bool openOutput(Backend& b, const WaveFormat& format) {
    closeOutput(b);
    SDL_AudioSpec want;
    SDL_zero(want);
    want.freq = static_cast<int>(format.samplesPerSecond);
    want.format = sdlSampleFormat(format);
    want.channels = static_cast<Uint8>(format.channels);
    want.samples = periodFrames(format.samplesPerSecond);
    want.callback = audioCallback;
    want.userdata = &b;
    SDL_AudioSpec have;
    SDL_zero(have);
    const SDL_AudioDeviceID id = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
    if (id == 0) {
        debugOutput(std::string("openWaveOut: SDL can't open a sound output: ") + SDL_GetError());
        return false;
    }
    b.outputsOpened.fetch_add(1);
    // How much the driver holds ahead of the period it is handed: the disk
    // and dummy drivers consume each period at once; SDL's other drivers keep
    // about two periods queued.
    const char* driver = SDL_GetCurrentAudioDriver();
    const std::string name = driver != nullptr ? driver : "";
    const bool immediate = name == "disk" || name == "dummy";
    const auto period = std::chrono::nanoseconds(std::uint64_t{have.samples} * 1'000'000'000 /
                                                 static_cast<std::uint64_t>(have.freq));
    OutputSpec spec;
    spec.format = format;
    spec.capacity = immediate ? AudioClock::duration(0)
                              : std::chrono::duration_cast<AudioClock::duration>(2 * period);
    spec.silence = have.silence;
    {
        std::lock_guard<std::mutex> guard(b.lock);
        b.output = id;
        b.stream.start(spec);
    }
    SDL_PauseAudioDevice(id, 0);
    return true;
}

void workerLoop() {
    Backend& b = backend();
    std::unique_lock<std::mutex> held(b.lock);
    b.workerId = std::this_thread::get_id();
    b.changed.notify_all();
    for (;;) {
        // Reports first, each at its due time, in order.
        if (!b.stream.reports.empty()) {
            const Report r = b.stream.reports.front();
            if (AudioClock::now() < r.due) {
                b.changed.wait_until(held, r.due);
                continue;
            }
            b.stream.reports.pop_front();
            r.header->flags = (r.header->flags & ~headerInQueue) | headerDone;
            const WaveOutCallback callback = r.device->callback;
            void* const instance = r.device->instance;
            held.unlock();
            callback(r.device, waveDone, instance, r.header);
            held.lock();
            --r.device->pending;
            b.changed.notify_all();
            continue;
        }
        // An open waiting for an output of its format.
        if (b.switchAsked) {
            b.switchAsked = false;
            const WaveFormat format = b.switchTo;
            held.unlock();
            const bool ok = openOutput(b, format);
            held.lock();
            b.switchOk = ok;
            b.switchAnswered = true;
            b.changed.notify_all();
            continue;
        }
        // Buffers of another format, with everything before them played.
        if (const std::optional<WaveFormat> next = b.stream.switchFormat()) {
            held.unlock();
            const bool ok = openOutput(b, *next);
            held.lock();
            if (!ok) {
                debugOutput("writeWaveOut: buffers reported without being played");
                b.stream.dropHead(*next, AudioClock::now());
            }
            continue;
        }
        if (b.stopWorker) {
            break;
        }
        b.changed.wait(held);
    }
    held.unlock();
    closeOutput(b);
    held.lock();
    b.workerId = std::thread::id();
}

bool onWorker(Backend& b) {
    std::lock_guard<std::mutex> guard(b.lock);
    return b.workerId == std::this_thread::get_id();
}

WaveOutObject* live(Backend& b, WaveOutHandle device) {
    for (auto& d : b.devices) {
        if (d.get() == device && !d->closing) {
            return d.get();
        }
    }
    return nullptr;
}

// apiLock held; no device open.
void stopRunning(Backend& b) {
    if (!b.running) {
        return;
    }
    {
        std::lock_guard<std::mutex> guard(b.lock);
        b.stopWorker = true;
        b.changed.notify_all();
    }
    b.worker.join();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    b.running = false;
}

// apiLock held.
WaveResult startRunning(Backend& b) {
    if (b.running) {
        return WaveResult::ok;
    }
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    SDL_SetHint(SDL_HINT_AUDIO_DEVICE_APP_NAME, "Lectorio");
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        debugOutput(std::string("openWaveOut: no sound output: ") + SDL_GetError());
        return WaveResult::noDevice;
    }
    std::unique_lock<std::mutex> held(b.lock);
    b.stopWorker = false;
    b.worker = std::thread(workerLoop);
    b.changed.wait(held, [&] { return b.workerId != std::thread::id(); });
    b.running = true;
    return WaveResult::ok;
}

}  // namespace

int sdlOutputsOpened() {
    return backend().outputsOpened.load();
}

bool sdlOutputOpen() {
    Backend& b = backend();
    std::lock_guard<std::mutex> guard(b.lock);
    return b.output != 0;
}

bool sdlAudioRunning() {
    return SDL_WasInit(SDL_INIT_AUDIO) != 0;
}

}  // namespace qtbackend

namespace platform {

using qtbackend::backend;
using qtbackend::Backend;

WaveResult openWaveOut(WaveOutHandle& device, const WaveFormat& format, WaveOutCallback callback,
                       void* instance) {
    device = nullptr;
    Backend& b = backend();
    if (qtbackend::onWorker(b)) {
        return WaveResult::wrongThread;
    }
    if (callback == nullptr) {
        return WaveResult::invalidParameter;
    }
    if (const std::string problem = qtbackend::sdlFormatProblem(format); !problem.empty()) {
        debugOutput("openWaveOut: no output can play a format with " + problem);
        return WaveResult::badFormat;
    }
    std::lock_guard<std::mutex> api(b.apiLock);
    if (const WaveResult started = qtbackend::startRunning(b); started != WaveResult::ok) {
        return started;
    }
    std::unique_lock<std::mutex> held(b.lock);
    auto d = std::make_unique<WaveOutObject>();
    d->format = format;
    d->callback = callback;
    d->instance = instance;
    WaveOutObject* const created = d.get();
    b.devices.push_back(std::move(d));
    // With nothing playing, the output for this format opens now, so that a
    // failure shows here; otherwise the worker switches once the stream drains.
    const qtbackend::OutputSpec* spec = b.stream.outputSpec();
    if (b.stream.idle() && (spec == nullptr || !qtbackend::sameSamples(spec->format, format))) {
        b.switchTo = format;
        b.switchAsked = true;
        b.switchAnswered = false;
        b.changed.notify_all();
        b.changed.wait(held, [&] { return b.switchAnswered; });
        if (!b.switchOk) {
            b.devices.pop_back();
            const bool none = b.devices.empty();
            held.unlock();
            if (none) {
                qtbackend::stopRunning(b);
            }
            return WaveResult::noDevice;
        }
    }
    device = created;
    return WaveResult::ok;
}

WaveResult prepareWaveHeader(WaveOutHandle device, WaveHeader& header) {
    Backend& b = backend();
    std::lock_guard<std::mutex> guard(b.lock);
    WaveOutObject* d = qtbackend::live(b, device);
    if (d == nullptr) {
        return WaveResult::invalidHandle;
    }
    const WaveResult result = checkPrepare(d->format, header);
    if (result == WaveResult::ok) {
        header.flags |= headerPrepared;
    }
    return result;
}

WaveResult unprepareWaveHeader(WaveOutHandle device, WaveHeader& header) {
    Backend& b = backend();
    std::lock_guard<std::mutex> guard(b.lock);
    if (qtbackend::live(b, device) == nullptr) {
        return WaveResult::invalidHandle;
    }
    if ((header.flags & headerInQueue) != 0) {
        return WaveResult::stillPlaying;
    }
    header.flags &= ~headerPrepared;
    return WaveResult::ok;
}

WaveResult writeWaveOut(WaveOutHandle device, WaveHeader& header) {
    Backend& b = backend();
    std::lock_guard<std::mutex> guard(b.lock);
    if (b.workerId == std::this_thread::get_id()) {
        return WaveResult::wrongThread;
    }
    WaveOutObject* d = qtbackend::live(b, device);
    if (d == nullptr) {
        return WaveResult::invalidHandle;
    }
    const WaveResult result = checkWrite(d->format, header);
    if (result != WaveResult::ok) {
        return result;
    }
    header.flags = (header.flags & ~headerDone) | headerInQueue;
    ++d->pending;
    b.stream.push(d, &header, d->format);
    b.changed.notify_all();  // the worker may have a format to switch to
    return WaveResult::ok;
}

WaveResult flushWaveOut(WaveOutHandle device) {
    Backend& b = backend();
    std::lock_guard<std::mutex> guard(b.lock);
    if (b.workerId == std::this_thread::get_id()) {
        return WaveResult::wrongThread;
    }
    WaveOutObject* d = qtbackend::live(b, device);
    if (d == nullptr) {
        return WaveResult::invalidHandle;
    }
    if (b.stream.drop(d, qtbackend::AudioClock::now()) > 0) {
        b.changed.notify_all();  // the worker delivers the reports
    }
    return WaveResult::ok;
}

WaveResult closeWaveOut(WaveOutHandle device) {
    Backend& b = backend();
    if (qtbackend::onWorker(b)) {
        return WaveResult::wrongThread;
    }
    std::lock_guard<std::mutex> api(b.apiLock);
    std::unique_lock<std::mutex> held(b.lock);
    WaveOutObject* d = qtbackend::live(b, device);
    if (d == nullptr) {
        return WaveResult::invalidHandle;
    }
    d->closing = true;
    b.changed.wait(held, [&] { return d->pending == 0; });
    b.devices.erase(std::find_if(b.devices.begin(), b.devices.end(),
                                 [&](const auto& p) { return p.get() == d; }));
    const bool none = b.devices.empty();
    held.unlock();
    if (none) {
        qtbackend::stopRunning(b);
    }
    return WaveResult::ok;
}

}  // namespace platform
