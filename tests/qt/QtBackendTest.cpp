// The Qt backend on Qt's offscreen platform: the messages the program expects,
// window placement, the scroll bar, timers, the queue and painting.

#include <QApplication>
#include <QContextMenuEvent>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QFontDatabase>
#include <QFontInfo>
#include <QMenu>
#include <QScreen>
#include <QStyleHints>
#include <QTest>
#include <QTimer>
#include <QWheelEvent>

#include <fontconfig/fontconfig.h>
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <thread>
#include <vector>

#include "platform/Bitmap.h"
#include "platform/DrawContext.h"
#include "platform/Window.h"
#include "platform/qt/QtBackend.h"
#include "shell/BaseWindow.h"

namespace {

using namespace platform;

// Every message recordingProcedure receives, in order; cleared by SetUp and by tests before each
// step they check.
std::vector<QueuedMessage> received;
// Drawing a test does inside the paint pass, between beginPaint and endPaint.
std::function<void(WindowHandle)> onPaint;
// When set, handles msgCommand instead of the default procedure; TearDown clears it before
// destroying the window, since tests' handlers capture their locals by reference.
std::function<void(WParam)> onCommand;

// Made before main starts, so before any QApplication exists, as the
// program's components make theirs.
const FontHandle earlyFont = createFont(FontSpec{30, 400, false, false, FontFamily::swiss, {}});

// Window procedure for the test class. It records each message first, so handled ones appear in
// received too. Commands go to onCommand when set; a paint is always bracketed by beginPaint and
// endPaint even with no onPaint; destroy posts a quit so the message loop ends.
LResult recordingProcedure(WindowHandle window, Message message, WParam wParam, LParam lParam) {
    received.push_back({window, message, wParam, lParam});
    if (message == msgCommand && onCommand) {
        onCommand(wParam);
        return 0;
    }
    if (message == msgPaint) {
        PaintInfo info;
        beginPaint(window, info);
        if (onPaint) {
            onPaint(window);
        }
        endPaint(window, info);
        return 0;
    }
    if (message == msgDestroy) {
        postQuitMessage(0);
    }
    // Destroy and everything not returned above also reach the default procedure.
    return defaultWindowProcedure(window, message, wParam, lParam);
}

// The recorded messages of one kind, in the order received.
std::vector<QueuedMessage> messages(Message kind) {
    std::vector<QueuedMessage> out;
    for (const auto& m : received) {
        if (m.message == kind) {
            out.push_back(m);
        }
    }
    return out;
}

class QtBackend : public ::testing::Test {
protected:
    // Registers the class with double-click messages on and creates the window. It places the
    // window at BaseWindow's rectangle for the desktop and then maximises it, so the restored
    // rectangle differs from what is shown. It waits until the frame is exposed before any event
    // is sent, and clears received so tests see only their own messages.
    void SetUp() override {
        received.clear();
        onPaint = nullptr;
        onCommand = nullptr;
        WindowClassInfo info;
        info.className = u"Lectorio";
        info.procedure = &recordingProcedure;
        info.style = styleDoubleClicks;
        registerWindowClass(nullptr, info);
        window = createWindow(nullptr, u"Lectorio", u"");
        ASSERT_NE(window, nullptr);
        int w = 0;
        int h = 0;
        desktopSize(w, h);
        placement = BaseWindow::placementFor(w, h);
        setWindowPosition(window, placement.left, placement.top, placement.width(),
                          placement.height());
        showMaximized(window);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(qtbackend::frame(window)));
        // The widget events are sent to and whose pixels are grabbed.
        client = qtbackend::client(window);
        received.clear();
    }
    void TearDown() override {
        onCommand = nullptr;
        destroyWindow(window);
        postQuitMessage(0);  // so the drain below ends even if no destroy posted one
        QueuedMessage drain;
        // Drains until the quit, so no posted message leaks into the next test.
        while (getMessage(drain)) {
        }
        // Runs Qt events still pending after the destruction.
        QCoreApplication::processEvents();
    }

    WindowHandle window = nullptr;
    QWidget* client = nullptr;
    // The rectangle SetUp placed the window at before maximising it.
    Rect placement;
};

TEST_F(QtBackend, CreationSendsCreateAndShowsMaximisedOverTheRestoredRectangle) {
    // Only the second window's creation is counted.
    received.clear();
    WindowHandle second = createWindow(nullptr, u"Lectorio", u"");
    ASSERT_EQ(messages(msgCreate).size(), 1u);
    EXPECT_EQ(messages(msgCreate)[0].window, second);
    destroyWindow(second);

    QMainWindow* frame = qtbackend::frame(window);
    EXPECT_TRUE(frame->isMaximized());
    // Maximising keeps the placement as the restored rectangle, both in the backend and as Qt's
    // normal geometry.
    EXPECT_EQ(restoredRect(window), placement);
    const QRect normal = frame->normalGeometry();
    EXPECT_EQ(normal, QRect(placement.left, placement.top, placement.width(), placement.height()));
    int w = 0;
    int h = 0;
    desktopSize(w, h);
    // desktopSize gives the primary screen's full size.
    EXPECT_EQ(QRect(0, 0, w, h), QGuiApplication::primaryScreen()->geometry());
    // The client area is the window less menu bar and scroll bar.
    EXPECT_EQ(clientRect(window), (Rect{0, 0, client->width(), client->height()}));
    EXPECT_GT(client->width(), 0);
}

TEST_F(QtBackend, KeysGiveKeyDownThenCharacter) {
    // Expected messages in order: keys without text give only msgKeyDown, a letter gives key down
    // with the upper-case code and then the typed character, and shifted punctuation gives only
    // msgChar.
    struct Case {
        const char* name;
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        std::vector<std::pair<Message, WParam>> expected;
    } cases[] = {
        {"page down", Qt::Key_PageDown, Qt::NoModifier, {{msgKeyDown, keyPageDown}}},
        {"up arrow", Qt::Key_Up, Qt::NoModifier, {{msgKeyDown, keyUp}}},
        {"letter", Qt::Key_A, Qt::NoModifier, {{msgKeyDown, 'A'}, {msgChar, 'a'}}},
        {"exclamation mark", Qt::Key_Exclam, Qt::ShiftModifier, {{msgChar, '!'}}},
        {"parenthesis", Qt::Key_ParenLeft, Qt::ShiftModifier, {{msgChar, '('}}},
    };
    for (const Case& c : cases) {
        received.clear();
        // Only these three keys carry text, so only they can produce msgChar.
        QString text;
        if (c.key == Qt::Key_A)
            text = "a";
        if (c.key == Qt::Key_Exclam)
            text = "!";
        if (c.key == Qt::Key_ParenLeft)
            text = "(";
        QKeyEvent press(QEvent::KeyPress, c.key, c.modifiers, text);
        // Sent straight to the client, so it is handled before sendEvent returns.
        QApplication::sendEvent(client, &press);
        std::vector<std::pair<Message, WParam>> got;
        for (const auto& m : received) {
            got.emplace_back(m.message, m.wParam);
        }
        EXPECT_EQ(got, c.expected) << c.name;
    }
}

// Presses and releases at given times, as the window system would deliver them.
void click(QWidget* w, Qt::MouseButton button, QPoint at, quint64 time) {
    // The release follows the press by 5 ms; double-click detection compares these timestamps, not
    // real time.
    QMouseEvent press(QEvent::MouseButtonPress, at, w->mapToGlobal(at), button, button,
                      Qt::NoModifier);
    press.setTimestamp(time);
    QApplication::sendEvent(w, &press);
    QMouseEvent release(QEvent::MouseButtonRelease, at, w->mapToGlobal(at), button, Qt::NoButton,
                        Qt::NoModifier);
    release.setTimestamp(time + 5);
    QApplication::sendEvent(w, &release);
}

// Leaves out mouse moves so only button messages are compared.
std::vector<Message> buttonMessages() {
    std::vector<Message> order;
    for (const auto& m : received) {
        if (m.message != msgMouseMove) {
            order.push_back(m.message);
        }
    }
    return order;
}

TEST_F(QtBackend, MouseButtonsAndDoubleClick) {
    // The second click comes half an interval after the first, making a double click; the third
    // comes a full interval after the first but half after the second, and starts over.
    const quint64 interval = QGuiApplication::styleHints()->mouseDoubleClickInterval();
    click(client, Qt::LeftButton, QPoint(10, 20), 100000);
    click(client, Qt::LeftButton, QPoint(11, 20), 100000 + interval / 2);
    click(client, Qt::LeftButton, QPoint(11, 20), 100000 + interval);
    // As on the classic desktop: down, up, double-click, up; a third click starts over.
    EXPECT_EQ(buttonMessages(),
              (std::vector<Message>{msgLeftButtonDown, msgLeftButtonUp, msgLeftButtonDoubleClick,
                                    msgLeftButtonUp, msgLeftButtonDown, msgLeftButtonUp}));
    ASSERT_EQ(messages(msgLeftButtonDoubleClick).size(), 1u);
    // The double click carries the second click's point, packed as mousePoint packs it.
    EXPECT_EQ(messages(msgLeftButtonDoubleClick)[0].lParam, mousePoint(11, 20));

    // Each case makes a first click and then the checked one: past the interval, 50 pixels away,
    // with another button, and the middle button twice, which also doubles.
    struct Case {
        const char* name;
        Qt::MouseButton second;
        quint64 delay;
        QPoint where;
        Message expected;
    } cases[] = {
        {"too late", Qt::LeftButton, interval + 1, {10, 20}, msgLeftButtonDown},
        {"too far", Qt::LeftButton, 10, {60, 20}, msgLeftButtonDown},
        {"other button", Qt::RightButton, 10, {10, 20}, msgRightButtonDown},
        {"middle twice", Qt::MiddleButton, 10, {10, 20}, msgMiddleButtonDoubleClick},
    };
    quint64 time = 500000;
    for (const Case& c : cases) {
        // Each pair starts 100 seconds after the last, far past any double-click interval.
        time += 100000;
        click(client, c.second == Qt::MiddleButton ? Qt::MiddleButton : Qt::LeftButton,
              QPoint(10, 20), time);
        // Only the second click's messages are checked.
        received.clear();
        click(client, c.second, c.where, time + c.delay);
        ASSERT_FALSE(received.empty()) << c.name;
        EXPECT_EQ(buttonMessages().front(), c.expected) << c.name;
    }

    // Where the window system itself reports the second press as a double click.
    received.clear();
    const QPoint at(30, 40);
    click(client, Qt::LeftButton, at, 800000);
    // Qt delivers the second press as a DblClick event; the expected messages match those of the
    // backend's own detection.
    QMouseEvent twice(QEvent::MouseButtonDblClick, at, client->mapToGlobal(at), Qt::LeftButton,
                      Qt::LeftButton, Qt::NoModifier);
    twice.setTimestamp(800100);
    QApplication::sendEvent(client, &twice);
    QMouseEvent up(QEvent::MouseButtonRelease, at, client->mapToGlobal(at), Qt::LeftButton,
                   Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(client, &up);
    EXPECT_EQ(buttonMessages(), (std::vector<Message>{msgLeftButtonDown, msgLeftButtonUp,
                                                      msgLeftButtonDoubleClick, msgLeftButtonUp}));

    received.clear();
    // A right click gives one msgRightButtonDown at its point.
    click(client, Qt::RightButton, QPoint(5, 6), 900000);
    ASSERT_EQ(messages(msgRightButtonDown).size(), 1u);
    EXPECT_EQ(messages(msgRightButtonDown)[0].lParam, mousePoint(5, 6));
}

TEST_F(QtBackend, WheelCarriesTheSignedDelta) {
    struct Case {
        QPoint angle;
        int messages;
        int delta;
    } cases[] = {{{0, 120}, 1, 120}, {{0, -240}, 1, -240}, {{120, 0}, 0, 0}};
    for (const Case& c : cases) {
        received.clear();
        QWheelEvent wheel(QPointF(5, 5), client->mapToGlobal(QPointF(5, 5)), QPoint(), c.angle,
                          Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(client, &wheel);
        const auto wheels = messages(msgMouseWheel);
        ASSERT_EQ(static_cast<int>(wheels.size()), c.messages);
        if (c.messages > 0) {
            EXPECT_EQ(wheelDelta(wheels[0].wParam), c.delta);
        }
    }
}

// A touchpad swipe arrives as scroll-begin, updates, scroll-end and momentum
// events; only those that turn the view (a vertical delta) are wheel turns.
TEST_F(QtBackend, TouchpadPhasesWithoutADeltaAreNoWheelTurns) {
    struct Case {
        const char* name;
        Qt::ScrollPhase phase;
        int delta;
        int messages;
    } cases[] = {
        {"swipe begins", Qt::ScrollBegin, 0, 0},
        {"swipe moves", Qt::ScrollUpdate, -15, 1},
        {"swipe ends", Qt::ScrollEnd, 0, 0},
        {"momentum", Qt::ScrollMomentum, -30, 1},
        {"momentum runs out", Qt::ScrollMomentum, 0, 0},
        {"update without a vertical delta", Qt::ScrollUpdate, 0, 0},
        {"a wheel notch", Qt::NoScrollPhase, 120, 1},
    };
    for (const Case& c : cases) {
        received.clear();
        // The pixel delta is the case's value and the angle delta eight times it; the wheel
        // message carries the angle delta, so −15 arrives as −120.
        QWheelEvent wheel(QPointF(5, 5), client->mapToGlobal(QPointF(5, 5)), QPoint(0, c.delta),
                          QPoint(0, c.delta * 8), Qt::NoButton, Qt::NoModifier, c.phase, false);
        QApplication::sendEvent(client, &wheel);
        const auto wheels = messages(msgMouseWheel);
        ASSERT_EQ(static_cast<int>(wheels.size()), c.messages) << c.name;
        if (c.messages > 0) {
            EXPECT_EQ(wheelDelta(wheels[0].wParam), c.delta * 8) << c.name;
        }
    }
}

TEST_F(QtBackend, ResizeReportsTheClientSize) {
    // Returns the frame to its normal state before the client is resized.
    qtbackend::frame(window)->showNormal();
    QCoreApplication::processEvents();
    received.clear();
    client->resize(client->width() - 10, client->height() - 10);
    const auto sizes = messages(msgSize);
    ASSERT_FALSE(sizes.empty());
    // The last msgSize holds the client width in lParam's low word and height in its high word.
    EXPECT_EQ(lowWord(sizes.back().lParam), client->width());
    EXPECT_EQ(highWord(sizes.back().lParam), client->height());
}

// Opens the widget's context menu at a point and clicks the item named.
void chooseFromContextMenu(QWidget* widget, QPoint at, const QString& item) {
    bool chosen = false;
    // The menu sendEvent opens runs its own loop until closed; this zero-delay timer fires inside
    // that loop, finds the active popup and clicks the named item at its centre. Without such an
    // item it closes the menu, so sendEvent returns and chosen stays false.
    QTimer::singleShot(0, widget, [&]() {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        if (menu == nullptr) {
            return;
        }
        for (QAction* action : menu->actions()) {
            if (action->text() == item) {
                QTest::mouseClick(menu, Qt::LeftButton, Qt::NoModifier,
                                  menu->actionGeometry(action).center());
                chosen = true;
                return;
            }
        }
        menu->close();
    });
    QContextMenuEvent event(QContextMenuEvent::Mouse, at, widget->mapToGlobal(at));
    QApplication::sendEvent(widget, &event);
    EXPECT_TRUE(chosen) << item.toStdString();
}

TEST_F(QtBackend, ScrollBarActionsBecomeScrollCodes) {
    // Range 0 to 800 with a page of 16: the bar's maximum is 800 − 16 + 1 = 785, and 785 + 16 − 1
    // brings the thumb's far end to 800.
    setScrollRange(window, 0, 800, 16);
    setScrollPosition(window, 100);
    QScrollBar* bar = qtbackend::scrollBar(window);
    EXPECT_TRUE(bar->isVisibleTo(qtbackend::frame(window)));
    EXPECT_EQ(bar->maximum(), 800 - 16 + 1);
    EXPECT_EQ(bar->value(), 100);
    // scrollInfo reads back the position the program set.
    EXPECT_EQ(scrollInfo(window).position, 100);

    // Each slider action must arrive as one msgVerticalScroll whose low word is the matching
    // scroll code.
    struct Case {
        QAbstractSlider::SliderAction action;
        unsigned code;
    } cases[] = {{QAbstractSlider::SliderSingleStepSub, scrollLineUp},
                 {QAbstractSlider::SliderSingleStepAdd, scrollLineDown},
                 {QAbstractSlider::SliderPageStepSub, scrollPageUp},
                 {QAbstractSlider::SliderPageStepAdd, scrollPageDown}};
    for (const Case& c : cases) {
        received.clear();
        bar->triggerAction(c.action);
        const auto scrolls = messages(msgVerticalScroll);
        ASSERT_EQ(scrolls.size(), 1u);
        EXPECT_EQ(lowWord(scrolls[0].wParam), c.code);
        // The program did not move the bar, so it stays where it was set.
        EXPECT_EQ(bar->value(), 100);
    }

    // The bar's context menu: "Top" and "Bottom" arrive as codes the program
    // may ignore, "Scroll here" as a drag of the thumb to the point; the thumb
    // stays where the program puts it (here: nowhere new).
    struct Jump {
        const char* item;
        std::vector<unsigned> codes;
    } jumps[] = {
        {"Top", {scrollTop}},
        {"Bottom", {scrollBottom}},
        {"Scroll here", {scrollThumbTrack, scrollThumbPosition}},
    };
    for (const Jump& j : jumps) {
        received.clear();
        // Three quarters down the bar, so a jump there lands well past position 100.
        chooseFromContextMenu(bar, QPoint(bar->width() / 2, bar->height() * 3 / 4), j.item);
        std::vector<unsigned> codes;
        for (const auto& m : messages(msgVerticalScroll)) {
            codes.push_back(lowWord(m.wParam));
        }
        EXPECT_EQ(codes, j.codes) << j.item;
        if (codes.size() == 2) {  // track and position to the same point, further down
            const auto scrolls = messages(msgVerticalScroll);
            // The high word carries the target position.
            EXPECT_GT(highWord(scrolls[0].wParam), 100) << j.item;
            EXPECT_EQ(highWord(scrolls[0].wParam), highWord(scrolls[1].wParam)) << j.item;
        }
        EXPECT_EQ(bar->value(), 100) << j.item;
        EXPECT_EQ(bar->sliderPosition(), 100) << j.item;
        EXPECT_EQ(scrollInfo(window).position, 100) << j.item;
    }

    received.clear();
    // A drag: moving the held slider reports the track position, releasing it reports the final
    // one, both 300 here.
    bar->setSliderDown(true);
    bar->setSliderPosition(300);
    bar->setSliderDown(false);
    const auto scrolls = messages(msgVerticalScroll);
    ASSERT_EQ(scrolls.size(), 2u);
    EXPECT_EQ(lowWord(scrolls[0].wParam), scrollThumbTrack);
    EXPECT_EQ(highWord(scrolls[0].wParam), 300);
    EXPECT_EQ(lowWord(scrolls[1].wParam), scrollThumbPosition);
    EXPECT_EQ(highWord(scrolls[1].wParam), 300);
}

TEST_F(QtBackend, TimerFiresWithItsId) {
    // Timer id 20 every 10 ms; 120 ms of waiting should give several ticks.
    ASSERT_TRUE(setTimer(window, 20, 10));
    QTest::qWait(120);
    const auto ticks = messages(msgTimer);
    ASSERT_GE(ticks.size(), 2u);
    // wParam carries the timer id.
    EXPECT_EQ(ticks[0].wParam, 20u);
    ASSERT_TRUE(killTimer(window, 20));
    received.clear();
    // After killTimer no tick arrives in the next 50 ms.
    QTest::qWait(50);
    EXPECT_TRUE(messages(msgTimer).empty());
}

TEST_F(QtBackend, PostedMessagesFromAnyThreadAndQuit) {
    // Posted from a thread other than the loop's and joined before getMessage, so the message is
    // already queued.
    std::thread poster([this]() { postMessage(window, msgCommand, 2000, 0); });
    poster.join();
    QueuedMessage m;
    ASSERT_TRUE(getMessage(m));
    EXPECT_EQ(m.message, msgCommand);
    EXPECT_EQ(m.wParam, 2000u);
    // A quit posted from another thread makes getMessage return false.
    std::thread quitter([]() { postQuitMessage(0); });
    quitter.join();
    EXPECT_FALSE(getMessage(m));
}

// A modal dialog's own loop hands posted messages to the procedure, as the
// classic desktop's modal loops do; getMessage does not return them again.
TEST_F(QtBackend, PostedMessagesReachTheProcedureInsideAModalDialog) {
    std::thread worker;
    QDialog* open = nullptr;
    bool fallback = false;
    std::vector<std::pair<WParam, bool>> commands;  // command, while the dialog was open
    // Command 1 opens a modal dialog; a timer inside its loop starts a worker that posts command 3
    // for no window, command 2 for the window and a quit. The dialog's loop delivers command 2 to
    // the procedure, which accepts the dialog, while command 3 and the quit wait for getMessage.
    // The 3-second timer rejects the dialog if command 2 never comes, so the test cannot hang.
    onCommand = [&](WParam command) {
        commands.emplace_back(command, open != nullptr);
        if (command == 1) {
            QDialog dialog;
            // open points at the dialog only while exec runs, so the handler can tell where it was
            // called from.
            open = &dialog;
            QTimer::singleShot(0, &dialog, [&]() {
                worker = std::thread([this]() {
                    postMessage(nullptr, msgCommand, 3, 0);
                    postMessage(window, msgCommand, 2, 0);
                    postQuitMessage(0);
                });
            });
            QTimer::singleShot(3000, &dialog, [&]() {
                fallback = true;
                dialog.reject();
            });
            dialog.exec();
            open = nullptr;
        } else if (command == 2 && open != nullptr) {
            open->accept();
        }
    };
    postMessage(window, msgCommand, 1, 0);
    QueuedMessage m;
    ASSERT_TRUE(getMessage(m));
    // Dispatching command 1 returns only once the dialog has closed.
    dispatchMessage(m);
    worker.join();
    EXPECT_FALSE(fallback);
    EXPECT_EQ(commands, (std::vector<std::pair<WParam, bool>>{{1, false}, {2, true}}));
    // The message for no window and the quit are left for the top-level loop.
    ASSERT_TRUE(getMessage(m));
    EXPECT_EQ(m.window, nullptr);
    EXPECT_EQ(m.wParam, 3u);
    EXPECT_FALSE(getMessage(m));
}

// The scroll bar's context menu runs its own loop while getMessage waits;
// messages posted meanwhile reach the procedure while the menu is open.
TEST_F(QtBackend, PostedMessagesReachTheProcedureWhileAMenuIsOpen) {
    setScrollRange(window, 0, 800, 16);
    QScrollBar* bar = qtbackend::scrollBar(window);
    std::thread worker;
    bool fallback = false;
    bool menuWasOpen = false;
    // Runs when command 7 is delivered: records whether the menu was open, closes it and posts the
    // quit that ends getMessage.
    onCommand = [&](WParam) {
        QWidget* popup = QApplication::activePopupWidget();
        menuWasOpen = popup != nullptr;
        if (popup != nullptr) {
            popup->close();
        }
        postQuitMessage(0);
    };
    // Fires once getMessage waits in the event loop: starts the worker, arms a 3-second timer that
    // closes the menu if command 7 never arrives, and opens the bar's context menu, whose loop
    // runs until the handler closes it.
    QTimer::singleShot(0, bar, [&]() {
        worker = std::thread([this]() { postMessage(window, msgCommand, 7, 0); });
        QTimer::singleShot(3000, bar, [&]() {
            fallback = true;
            if (QWidget* popup = QApplication::activePopupWidget()) {
                popup->close();
            }
        });
        const QPoint at(bar->width() / 2, bar->height() / 2);
        QContextMenuEvent menu(QContextMenuEvent::Mouse, at, bar->mapToGlobal(at));
        QApplication::sendEvent(bar, &menu);
    });
    QueuedMessage m;
    EXPECT_FALSE(getMessage(m));  // the quit posted by the procedure, not the message again
    worker.join();
    EXPECT_FALSE(fallback);
    EXPECT_TRUE(menuWasOpen);
    // Delivered once, inside the menu's loop, and not again by getMessage.
    EXPECT_EQ(messages(msgCommand).size(), 1u);
}

TEST_F(QtBackend, ClosingTheFrameDestroysTheWindow) {
    // Closing the frame gives msgClose, which the default procedure turns into the window's
    // destruction.
    qtbackend::frame(window)->close();
    EXPECT_EQ(messages(msgClose).size(), 1u);
    EXPECT_EQ(messages(msgDestroy).size(), 1u);
    QueuedMessage m;
    EXPECT_FALSE(getMessage(m));  // the quit posted on destroy
}

TEST_F(QtBackend, PaintPassDrawsTheWholeClientAreaFromTheContext) {
    const Color red{255, 0, 0};
    // Draws the word at 10,10 in a 24-pixel font over opaque white and fills a red rectangle from
    // 100,100 to 150,140.
    onPaint = [red](WindowHandle w) {
        DrawContext* dc = windowContext(w);
        FontSpec request;
        request.height = 24;
        request.weight = 300;
        request.family = FontFamily::roman;
        dc->selectFont(createFont(request));
        dc->setTextColor({0, 0, 0});
        dc->setBackgroundColor({255, 255, 255});
        dc->setBackgroundOpaque(true);
        dc->textOut(10, 10, u"Maravel");
        dc->fillRect({100, 100, 150, 140}, red);
    };
    // An invalidation from another thread is queued to the loop's thread.
    std::thread other([this]() { invalidateRect(window, nullptr, true); });
    other.join();
    // Lets the loop run the queued invalidation and the paint it causes.
    QTest::qWait(50);
    EXPECT_FALSE(messages(msgPaint).empty());

    const QImage image = client->grab().toImage();
    EXPECT_EQ(image.pixelColor(120, 120), QColor(255, 0, 0));
    // Outside everything drawn, the erase left the system window colour.
    const Color background = systemColor(SystemColor::window);
    EXPECT_EQ(image.pixelColor(300, 300),
              QColor(background.red, background.green, background.blue));
    // Counts pixels darker than mid lightness in the 80 × 24 area the word was drawn in.
    int dark = 0;
    for (int y = 10; y < 34; ++y) {
        for (int x = 10; x < 90; ++x) {
            dark += image.pixelColor(x, y).lightness() < 128 ? 1 : 0;
        }
    }
    EXPECT_GT(dark, 20);  // the text is there

    // The context still measures outside the paint pass.
    DrawContext* dc = windowContext(window);
    const Size extent = dc->textExtent(u"Maravel");
    EXPECT_GT(extent.cx, 40);
    EXPECT_EQ(extent.cy, 24);  // the cell height asked for
}

TEST_F(QtBackend, PensAndBrushesDrawLinesAndPolygons) {
    // A dotted pen, a solid red pen and a light yellow brush, all deleted at the end.
    const PenHandle dotted = createPen(PenStyle::dotted, 1, {0, 176, 176});
    const PenHandle red = createPen(PenStyle::solid, 1, {255, 0, 0});
    const BrushHandle yellow = createSolidBrush({255, 255, 160});
    onPaint = [&](WindowHandle w) {
        DrawContext* dc = windowContext(w);
        const DrawStateGuard guard(dc);
        dc->selectPen(dotted);
        dc->moveTo(20, 200);
        dc->lineTo(60, 200);
        dc->selectPen(red);
        dc->moveTo(20, 210);
        dc->lineTo(40, 210);
        dc->lineTo(40, 230);  // on from the end of the last line
        // Selecting none puts back the default black pen, which outlines the polygon below.
        dc->selectPen(PenHandle::none);
        dc->selectBrush(yellow);
        const Point box[] = {{100, 200}, {160, 200}, {160, 240}, {100, 240}};
        dc->polygon(box);
        // Text keeps the text colour, whatever pen is selected.
        dc->selectPen(red);
        dc->setTextColor({0, 0, 0});
        dc->setBackgroundOpaque(false);
        dc->selectFont(earlyFont);
        dc->textOut(200, 200, u"Maravel");
    };
    invalidateRect(window, nullptr, true);
    QTest::qWait(50);
    const QImage image = client->grab().toImage();
    const Color b = systemColor(SystemColor::window);
    const QColor background(b.red, b.green, b.blue);

    for (int x = 20; x < 60; ++x) {
        EXPECT_EQ(image.pixelColor(x, 200), x % 2 == 0 ? QColor(0, 176, 176) : background)
            << "dotted: one pixel on, one off, at x " << x;
    }
    EXPECT_EQ(image.pixelColor(60, 200), background) << "the end point is left out";
    for (int x = 20; x < 40; ++x) {
        EXPECT_EQ(image.pixelColor(x, 210), QColor(255, 0, 0)) << x;
    }
    EXPECT_EQ(image.pixelColor(40, 220), QColor(255, 0, 0));
    // The last point of the second segment is left out as well.
    EXPECT_EQ(image.pixelColor(40, 230), background);

    EXPECT_EQ(image.pixelColor(130, 220), QColor(255, 255, 160)) << "filled with the brush";
    for (const QPoint& edge :
         {QPoint(100, 220), QPoint(130, 200), QPoint(160, 220), QPoint(130, 240)}) {
        // One point on each edge of the box.
        EXPECT_EQ(image.pixelColor(edge), QColor(0, 0, 0)) << "outlined with the default pen";
    }
    // Nothing past the box's right edge at 160.
    EXPECT_EQ(image.pixelColor(170, 220), background);

    int dark = 0;
    int reddish = 0;
    // The text area: enough dark pixels but none reddish, so the selected red pen did not colour
    // the text.
    for (int y = 200; y < 230; ++y) {
        for (int x = 200; x < 320; ++x) {
            const QColor c = image.pixelColor(x, y);
            dark += c.lightness() < 128 ? 1 : 0;
            reddish += c.red() > c.green() + 60 ? 1 : 0;
        }
    }
    EXPECT_GT(dark, 30);
    EXPECT_EQ(reddish, 0);
    // A font made before the application existed is the same as one made now.
    DrawContext* dc = windowContext(window);
    const FontHandle late = createFont(FontSpec{30, 400, false, false, FontFamily::swiss, {}});
    // selectFont returns the font it replaces, put back at the end.
    const FontHandle previous = dc->selectFont(earlyFont);
    const Size early = dc->textExtent(u"Maravel");
    dc->selectFont(late);
    EXPECT_EQ(dc->textExtent(u"Maravel"), early);
    EXPECT_NEAR(early.cy, 30, 1);  // the cell height asked for, as near as the face allows
    dc->selectFont(previous);
    deleteObject(late);
    deleteObject(dotted);
    deleteObject(red);
    deleteObject(yellow);
}

TEST_F(QtBackend, TextIntoARectangleInLinesRightAlignedAndClipped) {
    // A 20-pixel font with a named face, used both to draw and to measure.
    FontSpec spec;
    spec.height = 20;
    spec.face = u"DejaVu Sans";
    const FontHandle font = createFont(spec);
    const std::u16string text = u"Maravel\nmer";
    Rect measured;
    onPaint = [&](WindowHandle w) {
        DrawContext* dc = windowContext(w);
        const DrawStateGuard guard(dc);
        dc->selectFont(font);
        dc->setTextColor({0, 0, 223});
        dc->setBackgroundOpaque(false);
        measured = {};
        // textMeasure fills the empty rectangle with the text's size.
        dc->drawText(text, measured, textMeasure);
        Rect left{20, 300, 20 + measured.width(), 300 + measured.height()};
        dc->drawText(text, left, textAlignLeft);
        // 200 wide and 40 high, room for both lines.
        Rect right{250, 300, 450, 340};
        dc->drawText(text, right, textAlignRight);
        // 30 × 10 pixels, smaller than the word, so only part of it shows.
        Rect clipped{500, 300, 530, 310};
        dc->drawText(u"Maravel", clipped, textAlignLeft);
    };
    invalidateRect(window, nullptr, true);
    QTest::qWait(50);
    const QImage image = client->grab().toImage();
    DrawContext* dc = windowContext(window);
    const FontHandle previous = dc->selectFont(font);
    const Size first = dc->textExtent(u"Maravel");
    const Size second = dc->textExtent(u"mer");
    dc->selectFont(previous);
    EXPECT_EQ(measured, (Rect{0, 0, first.cx, first.cy + second.cy})) << "two lines, the wider";

    // Counts pixels whose blue exceeds both red and green by more than 60, matching the 0,0,223
    // text colour.
    const auto blue = [&](int left, int top, int right, int bottom) {
        int n = 0;
        for (int y = top; y < bottom; ++y) {
            for (int x = left; x < right; ++x) {
                const QColor c = image.pixelColor(x, y);
                n += c.blue() > c.red() + 60 && c.blue() > c.green() + 60 ? 1 : 0;
            }
        }
        return n;
    };
    // Left: each line from the left edge, the second one below the first.
    EXPECT_GT(blue(20, 300, 20 + first.cx, 320), 20);
    EXPECT_GT(blue(20, 320, 20 + second.cx, 340), 10);
    // To the right of the shorter second line, the left-aligned text leaves nothing.
    EXPECT_EQ(blue(20 + second.cx + 2, 320, 20 + first.cx + 10, 340), 0);
    // Right: each line ends at the right edge.
    EXPECT_GT(blue(450 - second.cx, 320, 450, 340), 10);
    EXPECT_EQ(blue(240, 320, 450 - second.cx - 2, 340), 0);
    // Nothing spills past the right edge at 450.
    EXPECT_EQ(blue(450, 300, 490, 340), 0);
    // Clipped to its rectangle.
    EXPECT_GT(blue(500, 300, 530, 310), 5);
    EXPECT_EQ(blue(530, 295, 600, 330), 0);
    EXPECT_EQ(blue(500, 310, 530, 330), 0);
    deleteObject(font);
}

TEST(QtFonts, ANamedFaceIsTheOneFontconfigMatches) {
    // As fc-match does: the pattern, the configuration's substitutions, the best match.
    FcPattern* pattern = FcNameParse(reinterpret_cast<const FcChar8*>("Tahoma"));
    ASSERT_NE(pattern, nullptr);
    FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result = FcResultNoMatch;
    FcPattern* match = FcFontMatch(nullptr, pattern, &result);
    ASSERT_NE(match, nullptr);
    FcChar8* family = nullptr;
    ASSERT_EQ(FcPatternGetString(match, FC_FAMILY, 0, &family), FcResultMatch);
    const QString expected = QString::fromUtf8(reinterpret_cast<const char*>(family));
    FcPatternDestroy(match);
    FcPatternDestroy(pattern);

    // The balloon's font: roman family, but the face named decides.
    const FontHandle tahoma =
        createFont(FontSpec{20, 300, false, false, FontFamily::roman, u"Tahoma"});
    // builtFont gives the QFont behind the handle; QFontInfo reports the family Qt resolved.
    const QFontInfo info(qtbackend::builtFont(tahoma));
    EXPECT_EQ(info.family(), expected);
    // Light was asked for; never anything thinner (DejaVu Sans has an
    // ExtraLight style where fonts-dejavu-extra is installed).
    EXPECT_GE(QFontDatabase::weight(info.family(), info.styleName()), QFont::Light)
        << info.styleName().toStdString();
    deleteObject(tahoma);
}

TEST_F(QtBackend, AFontSelectedFromAnotherThreadNeverChangesThePaintedText) {
    // A small font for the drawing thread and a large bold one the other thread keeps selecting.
    FontSpec small;
    small.height = 20;
    small.face = u"DejaVu Sans";
    FontSpec large;
    large.height = 40;
    large.weight = 700;
    const FontHandle balloon = createFont(small);
    const FontHandle text = createFont(large);
    DrawContext* dc = windowContext(window);
    // The window's backing image, read directly to compare what textOut drew.
    QImage& target = window->context.image();
    const QRect area(0, 0, 200, 50);
    // Clears the area white, draws the word and copies the top-left 200 × 50 pixels.
    const auto draw = [&]() {
        dc->fillRect({0, 0, 200, 50}, {255, 255, 255});
        dc->textOut(10, 10, u"Maravel");
        return target.copy(area);
    };
    dc->setTextColor({0, 0, 0});
    dc->selectFont(balloon);
    const QImage reference = draw();
    const Size extent = dc->textExtent(u"Maravel");

    std::atomic<bool> stop{false};
    std::atomic<int> selections{0};
    // Selects the large font and then none, over and over, on the same context from a thread other
    // than the loop's.
    std::thread player([&]() {
        while (!stop.load()) {
            dc->selectFont(text);
            dc->selectFont(FontHandle::none);
            ++selections;
        }
    });
    int changed = 0;
    int draws = 0;
    // Runs at least 200 draws and until the other thread has made 1000 selections, so the two
    // overlap; any draw or measure that differs from the reference counts as changed.
    while (draws < 200 || selections.load() < 1000) {
        changed += draw() == reference && dc->textExtent(u"Maravel") == extent ? 0 : 1;
        ++draws;
    }
    stop = true;
    player.join();
    EXPECT_EQ(changed, 0);
    // On the loop thread the selection works as ever.
    dc->selectFont(text);
    EXPECT_NE(draw(), reference);
    dc->selectFont(FontHandle::none);
    deleteObject(balloon);
    deleteObject(text);
}

// The first message posted from a worker thread, while the loop's thread
// already waits in getMessage, wakes it at once: getMessage returns before a
// fallback timer that would otherwise be the next thing to wake the loop.
TEST(QtQueue, AWorkerPostWakesAWaitingGetMessage) {
    QueuedMessage m;
    postQuitMessage(0);  // whatever earlier tests left behind
    while (getMessage(m)) {
    }
    // Set by a 3-second timer that would wake the loop if the post did not.
    bool fallback = false;
    QTimer timer;
    timer.setSingleShot(true);
    QObject::connect(&timer, &QTimer::timeout, [&fallback]() { fallback = true; });
    timer.start(3000);
    // Posts after 100 ms, while getMessage is already waiting.
    std::thread worker([]() {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        postMessage(nullptr, msgCommand, 42, 0);
    });
    const bool got = getMessage(m);
    worker.join();
    timer.stop();
    ASSERT_TRUE(got);
    EXPECT_EQ(m.message, msgCommand);
    EXPECT_EQ(m.wParam, 42u);
    EXPECT_FALSE(fallback);
}

TEST(QtBitmaps, LoadAtTheFileSizeOrNull) {
    const QString name = QDir::temp().filePath(QStringLiteral("lectorio-bitmap-test.bmp"));
    // A 37 × 21 blue picture saved as BMP in the temporary folder.
    QImage picture(37, 21, QImage::Format_RGB32);
    picture.fill(Qt::blue);
    ASSERT_TRUE(picture.save(name, "BMP"));
    const std::u16string path = name.toStdU16String();
    BitmapHandle bitmap = loadBitmap(path);
    ASSERT_NE(bitmap, nullptr);
    EXPECT_EQ(bitmapSize(bitmap), (Size{37, 21}));
    releaseBitmap(bitmap);
    QFile::remove(name);
    // With the file gone, loading gives null; a null bitmap measures 0 × 0 and may be released.
    EXPECT_EQ(loadBitmap(path), nullptr);
    EXPECT_EQ(bitmapSize(nullptr), (Size{0, 0}));
    releaseBitmap(nullptr);
}

}  // namespace

int main(int argc, char** argv) {
    // Chooses the offscreen platform before the QApplication is constructed, since Qt picks its
    // platform plugin then.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // Made before the tests run and alive until they end; earlyFont was created before it.
    QApplication application(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
