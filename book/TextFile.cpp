#include "book/TextFile.h"

#include <cstdio>
#include <string>
#include <vector>

#include "platform/Text.h"

bool readTextFile(std::u16string_view fileName, WideText& units) {
    units.resize(0);
    const std::string name = platform::toUtf8(fileName);
    std::FILE* file = std::fopen(name.c_str(), "rb");
    if (file == nullptr) {
        return false;
    }
    std::vector<unsigned char> bytes;
    unsigned char chunk[65536];
    std::size_t got = 0;
    while ((got = std::fread(chunk, 1, sizeof chunk, file)) > 0) {
        bytes.insert(bytes.end(), chunk, chunk + got);
    }
    std::fclose(file);
    const std::size_t n = bytes.size() < 2 ? 0 : (bytes.size() - 2) / 2;
    if (n > 0 && units.resize(static_cast<std::uint32_t>(n))) {
        for (std::size_t i = 0; i < n; ++i) {
            units.at(static_cast<std::int64_t>(i)) =
                static_cast<char16_t>(bytes[2 + 2 * i] | (bytes[3 + 2 * i] << 8));
        }
    }
    return true;
}

bool existsFile(std::u16string_view fileName) {
    const std::string name = platform::toUtf8(fileName);
    std::FILE* file = std::fopen(name.c_str(), "rb");
    if (file == nullptr) {
        return false;
    }
    std::fclose(file);
    return true;
}
