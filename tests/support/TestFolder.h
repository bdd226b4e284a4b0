#pragma once
// A fresh temporary folder per test, used as the settings folder and, when
// asked, as the current folder; everything is removed afterwards.

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "platform/headless/Headless.h"

class TestFolder {
public:
    TestFolder() {
        char pattern[] = "/tmp/lectorio-test-XXXXXX";
        path = ::mkdtemp(pattern);
        headless::setConfigFolder(path);
    }
    ~TestFolder() {
        if (!previous.empty()) {
            std::filesystem::current_path(previous);
        }
        std::error_code ignored;
        std::filesystem::remove_all(path, ignored);
    }
    void enter() {
        previous = std::filesystem::current_path();
        std::filesystem::current_path(path);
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

private:
    std::filesystem::path previous;
};
