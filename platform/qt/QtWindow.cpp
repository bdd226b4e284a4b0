// The window host on Qt: widgets, event translation, message queue, timers,
// scroll bar.
//
// Posted messages wait in one queue guarded by a mutex. A waker object that
// lives on the loop's thread (made when the QCoreApplication is constructed)
// receives one Qt event per burst of posts, which wakes whatever Qt loop runs
// there: when that is getMessage's own wait, getMessage takes the messages
// itself; any other loop (a modal dialog's or a menu's, run from inside the
// program's procedure or by a widget of the window) dispatches them from the
// waker at once, in queue order (messages for no window wait for getMessage).
// Work that other threads ask of a window (invalidation) goes to the loop's
// thread through the waker as well.

#include <QApplication>
#include <QCloseEvent>
#include <QContextMenuEvent>
#include <QCoreApplication>
#include <QEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QResizeEvent>
#include <QScreen>
#include <QShowEvent>
#include <QStyleHints>
#include <QThread>
#include <QTimer>
#include <QTimerEvent>
#include <QWheelEvent>
#include <QWindowStateChangeEvent>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <deque>
#include <mutex>

#include "base/Text.h"
#include "platform/Settings.h"
#include "platform/qt/QtBackend.h"

using namespace platform;

namespace qtbackend {
namespace {

std::map<std::u16string, WindowClassInfo>& classes() {
    static std::map<std::u16string, WindowClassInfo> c;
    return c;
}

// Windows are never freed, so a stale handle stays harmless.
std::vector<std::unique_ptr<WindowObject>>& windows() {
    static std::vector<std::unique_ptr<WindowObject>> w;
    return w;
}

WindowObject* live(WindowHandle window) {
    return window != nullptr && !window->destroyed && window->frame ? window : nullptr;
}

// Loop's thread only: how deeply calls into the program and the backend's
// own modal loops (a widget's context menu) are nested, and the depth at
// which getMessage waits for events (-1: it is not waiting).
int nesting = 0;
int waitingAt = -1;

// Marks a stretch in which the loop's thread is away from getMessage's wait:
// a Qt loop that runs inside it is not getMessage's.
class Nested {
public:
    Nested() { ++nesting; }
    ~Nested() { --nesting; }
    Nested(const Nested&) = delete;
    Nested& operator=(const Nested&) = delete;
};

LResult deliver(WindowHandle window, Message message, WParam wParam, LParam lParam) {
    if (window == nullptr || window->destroyed || window->procedure == nullptr) {
        return 0;
    }
    const Nested inProgram;
    return window->procedure(window, message, wParam, lParam);
}

// The posted-message queue of the loop thread.
struct Queue {
    std::mutex lock;  // guards messages and quit
    std::deque<QueuedMessage> messages;
    bool quit = false;
};
Queue& queue() {
    static Queue q;
    return q;
}

// Takes the oldest posted message for a window; false when none waits.
// Messages for no window stay for getMessage, which alone can return them.
bool takeWindowMessage(QueuedMessage& out) {
    std::lock_guard<std::mutex> lock(queue().lock);
    auto& messages = queue().messages;
    const auto found = std::find_if(messages.begin(), messages.end(),
                                    [](const QueuedMessage& m) { return m.window != nullptr; });
    if (found == messages.end()) {
        return false;
    }
    out = *found;
    messages.erase(found);
    return true;
}

QEvent::Type wakeEventType() {
    static const auto type = static_cast<QEvent::Type>(QEvent::registerEventType());
    return type;
}

// Set from any thread when a wake event is on its way, cleared by the waker
// before it looks at the queue, so a burst of posts costs one event.
std::atomic<bool> wakePending{false};

// Receives the wake events on the loop's thread, and the work other threads
// queue for the windows.
class Waker : public QObject {
public:
    bool event(QEvent* e) override {
        if (e->type() != wakeEventType()) {
            return QObject::event(e);
        }
        wakePending.store(false);
        if (waitingAt != nesting) {
            // Another loop than getMessage's runs: it delivers them.
            QueuedMessage m;
            while (takeWindowMessage(m)) {
                deliver(m.window, m.message, m.wParam, m.lParam);
            }
        }
        return true;
    }
};

std::atomic<Waker*> theWaker{nullptr};

// Makes the waker; called on the loop's thread only (the application's
// constructor, window creation, getMessage), never by a posting thread.
void createWaker() {
    if (theWaker.load() == nullptr && QCoreApplication::instance() != nullptr &&
        QThread::currentThread() == QCoreApplication::instance()->thread()) {
        theWaker.store(new Waker());
    }
}
Q_COREAPP_STARTUP_FUNCTION(createWaker)

bool onLoopThread() {
    const QCoreApplication* app = QCoreApplication::instance();
    return app != nullptr && QThread::currentThread() == app->thread();
}

// Runs work on the loop's thread, in order with the wake events.
template <typename Work>
void onLoop(Work work) {
    QCoreApplication* app = QCoreApplication::instance();
    if (app == nullptr) {
        return;
    }
    Waker* waker = theWaker.load();
    if (waker != nullptr) {
        QMetaObject::invokeMethod(waker, std::move(work), Qt::QueuedConnection);
    } else {
        // No waker yet (no window was made): the application object lives on
        // the loop's thread too; the work makes the waker there first.
        QMetaObject::invokeMethod(
            app,
            [work = std::move(work)]() mutable {
                createWaker();
                work();
            },
            Qt::QueuedConnection);
    }
}

// Wakes the loop's thread after a post, from any thread.
void wake() {
    if (wakePending.exchange(true)) {
        return;  // an earlier wake event has not been handled yet
    }
    Waker* waker = theWaker.load();
    if (waker != nullptr) {
        QCoreApplication::postEvent(waker, new QEvent(wakeEventType()));
    } else if (QCoreApplication::instance() != nullptr) {
        onLoop([]() {
            if (Waker* made = theWaker.load()) {
                QCoreApplication::postEvent(made, new QEvent(wakeEventType()));
            }
        });
    } else {
        wakePending.store(false);
    }
}

WParam keyFlags(Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers) {
    WParam flags = 0;
    if (buttons & Qt::LeftButton)
        flags |= 0x0001;
    if (buttons & Qt::RightButton)
        flags |= 0x0002;
    if (modifiers & Qt::ShiftModifier)
        flags |= 0x0004;
    if (modifiers & Qt::ControlModifier)
        flags |= 0x0008;
    if (buttons & Qt::MiddleButton)
        flags |= 0x0010;
    return flags;
}

// Qt key → virtual key code (0 when the key has none we deliver).
unsigned virtualKey(int key) {
    switch (key) {
        case Qt::Key_Backspace:
            return keyBackspace;
        case Qt::Key_Tab:
            return keyTab;
        case Qt::Key_Return:
        case Qt::Key_Enter:
            return keyReturn;
        case Qt::Key_Escape:
            return keyEscape;
        case Qt::Key_Space:
            return keySpace;
        case Qt::Key_PageUp:
            return keyPageUp;
        case Qt::Key_PageDown:
            return keyPageDown;
        case Qt::Key_End:
            return keyEnd;
        case Qt::Key_Home:
            return keyHome;
        case Qt::Key_Left:
            return keyLeft;
        case Qt::Key_Up:
            return keyUp;
        case Qt::Key_Right:
            return keyRight;
        case Qt::Key_Down:
            return keyDown;
        case Qt::Key_Insert:
            return keyInsert;
        case Qt::Key_Delete:
            return keyDelete;
        default:
            break;
    }
    if (key >= Qt::Key_F1 && key <= Qt::Key_F24) {
        return keyF1 + static_cast<unsigned>(key - Qt::Key_F1);
    }
    if ((key >= Qt::Key_0 && key <= Qt::Key_9) || (key >= Qt::Key_A && key <= Qt::Key_Z)) {
        return static_cast<unsigned>(key);  // same codes as the characters
    }
    return 0;
}

}  // namespace

class ClientWidget : public QWidget {
public:
    explicit ClientWidget(WindowObject* owner) : window(owner) {
        setFocusPolicy(Qt::StrongFocus);
        setAttribute(Qt::WA_OpaquePaintEvent);
        setMouseTracking(true);
    }

    // Every paint pass redraws the whole client area from the program's
    // components, so a highlight across several rows is never half painted.
    void paintEvent(QPaintEvent*) override {
        if (window->context.image().size() != size()) {
            window->context.resizeTarget(size());
        }
        deliver(window, msgPaint, 0, 0);
        QPainter screen(this);
        screen.drawImage(0, 0, window->context.image());
    }

    // Showing and resizing leave the whole client area to be painted.
    void showEvent(QShowEvent*) override { window->invalid = true; }

    void resizeEvent(QResizeEvent*) override {
        window->invalid = true;
        window->context.resizeTarget(size());
        deliver(window, msgSize, 0,
                static_cast<LParam>(makeLong(static_cast<std::uint16_t>(width()),
                                             static_cast<std::uint16_t>(height()))));
    }

    void keyPressEvent(QKeyEvent* e) override {
        const unsigned code = virtualKey(e->key());
        if (code != 0) {
            deliver(window, msgKeyDown, code, 1);
        }
        for (QChar c : e->text()) {
            deliver(window, msgChar, c.unicode(), 1);
        }
    }

    // A double click reaches a class with styleDoubleClicks as button-down,
    // button-up, double-click, button-up, and a third click starts over, as
    // on the classic desktop; other classes get a second button-down. Qt on
    // X11 turns the second press into its own double-click event; where a
    // platform delivers a plain second press instead, it is recognised here
    // by time and distance.
    void mousePressEvent(QMouseEvent* e) override {
        const QPoint p = e->position().toPoint();
        const auto interval =
            static_cast<quint64>(QGuiApplication::styleHints()->mouseDoubleClickInterval());
        const int slack = QGuiApplication::styleHints()->startDragDistance();
        const bool second = pressed && e->button() == lastButton &&
                            e->timestamp() - lastPressTime <= interval &&
                            (p - lastPressPoint).manhattanLength() <= slack;
        pressed = !second;
        doubleSent = second;
        lastButton = e->button();
        lastPressTime = e->timestamp();
        lastPressPoint = p;
        button(e, second && doubleClicks());
    }
    void mouseDoubleClickEvent(QMouseEvent* e) override {
        if (doubleSent) {
            doubleSent = false;  // this click was already reported
            return;
        }
        pressed = false;
        button(e, doubleClicks());
    }
    void mouseReleaseEvent(QMouseEvent* e) override {
        Message m = e->button() == Qt::LeftButton    ? msgLeftButtonUp
                    : e->button() == Qt::RightButton ? msgRightButtonUp
                                                     : msgMiddleButtonUp;
        deliver(window, m, keyFlags(e->buttons(), e->modifiers()), point(e));
    }
    void mouseMoveEvent(QMouseEvent* e) override {
        deliver(window, msgMouseMove, keyFlags(e->buttons(), e->modifiers()), point(e));
    }

    void wheelEvent(QWheelEvent* e) override { wheel(window, e); }

    void timerEvent(QTimerEvent* e) override {
        for (const auto& [id, qtId] : window->timers) {
            if (qtId == e->timerId()) {
                deliver(window, msgTimer, id, 0);
                return;
            }
        }
    }

    // Only a turn of the wheel becomes a wheel message. A touchpad's gesture
    // begins and ends with events of no delta, and its momentum runs out
    // with some; a sideways turn has no vertical delta either. (A real
    // vertical turn never has a zero delta on Qt.)
    static void wheel(WindowObject* window, QWheelEvent* e) {
        e->accept();
        const int delta = e->angleDelta().y();
        if (delta == 0 || e->phase() == Qt::ScrollBegin || e->phase() == Qt::ScrollEnd) {
            return;
        }
        const WParam w =
            makeLong(static_cast<std::uint16_t>(keyFlags(e->buttons(), e->modifiers())),
                     static_cast<std::uint16_t>(static_cast<std::int16_t>(delta)));
        const QPoint p = e->globalPosition().toPoint();
        deliver(window, msgMouseWheel, w, mousePoint(p.x(), p.y()));
    }

private:
    bool doubleClicks() const { return (window->style & styleDoubleClicks) != 0; }

    static LParam point(QMouseEvent* e) {
        const QPoint p = e->position().toPoint();
        return mousePoint(p.x(), p.y());
    }

    void button(QMouseEvent* e, bool doubleClick) {
        Message m;
        switch (e->button()) {
            case Qt::LeftButton:
                m = doubleClick ? msgLeftButtonDoubleClick : msgLeftButtonDown;
                break;
            case Qt::RightButton:
                m = doubleClick ? msgRightButtonDoubleClick : msgRightButtonDown;
                break;
            case Qt::MiddleButton:
                m = doubleClick ? msgMiddleButtonDoubleClick : msgMiddleButtonDown;
                break;
            default:
                return;
        }
        deliver(window, m, keyFlags(e->buttons(), e->modifiers()), point(e));
    }

    WindowObject* window;
    bool pressed = false;     // a first click may be followed by its second
    bool doubleSent = false;  // the last press was reported as a double click
    Qt::MouseButton lastButton = Qt::NoButton;
    quint64 lastPressTime = 0;
    QPoint lastPressPoint;
};

namespace {

// Gives the frame the outer rectangle asked for, decorations included, once
// the window manager has told Qt how large they are.
void placeFrame(WindowObject* w) {
    const Rect& r = w->restored;
    if (r.width() <= 0 || r.height() <= 0) {
        return;
    }
    const QRect outer = w->frame->frameGeometry();
    const QRect inner = w->frame->geometry();
    const int dw = outer.width() - inner.width();
    const int dh = outer.height() - inner.height();
    w->frame->resize(std::max(1, r.width() - dw), std::max(1, r.height() - dh));
    w->frame->move(r.left, r.top);
}

class Frame : public QMainWindow {
public:
    explicit Frame(WindowObject* owner) : window(owner) {}

    // Coming back from maximised: the rectangle asked for, decorations included.
    void changeEvent(QEvent* e) override {
        QMainWindow::changeEvent(e);
        if (e->type() == QEvent::WindowStateChange) {
            const auto* change = static_cast<QWindowStateChangeEvent*>(e);
            if ((change->oldState() & Qt::WindowMaximized) &&
                !(windowState() & Qt::WindowMaximized)) {
                QPointer<QMainWindow> self(this);
                WindowObject* w = window;
                QTimer::singleShot(0, this, [self, w]() {
                    if (self)
                        placeFrame(w);
                });
            }
        }
    }

    // Closing the frame is the program's decision: it gets msgClose, whose
    // default handling destroys the window.
    void closeEvent(QCloseEvent* e) override {
        e->ignore();
        deliver(window, msgClose, 0, 0);
    }

    // A context menu runs a loop of its own.
    void contextMenuEvent(QContextMenuEvent* e) override {
        const Nested menuLoop;
        QMainWindow::contextMenuEvent(e);
    }

private:
    WindowObject* window;
};

// The window's vertical scroll bar; its context menu runs a loop of its own.
class ScrollBar : public QScrollBar {
public:
    explicit ScrollBar(QWidget* parent) : QScrollBar(Qt::Vertical, parent) {}

    bool menuOpen() const { return inMenu; }

protected:
    void contextMenuEvent(QContextMenuEvent* e) override {
        const Nested menuLoop;
        const QPointer<ScrollBar> self(this);
        inMenu = true;
        QScrollBar::contextMenuEvent(e);
        if (self) {
            inMenu = false;
        }
    }

private:
    bool inMenu = false;  // the context menu is open or its choice is acted on
};

// Wheel turns over the scroll bar go to the window like any other.
class WheelForwarder : public QObject {
public:
    explicit WheelForwarder(WindowObject* owner) : window(owner) {}
    bool eventFilter(QObject*, QEvent* e) override {
        if (e->type() == QEvent::Wheel) {
            ClientWidget::wheel(window, static_cast<QWheelEvent*>(e));
            return true;
        }
        return false;
    }

private:
    WindowObject* window;
};

// The last position a page can start at: the highest position the bar shows.
int lastPosition(const ScrollInfo& s) {
    const int last = s.page > 0 ? s.max - static_cast<int>(s.page) + 1 : s.max;
    return std::max(s.min, last);
}

// Shows the program's range, page and position.
void applyScroll(WindowObject* w) {
    const ScrollInfo& s = w->scroll;
    const QSignalBlocker block(w->bar);
    w->bar->setRange(s.min, lastPosition(s));
    w->bar->setPageStep(std::max(1, static_cast<int>(s.page)));
    w->bar->setSingleStep(1);
    w->bar->setSliderPosition(s.position);
    w->bar->setValue(s.position);
    w->bar->setVisible(lastPosition(s) > s.min);
}

// Puts the thumb back where the program set it, once the program has had
// its say about what the user did.
void restoreThumb(WindowObject* w) {
    if (live(w) &&
        (w->bar->sliderPosition() != w->scroll.position || w->bar->value() != w->scroll.position)) {
        const QSignalBlocker block(w->bar);
        w->bar->setSliderPosition(w->scroll.position);
        w->bar->setValue(w->scroll.position);
    }
}

// Inside QAbstractSlider::triggerAction: Qt has moved the slider position for
// the action and sets its value from the slider position afterwards.
void onBarAction(WindowObject* w, int action) {
    unsigned code = 0;
    switch (action) {
        case QAbstractSlider::SliderSingleStepSub:
            code = scrollLineUp;
            break;
        case QAbstractSlider::SliderSingleStepAdd:
            code = scrollLineDown;
            break;
        case QAbstractSlider::SliderPageStepSub:
            code = scrollPageUp;
            break;
        case QAbstractSlider::SliderPageStepAdd:
            code = scrollPageDown;
            break;
        case QAbstractSlider::SliderToMinimum:
            code = scrollTop;
            break;
        case QAbstractSlider::SliderToMaximum:
            code = scrollBottom;
            break;
        case QAbstractSlider::SliderMove: {
            // The user drags the thumb (or presses the trough where the style
            // jumps there): the thumb goes where the user takes it.
            const auto position = static_cast<std::uint16_t>(w->bar->sliderPosition());
            deliver(w, msgVerticalScroll, makeLong(scrollThumbTrack, position), 0);
            return;
        }
        default:
            restoreThumb(w);
            return;
    }
    deliver(w, msgVerticalScroll, code, 0);
    // The program sets the position it wants; Qt's own step is undone.
    restoreThumb(w);
}

// The context menu's "Scroll here" sets the bar's value directly, with no
// action. It reaches the program as a drag of the thumb to that point,
// released there.
void onBarValue(WindowObject* w, int value) {
    if (!live(w) || !static_cast<ScrollBar*>(w->bar.data())->menuOpen() || w->bar->isSliderDown() ||
        value == w->scroll.position) {
        return;
    }
    const auto position = static_cast<std::uint16_t>(value);
    deliver(w, msgVerticalScroll, makeLong(scrollThumbTrack, position), 0);
    deliver(w, msgVerticalScroll, makeLong(scrollThumbPosition, position), 0);
    restoreThumb(w);
}

}  // namespace

NestedLoop::NestedLoop() {
    ++nesting;
}
NestedLoop::~NestedLoop() {
    --nesting;
}

bool windowAlive(WindowHandle window) {
    return live(window) != nullptr;
}

QMainWindow* frame(WindowHandle window) {
    return window == nullptr ? nullptr : window->frame;
}
QWidget* client(WindowHandle window) {
    return window == nullptr ? nullptr : window->client;
}
QScrollBar* scrollBar(WindowHandle window) {
    return window == nullptr ? nullptr : window->bar;
}

}  // namespace qtbackend

namespace platform {

using namespace qtbackend;

bool registerWindowClass(InstanceHandle, const WindowClassInfo& info) {
    if (info.procedure == nullptr || info.className.empty()) {
        return false;
    }
    classes()[info.className] = info;
    return true;
}

WindowHandle createWindow(InstanceHandle, const std::u16string& className,
                          const std::u16string& title, void* userData) {
    auto found = classes().find(className);
    if (found == classes().end() || QApplication::instance() == nullptr) {
        return nullptr;
    }
    createWaker();
    windows().push_back(std::make_unique<WindowObject>());
    WindowObject* w = windows().back().get();
    w->procedure = found->second.procedure;
    w->style = found->second.style;
    w->userData = userData;

    auto* f = new Frame(w);
    f->setAttribute(Qt::WA_DeleteOnClose, false);
    f->setWindowTitle(QString::fromUtf16(title.data(), static_cast<qsizetype>(title.size())));
    auto* central = new QWidget(f);
    auto* layout = new QHBoxLayout(central);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    auto* c = new ClientWidget(w);
    auto* bar = new ScrollBar(central);
    bar->setFocusPolicy(Qt::NoFocus);
    bar->setVisible(false);
    bar->installEventFilter(new WheelForwarder(w));
    layout->addWidget(c, 1);
    layout->addWidget(bar, 0);
    f->setCentralWidget(central);
    w->frame = f;
    w->client = c;
    w->bar = bar;
    QObject::connect(bar, &QAbstractSlider::actionTriggered,
                     [w](int action) { onBarAction(w, action); });
    QObject::connect(bar, &QAbstractSlider::valueChanged, [w](int value) { onBarValue(w, value); });
    QObject::connect(bar, &QAbstractSlider::sliderReleased, [w]() {
        const auto position = static_cast<std::uint16_t>(w->bar->sliderPosition());
        deliver(w, msgVerticalScroll, makeLong(scrollThumbPosition, position), 0);
    });
    c->setFocus();
    deliver(w, msgCreate, 0, 0);
    return w;
}

void* windowUserData(WindowHandle window) {
    WindowObject* w = live(window);
    return w == nullptr ? nullptr : w->userData;
}

void destroyWindow(WindowHandle window) {
    WindowObject* w = live(window);
    if (w == nullptr) {
        return;
    }
    for (const auto& timer : w->timers) {
        w->client->killTimer(timer.second);
    }
    w->timers.clear();
    deliver(window, msgDestroy, 0, 0);
    w->destroyed = true;
    w->frame->hide();
    w->frame->deleteLater();
}

void setWindowPosition(WindowHandle window, int x, int y, int width, int height) {
    if (WindowObject* w = live(window)) {
        w->restored = {x, y, x + width, y + height};
        if (w->frame->windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen)) {
            w->frame->setGeometry(x, y, width, height);  // becomes the normal geometry
        } else {
            w->frame->resize(width, height);
            w->frame->move(x, y);
            placeFrame(w);
        }
    }
}

Rect restoredRect(WindowHandle window) {
    WindowObject* w = live(window);
    if (w == nullptr) {
        return {};
    }
    const bool maximized = w->frame->windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen);
    if (maximized) {
        return w->restored;
    }
    const QRect r = w->frame->frameGeometry();
    return {r.left(), r.top(), r.left() + r.width(), r.top() + r.height()};
}

void showMaximized(WindowHandle window) {
    if (WindowObject* w = live(window)) {
        w->frame->showMaximized();
        w->client->setFocus();
    }
}

void updateWindow(WindowHandle window) {
    if (WindowObject* w = live(window); w != nullptr && w->invalid && w->client->isVisible()) {
        w->client->repaint();
    }
}

void setWindowTitle(WindowHandle window, const char16_t* title) {
    if (WindowObject* w = live(window)) {
        w->frame->setWindowTitle(title == nullptr ? QString() : QString::fromUtf16(title));
    }
}

std::u16string windowTitle(WindowHandle window) {
    WindowObject* w = live(window);
    if (w == nullptr) {
        return {};
    }
    const QString t = w->frame->windowTitle();
    return std::u16string(reinterpret_cast<const char16_t*>(t.utf16()),
                          static_cast<std::size_t>(t.size()));
}

Rect clientRect(WindowHandle window) {
    WindowObject* w = live(window);
    if (w == nullptr) {
        return {};
    }
    return {0, 0, w->client->width(), w->client->height()};
}

void desktopSize(int& width, int& height) {
    const QScreen* screen = QGuiApplication::primaryScreen();
    const QRect r = screen == nullptr ? QRect(0, 0, 1024, 768) : screen->geometry();
    width = r.right() + 1;
    height = r.bottom() + 1;
}

DrawContext* windowContext(WindowHandle window) {
    WindowObject* w = live(window);
    return w == nullptr ? nullptr : &w->context;
}

DrawContext* beginPaint(WindowHandle window, PaintInfo& info) {
    WindowObject* w = live(window);
    if (w == nullptr) {
        return nullptr;
    }
    w->invalid = false;
    info.context = &w->context;
    info.update = clientRect(window);
    info.erase = true;
    w->context.fillRect(info.update, systemColor(SystemColor::window));
    return info.context;
}

void endPaint(WindowHandle, const PaintInfo&) {}

namespace {
// On the loop's thread: the whole client area is redrawn on every pass (see
// ClientWidget::paintEvent). A destroyed window stays in the list, so the
// handle may be looked at here whatever became of the window.
void invalidate(WindowHandle window) {
    if (WindowObject* w = live(window)) {
        w->invalid = true;
        w->client->update();
    }
}
}  // namespace

void invalidateRect(WindowHandle window, const Rect*, bool) {
    if (window == nullptr) {
        return;
    }
    if (onLoopThread()) {
        invalidate(window);
    } else {
        onLoop([window]() { invalidate(window); });
    }
}

bool setTimer(WindowHandle window, unsigned id, unsigned milliseconds) {
    WindowObject* w = live(window);
    if (w == nullptr) {
        return false;
    }
    if (auto found = w->timers.find(id); found != w->timers.end()) {
        w->client->killTimer(found->second);
    }
    const int qtId = w->client->startTimer(static_cast<int>(milliseconds), Qt::PreciseTimer);
    if (qtId == 0) {
        w->timers.erase(id);
        return false;
    }
    w->timers[id] = qtId;
    return true;
}

bool killTimer(WindowHandle window, unsigned id) {
    WindowObject* w = live(window);
    if (w == nullptr) {
        return false;
    }
    auto found = w->timers.find(id);
    if (found == w->timers.end()) {
        return false;
    }
    w->client->killTimer(found->second);
    w->timers.erase(found);
    return true;
}

void setScrollRange(WindowHandle window, int min, int max, unsigned page) {
    if (WindowObject* w = live(window)) {
        w->scroll.min = min;
        w->scroll.max = max;
        w->scroll.page = page;
        w->scroll.position = std::clamp(w->scroll.position, min, lastPosition(w->scroll));
        applyScroll(w);
    }
}

void setScrollPosition(WindowHandle window, int position) {
    if (WindowObject* w = live(window)) {
        w->scroll.position = std::clamp(position, w->scroll.min, lastPosition(w->scroll));
        const QSignalBlocker block(w->bar);
        w->bar->setSliderPosition(w->scroll.position);
        w->bar->setValue(w->scroll.position);
    }
}

ScrollInfo scrollInfo(WindowHandle window) {
    WindowObject* w = live(window);
    return w == nullptr ? ScrollInfo{} : w->scroll;
}

bool postMessage(WindowHandle window, Message message, WParam wParam, LParam lParam) {
    {
        std::lock_guard<std::mutex> lock(queue().lock);
        queue().messages.push_back({window, message, wParam, lParam});
    }
    wake();
    return true;
}

void postQuitMessage(int) {
    {
        std::lock_guard<std::mutex> lock(queue().lock);
        queue().quit = true;
    }
    wake();
}

bool getMessage(QueuedMessage& out) {
    createWaker();
    for (;;) {
        {
            std::lock_guard<std::mutex> lock(queue().lock);
            if (!queue().messages.empty()) {
                out = queue().messages.front();
                queue().messages.pop_front();
                return true;
            }
            if (queue().quit) {
                queue().quit = false;
                return false;
            }
        }
        if (QCoreApplication::instance() == nullptr) {
            return false;  // nothing could ever wake the wait
        }
        // While this wait is the innermost loop, wake events leave the
        // messages to it (see Waker).
        const int outer = waitingAt;
        waitingAt = nesting;
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
        waitingAt = outer;
    }
}

LResult dispatchMessage(const QueuedMessage& message) {
    return deliver(message.window, message.message, message.wParam, message.lParam);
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

bool controlClassName(ControlHandle, std::u16string&) {
    return false;
}
bool controlText(ControlHandle, std::u16string&) {
    return false;
}

std::filesystem::path configFolder() {
    const char* xdg = std::getenv("XDG_CONFIG_HOME");
    if (xdg != nullptr && xdg[0] == '/') {
        return xdg;
    }
    const char* home = std::getenv("HOME");
    if (home != nullptr && home[0] != '\0') {
        return std::filesystem::path(home) / ".config";
    }
    return std::filesystem::current_path();
}

}  // namespace platform
