#pragma once
// The synchronisation table: the book's fragments in book order (audio order
// within a chapter, reading order of the text), addressed by index. Filled
// once at start-up from the tables compiled into the program and only read
// afterwards, by the user-interface thread and the player's threads alike.

#include <cstdint>
#include <span>

#include "base/SafeArray.h"
#include "book/BookTables.h"
#include "book/Fragment.h"

class FragmentTable : public SafeArray<Fragment> {
public:
    // Fills the table from the book's compiled-in rows.
    bool fill();
    // Resizes the table to the row count (discarding earlier content), then
    // sets every row: position, WAV name, start, end. False when the resize
    // failed; the table is then empty and its default element untouched.
    bool fill(std::span<const booktables::FragmentRow> rows);

    // Copies fragment k into target; true when k is a row of the table. For
    // any other k the copy is the default element (valid = 0).
    bool copyFragment(std::int64_t k, Fragment& target) const;
};
