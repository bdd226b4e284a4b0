#pragma once
// Reading the book's UTF-16 text files.

#include <filesystem>

#include "base/WideText.h"

// Reads the file as UTF-16 little-endian: the first two bytes (the byte-order
// mark) are passed over, every following pair of bytes is one unit, unchanged;
// a last odd byte is ignored. False only when the file can't be opened; a file
// of fewer than three bytes gives no units.
bool readTextFile(const std::filesystem::path& path, WideText& units);
