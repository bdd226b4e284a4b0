/*
 * Loads a whole UTF-16 file into a unit array, skipping the byte-order mark.
 */
#include "book/TextFile.h"

#include <vector>

#include "base/Files.h"

bool readTextFile(const std::filesystem::path& path, WideText& units) {
    units.resize(0);
    std::vector<unsigned char> bytes;
    if (!base::readWholeFile(path, bytes)) {
        return false;
    }
    // Halves the bytes after the mark: a 7-byte file gives (7 - 2) / 2 = 2 units, and the odd byte
    // is dropped.
    const std::size_t n = bytes.size() < 2 ? 0 : (bytes.size() - 2) / 2;
    if (n > 0 && units.resize(static_cast<std::uint32_t>(n))) {
        for (std::size_t i = 0; i < n; ++i) {
            units.at(static_cast<std::int64_t>(i)) =
                static_cast<char16_t>(bytes[2 + 2 * i] | (bytes[3 + 2 * i] << 8));
        }
    }
    return true;
}
