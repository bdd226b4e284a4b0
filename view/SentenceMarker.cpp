/*
 * Turns a sentence region into a closed outline, kept as eight dotted segments drawn over the
 * text. setRegion runs outlineOf on the region's rectangles, stores the points, and points each
 * used segment from one point to the next, wrapping the last back to the first. anchorPoints reads
 * the stored points later to place the balloon. draw subtracts the owner's scroll offset at paint
 * time, so the segments stay in document coordinates and need no change on scroll.
 */
#include "view/SentenceMarker.h"

#include "platform/DrawContext.h"
#include "view/ReaderWindow.h"

using platform::Point;
using platform::Rect;

MarkerSegment::MarkerSegment() = default;

MarkerSegment::~MarkerSegment() {
    platform::deleteObject(pen);
}

SentenceMarker::SentenceMarker(ReaderWindow& window) : owner(window) {
    segments.resize(segmentCount);
    for (std::uint32_t i = 0; i < segments.count(); ++i) {
        MarkerSegment& segment = segments.at(i);
        segment.window = &owner;
        segment.pen = platform::createPen(platform::PenStyle::dotted, 1, MarkerSegment::colour);
    }
}

std::uint32_t SentenceMarker::outlineOf(const Rect* r, std::int32_t count, Point (&p)[8]) {
    if (count == 1) {
        // One rectangle, clockwise from the top-left: rect (100, 50, 300, 74) gives (97, 49),
        // (301, 49), (301, 74), (97, 74).
        p[0] = {r[0].left - 3, r[0].top - 1};
        p[1] = {r[0].right + 1, r[0].top - 1};
        p[2] = {r[0].right + 1, r[0].bottom};
        p[3] = {r[0].left - 3, r[0].bottom};
        return 4;
    }
    if (count == 2) {
        // m is a third of the vertical gap between the two lines: r0 bottom 74 and r1 top 110 give
        // m 12, so the right side steps at y 98 and the left side at y 86.
        const int m = (r[1].top - r[0].bottom) / 3;
        p[0] = {r[0].left - 3, r[0].top - 1};
        p[1] = {r[0].right + 2, r[0].top - 1};
        p[2] = {r[0].right + 2, r[1].top - m};
        p[3] = {r[1].right + 2, r[1].top - m};
        p[4] = {r[1].right + 2, r[1].bottom};
        p[5] = {r[1].left - 3, r[1].bottom};
        p[6] = {r[1].left - 3, r[0].bottom + m};
        p[7] = {r[0].left - 3, r[0].bottom + m};
        return 8;
    }
    if (count == 3) {
        p[0] = {r[0].left - 3, r[0].top - 1};
        p[1] = {r[0].right + 2, r[0].top - 1};
        // Right side: when the middle rectangle shares the first one's right edge, the corners are
        // the middle's bottom-right and the last's top-right; otherwise they are the first's
        // bottom-right and the middle's top-right.
        if (r[1].right == r[0].right) {
            p[2] = {r[1].right + 2, r[1].bottom};
            p[3] = {r[2].right + 2, r[2].top};
        } else {
            p[2] = {r[0].right + 2, r[0].bottom};
            p[3] = {r[1].right + 2, r[1].top};
        }
        p[4] = {r[2].right + 2, r[2].bottom};
        p[5] = {r[2].left - 3, r[2].bottom};
        if (r[1].left == r[2].left) {
            p[6] = {r[1].left - 3, r[1].top - 1};
            p[7] = {r[0].left - 3, r[0].bottom - 1};
        } else {
            p[6] = {r[2].left - 3, r[2].top - 1};
            p[7] = {r[1].left - 3, r[1].bottom - 1};
        }
        return 8;
    }
    return 0;
}

void SentenceMarker::setRegion(const TextRegion& region) {
    Point points[8];
    const std::uint32_t n = outlineOf(region.rects.data(), region.rectCount, points);
    // With no points, the earlier outline and segments stay, so anchorPoints still answers for the
    // earlier sentence.
    if (n == 0) {
        return;
    }
    outline.resize(n);
    for (std::uint32_t i = 0; i < n; ++i) {
        outline.at(i) = points[i];
    }
    for (std::uint32_t i = 0; i < segments.count(); ++i) {
        MarkerSegment& segment = segments.at(i);
        segment.visible = i < n;
        if (segment.visible) {
            segment.from = points[i];
            // The modulo closes the polygon: with 4 points, segment 3 runs from point 3 back to
            // point 0.
            segment.to = points[(i + 1) % n];
        }
    }
}

void SentenceMarker::clear() {
    for (std::uint32_t i = 0; i < segments.count(); ++i) {
        segments.at(i).visible = false;
    }
}

void SentenceMarker::anchorPoints(Point& upper, Point& lower) const {
    const auto p = [this](std::int64_t i) { return outline.at(i); };
    if (outline.count() == 4) {
        // Both anchors sit at the middle of the top edge's span: from x 97 to 301, c = 97 + 204 /
        // 2 = 199.
        const int c = p(0).x + (p(1).x - p(0).x) / 2;
        upper = {c, p(0).y};
        lower = {c, p(2).y};
        return;
    }
    if (outline.count() != 8) {
        return;
    }
    // width runs from the last line's left edge (p5) to the first line's right edge (p1). With
    // width 800 (quarter 200, half 400), a first band narrower than 200 puts the upper anchor
    // halfway between p5 and p0 at p7's height. One wider than 400 puts it mid-band on the top
    // edge, and any other width uses p0 itself.
    const int width = p(1).x - p(5).x;
    const int quarter = width / 4;
    const int half = width / 2;
    const int top = p(1).x - p(0).x;     // the first display line's band
    const int bottom = p(4).x - p(5).x;  // the last display line's band
    if (top < quarter) {
        upper = {p(5).x + (p(0).x - p(5).x) / 2, p(7).y};
    } else if (top > half) {
        upper = {p(0).x + top / 2, p(0).y};
    } else {
        upper = p(0);
    }
    // The lower anchor mirrors this with the last band, p5 to p4: a narrow band gives the midpoint
    // of p4 and p1 at p3's height, a wide one the band's middle on the bottom edge, and any other
    // width p4.
    if (bottom < quarter) {
        lower = {p(4).x + (p(1).x - p(4).x) / 2, p(3).y};
    } else if (bottom > half) {
        lower = {p(5).x + bottom / 2, p(4).y};
    } else {
        lower = p(4);
    }
}

void SentenceMarker::draw(platform::DrawContext* context) {
    if (context == nullptr) {
        return;
    }
    const int offset = owner.scrollOffset();
    for (std::uint32_t i = 0; i < segments.count(); ++i) {
        const MarkerSegment& segment = segments.at(i);
        if (!segment.visible) {
            continue;
        }
        const platform::PenHandle previous = context->selectPen(segment.pen);
        // Only y shifts: segments keep document coordinates, and the scroll offset is vertical.
        context->moveTo(segment.from.x, segment.from.y - offset);
        context->lineTo(segment.to.x, segment.to.y - offset);
        context->selectPen(previous);
    }
}
