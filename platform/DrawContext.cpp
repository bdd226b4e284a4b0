// The portable part of every drawing context: its state and who may change it.

#include "platform/DrawContext.h"

namespace platform {
namespace {

template <typename Handle, typename Description, typename Describe>
Handle select(std::atomic<Handle>& slot, Handle wanted, bool loopThread, Describe describe) {
    const Handle previous = slot.load(std::memory_order_relaxed);
    if (!loopThread || wanted == previous) {
        return previous;
    }
    Description unused;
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
    state.font = font();
    state.pen = pen();
    state.brush = brush();
    return state;
}

void DrawContext::restoreState(const DrawState& state) {
    current = state;
    selectedFont.store(state.font, std::memory_order_relaxed);
    selectedPen.store(state.pen, std::memory_order_relaxed);
    selectedBrush.store(state.brush, std::memory_order_relaxed);
}

void DrawContext::moveTo(int x, int y) {
    current.position = {x, y};
}

void DrawContext::lineTo(int x, int y) {
    const Point to{x, y};
    drawLine(current.position, to);
    current.position = to;
}

}  // namespace platform
