/*
 * Simulates sound output for tests: written buffers are never heard and complete only when the
 * mode, a test call, a flush or a close moves them on. One process-wide Output holds the devices,
 * a single queue of written buffers from all devices, and a reports queue drained by one reporting
 * thread. That thread marks each header done and calls the device's callback with the lock
 * released. The counters handed and delivered let callers wait until every report handed so far
 * has returned. Open and close also take apiLock, because they start and join the reporting
 * thread.
 */
#include "platform/headless/HeadlessWaveOut.h"

#include <algorithm>
#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>

#include "platform/Debug.h"

namespace platform {
// Owned by Output::devices, and its address is the handle. pending counts buffers written and not
// yet reported, and close waits for it to reach 0. closing hides the device from live() while a
// close plays out its buffers.
struct WaveOutObject {
    int id = 0;
    WaveFormat format;
    WaveOutCallback callback = nullptr;
    void* instance = nullptr;
    int pending = 0;  // written and not yet reported
    bool closing = false;
};
}  // namespace platform

namespace headless {
namespace {

using namespace platform;

struct Queued {
    WaveOutObject* device = nullptr;
    WaveHeader* header = nullptr;
    // Set from playingTime at write; playFor takes time off it when it plays the head only in
    // part.
    std::chrono::nanoseconds remaining{0};  // playing time left (playFor)
    bool dropped = false;                   // flushed: reported as soon as it is at the head
};

struct Output {
    // Serialises open and close (they start and join the reporting thread).
    std::mutex apiLock;

    // Everything below: guarded by lock.
    std::mutex lock;
    std::condition_variable changed;
    std::vector<std::unique_ptr<WaveOutObject>> devices;
    std::deque<Queued> queue;     // written, waiting to be played
    std::deque<Queued> reports;   // played, waiting for the reporting thread
    // Both only grow. waitDelivered waits for delivered to reach the value handed had when the
    // wait began.
    std::uint64_t handed = 0;     // entries ever moved to reports
    std::uint64_t delivered = 0;  // reports whose callback has returned
    bool stopReporter = false;
    // A default id while no reporting thread runs; compared with the caller's id to refuse calls
    // made from a callback.
    std::thread::id reporterId;
    WaveOutMode mode = WaveOutMode::manual;
    bool missing = false;
    int nextId = 0;
    int completedByClose = 0;
    int droppedByFlush = 0;
    std::vector<WaveOutOpenRecord> opens;
    std::vector<WaveOutWriteRecord> writes;

    std::thread reporter;  // owned by the apiLock holder
};

Output& output() {
    static Output o;
    return o;
}

// Finds the device behind a handle. A handle being closed, or already erased, counts as not open,
// so calls for it during a close return invalidHandle.
WaveOutObject* live(Output& o, WaveOutHandle device) {
    for (auto& d : o.devices) {
        if (d.get() == device && !d->closing) {
            return d.get();
        }
    }
    return nullptr;
}

// Open and close check this before taking apiLock: a callback that waited for apiLock could wait
// on a close that is itself waiting for that callback to return.
bool onReporter(Output& o) {
    std::lock_guard<std::mutex> guard(o.lock);
    return o.reporterId == std::this_thread::get_id();
}

// Moves the oldest queued buffer to the reporting thread. Caller holds lock.
void handOne(Output& o) {
    // The entry is copied before the pop; the notify wakes the reporting thread and any waiters.
    o.reports.push_back(o.queue.front());
    o.queue.pop_front();
    ++o.handed;
    o.changed.notify_all();
}

// Reports the flushed buffers at the head of the queue: nothing written
// before them waits any more. Caller holds lock.
int handDropped(Output& o) {
    int n = 0;
    // Only an unbroken run of dropped entries at the head is handed; a dropped entry behind an
    // undropped one keeps waiting.
    while (!o.queue.empty() && o.queue.front().dropped) {
        handOne(o);
        ++o.droppedByFlush;
        ++n;
    }
    return n;
}

// Moves the oldest queued buffer, and the flushed ones right behind it, to
// the reporting thread. Caller holds lock.
int playOne(Output& o) {
    // For example, the queue [A, B dropped, C dropped, D] gives 3 and leaves [D].
    handOne(o);
    return 1 + handDropped(o);
}

WaveOutSnapshot snapshot(const Output& o) {
    WaveOutSnapshot s;
    s.opens = o.opens.size();
    s.writes = o.writes.size();
    s.openDevices = static_cast<int>(o.devices.size());
    for (const auto& d : o.devices) {
        s.pending += d->pending;
    }
    s.droppedByFlush = o.droppedByFlush;
    return s;
}

// The target is fixed before waiting, so reports handed later by other threads do not lengthen the
// wait. The caller holds the lock through held.
void waitDelivered(Output& o, std::unique_lock<std::mutex>& held) {
    const std::uint64_t target = o.handed;
    o.changed.wait(held, [&] { return o.delivered >= target; });
}

void reporterLoop() {
    Output& o = output();
    std::unique_lock<std::mutex> held(o.lock);
    // Publishing the id under the lock and notifying releases openWaveOut, which waits for it.
    o.reporterId = std::this_thread::get_id();
    o.changed.notify_all();
    for (;;) {
        o.changed.wait(held, [&] { return o.stopReporter || !o.reports.empty(); });
        // A stop request takes effect only once reports is empty, so every report handed is
        // delivered before the thread ends.
        if (o.reports.empty()) {
            break;  // asked to stop, and nothing left to report
        }
        const Queued q = o.reports.front();
        o.reports.pop_front();
        // InQueue is cleared and Done set before the callback runs, so the callback may unprepare
        // the header.
        q.header->flags = (q.header->flags & ~headerInQueue) | headerDone;
        const WaveOutCallback callback = q.device->callback;
        void* const instance = q.device->instance;
        // The lock is released so the callback can call functions that take it, such as
        // unprepareWaveHeader, and tests can read counters meanwhile.
        held.unlock();
        callback(q.device, waveDone, instance, q.header);
        held.lock();
        // pending drops only after the callback returns, so a close waiting on pending also waits
        // for the callback.
        --q.device->pending;
        ++o.delivered;
        o.changed.notify_all();
    }
    // Reset while the lock is still held, after the loop has drained every report.
    o.reporterId = std::thread::id();
}

// Rounds up, and a rate of 0 is treated as 1. For example, 44100 bytes at 88200 bytes/s gives
// 500,000,000 ns, and 1 byte at 3 bytes/s gives 333,333,334 ns.
std::chrono::nanoseconds playingTime(const WaveFormat& format, std::uint32_t bytes) {
    const std::uint64_t rate = std::max<std::uint32_t>(format.averageBytesPerSecond, 1);
    return std::chrono::nanoseconds((bytes * std::uint64_t{1'000'000'000} + rate - 1) / rate);
}

}  // namespace

void setWaveOutMode(WaveOutMode mode) {
    Output& o = output();
    std::lock_guard<std::mutex> guard(o.lock);
    o.mode = mode;
    // Switching to instant hands over every waiting buffer at once, dropped ones included, without
    // counting them in droppedByFlush.
    if (mode == WaveOutMode::instant) {
        while (!o.queue.empty()) {
            handOne(o);
        }
    }
}

void setWaveOutMissing(bool missing) {
    Output& o = output();
    std::lock_guard<std::mutex> guard(o.lock);
    o.missing = missing;
}

void resetWaveOut() {
    Output& o = output();
    std::lock_guard<std::mutex> guard(o.lock);
    o.mode = WaveOutMode::manual;
    o.missing = false;
    o.completedByClose = 0;
    o.droppedByFlush = 0;
    // Ids restart only when no device is open, so no open device's id is given again.
    if (o.devices.empty()) {
        o.nextId = 0;
    }
    o.opens.clear();
    o.writes.clear();
}

std::vector<WaveOutOpenRecord> waveOutOpens() {
    Output& o = output();
    std::lock_guard<std::mutex> guard(o.lock);
    return o.opens;
}

std::vector<WaveOutWriteRecord> waveOutWrites() {
    Output& o = output();
    std::lock_guard<std::mutex> guard(o.lock);
    return o.writes;
}

int waveDeviceId(WaveOutHandle device) {
    Output& o = output();
    std::lock_guard<std::mutex> guard(o.lock);
    WaveOutObject* d = live(o, device);
    return d != nullptr ? d->id : 0;
}

int openWaveDevices() {
    Output& o = output();
    std::lock_guard<std::mutex> guard(o.lock);
    return static_cast<int>(o.devices.size());
}

int pendingWaveBuffers() {
    Output& o = output();
    std::lock_guard<std::mutex> guard(o.lock);
    int n = 0;
    for (auto& d : o.devices) {
        n += d->pending;
    }
    return n;
}

int buffersCompletedByClose() {
    Output& o = output();
    std::lock_guard<std::mutex> guard(o.lock);
    return o.completedByClose;
}

int buffersDroppedByFlush() {
    Output& o = output();
    std::lock_guard<std::mutex> guard(o.lock);
    return o.droppedByFlush;
}

bool waitForWaveOut(const std::function<bool(const WaveOutSnapshot&)>& ready) {
    Output& o = output();
    std::unique_lock<std::mutex> held(o.lock);
    // Checks ready at once and after each notify; after 10 s it returns ready's last result.
    return o.changed.wait_for(held, std::chrono::seconds(10), [&] { return ready(snapshot(o)); });
}

bool completeNextBuffer() {
    Output& o = output();
    std::unique_lock<std::mutex> held(o.lock);
    // In manual and instant modes the head is reported whatever playing time it has left.
    if (o.mode == WaveOutMode::stall || o.queue.empty()) {
        return false;
    }
    playOne(o);
    waitDelivered(o, held);
    return true;
}

int playFor(std::chrono::nanoseconds time) {
    Output& o = output();
    std::unique_lock<std::mutex> held(o.lock);
    if (o.mode == WaveOutMode::stall) {
        return 0;
    }
    int played = 0;
    // For example, with buffers of 300 ms and 500 ms, playFor(400 ms) reports the first and leaves
    // the second with 400 ms. Time left while the queue is empty is discarded.
    while (time.count() > 0 && !o.queue.empty()) {
        Queued& head = o.queue.front();
        if (head.remaining <= time) {
            time -= head.remaining;
            played += playOne(o);
        } else {
            head.remaining -= time;
            time = std::chrono::nanoseconds(0);
        }
    }
    // Also waits for reports handed before this call, such as those of instant writes.
    waitDelivered(o, held);
    return played;
}

void waitForWaveOutReports() {
    Output& o = output();
    std::unique_lock<std::mutex> held(o.lock);
    waitDelivered(o, held);
}

std::thread::id waveOutReportThread() {
    Output& o = output();
    std::lock_guard<std::mutex> guard(o.lock);
    return o.reporterId;
}

}  // namespace headless

namespace platform {

using headless::output;

WaveResult openWaveOut(WaveOutHandle& device, const WaveFormat& format, WaveOutCallback callback,
                       void* instance) {
    device = nullptr;
    headless::Output& o = output();
    // Checked before apiLock for the reason given at onReporter.
    if (headless::onReporter(o)) {
        return WaveResult::wrongThread;
    }
    std::lock_guard<std::mutex> api(o.apiLock);
    std::unique_lock<std::mutex> held(o.lock);
    WaveResult result = WaveResult::ok;
    if (callback == nullptr) {
        result = WaveResult::invalidParameter;
    } else if (o.missing) {
        debugOutput("openWaveOut: no sound output");
        result = WaveResult::noDevice;
    } else if (const std::string problem = waveFormatProblem(format); !problem.empty()) {
        debugOutput("openWaveOut: no output can play a format with " + problem);
        result = WaveResult::badFormat;
    }
    // Failed opens are recorded too, so they notify as well.
    o.changed.notify_all();  // a test may wait for opens
    if (result != WaveResult::ok) {
        o.opens.push_back({0, format, result});
        return result;
    }
    auto d = std::make_unique<WaveOutObject>();
    d->id = ++o.nextId;
    d->format = format;
    d->callback = callback;
    d->instance = instance;
    device = d.get();
    o.devices.push_back(std::move(d));
    o.opens.push_back({o.nextId, format, WaveResult::ok});
    // The first open after the last close starts a new reporting thread and waits until it has
    // published its id. On return, the wrong-thread checks and waveOutReportThread then see that
    // id.
    if (!o.reporter.joinable()) {
        o.stopReporter = false;
        o.reporter = std::thread(headless::reporterLoop);
        o.changed.wait(held, [&] { return o.reporterId != std::thread::id(); });
    }
    return WaveResult::ok;
}

WaveResult prepareWaveHeader(WaveOutHandle device, WaveHeader& header) {
    headless::Output& o = output();
    std::lock_guard<std::mutex> guard(o.lock);
    WaveOutObject* d = headless::live(o, device);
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
    headless::Output& o = output();
    std::lock_guard<std::mutex> guard(o.lock);
    if (headless::live(o, device) == nullptr) {
        return WaveResult::invalidHandle;
    }
    // The header counts as queued until the reporting thread takes it, just before its callback.
    if ((header.flags & headerInQueue) != 0) {
        return WaveResult::stillPlaying;
    }
    header.flags &= ~headerPrepared;
    return WaveResult::ok;
}

WaveResult writeWaveOut(WaveOutHandle device, WaveHeader& header) {
    headless::Output& o = output();
    std::lock_guard<std::mutex> guard(o.lock);
    if (o.reporterId == std::this_thread::get_id()) {
        return WaveResult::wrongThread;
    }
    WaveOutObject* d = headless::live(o, device);
    if (d == nullptr) {
        return WaveResult::invalidHandle;
    }
    const WaveResult result = checkWrite(d->format, header);
    if (result != WaveResult::ok) {
        return result;
    }
    // The bytes are copied into the record, but the queue keeps the header's address, so the
    // header must stay alive until its report.
    header.flags = (header.flags & ~headerDone) | headerInQueue;
    o.changed.notify_all();  // a test may wait for writes
    o.writes.push_back(
        {d->id, d->format,
         std::vector<unsigned char>(header.data, header.data + header.bufferLength)});
    o.queue.push_back({d, &header, headless::playingTime(d->format, header.bufferLength)});
    ++d->pending;
    if (o.mode == headless::WaveOutMode::instant) {
        headless::handOne(o);
    }
    return WaveResult::ok;
}

WaveResult flushWaveOut(WaveOutHandle device) {
    headless::Output& o = output();
    std::lock_guard<std::mutex> guard(o.lock);
    if (o.reporterId == std::this_thread::get_id()) {
        return WaveResult::wrongThread;
    }
    WaveOutObject* d = headless::live(o, device);
    if (d == nullptr) {
        return WaveResult::invalidHandle;
    }
    // Only marks the buffers; dropped buffers behind other devices' undropped buffers stay queued
    // until those complete.
    for (headless::Queued& q : o.queue) {
        if (q.device == d) {
            q.dropped = true;
        }
    }
    headless::handDropped(o);
    return WaveResult::ok;
}

WaveResult closeWaveOut(WaveOutHandle device) {
    headless::Output& o = output();
    if (headless::onReporter(o)) {
        return WaveResult::wrongThread;
    }
    std::lock_guard<std::mutex> api(o.apiLock);
    std::unique_lock<std::mutex> held(o.lock);
    WaveOutObject* d = headless::live(o, device);
    if (d == nullptr) {
        return WaveResult::invalidHandle;
    }
    // Set first, so writes and flushes for this device fail with invalidHandle while the close
    // runs.
    d->closing = true;
    // Play out everything up to this device's last buffer, in order.
    auto last = std::find_if(o.queue.rbegin(), o.queue.rend(),
                             [&](const headless::Queued& q) { return q.device == d; });
    if (last != o.queue.rend()) {
        // count is the position of the device's last entry, counted from the front, plus one. For
        // example, closing A with [A1, B1, A2, B2] finds A2 and hands A1, B1 and A2, counting all
        // three in completedByClose; B2 stays.
        const auto count = std::distance(last, o.queue.rend());
        for (auto i = 0; i < count; ++i) {
            headless::handOne(o);
            ++o.completedByClose;
        }
        headless::handDropped(o);
    }
    // Needs the reporting thread running, since only it lowers pending.
    o.changed.wait(held, [&] { return d->pending == 0; });
    o.devices.erase(std::find_if(o.devices.begin(), o.devices.end(),
                                 [&](const auto& p) { return p.get() == d; }));
    o.changed.notify_all();  // a test may wait for closes
    // The last close stops the reporting thread and joins it with the lock released, since
    // draining needs the lock. apiLock stays held, so no open can start another thread meanwhile.
    if (o.devices.empty() && o.reporter.joinable()) {
        o.stopReporter = true;
        o.changed.notify_all();
        held.unlock();
        o.reporter.join();
    }
    return WaveResult::ok;
}

}  // namespace platform
