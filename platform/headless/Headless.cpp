/*
 * In-memory window host for tests that carries out the Window.h operations with no display. A
 * single Backend, reached through backend(), holds the registered classes, every window created
 * since the last reset (destroyed ones stay listed and flagged), the test's controls, and the
 * posted-message queue with its quit flag. Sent messages call the procedure directly through send,
 * which drops them for dead windows. Posted messages wait in the queue until getMessage,
 * waitMessage or takeWindowMessage takes them. Timers follow the clock read by
 * monotonicMilliseconds and become msgTimer only when a message is taken, so pumpUntil moves that
 * clock forward to whatever comes due next.
 */
#include "platform/headless/Headless.h"

#include <algorithm>
#include <condition_variable>
#include <cstdlib>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <random>

#include "platform/Clock.h"
#include "platform/MenuModel.h"
#include "platform/Settings.h"
#include "platform/headless/HeadlessInternal.h"

namespace platform {
// One window's record, and handles are pointers to it. It stays allocated after destroyWindow
// until reset clears the list, so findLive can turn a stale handle away by its destroyed flag.
struct WindowObject {
    headless::WindowState state;
    std::mutex invalidLock;  // guards invalidRects (invalidations come from any thread)
    std::vector<Rect> invalidRects;
    // Set by invalidateRect, reshape and showMaximized, and cleared only by beginPaint.
    // updateWindow paints only while it is set.
    std::atomic<bool> invalid{false};  // part of the client area waits for a paint pass
    WindowProcedure procedure = nullptr;
    void* userData = nullptr;
    unsigned style = 0;  // the class's style
    // A recording context made with the window and kept for its life, so fonts selected into it
    // persist from one paint pass to the next.
    std::unique_ptr<DrawContext> context;
    // Only set timers have an entry. The period itself is in state.timers, which takeDueTimer
    // reads to step the tick.
    std::map<unsigned, std::int64_t> timerTicks;  // timer id -> next tick on the manual clock
    // The last button press, for telling a double click (test thread only).
    int lastButton = -1;
    // Compared with the next press by unsigned subtraction, so a later press carrying a smaller
    // time gives a huge difference and never pairs.
    unsigned lastPressTime = 0;
    int lastPressX = 0;
    int lastPressY = 0;
};
// Made only by addControl, and read back only by controlText and controlClassName.
struct ControlObject {
    std::u16string className;
    std::u16string text;
};
}  // namespace platform

namespace headless {
namespace {

using namespace platform;

// Process-wide state of the headless host, constructed on first use. reset returns it to its start
// between tests, except configFolder.
struct Backend {
    // windowsLock guards the window list and what clientRect reads (the
    // sizes, each window's destroyed, maximized and restored):
    // invalidateRect looks them up from any thread. Written on the test's
    // thread only, and never held while a window procedure runs.
    std::mutex windowsLock;
    int desktopWidth = 1280;
    int desktopHeight = 1024;
    // When either is above zero, every window's client area has exactly this size, whatever its
    // own geometry. Zero in both lets clientRectOf derive the size.
    int clientWidth = 0;
    int clientHeight = 0;
    std::map<std::u16string, WindowClassInfo> classes;
    std::vector<std::unique_ptr<WindowObject>> windows;
    // The newest window. It is set before its msgCreate runs, so lastWindow already finds it while
    // msgCreate is handled.
    WindowHandle last = nullptr;
    std::vector<std::unique_ptr<ControlObject>> controls;
    std::filesystem::path configFolder;
    std::mutex queueLock;  // guards queue and quit (posted from any thread)
    std::condition_variable queueChanged;
    std::deque<QueuedMessage> queue;
    // Set by postQuitMessage and cleared by reset. waitMessage reports it once the queue is empty;
    // getMessage never looks at it.
    bool quit = false;
};

Backend& backend() {
    static Backend b;
    return b;
}

// With windowsLock held.
WindowObject* findLive(WindowHandle window) {
    // A linear search by pointer. A destroyed window matches the pointer but is skipped, so its
    // handle reads as dead.
    for (auto& w : backend().windows) {
        if (w.get() == window && !w->state.destroyed) {
            return w.get();
        }
    }
    return nullptr;
}

// The lock covers only the lookup. The list loses entries only in reset, so the returned object
// outlives the lock.
WindowObject* live(WindowHandle window) {
    std::lock_guard<std::mutex> lock(backend().windowsLock);
    return findLive(window);
}

// With windowsLock held.
Rect clientRectOf(const WindowObject& w) {
    const Backend& b = backend();
    // A fixed size from setClientSize overrides both the maximized and the restored geometry.
    if (b.clientWidth > 0 || b.clientHeight > 0) {
        return {0, 0, b.clientWidth, b.clientHeight};
    }
    if (w.state.maximized) {
        // For example, a 1280 x 1024 desktop gives 1264 x 974.
        return {0, 0, b.desktopWidth - 16, b.desktopHeight - 50};
    }
    const Rect& r = w.state.restored;
    // A restored outer rectangle of 800 x 600 gives 784 x 562. The max with 0 keeps a tiny window
    // from reporting a negative size.
    return {0, 0, std::max(0, r.width() - 16), std::max(0, r.height() - 38)};
}

// right and bottom are the width and height, since left and top are 0. Each is cut to 16 bits
// before packing.
LParam sizeParameter(const Rect& client) {
    return static_cast<LParam>(makeLong(static_cast<std::uint16_t>(client.right),
                                        static_cast<std::uint16_t>(client.bottom)));
}

// Makes a change of geometry (under windowsLock), then tells every window
// whose client area it changed: msgSize, and the whole client area invalid.
template <typename Change>
void reshape(Change change) {
    // Records the client rectangles of the live windows before the change, so that afterwards only
    // windows whose area actually differs are told.
    std::vector<std::pair<WindowObject*, Rect>> before;
    {
        std::lock_guard<std::mutex> lock(backend().windowsLock);
        for (auto& w : backend().windows) {
            if (!w->state.destroyed) {
                before.emplace_back(w.get(), clientRectOf(*w));
            }
        }
        // Runs under windowsLock, because invalidateRect reads the same geometry from other
        // threads.
        change();
    }
    // The messages go out after the lock is released. A handler that calls clientRect would
    // otherwise try to lock the non-recursive mutex a second time.
    for (const auto& [w, old] : before) {
        const Rect now = platform::clientRect(w);
        // Skips a window that a msgSize handler earlier in this loop has destroyed.
        if (live(w) != nullptr && now != old) {
            w->invalid = true;
            send(w, msgSize, 0, sizeParameter(now));
        }
    }
}

constexpr unsigned doubleClickTime = 500;  // milliseconds
// For example, a press at (100, 50) pairs with one at (102, 48) but not with one at (103, 50).
constexpr int doubleClickSlack = 2;        // pixels either way, across and down

// The button message for a press, release or double click.
Message buttonMessage(MouseButton button, int kind) {
    // Rows follow the MouseButton enum values. The columns are press (kind 0), release (1) and
    // double click (2).
    static const Message table[3][3] = {
        {msgLeftButtonDown, msgLeftButtonUp, msgLeftButtonDoubleClick},
        {msgRightButtonDown, msgRightButtonUp, msgRightButtonDoubleClick},
        {msgMiddleButtonDown, msgMiddleButtonUp, msgMiddleButtonDoubleClick},
    };
    return table[static_cast<int>(button)][kind];
}

WParam buttonFlag(MouseButton button) {
    // A press carries one flag bit in wParam for the pressed button; releaseButton sends 0.
    return button == MouseButton::left ? 0x0001 : button == MouseButton::right ? 0x0002 : 0x0010;
}

// The interval a timer ticks at: at least 10 ms, as on the classic desktop.
std::int64_t timerInterval(unsigned milliseconds) {
    // For example, a 1 ms request ticks every 10 ms, while 250 ms stays 250 ms.
    return std::max<std::int64_t>(10, milliseconds);
}

// The earliest tick of any set timer (noDeadline when none is set).
std::int64_t nextTimerTick() {
    // Gives the wake-up time for waitMessage and the clock step for pumpUntil.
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
    // Takes one timer per call. Among due timers the earliest tick wins; on a tie the strict
    // comparison keeps the first window listed and the lowest id.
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
    // The fallback applies only when no entry in state.timers has this id.
    std::int64_t interval = 10;
    for (const auto& timer : window->state.timers) {
        if (timer.first == id) {
            interval = timerInterval(timer.second);
        }
    }
    std::int64_t& tick = window->timerTicks[id];
    // Jumps over missed beats instead of sending one message per beat. Tick 100, interval 30, now
    // 175: (75 / 30 + 1) x 30 = 90, so the next tick is 190. With now equal to 100 the next tick
    // is 130. A stalled loop therefore gets a single msgTimer.
    tick += interval * ((now - tick) / interval + 1);
    out = {window, msgTimer, id, 0};
    return true;
}

}  // namespace

// Every window object is freed here, so handles obtained before the call must not be used again.
// Timer ticks and click state go with their windows.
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
    // These are touched only on the test's thread, so no lock is taken for them.
    b.classes.clear();
    b.last = nullptr;
    clearDrawOps();
    clearLaunches();
    resetDialogs();
    forgetWindowMenus();
    b.controls.clear();
    std::lock_guard<std::mutex> lock(b.queueLock);
    b.queue.clear();
    b.quit = false;
}

void setDesktopSize(int width, int height) {
    // Goes through reshape, so a maximized window gets msgSize when its area changes. Restored
    // windows are not affected.
    reshape([=]() {
        backend().desktopWidth = width;
        backend().desktopHeight = height;
    });
}

void setClientSize(int width, int height) {
    // Passing 0, 0 returns every window to sizes derived from its own geometry, with msgSize where
    // that changes the size.
    reshape([=]() {
        backend().clientWidth = width;
        backend().clientHeight = height;
    });
}

WindowHandle lastWindow() {
    return backend().last;
}

WindowState& state(WindowHandle window) {
    // No liveness check, so a test can still read a destroyed window's record.
    return window->state;
}

LResult send(WindowHandle window, Message message, WParam wParam, LParam lParam) {
    // Every sent or dispatched message passes through here. An unknown or destroyed window yields
    // 0 without a call.
    WindowObject* w = live(window);
    if (w == nullptr || w->procedure == nullptr) {
        return 0;
    }
    if (message == msgPaint) {
        // The count goes up before the procedure runs, whether or not the procedure then paints.
        ++w->state.paints;
    }
    return w->procedure(window, message, wParam, lParam);
}

void pressButton(WindowHandle window, MouseButton button, int x, int y, unsigned time) {
    WindowObject* w = live(window);
    if (w == nullptr) {
        return;
    }
    // A press pairs with the previous one for the same button when it is at most 500 ms later and
    // at most 2 px away. For example, left at 1000 ms and again at 1400 ms, 1 px off.
    const bool second = w->lastButton == static_cast<int>(button) &&
                        time - w->lastPressTime <= doubleClickTime &&
                        std::abs(x - w->lastPressX) <= doubleClickSlack &&
                        std::abs(y - w->lastPressY) <= doubleClickSlack;
    // Without styleDoubleClicks a pair still arrives as a plain button-down. lastButton keeps the
    // button, so a third quick press pairs with the second.
    const bool doubleClick = second && (w->style & styleDoubleClicks) != 0;
    // A double click ends the pair: the next press starts over.
    w->lastButton = doubleClick ? -1 : static_cast<int>(button);
    w->lastPressTime = time;
    w->lastPressX = x;
    w->lastPressY = y;
    send(window, buttonMessage(button, doubleClick ? 2 : 0), buttonFlag(button), mousePoint(x, y));
}

void releaseButton(WindowHandle window, MouseButton button, int x, int y) {
    // Leaves the press record alone, so pairing depends only on presses.
    send(window, buttonMessage(button, 1), 0, mousePoint(x, y));
}

bool fireTimer(WindowHandle window, unsigned id) {
    // Sends msgTimer at once, bypassing the queue and leaving the timer's tick unchanged. It
    // returns false for a dead window or an id with no timer.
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

// Returns the number dispatched. Messages posted and timers due while handlers run are taken in
// the same call. The quit flag does not stop the loop.
int pumpMessages() {
    int n = 0;
    QueuedMessage message;
    while (getMessage(message)) {
        dispatchMessage(message);
        ++n;
    }
    return n;
}

// Checks in a fixed order: posted messages first, then quit (reported only after everything
// posted), then due timers, then the deadline.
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
        // Sleeps until queueChanged signals a post or quit, or until the earlier of the deadline
        // and the next timer tick, so that a due timer gets its turn.
        waitUntil(b.queueChanged, lock, std::min(deadline, nextTimerTick()),
                  [&b]() { return !b.queue.empty() || b.quit; });
    }
}

// Alternates pumping with moving the clock, so waits that depend on time take no real time.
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
        // Jumps straight to whatever comes first: the limit, a timer tick, or a deadline
        // registered with the clock.
        const std::int64_t next = std::min({end, nextTimerTick(), nextClockDeadline()});
        if (next == noDeadline) {
            return false;  // no limit, and nothing will ever be due
        }
        // The max with 0 keeps a tick that is already past from moving the clock backwards.
        moveClock(std::max<std::int64_t>(0, next - now), true);
    }
}

bool windowAlive(WindowHandle window) {
    return live(window) != nullptr;
}

bool takeWindowMessage(QueuedMessage& out) {
    {
        std::lock_guard<std::mutex> lock(backend().queueLock);
        auto& queue = backend().queue;
        const auto found = std::find_if(queue.begin(), queue.end(),
                                        [](const QueuedMessage& m) { return m.window != nullptr; });
        if (found != queue.end()) {
            out = *found;
            queue.erase(found);
            return true;
        }
    }
    return takeDueTimer(out);
}

namespace {
// The item a command id names in a menu and its submenus, depth first.
bool hasCommand(MenuHandle menu, std::uint16_t id) {
    // Reads items by index until menuItemAt fails. For an item with a submenu only the submenu's
    // contents count, not the item's own commandId.
    MenuItem item;
    for (unsigned i = 0; menuItemAt(menu, i, item); ++i) {
        if (item.submenu != nullptr ? hasCommand(item.submenu, id) : item.commandId == id) {
            return true;
        }
    }
    return false;
}

void postChoice(WindowHandle window, std::uint16_t id) {
    // Posted rather than sent, so the command arrives at the next pump: msgCommand with the id in
    // the low word and 0 in the high word.
    postMessage(window, msgCommand, makeLong(id, 0), 0);
}
}  // namespace

bool chooseMenuItem(WindowHandle window, std::uint16_t commandId) {
    // Fails when the window is dead, has no menu bar, or the id appears nowhere in it.
    const MenuHandle bar = windowMenu(window);
    if (live(window) == nullptr || bar == nullptr || !hasCommand(bar, commandId)) {
        return false;
    }
    postChoice(window, commandId);
    return true;
}

bool chooseMenuPath(WindowHandle window, const std::vector<std::u16string>& path) {
    MenuHandle menu = windowMenu(window);
    if (live(window) == nullptr || menu == nullptr || path.empty()) {
        return false;
    }
    // Each step takes the first item at its level whose text equals the entry exactly. The path
    // must end on an item without a submenu and pass only through items with one.
    for (std::size_t step = 0; step < path.size(); ++step) {
        MenuItem item;
        bool found = false;
        for (unsigned i = 0; menuItemAt(menu, i, item); ++i) {
            if (item.text == path[step]) {
                found = true;
                break;
            }
        }
        if (!found) {
            return false;
        }
        const bool last = step + 1 == path.size();
        if (last) {
            if (item.submenu != nullptr) {
                return false;
            }
            postChoice(window, item.commandId);
            return true;
        }
        if (item.submenu == nullptr) {
            return false;
        }
        menu = item.submenu;
    }
    return false;
}

bool quitPosted() {
    std::lock_guard<std::mutex> lock(backend().queueLock);
    return backend().quit;
}

void setConfigFolder(const std::filesystem::path& folder) {
    backend().configFolder = folder;
}

ControlHandle addControl(const std::u16string& className, const std::u16string& text) {
    // The handle is the object's address, valid until reset.
    backend().controls.push_back(std::make_unique<ControlObject>(ControlObject{className, text}));
    return backend().controls.back().get();
}

std::vector<Rect> invalidatedRects(WindowHandle window) {
    // Returns a copy of every rectangle recorded since the last clear. beginPaint does not clear
    // them.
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
    // Registering a name again replaces the class for windows made afterwards. Windows that
    // already exist keep their procedure and style.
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
    window->context = headless::newRecordingContext();
    WindowHandle handle = window.get();
    {
        std::lock_guard<std::mutex> lock(backend().windowsLock);
        // The window is listed before msgCreate, so windowUserData and send already find it while
        // msgCreate is handled.
        backend().windows.push_back(std::move(window));
    }
    backend().last = handle;
    // Called directly rather than through send. registerWindowClass refuses a null procedure.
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
    // msgDestroy runs while the window is still live, so its handler can still reach userData.
    // After the flag is set, every lookup returns null.
    w->procedure(window, msgDestroy, 0, 0);
    std::lock_guard<std::mutex> lock(backend().windowsLock);
    w->state.destroyed = true;
    w->state.visible = false;
}

void setWindowPosition(WindowHandle window, int x, int y, int width, int height) {
    if (WindowObject* w = headless::live(window)) {
        // Goes through reshape, so msgSize follows only if the client size changes. A size fixed
        // by setClientSize means it never does.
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
        // Marks the area invalid and sends msgSize every time, even when the window was already
        // maximized with the same size.
        w->invalid = true;
        w->procedure(window, msgSize, 0, headless::sizeParameter(clientRect(window)));
    }
}

void updateWindow(WindowHandle window) {
    WindowObject* w = headless::live(window);
    // A window never shown stays hidden (createWindow leaves it so), and is never painted here.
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
    // The pass always covers the whole client area and asks for erasing, whatever was invalidated.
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
    // Setting a timer again starts its beat anew.
    w->timerTicks[id] = deadlineAfter(headless::timerInterval(milliseconds));
    for (auto& timer : w->state.timers) {
        if (timer.first == id) {
            // The period is kept as requested; takeDueTimer applies the 10 ms floor.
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

namespace {
// The last position a page can start at: the highest position the bar shows.
int lastPosition(const ScrollInfo& s) {
    // For example, range 0..99 with page 10 gives 90, and page 0 gives 99. Page 20 over 0..9 gives
    // -10, which is raised to 0.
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
        // The current position is re-clamped, so shrinking the range pulls it back inside.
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
    // Always succeeds and never checks the window. A message for a dead window is dropped at
    // dispatch.
    backend().queue.push_back({window, message, wParam, lParam});
    backend().queueChanged.notify_all();
    return true;
}

void postQuitMessage(int) {
    std::lock_guard<std::mutex> lock(backend().queueLock);
    // The exit code is discarded; only the flag is kept.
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
    // A message with a null window reaches no procedure and yields 0.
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
    // Fixed colours keep the recorded drawing the same from run to run.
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
    // On first use a folder name under the temporary directory, with a random number in it, is
    // chosen. It is reused for the rest of the process unless setConfigFolder replaces it, and
    // reset does not clear it.
    if (backend().configFolder.empty()) {
        backend().configFolder = std::filesystem::temp_directory_path() /
                                 ("lectorio-headless-" + std::to_string(std::random_device{}()));
    }
    return backend().configFolder;
}

}  // namespace platform
