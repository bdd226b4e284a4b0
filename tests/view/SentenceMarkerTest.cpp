// The outline around a sentence: its points for one, two and three
// rectangles, the balloon's anchor points, and what a paint pass draws.

#include <gtest/gtest.h>

#include <vector>

#include "support/ReaderHarness.h"
#include "view/SentenceMarker.h"

namespace {

using platform::Point;
using platform::Rect;

// Builds a TextRegion from a list of rectangles and sets rectCount to the list's length. The list
// has to fit in region.rects.
TextRegion regionOf(std::vector<Rect> rects) {
    TextRegion region;
    region.rectCount = static_cast<std::int32_t>(rects.size());
    for (std::size_t i = 0; i < rects.size(); ++i) {
        region.rects[i] = rects[i];
    }
    return region;
}

// Copies the outline points in order, so a whole outline can be compared with one EXPECT_EQ.
std::vector<Point> outlineOf(const SentenceMarker& marker) {
    std::vector<Point> points;
    for (std::uint32_t i = 0; i < marker.outline.count(); ++i) {
        points.push_back(marker.outline.at(i));
    }
    return points;
}

// Keeps only the line operations that headless::drawOps() reports, each as its point list.
// Polygons and text are dropped.
std::vector<std::vector<Point>> drawnLines() {
    std::vector<std::vector<Point>> lines;
    for (const headless::DrawOp& op : headless::drawOps()) {
        if (op.kind == headless::DrawOp::line) {
            lines.push_back(op.points);
        }
    }
    return lines;
}

class SentenceOutline : public ::testing::Test {
protected:
    ReaderHarness h;
    // The marker is the reader's own, so setRegion here changes what a reader paint draws.
    SentenceMarker& marker = h.reader.sentenceMarker;
};

// Each case sets a new region on the same marker, so setRegion has to replace the whole outline
// and every segment left from the case before. Rectangles are given in document coordinates.
TEST_F(SentenceOutline, PointsAndAnchorsForOneTwoAndThreeRectangles) {
    // Rectangles as left, top, right, bottom.
    struct Case {
        const char* name;
        std::vector<Rect> rects;
        std::vector<Point> outline;
        Point upper, lower;
    } cases[] = {
        {"one rectangle (100, 200, 50 x 20)",
         {{100, 200, 150, 220}},
         {{97, 199}, {151, 199}, {151, 220}, {97, 220}},
         {124, 199},
         {124, 220}},
        // Two: the right side steps across a third of the gap above line 2,
        // the left side a third below line 1 (gap 37: a third is 12).
        {"two, stepping left; wide top band, middling bottom band",
         {{300, 100, 1100, 124}, {80, 161, 500, 185}},
         {{297, 99},
          {1102, 99},
          {1102, 149},
          {502, 149},
          {502, 185},
          {77, 185},
          {77, 136},
          {297, 136}},
         {699, 99},    // top band over half the width: its middle
         {502, 185}},  // bottom band between a quarter and half: its right corner
        {"two, stepping right; narrow top band, wide bottom band",
         {{600, 100, 700, 124}, {80, 160, 1000, 184}},
         {{597, 99},
          {702, 99},
          {702, 148},
          {1002, 148},
          {1002, 184},
          {77, 184},
          {77, 136},
          {597, 136}},
         {337, 136},  // top band under a quarter: on the step below it
         {539, 184}},
        {"two; bottom band under a quarter",
         {{80, 100, 1100, 124}, {80, 160, 200, 184}},
         {{77, 99},
          {1102, 99},
          {1102, 148},
          {202, 148},
          {202, 184},
          {77, 184},
          {77, 136},
          {77, 136}},
         {589, 99},
         {652, 148}},  // on the step above the last line
        {"three, the middle band flush with both",
         {{300, 100, 1120, 124}, {80, 124, 1120, 196}, {80, 196, 500, 220}},
         {{297, 99},
          {1122, 99},
          {1122, 196},
          {502, 196},
          {502, 220},
          {77, 220},
          {77, 123},
          {297, 123}},
         {709, 99},
         {502, 220}},
        {"three, the middle band flush with neither",
         {{650, 100, 1120, 124}, {90, 136, 1100, 160}, {80, 172, 500, 196}},
         {{647, 99},
          {1122, 99},
          {1122, 124},
          {1102, 136},
          {502, 196},
          {77, 196},
          {77, 171},
          {87, 159}},
         {647, 99},  // top band between a quarter and half: its left corner
         {502, 196}},
    };
    // Worked numbers for one rectangle: left 100 becomes 97, top 200 becomes 199, right 150
    // becomes 151, and bottom 220 stays. Both anchors take x 124, the midpoint of 97 and 151. The
    // upper anchor sits on the outline's top and the lower on its bottom. With two rectangles the
    // right edge goes out by 2 (1100 to 1102), and the upper anchor 699 is the midpoint of 297 and
    // 1102, rounded down.
    for (const Case& c : cases) {
        marker.setRegion(regionOf(c.rects));
        // In the stepping cases the band widths decide the anchors: 805 and 925 take the middle,
        // 425 and 475 take a corner, and 105 and 125 move onto the step. The flush three-band case
        // gives square steps at 196 and 123. With 12-pixel gaps on both sides the edges slant
        // instead, for example from 1122,124 to 1102,136.
        EXPECT_EQ(outlineOf(marker), c.outline) << c.name;
        // Both anchors start at -1, -1, so any coordinate anchorPoints fails to write shows up as
        // a mismatch.
        Point upper{-1, -1};
        Point lower{-1, -1};
        marker.anchorPoints(upper, lower);
        EXPECT_EQ(upper, c.upper) << c.name;
        EXPECT_EQ(lower, c.lower) << c.name;
        // Segment i joins point i to point i + 1, and the last visible segment wraps to point 0 to
        // close the shape. Every segment from the point count on must be hidden. ASSERT ends the
        // case at the first wrong visibility, because the endpoint checks would mean nothing after
        // it.
        for (std::uint32_t i = 0; i < SentenceMarker::segmentCount; ++i) {
            const MarkerSegment& s = marker.segments.at(i);
            const std::size_t n = c.outline.size();
            ASSERT_EQ(s.visible, i < n) << c.name << " segment " << i;
            if (i < n) {
                EXPECT_EQ(s.from, c.outline[i]) << c.name;
                EXPECT_EQ(s.to, c.outline[(i + 1) % n]) << c.name << ": closed";
            }
        }
    }
}

// No region was ever set, so anchorPoints writes nothing and the caller's 5,6 and 7,8 survive.
TEST_F(SentenceOutline, NoOutlineLeavesTheCallersAnchors) {
    Point upper{5, 6};
    Point lower{7, 8};
    marker.anchorPoints(upper, lower);
    EXPECT_EQ(upper, (Point{5, 6}));
    EXPECT_EQ(lower, (Point{7, 8}));
}

TEST_F(SentenceOutline, PaintDrawsTheVisibleSegmentsDottedAtWindowCoordinates) {
    // With offset 150, the outline's top 199 paints at window y 49 and its bottom 220 at 70. x
    // does not change.
    h.reader.setScrollOffset(150);
    marker.setRegion(regionOf({{100, 200, 150, 220}}));
    h.paint();
    EXPECT_EQ(drawnLines(), (std::vector<std::vector<Point>>{{{97, 49}, {151, 49}},
                                                             {{151, 49}, {151, 70}},
                                                             {{151, 70}, {97, 70}},
                                                             {{97, 70}, {97, 49}}}));
    // Every line uses a dotted pen, 1 wide, in colour 0,176,176.
    for (const headless::DrawOp& op : headless::drawOps()) {
        if (op.kind == headless::DrawOp::line) {
            EXPECT_EQ(op.penDescription,
                      (platform::PenDescription{platform::PenStyle::dotted, 1, {0, 176, 176}}));
        }
    }
    // Drawn straight into a context: its own pen is selected again afterwards.
    platform::DrawContext* context = h.reader.context();
    // draw is called on a context that already holds a solid pen 3 wide. That pen must be selected
    // again afterwards, even though the last line drawn used segment 3's pen.
    const platform::PenHandle mine = platform::createPen(platform::PenStyle::solid, 3, {1, 2, 3});
    context->selectPen(mine);
    marker.draw(context);
    EXPECT_EQ(context->saveState().pen, mine);
    EXPECT_EQ(headless::drawOps().back().pen, marker.segments.at(3).pen);
    // The test's pen is deselected before it is deleted, so the context does not keep a deleted
    // handle.
    context->selectPen(platform::PenHandle::none);
    platform::deleteObject(mine);

    // Cleared: nothing drawn, the anchors stay.
    marker.clear();
    h.paint();
    EXPECT_TRUE(drawnLines().empty());
    Point upper;
    Point lower;
    marker.anchorPoints(upper, lower);
    EXPECT_EQ(upper, (Point{124, 199}));
    EXPECT_EQ(lower, (Point{124, 220}));
}

TEST_F(SentenceOutline, AShorterOutlineHidesTheSegmentsItDoesNotUse) {
    // Two rectangles give eight outline points, so eight lines. Switching to one rectangle must
    // hide segments 4 and up, and leave only four lines in the next paint.
    marker.setRegion(regionOf({{300, 100, 1100, 124}, {80, 160, 500, 184}}));
    h.paint();
    EXPECT_EQ(drawnLines().size(), 8u);
    marker.setRegion(regionOf({{100, 200, 150, 220}}));
    for (std::uint32_t i = 4; i < SentenceMarker::segmentCount; ++i) {
        EXPECT_FALSE(marker.segments.at(i).visible) << i;
    }
    h.paint();
    EXPECT_EQ(drawnLines().size(), 4u) << "no edge of the old outline stays";
}

}  // namespace
