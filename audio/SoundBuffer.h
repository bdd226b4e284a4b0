#pragma once
// One slot of the player's ring: a wave header, the device it is written to,
// the range it belongs to and room for the largest chunk of sound.
//
// Threads: the read thread fills a slot and writes it to its device; from
// then until the device reports it done, the slot belongs to the device and
// its completion callback. queued is the hand-off between the two: the read
// thread sets it just before the write, the callback clears it once it has
// read what it needs of the slot. The fields the callback reads are atomic.

#include <atomic>
#include <cstdint>

#include "audio/PlayRange.h"
#include "platform/WaveOut.h"

class SoundBuffer {
public:
    // Every buffer of a range holds a normal chunk, but the last, which holds
    // the rest: up to the largest chunk, twice the normal one.
    static constexpr std::uint32_t normalChunk = 8820;
    static constexpr std::uint32_t largestChunk = 2 * normalChunk;

    SoundBuffer() { reset(); }
    virtual ~SoundBuffer() = default;
    SoundBuffer(const SoundBuffer&) = delete;
    SoundBuffer& operator=(const SoundBuffer&) = delete;

    // The reset state: header zero but for loops 1 and user data all ones;
    // no device; neither queued nor last of its range.
    void reset();
    // Holds sound that may be written: bytes read and the header prepared.
    bool readyToWrite() const;

    platform::WaveHeader m_wav_header;
    platform::WaveOutHandle device = nullptr;
    std::atomic<bool> queued{false};
    bool lastOfRange = false;  // written by the read thread before the buffer is written
    PlayRange range;
    unsigned char data[largestChunk] = {};
    std::uint32_t byteCount = 0;
    // The run's buffer sequence counter when this buffer was read.
    std::atomic<std::uint32_t> sequenceId{0};
    // Which write of its run this buffer was (the run's first write is 1).
    std::atomic<std::uint32_t> writeNumber{0};
};
