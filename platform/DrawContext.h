#pragma once
// Drawing context: the selected font, pen and brush, text and background
// colours, text measurement and output (one line, or several into a
// rectangle), lines, polygons, filled rectangles, bitmaps and the system
// colours.
//
// Contract (every backend):
// - State. A context keeps its state until it is changed: the selected font,
//   pen and brush (handles from DrawObjects.h), the text colour, the
//   background colour, the background mode and the current position. A new
//   context starts in the defaults of DrawState: no object selected, black
//   text on a white background, opaque, position (0, 0). Selecting none
//   selects the default object: the backend's default font, a solid black
//   pen 1 pixel wide, a solid white brush. The selection and colour setters
//   return what was set before, so a caller can put it back; selecting a
//   handle that is unknown or deleted changes nothing and returns the
//   current selection.
// - saveState/restoreState (or DrawStateGuard) take and put back the whole
//   state; the window's draw loop wraps every component in them, so no
//   component inherits another's settings.
// - Coordinates are client-area pixels, y growing downwards. textOut places
//   the top-left corner of the text cell at (x, y); with an opaque background
//   it fills the text's cell with the background colour first; the text is
//   drawn in the text colour. textExtent measures with the selected font.
// - drawText sets a text of several lines into a rectangle. The lines break
//   at each line feed, carriage return, or carriage return and line feed;
//   each line is as high as textExtent says and they stack down from the
//   rectangle's top. A line starts at the rectangle's left edge, or with
//   textAlignRight ends at its right edge. With textMeasure nothing is drawn:
//   the rectangle keeps its left and top and gets right = left + the widest
//   line's width and bottom = top + the lines' heights. Otherwise each line is
//   drawn as textOut draws it, clipped to the rectangle. Either way it
//   returns the text's height. An empty text has no line (0 x 0).
// - lineTo draws with the selected pen from the current position to (x, y),
//   leaving out the end point itself, and makes (x, y) the current position;
//   moveTo only moves the current position.
// - polygon closes the points into a shape, fills its inside (alternate
//   filling: a point is inside when a ray from it crosses the outline an odd
//   number of times) with the selected brush and draws its outline with the
//   selected pen. Fewer than two points draw nothing.
// - fillRect fills with the colour given, whatever is selected; drawBitmap
//   copies the whole bitmap at its own size with its top-left corner at
//   (x, y), null drawing nothing.
//
// Threads: a context belongs to its window's loop thread (the thread that
// made it), which does all drawing, measuring and state changes. The one
// exception is selection: selectFont, selectPen and selectBrush may be called
// from any thread (the player's threads select a font), but a selection from
// any other thread than the loop thread has no effect at all: it never
// changes what the loop thread measures or draws with, even in the middle of
// a paint pass, and it returns the loop thread's current selection.

#include <atomic>
#include <span>
#include <string_view>
#include <thread>
#include <vector>

#include "platform/Bitmap.h"
#include "platform/DrawObjects.h"
#include "platform/Types.h"

namespace platform {

// Formats of DrawContext::drawText, combined with |.
enum TextFormat : unsigned {
    textAlignLeft = 0x0000,
    textAlignRight = 0x0002,
    textMeasure = 0x0400,  // measure only: fit the rectangle to the text, draw nothing
};

// Everything a component can change in a context; the defaults are those of
// a new context.
struct DrawState {
    FontHandle font = FontHandle::none;
    PenHandle pen = PenHandle::none;
    BrushHandle brush = BrushHandle::none;
    Color textColor{0, 0, 0};
    Color backgroundColor{255, 255, 255};
    bool backgroundOpaque = true;
    Point position;
    bool operator==(const DrawState&) const = default;
};

class DrawContext {
public:
    DrawContext();
    virtual ~DrawContext() = default;
    DrawContext(const DrawContext&) = delete;
    DrawContext& operator=(const DrawContext&) = delete;

    // Selection: any thread, with effect only on the loop thread (see above).
    FontHandle selectFont(FontHandle font);
    PenHandle selectPen(PenHandle pen);
    BrushHandle selectBrush(BrushHandle brush);

    Color setTextColor(Color color);
    Color setBackgroundColor(Color color);
    // Opaque: textOut fills the text's cell with the background colour first.
    bool setBackgroundOpaque(bool opaque);

    DrawState saveState() const;
    void restoreState(const DrawState& state);

    void moveTo(int x, int y);
    void lineTo(int x, int y);

    // Width and height of the text in the selected font.
    virtual Size textExtent(std::u16string_view text) = 0;
    virtual void textOut(int x, int y, std::u16string_view text) = 0;
    virtual void polygon(std::span<const Point> points) = 0;
    virtual void fillRect(const Rect& rect, Color color) = 0;
    virtual void drawBitmap(int x, int y, BitmapHandle bitmap) = 0;
    int drawText(std::u16string_view text, Rect& rect, unsigned format);

    // One line of a drawText: its units in the text and where it goes.
    struct PlacedLine {
        std::size_t offset = 0;
        std::size_t length = 0;
        int x = 0;  // left edge
        int y = 0;  // top edge
        int width = 0;
        int height = 0;
    };

protected:
    // Draws the lines drawText placed, clipped to rect, as textOut would.
    virtual void drawTextLines(std::u16string_view text, const Rect& rect, unsigned format,
                               std::span<const PlacedLine> lines) = 0;
    // Draws the segment from `from` to `to` with the selected pen, leaving out `to`.
    virtual void drawLine(Point from, Point to) = 0;

    // The state, for the backend's drawing on the loop thread.
    FontHandle font() const { return selectedFont.load(std::memory_order_relaxed); }
    PenHandle pen() const { return selectedPen.load(std::memory_order_relaxed); }
    BrushHandle brush() const { return selectedBrush.load(std::memory_order_relaxed); }
    Color textColor() const { return current.textColor; }
    Color backgroundColor() const { return current.backgroundColor; }
    bool backgroundOpaque() const { return current.backgroundOpaque; }

private:
    bool onLoopThread() const { return std::this_thread::get_id() == loopThread; }

    const std::thread::id loopThread;
    // Written by the loop thread only; other threads read them to answer a selection.
    std::atomic<FontHandle> selectedFont{FontHandle::none};
    std::atomic<PenHandle> selectedPen{PenHandle::none};
    std::atomic<BrushHandle> selectedBrush{BrushHandle::none};
    // Loop thread only; the handles in it are unused (they live above).
    DrawState current;
};

// Saves a context's state when made and restores it when destroyed; a null
// context is left alone. Loop thread.
class DrawStateGuard {
public:
    explicit DrawStateGuard(DrawContext* context)
        : context(context), saved(context != nullptr ? context->saveState() : DrawState{}) {}
    ~DrawStateGuard() {
        if (context != nullptr) {
            context->restoreState(saved);
        }
    }
    DrawStateGuard(const DrawStateGuard&) = delete;
    DrawStateGuard& operator=(const DrawStateGuard&) = delete;

private:
    DrawContext* context;
    DrawState saved;
};

// The desktop's colours (Types.h lists them).
Color systemColor(SystemColor which);

}  // namespace platform
