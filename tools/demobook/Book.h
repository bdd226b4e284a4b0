#pragma once
// The demo book as the generator sees it: text lines, fragments with their
// text ranges, translations, chapters and picture placements, read from the
// sources in tools/demobook/.
//
// Source format (UTF-8, one file per chapter, source/chNN.txt), one block per
// book line, in order:
//   # comment
//   @plain            a line without fragments (headings); "fr:" gives its text
//   @line             a line of spoken fragments
//   fr: [A.] [B.]     the French text; each [...] is one fragment
//   en: ... | ...     one translation per fragment, separated by " | "
//   ru: ... | ...     (the three translation lines may be left out together:
//   es: ... | ...      the line then has no translation records)
// Text outside brackets is shown but not spoken (an opening ellipsis, a comma
// left out of a clause). "[<N" starts a fragment N units before the end of the
// previous one, so that the two share N units.
// Sources use plain spaces only; the generator turns the space before ; : ! ?
// and », and the one after «, into a no-break space (U+00A0), as French
// typesetting does.

#include <array>
#include <string>
#include <vector>

namespace demobook {

constexpr int kTranslations = 3;  // en, ru, es -> book_t1.txt .. book_t3.txt

struct Fragment {
    int index = 0;
    int chapter = 0;  // 1-based
    int line = 0;
    int first = 0;
    int last = 0;
    std::u16string text;  // the spoken units first..last
    std::array<std::u16string, kTranslations> translations;
    bool translated = false;
    int startMs = 0;
    int endMs = 0;
};

struct Line {
    std::u16string text;  // without the line end
    int chapter = 0;
    bool plain = false;
};

struct Chapter {
    int number = 0;
    std::u16string title;
    int firstLine = 0;  // first line of its heading
    int firstFragment = 0;
    int fragmentCount = 0;
    int seekOffset = 0;  // units of all lines before firstLine
    std::u16string wavName;
};

struct Picture {
    int anchorLine = 0;
    int id = 0;
    int chapter = 0;
    int number = 0;
    int topOffset = 0;
    int advance = 0;
};

struct Book {
    std::vector<Line> lines;
    std::vector<Fragment> fragments;
    std::vector<Chapter> chapters;
    std::vector<Picture> pictures;
    std::string picturePrefix;
};

// Reads chapters.txt, source/ch01.txt ... and pictures.tsv from inputDir and
// assembles the book (without times). Returns false after printing the
// problems to stderr.
bool loadBook(const std::string& inputDir, Book& book);

// The file name of picture p: prefix, chapter, '_', number, ".bmp".
std::string pictureFileName(const Book& book, const Picture& p);

}  // namespace demobook
