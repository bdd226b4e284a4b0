#pragma once
// The component that draws the laid-out text: it owns the cells and knows
// which of them are visible.

#include <cstdint>

#include "base/SafeArray.h"
#include "platform/Types.h"
#include "shell/ViewComponent.h"
#include "view/TextCell.h"

class ReaderWindow;

class TextPane : public ViewComponent {
public:
    // The longest run of letters drawn with one text call; a longer one is
    // drawn in pieces, each from its own first cell.
    static constexpr std::uint32_t runBufferSize = 248;

    explicit TextPane(ReaderWindow& window) : owner(window) {}

    // After a scroll up the visible range is searched from the first cell,
    // after a scroll down from the current first visible cell.
    void onScrollUp(int pixels) override;
    void onScrollDown(int pixels) override;
    // Every display line wholly inside the window, in runs: letters and
    // apostrophes together in the colour of the run's first cell, every other
    // character alone, spaces and no-break spaces skipped.
    void draw(platform::DrawContext* context) override;

    // firstVisibleCell := the first cell, from `from` on, whose top is at or
    // below the scroll offset (the cell count when none is); visibleEnd := the
    // first cell after it whose bottom passes the client height measured from
    // that top. Lines partly outside the window are left out.
    // Cell tops never decrease in cell order, so both are binary searches; a
    // `from` that is already past the answer (the view moved up without being
    // told) searches from the first cell instead.
    void updateVisibleRange(std::uint32_t from);

    // Sets the colour of cells first..last and asks for a repaint of the
    // range's part on its last display line (a paint pass redraws everything,
    // so the lines before it follow). Any thread.
    void recolourCells(platform::Color colour, std::uint32_t first, std::uint32_t last);

    // The first visible cell whose rectangle holds the document point: its
    // left and top edges included, its right and bottom edges left to the
    // next cell, so that every pixel of a word belongs to one of its
    // letters. False when no visible cell holds it.
    bool cellAt(int x, int y, std::uint32_t& index) const;
    // The word around cell c for the dictionary: the run of word characters
    // (view/WordCharacters.h) that holds c, first..last inclusive; false
    // when c holds none, or the run is a single character. A run is taken
    // up to 63 characters, counted from c's side.
    bool wordAt(std::uint32_t c, std::uint32_t& first, std::uint32_t& last) const;
    // The longest word wordAt gives.
    static constexpr std::int64_t longestWord = 63;

    // The last visible cell; below firstVisibleCell when none is visible.
    std::int64_t lastVisibleCell() const { return std::int64_t{visibleEnd} - 1; }

    SafeArray<TextCell> cells;
    std::uint32_t firstVisibleCell = 0;
    std::uint32_t visibleEnd = 0;  // one past the last visible cell

private:
    ReaderWindow& owner;
};
