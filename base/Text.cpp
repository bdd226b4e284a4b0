/*
 * Converts between UTF-16 and UTF-8 by hand. toUtf8 joins surrogate pairs and encodes each code
 * point in one to four bytes. decodeOne reads one UTF-8 sequence and refuses malformed, overlong,
 * surrogate or too-large values. fromUtf8 puts U+FFFD for each refused byte and goes on, while
 * fromUtf8Strict stops at the first.
 */
#include "base/Text.h"

#include <cstdint>

namespace base {

std::string toUtf8(std::u16string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        std::uint32_t c = text[i];
        // A high surrogate forms a pair only when a low one follows: D83D DE00 gives 0x10000 +
        // 0xF400 + 0x200 = 0x1F600.
        if (c >= 0xD800 && c <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 &&
            text[i + 1] <= 0xDFFF) {
            c = 0x10000 + ((c - 0xD800) << 10) + (text[i + 1] - 0xDC00);
            ++i;
        } else if (c >= 0xD800 && c <= 0xDFFF) {
            c = 0xFFFD;
        }
        if (c < 0x80) {
            out += static_cast<char>(c);
        } else if (c < 0x800) {
            out += static_cast<char>(0xC0 | (c >> 6));
            out += static_cast<char>(0x80 | (c & 0x3F));
        } else if (c < 0x10000) {
            out += static_cast<char>(0xE0 | (c >> 12));
            out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (c & 0x3F));
        } else {
            out += static_cast<char>(0xF0 | (c >> 18));
            out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
            out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (c & 0x3F));
        }
    }
    return out;
}

namespace {

// Decodes one sequence at text[i]; false when it is not well formed.
bool decodeOne(std::string_view text, std::size_t& i, std::uint32_t& c) {
    const auto b = static_cast<unsigned char>(text[i]);
    std::size_t extra = 0;
    // The lead byte's class sets how many continuation bytes must follow.
    if (b < 0x80) {
        c = b;
    } else if ((b & 0xE0) == 0xC0) {
        c = b & 0x1F;
        extra = 1;
    } else if ((b & 0xF0) == 0xE0) {
        c = b & 0x0F;
        extra = 2;
    } else if ((b & 0xF8) == 0xF0) {
        c = b & 0x07;
        extra = 3;
    } else {
        return false;
    }
    for (std::size_t k = 1; k <= extra; ++k) {
        // The bounds are checked before reading, so a truncated sequence fails.
        if (i + k >= text.size() || (static_cast<unsigned char>(text[i + k]) & 0xC0) != 0x80) {
            return false;
        }
        c = (c << 6) | (static_cast<unsigned char>(text[i + k]) & 0x3F);
    }
    static const std::uint32_t smallest[] = {0, 0x80, 0x800, 0x10000};
    // The smallest value for each length refuses overlong forms; for example, C0 80 decodes to 0,
    // which is below 0x80.
    if (c < smallest[extra] || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) {
        return false;
    }
    // i moves only on success; on failure the caller decides how far to step.
    i += extra + 1;
    return true;
}

void appendUtf16(std::u16string& out, std::uint32_t c) {
    if (c >= 0x10000) {
        c -= 0x10000;
        // For 0x1F600: 0xF600 >> 10 = 0x3D gives D83D, and 0xF600 & 0x3FF = 0x200 gives DE00.
        out += static_cast<char16_t>(0xD800 + (c >> 10));
        out += static_cast<char16_t>(0xDC00 + (c & 0x3FF));
    } else {
        out += static_cast<char16_t>(c);
    }
}

}  // namespace

std::u16string fromUtf8(std::string_view text) {
    std::u16string out;
    out.reserve(text.size());
    std::size_t i = 0;
    while (i < text.size()) {
        std::uint32_t c = 0;
        if (decodeOne(text, i, c)) {
            appendUtf16(out, c);
        } else {
            out += u'\uFFFD';
            // Only one byte is skipped, so the next byte is tried afresh: a truncated E2 82 yields
            // two U+FFFD.
            ++i;
        }
    }
    return out;
}

bool fromUtf8Strict(std::string_view text, std::u16string& out) {
    out.clear();
    out.reserve(text.size());
    std::size_t i = 0;
    while (i < text.size()) {
        std::uint32_t c = 0;
        if (!decodeOne(text, i, c)) {
            // out keeps the units decoded before the bad sequence.
            return false;
        }
        appendUtf16(out, c);
    }
    return true;
}

}  // namespace base
