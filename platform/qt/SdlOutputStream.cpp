/*
 * Feeds queued wave buffers into a fixed-size audio callback and decides when each buffer is
 * reported done. push appends entries. fill copies bytes from the head entries whose format
 * matches the open output, pads the rest with the silence byte, and adds a report with a due time
 * for each finished buffer. drop and dropHead retire entries without playing them, and lastDue
 * keeps report times from going backwards. switchFormat tells when the head needs another format
 * and no report is left.
 */
#include "platform/qt/SdlOutputStream.h"

#include <algorithm>
#include <cstring>

namespace qtbackend {

// Only these fields decide whether queued bytes can go straight to the output;
// averageBytesPerSecond is not compared.
bool sameSamples(const platform::WaveFormat& a, const platform::WaveFormat& b) {
    return a.formatTag == b.formatTag && a.channels == b.channels &&
           a.samplesPerSecond == b.samplesPerSecond && a.blockAlign == b.blockAlign &&
           a.bitsPerSample == b.bitsPerSample;
}

void OutputStream::push(platform::WaveOutHandle device, platform::WaveHeader* header,
                        const platform::WaveFormat& format) {
    queue.push_back({device, header, format, 0, false});
}

AudioClock::duration OutputStream::playingTime(std::uint64_t bytes) const {
    // A zero rate is raised to 1 so the division cannot fail; 44100 bytes at 176400 bytes per
    // second give 250 ms.
    const std::uint64_t rate = std::max<std::uint32_t>(output->format.averageBytesPerSecond, 1);
    return std::chrono::duration_cast<AudioClock::duration>(
        std::chrono::nanoseconds(bytes * 1'000'000'000 / rate));
}

void OutputStream::addReport(const Entry& e, AudioClock::time_point due) {
    // Due times only move forward, so a buffer is never due before one queued ahead of it.
    lastDue = std::max(due, lastDue);
    reports.push_back({e.device, e.header, lastDue});
}

std::size_t OutputStream::fill(unsigned char* out, std::size_t len, AudioClock::time_point now) {
    if (!output) {
        std::memset(out, 0, len);
        return 0;
    }
    // Sound starts where the last fill's sound ends, but not before now and not more than capacity
    // ahead: now 10 ms, playEnd 100 ms and capacity 50 ms give 60 ms.
    const AudioClock::time_point start = std::min(std::max(now, playEnd), now + output->capacity);
    std::size_t pos = 0;
    std::size_t added = 0;
    for (;;) {
        // Dropped buffers end where the sound before them ends.
        while (!queue.empty() && queue.front().dropped) {
            addReport(queue.front(), start + playingTime(pos));
            queue.pop_front();
            ++added;
        }
        // A head in another format stops the copy and waits until switchFormat has the output
        // reopened.
        if (pos >= len || queue.empty() || !sameSamples(queue.front().format, output->format)) {
            break;
        }
        Entry& e = queue.front();
        const std::size_t n = std::min<std::size_t>(len - pos, e.header->bufferLength - e.copied);
        std::memcpy(out + pos, e.header->data + e.copied, n);
        pos += n;
        e.copied += static_cast<std::uint32_t>(n);
        if (e.copied == e.header->bufferLength) {
            addReport(e, start + playingTime(pos));
            queue.pop_front();
            ++added;
        }
    }
    std::memset(out + pos, output->silence, len - pos);
    // The padding counts as played, so the next fill starts after this whole callback buffer.
    playEnd = start + playingTime(len);
    return added;
}

void OutputStream::start(const OutputSpec& spec) {
    output = spec;
    playEnd = AudioClock::time_point();
}

void OutputStream::stop() {
    output.reset();
}

std::size_t OutputStream::drop(platform::WaveOutHandle device, AudioClock::time_point now) {
    std::size_t marked = 0;
    for (Entry& e : queue) {
        if (e.device == device && !e.dropped) {
            e.dropped = true;
            ++marked;
        }
    }
    settleDropped(now);
    return marked;
}

void OutputStream::settleDropped(AudioClock::time_point now) {
    while (!queue.empty() && queue.front().dropped) {
        const Entry& e = queue.front();
        // What was copied of it is with the driver until playEnd.
        addReport(e, e.copied > 0 && output ? std::max(now, playEnd) : now);
        queue.pop_front();
    }
}

std::optional<platform::WaveFormat> OutputStream::switchFormat() const {
    // No switch while reports remain, so they are still timed against the current output.
    if (queue.empty() || !reports.empty()) {
        return std::nullopt;
    }
    const platform::WaveFormat& wanted = queue.front().format;
    if (output && sameSamples(wanted, output->format)) {
        return std::nullopt;
    }
    return wanted;
}

std::size_t OutputStream::dropHead(const platform::WaveFormat& format, AudioClock::time_point now) {
    std::size_t dropped = 0;
    // Only the leading run in that format goes; entries behind a differently formatted one stay.
    while (!queue.empty() && sameSamples(queue.front().format, format)) {
        addReport(queue.front(), now);
        queue.pop_front();
        ++dropped;
    }
    settleDropped(now);
    return dropped;
}

}  // namespace qtbackend
