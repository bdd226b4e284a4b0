#pragma once
// The thin dotted outline around the sentence whose translation the balloon
// shows. A sentence's region (one to three rectangles, one per display-line
// band) becomes a closed polygon of 4 or 8 points, drawn as up to 8 line
// segments on every paint pass; the outline also gives the balloon its two
// anchor points, one on its upper edge and one on its lower edge.
//
// Outline, with each rectangle R as left, top, right, bottom (document
// coordinates):
// - one rectangle: 3 pixels left of the text, 1 right of it, 1 above it, its
//   bottom edge on the rectangle's bottom;
// - two (first and last display line): 3 left, 2 right; the right side steps
//   across a third of the gap above the second line, the left side a third
//   of the gap below the first line;
// - three: 3 left, 2 right, stepping straight from corner to corner, so a
//   step between bands of different widths is a slanted edge.
// setRegion hides the segments its outline does not use, so an outline of 4
// points after one of 8 leaves no stray edges behind.
//
// Threads: user-interface thread only.

#include <cstdint>

#include "base/SafeArray.h"
#include "platform/DrawObjects.h"
#include "platform/Types.h"
#include "shell/ViewComponent.h"
#include "view/TextCell.h"

class ReaderWindow;

// One edge of the outline, with its own dotted pen, RGB(0, 176, 176).
class MarkerSegment {
public:
    static constexpr platform::Color colour{0, 176, 176};

    MarkerSegment();
    virtual ~MarkerSegment();
    MarkerSegment(const MarkerSegment&) = delete;
    MarkerSegment& operator=(const MarkerSegment&) = delete;

    platform::Point from;  // document coordinates
    platform::Point to;
    platform::PenHandle pen = platform::PenHandle::none;
    bool visible = false;
    const ReaderWindow* window = nullptr;  // source of the scroll offset
};

class SentenceMarker : public ViewComponent {
public:
    static constexpr std::uint32_t segmentCount = 8;

    // Makes the 8 segments and their pens.
    explicit SentenceMarker(ReaderWindow& window);

    void onScrollUp(int) override {}
    void onScrollDown(int) override {}
    // Each visible segment with its pen, at window coordinates; the
    // previously selected pen is selected again after each one.
    void draw(platform::DrawContext* context) override;

    // Computes the outline of the region's rectangles and shows its
    // segments, hiding the others. A region without rectangles changes nothing.
    void setRegion(const TextRegion& region);
    // Hides every segment; the outline's points stay.
    void clear();
    // The balloon's anchor points from the last outline; with no outline of
    // 4 or 8 points, upper and lower keep the caller's values.
    void anchorPoints(platform::Point& upper, platform::Point& lower) const;

    // The outline's points for rects[0 .. count - 1] (count 1 to 3); empty
    // for any other count. The first `count` rectangles must be set.
    static std::uint32_t outlineOf(const platform::Rect* rects, std::int32_t count,
                                   platform::Point (&points)[8]);

    SafeArray<MarkerSegment> segments;
    SafeArray<platform::Point> outline;

private:
    ReaderWindow& owner;
};
