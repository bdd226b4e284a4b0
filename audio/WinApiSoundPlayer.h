#pragma once
// The streaming sound player: plays a sequence of ranges (a WAV file, a start
// and an end time) through the platform's wave-out, streaming each range from
// disk in buffers of a ring of eight. Where the ranges come from and what
// happens when one is heard is left to a subclass.
//
// A run is one stretch of continuous playing: startRun begins it; it ends
// when the subclass has no further range, when a file can't be opened
// (onOpenFailed), or when the owner calls stop. Each run has a read thread of
// its own that reads, prepares and writes buffers and waits while the ring is
// full; the device's callback hands each finished buffer back and wakes it.
// Two threads live as long as the player: the range-over thread, which tells
// the subclass which range has been heard to its end and which is heard from
// now on, and the watchdog, which stops a run whose buffers stopped
// completing for 2 s (on the platform clock) and then resets the ring.
//
// Reports to the subclass, in the order the sound is heard: the run's first
// range is reported started on the read thread, before its first buffer is
// written; from then on the range-over thread reports (finished, started)
// pairs at each change of range, exactly when the last buffer of one range
// has played and the first buffer of the next begins. The pair's started id
// is taken from the buffer actually written next, so a range that yielded no
// sound is never reported and nothing is reported for a buffer that was not
// written. When a run ends by itself, its last range is reported finished
// once its last buffer has played (with no started id). After stop no pair
// of the stopped run is reported any more, and stop returns only once a
// report under way has returned. A pair that finds 32 pairs waiting is
// dropped.
//
// Sound stops at once on stop: the read thread drops what the device has
// not played yet (flushWaveOut), waits for every buffer to come back, closes
// its devices and ends. A run that ends by itself lets its buffers play out
// first. A device superseded by another file's is closed as soon as its
// buffers have played.
//
// Threads: the owner's thread constructs, calls startRun, stop and shutDown;
// the subclass's operations run on the threads named at each; they must be
// quick and must not call startRun, stop or shutDown. The most derived
// class's destructor must call shutDown first, so that no thread of the
// player calls into a half-destroyed object.

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <limits>
#include <mutex>
#include <thread>
#include <vector>

#include "audio/PlayRange.h"
#include "audio/RangeOverQueue.h"
#include "audio/SoundBuffer.h"
#include "audio/WavReader.h"
#include "platform/Clock.h"
#include "platform/WaveOut.h"

class WinApiSoundPlayer {
public:
    static constexpr std::uint32_t ringSize = 8;
    static constexpr std::int64_t watchdogPeriod = 2000;  // milliseconds

    WinApiSoundPlayer();
    // Shuts down (see shutDown) if the subclass has not.
    virtual ~WinApiSoundPlayer();
    WinApiSoundPlayer(const WinApiSoundPlayer&) = delete;
    WinApiSoundPlayer& operator=(const WinApiSoundPlayer&) = delete;

    // Read thread, after each range: write the next range into currentSlot().
    // False ends the run.
    virtual bool nextRange() = 0;
    // Read thread, at the start of a run: write the first range into
    // currentSlot(). False ends the run at once.
    virtual bool firstRange() = 0;
    // The range with this id has been heard to its end. Range-over thread.
    virtual void onRangeFinished(std::int32_t rangeId) = 0;
    // The range with this id is heard from now on. Read thread for the run's
    // first range, range-over thread for the others.
    virtual void onRangeStarted(std::int32_t rangeId) = 0;
    // Never called.
    virtual void unusedHook() {}
    // Read thread: the current range's file could not be played (see
    // openFailure); the run has ended.
    virtual void onOpenFailed() = 0;

    // Starts a run from the first range the subclass gives. A run still going
    // is stopped first, and the new one starts only once its read thread has
    // ended.
    void startRun();
    // Ends the run: sets the stop flag and empties the queue of reports, so
    // that no report of this run follows, wakes the read thread (which drops
    // what the device has not played yet) and returns once a report under way
    // has returned. It does not wait for the read thread.
    void stop();
    // Stops the run, waits for its read thread, ends the two long-lived
    // threads. The devices are closed by then. Owner's thread; once.
    void shutDown();

    // Where bare file names are looked for (the book's folder).
    void setBookFolder(const std::filesystem::path& folder) { reader.setBookFolder(folder); }

    // A run's read thread has started and not yet ended.
    bool runGoing() const { return readThreadRunning.load(); }
    // The stop flag: set by stop and by the watchdog, cleared by startRun.
    bool stopRequested() const { return stopFlag.load(); }
    // Waits for the run's read thread to end (a run that ends by itself or
    // was stopped). Owner's thread.
    void waitForRunEnd();

protected:
    // Stops the run still going, if any, and waits for its read thread to
    // end. Owner's thread.
    void endRun();
    // The slot filled next; firstRange and nextRange write its range.
    SoundBuffer& currentSlot() { return ring[ringIndex.load()]; }
    // Why the last open failed, in onOpenFailed; the failed range is
    // currentSlot().range.
    WavReader::Failure openFailure() const { return reader.failure; }
    // The ring, for the tests of subclasses.
    const SoundBuffer& slot(std::uint32_t i) const { return ring[i % ringSize]; }

private:
    // A pair member that reports nothing (no id is this low).
    static constexpr std::int32_t noReport = std::numeric_limits<std::int32_t>::min();
    // Reports waiting for the buffer they belong to: when write `at` - 1 of
    // the run has played (write `at` begins), the pair is queued.
    struct Boundary {
        std::uint32_t at = 0;
        std::int32_t finished = noReport;
        std::int32_t started = noReport;
    };
    static constexpr std::uint32_t boundaryCapacity = 2 * ringSize;

    static void deviceCallback(platform::WaveOutHandle device, platform::WaveOutMessage message,
                               void* instance, platform::WaveHeader* header);
    void onWaveDone(platform::WaveHeader* header);

    void readFileThreadProc();
    bool ensureFileOpen();
    void playRange(bool announced);
    // Waits while slot is queued; false once the stop flag is set.
    bool waitForSlot(const SoundBuffer& slot, const char* stillQueued);
    // Queues the pair for the start of write `at`, at once if write at - 1
    // has played already.
    void addBoundary(std::uint32_t at, std::int32_t finished, std::int32_t started);
    // Queues a pair; the caller holds the queue's lock. True when the event
    // must be signalled.
    bool queuePair(std::int32_t finished, std::int32_t started);
    void closeDrainedDevices();
    void finishRun(bool ranToItsEnd);
    bool anySlotQueued() const;

    void rangeOverThreadProc();
    void watchdogThreadProc();
    void resetRing();

    // Read thread only (and the owner while no read thread runs).
    WavReader reader;
    WideText openFileName;  // the file open in reader, with its terminator
    platform::WaveOutHandle currentDevice = nullptr;
    std::vector<platform::WaveOutHandle> retiredDevices;  // superseded, not yet drained
    std::int32_t announced = noReport;  // the range reported started and not yet finished
    std::uint32_t writtenCount = 0;     // buffers written in this run

    std::thread readThread;  // owner's thread
    std::thread rangeOverThread;
    std::thread watchdogThread;

    // The ring: each slot belongs to the read thread while not queued, to the
    // device and its callback while queued.
    SoundBuffer ring[ringSize];

    // Guarded by queue.lock: the reports' queue, the boundaries, the last
    // write that played; stopFlag is written under it too, so that no pair
    // of a stopped run is queued after stop.
    RangeOverQueue queue;
    Boundary boundaries[boundaryCapacity];
    std::uint32_t boundaryCount = 0;
    std::uint32_t lastPlayedWrite = 0;

    // Shared between threads, lock-free.
    std::atomic<bool> stopFlag{false};                    // owner, watchdog set; startRun clears
    std::atomic<std::uint32_t> ringIndex{0};              // read thread (startRun before it)
    std::atomic<std::uint32_t> sequenceCounter{0};        // read thread (startRun before it)
    std::atomic<std::uint32_t> lastCompletedSequence{0};  // callback; startRun resets
    std::atomic<std::uint32_t> watchdogSeenSequence{0};   // watchdog; startRun resets
    std::atomic<bool> readThreadRunning{false};           // startRun sets, the read thread clears
    std::atomic<bool> quitting{false};                    // shutDown
    bool shutDownDone = false;                            // owner's thread

    // Hand-offs. Each is the player's own: nothing outside it can signal them.
    platform::BinarySemaphore readWake;    // a buffer came back, or stop
    platform::AutoResetEvent rangeOverIs;  // pairs wait in the queue
    platform::AutoResetEvent watchdogQuit;

    // Serialises the reports to the subclass with stop and startRun, so that
    // once they return no report is under way.
    std::mutex notifyLock;
    // Serialises startRun and the watchdog's stop and ring reset.
    std::mutex runLock;
};
