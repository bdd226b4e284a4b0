/*
 * Reads the chunk structure of a RIFF file through a std::filebuf and keeps the file size and the
 * current offset (at) beside it, so descend can bound its searches without querying the stream.
 * open records the size and rewinds to the start. descend walks chunk headers forward from at,
 * using readAt for each header and read for a RIFF form type; ascend and seek move the position.
 * Every stream call sits in a try block, so failures come back as false or -1 rather than as
 * exceptions.
 */
#include "platform/Riff.h"

#include <algorithm>

namespace platform {

namespace {

constexpr std::uint32_t riffId = fourCharacterCode('R', 'I', 'F', 'F');

// Assembles a little-endian 32-bit value: the bytes 01 02 00 00 give 0x0201, which is 513.
std::uint32_t dword(const unsigned char* p) {
    return static_cast<std::uint32_t>(p[0]) | (static_cast<std::uint32_t>(p[1]) << 8) |
           (static_cast<std::uint32_t>(p[2]) << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}

}  // namespace

bool RiffFile::open(const std::filesystem::path& path) {
    close();
    try {
        if (file.open(path, std::ios::in | std::ios::binary) == nullptr) {
            return false;
        }
        // The end offset is the file size; the stream then goes back to 0 so the first read starts
        // at the first byte.
        const auto end = file.pubseekoff(0, std::ios::end, std::ios::in);
        if (end < 0 || file.pubseekpos(0, std::ios::in) != 0) {
            close();
            return false;
        }
        size = static_cast<std::uint64_t>(end);
        at = 0;
        return true;
    } catch (...) {
        close();
        return false;
    }
}

void RiffFile::close() {
    try {
        file.close();
    } catch (...) {
    }
    size = 0;
    at = 0;
}

bool RiffFile::readAt(std::uint64_t offset, unsigned char* bytes, std::uint32_t n) {
    if (!seek(offset)) {
        return false;
    }
    return read(bytes, n) == static_cast<std::int64_t>(n);
}

bool RiffFile::descend(RiffChunk& chunk, const RiffChunk* parent, RiffFind find) {
    if (!isOpen()) {
        return false;
    }
    // The search may not pass the parent's contents. A parent with dataOffset 12 and size 100
    // limits it to offset 112, or to the file size if that is smaller.
    std::uint64_t limit = size;
    if (parent != nullptr) {
        limit = std::min(limit, parent->dataOffset + parent->size);
    }
    // The search starts at the current position, so the caller must first place the file within
    // the parent, for instance by descending into it.
    std::uint64_t pos = at;
    while (pos + 8 <= limit) {
        unsigned char header[12];
        if (!readAt(pos, header, 8)) {
            return false;
        }
        const std::uint32_t id = dword(header);
        const std::uint32_t chunkSize = dword(header + 4);
        if (find == RiffFind::chunk && id == chunk.id) {
            chunk.size = chunkSize;
            chunk.formType = 0;
            chunk.dataOffset = pos + 8;
            return true;
        }
        // A RIFF header is taken only when its form type also fits within the limit. A RIFF chunk
        // with a different form type is skipped like any other chunk.
        if (find == RiffFind::riff && id == riffId && chunkSize >= 4 && pos + 12 <= limit) {
            // readAt left the file just past the 8-byte header, so this reads the form type that
            // follows it.
            if (read(header + 8, 4) != 4) {
                return false;
            }
            if (dword(header + 8) == chunk.formType) {
                chunk.id = id;
                chunk.size = chunkSize;
                chunk.dataOffset = pos + 8;
                return true;  // the file stands past the form type
            }
        }
        // Skips the header, the contents and the pad byte: a size of 5 advances 14 bytes. The
        // 64-bit sum cannot wrap even for the largest stored size.
        pos += 8 + static_cast<std::uint64_t>(chunkSize) + (chunkSize & 1u);
    }
    return false;
}

bool RiffFile::ascend(const RiffChunk& chunk) {
    // A chunk with dataOffset 20 and size 7 moves the file to 28, past the pad byte.
    return seek(chunk.dataOffset + chunk.size + (chunk.size & 1u));
}

std::int64_t RiffFile::read(void* buffer, std::uint32_t n) {
    if (!isOpen()) {
        return -1;
    }
    try {
        const std::streamsize got =
            file.sgetn(static_cast<char*>(buffer), static_cast<std::streamsize>(n));
        if (got < 0) {
            return -1;
        }
        // Only read advances at, and only by the bytes actually delivered, so position() stays
        // correct after a short read at the end of the file.
        at += static_cast<std::uint64_t>(got);
        return got;
    } catch (...) {
        return -1;
    }
}

bool RiffFile::seek(std::uint64_t offset) {
    if (!isOpen()) {
        return false;
    }
    try {
        // Past the end is allowed (reads then return 0), as with any file;
        // the position must fit the stream's offset type.
        if (offset > static_cast<std::uint64_t>(INT64_MAX)) {
            return false;
        }
        const auto target = static_cast<std::streamoff>(offset);
        if (file.pubseekpos(target, std::ios::in) != target) {
            return false;
        }
        at = offset;
        return true;
    } catch (...) {
        return false;
    }
}

}  // namespace platform
