#pragma once
// The one stream of sound that every wave-out device of the process feeds,
// and the model of when each buffer is heard. No SDL here: the SDL backend
// (SdlWaveOut.cpp) holds one stream, calls fill from SDL's audio callback and
// delivers the reports; tests drive it with made-up times.
//
// Order. Buffers wait in one queue in the order written, whatever their
// device. fill copies from the head of the queue into the output's period,
// byte for byte, a buffer's tail and the next buffer's head in the same
// period, so consecutive buffers play without gap or overlap, across devices
// too. It copies only buffers of the output's format: when the head of the
// queue needs another format, the rest of the period is silence, and once
// every earlier buffer has been reported (drained) the owner switches the
// output to the new format (switchFormat) and starts it again. A dropped
// (flushed) buffer takes no time: it is reported where the sound before it
// ends.
//
// Timing model. SDL asks for one period of P bytes at a time and hands it to
// the driver when the callback returns; the driver plays what it holds in
// order at the format's byte rate. So the period handed over at time t starts
// sounding when everything handed over before it has played, which the model
// tracks as playEnd, but no sooner than t (the driver ran dry: it starts at
// once) and no later than t + capacity (the driver takes a period only when it
// has room for it, so it never holds more than capacity ahead of it: two
// periods for SDL's buffered drivers, nothing for the disk and dummy drivers,
// which consume each period as the callback returns). A byte at offset p of
// the period sounds at start + p / rate, so a buffer whose last byte ends at
// offset q has been heard at start + q / rate: its report is due then, and
// never before the report of the buffer written before it.
//
// This anchors every period to the moment the driver asked for it, so errors
// don't build up over a long session, and the burst in which a freshly opened
// driver takes its first periods is accounted for (they queue one behind the
// other). What the model can't see is latency beyond the driver's buffer (a
// sound server's own queue, SDL's conversion stream when the hardware wants
// another format); with a period of about 11 ms the estimate stays within a
// period or so of the real driver queue.
//
// Threads: none of its own; the owner locks around every call.

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <optional>

#include "platform/WaveOut.h"

namespace qtbackend {

using AudioClock = std::chrono::steady_clock;

// The output the stream feeds.
struct OutputSpec {
    platform::WaveFormat format;  // the samples it takes, unchanged
    AudioClock::duration capacity{0};
    unsigned char silence = 0;
};

struct Report {
    platform::WaveOutHandle device = nullptr;
    platform::WaveHeader* header = nullptr;
    AudioClock::time_point due;
};

class OutputStream {
public:
    // Queues a written buffer of format behind every buffer written before.
    void push(platform::WaveOutHandle device, platform::WaveHeader* header,
              const platform::WaveFormat& format);
    // The output asks for len bytes at now: copies queued sound of the
    // output's format into out, silence after it, and turns every buffer whose
    // last byte went out into a report. Returns the number of new reports.
    std::size_t fill(unsigned char* out, std::size_t len, AudioClock::time_point now);

    // An output of spec starts (the previous one, if any, has been closed).
    void start(const OutputSpec& spec);
    // No output any more.
    void stop();
    bool hasOutput() const { return output.has_value(); }
    const OutputSpec* outputSpec() const { return output ? &*output : nullptr; }

    // The format the output must switch to now: the head of the queue needs
    // one the output doesn't play (or there is no output) and nothing waits
    // for its report.
    std::optional<platform::WaveFormat> switchFormat() const;
    // Nothing queued, nothing waiting for its report.
    bool idle() const { return queue.empty() && reports.empty(); }
    // Turns the queued buffers of format at the head of the queue into
    // reports due at now, without playing them (their output failed to open).
    std::size_t dropHead(const platform::WaveFormat& format, AudioClock::time_point now);
    // Drops the device's buffers that have not been copied out whole (the
    // rest of one being copied included): each is reported without playing,
    // where the sound before it ends: at once when it is at the head of the
    // queue (a buffer partly copied when what was copied has played), else
    // when fill reaches it. Returns the number of buffers marked.
    std::size_t drop(platform::WaveOutHandle device, AudioClock::time_point now);

    // Reports in the order written; due times never decrease.
    std::deque<Report> reports;

private:
    struct Entry {
        platform::WaveOutHandle device;
        platform::WaveHeader* header;
        platform::WaveFormat format;
        std::uint32_t copied;
        bool dropped;
    };
    AudioClock::duration playingTime(std::uint64_t bytes) const;
    void addReport(const Entry& e, AudioClock::time_point due);
    // Reports the dropped buffers at the head of the queue.
    void settleDropped(AudioClock::time_point now);

    std::deque<Entry> queue;
    std::optional<OutputSpec> output;
    AudioClock::time_point playEnd;  // when everything handed to the driver has played
    AudioClock::time_point lastDue;
};

// Same samples on the wire: tag, channels, rate, block and sample size.
bool sameSamples(const platform::WaveFormat& a, const platform::WaveFormat& b);

}  // namespace qtbackend
