// The portable part of every drawing context: its state and who may change it.

#include "platform/DrawContext.h"

#include <algorithm>

namespace platform {
namespace {

// All three selectors share this. It always returns the slot's current handle, and it stores the
// wanted one only on the loop thread, only when it differs, and only when it is none or still
// found in the object table.
template <typename Handle, typename Description, typename Describe>
Handle select(std::atomic<Handle>& slot, Handle wanted, bool loopThread, Describe describe) {
    const Handle previous = slot.load(std::memory_order_relaxed);
    // Calls from other threads leave here without writing, so their selection can never reach the
    // loop thread's drawing.
    if (!loopThread || wanted == previous) {
        return previous;
    }
    Description unused;
    // The lookup only tests whether the handle is still valid; none skips it because it means the
    // default object.
    if (wanted != Handle::none && !describe(wanted, unused)) {
        return previous;  // unknown or deleted: nothing changes
    }
    slot.store(wanted, std::memory_order_relaxed);
    return previous;
}

}  // namespace

DrawContext::DrawContext() : loopThread(std::this_thread::get_id()) {}

FontHandle DrawContext::selectFont(FontHandle wanted) {
    return select<FontHandle, FontDescription>(selectedFont, wanted, onLoopThread(), describeFont);
}

PenHandle DrawContext::selectPen(PenHandle wanted) {
    return select<PenHandle, PenDescription>(selectedPen, wanted, onLoopThread(), describePen);
}

BrushHandle DrawContext::selectBrush(BrushHandle wanted) {
    return select<BrushHandle, Color>(selectedBrush, wanted, onLoopThread(), describeBrush);
}

Color DrawContext::setTextColor(Color color) {
    const Color previous = current.textColor;
    current.textColor = color;
    return previous;
}

Color DrawContext::setBackgroundColor(Color color) {
    const Color previous = current.backgroundColor;
    current.backgroundColor = color;
    return previous;
}

bool DrawContext::setBackgroundOpaque(bool opaque) {
    const bool previous = current.backgroundOpaque;
    current.backgroundOpaque = opaque;
    return previous;
}

DrawState DrawContext::saveState() const {
    DrawState state = current;
    // The copy in current holds stale handle fields, so the snapshot takes the atomics' values
    // instead.
    state.font = font();
    state.pen = pen();
    state.brush = brush();
    return state;
}

void DrawContext::restoreState(const DrawState& state) {
    current = state;
    // The saved handles are stored directly, without select's thread and table checks.
    selectedFont.store(state.font, std::memory_order_relaxed);
    selectedPen.store(state.pen, std::memory_order_relaxed);
    selectedBrush.store(state.brush, std::memory_order_relaxed);
}

int DrawContext::drawText(std::u16string_view text, Rect& rect, unsigned format) {
    std::vector<PlacedLine> lines;
    int width = 0;
    int height = 0;
    // A break at the very end leaves an empty last line: "a\n" is two lines.
    for (std::size_t start = 0; !text.empty();) {
        // For example, "ab\r\ncd" finds end 2, sees a carriage return and line feed, and moves
        // start to 4; a lone "\r" or "\n" moves it past one unit only.
        std::size_t end = text.find_first_of(u"\r\n", start);
        if (end == std::u16string_view::npos) {
            end = text.size();
        }
        const Size size = textExtent(text.substr(start, end - start));
        PlacedLine line;
        line.offset = start;
        line.length = end - start;
        line.width = size.cx;
        line.height = size.cy;
        // Heights add up from rect.top, so each line sits just below the one before it.
        line.y = rect.top + height;
        lines.push_back(line);
        width = std::max(width, size.cx);
        height += size.cy;
        if (end == text.size()) {
            break;
        }
        const bool crlf = text[end] == u'\r' && end + 1 < text.size() && text[end + 1] == u'\n';
        start = end + (crlf ? 2 : 1);
    }
    if ((format & textMeasure) != 0) {
        rect.right = rect.left + width;
        rect.bottom = rect.top + height;
        return height;
    }
    for (PlacedLine& line : lines) {
        line.x = (format & textAlignRight) != 0 ? rect.right - line.width : rect.left;
    }
    // An empty text makes no lines, so the backend is never called and the height is 0.
    if (!lines.empty()) {
        drawTextLines(text, rect, format, lines);
    }
    return height;
}

void DrawContext::moveTo(int x, int y) {
    current.position = {x, y};
}

void DrawContext::lineTo(int x, int y) {
    const Point to{x, y};
    drawLine(current.position, to);
    // The end point becomes the new position, so lineTo calls chain into a polyline.
    current.position = to;
}

}  // namespace platform
