/*
 * Draws and hit-tests the laid-out cells. updateVisibleRange keeps firstVisibleCell..visibleEnd in
 * step with the scroll offset by binary search over cell tops. draw and cellAt work only inside
 * that range, and wordAt grows a word outward from the cell cellAt found.
 */
#include "view/TextPane.h"

#include <algorithm>

#include "platform/DrawContext.h"
#include "view/Colours.h"
#include "view/ReaderWindow.h"
#include "view/WordCharacters.h"

namespace {

// The first index in [begin, end) for which keep() is false; keep must hold
// for a prefix of the range.
template <typename Keep>
std::uint32_t partitionPoint(std::uint32_t begin, std::uint32_t end, Keep keep) {
    while (begin < end) {
        // Taking the midpoint as begin plus half the gap cannot overflow; with begin 0, end 5 and
        // keep true for 0..2, the middles 2, 4 and 3 return 3.
        const std::uint32_t middle = begin + (end - begin) / 2;
        if (keep(middle)) {
            begin = middle + 1;
        } else {
            end = middle;
        }
    }
    return begin;
}

}  // namespace

void TextPane::onScrollUp(int) {
    // The offset went down, so the first visible cell may lie before the current one.
    updateVisibleRange(0);
}

void TextPane::onScrollDown(int) {
    updateVisibleRange(firstVisibleCell);
}

void TextPane::updateVisibleRange(std::uint32_t from) {
    const std::uint32_t count = cells.count();
    const int offset = owner.scrollOffset();
    std::uint32_t begin = std::min(from, count);
    // A cell before begin that is already at or below the offset means the answer lies earlier,
    // which a search from begin would miss.
    if (begin > 0 && cells.at(begin - 1).y >= offset) {
        begin = 0;
    }
    firstVisibleCell =
        partitionPoint(begin, count, [&](std::uint32_t i) { return cells.at(i).y < offset; });
    // When no cell reaches the offset, both bounds end at the count and the range is empty.
    if (firstVisibleCell >= count) {
        visibleEnd = count;
        return;
    }
    // The sum is in 64 bits so it cannot overflow; with the first visible top at 105 and a client
    // height of 400, cells whose bottom is at most 505 are visible.
    const std::int64_t limit =
        std::int64_t{cells.at(firstVisibleCell).y} + owner.clientRect().height();
    visibleEnd = partitionPoint(firstVisibleCell, count,
                                [&](std::uint32_t i) { return cells.at(i).bottom() <= limit; });
}

void TextPane::draw(platform::DrawContext* context) {
    if (context == nullptr) {
        return;
    }
    updateVisibleRange(firstVisibleCell);
    owner.selectFont(0);
    context->setBackgroundColor(platform::systemColor(platform::SystemColor::window));
    context->setBackgroundOpaque(true);

    const int offset = owner.scrollOffset();
    const std::uint32_t end = std::min(visibleEnd, cells.count());
    char16_t run[runBufferSize];
    std::uint32_t i = firstVisibleCell;
    while (i < end) {
        const TextCell& cell = cells.at(i);
        std::uint32_t length = 1;
        std::uint32_t next = i + 1;
        run[0] = cell.character;
        if (isLetter(cell.character)) {
            // Letters and apostrophes, as far as the buffer reaches.
            while (i + length < end && length < runBufferSize) {
                const char16_t c = cells.at(i + length).character;
                if (!isLetter(c) && c != u'\'') {
                    break;
                }
                run[length++] = c;
            }
            next = i + length;
            // Only one space cell, the word's separator, is skipped here; any further one goes
            // through the blank branch.
            if (next < end && isSpace(cells.at(next).character)) {
                ++next;  // the space after the run is not drawn
            }
        } else if (isSpace(cell.character)) {
            i = next;  // blank: nothing to draw, and the next run starts on its own
            continue;
        }
        context->setTextColor(cell.colour());
        context->textOut(cell.x, cell.y - offset, std::u16string_view(run, length));
        i = next;
    }
}

void TextPane::recolourCells(platform::Color colour, std::uint32_t first, std::uint32_t last) {
    platform::Rect area;
    const int offset = owner.scrollOffset();
    // On an empty pane, or with first past last, area keeps its default value and is still
    // invalidated.
    if (cells.count() > 0 && first <= last) {
        last = std::min(last, cells.count() - 1);
        int previousBottom = 0;
        for (std::uint32_t i = first; i <= last; ++i) {
            TextCell& cell = cells.at(i);
            cell.setColour(colour);
            // A change of bottom starts a new display line, so area restarts there: for cells
            // 10..14 with 13 and 14 on the next line, area spans from 13's left to 14's right.
            if (i == first || cell.bottom() != previousBottom) {
                area.left = cell.x;
                area.top = cell.y - offset;
                area.bottom = cell.bottom() - offset;
            }
            area.right = cell.right();
            previousBottom = cell.bottom();
        }
    }
    owner.invalidateRect(area);
}

bool TextPane::cellAt(int x, int y, std::uint32_t& index) const {
    const std::uint32_t end = std::min(visibleEnd, cells.count());
    // Only visible cells are searched, so a point on a partly shown line finds nothing.
    for (std::uint32_t i = firstVisibleCell; i < end; ++i) {
        const TextCell& cell = cells.at(i);
        if (cell.x <= x && x < cell.right() && cell.y <= y && y < cell.bottom()) {
            index = i;
            return true;
        }
    }
    return false;
}

bool TextPane::wordAt(std::uint32_t c, std::uint32_t& first, std::uint32_t& last) const {
    // Indices before the first or past the last cell read the empty default
    // cell, which ends any word.
    const auto word = [this](std::int64_t i) { return isWordCharacter(cells.at(i).character); };
    if (!word(c)) {
        return false;
    }
    // Down first, then up, as long as the word stays within its longest.
    std::int64_t from = c;
    std::int64_t to = c;
    // Growing down first keeps the start side of a word longer than 63: with 40 letters before c,
    // from moves 40 back and to then gains 22.
    while (to - from + 1 < longestWord && word(from - 1)) {
        --from;
    }
    while (to - from + 1 < longestWord && word(to + 1)) {
        ++to;
    }
    if (to == from) {
        return false;  // one character is no word to look up
    }
    first = static_cast<std::uint32_t>(from);
    last = static_cast<std::uint32_t>(to);
    return true;
}
