#pragma once
// Waveform output: PCM buffers played through the system's default sound
// output, each reported back once it has been heard.
//
// Contract (every backend):
// - Operations. A backend implements all of them. The program must call
//   openWaveOut, prepareWaveHeader and writeWaveOut to play, and closeWaveOut
//   once for every device it opened (a device left open keeps the output
//   running). unprepareWaveHeader is optional: a header that is done may be
//   filled and prepared again as it is.
// - Threads. open, prepare, unprepare, write, flush and close are called from the
//   program's threads (the player's read thread, a test's thread), never from
//   the completion callback. The backend serialises them, so two devices may
//   be driven from two threads; calls for one device come from one thread at
//   a time.
// - openWaveOut fails at once when no output can play the format, or when
//   there is no usable output at all: it returns a result other than ok, says
//   why through platform::debugOutput, and leaves device null. It never waits
//   for sound to play.
// - writeWaveOut queues a prepared buffer. The buffers of all devices play as
//   one stream, in the order they were written, with no gap and no overlap
//   between a buffer and the one written after it (as long as the program
//   writes before the output runs dry): across devices too, so a device opened
//   while another still has buffers queued plays its buffers after those.
//   Where the new device's format differs, the old buffers drain first and the
//   output then switches to the new format.
// - Each written buffer is reported once, after its last sample has been
//   played: the backend clears headerInQueue, sets headerDone and calls the
//   device's callback with waveDone, the device's instance pointer and the
//   header. Reports come in the order the buffers were written, across
//   devices.
// - The callback runs on a thread of the backend, never on a thread that
//   called write. It must return quickly and must not call any operation of
//   this header, for any device: it may read and change the header (the
//   backend is done with it), update flags, signal events and wake threads.
// - From writeWaveOut until its report begins, the backend owns the header and
//   its data: the program must not change, prepare, unprepare or write them.
// - closeWaveOut lets every buffer written to the device play and be reported,
//   then frees the device: it returns only after the device's last callback
//   has returned, and no callback for the device runs afterwards. The handle
//   is invalid from then on.
// - flushWaveOut drops what the device has yet to play, so that sound stops
//   at once: every buffer written to it and not yet played to its end is
//   reported as above (headerDone, the callback) without playing the rest of
//   it. The reports keep the write order: a dropped buffer is reported as
//   soon as every buffer written before it (to any device) has been. Sound
//   already handed to the system's own driver (a few milliseconds) still
//   plays. It returns at once; the reports follow on the backend's thread.
//   The device stays open and may be written to again; flushing a device
//   with nothing queued does nothing. It reports even when the output has
//   stopped consuming sound, so that a stalled device can be emptied.
// - Loop flags and counts are accepted and ignored: every buffer plays once.
//
// Formats: PCM (8, 16, 24 or 32 bits), IEEE float (32 bits) and the
// extensible tag, described by the 18-byte record of a WAV file's format
// chunk. A record whose fields contradict each other (no channels, no rate,
// a block alignment other than channels x bytes per sample, a byte rate other
// than rate x block alignment) is refused by every backend; a backend may
// refuse more (see its own notes).

#include <cstddef>
#include <cstdint>
#include <string>

namespace platform {

// The wave format record, field by field in the order of the file's format
// chunk (18 bytes there, little-endian).
struct WaveFormat {
    std::uint16_t formatTag = 0;
    std::uint16_t channels = 0;
    std::uint32_t samplesPerSecond = 0;
    std::uint32_t averageBytesPerSecond = 0;
    std::uint16_t blockAlign = 0;
    std::uint16_t bitsPerSample = 0;
    std::uint16_t extraSize = 0;

    static constexpr std::size_t recordSize = 18;
    // Decodes the first recordSize bytes of a format chunk.
    static WaveFormat fromRecord(const unsigned char* record);
    bool operator==(const WaveFormat&) const = default;
};

inline constexpr std::uint16_t waveFormatPcm = 1;
inline constexpr std::uint16_t waveFormatIeeeFloat = 3;
inline constexpr std::uint16_t waveFormatExtensible = 0xFFFE;

// Why no output can play the format, or empty when it is consistent. The
// backends start their own checks with this one.
std::string waveFormatProblem(const WaveFormat& format);

// Header flags.
inline constexpr std::uint32_t headerDone = 0x01;
inline constexpr std::uint32_t headerPrepared = 0x02;
inline constexpr std::uint32_t headerBeginLoop = 0x04;
inline constexpr std::uint32_t headerEndLoop = 0x08;
inline constexpr std::uint32_t headerInQueue = 0x10;

// One buffer handed to the output. The program owns the header and the data;
// the backend uses them between write and the buffer's report.
struct WaveHeader {
    unsigned char* data = nullptr;
    std::uint32_t bufferLength = 0;  // bytes of data to play
    std::uint32_t bytesRecorded = 0;
    std::uintptr_t user = 0;  // the program's own value, untouched
    std::uint32_t flags = 0;
    std::uint32_t loops = 0;
    WaveHeader* next = nullptr;  // reserved for the backend
    std::uintptr_t reserved = 0;
};

struct WaveOutObject;  // a backend's device
using WaveOutHandle = WaveOutObject*;

enum WaveOutMessage : unsigned {
    waveDone = 0x3BD,  // a buffer has been played; ignore any other message
};

using WaveOutCallback = void (*)(WaveOutHandle device, WaveOutMessage message, void* instance,
                                 WaveHeader* header);

enum class WaveResult {
    ok,
    noDevice,          // no usable output (no driver, no device, the output failed to open)
    badFormat,         // no output can play this format
    invalidHandle,     // not an open device
    invalidParameter,  // no data, no length, a length that is not whole blocks, a null callback
    unprepared,        // written without being prepared
    stillPlaying,      // the header is queued
    wrongThread,       // called from the completion callback
};

// A short English name of the result, for diagnostics and tests.
const char* waveResultName(WaveResult result);

// Opens the default output for format; callback receives the reports with
// instance. On success device holds the new device.
WaveResult openWaveOut(WaveOutHandle& device, const WaveFormat& format, WaveOutCallback callback,
                       void* instance);
// Readies a header for writing: data and bufferLength must be set, the
// length a whole number of blocks of the device's format.
WaveResult prepareWaveHeader(WaveOutHandle device, WaveHeader& header);
WaveResult unprepareWaveHeader(WaveOutHandle device, WaveHeader& header);
// Queues a prepared buffer behind everything written before, to any device.
WaveResult writeWaveOut(WaveOutHandle device, WaveHeader& header);
// Drops the device's buffers that have not played yet; each is reported.
WaveResult flushWaveOut(WaveOutHandle device);
// Waits until the device's buffers have played and been reported, then frees it.
WaveResult closeWaveOut(WaveOutHandle device);

// The checks every backend makes on a header, shared: prepare and write.
WaveResult checkPrepare(const WaveFormat& format, const WaveHeader& header);
WaveResult checkWrite(const WaveFormat& format, const WaveHeader& header);

}  // namespace platform
