#include "platform/headless/Headless.h"

#include <algorithm>
#include <condition_variable>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <random>

#include "platform/Clock.h"
#include "platform/Settings.h"
#include "platform/headless/HeadlessInternal.h"

namespace platform {
struct WindowObject {
    headless::WindowState state;
    std::mutex invalidLock;  // guards invalidRects (invalidations come from any thread)
    std::vector<Rect> invalidRects;
    WindowProcedure procedure = nullptr;
    std::unique_ptr<DrawContext> context;
    std::map<unsigned, std::int64_t> timerTicks;  // timer id -> next tick on the manual clock
};
struct ControlObject {
    std::u16string className;
    std::u16string text;
};
}  // namespace platform

namespace headless {
namespace {

using namespace platform;

struct Backend {
    int desktopWidth = 1280;
    int desktopHeight = 1024;
    int clientWidth = 0;
    int clientHeight = 0;
    std::map<std::u16string, WindowClassInfo> classes;
    std::vector<std::unique_ptr<WindowObject>> windows;
    WindowHandle last = nullptr;
    std::vector<std::unique_ptr<ControlObject>> controls;
    std::filesystem::path configFolder;
    std::mutex queueLock;  // guards queue and quit (posted from any thread)
    std::condition_variable queueChanged;
    std::deque<QueuedMessage> queue;
    bool quit = false;
};

Backend& backend() {
    static Backend b;
    return b;
}

WindowObject* live(WindowHandle window) {
    for (auto& w : backend().windows) {
        if (w.get() == window && !w->state.destroyed) {
            return w.get();
        }
    }
    return nullptr;
}

// The interval a timer ticks at: at least 10 ms, as on the classic desktop.
std::int64_t timerInterval(unsigned milliseconds) {
    return std::max<std::int64_t>(10, milliseconds);
}

// The earliest tick of any set timer (noDeadline when none is set).
std::int64_t nextTimerTick() {
    std::int64_t next = noDeadline;
    for (auto& w : backend().windows) {
        if (!w->state.destroyed) {
            for (const auto& [id, tick] : w->timerTicks) {
                next = std::min(next, tick);
            }
        }
    }
    return next;
}

// The due timer with the earliest tick as a posted msgTimer; its next tick is
// the first one of its beat after now.
bool takeDueTimer(QueuedMessage& out) {
    const std::int64_t now = monotonicMilliseconds();
    WindowObject* window = nullptr;
    unsigned id = 0;
    std::int64_t earliest = noDeadline;
    for (auto& w : backend().windows) {
        if (w->state.destroyed) {
            continue;
        }
        for (const auto& [timer, tick] : w->timerTicks) {
            if (tick <= now && tick < earliest) {
                window = w.get();
                id = timer;
                earliest = tick;
            }
        }
    }
    if (window == nullptr) {
        return false;
    }
    std::int64_t interval = 10;
    for (const auto& timer : window->state.timers) {
        if (timer.first == id) {
            interval = timerInterval(timer.second);
        }
    }
    std::int64_t& tick = window->timerTicks[id];
    tick += interval * ((now - tick) / interval + 1);
    out = {window, msgTimer, id, 0};
    return true;
}

}  // namespace

void reset() {
    Backend& b = backend();
    b.desktopWidth = 1280;
    b.desktopHeight = 1024;
    b.clientWidth = 0;
    b.clientHeight = 0;
    b.classes.clear();
    b.windows.clear();
    b.last = nullptr;
    clearDrawOps();
    clearLaunches();
    b.controls.clear();
    std::lock_guard<std::mutex> lock(b.queueLock);
    b.queue.clear();
    b.quit = false;
}

void setDesktopSize(int width, int height) {
    backend().desktopWidth = width;
    backend().desktopHeight = height;
}

void setClientSize(int width, int height) {
    backend().clientWidth = width;
    backend().clientHeight = height;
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

MessageWait waitMessage(QueuedMessage& out, std::int64_t timeoutMilliseconds) {
    const std::int64_t deadline = deadlineAfter(timeoutMilliseconds);
    Backend& b = backend();
    std::unique_lock<std::mutex> lock(b.queueLock);
    for (;;) {
        if (!b.queue.empty()) {
            out = b.queue.front();
            b.queue.pop_front();
            return MessageWait::message;
        }
        if (b.quit) {
            return MessageWait::quit;
        }
        if (takeDueTimer(out)) {  // timers belong to this thread, not to the lock
            return MessageWait::message;
        }
        if (monotonicMilliseconds() >= deadline) {
            return MessageWait::timedOut;
        }
        waitUntil(b.queueChanged, lock, std::min(deadline, nextTimerTick()),
                  [&b]() { return !b.queue.empty() || b.quit; });
    }
}

bool pumpUntil(const std::function<bool()>& done, std::int64_t maxMilliseconds) {
    const std::int64_t end = deadlineAfter(maxMilliseconds);
    for (;;) {
        pumpMessages();
        if (done()) {
            return true;
        }
        const std::int64_t now = monotonicMilliseconds();
        if (now >= end) {
            return false;
        }
        const std::int64_t next = std::min({end, nextTimerTick(), nextClockDeadline()});
        if (next == noDeadline) {
            return false;  // no limit, and nothing will ever be due
        }
        moveClock(std::max<std::int64_t>(0, next - now), true);
    }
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
                          const std::u16string& title) {
    auto found = backend().classes.find(className);
    if (found == backend().classes.end()) {
        return nullptr;
    }
    auto window = std::make_unique<WindowObject>();
    window->state.className = className;
    window->state.title = title;
    window->procedure = found->second.procedure;
    window->context = headless::newRecordingContext();
    WindowHandle handle = window.get();
    backend().windows.push_back(std::move(window));
    backend().last = handle;
    handle->procedure(handle, msgCreate, 0, 0);
    return handle;
}

void destroyWindow(WindowHandle window) {
    WindowObject* w = headless::live(window);
    if (w == nullptr) {
        return;
    }
    w->procedure(window, msgDestroy, 0, 0);
    w->state.destroyed = true;
    w->state.visible = false;
}

void setWindowPosition(WindowHandle window, int x, int y, int width, int height) {
    if (WindowObject* w = headless::live(window)) {
        w->state.restored = {x, y, x + width, y + height};
    }
}

Rect restoredRect(WindowHandle window) {
    WindowObject* w = headless::live(window);
    return w == nullptr ? Rect{} : w->state.restored;
}

void showMaximized(WindowHandle window) {
    if (WindowObject* w = headless::live(window)) {
        w->state.maximized = true;
        w->state.visible = true;
        const Rect client = clientRect(window);
        w->procedure(window, msgSize, 0,
                     static_cast<LParam>(makeLong(static_cast<std::uint16_t>(client.right),
                                                  static_cast<std::uint16_t>(client.bottom))));
    }
}

void updateWindow(WindowHandle window) {
    WindowObject* w = headless::live(window);
    if (w != nullptr && w->state.visible) {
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
    WindowObject* w = headless::live(window);
    if (w == nullptr) {
        return {};
    }
    if (backend().clientWidth > 0 || backend().clientHeight > 0) {
        return {0, 0, backend().clientWidth, backend().clientHeight};
    }
    if (w->state.maximized) {
        return {0, 0, backend().desktopWidth - 16, backend().desktopHeight - 50};
    }
    const Rect& r = w->state.restored;
    return {0, 0, std::max(0, r.width() - 16), std::max(0, r.height() - 38)};
}

void desktopSize(int& width, int& height) {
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
    // Recorded only; tests paint explicitly with send(msgPaint).
    if (WindowObject* w = headless::live(window)) {
        ++w->state.invalidations;
        const Rect r = rect == nullptr ? clientRect(window) : *rect;
        std::lock_guard<std::mutex> lock(w->invalidLock);
        w->invalidRects.push_back(r);
    }
}

bool setTimer(WindowHandle window, unsigned id, unsigned milliseconds) {
    WindowObject* w = headless::live(window);
    if (w == nullptr) {
        return false;
    }
    // Setting a timer again starts its beat anew.
    w->timerTicks[id] = deadlineAfter(headless::timerInterval(milliseconds));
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
    w->timerTicks.erase(id);
    auto& timers = w->state.timers;
    for (auto it = timers.begin(); it != timers.end(); ++it) {
        if (it->first == id) {
            timers.erase(it);
            return true;
        }
    }
    return false;
}

void setScrollRange(WindowHandle window, int min, int max, unsigned page) {
    if (WindowObject* w = headless::live(window)) {
        w->state.scroll.min = min;
        w->state.scroll.max = max;
        w->state.scroll.page = page;
        ++w->state.scrollRangeSets;
    }
}

void setScrollPosition(WindowHandle window, int position) {
    if (WindowObject* w = headless::live(window)) {
        w->state.scroll.position = position;
    }
}

ScrollInfo scrollInfo(WindowHandle window) {
    WindowObject* w = headless::live(window);
    return w == nullptr ? ScrollInfo{} : w->state.scroll;
}

bool postMessage(WindowHandle window, Message message, WParam wParam, LParam lParam) {
    std::lock_guard<std::mutex> lock(backend().queueLock);
    backend().queue.push_back({window, message, wParam, lParam});
    backend().queueChanged.notify_all();
    return true;
}

void postQuitMessage(int) {
    std::lock_guard<std::mutex> lock(backend().queueLock);
    backend().quit = true;
    backend().queueChanged.notify_all();
}

bool getMessage(QueuedMessage& out) {
    {
        std::lock_guard<std::mutex> lock(backend().queueLock);
        if (!backend().queue.empty()) {
            out = backend().queue.front();
            backend().queue.pop_front();
            return true;
        }
    }
    return headless::takeDueTimer(out);
}

LResult dispatchMessage(const QueuedMessage& message) {
    return headless::send(message.window, message.message, message.wParam, message.lParam);
}

LResult defaultWindowProcedure(WindowHandle window, Message message, WParam, LParam) {
    if (message == msgClose) {
        destroyWindow(window);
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
    switch (which) {
        case SystemColor::window:
            return {255, 255, 255};
        case SystemColor::infoBackground:
            return {255, 255, 225};
        case SystemColor::windowText:
        case SystemColor::infoText:
            break;
    }
    return {0, 0, 0};
}

std::filesystem::path configFolder() {
    if (backend().configFolder.empty()) {
        backend().configFolder = std::filesystem::temp_directory_path() /
                                 ("lectorio-headless-" + std::to_string(std::random_device{}()));
    }
    return backend().configFolder;
}

}  // namespace platform
