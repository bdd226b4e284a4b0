#pragma once
// The figures the book's synchronisation table is known by: the reader's
// documentation and tests quote them, so the generator makes the table meet
// them whatever the sources say, or refuses the sources.

#include <map>

namespace demobook {

constexpr int kBookLines = 766;
constexpr int kBookFragments = 2633;

// Fragments of each chapter's recording, in chapter order.
constexpr int kChapterFragments[27] = {105, 127, 70,  134, 126, 41,  129, 112, 70,
                                       211, 53,  24,  140, 111, 132, 33,  93,  21,
                                       25,  34,  231, 37,  18,  112, 127, 247, 70};

// Where each chapter's first fragment starts in its recording.
constexpr int kChapterStartMs[27] = {0,   10,  240, 130, 380, 60,  170, 290, 20,
                                     150, 330, 80,  210, 40,  270, 120, 350, 190,
                                     70,  260, 30,  310, 140, 220, 100, 280, 160};

// Rows with fixed place and time: the start of the book (title, subtitle and
// the first two phrases after the chapter's heading), the first phrase of
// line 6, chapter 2's title and the closing sentence of the book.
struct FixedRow {
    int index, line, first, last, startMs, endMs;
};
constexpr FixedRow kFixedRows[] = {
    {0, 0, 0, 23, 0, 1730},
    {1, 1, 0, 15, 1980, 3230},
    {2, 4, 0, 22, 33220, 34310},
    {3, 4, 24, 41, 34320, 35550},
    {19, 6, 0, 27, 60700, 61870},
    {105, 15, 0, 13, 10, 30000},
    {2632, 765, 433, 468, 233530, 294140},
};

// The silence before the closing sentence: the fragment before row 2632
// ends this long before it starts.
constexpr int kClosingGapMs = 72550;

// Fragments whose text is fixed but not their time: the end of the letter
// in chapter 16, the longest line of the book.
struct FixedSpan {
    int line, first, last;
};
constexpr FixedSpan kFixedSpans[] = {{431, 1239, 1259}};

// Line 9 holds the most fragments of any line.
constexpr int kFullestLine = 9;
constexpr int kMostOnALine = 35;

// The longest chapter ends at this time, so that the recordings reach
// minute 11.
constexpr int kLongestChapter = 26;
constexpr int kLongestChapterEndMs = 11 * 60000 + 20000;

// Pairs joined by a 10 ms pause (played as one stream), and the three pairs
// whose ranges overlap (chapter -> overlap in ms).
constexpr int kJoinedPairs = 270;
constexpr int kJoinMs = 10;
inline const std::map<int, int> kOverlaps = {{5, 10}, {8, 890}, {14, 100}};

// Fragment durations: the median and the shortest.
constexpr int kMedianMs = 1260;
constexpr int kShortestMs = 150;

}  // namespace demobook
