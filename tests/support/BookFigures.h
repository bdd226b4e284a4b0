#pragma once
// The figures published for the book's data, which the demo book meets and
// the tests check it against: counts, the chapter table, the picture
// placements and the example rows of the synchronisation table. One copy for
// every test that needs them.

#include <cstdint>

namespace bookfigures {

inline constexpr int lines = 766;
inline constexpr int fragments = 2633;
inline constexpr int linesWithFragments = 718;
inline constexpr int chapterCount = 27;
inline constexpr int pictureCount = 45;

// Per chapter: seek offset, first fragment, fragment count, first and last
// line with fragments.
struct ChapterFigures {
    std::int32_t seek, firstFragment, count, firstLine, lastLine;
};
inline constexpr ChapterFigures chapters[chapterCount] = {
    {0, 0, 105, 0, 13},           {2599, 105, 127, 15, 45},     {6335, 232, 70, 47, 76},
    {8537, 302, 134, 79, 89},     {12807, 436, 126, 92, 107},   {16773, 562, 41, 109, 120},
    {17949, 603, 129, 123, 153},  {21950, 732, 112, 155, 180},  {25756, 844, 70, 183, 198},
    {27972, 914, 211, 201, 256},  {34211, 1125, 53, 259, 277},  {35864, 1178, 24, 280, 289},
    {36726, 1202, 140, 292, 342}, {41004, 1342, 111, 345, 377}, {44683, 1453, 132, 380, 426},
    {48983, 1585, 33, 429, 432},  {50462, 1618, 93, 435, 463},  {53286, 1711, 21, 466, 473},
    {53818, 1732, 25, 476, 485},  {54751, 1757, 34, 488, 497},  {55950, 1791, 231, 500, 556},
    {62543, 2022, 37, 559, 575},  {63799, 2059, 18, 578, 584},  {64400, 2077, 112, 587, 615},
    {67814, 2189, 127, 618, 664}, {71766, 2316, 247, 666, 752}, {79540, 2563, 70, 754, 765},
};

// Per picture: anchor line, id, chapter, number, top offset, advance.
struct PictureFigures {
    std::int32_t anchorLine, id, chapter, number, topOffset, advance;
};
inline constexpr PictureFigures pictures[pictureCount] = {
    {4, 0, 1, 1, 40, 300},     {6, 1, 1, 2, 20, 160},     {9, 2, 1, 3, 20, 160},
    {21, 3, 2, 1, 30, 470},    {31, 4, 2, 2, 20, 170},    {33, 5, 2, 3, 20, 170},
    {35, 6, 2, 4, 20, 170},    {37, 7, 2, 5, 20, 180},    {46, 8, 3, 1, 30, 380},
    {79, 9, 4, 1, 30, 510},    {81, 10, 4, 2, 30, 320},   {82, 11, 4, 3, 30, 250},
    {83, 12, 4, 4, 30, 250},   {101, 13, 5, 1, 25, 250},  {105, 14, 5, 2, 25, 450},
    {107, 15, 5, 3, 25, 580},  {117, 16, 6, 1, 25, 350},  {126, 17, 7, 1, 25, 350},
    {158, 18, 8, 1, 25, 350},  {164, 19, 8, 2, 25, 350},  {166, 20, 8, 3, 25, 300},
    {175, 21, 8, 4, 25, 350},  {178, 22, 8, 5, 25, 300},  {182, 23, 9, 1, 25, 500},
    {183, 24, 9, 2, 25, 650},  {202, 25, 10, 1, 25, 450}, {261, 26, 11, 1, 25, 500},
    {281, 27, 12, 1, 25, 300}, {293, 28, 13, 1, 25, 400}, {345, 29, 14, 1, 25, 400},
    {380, 30, 15, 1, 25, 350}, {454, 31, 17, 2, 25, 550}, {466, 32, 18, 1, 25, 300},
    {484, 33, 19, 1, 25, 450}, {496, 34, 20, 1, 25, 300}, {497, 35, 20, 2, 25, 150},
    {515, 36, 21, 1, 25, 300}, {534, 37, 21, 2, 25, 470}, {584, 38, 23, 1, 25, 250},
    {623, 39, 25, 1, 25, 400}, {678, 40, 26, 1, 25, 450}, {730, 41, 26, 2, 25, 300},
    {746, 42, 26, 3, 25, 300}, {752, 43, 26, 4, 25, 400}, {762, 44, 27, 1, 25, 450},
};

// Example rows of the synchronisation table: index, line, first, last, start
// and end in milliseconds.
struct RowFigures {
    std::int32_t index, line, first, last;
    std::uint32_t startMs, endMs;
};
inline constexpr RowFigures exampleRows[] = {
    {0, 0, 0, 23, 0, 1730},
    {1, 1, 0, 15, 1980, 3230},
    {2, 4, 0, 22, 33220, 34310},
    {3, 4, 24, 41, 34320, 35550},
    {19, 6, 0, 27, 60700, 61870},
    {105, 15, 0, 13, 10, 30000},
    {2632, 765, 433, 468, 233530, 294140},
};

// Stated durations: row 105 and the last row.
inline constexpr std::int32_t row105Duration = 29990;
inline constexpr std::int32_t lastRowDuration = 60610;

}  // namespace bookfigures
