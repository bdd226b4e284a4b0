#pragma once
// The book's chapters, in chapter order (index = number - 1), built from the
// compiled-in chapter table: the menu heading "Le Chapitre <Roman numeral> -
// <title>", the menu command id 7000 + index, the chapter's WAV file name and
// the seek offset (index of the laid-out text cell the chapter starts at).

#include <cstdint>
#include <span>
#include <string>

#include "base/SafeArray.h"
#include "base/WideText.h"
#include "book/BookTables.h"

class Chapter {
public:
    virtual ~Chapter() = default;
    WideText heading;  // with its terminator
    std::int32_t menuId = 0;
    WideText wavName;  // with its terminator
    std::int32_t seekOffset = 0;
};

constexpr std::int32_t firstChapterMenuId = 7000;

// The chapters of the book, built on first use; read-only afterwards.
const SafeArray<Chapter>& chapters();
// Builds chapters from table rows; false when the array can't be allocated.
bool buildChapters(std::span<const booktables::ChapterRow> rows, SafeArray<Chapter>& out);

// The chapter index a menu command names: its low 16 bits less 7000. Not
// range-checked: callers look it up in chapters(), whose default chapter
// has seek offset 0.
std::int32_t chapterIndexFromCommand(std::uint32_t commandId);

// Upper-case Roman numeral of n (1 to 3999); empty otherwise.
std::u16string romanNumeral(int n);
