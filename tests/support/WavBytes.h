#pragma once
// RIFF/WAVE files built byte by byte, well-formed or broken on purpose.

#include <cstdint>
#include <string>

namespace wavbytes {

inline std::string le16(std::uint16_t v) {
    return {static_cast<char>(v & 0xFF), static_cast<char>(v >> 8)};
}

inline std::string le32(std::uint32_t v) {
    return le16(static_cast<std::uint16_t>(v & 0xFFFF)) + le16(static_cast<std::uint16_t>(v >> 16));
}

// A chunk whose size field says declared, whatever the body holds.
inline std::string chunkSized(const char* id, std::uint32_t declared, const std::string& body) {
    return std::string(id, 4) + le32(declared) + body;
}

// A well-formed chunk, with its pad byte when the body is odd.
inline std::string chunk(const char* id, const std::string& body) {
    std::string c = chunkSized(id, static_cast<std::uint32_t>(body.size()), body);
    if (body.size() % 2 != 0) {
        c += '\0';
    }
    return c;
}

inline std::string riff(const char* form, const std::string& body) {
    return chunk("RIFF", std::string(form, 4) + body);
}

struct Format {
    std::uint16_t tag = 1;
    std::uint16_t channels = 1;
    std::uint32_t rate = 22050;
    std::uint32_t byteRate = 44100;
    std::uint16_t align = 2;
    std::uint16_t bits = 16;
};

// A consistent PCM (or float) format.
inline Format pcm(std::uint16_t channels, std::uint32_t rate, std::uint16_t bits,
                  std::uint16_t tag = 1) {
    const auto align = static_cast<std::uint16_t>(channels * (bits / 8));
    return {tag, channels, rate, rate * align, align, bits};
}

// The 16 bytes every format chunk starts with.
inline std::string formatBody(const Format& f) {
    return le16(f.tag) + le16(f.channels) + le32(f.rate) + le32(f.byteRate) + le16(f.align) +
           le16(f.bits);
}

// Sound bytes that differ from their neighbours and are never 0 (0 is
// silence for 16-bit and float output, so a gap shows in a recording).
inline std::string sound(std::size_t n, unsigned seed = 0) {
    std::string s(n, '\0');
    for (std::size_t i = 0; i < n; ++i) {
        s[i] = static_cast<char>(1 + (i * 7 + seed * 13 + i / 251) % 251);
    }
    return s;
}

// A plain file: a 16-byte format chunk, then the data chunk.
inline std::string wav(const Format& f, const std::string& data) {
    return riff("WAVE", chunk("fmt ", formatBody(f)) + chunk("data", data));
}

}  // namespace wavbytes
