// The reader's left click (the translation balloon) and its double click
// (the dictionary look-up of a word).

#include <string>

#include "shell/Browser.h"
#include "view/Colours.h"
#include "view/ReaderWindow.h"

// One state, made on first use, is shared by the click handler and showTranslation across calls.
BalloonState& balloonState() {
    static BalloonState state;
    return state;
}

void ReaderWindow::onLeftClick() {
    setAutoScroll(false);
    BalloonState& state = balloonState();
    // A non-empty balloonText marks a balloon on screen; every click removes it before deciding
    // what to show.
    if (balloonText.count() > 0) {
        sentenceMarker.clear();
        translationBalloon.hide(static_cast<std::uint32_t>(state.lastBalloon));
        invalidate();
        balloonText.resize(0);
    }
    int x = 0;
    int y = 0;
    mousePosition(x, y);
    const bool hit = regionAt(layout.sentenceRegions, x, y, state.lastHit);
    const BookText& book = bookModel().text;
    const std::uint32_t count = book.translationCount();
    std::int32_t first = 0;
    const bool anyShown = book.firstShown(first);
    // A click outside every sentence, or with no translation shown, leaves the balloon closed.
    if (!hit || !anyShown) {
        state.balloonOpen = false;
        return;
    }
    if (!state.balloonOpen) {
        state.balloonRegion = state.lastHit;
        state.balloonOpen = true;
    } else {
        // Clicking another sentence only closes the balloon; opening one takes a further click.
        if (state.lastHit != state.balloonRegion || count == 0) {
            state.balloonOpen = false;  // closed; the next click on a sentence opens one
            return;
        }
        // The same sentence again: the next translation that is shown, or
        // closed after the last one.
        std::int64_t t = 0;
        // Steps currentTranslation to the next shown one: with 3 translations, 0 and 2 shown and 0
        // current, t passes 1 and stops at 2. The next click makes t 3, resets to translation 0
        // and closes.
        do {
            t = std::int64_t{currentTranslation} + 1;
            if (t >= count) {
                book.firstShown(first);
                currentTranslation = first;
                state.balloonOpen = false;
                return;
            }
            currentTranslation = static_cast<std::int32_t>(t);
        } while (!book.isShown(t));
    }
    // The index is kept so that the next click can hide this balloon.
    state.lastBalloon = showTranslation(state.balloonRegion);
}

int ReaderWindow::showTranslation(std::uint32_t r) {
    const TextRegion& region = layout.sentenceRegions.at(r);
    sentenceMarker.setRegion(region);
    const TranslationPiece& piece =
        bookModel().text.piece(region.line, currentTranslation, region.subIndex);
    const std::u16string text(piece.text.view());
    if (text.empty()) {
        // No balloon for a missing piece, and no outline around a sentence
        // without one either.
        sentenceMarker.clear();
        invalidate();
        return balloonState().lastBalloon;
    }
    // Kept in balloonText, whose non-empty state tells the next click that a balloon is open.
    balloonText.assign(text.c_str());
    platform::Point upper;
    platform::Point lower;
    // The anchors come from the outline the marker took from the region.
    sentenceMarker.anchorPoints(upper, lower);
    const std::uint32_t shown =
        translationBalloon.show(upper, lower, balloonText.view(), balloonWrapWidth);
    invalidate();
    return static_cast<int>(shown);
}

void ReaderWindow::onDictionaryClick() {
    int x = 0;
    int y = 0;
    mousePosition(x, y);
    std::uint32_t cell = 0;
    std::uint32_t first = 0;
    std::uint32_t last = 0;
    // Only a visible cell inside a word of two or more characters starts a look-up.
    if (!textPane.cellAt(x, y, cell) || !textPane.wordAt(cell, first, last)) {
        return;
    }
    // The word is recoloured first; its characters are then gathered from the same cells for the
    // browser look-up.
    textPane.recolourCells(colours::dictionary, first, last);
    std::u16string word;
    for (std::uint32_t i = first; i <= last; ++i) {
        word += textPane.cells.at(i).character;
    }
    browser::lookUpWord(word, dictionaryLanguage, browser::bookLanguage);
}

void ReaderWindow::openBookPage() {
    browser::openLink(browser::Link::bookPage);
}
