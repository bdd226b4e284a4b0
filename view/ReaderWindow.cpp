/*
 * Sets up the reader window and its four view components, and handles the scroll commands,
 * translation switches, chapter jumps and start-up. The key and scroll-bar handlers switch
 * autoScroll off before moving the view, so the timer stops creeping after the voice until
 * followPlayback switches it on again; then they repaint. initialize loads the book, sizes the
 * cell array, lays the text out and builds the regions that the click handlers search.
 */
#include "view/ReaderWindow.h"

#include "book/Chapters.h"
#include "shell/SettingsFile.h"

ReaderWindow::ReaderWindow()
    : BaseWindow(u"Lectorio", 3),
      layout(*this),
      sentenceMarker(*this),
      translationBalloon(*this),
      textPane(*this),
      picturePane(*this) {
    // The list's order is the drawing order: pictures under the text, then the marker and the
    // balloon on top.
    components.resize(4);
    components.at(0) = &picturePane;
    components.at(1) = &textPane;
    components.at(2) = &sentenceMarker;
    components.at(3) = &translationBalloon;
}

ReaderWindow::~ReaderWindow() {
    // Reset in the body, so the player ends while every member and base of the window still
    // exists.
    player.reset();  // its threads call into the window
}

void ReaderWindow::pageDown() {
    setAutoScroll(false);
    scrollDown(pageStep, true);
    invalidate();
}

void ReaderWindow::pageUp() {
    setAutoScroll(false);
    scrollUp(pageStep, true);
    invalidate();
}

void ReaderWindow::lineDown() {
    setAutoScroll(false);
    scrollDown(lineStep, true);
    invalidate();
}

void ReaderWindow::lineUp() {
    setAutoScroll(false);
    scrollUp(lineStep, true);
    invalidate();
}

void ReaderWindow::thumbPosition(int position) {
    setAutoScroll(false);
    setScrollPos(static_cast<std::int16_t>(position));
    invalidate();
}

void ReaderWindow::setTranslationShown(int index, bool shown) {
    BookText& book = bookModel().text;
    std::int32_t first = 0;
    // Taken before setShown, so switching a translation on makes it current only when none was
    // shown before.
    const bool anyShownBefore = book.firstShown(first);
    book.setShown(index, shown);
    if (shown) {
        if (!anyShownBefore) {
            currentTranslation = index;
        }
    } else if (index == currentTranslation) {
        // The current one was hidden, so current moves to whatever firstShown now reports among
        // those still shown.
        book.firstShown(first);
        currentTranslation = first;
    }
    settings::writeInt(settings::translationsKey, book.shownMask());
}

void ReaderWindow::goToChapter(unsigned commandId) {
    const Chapter& chapter = chapters().at(chapterIndexFromCommand(commandId));
    const int top = textPane.cells.at(chapter.seekOffset).y;
    const int offset = scrollOffset();
    // The scroll helpers move by a distance: offset 1200 and chapter top 800 give scrollUp(400).
    if (offset < top) {
        scrollDown(top - offset, true);
    } else {
        scrollUp(offset - top, true);
    }
    invalidate();
}

int ReaderWindow::documentHeight() {
    const std::uint32_t count = textPane.cells.count();
    return count == 0 ? 0 : textPane.cells.at(count - 1).y;
}

void ReaderWindow::initialize() {
    BookModel& model = bookModel();
    model.load(folder);
    // Sized before layout, because placeRow and the region builders write and read cells by index.
    textPane.cells.resize(static_cast<std::uint32_t>(model.totalChars));

    // The font must exist before layoutBook, whose measure step asks font slot 0 for the space
    // width and the row height.
    createFont(0, textFontHeight);
    layout.layoutBook(model.text);
    updateScrollRange();
    layout.buildSentenceRegions(model.text);
    layout.buildFragmentRegions(model.fragments);
    const std::u16string title = model.windowTitle();
    setTitle(title.c_str());
    setMaxScrollOffset(documentHeight());

    startTimer(100);
    if (!model.bookFound()) {
        // The view holds only the error line: restoring would clamp the
        // reader's place to its height and write that back, losing it.
        return;
    }
    int stored = settings::readInt(positionKeyName(), 0);
    if (stored < 0) {
        stored = 0;  // a hand-edited negative offset would leave the view above the book
    }
    // layoutBook left the offset at 0, so scrolling down by the stored value lands on it.
    scrollDown(stored, true);
}
