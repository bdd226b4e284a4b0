#pragma once
// The book's fixed tables, compiled into the program from book/data/ at build
// time (see tools/booktables/). Rows are in table order; the text fields are
// zero-terminated UTF-16 strings that live for the whole run.

#include <cstdint>
#include <span>

namespace booktables {

struct TimeRow {
    std::int32_t hours;
    std::int32_t minutes;
    std::int32_t seconds;
    std::int32_t milliseconds;
};

// One row of the synchronisation table; the row's index is its position.
struct FragmentRow {
    std::int32_t line;
    std::int32_t first;
    std::int32_t last;
    const char16_t* wavName;
    TimeRow start;
    TimeRow end;
};

// Chapter number (from 1), title, seek offset (index of a laid-out text cell)
// and the chapter's WAV file name.
struct ChapterRow {
    std::int32_t number;
    const char16_t* title;
    std::int32_t seekOffset;
    const char16_t* wavName;
};

// A picture after its anchor line: its id, the chapter and number that name
// its file, the gap above it and the vertical room it takes, in pixels.
// Anchor lines strictly increase.
struct PictureRow {
    std::int32_t anchorLine;
    std::int32_t id;
    std::int32_t chapter;
    std::int32_t number;
    std::int32_t topOffset;
    std::int32_t advance;
};

std::span<const FragmentRow> fragmentRows();
std::span<const ChapterRow> chapterRows();
std::span<const PictureRow> pictureRows();
// The two letters that start every picture file name.
const char16_t* picturePrefix();
// False while the build uses the small stand-in tables of the tests because
// book/data/ is not there.
bool fromBookData();

}  // namespace booktables
