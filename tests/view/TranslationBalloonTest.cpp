// The translation balloon on the headless desktop (client 1200 x 900; the
// balloon font is 20 high: most units 10 wide, " .,;:'!|ijlt" 5, "mwMW" 15).

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "support/ReaderHarness.h"
#include "view/TranslationBalloon.h"

namespace {

using platform::Point;
using platform::Rect;
using Shape = std::array<Point, 7>;

// Collects pointers into the list headless::drawOps() returns, keeping only operations of the
// given kind.
std::vector<const headless::DrawOp*> opsOf(headless::DrawOp::Kind kind) {
    std::vector<const headless::DrawOp*> out;
    for (const headless::DrawOp& op : headless::drawOps()) {
        if (op.kind == kind) {
            out.push_back(&op);
        }
    }
    return out;
}

class Balloon : public ::testing::Test {
protected:
    ReaderHarness h;
    // The balloon is the reader's own, so items shown here are painted by h.paint().
    TranslationBalloon& balloon = h.reader.translationBalloon;
};

TEST_F(Balloon, OpensTowardsTheRoomierSideWithItsExactShapeAndTextBox) {
    struct Case {
        const char* name;
        // Worked case, "Hello" at 40 wide. The tip is the lower anchor 300,221. The tail's base
        // lies 50 lower at y 271, from x 364 to 376. The body is centred 70 right of the tip at x
        // 370 and spans 370 ∓ (20 + 6), which is 344 to 396. Vertically it runs from 271 to 297, 6
        // more than the 20-pixel text. The text box is the body inset by 3: 347,274 to 393,294.
        Point upper, lower;
        // Opening upwards mirrors this. The tip is the upper anchor, the base is 50 above it, and
        // the body sits above the base, for example 624 to 650 under a base at 650.
        int offset;
        // For an odd width the half rounds down. "Ho." is 10 + 10 + 5 = 25, its half is 12, and
        // the body spans 370 ∓ 18 = 352 to 388, which is 36 = 25 + 11.
        std::u16string text;
        // In the scrolled cases the upper anchor 1450 at offset 1000 is window y 450, half of 900,
        // and x 600 is half of 1200. That opens downwards even though the lower anchor, at 471, is
        // past the middle. At 601 and 451 the balloon opens up and left.
        Shape shape;
        // Thirty 'a' measure 300, so the body is 312 wide. Centred at 90 from a tip at 20, it
        // would span -66 to 246, so it moves to 0 to 312. The tip and the tail's base (84 to 96)
        // stay put. On the right the body stops at 1199, one short of the 1200 width.
        Rect box;
    } cases[] = {
        // "Hello": 40 x 20, so half a text width is 20.
        {"upper left: down and right from the lower anchor",
         {300, 200},
         {300, 221},
         0,
         u"Hello",
         {{{300, 221}, {376, 271}, {396, 271}, {396, 297}, {344, 297}, {344, 271}, {364, 271}}},
         {347, 274, 393, 294}},
        {"lower right: up and left from the upper anchor",
         {900, 700},
         {900, 721},
         0,
         u"Hello",
         {{{900, 700}, {836, 650}, {856, 650}, {856, 624}, {804, 624}, {804, 650}, {824, 650}}},
         {807, 627, 853, 647}},
        {"upper right: down and left",
         {900, 200},
         {900, 221},
         0,
         u"Hello",
         {{{900, 221}, {836, 271}, {856, 271}, {856, 297}, {804, 297}, {804, 271}, {824, 271}}},
         {807, 274, 853, 294}},
        {"lower left: up and right",
         {300, 700},
         {300, 721},
         0,
         u"Hello",
         {{{300, 700}, {376, 650}, {396, 650}, {396, 624}, {344, 624}, {344, 650}, {364, 650}}},
         {347, 627, 393, 647}},
        // Scrolled by 1000: exactly half the height and width opens down and right...
        {"on both middles",
         {600, 1450},
         {600, 1471},
         1000,
         u"Hello",
         {{{600, 471}, {676, 521}, {696, 521}, {696, 547}, {644, 547}, {644, 521}, {664, 521}}},
         {647, 524, 693, 544}},
        // ...one pixel further opens up and left.
        {"one past both middles",
         {601, 1451},
         {601, 1472},
         1000,
         u"Hello",
         {{{601, 451}, {537, 401}, {557, 401}, {557, 375}, {505, 375}, {505, 401}, {525, 401}}},
         {508, 378, 554, 398}},
        {"an odd width makes the body w + 11 wide",
         {300, 200},
         {300, 221},
         0,
         u"Ho.",
         {{{300, 221}, {376, 271}, {388, 271}, {388, 297}, {352, 297}, {352, 271}, {364, 271}}},
         {355, 274, 385, 294}},
        // 300 wide: the body would start 66 pixels left of the window; it
        // slides in, the tip and the tail's base stay.
        {"slid in from the left edge",
         {20, 200},
         {20, 221},
         0,
         std::u16string(30, u'a'),
         {{{20, 221}, {96, 271}, {312, 271}, {312, 297}, {0, 297}, {0, 271}, {84, 271}}},
         {3, 274, 309, 294}},
        {"slid in from the right edge",
         {1190, 700},
         {1190, 721},
         0,
         std::u16string(30, u'a'),
         {{{1190, 700},
           {1126, 650},
           {1199, 650},
           {1199, 624},
           {887, 624},
           {887, 650},
           {1114, 650}}},
         {890, 627, 1196, 647}},
    };
    for (const Case& c : cases) {
        h.reader.setScrollOffset(c.offset);
        // show returns the item's index and takes 400 as the wrap width. Each case hides its item
        // afterwards, so one balloon is visible at a time.
        const std::uint32_t index = balloon.show(c.upper, c.lower, c.text, 400);
        const BalloonItem& item = balloon.items.at(index);
        EXPECT_EQ(item.shape, c.shape) << c.name;
        EXPECT_EQ(item.textBox, c.box) << c.name;
        balloon.hide(index);
    }
}

TEST_F(Balloon, DrawsTheShapeAndTextInTheTooltipColoursFollowingTheScroll) {
    const std::uint32_t index = balloon.show({300, 200}, {300, 221}, u"Hello", 400);
    // The shape is shown at offset 0 and painted at offset 100, so every y drops by 100 (the tip
    // goes from 221 to 121). The side it opens to does not change.
    h.reader.setScrollOffset(100);  // the sentence moves up: still the upper half
    h.paint();
    const auto polygons = opsOf(headless::DrawOp::polygon);
    const auto texts = opsOf(headless::DrawOp::drawText);
    ASSERT_EQ(polygons.size(), 1u);
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_EQ(
        polygons[0]->points,
        (std::vector<Point>{
            {300, 121}, {376, 171}, {396, 171}, {396, 197}, {344, 197}, {344, 171}, {364, 171}}));
    // The body is filled with 255,255,225. The text then goes into the same box as at show time,
    // moved by the scroll: left aligned, balloon font, black on that fill.
    EXPECT_EQ(polygons[0]->brushColor, (platform::Color{255, 255, 225}));
    // The polygon carries no pen of its own, so its outline uses whatever pen the context holds.
    EXPECT_EQ(polygons[0]->pen, platform::PenHandle::none) << "outlined with the current pen";
    EXPECT_EQ(texts[0]->text, u"Hello");
    EXPECT_EQ(texts[0]->rect, (Rect{347, 174, 393, 194}));
    EXPECT_EQ(texts[0]->format, unsigned{platform::textAlignLeft});
    EXPECT_EQ(texts[0]->font, TranslationBalloon::font());
    EXPECT_EQ(texts[0]->backColor, (platform::Color{255, 255, 225}));
    EXPECT_EQ(texts[0]->textColor, (platform::Color{0, 0, 0})) << "the tooltip's text colour";

    balloon.hide(index);
    // Once the item is hidden, the next paint draws neither its polygon nor its text.
    h.paint();
    EXPECT_TRUE(opsOf(headless::DrawOp::polygon).empty());
    EXPECT_TRUE(opsOf(headless::DrawOp::drawText).empty());
}

TEST_F(Balloon, DrawingLeavesTheContextAsItFoundIt) {
    platform::FontDescription description;
    ASSERT_TRUE(platform::describeFont(TranslationBalloon::font(), description));
    // The two false flags are left as the FontDescription order gives them. The font is 20 high,
    // weight 300, roman family, Tahoma face.
    EXPECT_EQ(description, (platform::FontDescription{20, 300, false, false,
                                                      platform::FontFamily::roman, u"Tahoma"}));

    platform::DrawContext* context = h.reader.context();
    platform::FontSpec spec;
    spec.height = 24;
    const platform::FontHandle font = platform::createFont(spec);
    const platform::BrushHandle brush = platform::createSolidBrush({9, 9, 9});
    // A font, brush and colours that differ from the balloon's are selected first, so any state
    // draw failed to restore would show up in the comparison.
    context->selectFont(font);
    context->selectBrush(brush);
    context->setTextColor({1, 2, 3});
    context->setBackgroundColor({4, 5, 6});
    const platform::DrawState before = context->saveState();
    balloon.show({300, 200}, {300, 221}, u"Hello world", 400);
    EXPECT_EQ(context->saveState(), before) << "measuring changes nothing";
    // draw creates its fill brush and deletes it before returning, so the live object count is the
    // same afterwards.
    const int objects = platform::liveDrawObjects();
    balloon.draw(context);
    EXPECT_EQ(context->saveState(), before) << "font, brush and colours are back";
    EXPECT_EQ(platform::liveDrawObjects(), objects) << "the balloon's brush is deleted";
    // The default state is restored before the test's font and brush are deleted, so neither is
    // still selected when it goes.
    context->restoreState(platform::DrawState{});
    platform::deleteObject(font);
    platform::deleteObject(brush);
}

TEST_F(Balloon, WrapsGreedilyAtSpaces) {
    const std::u16string a45(45, u'a');
    const std::u16string a20(20, u'a');
    const std::u16string b18(18, u'b');
    // Each word plus its following space takes 5 units, so units 44 and 89 are the spaces after
    // the 9th and 18th words. Nine words make 9 × 40 + 8 × 5 = 400.
    std::u16string twenty;  // 20 words of 40 pixels: 9 fill exactly 400
    for (int i = 0; i < 20; ++i) {
        twenty += (i == 0 ? u"" : u" ") + std::u16string(u"aaaa");
    }
    // Breaking replaces the space at the break with '\n'. The 20 words split 9, 9 and 2, so the
    // text is 60 high and 400 wide.
    std::u16string nineNineTwo = twenty;
    nineNineTwo[9 * 5 - 1] = u'\n';
    nineNineTwo[18 * 5 - 1] = u'\n';
    struct Case {
        // textWidth is the widest line and textHeight is 20 per line. "Hello world" is 40 + 5 + 50
        // = 95. In the second case 200 + 5 + 180 = 385, and adding " ccccc" would reach 440, past
        // 400. A 450-wide first word stays on its own line, and the width becomes 450.
        const char* name;
        std::u16string text;
        std::u16string wrapped;
        int width, height;
    } cases[] = {
        {"fits on one line", u"Hello world", u"Hello world", 95, 20},
        {"three words: the second space breaks", a20 + u" " + b18 + u" ccccc",
         a20 + u" " + b18 + u"\nccccc", 385, 40},
        {"a first word wider than the wrap width stays whole; the rest wraps as ever",
         a45 + u" bb cc", a45 + u"\nbb cc", 450, 40},
        {"a line of exactly the wrap width stays", twenty, nineNineTwo, 400, 60},
        {"one word", u"Bonjour", u"Bonjour", 65, 20},  // j is narrow
    };
    for (const Case& c : cases) {
        const BalloonItem& item =
            balloon.items.at(balloon.show({300, 200}, {300, 221}, c.text, 400));
        EXPECT_EQ(item.text.str(), c.wrapped) << c.name;
        EXPECT_EQ(item.textWidth, c.width) << c.name;
        EXPECT_EQ(item.textHeight, c.height) << c.name;
        EXPECT_EQ(item.wrapWidth, 400);
    }
}

// Only the second UTF-16 unit chooses the alignment. It is right aligned when that unit lies
// strictly between U+05B0 and U+06FD, so both ends count as left. A one-unit text is left aligned.
TEST_F(Balloon, RightAlignedWhenTheSecondUnitIsAHebrewOrArabicLetter) {
    struct Case {
        const char* name;
        std::u16string text;
        bool right;
    } cases[] = {
        {"Hebrew", u"\u05D0\u05D1\u05D2", true},
        {"Arabic", u"\u0645\u0631\u062D\u0628\u0627", true},
        {"only the first unit Hebrew", u"\u05D0bc", false},
        {"second unit U+05B0: not strictly inside", u"a\u05B0c", false},
        {"second unit U+05B1", u"a\u05B1c", true},
        {"second unit U+06FC", u"a\u06FCc", true},
        {"second unit U+06FD: not strictly inside", u"a\u06FDc", false},
        {"one unit", u"\u05D0", false},
        {"Latin", u"Hello", false},
    };
    for (const Case& c : cases) {
        const std::uint32_t index = balloon.show({300, 200}, {300, 221}, c.text, 400);
        // The alignment can only be observed as the drawText format, so each case paints.
        h.paint();
        const auto texts = opsOf(headless::DrawOp::drawText);
        ASSERT_EQ(texts.size(), 1u) << c.name;
        EXPECT_EQ(texts[0]->format,
                  unsigned{c.right ? platform::textAlignRight : platform::textAlignLeft})
            << c.name;
        balloon.hide(index);
    }
}

TEST_F(Balloon, ARingOfTwentyItems) {
    // Indices are handed out in order from 0; the test name gives 20 items. Each text differs by
    // its last letter.
    for (std::uint32_t i = 0; i < TranslationBalloon::itemCount; ++i) {
        EXPECT_EQ(balloon.show({300, 200}, {300, 221}, u"item " + std::u16string(1, u'a' + i), 400),
                  i);
    }
    // The 21st show wraps to index 0 and overwrites its text. The other items, such as 19, keep
    // their place and stay visible.
    EXPECT_EQ(balloon.show({300, 200}, {300, 221}, u"again", 400), 0u) << "the 21st reuses item 0";
    EXPECT_EQ(balloon.items.at(0).text.str(), u"again");
    EXPECT_TRUE(balloon.items.at(19).visible);

    // Indices from itemCount up are ignored, so every item stays visible.
    balloon.hide(20);  // no such item
    balloon.hide(1000);
    for (std::uint32_t i = 0; i < TranslationBalloon::itemCount; ++i) {
        EXPECT_TRUE(balloon.items.at(i).visible) << i;
    }
    // hide on a valid index clears its visibility and empties its text.
    balloon.hide(0);
    EXPECT_FALSE(balloon.items.at(0).visible);
    EXPECT_EQ(balloon.items.at(0).text.count(), 0u) << "its text is freed";
}

}  // namespace
