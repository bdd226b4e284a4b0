/*
 * Builds filesystem paths from UTF-16 names by converting them with toUtf8 into a u8string, and
 * reads or probes files with std::ifstream. A bare name is joined to a folder, while a name that
 * carries its own folder is kept as given.
 */
#include "base/Files.h"

#include <fstream>
#include <string>

#include "base/Text.h"

namespace base {

std::filesystem::path filePath(std::u16string_view name) {
    const std::string utf8 = toUtf8(name);
    return std::filesystem::path(std::u8string(utf8.begin(), utf8.end()));
}

std::filesystem::path filePath(const std::filesystem::path& folder, std::u16string_view name) {
    std::filesystem::path path = filePath(name);
    // For example, folder "book" with "a.wav" gives "book/a.wav", but "sub/a.wav" has a parent
    // path and stays relative to the current folder.
    if (folder.empty() || path.has_parent_path() || path.is_absolute()) {
        return path;
    }
    return folder / path;
}

bool readWholeFile(const std::filesystem::path& path, std::vector<unsigned char>& bytes) {
    bytes.clear();
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        return false;
    }
    char chunk[65536];
    // The last, partial read sets failbit but gcount still holds its bytes, so a 70000-byte file
    // is appended as 65536 and then 4464 bytes.
    while (in.read(chunk, sizeof chunk) || in.gcount() > 0) {
        bytes.insert(bytes.end(), chunk, chunk + in.gcount());
    }
    // Running into the end of the file is expected here; only badbit marks a read error.
    if (in.bad()) {
        bytes.clear();
        return false;
    }
    return true;
}

bool canOpenFile(const std::filesystem::path& path) {
    std::error_code error;
    // The error_code overload keeps this from throwing, and a directory is refused before the open
    // is tried.
    if (std::filesystem::is_directory(path, error)) {
        return false;
    }
    std::ifstream in(path, std::ios::binary);
    return static_cast<bool>(in);
}

}  // namespace base
