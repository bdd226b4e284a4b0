#pragma once
// Chooses every fragment's time range in its chapter recording.
//
// Durations follow the length of the spoken text (the same speaking rate for
// every fragment), scaled so that the median fragment lasts 1260 ms. Pauses
// follow punctuation and paragraphs. A few rows have fixed times: the start
// of the book (title, subtitle, first paragraph), the title of chapter 2 and
// the long closing fragment of the book, which the reader's documentation
// and tests use as examples. Between two fixed points the pauses are scaled
// to fit. Everything is a multiple of 10 ms, so the tables are exact.

#include <string>

#include "tools/demobook/Book.h"

namespace demobook {

// Fills startMs/endMs of every fragment. Returns false (with a message on
// stderr) if the sources do not fit the fixed points.
bool assignTimes(Book& book);

// Where the speech of fragment i may sound: its own range, less any part it
// shares with a neighbour that overlaps it in time.
void speechWindow(const Book& book, int i, int& fromMs, int& toMs);

}  // namespace demobook
