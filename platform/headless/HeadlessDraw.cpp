// Headless drawing: contexts that measure with the fixed font metrics of
// Headless.h and record every drawing operation with the state it used.

#include <vector>

#include "platform/headless/Headless.h"
#include "platform/headless/HeadlessInternal.h"

namespace headless {
namespace {

using namespace platform;

// Cell height used when the selected font cannot be described or reports a height of zero or less.
constexpr int defaultFontHeight = 16;

// Gives half the cell height by default, a quarter for the narrow set (space, light punctuation,
// thin letters) and three quarters for the wide set. For example, height 16 gives 8, 4 or 12.
// Integer division reaches 0 for very small heights, so the result is raised to 1; height 1 gives
// 1 for every unit.
int fontWidth(char16_t unit, int height) {
    static const std::u16string narrow = u" .,;:'!|ijlt";
    static const std::u16string wide = u"mwMW";
    int w = height / 2;
    if (narrow.find(unit) != std::u16string::npos) {
        w = height / 4;
    } else if (wide.find(unit) != std::u16string::npos) {
        w = height * 3 / 4;
    }
    return w < 1 ? 1 : w;
}

}  // namespace

// Adds fontWidth over the UTF-16 units, so a surrogate pair counts as two units and an empty text
// gives 0. For example, "ij" at height 16 gives 4 + 4 = 8.
int textWidth(std::u16string_view text, int height) {
    int w = 0;
    for (char16_t unit : text) {
        w += fontWidth(unit, height);
    }
    return w;
}

namespace {

// Drawn on the loop thread only, so the list needs no lock.
std::vector<DrawOp>& ops() {
    // Built on first use and shared by every RecordingContext, the one from scratchContext
    // included; only clearDrawOps empties it.
    static std::vector<DrawOp> list;
    return list;
}

// Each drawing call takes a full copy of the selected state through base() and appends one DrawOp
// to the shared list. Measuring records nothing.
class RecordingContext : public DrawContext {
public:
    // Same rule as textWidth, but with the selected font's height, so measurements follow font
    // selection. An empty text still gives the cell height.
    Size textExtent(std::u16string_view text) override {
        const int h = fontHeight();
        int w = 0;
        for (char16_t unit : text) {
            w += fontWidth(unit, h);
        }
        return {w, h};
    }
    void textOut(int x, int y, std::u16string_view text) override {
        DrawOp op = base(DrawOp::textOut);
        op.x = x;
        op.y = y;
        op.text = std::u16string(text);
        ops().push_back(std::move(op));
    }
    // points[i] and lines[i] describe the same placed line; each line's slice is cut from text by
    // offset and length, so offset must lie within text.
    void drawTextLines(std::u16string_view text, const Rect& rect, unsigned format,
                       std::span<const PlacedLine> placed) override {
        DrawOp op = base(DrawOp::drawText);
        op.text = std::u16string(text);
        op.rect = rect;
        op.format = format;
        for (const PlacedLine& line : placed) {
            op.points.push_back({line.x, line.y});
            op.lines.emplace_back(text.substr(line.offset, line.length));
        }
        ops().push_back(std::move(op));
    }
    void polygon(std::span<const Point> points) override {
        // Fewer than two points record nothing.
        if (points.size() < 2) {
            return;
        }
        DrawOp op = base(DrawOp::polygon);
        op.points.assign(points.begin(), points.end());
        ops().push_back(std::move(op));
    }
    void fillRect(const Rect& rect, Color color) override {
        DrawOp op = base(DrawOp::fillRect);
        op.rect = rect;
        op.backColor = color;
        ops().push_back(std::move(op));
    }
    void drawBitmap(int x, int y, BitmapHandle bitmap) override {
        // A null bitmap leaves no record.
        if (bitmap == nullptr) {
            return;
        }
        const Size size = bitmapSize(bitmap);
        DrawOp op = base(DrawOp::bitmap);
        op.x = x;
        op.y = y;
        // The rectangle spans the bitmap's own size. For example, a 10x20 bitmap at (5,5) gives
        // {5, 5, 15, 25}.
        op.rect = {x, y, x + size.cx, y + size.cy};
        ops().push_back(std::move(op));
    }

protected:
    void drawLine(Point from, Point to) override {
        DrawOp op = base(DrawOp::line);
        op.points = {from, to};
        ops().push_back(std::move(op));
    }

private:
    int fontHeight() const {
        FontDescription d;
        return describeFont(font(), d) && d.height > 0 ? d.height : defaultFontHeight;
    }
    // Every record carries the colors, font, pen and brush in force at the call, so a test can
    // check them without a log of selections. A pen or brush that cannot be described is recorded
    // as the default.
    DrawOp base(DrawOp::Kind kind) const {
        DrawOp op;
        op.kind = kind;
        op.textColor = textColor();
        op.backColor = backgroundColor();
        op.opaque = backgroundOpaque();
        op.font = font();
        op.fontHeight = fontHeight();
        op.pen = pen();
        if (!describePen(op.pen, op.penDescription)) {
            op.penDescription = PenDescription{};  // the default pen: solid, 1 pixel, black
        }
        op.brush = brush();
        if (!describeBrush(op.brush, op.brushColor)) {
            op.brushColor = {255, 255, 255};  // the default brush
        }
        return op;
    }
};

}  // namespace

// A fresh context with its own selection state, writing to the same shared list.
std::unique_ptr<DrawContext> newRecordingContext() {
    return std::make_unique<RecordingContext>();
}

const std::vector<DrawOp>& drawOps() {
    return ops();
}

void clearDrawOps() {
    ops().clear();
}

// One context for the process, created on the first call; what it draws is recorded too.
DrawContext* scratchContext() {
    static RecordingContext context;
    return &context;
}

}  // namespace headless
