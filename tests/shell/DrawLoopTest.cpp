// The window's draw loop gives every component the context in the state the
// pass began with, whatever the components before it changed.

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "platform/DrawContext.h"
#include "support/ReaderHarness.h"
#include "support/RecordingWindow.h"

namespace {

using namespace platform;

// Changes everything a component can change, then draws.
class MessyComponent : public ViewComponent {
public:
    // Deletes the font, pen and brush that the member initialisers created.
    ~MessyComponent() override {
        deleteObject(font);
        deleteObject(pen);
        deleteObject(brush);
    }
    void onScrollUp(int) override {}
    void onScrollDown(int) override {}
    // Records the state it was given, then changes every setting and draws a single line. That
    // line is the only draw operation it makes.
    void draw(DrawContext* context) override {
        seen = context->saveState();
        context->selectFont(font);
        context->selectPen(pen);
        context->selectBrush(brush);
        context->setTextColor({0, 159, 0});
        context->setBackgroundColor({255, 255, 225});
        context->setBackgroundOpaque(false);
        context->moveTo(40, 50);
        context->lineTo(60, 50);
    }
    FontHandle font = createFont(FontSpec{20, 300, false, false, FontFamily::swiss, u"Tahoma"});
    PenHandle pen = createPen(PenStyle::dotted, 1, {0, 176, 176});
    BrushHandle brush = createSolidBrush({255, 255, 225});
    DrawState seen;
};

// Draws a word and a line in whatever state it is given.
class PlainComponent : public ViewComponent {
public:
    void onScrollUp(int) override {}
    void onScrollDown(int) override {}
    // Records the state it was given, then makes two operations. The line starts from the current
    // position, so its points show whether messy's moveTo carried over into this component.
    void draw(DrawContext* context) override {
        seen = context->saveState();
        context->textOut(0, 0, u"mot");
        context->lineTo(10, 0);
    }
    DrawState seen;
};

// messy is first in the draw order and plain second, so plain draws after all of messy's changes.
class TwoComponentWindow : public RecordingWindow {
public:
    TwoComponentWindow() {
        components.at(0) = &messy;
        components.at(1) = &plain;
    }
    MessyComponent messy;
    PlainComponent plain;
};

class DrawLoop : public ::testing::Test {
protected:
    void SetUp() override {
        headless::reset();
        window.attach(handler);
    }
    // Clears the recorded operations first, so drawOps holds only this pass.
    void paint() {
        headless::clearDrawOps();
        headless::send(window.windowHandle(), msgPaint);
    }
    TwoComponentWindow window;
    AppHandler handler{&window};
};

TEST_F(DrawLoop, TheNextComponentSeesTheStateThePassBeganWith) {
    paint();
    EXPECT_EQ(window.plain.seen, DrawState{}) << "the defaults of a fresh context";
    const std::vector<headless::DrawOp>& ops = headless::drawOps();
    ASSERT_EQ(ops.size(), 3u);  // the messy line, then the plain word and line
    EXPECT_EQ(ops[0].pen, window.messy.pen);
    // Operations 1 and 2 must show the defaults: no font selected with a height of 16, no pen or
    // brush, black text on an opaque white background.
    for (const headless::DrawOp* op : {&ops[1], &ops[2]}) {
        EXPECT_EQ(op->font, FontHandle::none);
        EXPECT_EQ(op->fontHeight, 16);
        EXPECT_EQ(op->pen, PenHandle::none);
        EXPECT_EQ(op->brush, BrushHandle::none);
        EXPECT_EQ(op->textColor, (Color{0, 0, 0}));
        EXPECT_EQ(op->backColor, (Color{255, 255, 255}));
        EXPECT_TRUE(op->opaque);
    }
    EXPECT_EQ(ops[2].points, (std::vector<Point>{{0, 0}, {10, 0}}));

    // What was set before the pass is what each component starts from, and
    // what the context keeps after it.
    DrawContext* context = window.context();
    context->setTextColor({1, 2, 3});
    context->selectBrush(window.messy.brush);
    const DrawState before = context->saveState();
    paint();
    EXPECT_EQ(window.messy.seen, before);
    EXPECT_EQ(window.plain.seen, before);
    EXPECT_EQ(context->saveState(), before);
}

TEST_F(DrawLoop, TheWindowsFontSelectedByAPlayerThreadNeverReachesThePaint) {
    window.createFont(0, 24);
    std::atomic<bool> stop{false};
    std::atomic<int> selections{0};
    // The player thread keeps selecting the window's font until stopped. The main thread paints at
    // least 200 times, and keeps painting until the player has selected at least 2000 times.
    std::thread player([&]() {
        while (!stop.load()) {
            window.selectFont(0);
            ++selections;
        }
    });
    int passes = 0;
    bool mixed = false;
    while (passes < 200 || selections.load() < 2000) {
        paint();
        const std::vector<headless::DrawOp>& ops = headless::drawOps();
        // Set if any pass has a different number of operations or shows a font other than the
        // expected one.
        mixed = mixed || ops.size() != 3 || ops[0].font != window.messy.font ||
                ops[1].font != FontHandle::none || ops[2].font != FontHandle::none;
        ++passes;
    }
    stop = true;
    player.join();
    EXPECT_FALSE(mixed);
    // The player's selections never reached the window's context either.
    EXPECT_EQ(window.context()->saveState().font, FontHandle::none);
}

TEST(ReaderDrawLoop, TheTextPaneLeavesNoColourOrModeBehind) {
    ReaderHarness h;
    h.start(u"Titre\r\nUne phrase.\r\n");
    DrawContext* context = h.reader.context();
    // Switching to transparent before the paint shows that the text pane's opaque drawing is
    // undone afterwards.
    context->setBackgroundOpaque(false);
    const DrawState before = context->saveState();
    h.paint();
    ASSERT_FALSE(headless::drawOps().empty());
    EXPECT_TRUE(headless::drawOps().back().opaque) << "the text pane draws opaque";
    EXPECT_EQ(context->saveState(), before);
}

}  // namespace
