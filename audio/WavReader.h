#pragma once
// Everything the player does with a WAV file: open and parse it (opening an
// output device for its format), turn a range's two times into byte offsets
// of its sound, and read the range chunk by chunk into the ring's buffers.
//
// The player owns one reader and uses it from its read thread only; nothing
// here locks. A file stays open from one range to the next while the ranges
// name the same file.
//
// What it refuses (openWavFile false, with a diagnostic naming the file and
// the reason; the run then ends): a file that can't be opened, that isn't a
// RIFF/WAVE file, without a format chunk or with one under 16 bytes, with no
// channels, a sample rate or block alignment of 0, a byte rate under 1000
// bytes a second, a block larger than a normal chunk, without a data chunk,
// or a format no output device can play. A format chunk longer than the
// 18-byte record is read for its first 18 bytes.

#include <cstdint>
#include <filesystem>
#include <string>

#include "audio/PlayRange.h"
#include "audio/SoundBuffer.h"
#include "base/PlayTime.h"
#include "platform/Riff.h"
#include "platform/WaveOut.h"

// The duration of the file opened last, written by every successful
// openWavFile; the end of a file for the fragment sequencing. Read thread only
// (one run's read thread ends before the next run's starts).
extern PlayTime lastFileDuration;

class WavReader {
public:
    // Devices are opened with callback and instance (the player and its
    // completion callback).
    WavReader(platform::WaveOutCallback callback, void* instance);
    virtual ~WavReader();
    WavReader(const WavReader&) = delete;
    WavReader& operator=(const WavReader&) = delete;

    // Where bare file names are looked for (the book's folder).
    void setBookFolder(const std::filesystem::path& folder) { bookFolder = folder; }

    // Why the last openWavFile failed.
    enum class Failure {
        none,
        fileMissing,  // no name, or no file of that name can be opened
        badFile,      // not a WAV file this program can play
        noOutput,     // no sound output at all
    };

    // Closes the file open before, opens and parses the range's file and
    // opens an output device for its format into device. False, with no file
    // open and no device, when the file is refused; failure then says why.
    bool openWavFile(const PlayRange& range, platform::WaveOutHandle& device);
    Failure failure = Failure::none;
    void closeWavFile();
    bool wavFileOpen() const { return file.isOpen(); }

    // Start, read and end offsets of the range: time x byte rate / 1000 in
    // whole blocks (start rounded down, end up), both at most the data size.
    // An end before the start plays the 2 ms before the end (from 0 when the
    // end is under 2 ms).
    void computeRangeOffsets(const PlayRange& range);
    // Moves the file to the start offset. False when the file can't seek.
    bool seekRangeStart();
    // Cuts the next chunk for buffer: a normal chunk (in whole blocks) while
    // more than the largest chunk remains, else the rest. Sets the buffer's
    // byte count and data pointer, advances the read offset; returns the size.
    std::uint32_t cutChunk(SoundBuffer& buffer);
    // Reads the next chunk into buffer and prepares its header for the
    // buffer's device, numbering it with ++sequenceCounter and ringIndex as
    // the header's user data. Returns whether the range ends with it: the
    // last chunk, or a read that came up short (the bytes read, in whole
    // blocks, still play), or nothing left to read. A buffer that got no sound
    // is left empty and unprepared (readyToWrite false): it must not be
    // written, and the range is over.
    bool readNextBuffer(SoundBuffer& buffer, std::uint32_t ringIndex,
                        std::uint32_t& sequenceCounter);

    // The range being played, in bytes from the start of the data chunk's
    // contents; startOffset <= readOffset <= endOffset <= dataSize.
    std::uint32_t startOffset = 0;
    std::uint32_t readOffset = 0;
    std::uint32_t endOffset = 0;
    platform::RiffFile file;
    platform::WaveFormat format;  // the format record as stored
    std::uint32_t dataSize = 0;   // the data chunk's size as stored
    std::uint64_t dataStart = 0;  // the file offset of the data chunk's contents

private:
    bool refuse(const PlayRange& range, const char* reason, Failure kind = Failure::badFile);
    bool refuse(const PlayRange& range, const std::string& reason, Failure kind = Failure::badFile);
    std::uint32_t blockAlign() const { return format.blockAlign > 0 ? format.blockAlign : 1; }

    platform::WaveOutCallback deviceCallback;
    void* deviceInstance;
    std::filesystem::path bookFolder;
};
