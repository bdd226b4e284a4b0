#pragma once
// Chooses the fragments: which phrases of a line are highlighted and played
// as one. A fragment is a whole sentence, a part of a long sentence that
// ends at its punctuation, or two short sentences of one line. The choice
// gives every chapter its fixed number of fragments and keeps the fixed rows
// where they are; among such choices it prefers, in this order, fragments
// short enough for the book's median duration, sentences kept whole, and
// cuts where the voice pauses.

#include "tools/demobook/Book.h"
#include "tools/demobook/Figures.h"
#include "tools/demobook/Narration.h"

namespace demobook {

// A fragment whose voice lasts at most this long fits the median duration
// with its lead, its tail and the rounding of its range to 10 ms.
constexpr int kShortVoicedMs = kMedianMs - kLeadMs - kTailMs - 20;

// The phrase that becomes the book's shortest fragment: the briefest one
// that stands between two pauses of the voice. -1 when there is none.
int chooseShortestPhrase(const Book& book, const Narration& narration);

// Fills book.fragments and the chapters' fragment runs, with the phrase
// `shortest` as a fragment of its own. Returns false (with a message) when
// a chapter cannot be cut into its number of fragments.
bool chooseFragments(Book& book, const Narration& narration, int shortest);

}  // namespace demobook
