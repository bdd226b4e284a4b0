#pragma once
// The reader's text layout. The book is laid out once, for the desktop's
// width, into one TextCell per character: book line i starts at cell
// lineStartCell[i], and each word gives one cell per character followed by
// one separator cell, so character p of line i is cell lineStartCell[i] + p.
// The text column runs from textLeft (desktop width / 16) to textLimit
// (desktop width - 2 * textLeft). A book line's first display line is
// indented by 8 word gaps; every display line but a book line's last is
// justified flush to textLimit, the spare pixels going one each to its first
// gaps; display lines follow each other at one and a half row heights. A
// no-break space inside a word takes a plain word gap and is never stretched,
// so "« Demain ! »" keeps its spacing on a justified line. A word
// too wide for the column gets a display line of its own and runs past
// textLimit. An illustration takes the room its table row gives after its
// anchor line, whether or not its bitmap could be loaded.
//
// The layout also builds the two region lists: one region per sentence of
// translation 0 and one per fragment of the synchronisation table.
//
// Threads: built on the user-interface thread before anything else reads it;
// afterwards read-only (the player's threads read lineStartCell).

#include <cstdint>

#include "base/SafeArray.h"
#include "book/BookModel.h"
#include "book/FragmentTable.h"
#include "view/TextCell.h"

class ReaderWindow;

class TextLayout {
public:
    explicit TextLayout(ReaderWindow& window) : window(window) {}

    // Takes the desktop size and the text font's measures (font slot 0).
    void measureLayout();
    // Lays out every book line, places the pictures and puts the view at the
    // top of the book.
    void layoutBook(const BookText& book);
    // Lays out the display lines of book line i from y on, cells from cellCursor on.
    void layoutLine(const TextLine& line, std::int32_t& y, std::uint32_t& cellCursor);

    struct RowFit {
        std::uint32_t words = 0;
        std::int32_t remaining = 0;
        bool endOfLine = false;
    };
    // The words from word `start` on that fit on one display line, the pixels
    // left before textLimit, and whether the line's last word is among them.
    RowFit fitRow(const TextLine& line, std::uint32_t start);
    // Places n words from word `start` at y with the pixels left spread over
    // the gaps (plain gaps on the last display line of a book line).
    void placeRow(const TextLine& line, std::uint32_t start, const RowFit& fit, std::int32_t y,
                  std::uint32_t& cellCursor);

    void buildSentenceRegions(const BookText& book);
    void buildFragmentRegions(const FragmentTable& table);
    // Sets region k of list to first..last of the line and its rectangles.
    void addRegion(SafeArray<TextRegion>& list, std::int32_t first, std::int32_t last,
                   std::int32_t line, std::int32_t subIndex, std::uint32_t k);

    // Measures, fixed by measureLayout.
    int desktopWidth = 0;
    int desktopHeight = 0;
    int textLimit = 0;
    int textLeft = 0;
    int wordGap = 0;
    int rowHeight = 0;

    SafeArray<TextRegion> sentenceRegions;
    SafeArray<TextRegion> fragmentRegions;
    SafeArray<std::uint32_t> lineStartCell;

private:
    // The x a display line starts at: indented for the line's first word.
    int rowStart(std::uint32_t firstWord) const {
        return firstWord == 0 ? textLeft + 8 * wordGap : textLeft;
    }
    // The width of a word for the line break (see fitRow).
    int wordWidth(const TextLine& line, std::uint32_t w);
    // The width of one character's cell: a no-break space takes a plain word
    // gap, whatever the font gives it.
    int unitWidth(char16_t c) const;

    ReaderWindow& window;
};
