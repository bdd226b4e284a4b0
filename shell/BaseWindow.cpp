/*
 * Implements the base window's services on the platform layer: registering and placing the main
 * window, drawing the component table through one kept drawing context, and keeping the vertical
 * scroll offset, the scroll bar and the stored reading position in step. Scrolling goes through
 * scrollUp and scrollDown, which clamp the offset, store it under positionKeyName, tell each
 * component and, when asked, move the bar; thumbTrack drives them from bar drags. onCreate fetches
 * the kept context that drawComponents, font selection and the text measurements use, and they
 * return 0 or do nothing while it is null. Titles set from other threads travel through
 * postedTitle and a posted message.
 */
#include "shell/BaseWindow.h"

#include "shell/AppHandler.h"
#include "shell/SettingsFile.h"

BaseWindow::BaseWindow(std::u16string_view name, std::uint32_t fontSlots) : className(name) {
    fonts.resize(fontSlots);
}

BaseWindow::~BaseWindow() {
    // The window may be gone already, so its context is not touched: a
    // context left with one of these fonts selected still draws safely.
    for (std::uint32_t i = 0; i < fonts.count(); ++i) {
        platform::deleteObject(fonts.at(i));
    }
}

void BaseWindow::drawComponents() {
    refreshClientRect();
    for (std::uint32_t i = 0; i < components.count(); ++i) {
        // Null entries in the component table are skipped, so a slot can be emptied without
        // compacting the table.
        if (ViewComponent* component = components.at(i)) {
            // Each component starts from the state the pass began with.
            const platform::DrawStateGuard guard(keptContext);
            component->draw(keptContext);
        }
    }
}

void BaseWindow::redrawAll() {
    drawComponents();
}

void BaseWindow::paint(const platform::Rect&) {
    // The update rectangle limits nothing: the components decide what is visible.
    drawComponents();
}

void BaseWindow::thumbTrack(int position) {
    // The bar reports 16 bits of position, so the value is narrowed and sign-extended to match.
    // With lastBarPosition 3, position 7 and a unit of 5, the view scrolls down 20 pixels. The bar
    // is not moved again because the drag already put it there.
    position = static_cast<std::int16_t>(position);
    const int unit = scrollUnit();
    if (lastBarPosition < position) {
        scrollDown(unit * (position - lastBarPosition), false);
    } else {
        scrollUp(unit * (lastBarPosition - position), false);
    }
    lastBarPosition = position;
    invalidate();
}

void BaseWindow::thumbPosition(int) {
    invalidate();
}

void BaseWindow::onCreate() {
    keptContext = platform::windowContext(window);
    refreshClientRect();
}

platform::Rect BaseWindow::placementFor(int w, int h) {
    const int x = 20;
    // For a 1920 by 1080 desktop this gives x 20 and y 1080 - 360 - 135 = 585, right 20 + 1880 =
    // 1900 and bottom 585 + 270 + 135 = 990. That is a band 20 pixels in from each side, in the
    // lower part of the screen.
    const int y = h - h / 3 - h / 8;
    return {x, y, x + (w - 40), y + (h / 4 + h / 8)};
}

void BaseWindow::createMainWindow(platform::InstanceHandle instanceHandle) {
    instance = instanceHandle;
    platform::WindowClassInfo info;
    info.className = className;
    info.procedure = &mainWindowProcedure;
    info.style = platform::styleVerticalRedraw | platform::styleHorizontalRedraw |
                 platform::styleDoubleClicks;
    info.smallIconId = 142;
    platform::registerWindowClass(instance, info);

    platform::WindowHandle created = platform::createWindow(instance, className, u"");
    if (created != nullptr) {
        window = created;
    }
    int w = 0;
    int h = 0;
    desktopSize(w, h);
    // The placement is set before the window is shown maximised, and the menu bar is built last,
    // once the window handle is known.
    const platform::Rect r = placementFor(w, h);
    platform::setWindowPosition(window, r.left, r.top, r.width(), r.height());
    platform::showMaximized(window);
    platform::updateWindow(window);
    buildMenuBar();
}

void BaseWindow::invalidate() {
    platform::invalidateRect(window, nullptr, true);
}

void BaseWindow::invalidateRect(const platform::Rect& rect) {
    platform::invalidateRect(window, &rect, true);
}

bool BaseWindow::startTimer(unsigned milliseconds) {
    platform::setTimer(window, 20, milliseconds);
    return true;
}

void BaseWindow::setScrollPos(int position) {
    platform::setScrollPosition(window, position);
}

void BaseWindow::updateScrollRange() {
    const platform::Rect client = platform::clientRect(window);
    const int h = client.bottom - client.top;
    const int d = documentHeight();
    // Both tests guard the divisions. d > h makes d / h at least 1, and h > 0 rules out dividing
    // by zero. With h 500 and d 2600, d / h is 5 and the page is 100, while the range stays 0..h.
    // When the document fits, range and thumb are left as they were.
    if (d > h && h > 0) {
        const unsigned page = static_cast<unsigned>(h) / static_cast<unsigned>(d / h);
        platform::setScrollRange(window, 0, h, page);
        // A new client height makes a new scroll unit: the position the bar
        // showed (perhaps set for the restored size while the window was
        // still being maximised) no longer says where the view is.
        lastBarPosition = scrollOffset() / scrollUnit();
        setScrollPos(lastBarPosition);
    }
}

int BaseWindow::scrollUnit() {
    const platform::Rect client = platform::clientRect(window);
    // The + 1 in the divisor keeps a zero-height client from dividing by zero. The + 1 on the
    // result makes the unit at least 1, which matters because callers divide by it. A 2600-pixel
    // document in a 500-pixel client gives 2600 / 501 + 1 = 6.
    return documentHeight() / (client.bottom - client.top + 1) + 1;
}

void BaseWindow::scrollUp(int pixels, bool updateBar) {
    const int offset = scrollOffset();
    // The offset stops at 0 instead of going negative.
    setScrollOffset(offset < pixels ? 0 : offset - pixels);
    // The offset is written to the settings under the window's position key at every scroll step.
    settings::writeInt(positionKeyName(), scrollOffset());
    for (std::uint32_t i = 0; i < components.count(); ++i) {
        if (ViewComponent* component = components.at(i)) {
            component->onScrollUp(pixels);
        }
    }
    if (updateBar) {
        lastBarPosition = scrollOffset() / scrollUnit();
        setScrollPos(lastBarPosition);
    }
}

void BaseWindow::scrollDown(int pixels, bool updateBar) {
    // The sum is taken in long long so a large pixel count cannot overflow int before the clamp to
    // maxScrollOffsetValue.
    long long offset = static_cast<long long>(scrollOffset()) + pixels;
    if (offset > maxScrollOffsetValue) {
        offset = maxScrollOffsetValue;
    }
    setScrollOffset(static_cast<int>(offset));
    settings::writeInt(positionKeyName(), scrollOffset());
    for (std::uint32_t i = 0; i < components.count(); ++i) {
        if (ViewComponent* component = components.at(i)) {
            component->onScrollDown(pixels);
        }
    }
    if (updateBar) {
        lastBarPosition = scrollOffset() / scrollUnit();
        setScrollPos(lastBarPosition);
    }
}

void BaseWindow::recordMouse(int x, int y) {
    previousMouseX = mouseX;
    previousMouseY = mouseY;
    // Only the low 16 bits of each coordinate are kept. y becomes a document coordinate by adding
    // the scroll offset, so y 100 at offset 400 is stored as 500.
    mouseX = static_cast<std::uint16_t>(x);
    mouseY = static_cast<std::uint16_t>(y) + scrollOffset();
}

void BaseWindow::mousePosition(int& x, int& y) const {
    x = mouseX;
    y = mouseY;
}

void BaseWindow::previousMousePosition(int& x, int& y) const {
    x = previousMouseX;
    y = previousMouseY;
}

void BaseWindow::refreshClientRect() {
    const platform::Rect r = platform::clientRect(window);
    // The rectangle is rebased to origin 0,0. Its height also goes to an atomic copy, which the
    // player's threads read instead of clientRectangle.
    clientRectangle = {0, 0, r.right, r.bottom};
    clientHeightValue.store(r.bottom, std::memory_order_relaxed);
}

void BaseWindow::createFont(std::uint32_t slot, int height) {
    platform::FontSpec request;
    request.height = height;
    request.weight = 300;
    request.family = platform::FontFamily::roman;
    const platform::FontHandle previous = fonts.at(slot);
    fonts.at(slot) = platform::createFont(request);
    // The new font is stored first. The old one is then deleted, after being deselected from the
    // kept context if it is that context's current font.
    if (previous != platform::FontHandle::none) {
        // A font is deleted only once no context has it selected.
        if (keptContext != nullptr && keptContext->saveState().font == previous) {
            keptContext->selectFont(platform::FontHandle::none);
        }
        platform::deleteObject(previous);
    }
}

void BaseWindow::selectFont(std::uint32_t slot) {
    if (keptContext != nullptr) {
        keptContext->selectFont(fonts.at(slot));
    }
}

int BaseWindow::charWidth(char16_t character, std::uint32_t slot) {
    if (keptContext == nullptr) {
        return 0;
    }
    // charWidth and lineHeight leave the slot's font selected in the kept context.
    selectFont(slot);
    return keptContext->textExtent(std::u16string_view(&character, 1)).cx;
}

int BaseWindow::lineHeight(std::uint32_t slot) {
    if (keptContext == nullptr) {
        return 0;
    }
    selectFont(slot);
    // The height of a single space in the slot's font serves as the line height.
    return keptContext->textExtent(u" ").cy;
}

void BaseWindow::setTitle(const char16_t* text) {
    platform::setWindowTitle(window, text);
}

void BaseWindow::postTitle(std::u16string text) {
    {
        // Only the text swap is locked. A second post before the message arrives replaces the
        // text, so both messages apply the latest one.
        std::lock_guard<std::mutex> guard(postedTitleLock);
        postedTitle = std::move(text);
    }
    platform::postMessage(window, msgPostedTitle, 0, 0);
}

void BaseWindow::applyPostedTitle() {
    std::u16string text;
    {
        std::lock_guard<std::mutex> guard(postedTitleLock);
        // The text is copied under the lock so that setTitle runs without holding it.
        text = postedTitle;
    }
    setTitle(text.c_str());
}

void BaseWindow::desktopSize(int& width, int& height) const {
    platform::desktopSize(width, height);
}
