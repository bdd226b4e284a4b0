#include "audio/WinApiSoundPlayer.h"

#include <algorithm>
#include <string>

#include "platform/Debug.h"

WinApiSoundPlayer::WinApiSoundPlayer() : reader(&WinApiSoundPlayer::deviceCallback, this) {
    // The slots are in their reset state, the queue is empty, no file is open.
    rangeOverThread = std::thread([this]() { rangeOverThreadProc(); });
    watchdogThread = std::thread([this]() { watchdogThreadProc(); });
}

WinApiSoundPlayer::~WinApiSoundPlayer() {
    shutDown();
}

void WinApiSoundPlayer::shutDown() {
    if (shutDownDone) {
        return;
    }
    shutDownDone = true;
    endRun();
    quitting.store(true);
    rangeOverIs.set();
    watchdogQuit.set();
    rangeOverThread.join();
    watchdogThread.join();
}

void WinApiSoundPlayer::startRun() {
    endRun();
    std::lock_guard<std::mutex> run(runLock);
    {
        // No callback of the old run is left (its read thread saw its devices
        // closed), so nothing queued from here on belongs to it.
        ScopedLock guard(queue.lock);
        queue.clear();
        boundaryCount = 0;
        lastPlayedWrite = 0;
        stopFlag.store(false);
    }
    {
        // Nor is any of its reports still being delivered.
        std::lock_guard<std::mutex> barrier(notifyLock);
    }
    ringIndex.store(0);
    sequenceCounter.store(0);
    lastCompletedSequence.store(0);
    watchdogSeenSequence.store(0);
    writtenCount = 0;
    announced = noReport;
    readThreadRunning.store(true);
    readThread = std::thread([this]() { readFileThreadProc(); });
}

void WinApiSoundPlayer::stop() {
    {
        ScopedLock guard(queue.lock);
        stopFlag.store(true);
        queue.clear();
    }
    readWake.release();
    std::lock_guard<std::mutex> barrier(notifyLock);
}

void WinApiSoundPlayer::endRun() {
    std::lock_guard<std::mutex> run(runLock);
    if (readThread.joinable()) {
        stop();
        readThread.join();
    }
}

void WinApiSoundPlayer::waitForRunEnd() {
    if (readThread.joinable()) {
        readThread.join();
    }
}

// The device's callback: no file or device work, only flags, the queue, the
// event and the read thread's wake-up.
void WinApiSoundPlayer::deviceCallback(platform::WaveOutHandle, platform::WaveOutMessage message,
                                       void* instance, platform::WaveHeader* header) {
    if (message != platform::waveDone || instance == nullptr || header == nullptr) {
        return;
    }
    static_cast<WinApiSoundPlayer*>(instance)->onWaveDone(header);
}

void WinApiSoundPlayer::onWaveDone(platform::WaveHeader* header) {
    const std::uintptr_t i = header->user;
    if (i >= ringSize) {
        return;  // not a slot of this ring
    }
    SoundBuffer& done = ring[i];
    lastCompletedSequence.store(done.sequenceId.load());
    if (header->data == nullptr) {
        platform::debugOutput(
            "WinApiSoundPlayer::deleteUnpreparePrevBuffer m_wav_header.lpData == NULL");
    }
    header->data = nullptr;
    const std::uint32_t write = done.writeNumber.load();
    bool signal = false;
    {
        ScopedLock guard(queue.lock);
        lastPlayedWrite = write;
        std::uint32_t due = 0;
        while (due < boundaryCount && boundaries[due].at <= write + 1) {
            signal = queuePair(boundaries[due].finished, boundaries[due].started) || signal;
            ++due;
        }
        std::copy(boundaries + due, boundaries + boundaryCount, boundaries);
        boundaryCount -= due;
    }
    // The slot goes back to the read thread only now that it has been read.
    done.queued.store(false);
    if (signal) {
        rangeOverIs.set();
    }
    readWake.release();
}

bool WinApiSoundPlayer::queuePair(std::int32_t finished, std::int32_t started) {
    if (stopFlag.load()) {
        return false;  // the run was stopped: nothing of it is reported any more
    }
    queue.push(finished, started);  // dropped when full; the event is signalled all the same
    return true;
}

void WinApiSoundPlayer::addBoundary(std::uint32_t at, std::int32_t finished, std::int32_t started) {
    if (finished == noReport && started == noReport) {
        return;
    }
    bool signal = false;
    {
        ScopedLock guard(queue.lock);
        if (lastPlayedWrite + 1 >= at) {
            signal = queuePair(finished, started);  // the sound before it is over already
        } else if (boundaryCount < boundaryCapacity) {
            boundaries[boundaryCount++] = {at, finished, started};
        } else {
            platform::debugOutput("WinApiSoundPlayer: too many range changes waiting");
        }
    }
    if (signal) {
        rangeOverIs.set();
    }
}

void WinApiSoundPlayer::readFileThreadProc() {
    bool more = firstRange();
    bool first = true;
    while (more && !stopFlag.load()) {
        if (!ensureFileOpen()) {
            std::lock_guard<std::mutex> reporting(notifyLock);
            if (!stopFlag.load()) {
                onOpenFailed();
            }
            break;
        }
        if (first) {
            const std::int32_t id = currentSlot().range.rangeId;
            {
                std::lock_guard<std::mutex> reporting(notifyLock);
                if (!stopFlag.load()) {
                    onRangeStarted(id);
                }
            }
            announced = id;
        }
        playRange(first);
        first = false;
        if (!waitForSlot(currentSlot(), "Still Suspended readFileThreadProc")) {
            break;
        }
        more = nextRange();
    }
    finishRun(!stopFlag.load());
}

bool WinApiSoundPlayer::ensureFileOpen() {
    SoundBuffer& slot = currentSlot();
    if (currentDevice != nullptr && reader.wavFileOpen() && slot.range.hasName() &&
        slot.range.fileName.equals(openFileName)) {
        slot.device = currentDevice;
        return true;
    }
    // Another file: the device in use is superseded, and closed once the
    // buffers written to it have played (the backend plays the new device's
    // buffers after them).
    if (currentDevice != nullptr) {
        retiredDevices.push_back(currentDevice);
        currentDevice = nullptr;
    }
    reader.closeWavFile();
    openFileName.resize(0);
    if (!reader.openWavFile(slot.range, slot.device)) {
        slot.device = nullptr;
        closeDrainedDevices();
        return false;
    }
    currentDevice = slot.device;
    slot.range.fileName.copyTo(openFileName);
    // Only now, so that the output never closes between two files.
    closeDrainedDevices();
    return true;
}

void WinApiSoundPlayer::playRange(bool announcedAlready) {
    reader.computeRangeOffsets(currentSlot().range);
    if (!reader.seekRangeStart()) {
        platform::debugOutput("playRange: can't move to the range's start");
        return;
    }
    bool firstBuffer = true;
    std::uint32_t previous = 0;
    while (!stopFlag.load()) {
        const std::uint32_t index = ringIndex.load();
        SoundBuffer& slot = ring[index];
        if (!waitForSlot(slot, "Still Suspended\n")) {
            return;
        }
        if (!firstBuffer) {
            slot.range = ring[previous].range;
            slot.device = ring[previous].device;
        }
        std::uint32_t counter = sequenceCounter.load();
        const bool last = reader.readNextBuffer(slot, index, counter);
        sequenceCounter.store(counter);
        if (slot.readyToWrite()) {
            slot.writeNumber.store(writtenCount + 1);
            // In place before the device can report the buffer done.
            slot.queued.store(true);
            const platform::WaveResult written =
                platform::writeWaveOut(slot.device, slot.m_wav_header);
            if (written != platform::WaveResult::ok) {
                slot.queued.store(false);
                platform::debugOutput(std::string("playRange: the device refused a buffer (") +
                                      platform::waveResultName(written) + ")");
                return;
            }
            ++writtenCount;
            if (firstBuffer && !announcedAlready) {
                addBoundary(writtenCount, announced, slot.range.rangeId);
                announced = slot.range.rangeId;
            }
            firstBuffer = false;
            previous = index;
            ringIndex.store((index + 1) % ringSize);
        }
        // A buffer that got no sound is not written; the range ends with it,
        // its end reported with the next buffer that is.
        if (last) {
            return;
        }
    }
}

bool WinApiSoundPlayer::waitForSlot(const SoundBuffer& slot, const char* stillQueued) {
    if (stopFlag.load()) {
        return false;
    }
    if (!slot.queued.load()) {
        return true;
    }
    // Wake-ups left by buffers that came back while this thread was busy say
    // nothing about this slot; a buffer that comes back from here on wakes
    // the wait below, even before it begins.
    // (stop sets its flag before it wakes this thread, so a wake-up of stop's
    // taken here shows in the flag.)
    readWake.tryAcquireFor(0);
    while (slot.queued.load()) {
        if (stopFlag.load()) {
            return false;
        }
        readWake.acquire();
        if (stopFlag.load()) {
            return false;
        }
        closeDrainedDevices();
        if (slot.queued.load()) {
            platform::debugOutput(stillQueued);
        }
    }
    return !stopFlag.load();
}

bool WinApiSoundPlayer::anySlotQueued() const {
    return std::any_of(std::begin(ring), std::end(ring),
                       [](const SoundBuffer& s) { return s.queued.load(); });
}

void WinApiSoundPlayer::closeDrainedDevices() {
    std::erase_if(retiredDevices, [this](platform::WaveOutHandle device) {
        for (const SoundBuffer& s : ring) {
            if (s.queued.load() && s.device == device) {
                return false;
            }
        }
        platform::closeWaveOut(device);
        return true;
    });
}

void WinApiSoundPlayer::finishRun(bool ranToItsEnd) {
    if (ranToItsEnd) {
        addBoundary(writtenCount + 1, announced, noReport);
    }
    bool flushed = false;
    for (;;) {
        closeDrainedDevices();
        if (!anySlotQueued()) {
            break;
        }
        if (stopFlag.load() && !flushed) {
            // Oldest first, so that the output's order is kept.
            for (platform::WaveOutHandle device : retiredDevices) {
                platform::flushWaveOut(device);
            }
            if (currentDevice != nullptr) {
                platform::flushWaveOut(currentDevice);
            }
            flushed = true;
            continue;
        }
        readWake.acquire();
    }
    closeDrainedDevices();
    if (currentDevice != nullptr) {
        platform::closeWaveOut(currentDevice);
        currentDevice = nullptr;
    }
    reader.closeWavFile();
    openFileName.resize(0);
    for (SoundBuffer& s : ring) {
        s.range.clearName();
        s.device = nullptr;
    }
    announced = noReport;
    readThreadRunning.store(false);
}

void WinApiSoundPlayer::rangeOverThreadProc() {
    for (;;) {
        rangeOverIs.wait();
        if (quitting.load()) {
            return;
        }
        for (;;) {
            std::lock_guard<std::mutex> reporting(notifyLock);
            std::int32_t finished = noReport;
            std::int32_t started = noReport;
            {
                ScopedLock guard(queue.lock);
                if (!queue.pop(finished, started)) {
                    break;
                }
            }
            if (finished != noReport) {
                onRangeFinished(finished);
            }
            if (started != noReport) {
                onRangeStarted(started);
            }
        }
    }
}

void WinApiSoundPlayer::watchdogThreadProc() {
    for (;;) {
        if (watchdogQuit.waitFor(watchdogPeriod)) {
            return;
        }
        std::unique_lock<std::mutex> run(runLock);
        if (stopFlag.load()) {
            continue;
        }
        const std::uint32_t last = lastCompletedSequence.load();
        if (last != watchdogSeenSequence.load()) {
            watchdogSeenSequence.store(last);
            continue;
        }
        if (last == 0) {
            continue;  // nothing of this run has completed yet
        }
        platform::debugOutput("waveOutUnprepareHeader probably hangs\n");
        stop();
        run.unlock();
        if (watchdogQuit.waitFor(watchdogPeriod)) {
            return;
        }
        run.lock();
        resetRing();
    }
}

void WinApiSoundPlayer::resetRing() {
    // Only between runs: a run's read thread owns the slots it fills, and a
    // queued slot belongs to its device until it comes back.
    if (readThreadRunning.load()) {
        return;
    }
    for (SoundBuffer& s : ring) {
        if (!s.queued.load()) {
            s.reset();
        }
    }
}
