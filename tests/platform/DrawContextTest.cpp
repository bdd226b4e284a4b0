// Drawing objects and the drawing context's state, on the headless backend
// (a font of height h measures most units h/2 wide; no font: h = 16).

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "platform/DrawContext.h"
#include "platform/DrawObjects.h"
#include "platform/Window.h"
#include "platform/headless/Headless.h"

namespace {

using namespace platform;

// Answers every message with 0. The class needs a procedure to be registered, and these tests only
// look at what the context records.
LResult quietProcedure(WindowHandle, Message, WParam, LParam) {
    return 0;
}

// Sets only the height and the face, and leaves every other FontSpec field at its default. An
// empty face is passed through as it is.
FontSpec fontOf(int height, std::u16string_view face = {}) {
    FontSpec spec;
    spec.height = height;
    spec.face = face;
    return spec;
}

// A fresh window context, made on the test's thread (its loop thread).
class DrawContextTest : public ::testing::Test {
protected:
    // Resetting first clears the objects, windows and recorded draw ops of earlier tests, so
    // counts and lastOp start from nothing. The ASSERT_NE ends SetUp on a null context, so no test
    // body runs with dc null.
    void SetUp() override {
        headless::reset();
        WindowClassInfo info;
        info.className = u"DrawContextTest";
        info.procedure = &quietProcedure;
        registerWindowClass(nullptr, info);
        dc = windowContext(createWindow(nullptr, u"DrawContextTest", u""));
        ASSERT_NE(dc, nullptr);
    }
    void TearDown() override { headless::reset(); }

    // Returns drawOps().back(), so callers must have recorded at least one op since the last reset
    // or clearDrawOps.
    const headless::DrawOp& lastOp() const { return headless::drawOps().back(); }

    DrawContext* dc = nullptr;
};

// Fonts, pens and brushes are made and described with no window at all. The test also checks that
// their handles are distinct, typed by kind, and gone once deleted.
TEST(DrawObjects, AreMadeWithoutAnyWindowAndDescribeWhatWasAsked) {
    headless::reset();  // no window and no context exist
    const int before = liveDrawObjects();
    std::u16string face = u"Tahoma";
    FontSpec spec = fontOf(20, face);
    spec.weight = 300;
    spec.italic = true;
    spec.family = FontFamily::swiss;
    const FontHandle font = createFont(spec);
    face = u"changed";  // the face is copied, not referred to
    const PenHandle dotted = createPen(PenStyle::dotted, 1, {0, 176, 176});
    const PenHandle thin = createPen(PenStyle::solid, 0, {1, 2, 3});
    const BrushHandle brush = createSolidBrush({255, 255, 225});
    EXPECT_EQ(liveDrawObjects(), before + 4);

    // The handles are compared as plain integers so that all four kinds can be checked against
    // each other: four handles give six pairs, and none may match or be 0.
    const std::vector<std::uintptr_t> ids = {
        static_cast<std::uintptr_t>(font), static_cast<std::uintptr_t>(dotted),
        static_cast<std::uintptr_t>(thin), static_cast<std::uintptr_t>(brush)};
    for (std::size_t i = 0; i < ids.size(); ++i) {
        EXPECT_NE(ids[i], 0u);
        for (std::size_t j = 0; j < i; ++j) {
            EXPECT_NE(ids[i], ids[j]) << "handles are shared across the kinds, never reused";
        }
    }

    FontDescription f;
    ASSERT_TRUE(describeFont(font, f));
    EXPECT_EQ(f, (FontDescription{20, 300, true, false, FontFamily::swiss, u"Tahoma"}));
    PenDescription p;
    ASSERT_TRUE(describePen(dotted, p));
    EXPECT_EQ(p, (PenDescription{PenStyle::dotted, 1, {0, 176, 176}}));
    ASSERT_TRUE(describePen(thin, p));
    EXPECT_EQ(p.width, 1) << "a width below 1 is one pixel";
    Color c;
    ASSERT_TRUE(describeBrush(brush, c));
    EXPECT_EQ(c, (Color{255, 255, 225}));

    // A handle of one kind names nothing of another, and is not deleted as one.
    EXPECT_FALSE(describePen(static_cast<PenHandle>(font), p));
    // The font is deleted through a brush-typed handle, which must not delete it, so describeFont
    // still succeeds afterwards.
    deleteObject(static_cast<BrushHandle>(font));
    EXPECT_TRUE(describeFont(font, f));

    deleteObject(font);
    deleteObject(font);  // twice: ignored
    deleteObject(FontHandle::none);
    deleteObject(dotted);
    deleteObject(thin);
    deleteObject(brush);
    EXPECT_FALSE(describeFont(font, f));
    EXPECT_FALSE(describePen(dotted, p));
    EXPECT_FALSE(describeBrush(brush, c));
    // The count returns to its start, so each of the four objects was removed exactly once,
    // despite the repeated delete and the delete of none.
    EXPECT_EQ(liveDrawObjects(), before);
    EXPECT_NE(createSolidBrush({0, 0, 0}), brush) << "a deleted handle is not handed out again";
}

// Each select call returns the handle that was selected before it. A deleted, unknown or
// wrong-kind handle leaves the selection as it was.
TEST_F(DrawContextTest, SelectionReturnsThePreviousAndNoneMeansTheDefault) {
    const FontHandle big = createFont(fontOf(40));
    const FontHandle small = createFont(fontOf(20));
    const FontHandle gone = createFont(fontOf(30));
    deleteObject(gone);

    // With no font, h = 16, so "ab" is two units of 8: 16 wide and 16 high.
    EXPECT_EQ(dc->textExtent(u"ab"), (Size{16, 16})) << "no font: the default font";
    EXPECT_EQ(dc->selectFont(big), FontHandle::none);
    // big has h = 40, so "ab" is 2 × 20 = 40 wide and 40 high.
    EXPECT_EQ(dc->textExtent(u"ab"), (Size{40, 40}));
    EXPECT_EQ(dc->selectFont(small), big);
    EXPECT_EQ(dc->selectFont(gone), small) << "a deleted font changes nothing";
    EXPECT_EQ(dc->selectFont(static_cast<FontHandle>(999999999)), small);
    // Still 20 × 20, which shows that neither the deleted handle nor the unknown one replaced
    // small.
    EXPECT_EQ(dc->textExtent(u"ab"), (Size{20, 20}));
    EXPECT_EQ(dc->selectFont(FontHandle::none), small);
    EXPECT_EQ(dc->textExtent(u"ab"), (Size{16, 16}));

    const PenHandle pen = createPen(PenStyle::dotted, 1, {0, 176, 176});
    const BrushHandle brush = createSolidBrush({9, 9, 9});
    EXPECT_EQ(dc->selectPen(pen), PenHandle::none);
    EXPECT_EQ(dc->selectPen(static_cast<PenHandle>(brush)), pen) << "a brush is no pen";
    EXPECT_EQ(dc->selectBrush(brush), BrushHandle::none);
    EXPECT_EQ(dc->selectBrush(BrushHandle::none), brush);

    // A new context starts with black text on a white, opaque background. setBackgroundOpaque
    // returns the previous flag.
    EXPECT_EQ(dc->setTextColor({1, 2, 3}), (Color{0, 0, 0}));
    EXPECT_EQ(dc->setTextColor({4, 5, 6}), (Color{1, 2, 3}));
    EXPECT_EQ(dc->setBackgroundColor({7, 8, 9}), (Color{255, 255, 255}));
    EXPECT_TRUE(dc->setBackgroundOpaque(false));
    EXPECT_FALSE(dc->setBackgroundOpaque(true));

    for (FontHandle f : {big, small}) {
        deleteObject(f);
    }
    deleteObject(pen);
    deleteObject(brush);
}

// Each line or polygon op records the selected handle and also the description the op was drawn
// with.
TEST_F(DrawContextTest, LinesAndPolygonsDrawWithTheSelectedPenAndBrush) {
    const PenHandle dotted = createPen(PenStyle::dotted, 1, {0, 176, 176});
    const BrushHandle info = createSolidBrush({255, 255, 225});

    // Default pen and brush until others are selected.
    dc->moveTo(10, 20);
    dc->lineTo(30, 20);
    // Exactly one op is expected here, because SetUp emptied the list and moveTo records nothing
    // by itself.
    ASSERT_EQ(headless::drawOps().size(), 1u);
    EXPECT_EQ(lastOp().kind, headless::DrawOp::line);
    EXPECT_EQ(lastOp().points, (std::vector<Point>{{10, 20}, {30, 20}}));
    EXPECT_EQ(lastOp().pen, PenHandle::none);
    // With no pen selected, the op carries PenHandle::none but is described as the default pen:
    // solid, width 1, black.
    EXPECT_EQ(lastOp().penDescription, (PenDescription{PenStyle::solid, 1, {0, 0, 0}}));

    dc->selectPen(dotted);
    dc->lineTo(30, 40);  // on from where the last line ended
    EXPECT_EQ(lastOp().points, (std::vector<Point>{{30, 20}, {30, 40}}));
    EXPECT_EQ(lastOp().pen, dotted);
    EXPECT_EQ(lastOp().penDescription, (PenDescription{PenStyle::dotted, 1, {0, 176, 176}}));

    // A seven-point outline, passed whole to polygon and expected back unchanged in the op.
    const std::vector<Point> balloon = {{100, 100}, {176, 150}, {200, 150}, {200, 190},
                                        {140, 190}, {140, 150}, {164, 150}};
    dc->polygon(balloon);
    EXPECT_EQ(lastOp().kind, headless::DrawOp::polygon);
    EXPECT_EQ(lastOp().points, balloon);
    EXPECT_EQ(lastOp().brushColor, (Color{255, 255, 255})) << "the default brush is white";
    dc->selectBrush(info);
    dc->polygon(balloon);
    EXPECT_EQ(lastOp().brush, info);
    EXPECT_EQ(lastOp().brushColor, (Color{255, 255, 225}));
    EXPECT_EQ(lastOp().pen, dotted);

    // The op count before the two degenerate polygons, so the test can show that they add nothing.
    const std::size_t drawn = headless::drawOps().size();
    dc->polygon(std::span<const Point>(balloon.data(), 1));
    dc->polygon({});
    EXPECT_EQ(headless::drawOps().size(), drawn) << "fewer than two points draw nothing";
    deleteObject(dotted);
    deleteObject(info);
}

// textMeasure only grows the rectangle to the text size. Alignment flags draw one op that holds
// the text, its lines and one origin per line.
TEST_F(DrawContextTest, TextIntoARectangleMeasuresAndDrawsLineByLine) {
    // Font 20: most units 10 wide, "i" and " " 5, "m" 15; lines 20 high.
    const FontHandle font = createFont(fontOf(20));
    dc->selectFont(font);
    struct Case {
        const char* name;
        std::u16string text;
        Size size;
        std::vector<std::u16string> lines;
    } cases[] = {
        {"one line", u"ab cd", {45, 20}, {u"ab cd"}},
        {"line feeds break lines; the widest counts",
         u"ab\nmmmm\nc",
         {60, 60},
         {u"ab", u"mmmm", u"c"}},
        {"carriage return and line feed are one break",
         u"ab\r\ncd\rx",
         {20, 60},
         {u"ab", u"cd", u"x"}},
        {"a break at the end leaves an empty line", u"ab\n", {20, 40}, {u"ab", u""}},
        {"empty text", u"", {0, 0}, {}},
    };
    for (const Case& c : cases) {
        headless::clearDrawOps();
        // An empty rectangle at (7, 9) is grown from its top-left corner. For "ab cd": 10 + 10 + 5
        // + 10 + 10 = 45 wide, and one line of 20 high.
        Rect measured{7, 9, 7, 9};
        EXPECT_EQ(dc->drawText(c.text, measured, textMeasure), c.size.cy) << c.name;
        EXPECT_EQ(measured, (Rect{7, 9, 7 + c.size.cx, 9 + c.size.cy})) << c.name;
        EXPECT_TRUE(headless::drawOps().empty()) << c.name << ": measuring draws nothing";

        // The box is larger than any case's text, so every line fits, and the returned height is
        // still the text's height rather than the box's.
        Rect box{100, 50, 300, 200};
        EXPECT_EQ(dc->drawText(c.text, box, textAlignLeft), c.size.cy) << c.name;
        EXPECT_EQ(box, (Rect{100, 50, 300, 200})) << c.name << ": drawing keeps the rectangle";
        if (c.lines.empty()) {
            EXPECT_TRUE(headless::drawOps().empty()) << c.name;
            continue;
        }
        ASSERT_EQ(headless::drawOps().size(), 1u) << c.name;
        EXPECT_EQ(lastOp().kind, headless::DrawOp::drawText);
        EXPECT_EQ(lastOp().text, c.text);
        EXPECT_EQ(lastOp().rect, box);
        EXPECT_EQ(lastOp().lines, c.lines) << c.name;
        for (std::size_t i = 0; i < c.lines.size(); ++i) {
            // Left alignment puts each line at the box's left edge, and each line's origin is 20
            // lower than the one before.
            EXPECT_EQ(lastOp().points[i], (Point{100, 50 + 20 * static_cast<int>(i)})) << c.name;
        }
    }

    // Right alignment: each line ends at the right edge.
    Rect box{100, 50, 300, 200};
    dc->setTextColor({0, 0, 223});
    dc->drawText(u"ab\nmmmm", box, textAlignRight);
    EXPECT_EQ(lastOp().format, unsigned{textAlignRight});
    // "ab" is 20 wide, so it starts at 300 − 20 = 280. "mmmm" is 4 × 15 = 60 wide, so it starts at
    // 240, one line lower at y = 70.
    EXPECT_EQ(lastOp().points, (std::vector<Point>{{280, 50}, {240, 70}}));
    EXPECT_EQ(lastOp().textColor, (Color{0, 0, 223}));
    EXPECT_EQ(lastOp().fontHeight, 20);
    // The font is deselected before it is deleted, so the context is not left holding a deleted
    // handle.
    dc->selectFont(FontHandle::none);
    deleteObject(font);
}

// saveState captures the font, pen, brush, colours, opacity and position. Both DrawStateGuard and
// restoreState bring all of them back.
TEST_F(DrawContextTest, SavedStateComesBackWhole) {
    EXPECT_EQ(dc->saveState(), DrawState{}) << "a new context starts in the defaults";
    const FontHandle font = createFont(fontOf(20));
    const PenHandle pen = createPen(PenStyle::solid, 2, {200, 0, 0});
    const BrushHandle brush = createSolidBrush({0, 200, 0});
    const auto changeEverything = [&](DrawContext* c) {
        c->selectFont(font);
        c->selectPen(pen);
        c->selectBrush(brush);
        c->setTextColor({1, 1, 1});
        c->setBackgroundColor({2, 2, 2});
        c->setBackgroundOpaque(false);
        c->moveTo(5, 6);
    };

    // The text colour is set to a non-default value first, so that restoring is not the same thing
    // as resetting to defaults.
    dc->setTextColor({0, 159, 0});
    const DrawState before = dc->saveState();
    {
        // The guard saves the state when it is built and restores it when the block ends.
        const DrawStateGuard guard(dc);
        changeEverything(dc);
        const DrawState changed = dc->saveState();
        EXPECT_EQ(changed.font, font);
        EXPECT_EQ(changed.pen, pen);
        EXPECT_EQ(changed.brush, brush);
        EXPECT_EQ(changed.position, (Point{5, 6}));
    }
    EXPECT_EQ(dc->saveState(), before);
    dc->textOut(0, 0, u"a");
    // The font is back to none, so text uses the default height 16. Opacity is true again after
    // being set false inside the block.
    EXPECT_EQ(lastOp().fontHeight, 16);
    EXPECT_EQ(lastOp().textColor, (Color{0, 159, 0}));
    EXPECT_TRUE(lastOp().opaque);

    changeEverything(dc);
    dc->restoreState(before);
    EXPECT_EQ(dc->saveState(), before);
    dc->lineTo(1, 1);
    // before was taken before moveTo(5, 6), so the line starts at the restored default position
    // (0, 0).
    EXPECT_EQ(lastOp().points.front(), (Point{0, 0})) << "the position is part of the state";
    const DrawStateGuard nothing(nullptr);  // a missing context is left alone
    deleteObject(font);
    deleteObject(pen);
    deleteObject(brush);
}

// The test thread is the window's loop thread. Selections made from another thread must not change
// what it draws, and the other thread is told the loop thread's current font.
TEST_F(DrawContextTest, ASelectionFromAnotherThreadNeverReachesTheDrawing) {
    const FontHandle balloon = createFont(fontOf(20, u"Tahoma"));
    const FontHandle text = createFont(fontOf(24));
    const PenHandle pen = createPen(PenStyle::dotted, 1, {0, 176, 176});
    dc->selectFont(balloon);

    std::atomic<bool> stop{false};
    std::atomic<int> selections{0};
    std::atomic<int> wrongAnswers{0};
    std::thread player([&]() {
        while (!stop.load()) {
            if (dc->selectFont(text) != balloon) {
                ++wrongAnswers;
            }
            dc->selectPen(pen);
            dc->selectFont(FontHandle::none);
            ++selections;
        }
    });
    // Draw until the other thread has selected plenty of times meanwhile.
    int draws = 0;
    // The loop keeps going until both sides pass 2000, so that draws and the other thread's
    // selections overlap many times.
    while (draws < 2000 || selections.load() < 2000) {
        dc->textOut(0, draws, u"Bonjour");
        EXPECT_EQ(dc->textExtent(u"ab").cy, 20);
        ++draws;
    }
    stop = true;
    player.join();

    // Every recorded op uses balloon at height 20 with no pen: none of the other thread's
    // selectFont or selectPen calls reached a draw.
    for (const headless::DrawOp& op : headless::drawOps()) {
        ASSERT_EQ(op.font, balloon);
        ASSERT_EQ(op.fontHeight, 20);
        ASSERT_EQ(op.pen, PenHandle::none);
    }
    EXPECT_EQ(wrongAnswers.load(), 0) << "the other thread is told the loop thread's font";
    EXPECT_EQ(dc->saveState().font, balloon);
    // The loop thread's own selection still works.
    EXPECT_EQ(dc->selectFont(text), balloon);
    EXPECT_EQ(dc->textExtent(u"ab").cy, 24);
    deleteObject(balloon);
    deleteObject(text);
    deleteObject(pen);
}

}  // namespace
