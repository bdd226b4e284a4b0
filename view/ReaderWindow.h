#pragma once
// The main window specialised as the book reader: it loads the book, lays it
// out as justified paragraphs with the illustrations between them, draws it
// through its components and moves it by keys, wheel, scroll bar and chapter.
//
// Layout (view/TextLayout.cpp). The book is laid out once, for the desktop's
// width, into one TextCell per character: book line i starts at cell
// lineStartCell[i], and each word gives one cell per character followed by
// one separator cell, so character p of line i is cell lineStartCell[i] + p.
// The text column runs from textLeft (desktop width / 16) to textLimit
// (desktop width - 2 * textLeft). A book line's first display line is
// indented by 8 word gaps; every display line but a book line's last is
// justified flush to textLimit, the spare pixels going one each to its first
// gaps; display lines follow each other at one and a half row heights. A word
// too wide for the column gets a display line of its own and runs past
// textLimit. An illustration takes the room its table row gives after its
// anchor line, whether or not its bitmap could be loaded.
//
// Threads: the user-interface thread does everything here, except that the
// player's threads (reading aloud) recolour cells, read the scroll offset and
// the current cells and switch autoScroll; those values are atomic.

#include <atomic>
#include <cstdint>
#include <string>

#include "book/BookModel.h"
#include "book/FragmentTable.h"
#include "book/SafeArray.h"
#include "shell/BaseWindow.h"
#include "view/PicturePane.h"
#include "view/SentenceMarker.h"
#include "view/TextCell.h"
#include "view/TextPane.h"
#include "view/TranslationBalloon.h"

class ReaderWindow : public BaseWindow {
public:
    // Steps of the reader's scroll input, in pixels.
    static constexpr int lineStep = 20;
    static constexpr int pageStep = 300;
    // Height of the text font (font slot 0).
    static constexpr int textFontHeight = 24;

    ReaderWindow();
    ~ReaderWindow() override;

    void pageDown() override;
    void pageUp() override;
    void lineDown() override;
    void lineUp() override;
    // Sets the scroll bar's position only; the view stays where it is.
    void thumbPosition(int position) override;
    void setTranslationShown(int index, bool shown) override;
    void setDictionaryLanguage(int index) override { dictionaryLanguage = index; }
    std::u16string_view positionKeyName() const override { return u"MaravelVertshift"; }
    // Scrolls so that the chapter's first cell is at the top (as far as the
    // document allows), saving the position, and repaints.
    void goToChapter(unsigned commandId) override;
    void openBookPage() override {}
    // Loads and lays out the book, then returns to the stored reading position.
    void initialize() override;
    // The document y of the top of the last cell.
    int documentHeight() override;

    // Layout (view/TextLayout.cpp).
    void measureLayout();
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

    bool autoScrolling() const { return autoScroll.load(std::memory_order_relaxed); }
    void setAutoScroll(bool on) { autoScroll.store(on, std::memory_order_relaxed); }
    std::int32_t translationInUse() const { return currentTranslation; }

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

    // Constructed in this order; drawn in the order picture, text, marker, balloon.
    SentenceMarker sentenceMarker;
    TranslationBalloon translationBalloon;
    TextPane textPane;
    PicturePane picturePane;

private:
    // The x a display line starts at: indented for the line's first word.
    int rowStart(std::uint32_t firstWord) const {
        return firstWord == 0 ? textLeft + 8 * wordGap : textLeft;
    }
    // The width of a word for the line break (see fitRow).
    int wordWidth(const TextLine& line, std::uint32_t w);

    // True while the view creeps after the fragment being heard; every user
    // scroll step but thumb dragging switches it off.
    std::atomic<bool> autoScroll{false};
    std::int32_t currentTranslation = 0;
    int dictionaryLanguage = 0;
};
