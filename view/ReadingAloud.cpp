// Reading aloud: the right click that starts and stops it, the colouring of
// the fragment being heard, and the view creeping after it.
//
// The player reports on its own threads; what they touch here is atomic (the
// cells' colours, currentFirstCell, currentLastCell, playing, autoScroll,
// the scroll offset and the client height) or goes through the thread-safe
// paths (recolourCells' invalidation, postTitle). Order matters where a
// report races a stop: playing is cleared before the player is stopped, and
// stop returns only once a report under way has returned, so no fragment is
// coloured after the stop has uncoloured the last one.

#include "book/BookModel.h"
#include "view/Colours.h"
#include "view/ReaderWindow.h"

void ReaderWindow::onRightClick() {
    setAutoScroll(false);
    if (playing.load()) {
        stopReading();
        return;
    }
    int x = 0;
    int y = 0;
    mousePosition(x, y);
    std::uint32_t k = 0;
    if (!regionAt(layout.fragmentRegions, x, y, k)) {
        return;
    }
    if (!player) {
        player = std::make_unique<FragmentSoundPlayer>(*this, bookModel().fragments);
        player->setBookFolder(bookFolder());
    }
    // Before the run starts: its first report may come at once.
    playing.store(true);
    player->playFrom(static_cast<std::int32_t>(k));
}

void ReaderWindow::stopReading() {
    playing.store(false);
    if (player) {
        player->stop();
    }
    textPane.recolourCells(colours::text(), currentFirstCell.load(), currentLastCell.load());
}

void ReaderWindow::highlightFragment(std::int32_t k) {
    if (!playing.load()) {
        return;  // a report that comes after the user stopped
    }
    Fragment fragment;
    if (!bookModel().fragments.copyFragment(k, fragment) || fragment.valid != 1) {
        return;
    }
    const std::uint32_t lineStart = layout.lineStartCell.at(fragment.line);
    const std::uint32_t first = lineStart + static_cast<std::uint32_t>(fragment.first);
    const std::uint32_t last = lineStart + static_cast<std::uint32_t>(fragment.last);
    currentFirstCell.store(first);
    currentLastCell.store(last);
    textPane.recolourCells(colours::reading, first, last);
    followPlayback(last);
    if (titleShowsFailure.exchange(false)) {
        postTitle(bookModel().windowTitle());  // reading goes again
    }
}

void ReaderWindow::unhighlightFragment(std::int32_t k) {
    Fragment fragment;
    if (!bookModel().fragments.copyFragment(k, fragment) || fragment.valid != 1) {
        return;
    }
    const std::uint32_t lineStart = layout.lineStartCell.at(fragment.line);
    textPane.recolourCells(colours::text(), lineStart + static_cast<std::uint32_t>(fragment.first),
                           lineStart + static_cast<std::uint32_t>(fragment.last));
}

void ReaderWindow::readingFailed(const std::u16string& reason) {
    // The read thread, with no other report under way: reading stops here as
    // if the user had stopped it.
    playing.store(false);
    setAutoScroll(false);
    textPane.recolourCells(colours::text(), currentFirstCell.load(), currentLastCell.load());
    titleShowsFailure.store(true);
    postTitle(bookModel().windowTitle() + u" \u2014 " + reason);
}

void ReaderWindow::followPlayback(std::uint32_t cell) {
    const int top = textPane.cells.at(cell).y;
    const int offset = scrollOffset();
    if (top > offset + clientHeight() - followMargin && playing.load()) {
        setAutoScroll(true);
    } else if (top < offset + followMargin) {
        setAutoScroll(false);
    }
}

void ReaderWindow::onTimer(unsigned) {
    followPlayback(currentFirstCell.load());
    if (autoScrolling()) {
        const int before = scrollOffset();
        scrollDown(creepStep, true);
        if (scrollOffset() != before) {
            invalidate();  // at the end of the book there is nothing new to show
        }
    }
}

void ReaderWindow::onDestroy() {
    playing.store(false);
    player.reset();
}
