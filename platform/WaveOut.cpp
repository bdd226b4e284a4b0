/*
 * Turns a little-endian format record into a WaveFormat, judges whether that format is acceptable,
 * names result codes, and checks buffer headers before they are prepared or written. These
 * functions only inspect their arguments; they change nothing and keep no state.
 */
#include "platform/WaveOut.h"

namespace platform {

namespace {

std::uint16_t word(const unsigned char* p) {
    return static_cast<std::uint16_t>(p[0] | (p[1] << 8));
}

std::uint32_t dword(const unsigned char* p) {
    return static_cast<std::uint32_t>(p[0]) | (static_cast<std::uint32_t>(p[1]) << 8) |
           (static_cast<std::uint32_t>(p[2]) << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}

}  // namespace

// Reads fields at offsets 0 through 16 with word and dword, so record must hold at least 18 bytes.
WaveFormat WaveFormat::fromRecord(const unsigned char* record) {
    WaveFormat f;
    f.formatTag = word(record);
    f.channels = word(record + 2);
    f.samplesPerSecond = dword(record + 4);
    f.averageBytesPerSecond = dword(record + 8);
    f.blockAlign = word(record + 12);
    f.bitsPerSample = word(record + 14);
    f.extraSize = word(record + 16);
    return f;
}

// Returns an empty string for an acceptable format. Otherwise it returns a phrase for the first
// problem found, checked in the order below.
std::string waveFormatProblem(const WaveFormat& f) {
    if (f.channels == 0) {
        return "no channels";
    }
    if (f.samplesPerSecond == 0) {
        return "a sample rate of 0";
    }
    if (f.blockAlign == 0) {
        return "a block alignment of 0";
    }
    // The extensible tag is judged like PCM here. Float allows only 32-bit samples.
    const bool pcm = f.formatTag == waveFormatPcm || f.formatTag == waveFormatExtensible;
    if (!pcm && f.formatTag != waveFormatIeeeFloat) {
        return "format tag " + std::to_string(f.formatTag) + ", neither PCM nor float";
    }
    const bool sizeOk = pcm ? (f.bitsPerSample == 8 || f.bitsPerSample == 16 ||
                               f.bitsPerSample == 24 || f.bitsPerSample == 32)
                            : f.bitsPerSample == 32;
    if (!sizeOk) {
        return std::to_string(f.bitsPerSample) + "-bit samples";
    }
    // The block must be exactly one sample per channel: 2 channels of 16 bits need a block
    // alignment of 4.
    if (f.blockAlign != static_cast<std::uint32_t>(f.channels) * (f.bitsPerSample / 8)) {
        return "a block alignment of " + std::to_string(f.blockAlign) + " for " +
               std::to_string(f.channels) + " channels of " + std::to_string(f.bitsPerSample) +
               " bits";
    }
    // The byte rate must equal the sample rate times the block size, computed in 64 bits: 44100
    // blocks of 4 bytes need 176400.
    if (static_cast<std::uint64_t>(f.averageBytesPerSecond) !=
        static_cast<std::uint64_t>(f.samplesPerSecond) * f.blockAlign) {
        return "a byte rate of " + std::to_string(f.averageBytesPerSecond) + " for " +
               std::to_string(f.samplesPerSecond) + " blocks of " + std::to_string(f.blockAlign) +
               " bytes a second";
    }
    return {};
}

const char* waveResultName(WaveResult result) {
    switch (result) {
        case WaveResult::ok:
            return "ok";
        case WaveResult::noDevice:
            return "no device";
        case WaveResult::badFormat:
            return "bad format";
        case WaveResult::invalidHandle:
            return "invalid handle";
        case WaveResult::invalidParameter:
            return "invalid parameter";
        case WaveResult::unprepared:
            return "unprepared";
        case WaveResult::stillPlaying:
            return "still playing";
        case WaveResult::wrongThread:
            return "wrong thread";
    }
    // Reached only for a value outside the enumerators.
    return "?";
}

WaveResult checkPrepare(const WaveFormat& format, const WaveHeader& header) {
    // A header still in the queue reports stillPlaying before any other check.
    if ((header.flags & headerInQueue) != 0) {
        return WaveResult::stillPlaying;
    }
    // A blockAlign of 0 is rejected before the modulo, which would otherwise divide by zero. With
    // 4-byte blocks, a length of 10 fails.
    if (header.data == nullptr || header.bufferLength == 0 || format.blockAlign == 0 ||
        header.bufferLength % format.blockAlign != 0) {
        return WaveResult::invalidParameter;
    }
    return WaveResult::ok;
}

WaveResult checkWrite(const WaveFormat& format, const WaveHeader& header) {
    if ((header.flags & headerInQueue) != 0) {
        return WaveResult::stillPlaying;
    }
    // Writing also needs the prepared flag, then applies the same checks as preparing.
    if ((header.flags & headerPrepared) == 0) {
        return WaveResult::unprepared;
    }
    return checkPrepare(format, header);
}

}  // namespace platform
