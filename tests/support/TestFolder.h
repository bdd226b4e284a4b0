#pragma once
// A fresh temporary folder per test, used as the settings folder and as the
// book's folder; everything is removed afterwards. The process's current
// folder is never changed.

#include <filesystem>
#include <fstream>
#include <random>
#include <string>

#include "platform/headless/Headless.h"

class TestFolder {
public:
    TestFolder() {
        static int serial = 0;
        static const unsigned processTag = std::random_device{}();
        path = std::filesystem::temp_directory_path() /
               ("lectorio-test-" + std::to_string(processTag) + "-" + std::to_string(serial++));
        std::filesystem::remove_all(path);
        std::filesystem::create_directories(path);
        headless::setConfigFolder(path);
    }
    ~TestFolder() {
        std::error_code ignored;
        std::filesystem::remove_all(path, ignored);
    }
    std::string read(const std::string& name) const {
        std::ifstream in(path / name, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    void write(const std::string& name, const std::string& bytes) const {
        std::ofstream(path / name, std::ios::binary) << bytes;
    }
    // A UTF-16LE file with a byte-order mark.
    void writeUtf16(const std::string& name, const std::u16string& text) const {
        std::string bytes = "\xFF\xFE";
        for (char16_t c : text) {
            bytes += static_cast<char>(c & 0xFF);
            bytes += static_cast<char>(c >> 8);
        }
        write(name, bytes);
    }

    std::filesystem::path path;
};
