#pragma once
// A place in the book text: line index and UTF-16 unit index within that line,
// both 0-based. Ranges of text are a line plus an inclusive first..last pair.

#include <cstdint>

struct TextPosition {
    std::int32_t line = 0;
    std::int32_t unit = 0;
};
