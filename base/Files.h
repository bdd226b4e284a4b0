#pragma once
// Files by their real names. Every file the program opens is named in UTF-16
// (book text, translations, pictures, recordings, settings); the path is
// built here, so that a name with accents ("Le Chêne.wav") opens as named on
// every system: through UTF-8 where the system's names are bytes, through
// UTF-16 where they are wide. Nothing here throws. Any thread.

#include <cstdint>
#include <filesystem>
#include <string_view>
#include <vector>

namespace base {

// The path of a file called name. A name with its own folder stands as it
// is; a bare name is taken inside folder (the current folder when folder is
// empty). Unpaired surrogates in name become U+FFFD.
std::filesystem::path filePath(const std::filesystem::path& folder, std::u16string_view name);
std::filesystem::path filePath(std::u16string_view name);

// Reads the whole file into bytes; false (bytes empty) when it can't be
// opened or read to its end.
bool readWholeFile(const std::filesystem::path& path, std::vector<unsigned char>& bytes);

// True when the file exists and can be opened for reading.
bool canOpenFile(const std::filesystem::path& path);

}  // namespace base
