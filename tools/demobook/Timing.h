#pragma once
// Chooses every fragment's time range in its chapter recording from where
// its voice lies: from just before its first word to just after its last,
// in steps of 10 ms, so the tables are exact. The book's fixed rows keep
// their times; 270 neighbours are joined by a 10 ms pause (cuts inside a
// sentence first), three pairs overlap inside the silence between their
// voices, the shortest fragment lasts 150 ms and enough fragments are
// stretched into the pauses around them for the median to be 1260 ms.

#include "tools/demobook/Book.h"
#include "tools/demobook/Narration.h"

namespace demobook {

// Where the shortest fragment's voice may last, in samples.
std::int64_t shortestVoiceSamples();

// Fills startMs/endMs of every fragment; `shortest` is the phrase chosen to
// be the shortest fragment (-1: none). Returns false (with a message on
// stderr) if a figure of the book cannot be met.
bool assignTimes(Book& book, const Narration& narration, int shortest);

}  // namespace demobook
