#include "platform/headless/Headless.h"

#include <algorithm>
#include <cstdlib>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <random>

#include "platform/Settings.h"

namespace platform {
struct WindowObject {
    headless::WindowState state;
    std::mutex invalidLock;  // guards invalidRects (invalidations come from any thread)
    std::vector<Rect> invalidRects;
    std::atomic<bool> invalid{false};  // part of the client area waits for a paint pass
    WindowProcedure procedure = nullptr;
    void* userData = nullptr;
    unsigned style = 0;  // the class's style
    std::unique_ptr<DrawContext> context;
    // The last button press, for telling a double click (test thread only).
    int lastButton = -1;
    unsigned lastPressTime = 0;
    int lastPressX = 0;
    int lastPressY = 0;
};
struct ControlObject {
    std::u16string className;
    std::u16string text;
};
}  // namespace platform

namespace headless {
namespace {

using namespace platform;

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

struct Backend {
    // windowsLock guards the window list and what clientRect reads (the
    // sizes, each window's destroyed, maximized and restored):
    // invalidateRect looks them up from any thread. Written on the test's
    // thread only, and never held while a window procedure runs.
    std::mutex windowsLock;
    int desktopWidth = 1280;
    int desktopHeight = 1024;
    int clientWidth = 0;
    int clientHeight = 0;
    std::map<std::u16string, WindowClassInfo> classes;
    std::vector<std::unique_ptr<WindowObject>> windows;
    WindowHandle last = nullptr;
    std::vector<DrawOp> ops;
    std::vector<std::unique_ptr<ControlObject>> controls;
    std::filesystem::path configFolder;
    std::mutex queueLock;  // guards queue and quit (posted from any thread)
    std::deque<QueuedMessage> queue;
    bool quit = false;
};

Backend& backend() {
    static Backend b;
    return b;
}

class RecordingContext : public DrawContext {
public:
    FontHandle createFont(const FontSpec& request) override {
        heights.push_back(request.height > 0 ? request.height : 16);
        return static_cast<FontHandle>(heights.size());
    }
    FontHandle selectFont(FontHandle font) override {
        const FontHandle previous = selected;
        if (font > 0 && static_cast<std::size_t>(font) <= heights.size()) {
            selected = font;
        }
        return previous;
    }
    Size textExtent(std::u16string_view text) override {
        const int h = height();
        int w = 0;
        for (char16_t unit : text) {
            w += fontWidth(unit, h);
        }
        return {w, h};
    }
    void setTextColor(Color color) override { textColor = color; }
    void setBackgroundColor(Color color) override { backColor = color; }
    void setBackgroundOpaque(bool value) override { opaque = value; }
    void textOut(int x, int y, std::u16string_view text) override {
        DrawOp op = base();
        op.kind = DrawOp::textOut;
        op.x = x;
        op.y = y;
        op.text = std::u16string(text);
        backend().ops.push_back(op);
    }
    void fillRect(const Rect& rect, Color color) override {
        DrawOp op = base();
        op.kind = DrawOp::fillRect;
        op.rect = rect;
        op.backColor = color;
        backend().ops.push_back(op);
    }
    void drawBitmap(int x, int y, BitmapHandle bitmap) override {
        if (bitmap == nullptr) {
            return;
        }
        const Size size = bitmapSize(bitmap);
        DrawOp op = base();
        op.kind = DrawOp::bitmap;
        op.x = x;
        op.y = y;
        op.rect = {x, y, x + size.cx, y + size.cy};
        backend().ops.push_back(op);
    }

private:
    int height() const {
        return selected > 0 ? heights[static_cast<std::size_t>(selected) - 1] : 16;
    }
    DrawOp base() const {
        DrawOp op;
        op.textColor = textColor;
        op.backColor = backColor;
        op.opaque = opaque;
        op.fontHeight = height();
        return op;
    }
    std::vector<int> heights;
    FontHandle selected = 0;
    Color textColor;
    Color backColor{255, 255, 255};
    bool opaque = true;
};

// With windowsLock held.
WindowObject* findLive(WindowHandle window) {
    for (auto& w : backend().windows) {
        if (w.get() == window && !w->state.destroyed) {
            return w.get();
        }
    }
    return nullptr;
}

WindowObject* live(WindowHandle window) {
    std::lock_guard<std::mutex> lock(backend().windowsLock);
    return findLive(window);
}

// With windowsLock held.
Rect clientRectOf(const WindowObject& w) {
    const Backend& b = backend();
    if (b.clientWidth > 0 || b.clientHeight > 0) {
        return {0, 0, b.clientWidth, b.clientHeight};
    }
    if (w.state.maximized) {
        return {0, 0, b.desktopWidth - 16, b.desktopHeight - 50};
    }
    const Rect& r = w.state.restored;
    return {0, 0, std::max(0, r.width() - 16), std::max(0, r.height() - 38)};
}

LParam sizeParameter(const Rect& client) {
    return static_cast<LParam>(makeLong(static_cast<std::uint16_t>(client.right),
                                        static_cast<std::uint16_t>(client.bottom)));
}

// Makes a change of geometry (under windowsLock), then tells every window
// whose client area it changed: msgSize, and the whole client area invalid.
template <typename Change>
void reshape(Change change) {
    std::vector<std::pair<WindowObject*, Rect>> before;
    {
        std::lock_guard<std::mutex> lock(backend().windowsLock);
        for (auto& w : backend().windows) {
            if (!w->state.destroyed) {
                before.emplace_back(w.get(), clientRectOf(*w));
            }
        }
        change();
    }
    for (const auto& [w, old] : before) {
        const Rect now = platform::clientRect(w);
        if (live(w) != nullptr && now != old) {
            w->invalid = true;
            send(w, msgSize, 0, sizeParameter(now));
        }
    }
}

constexpr unsigned doubleClickTime = 500;  // milliseconds
constexpr int doubleClickSlack = 2;        // pixels either way, across and down

// The button message for a press, release or double click.
Message buttonMessage(MouseButton button, int kind) {
    static const Message table[3][3] = {
        {msgLeftButtonDown, msgLeftButtonUp, msgLeftButtonDoubleClick},
        {msgRightButtonDown, msgRightButtonUp, msgRightButtonDoubleClick},
        {msgMiddleButtonDown, msgMiddleButtonUp, msgMiddleButtonDoubleClick},
    };
    return table[static_cast<int>(button)][kind];
}

WParam buttonFlag(MouseButton button) {
    return button == MouseButton::left ? 0x0001 : button == MouseButton::right ? 0x0002 : 0x0010;
}

}  // namespace

void reset() {
    Backend& b = backend();
    {
        std::lock_guard<std::mutex> lock(b.windowsLock);
        b.desktopWidth = 1280;
        b.desktopHeight = 1024;
        b.clientWidth = 0;
        b.clientHeight = 0;
        b.windows.clear();
    }
    b.classes.clear();
    b.last = nullptr;
    b.ops.clear();
    b.controls.clear();
    std::lock_guard<std::mutex> lock(b.queueLock);
    b.queue.clear();
    b.quit = false;
}

void setDesktopSize(int width, int height) {
    reshape([=]() {
        backend().desktopWidth = width;
        backend().desktopHeight = height;
    });
}

void setClientSize(int width, int height) {
    reshape([=]() {
        backend().clientWidth = width;
        backend().clientHeight = height;
    });
}

const std::vector<DrawOp>& drawOps() {
    return backend().ops;
}
void clearDrawOps() {
    backend().ops.clear();
}

WindowHandle lastWindow() {
    return backend().last;
}

WindowState& state(WindowHandle window) {
    return window->state;
}

LResult send(WindowHandle window, Message message, WParam wParam, LParam lParam) {
    WindowObject* w = live(window);
    if (w == nullptr || w->procedure == nullptr) {
        return 0;
    }
    if (message == msgPaint) {
        ++w->state.paints;
    }
    return w->procedure(window, message, wParam, lParam);
}

void pressButton(WindowHandle window, MouseButton button, int x, int y, unsigned time) {
    WindowObject* w = live(window);
    if (w == nullptr) {
        return;
    }
    const bool second = w->lastButton == static_cast<int>(button) &&
                        time - w->lastPressTime <= doubleClickTime &&
                        std::abs(x - w->lastPressX) <= doubleClickSlack &&
                        std::abs(y - w->lastPressY) <= doubleClickSlack;
    const bool doubleClick = second && (w->style & styleDoubleClicks) != 0;
    // A double click ends the pair: the next press starts over.
    w->lastButton = doubleClick ? -1 : static_cast<int>(button);
    w->lastPressTime = time;
    w->lastPressX = x;
    w->lastPressY = y;
    send(window, buttonMessage(button, doubleClick ? 2 : 0), buttonFlag(button), mousePoint(x, y));
}

void releaseButton(WindowHandle window, MouseButton button, int x, int y) {
    send(window, buttonMessage(button, 1), 0, mousePoint(x, y));
}

bool fireTimer(WindowHandle window, unsigned id) {
    WindowObject* w = live(window);
    if (w == nullptr) {
        return false;
    }
    for (const auto& timer : w->state.timers) {
        if (timer.first == id) {
            send(window, msgTimer, id, 0);
            return true;
        }
    }
    return false;
}

int pumpMessages() {
    int n = 0;
    QueuedMessage message;
    while (getMessage(message)) {
        dispatchMessage(message);
        ++n;
    }
    return n;
}

bool quitPosted() {
    std::lock_guard<std::mutex> lock(backend().queueLock);
    return backend().quit;
}

void setConfigFolder(const std::filesystem::path& folder) {
    backend().configFolder = folder;
}

ControlHandle addControl(const std::u16string& className, const std::u16string& text) {
    backend().controls.push_back(std::make_unique<ControlObject>(ControlObject{className, text}));
    return backend().controls.back().get();
}

std::vector<Rect> invalidatedRects(WindowHandle window) {
    WindowObject* w = live(window);
    if (w == nullptr) {
        return {};
    }
    std::lock_guard<std::mutex> lock(w->invalidLock);
    return w->invalidRects;
}

void clearInvalidatedRects(WindowHandle window) {
    if (WindowObject* w = live(window)) {
        std::lock_guard<std::mutex> lock(w->invalidLock);
        w->invalidRects.clear();
    }
}

DrawContext* scratchContext() {
    static RecordingContext context;
    return &context;
}

}  // namespace headless

namespace platform {

using headless::backend;

bool registerWindowClass(InstanceHandle, const WindowClassInfo& info) {
    if (info.procedure == nullptr || info.className.empty()) {
        return false;
    }
    backend().classes[info.className] = info;
    return true;
}

WindowHandle createWindow(InstanceHandle, const std::u16string& className,
                          const std::u16string& title, void* userData) {
    auto found = backend().classes.find(className);
    if (found == backend().classes.end()) {
        return nullptr;
    }
    auto window = std::make_unique<WindowObject>();
    window->state.className = className;
    window->state.title = title;
    window->procedure = found->second.procedure;
    window->userData = userData;
    window->style = found->second.style;
    window->context = std::make_unique<headless::RecordingContext>();
    WindowHandle handle = window.get();
    {
        std::lock_guard<std::mutex> lock(backend().windowsLock);
        backend().windows.push_back(std::move(window));
    }
    backend().last = handle;
    handle->procedure(handle, msgCreate, 0, 0);
    return handle;
}

void* windowUserData(WindowHandle window) {
    WindowObject* w = headless::live(window);
    return w == nullptr ? nullptr : w->userData;
}

void destroyWindow(WindowHandle window) {
    WindowObject* w = headless::live(window);
    if (w == nullptr) {
        return;
    }
    w->procedure(window, msgDestroy, 0, 0);
    std::lock_guard<std::mutex> lock(backend().windowsLock);
    w->state.destroyed = true;
    w->state.visible = false;
}

void setWindowPosition(WindowHandle window, int x, int y, int width, int height) {
    if (WindowObject* w = headless::live(window)) {
        headless::reshape([=]() { w->state.restored = {x, y, x + width, y + height}; });
    }
}

Rect restoredRect(WindowHandle window) {
    WindowObject* w = headless::live(window);
    return w == nullptr ? Rect{} : w->state.restored;
}

void showMaximized(WindowHandle window) {
    if (WindowObject* w = headless::live(window)) {
        {
            std::lock_guard<std::mutex> lock(backend().windowsLock);
            w->state.maximized = true;
            w->state.visible = true;
        }
        w->invalid = true;
        w->procedure(window, msgSize, 0, headless::sizeParameter(clientRect(window)));
    }
}

void updateWindow(WindowHandle window) {
    WindowObject* w = headless::live(window);
    if (w != nullptr && w->state.visible && w->invalid) {
        headless::send(window, msgPaint, 0, 0);
    }
}

void setWindowTitle(WindowHandle window, const char16_t* title) {
    if (WindowObject* w = headless::live(window)) {
        w->state.title = title == nullptr ? u"" : title;
    }
}

std::u16string windowTitle(WindowHandle window) {
    WindowObject* w = headless::live(window);
    return w == nullptr ? std::u16string() : w->state.title;
}

Rect clientRect(WindowHandle window) {
    std::lock_guard<std::mutex> lock(backend().windowsLock);
    const WindowObject* w = headless::findLive(window);
    return w == nullptr ? Rect{} : headless::clientRectOf(*w);
}

void desktopSize(int& width, int& height) {
    std::lock_guard<std::mutex> lock(backend().windowsLock);
    width = backend().desktopWidth;
    height = backend().desktopHeight;
}

DrawContext* windowContext(WindowHandle window) {
    WindowObject* w = headless::live(window);
    return w == nullptr ? nullptr : w->context.get();
}

DrawContext* beginPaint(WindowHandle window, PaintInfo& info) {
    WindowObject* w = headless::live(window);
    if (w == nullptr) {
        return nullptr;
    }
    ++w->state.beginPaints;
    w->invalid = false;
    info.context = w->context.get();
    info.update = clientRect(window);
    info.erase = true;
    return info.context;
}

void endPaint(WindowHandle window, const PaintInfo&) {
    if (WindowObject* w = headless::live(window)) {
        ++w->state.endPaints;
    }
}

void invalidateRect(WindowHandle window, const Rect* rect, bool) {
    // Recorded at once, from whichever thread; tests paint explicitly with
    // send(msgPaint) or updateWindow.
    std::lock_guard<std::mutex> windowsLock(backend().windowsLock);
    WindowObject* w = headless::findLive(window);
    if (w == nullptr) {
        return;
    }
    ++w->state.invalidations;
    w->invalid = true;
    const Rect r = rect == nullptr ? headless::clientRectOf(*w) : *rect;
    std::lock_guard<std::mutex> lock(w->invalidLock);
    w->invalidRects.push_back(r);
}

bool setTimer(WindowHandle window, unsigned id, unsigned milliseconds) {
    WindowObject* w = headless::live(window);
    if (w == nullptr) {
        return false;
    }
    for (auto& timer : w->state.timers) {
        if (timer.first == id) {
            timer.second = milliseconds;
            return true;
        }
    }
    w->state.timers.emplace_back(id, milliseconds);
    return true;
}

bool killTimer(WindowHandle window, unsigned id) {
    WindowObject* w = headless::live(window);
    if (w == nullptr) {
        return false;
    }
    auto& timers = w->state.timers;
    for (auto it = timers.begin(); it != timers.end(); ++it) {
        if (it->first == id) {
            timers.erase(it);
            return true;
        }
    }
    return false;
}

namespace {
// The last position a page can start at: the highest position the bar shows.
int lastPosition(const ScrollInfo& s) {
    const int last = s.page > 0 ? s.max - static_cast<int>(s.page) + 1 : s.max;
    return std::max(s.min, last);
}
}  // namespace

void setScrollRange(WindowHandle window, int min, int max, unsigned page) {
    if (WindowObject* w = headless::live(window)) {
        ScrollInfo& s = w->state.scroll;
        s.min = min;
        s.max = max;
        s.page = page;
        s.position = std::clamp(s.position, min, lastPosition(s));
        ++w->state.scrollRangeSets;
    }
}

void setScrollPosition(WindowHandle window, int position) {
    if (WindowObject* w = headless::live(window)) {
        ScrollInfo& s = w->state.scroll;
        s.position = std::clamp(position, s.min, lastPosition(s));
    }
}

ScrollInfo scrollInfo(WindowHandle window) {
    WindowObject* w = headless::live(window);
    return w == nullptr ? ScrollInfo{} : w->state.scroll;
}

bool postMessage(WindowHandle window, Message message, WParam wParam, LParam lParam) {
    std::lock_guard<std::mutex> lock(backend().queueLock);
    backend().queue.push_back({window, message, wParam, lParam});
    return true;
}

void postQuitMessage(int) {
    std::lock_guard<std::mutex> lock(backend().queueLock);
    backend().quit = true;
}

bool getMessage(QueuedMessage& out) {
    std::lock_guard<std::mutex> lock(backend().queueLock);
    if (backend().queue.empty()) {
        return false;
    }
    out = backend().queue.front();
    backend().queue.pop_front();
    return true;
}

LResult dispatchMessage(const QueuedMessage& message) {
    return headless::send(message.window, message.message, message.wParam, message.lParam);
}

LResult defaultWindowProcedure(WindowHandle window, Message message, WParam, LParam) {
    if (message == msgClose) {
        destroyWindow(window);
    } else if (message == msgPaint) {
        PaintInfo info;
        if (beginPaint(window, info) != nullptr) {
            endPaint(window, info);
        }
    }
    return 0;
}

bool controlClassName(ControlHandle control, std::u16string& name) {
    for (const auto& c : backend().controls) {
        if (c.get() == control) {
            name = c->className;
            return true;
        }
    }
    return false;
}

bool controlText(ControlHandle control, std::u16string& text) {
    for (const auto& c : backend().controls) {
        if (c.get() == control) {
            text = c->text;
            return true;
        }
    }
    return false;
}

Color systemColor(SystemColor which) {
    return which == SystemColor::window ? Color{255, 255, 255} : Color{0, 0, 0};
}

std::filesystem::path configFolder() {
    if (backend().configFolder.empty()) {
        backend().configFolder = std::filesystem::temp_directory_path() /
                                 ("lectorio-headless-" + std::to_string(std::random_device{}()));
    }
    return backend().configFolder;
}

}  // namespace platform
