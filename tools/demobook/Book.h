#pragma once
// The demo book as the generator sees it: text lines, sentences with their
// translations, the phrases the sentences are spoken in, chapters and picture
// placements, read from the sources in tools/demobook/. The fragments (the
// synchronisation table's rows) are chosen later from the phrases (Cuts.h).
//
// Source format (UTF-8, one file per chapter, source/chNN.txt), one block per
// book line, in order:
//   # comment
//   @plain            a line without fragments (headings); "fr:" gives its text
//   @line             a line of spoken text
//   fr: [A.] [B.]     the French text; each [...] is a piece: a sentence or a
//                     part of one, as the text was written
//   en: ... | ...     one translation per piece, separated by " | "
//   ru: ... | ...     (the three translation lines may be left out together:
//   es: ... | ...      the line then has no translation records)
// Text outside brackets is shown but not spoken (an opening ellipsis, a comma
// left out of a clause). "[<N" starts a piece N units before the end of the
// previous one, so that the two share N units.
// Sources use plain spaces only; the generator turns the space before ; : ! ?
// and », and the one after «, into a no-break space (U+00A0), as French
// typesetting does.
//
// A sentence is a run of pieces of one line that ends where a piece closes
// with . ! ? or an ellipsis (closing guillemets may follow) and the next one
// opens with a capital, a guillemet, a digit or a dash; its translation is
// the pieces' translations joined by spaces. A chapter heading,
// "Chapitre N : Titre", is read as a heading: where its label "Chapitre N :"
// is a piece of its own, the label is a sentence and the title another. A phrase is a piece, or a
// part of one that ends with punctuation and a space (a comma, a colon...). Where two pieces are
// not one space apart (`[A. ][B.]`, `[A], [b]`,
// `[A]... [B]`, `[<2`), the two stay in different fragments.

#include <array>
#include <string>
#include <vector>

namespace demobook {

constexpr int kTranslations = 3;  // en, ru, es -> book_t1.txt .. book_t3.txt

// Where the parts of a chapter heading, "Chapitre N : Titre", lie in its line.
struct Heading {
    int number = 0;        // N, written in Roman numerals
    int numeralFirst = 0;  // its units
    int numeralLast = 0;
    int colon = 0;       // the colon after the label
    int titleFirst = 0;  // the title runs from here to the end of the line
};

struct Line {
    std::u16string text;  // without the line end
    int chapter = 0;
    bool plain = false;
    bool heading = false;  // a chapter heading (its parts in `headingParts`)
    Heading headingParts;
};

struct Sentence {
    int chapter = 0;  // 1-based
    int line = 0;
    int first = 0;  // units of the line, inclusive
    int last = 0;
    int firstPhrase = 0;  // its phrases, firstPhrase..lastPhrase
    int lastPhrase = 0;
    std::array<std::u16string, kTranslations> translations;
    bool translated = false;
};

struct Phrase {
    int chapter = 0;
    int line = 0;
    int first = 0;
    int last = 0;
    int sentence = 0;
    // The boundary before this phrase must stay a fragment boundary: the
    // first phrase of a line, or pieces that are not one space apart.
    bool cutBefore = false;
    std::u16string text;  // the units first..last
};

struct Fragment {
    int index = 0;
    int chapter = 0;
    int line = 0;
    int first = 0;
    int last = 0;
    int firstPhrase = 0;  // the phrases it speaks, firstPhrase..lastPhrase
    int lastPhrase = 0;
    std::u16string text;  // the units first..last
    int startMs = 0;
    int endMs = 0;
};

struct Chapter {
    int number = 0;
    std::u16string title;
    int firstLine = 0;  // first line of its heading
    int firstSentence = 0;
    int sentenceCount = 0;
    int firstFragment = 0;  // set with the fragments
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
    std::vector<Sentence> sentences;
    std::vector<Phrase> phrases;
    std::vector<Fragment> fragments;
    std::vector<Chapter> chapters;
    std::vector<Picture> pictures;
    std::string picturePrefix;
};

// Reads chapters.txt, source/ch01.txt ... and pictures.tsv from inputDir and
// assembles the book's lines, sentences and phrases (no fragments yet).
// Returns false after printing the problems to stderr.
bool loadBook(const std::string& inputDir, Book& book);

// Whether `text` is a chapter heading, "Chapitre N : Titre" with N in Roman
// numerals (the space before the colon plain or no-break); fills `h`.
bool parseHeading(const std::u16string& text, Heading& h);

// The file name of picture p: prefix, chapter, '_', number, ".bmp".
std::string pictureFileName(const Book& book, const Picture& p);

}  // namespace demobook
