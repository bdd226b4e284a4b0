#pragma once
// Test helpers: a fresh temporary folder for the test's life, with writers
// for the book's UTF-16 files. Tests hand the folder to what they load; the
// process's current folder is never changed.

#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <string_view>

namespace booktest {

// UTF-16 little-endian bytes of text, after a byte-order mark.
inline std::string utf16File(std::u16string_view text) {
    std::string bytes = "\xFF\xFE";
    for (char16_t unit : text) {
        bytes += static_cast<char>(unit & 0xFF);
        bytes += static_cast<char>(unit >> 8);
    }
    return bytes;
}

class BookFolder {
public:
    BookFolder() {
        static int serial = 0;
        static const unsigned processTag = std::random_device{}();
        folder = std::filesystem::temp_directory_path() /
                 ("lectorio-book-" + std::to_string(processTag) + "-" + std::to_string(serial++));
        std::filesystem::remove_all(folder);
        std::filesystem::create_directories(folder);
    }
    ~BookFolder() {
        std::error_code ignored;
        std::filesystem::remove_all(folder, ignored);
    }
    BookFolder(const BookFolder&) = delete;
    BookFolder& operator=(const BookFolder&) = delete;

    const std::filesystem::path& path() const { return folder; }

    void writeBytes(const std::string& name, std::string_view bytes) const {
        std::ofstream out(folder / name, std::ios::binary | std::ios::trunc);
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    }
    void writeText(const std::string& name, std::u16string_view text) const {
        writeBytes(name, utf16File(text));
    }

private:
    std::filesystem::path folder;
};

}  // namespace booktest
