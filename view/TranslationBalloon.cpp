#include "view/TranslationBalloon.h"

#include <algorithm>

#include "platform/DrawContext.h"
#include "view/ReaderWindow.h"

using platform::Point;
using platform::Rect;

namespace {

// The tail: 70 pixels to the side, 50 up or down, 12 wide at its base.
constexpr int tailSide = 70;
constexpr int tailHeight = 50;
constexpr int tailHalfBase = 6;
constexpr int textInset = 3;

// Strictly between these: the Hebrew and Arabic letters.
constexpr char16_t rightToLeftAfter = 0x05B0;
constexpr char16_t rightToLeftBefore = 0x06FD;

int measureWidth(platform::DrawContext& context, std::u16string_view text) {
    Rect r;
    context.drawText(text, r, platform::textMeasure);
    return r.width();
}

}  // namespace

platform::FontHandle TranslationBalloon::font() {
    static const platform::FontHandle balloonFont = [] {
        platform::FontSpec request;
        request.height = 20;
        request.weight = 300;
        request.family = platform::FontFamily::roman;
        request.face = u"Tahoma";
        return platform::createFont(request);
    }();
    return balloonFont;
}

BalloonItem::BalloonItem() {
    TranslationBalloon::font();  // made with the first item, kept for the process
}

bool BalloonItem::rightAligned() const {
    const char16_t second = text.count() > 1 ? text.at(1) : u'\0';
    return second > rightToLeftAfter && second < rightToLeftBefore;
}

void BalloonItem::layout() {
    if (window == nullptr) {
        return;
    }
    const Rect client = window->clientRect();
    const int offset = window->scrollOffset();
    const bool upwards = upperAnchor.y - offset > client.bottom / 2;
    const Point tip = upwards ? Point{upperAnchor.x, upperAnchor.y - offset}
                              : Point{lowerAnchor.x, lowerAnchor.y - offset};
    const int dy = upwards ? -tailHeight : tailHeight;
    const int dx = tip.x <= client.right / 2 ? tailSide : -tailSide;
    const int cx = tip.x + dx;
    const int by = tip.y + dy;
    const int hw = textWidth / 2;
    const int far = upwards ? by - textHeight - 6 : by + textHeight + 6;
    int left = cx - tailHalfBase - hw;
    int right = cx + tailHalfBase + hw;

    // Slide the body back inside the client area where it would cross an
    // edge: its outline's right column must be a column of the client area.
    int slide = 0;
    if (right > client.right - 1) {
        slide = client.right - 1 - right;
    }
    if (left + slide < client.left) {
        slide = client.left - left;
    }
    left += slide;
    right += slide;

    // The tail's base stays where the shape puts it, within the body's edge.
    const int baseRight = std::clamp(cx + tailHalfBase, left, right);
    const int baseLeft = std::clamp(cx - tailHalfBase, left, right);
    shape = {Point{tip.x, tip.y}, Point{baseRight, by}, Point{right, by},   Point{right, far},
             Point{left, far},    Point{left, by},      Point{baseLeft, by}};
    textBox.left = left + textInset;
    textBox.right = right - textInset;
    textBox.top = upwards ? far + textInset : by + textInset;
    textBox.bottom = upwards ? by - textInset : far - textInset;
}

void BalloonItem::draw(platform::DrawContext* context) {
    if (context == nullptr) {
        return;
    }
    layout();
    const platform::Color background = platform::systemColor(platform::SystemColor::infoBackground);
    const platform::BrushHandle brush = platform::createSolidBrush(background);
    const platform::BrushHandle previousBrush = context->selectBrush(brush);
    context->polygon(shape);
    const platform::Color previousBackground = context->setBackgroundColor(background);
    const platform::FontHandle previousFont = context->selectFont(TranslationBalloon::font());
    // The tooltip's own text colour, so the text reads on the tooltip
    // background whatever colours the desktop uses.
    const platform::Color previousText =
        context->setTextColor(platform::systemColor(platform::SystemColor::infoText));
    Rect box = textBox;
    context->drawText(text.view(), box,
                      rightAligned() ? platform::textAlignRight : platform::textAlignLeft);
    context->setTextColor(previousText);
    context->setBackgroundColor(previousBackground);
    // The brush is deleted only once no longer selected.
    context->selectFont(previousFont);
    context->selectBrush(previousBrush);
    platform::deleteObject(brush);
}

TranslationBalloon::TranslationBalloon(ReaderWindow& window) : owner(window) {
    items.resize(itemCount);
    for (std::uint32_t i = 0; i < items.count(); ++i) {
        items.at(i).window = &owner;
    }
}

platform::Size TranslationBalloon::wrap(platform::DrawContext& context, WideText& text,
                                        std::int32_t wrapWidth) {
    const std::int64_t n = text.count();
    const char16_t* units = text.data();
    std::int64_t lineStart = 0;
    std::int64_t lastBreak = -1;
    for (std::int64_t i = 0; i < n; ++i) {
        if (units[i] != u' ' && i != n - 1) {
            continue;
        }
        // The current line up to this candidate (up to, not including, the
        // text's last unit at the end). Earlier lines are not measured again:
        // after a word wider than the wrap width they would make every
        // following space a break.
        const std::u16string_view line(units + lineStart, static_cast<std::size_t>(i - lineStart));
        if (measureWidth(context, line) > wrapWidth && lastBreak >= 0) {
            text.at(lastBreak) = u'\n';
            lineStart = lastBreak + 1;
        }
        lastBreak = i;
    }
    Rect all;
    context.drawText(text.view(), all, platform::textMeasure);
    return {all.width(), all.height()};
}

std::uint32_t TranslationBalloon::show(Point upper, Point lower, std::u16string_view text,
                                       std::int32_t wrapWidth) {
    const std::uint32_t index = nextItem;
    nextItem = (nextItem + 1) % itemCount;
    BalloonItem& item = items.at(index);
    item.upperAnchor = upper;
    item.lowerAnchor = lower;
    item.wrapWidth = wrapWidth;
    item.text.assignCounted(text.data(), static_cast<std::uint32_t>(text.size()));
    item.visible = true;
    item.textWidth = 0;
    item.textHeight = 0;
    if (platform::DrawContext* context = owner.context()) {
        // Measured in the balloon font; the context is left as it was.
        const platform::DrawStateGuard guard(context);
        context->selectFont(font());
        const platform::Size size = wrap(*context, item.text, wrapWidth);
        item.textWidth = size.cx;
        item.textHeight = size.cy;
    }
    item.layout();
    return index;
}

void TranslationBalloon::hide(std::uint32_t index) {
    if (index >= itemCount) {
        return;
    }
    BalloonItem& item = items.at(index);
    item.visible = false;
    item.text.resize(0);
}

void TranslationBalloon::draw(platform::DrawContext* context) {
    for (std::uint32_t i = 0; i < items.count(); ++i) {
        if (items.at(i).visible) {
            items.at(i).draw(context);
        }
    }
}
