#pragma once
// A reader of RIFF files, the container of WAV files: find and descend into a
// chunk, read its contents, seek, ascend out of it. Portable code over the
// standard library's buffered files; every backend uses the same.
//
// Contract:
// - A chunk is an 8-byte header (a four-character id and a little-endian
//   32-bit size) followed by size bytes of contents and, when size is odd, one
//   pad byte. RIFF and LIST chunks begin their contents with a four-character
//   form type, then hold chunks of their own.
// - descend searches forward from the current position for the wanted chunk:
//   RiffFind::riff a "RIFF" chunk with the form type given in chunk.formType,
//   RiffFind::chunk a chunk with the id given in chunk.id. It skips every
//   other chunk (pad byte included) and stays within the parent's contents,
//   or the whole file when there is no parent. A header that does not fit
//   there, or in the file, ends the search. Found: chunk holds the id, the
//   size as stored, the form type (riff) and the file offset of the contents;
//   the file stands at the contents (past the form type for riff); true.
//   Not found: false, and the position is unspecified.
// - A found chunk's size is reported as stored even when it reaches past its
//   parent or the end of the file: reading it then comes up short.
// - ascend moves to the end of the chunk's contents and pad byte.
// - read reads up to n bytes at the current position and returns how many
//   (fewer at the end of the file, 0 after it); -1 when no file is open.
// - No operation throws; sizes and offsets are 64-bit, so no stored size can
//   overflow the arithmetic.
//
// Threads: an object belongs to one thread at a time.

#include <cstdint>
#include <filesystem>
#include <fstream>

namespace platform {

constexpr std::uint32_t fourCharacterCode(char a, char b, char c, char d) {
    return static_cast<std::uint32_t>(static_cast<unsigned char>(a)) |
           (static_cast<std::uint32_t>(static_cast<unsigned char>(b)) << 8) |
           (static_cast<std::uint32_t>(static_cast<unsigned char>(c)) << 16) |
           (static_cast<std::uint32_t>(static_cast<unsigned char>(d)) << 24);
}

struct RiffChunk {
    std::uint32_t id = 0;
    std::uint32_t size = 0;
    std::uint32_t formType = 0;
    std::uint64_t dataOffset = 0;  // the file offset of the contents (of the form type for RIFF)
};

enum class RiffFind { riff, chunk };

class RiffFile {
public:
    RiffFile() = default;
    ~RiffFile() = default;
    RiffFile(const RiffFile&) = delete;
    RiffFile& operator=(const RiffFile&) = delete;

    // Opens for reading (closing any file open before); false when it can't.
    bool open(const std::filesystem::path& path);
    void close();
    bool isOpen() const { return file.is_open(); }
    std::uint64_t fileSize() const { return size; }
    std::uint64_t position() const { return at; }

    bool descend(RiffChunk& chunk, const RiffChunk* parent, RiffFind find);
    bool ascend(const RiffChunk& chunk);
    std::int64_t read(void* buffer, std::uint32_t n);
    bool seek(std::uint64_t offset);

private:
    bool readAt(std::uint64_t offset, unsigned char* bytes, std::uint32_t n);

    std::filebuf file;
    std::uint64_t size = 0;
    std::uint64_t at = 0;
};

}  // namespace platform
