#pragma once
// The speech balloon that shows a translated sentence next to its outline: a
// seven-point shape (a box with a pointed tail whose tip touches the
// sentence's outline) in the desktop's tooltip colours, with the text
// wrapped inside it in a small "Tahoma" font. The component keeps a ring of
// 20 balloons; the reader shows at most one at a time.
//
// Shape, in window coordinates, with the tip (px, py), the text w x h:
// - the balloon opens upwards from the upper anchor when that lies in the
//   lower half of the client area, else downwards from the lower anchor;
//   it goes 70 pixels to the right when the tip is in the left half, else
//   70 to the left;
// - with cx = px +/- 70 and by = py -/+ 50 (the tail's base), the points
//   run tip, (cx + 6, by), (cx + 6 + w/2, by), (cx + 6 + w/2, far),
//   (cx - 6 - w/2, far), (cx - 6 - w/2, by), (cx - 6, by), where far is
//   h + 6 beyond by; the text box is the body inset by 3 pixels.
// - Only when the body would cross the left or right edge of the client
//   area is it slid back inside (the left edge wins when it is wider than
//   the window); the tip and the tail's base stay, so the tail slants more.
// The shape is laid out again at every draw, so it follows scrolling and
// resizing.
//
// Wrapping: greedy at spaces. A space becomes a line feed when the line up
// to the next space (or up to the text's last unit) is wider than the wrap
// width; a word wider than that stays whole on a line of its own.
//
// Threads: user-interface thread only.

#include <array>
#include <cstdint>
#include <string_view>

#include "base/SafeArray.h"
#include "base/WideText.h"
#include "platform/DrawObjects.h"
#include "platform/Types.h"
#include "shell/ViewComponent.h"

class ReaderWindow;

class BalloonItem {
public:
    BalloonItem();
    virtual ~BalloonItem() = default;
    BalloonItem(const BalloonItem&) = delete;
    BalloonItem& operator=(const BalloonItem&) = delete;

    // Lays the shape and text box out for the window's client area and scroll offset.
    void layout();
    // Draws the shape and the text, leaving the context's state as it found it.
    void draw(platform::DrawContext* context);
    // Right-aligned: the text's second unit is a Hebrew or Arabic letter.
    bool rightAligned() const;

    bool visible = false;
    platform::Point upperAnchor;  // document coordinates
    platform::Point lowerAnchor;
    std::int32_t textWidth = 0;
    std::int32_t textHeight = 0;
    WideText text;  // none (empty) while hidden
    std::int32_t wrapWidth = 200;
    std::array<platform::Point, 7> shape{};  // window coordinates
    platform::Rect textBox;                  // window coordinates
    const ReaderWindow* window = nullptr;
};

class TranslationBalloon : public ViewComponent {
public:
    static constexpr std::uint32_t itemCount = 20;

    explicit TranslationBalloon(ReaderWindow& window);

    void onScrollUp(int) override {}
    void onScrollDown(int) override {}
    // Every visible item, in ring order.
    void draw(platform::DrawContext* context) override;

    // Shows the text in the next item of the ring (replacing what it held),
    // wrapped at wrapWidth pixels, anchored to the two points (document
    // coordinates); returns the item's index.
    std::uint32_t show(platform::Point upper, platform::Point lower, std::u16string_view text,
                       std::int32_t wrapWidth);
    // Hides the item and frees its text; an index of 20 or more touches nothing.
    void hide(std::uint32_t index);

    // The balloons' font, one for the process: "Tahoma", 20 pixels, light.
    static platform::FontHandle font();
    // Wraps text in place (spaces become line feeds) for the context's
    // selected font and returns the size of the result.
    static platform::Size wrap(platform::DrawContext& context, WideText& text,
                               std::int32_t wrapWidth);

    SafeArray<BalloonItem> items;
    std::uint32_t nextItem = 0;

private:
    ReaderWindow& owner;
};
