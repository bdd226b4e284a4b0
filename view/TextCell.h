#pragma once
// The laid-out book: one TextCell per character or word separator, and the
// TextRegions that map a range of one book line (a sentence, a fragment) to
// the one to three rectangles it covers on the page.
//
// Coordinates are document pixels: origin at the top-left of the laid-out
// book; window y = document y - scroll offset.

#include <array>
#include <atomic>
#include <cstdint>

#include "base/SafeArray.h"
#include "platform/Types.h"

// A colour packed as red | green << 8 | blue << 16 (low bytes of each).
constexpr std::uint32_t packColour(platform::Color c) {
    return (static_cast<std::uint32_t>(c.red) & 0xFF) |
           ((static_cast<std::uint32_t>(c.green) & 0xFF) << 8) |
           ((static_cast<std::uint32_t>(c.blue) & 0xFF) << 16);
}
constexpr platform::Color unpackColour(std::uint32_t v) {
    return {static_cast<int>(v & 0xFF), static_cast<int>((v >> 8) & 0xFF),
            static_cast<int>((v >> 16) & 0xFF)};
}

// One laid-out character (kind 1) or the separator after a word (kind 0,
// always a space). Written by the layout once; afterwards only the colour
// changes, from the user-interface thread and the player's threads, so it is
// one atomic word: a reader sees the old colour or the new one, never a mix.
class TextCell {
public:
    TextCell() = default;
    virtual ~TextCell() = default;
    TextCell(const TextCell&) = delete;
    TextCell& operator=(const TextCell&) = delete;

    platform::Color colour() const { return unpackColour(rgb.load(std::memory_order_relaxed)); }
    void setColour(platform::Color c) { rgb.store(packColour(c), std::memory_order_relaxed); }
    std::int32_t right() const { return x + width; }
    std::int32_t bottom() const { return y + height; }

    std::uint8_t kind = 0;
    char16_t character = 0;
    std::int32_t x = 0;
    std::int32_t y = 0;
    std::int32_t width = 0;
    std::int32_t height = 0;

private:
    std::atomic<std::uint32_t> rgb{0};
};

// A range of one book line, first..last inclusive (character positions), and
// the area it covers: one rectangle when it lies on one display line; two or
// three when it runs over several (the first line's part, the band between,
// the last line's part). Rectangles hold their edges: left, top, right, bottom.
class TextRegion {
public:
    virtual ~TextRegion() = default;

    // True when one of the rectangles holds the point, edges included.
    bool contains(int x, int y) const;

    std::array<platform::Rect, 3> rects{};
    std::int32_t rectCount = 0;
    std::int32_t line = 0;
    // The sentence's index within its line, or the fragment's index among the
    // fragments of its line.
    std::int32_t subIndex = 0;
    std::int32_t first = 0;
    std::int32_t last = 0;
};

// The first region of the list, in list order, that holds the document point.
bool regionAt(const SafeArray<TextRegion>& list, int x, int y, std::uint32_t& index);
