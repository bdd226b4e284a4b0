/*
 * Lays the book out as justified display rows in the text pane's cells, then maps sentences and
 * fragments to rectangles over those cells. layoutBook measures the desktop and font and walks the
 * book lines. For each line it records the first cell in lineStartCell, breaks the line into rows
 * with fitRow, writes them with placeRow, and hands the current y to the picture placement. The
 * region builders must run after layoutBook: addRegion adds a region's character offsets to its
 * line's start cell and reads the cells' positions.
 */
#include "view/TextLayout.h"

#include <algorithm>

#include "book/Pictures.h"
#include "view/Colours.h"
#include "view/ReaderWindow.h"

void TextLayout::measureLayout() {
    window.desktopSize(desktopWidth, desktopHeight);
    // A 1920-pixel desktop gives textLeft 120 and textLimit 1920 - 240 = 1680.
    textLeft = desktopWidth / 16;
    textLimit = desktopWidth - 2 * textLeft;
    wordGap = window.charWidth(u' ', 0) + 1;
    rowHeight = window.lineHeight(0);
}

void TextLayout::layoutBook(const BookText& book) {
    measureLayout();
    std::int32_t y = 2 * rowHeight;
    std::uint32_t cellCursor = 0;
    lineStartCell.resize(book.lines.count());
    const PicturePlacement placement(window.bookFolder());
    SafeArray<Picture>& pictures = window.picturePane.pictures;
    placement.reset(pictures);
    for (std::uint32_t i = 0; i < book.lines.count(); ++i) {
        lineStartCell.at(i) = cellCursor;
        layoutLine(book.line(i), y, cellCursor);
        placement.place(pictures, static_cast<std::int32_t>(i), y);
    }
    // The view returns to the top and the pane's visible range to cell 0; initialize then restores
    // the reader's place.
    window.setScrollOffset(0);
    window.textPane.firstVisibleCell = 0;
    window.textPane.updateVisibleRange(0);
}

void TextLayout::layoutLine(const TextLine& line, std::int32_t& y, std::uint32_t& cellCursor) {
    std::uint32_t word = 0;
    RowFit fit;
    // A do-while, so a book line without words still advances y by one row spacing: 1.5 row
    // heights, 42 for rowHeight 28.
    do {
        fit = fitRow(line, word);
        placeRow(line, word, fit, y, cellCursor);
        word += fit.words;
        y += rowHeight + rowHeight / 2;
    } while (!fit.endOfLine);
}

int TextLayout::wordWidth(const TextLine& line, std::uint32_t w) {
    const WordSpan& word = line.words.at(w);
    // A word that starts one unit after a word-form marker's first unit is
    // left out of the line break.
    for (std::uint32_t m = 0; m < line.markers.count(); ++m) {
        if (word.start == line.markers.at(m).first + 1) {
            return 0;
        }
    }
    int width = 0;
    for (std::int32_t p = 0; p < word.length; ++p) {
        width += unitWidth(line.text.at(std::int64_t{word.start} + p));
    }
    return width;
}

int TextLayout::unitWidth(char16_t c) const {
    return c == noBreakSpace ? wordGap : window.charWidth(c, 0);
}

TextLayout::RowFit TextLayout::fitRow(const TextLine& line, std::uint32_t start) {
    const std::uint32_t count = line.words.count();
    const int startX = rowStart(start);
    RowFit fit;
    if (start >= count) {
        fit.remaining = textLimit - startX;
        fit.endOfLine = true;
        return fit;
    }
    int x = startX;
    std::uint32_t k = start;
    bool full = false;
    int width = 0;
    // Takes words while each fits before textLimit, adding a gap after each one. The first word
    // that does not fit ends the row and takes back the previous gap. With startX 100, textLimit
    // 1000, wordGap 10 and words 300 wide, x reaches 410 and then 720. The third word would end at
    // 1020, so x drops to 710, the row holds 2 words and remaining is 290.
    while (true) {
        width = wordWidth(line, k);
        if (x + width > textLimit) {
            full = true;
            x -= wordGap;  // the gap after the previous word
        } else {
            ++k;
            x += width + wordGap;
        }
        if (k >= count) {
            fit.endOfLine = true;
            break;
        }
        if (full) {
            break;
        }
    }
    if (full && k == start) {
        // A word wider than the column gets a display line of its own.
        k = start + 1;
        // x counts that word alone, so remaining is clamped to 0 below when the word overflows the
        // column.
        x = startX + width;
        fit.endOfLine = k >= count;
    }
    fit.words = k - start;
    fit.remaining = std::max(0, textLimit - x);
    return fit;
}

void TextLayout::placeRow(const TextLine& line, std::uint32_t start, const RowFit& fit,
                          std::int32_t y, std::uint32_t& cellCursor) {
    const std::uint32_t n = fit.words;
    int gap = wordGap;
    std::uint32_t extra = 0;
    if (fit.endOfLine) {
        gap = wordGap;  // the last display line of a book line is not justified
    } else if (n <= 1) {
        // One word on a row that is not the line's last: its separator takes the whole slack, with
        // no word gap added.
        gap = fit.remaining;
    } else {
        const auto remaining = static_cast<std::uint32_t>(fit.remaining);
        // The slack is shared over the n - 1 gaps between words: 290 over 1 gap widens it to 300;
        // 290 over 3 gaps adds 96 to each and leaves extra at 2.
        gap = static_cast<int>(remaining / (n - 1)) + wordGap;
        extra = remaining % (n - 1);
    }
    const platform::Color colour = colours::text();
    int x = rowStart(start);
    for (std::uint32_t j = start; j < start + n; ++j) {
        const WordSpan& word = line.words.at(j);
        for (std::int32_t p = 0; p < word.length; ++p) {
            const char16_t c = line.text.at(std::int64_t{word.start} + p);
            // A word's units fill consecutive cells from cellCursor and one separator cell
            // follows, so a word of length L takes L + 1 cells.
            TextCell& cell = window.textPane.cells.at(std::int64_t{cellCursor} + p);
            cell.kind = 1;
            cell.character = c;
            cell.x = x;
            cell.y = y;
            cell.width = unitWidth(c);
            cell.height = rowHeight;
            cell.setColour(colour);
            x += cell.width;
        }
        cellCursor += static_cast<std::uint32_t>(std::max(0, word.length));
        TextCell& separator = window.textPane.cells.at(cellCursor);
        separator.kind = 0;
        separator.character = u' ';
        separator.x = x;
        separator.y = y;
        separator.width = gap;
        separator.height = rowHeight;
        separator.setColour(colour);
        x += gap;
        // Each leftover pixel moves the next word one pixel right after one of the first
        // separators; the separators themselves keep width gap.
        if (extra > 0) {
            ++x;
            --extra;
        }
        ++cellCursor;
    }
}

void TextLayout::buildSentenceRegions(const BookText& book) {
    std::uint32_t count = 0;
    for (std::uint32_t j = 0; j < book.lines.count(); ++j) {
        // Sentence boundaries come from translation 0 alone. This pass only counts them to size
        // the array, and the next numbers the regions in book order.
        count += book.line(j).translations.at(0).count();
    }
    sentenceRegions.resize(count);
    std::uint32_t k = 0;
    for (std::uint32_t j = 0; j < book.lines.count(); ++j) {
        const TranslationEntry& pieces = book.line(j).translations.at(0);
        for (std::uint32_t s = 0; s < pieces.count(); ++s) {
            addRegion(sentenceRegions, pieces.at(s).first, pieces.at(s).last,
                      static_cast<std::int32_t>(j), static_cast<std::int32_t>(s), k++);
        }
    }
}

void TextLayout::buildFragmentRegions(const FragmentTable& table) {
    fragmentRegions.resize(table.count());
    std::int32_t previousLine = -1;
    std::int32_t subIndex = 0;
    for (std::uint32_t j = 0; j < table.count(); ++j) {
        const Fragment& fragment = table.at(j);
        // subIndex restarts at 0 whenever a fragment's line differs from the previous one's, so a
        // line's fragments are numbered consecutively only where they follow one another in the
        // table.
        subIndex = fragment.line == previousLine ? subIndex + 1 : 0;
        previousLine = fragment.line;
        addRegion(fragmentRegions, fragment.first, fragment.last, fragment.line, subIndex, j);
    }
}

void TextLayout::addRegion(SafeArray<TextRegion>& list, std::int32_t first, std::int32_t last,
                           std::int32_t line, std::int32_t subIndex, std::uint32_t k) {
    TextRegion& region = list.at(k);
    region.line = line;
    region.subIndex = subIndex;
    region.first = first;
    region.last = last;

    const SafeArray<TextCell>& cells = window.textPane.cells;
    const std::int64_t lineStart = lineStartCell.at(line);
    const std::int64_t lastCell = std::max<std::int64_t>(0, std::int64_t{cells.count()} - 1);
    // Both ends are clamped into the cell array and d is never before c: with 500 cells, line
    // start 480 and last 30, d becomes 499.
    const std::int64_t c = std::clamp<std::int64_t>(lineStart + first, 0, lastCell);
    const std::int64_t d = std::clamp<std::int64_t>(lineStart + last, c, lastCell);

    int rows = 1;
    std::int64_t h = d;  // the first cell of the second display line
    // Each rise in y between neighbouring cells starts a new display row; h keeps the first cell
    // of the second row.
    for (std::int64_t i = c + 1; i <= d; ++i) {
        if (cells.at(i).y > cells.at(i - 1).y) {
            if (rows == 1) {
                h = i;
            }
            ++rows;
        }
    }
    const auto corner = [](const TextCell& from, const TextCell& to) {
        return platform::Rect{from.x, from.y, to.right(), to.bottom()};
    };

    if (rows == 1) {
        region.rectCount = 1;
        region.rects[0] = corner(cells.at(c), cells.at(d));
        return;
    }
    // Two rows whose parts do not overlap (the last part ends left of where the first begins) need
    // two rectangles. Two overlapping rows, or three or more rows, get a middle one too.
    region.rectCount = rows == 2 && cells.at(d).right() < cells.at(c).x ? 2 : 3;
    // h - 1 is the separator that ends the first display line; h - 2 its last character.
    region.rects[0] = corner(cells.at(c), cells.at(std::max(c, h - 2)));
    std::int64_t lastRowStart = d;
    // Walks back from d while the earlier cell still reaches the last row's bottom, to find that
    // row's first cell.
    while (lastRowStart > c && cells.at(lastRowStart - 1).bottom() >= cells.at(d).bottom()) {
        --lastRowStart;
    }
    platform::Rect& lastRect = region.rects[static_cast<std::size_t>(region.rectCount - 1)];
    lastRect = corner(cells.at(lastRowStart), cells.at(d));
    if (region.rectCount == 2) {
        return;
    }
    platform::Rect& band = region.rects[1];
    if (rows == 2) {
        // Two overlapping rows: the middle rectangle is the strip between them, from the first
        // part's left edge to the last part's right edge.
        band = {region.rects[0].left, region.rects[0].bottom, lastRect.right, lastRect.top};
        return;
    }
    // Three or more rows: the middle rectangle spans from the second row's first cell to the last
    // character of the row before the last. The first and last rectangles are then stretched to
    // touch it.
    band = corner(cells.at(h), cells.at(std::max(h, lastRowStart - 2)));
    region.rects[0].right = band.right;
    region.rects[0].bottom = band.top;
    lastRect.top = band.bottom;
}
