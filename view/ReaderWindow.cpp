#include "view/ReaderWindow.h"

#include "book/TextFile.h"
#include "shell/SettingsFile.h"

namespace {

const char16_t* const missingBookText =
    u"Error - the file book.txt is not found. Please check that all necessary files are in the "
    u"same directory with the file Lectorios.exe.  ";

// The book's lines without their line feeds (a carriage return stays), or the
// one error line.
std::vector<std::u16string> readBookLines() {
    WideText units;
    std::u16string text;
    if (readTextFile(u"book.txt", units)) {
        text.assign(units.data() == nullptr ? u"" : units.data(), units.count());
    } else {
        text = missingBookText;
    }
    std::vector<std::u16string> lines;
    std::size_t start = 0;
    while (true) {
        const std::size_t end = text.find(u'\n', start);
        std::u16string line = text.substr(start, end == std::u16string::npos ? end : end - start);
        lines.push_back(std::move(line));
        if (end == std::u16string::npos) {
            break;
        }
        start = end + 1;
    }
    return lines;
}

} // namespace

void LinesPane::draw(platform::DrawContext* context) {
    if (context == nullptr || owner.lineAdvance() <= 0) {
        return;
    }
    const int offset = owner.scrollOffset();
    const int bottom = owner.clientRect().bottom;
    owner.selectFont(0);
    context->setBackgroundOpaque(true);
    context->setBackgroundColor(platform::systemColor(platform::SystemColor::window));
    context->setTextColor(platform::systemColor(platform::SystemColor::windowText));
    const auto& lines = owner.lines();
    const int advance = owner.lineAdvance();
    // Only the lines that reach into the client area.
    std::size_t first = static_cast<std::size_t>(offset > 0 ? offset / advance : 0);
    for (std::size_t i = first; i < lines.size(); ++i) {
        const int y = static_cast<int>(i) * advance - offset;
        if (y >= bottom) {
            break;
        }
        std::u16string_view text = lines[i];
        if (!text.empty() && text.back() == u'\r') {
            text.remove_suffix(1);
        }
        context->textOut(owner.textLeft, y, text);
    }
}

ReaderWindow::ReaderWindow() : BaseWindow(u"Lectorio", 3), linesPane(*this) {
    components.resize(1);
    components.at(0) = &linesPane;
}

ReaderWindow::~ReaderWindow() = default;

void ReaderWindow::pageDown() {
    setAutoScroll(false);
    scrollDown(300, true);
    invalidate();
}

void ReaderWindow::pageUp() {
    setAutoScroll(false);
    scrollUp(300, true);
    invalidate();
}

void ReaderWindow::lineDown() {
    setAutoScroll(false);
    scrollDown(20, true);
    invalidate();
}

void ReaderWindow::lineUp() {
    setAutoScroll(false);
    scrollUp(20, true);
    invalidate();
}

void ReaderWindow::thumbPosition(int position) {
    setAutoScroll(false);
    setScrollPos(static_cast<std::int16_t>(position));
    invalidate();
}

void ReaderWindow::setTranslationShown(int, bool) {
    // No translations are loaded yet.
}

void ReaderWindow::goToChapter(unsigned) {
    // No chapter table yet.
}

int ReaderWindow::documentHeight() {
    if (bookLines.empty()) {
        return 0;
    }
    return static_cast<int>(bookLines.size() - 1) * lineAdvance();
}

void ReaderWindow::initialize() {
    bookLines = readBookLines();
    int desktopWidth = 0;
    int desktopHeight = 0;
    desktopSize(desktopWidth, desktopHeight);
    textLeft = desktopWidth / 16;
    createFont(0, 24);
    rowHeight = lineHeight(0);
    updateScrollRange();
    std::u16string title = bookLines.empty() ? std::u16string() : bookLines.front();
    if (!title.empty()) {
        title.pop_back(); // the line's carriage return (or the error line's last space)
    }
    setTitle(title.c_str());
    setMaxScrollOffset(documentHeight());
    int stored = settings::readInt(positionKeyName(), 0);
    if (stored < 0) {
        stored = 0; // a hand-edited negative offset would leave the view above the book
    }
    startTimer(100);
    scrollDown(stored, true);
}
