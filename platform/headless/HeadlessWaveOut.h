#pragma once
// The headless backend's sound output (platform/WaveOut.h): nothing is heard,
// and no buffer completes by itself unless a test asks for it.
//
// - Formats: every format that waveFormatProblem accepts opens (24-bit and
//   extensible included). setWaveOutMissing makes every open fail with
//   noDevice, as on a machine without sound output.
// - Buffers of all devices wait in one queue in the order written. How they
//   complete depends on the mode:
//     manual   (the default) only when the test says so: completeNextBuffer
//              reports the oldest buffer; playFor plays the queue for a span
//              of time at each buffer's byte rate and reports every buffer
//              whose last sample falls within it (the hook a manual clock
//              drives; time left over while the queue is empty is idle);
//     instant  each buffer is reported as soon as it is written;
//     stall    no buffer is ever reported, as with a hung driver.
// - Reports run on the backend's reporting thread, one for the whole backend:
//   started by the first open, ended (joined) when the last device closes. It
//   is never a thread that wrote. completeNextBuffer and playFor return once
//   the callbacks they caused have returned; in instant mode write returns at
//   once and waitForWaveOutReports waits for the reports in flight.
// - closeWaveOut reports the device's remaining buffers (and those of other
//   devices written before them, to keep the order) as played, whatever the
//   mode, so that no test hangs; buffersCompletedByClose counts them.
// - flushWaveOut marks the device's queued buffers dropped: a dropped buffer
//   is reported, without using any playing time, as soon as it is at the head
//   of the queue (at once when nothing written before it waits; otherwise
//   once the buffers before it complete), in every mode;
//   buffersDroppedByFlush counts them.
// - Every open and every write is recorded: device ids count from 1 in the
//   order of successful opens (from the last reset that found no device
//   open); a write keeps a copy of its bytes.
//
// Threads: the switches, records and completion calls belong to the test's
// thread; the wave-out operations follow platform/WaveOut.h.

#include <chrono>
#include <cstddef>
#include <functional>
#include <thread>
#include <vector>

#include "platform/WaveOut.h"

namespace headless {

enum class WaveOutMode { manual, instant, stall };

void setWaveOutMode(WaveOutMode mode);
void setWaveOutMissing(bool missing);
// Manual mode, output present, records and counters cleared. Devices still
// open stay open (and ids then go on counting).
void resetWaveOut();

struct WaveOutOpenRecord {
    int device = 0;  // 0 when the open failed
    platform::WaveFormat format;
    platform::WaveResult result = platform::WaveResult::ok;
};
struct WaveOutWriteRecord {
    int device = 0;
    platform::WaveFormat format;
    std::vector<unsigned char> bytes;
};

std::vector<WaveOutOpenRecord> waveOutOpens();
std::vector<WaveOutWriteRecord> waveOutWrites();
// The id a device was given at its open (0 for a handle that isn't open).
int waveDeviceId(platform::WaveOutHandle device);
int openWaveDevices();
// Buffers written and not yet reported.
int pendingWaveBuffers();
int buffersCompletedByClose();
int buffersDroppedByFlush();

// The wave-out's counters at one moment.
struct WaveOutSnapshot {
    std::size_t opens = 0;   // open records (failed opens included)
    std::size_t writes = 0;  // write records
    int openDevices = 0;
    int pending = 0;  // written and not yet reported
    int droppedByFlush = 0;
};
// A test's hand-shake with threads that drive the wave-out: blocks (in real
// time) until ready holds for the counters, checking again after every open,
// write, report and close; false if that has not happened within 10 s.
// ready runs under the wave-out's lock: it must not call into the wave-out.
bool waitForWaveOut(const std::function<bool(const WaveOutSnapshot&)>& ready);

// Reports the oldest buffer; false when none waits or the mode is stall.
bool completeNextBuffer();
// Plays the queue for the given time; returns how many buffers it reported
// (dropped ones included).
int playFor(std::chrono::nanoseconds time);
void waitForWaveOutReports();
// The reporting thread's id (a default id while no device is open).
std::thread::id waveOutReportThread();

}  // namespace headless
