#pragma once
// The loaded book: the lines of "book.txt" split into words, the translated
// sentences of every translation file "book_t<n>.txt" attached to the lines
// they translate, the few word-form markers, the synchronisation table and
// two totals. The files are read from the book's folder.
//
// Filled once by load on the user-interface thread before any playback;
// afterwards only the translations' shown flags change (user-interface
// thread), and the player's threads read the fragment table.

#include <cstdint>
#include <filesystem>
#include <string>

#include "base/SafeArray.h"
#include "base/WideText.h"
#include "book/FragmentTable.h"

// A word's place in its line, in UTF-16 units.
class WordSpan {
public:
    virtual ~WordSpan() = default;
    std::int32_t start = 0;
    std::int32_t length = 0;
};

// Exchangeable forms of one word, each with its terminator.
class WordFormList : public SafeArray<WideText> {};

// Marks the units first..last (inclusive) of a line as one of the forms of a
// list. matchedForm is the index of the form the line shows there, or
// noMatch when the line's units are none of them.
class WordFormMarker {
public:
    static constexpr std::int32_t noMatch = -1;

    virtual ~WordFormMarker() = default;
    const WordFormList* forms = nullptr;  // not owned
    std::int32_t listIndex = 0;
    std::int32_t first = 0;
    std::int32_t last = 0;
    std::int32_t matchedForm = noMatch;
};

// One translated sentence and the inclusive unit range of the book line it
// translates.
class TranslationPiece {
public:
    virtual ~TranslationPiece() = default;
    WideText text;  // no terminator
    std::int32_t first = 0;
    std::int32_t last = 0;
};

// The pieces of one translation file that belong to one line, in file order.
class TranslationEntry : public SafeArray<TranslationPiece> {};

class TextLine {
public:
    virtual ~TextLine() = default;
    WideText text;  // without the line feed; a carriage return before it stays
    SafeArray<WordSpan> words;
    SafeArray<WordFormMarker> markers;
    SafeArray<TranslationEntry> translations;  // one entry per translation file
};

class BookText {
public:
    virtual ~BookText() = default;

    // Line i, piece k of translation t of line i; the empty default element
    // when out of range.
    const TextLine& line(std::int64_t i) const { return lines.at(i); }
    const TranslationPiece& piece(std::int64_t i, std::int64_t t, std::int64_t k) const {
        return lines.at(i).translations.at(t).at(k);
    }

    // The number of translation files found at load (0 or more).
    std::uint32_t translationCount() const { return translationTotal; }
    // Translation t's flag; an index out of range reads or writes the flags'
    // default element and changes no translation.
    bool isShown(std::int64_t t) const { return shown.at(t) != 0; }
    void setShown(std::int64_t t, bool show) { shown.at(t) = show ? 1 : 0; }
    // True with the lowest shown translation in index; otherwise false with
    // index = translationCount - 1 (-1 without translations).
    bool firstShown(std::int32_t& index) const;
    // Bit t set for every shown translation t (bit 0 = file number 1).
    std::uint32_t shownMask() const;

    // Sets the translation count, sizes the flags (all shown) and every
    // line's translation entries.
    void setTranslationCount(std::uint32_t count);

    SafeArray<TextLine> lines;

private:
    std::uint32_t translationTotal = 0;
    SafeArray<std::uint8_t> shown;  // 1 = shown, 0 = hidden
};

class BookModel {
public:
    virtual ~BookModel() = default;

    // Reads "book.txt" (or takes the error text when it can't be opened),
    // splits it into lines and words, reads the translation files, fills the
    // synchronisation table, registers the word-form markers and computes the
    // totals. False only when the lines could not be allocated.
    // The folder defaults to the current folder.
    bool load(const std::filesystem::path& folder = {});
    // Whether load found "book.txt" (false: the lines hold the error text).
    bool bookFound() const { return textFound; }

    // Line 0's text less its final unit (the carriage return).
    std::u16string windowTitle() const;

    std::int32_t totalChars = 0;
    std::int32_t totalMarkers = 0;
    BookText text;
    FragmentTable fragments;
    const SafeArray<WordFormList>* formLists = nullptr;  // not owned

private:
    bool textFound = false;
};

// The program's one book model.
BookModel& bookModel();

// The book text used when "book.txt" can't be opened (ends in two spaces).
extern const char16_t bookMissingText[];

// The two word-form lists (lower case, capitalised), built on first use and
// kept for the whole run.
const SafeArray<WordFormList>& wordFormLists();

// The pieces of load, for tests.
// Splits the text into the lines of book, which must already hold 1 + the
// number of line feeds elements; each line is split into words.
void splitLines(const WideText& units, SafeArray<TextLine>& lines);
// Words end at spaces (U+0020) only. A no-break space (U+00A0), which French
// typesetting puts before ; : ! ? and the closing guillemet and after the
// opening one, stays inside its word, so no display line breaks there; the
// word's units are still one cell each, so character p of a line stays cell
// lineStartCell + p.
void splitWords(TextLine& line);
// The number of translation files "book_t1.txt", "book_t2.txt", ... present
// before the first gap.
std::uint32_t probeTranslations(const std::filesystem::path& folder);
std::u16string translationFileName(std::uint32_t number);
// Parses one translation file's units into entry t of every line (entries
// must already be sized). Never reads outside units.
void parseTranslation(const WideText& units, std::uint32_t t, SafeArray<TextLine>& lines);
// Sets marker slot of line to the range first..last of list listIndex and
// finds the form the line shows there.
void registerMarker(TextLine& line, std::int64_t slot, const SafeArray<WordFormList>& lists,
                    std::int32_t listIndex, std::int32_t first, std::int32_t last);
