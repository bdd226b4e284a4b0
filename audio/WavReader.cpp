/*
 * Opens and parses a RIFF/WAVE file for a range, opens an output device for its format and records
 * the file's duration in lastFileDuration. It then turns the range's times into block-aligned byte
 * offsets and reads them chunk by chunk into ring buffers. Per range, the calls come in this
 * order: openWavFile when the file changes, computeRangeOffsets, seekRangeStart, then
 * readNextBuffer until it returns true. Every refusal goes through refuse, which records the
 * failure kind, logs the file name with the reason and closes the file.
 */
#include "audio/WavReader.h"

#include <algorithm>
#include <string>

#include "base/Files.h"
#include "base/Text.h"
#include "platform/Debug.h"

// Written by every successful openWavFile, and by nothing else in this file.
PlayTime lastFileDuration;

namespace {

constexpr std::uint32_t waveForm = platform::fourCharacterCode('W', 'A', 'V', 'E');
constexpr std::uint32_t formatChunk = platform::fourCharacterCode('f', 'm', 't', ' ');
constexpr std::uint32_t dataChunk = platform::fourCharacterCode('d', 'a', 't', 'a');
// The shortest format chunk that holds every field the player needs (the
// record less its extra-size field).
constexpr std::uint32_t shortestFormatChunk = 16;
// The duration below divides by averageBytesPerSecond / 1000, which this floor keeps at 1 or more.
constexpr std::uint32_t lowestByteRate = 1000;

}  // namespace

WavReader::WavReader(platform::WaveOutCallback callback, void* instance)
    : deviceCallback(callback), deviceInstance(instance) {}

WavReader::~WavReader() {
    closeWavFile();
}

void WavReader::closeWavFile() {
    file.close();
}

// Returns false so that every check can end with return refuse(...).
bool WavReader::refuse(const PlayRange& range, const std::string& reason, Failure kind) {
    failure = kind;
    platform::debugOutput("openWavFile: " + base::toUtf8(range.fileName.view()) + ": " + reason);
    closeWavFile();
    return false;
}

bool WavReader::refuse(const PlayRange& range, const char* reason, Failure kind) {
    return refuse(range, std::string(reason), kind);
}

bool WavReader::openWavFile(const PlayRange& range, platform::WaveOutHandle& device) {
    // Cleared first, together with the file, so that any refusal below leaves neither a device nor
    // an open file.
    device = nullptr;
    closeWavFile();
    failure = Failure::none;
    try {
        const std::u16string_view name = range.fileName.view();
        if (name.empty()) {
            return refuse(range, "no file name", Failure::fileMissing);
        }
        if (!file.open(base::filePath(bookFolder, name))) {
            return refuse(range, "can't open the file", Failure::fileMissing);
        }
        platform::RiffChunk riff;
        riff.formType = waveForm;
        if (!file.descend(riff, nullptr, platform::RiffFind::riff)) {
            return refuse(range, "not a RIFF/WAVE file");
        }
        platform::RiffChunk fmt;
        fmt.id = formatChunk;
        if (!file.descend(fmt, &riff, platform::RiffFind::chunk)) {
            return refuse(range, "no format chunk");
        }
        if (fmt.size < shortestFormatChunk) {
            return refuse(range, "a format chunk of " + std::to_string(fmt.size) +
                                     " bytes, shorter than " + std::to_string(shortestFormatChunk));
        }
        // A longer chunk (an extensible format's) is read for its record alone.
        unsigned char record[platform::WaveFormat::recordSize] = {};
        // Example: a 40-byte format chunk gives 18 bytes read; the ascend below moves past the
        // remaining bytes.
        const auto wanted = static_cast<std::uint32_t>(
            std::min<std::uint64_t>(fmt.size, platform::WaveFormat::recordSize));
        if (file.read(record, wanted) != static_cast<std::int64_t>(wanted)) {
            return refuse(range, "the format chunk is cut short");
        }
        format = platform::WaveFormat::fromRecord(record);
        if (format.channels == 0) {
            return refuse(range, "no channels");
        }
        if (format.samplesPerSecond == 0) {
            return refuse(range, "a sample rate of 0");
        }
        if (format.blockAlign == 0) {
            return refuse(range, "a block alignment of 0");
        }
        if (format.averageBytesPerSecond < lowestByteRate) {
            return refuse(range, "a byte rate of " + std::to_string(format.averageBytesPerSecond) +
                                     ", under " + std::to_string(lowestByteRate) +
                                     " bytes a second");
        }
        // This bound makes the block-aligned normal chunk in cutChunk hold at least one whole
        // block.
        if (format.blockAlign > SoundBuffer::normalChunk) {
            return refuse(range, "blocks of " + std::to_string(format.blockAlign) +
                                     " bytes, larger than a buffer");
        }
        // The data chunk is then searched for from the end of the format chunk, inside the RIFF
        // chunk.
        if (!file.ascend(fmt)) {
            return refuse(range, "can't move past the format chunk");
        }
        platform::RiffChunk data;
        data.id = dataChunk;
        if (!file.descend(data, &riff, platform::RiffFind::chunk)) {
            return refuse(range, "no data chunk");
        }
        dataSize = data.size;
        dataStart = data.dataOffset;
        // The offsets stay at zero until computeRangeOffsets sets them for a range.
        startOffset = readOffset = endOffset = 0;

        const platform::WaveResult opened =
            platform::openWaveOut(device, format, deviceCallback, deviceInstance);
        // A badFormat result counts as a bad file; any other result counts as no output.
        if (opened != platform::WaveResult::ok) {
            device = nullptr;
            return refuse(
                range,
                std::string("no output device plays its format (") +
                    platform::waveResultName(opened) + ")",
                opened == platform::WaveResult::badFormat ? Failure::badFile : Failure::noOutput);
        }

        // The rate is cut to whole bytes per millisecond first, as the
        // fragment sequencing expects of the file's end.
        const std::uint32_t ms = dataSize / (format.averageBytesPerSecond / 1000);
        // Example: 176400 bytes a second gives 176 bytes a millisecond; a data size of 1764000
        // then gives 10022 ms, set as 0, 0, 10 and 22.
        lastFileDuration.set(static_cast<std::int32_t>((ms / 60000 / 60) % 60),
                             static_cast<std::int32_t>((ms / 60000) % 60),
                             static_cast<std::int32_t>((ms / 1000) % 60),
                             static_cast<std::int32_t>(ms % 1000));
        return true;
    } catch (...) {
        // A device opened before the fault is closed, so that a refusal leaves no device behind.
        if (device != nullptr) {
            platform::closeWaveOut(device);
            device = nullptr;
        }
        return refuse(range, "a fault while reading the file");
    }
}

void WavReader::computeRangeOffsets(const PlayRange& range) {
    std::uint32_t s = range.start.toMilliseconds();
    const std::uint32_t e = range.end.toMilliseconds();
    // Example: a start of 5000 with an end of 4000 becomes a start of 3998; an end of 1 gives a
    // start of 0.
    if (e < s) {
        s = e >= 2 ? e - 2 : 0;
    }
    // Exact: milliseconds x bytes a second fits 64 bits, and the division
    // truncates as the byte offset of the sample that sounds at that time.
    const std::uint64_t rate = format.averageBytesPerSecond;
    const std::uint64_t align = blockAlign();
    // The data size rounded down to whole blocks, the highest offset either end may take.
    const std::uint64_t limit = dataSize - dataSize % align;
    // Example at 176400 bytes a second with blocks of 4: a start of 1003 ms gives 176929, rounded
    // down to 176928; an end of 1003 ms gives 176932.
    std::uint64_t start = s * rate / 1000;
    start -= start % align;
    std::uint64_t end = e * rate / 1000;
    end += (align - end % align) % align;
    startOffset = static_cast<std::uint32_t>(std::min(start, limit));
    endOffset = static_cast<std::uint32_t>(std::min(end, limit));
    readOffset = startOffset;
}

bool WavReader::seekRangeStart() {
    return file.seek(dataStart + startOffset);
}

std::uint32_t WavReader::cutChunk(SoundBuffer& buffer) {
    // Zero once the read offset has reached the end offset.
    const std::uint32_t remaining = endOffset > readOffset ? endOffset - readOffset : 0;
    // The normal chunk in whole blocks, so that every buffer starts on a block.
    const std::uint32_t normal = SoundBuffer::normalChunk - SoundBuffer::normalChunk % blockAlign();
    // Example with blocks of 8: normal is 8816; 26000 bytes left are cut as 8816, then the last
    // 17184 bytes in one buffer, so no tiny tail buffer is left over.
    const std::uint32_t chunk = remaining > SoundBuffer::largestChunk ? normal : remaining;
    buffer.byteCount = chunk;
    buffer.m_wav_header.data = buffer.data;
    readOffset += chunk;
    return chunk;
}

bool WavReader::readNextBuffer(SoundBuffer& buffer, std::uint32_t ringIndex,
                               std::uint32_t& sequenceCounter) {
    // From here on the slot's old sound is stale: never prepared again.
    buffer.m_wav_header.flags = 0;
    buffer.m_wav_header.bufferLength = 0;
    buffer.byteCount = 0;
    // True by default, so that each early return ends the range.
    buffer.lastOfRange = true;
    try {
        const std::uint32_t chunk = cutChunk(buffer);
        // Nothing is left to read, so the buffer stays empty and the range ends.
        if (chunk == 0) {
            buffer.byteCount = 0;
            platform::debugOutput("readNextBuffer exception");
            return true;
        }
        const std::int64_t got = file.read(buffer.data, chunk);
        std::uint32_t bytes = chunk;
        if (got != static_cast<std::int64_t>(chunk)) {
            // The file ends before the data chunk says: play the whole blocks
            // that came, and end the range there.
            bytes = got > 0 ? static_cast<std::uint32_t>(got) : 0;
            // Example: 1003 bytes read with blocks of 4 plays 1000 bytes; the read offset is moved
            // to the end so the range stops here.
            bytes -= bytes % blockAlign();
            readOffset = endOffset;
            platform::debugOutput("readNextBuffer: the file ends " + std::to_string(chunk - bytes) +
                                  " bytes early");
        }
        buffer.byteCount = bytes;
        // An empty buffer takes no sequence number and is never prepared.
        if (bytes == 0) {
            return true;
        }
        // Only buffers that reach preparation are numbered; the watchdog watches the sequence id
        // of the last completed one.
        ++sequenceCounter;
        platform::WaveHeader& h = buffer.m_wav_header;
        h.data = buffer.data;
        h.bufferLength = bytes;
        h.bytesRecorded = 0;
        h.loops = 1;
        // onWaveDone finds the slot again by this index.
        h.user = ringIndex;
        h.flags = platform::headerBeginLoop | platform::headerEndLoop;
        h.next = nullptr;
        h.reserved = 0;
        // Set before preparation and writing, so the completion callback reads this buffer's
        // number.
        buffer.sequenceId = sequenceCounter;
        const platform::WaveResult prepared = platform::prepareWaveHeader(buffer.device, h);
        if (prepared != platform::WaveResult::ok) {
            platform::debugOutput(std::string("readNextBuffer: can't prepare the buffer (") +
                                  platform::waveResultName(prepared) + ")");
            // A zero byte count makes readyToWrite false, so the buffer is not written and the
            // range ends.
            buffer.byteCount = 0;
            return true;
        }
        // True when this chunk reached the end offset, either as the last chunk or after a short
        // read.
        buffer.lastOfRange = readOffset >= endOffset;
        return buffer.lastOfRange;
    } catch (...) {
        // The buffer is left unprepared and empty, so it is never written.
        buffer.m_wav_header.flags = 0;
        buffer.byteCount = 0;
        platform::debugOutput("readNextBuffer exception");
        return true;
    }
}
