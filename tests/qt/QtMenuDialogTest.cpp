// The Qt backend's menus and dialogs as the user meets them, on Qt's
// offscreen platform: the frame's menu bar with its check marks, a choice
// made with the mouse, and a dialog laid out in its font's units.

#include <QApplication>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <vector>

#include "platform/Dialog.h"
#include "platform/Menu.h"
#include "platform/Window.h"
#include "platform/qt/QtBackend.h"
#include "resources/Resources.h"

namespace {

using namespace platform;

// Every msgCommand the test window received, in order; SetUp clears it so each test sees only its
// own commands.
std::vector<QueuedMessage> commands;

// Records commands first, then hands every message, commands included, to the default procedure.
LResult procedure(WindowHandle window, Message message, WParam wParam, LParam lParam) {
    if (message == msgCommand) {
        commands.push_back({window, message, wParam, lParam});
    }
    return defaultWindowProcedure(window, message, wParam, lParam);
}

class QtMenus : public ::testing::Test {
protected:
    void SetUp() override {
        commands.clear();
        WindowClassInfo info;
        info.className = u"QtMenus";
        info.procedure = &procedure;
        registerWindowClass(nullptr, info);
        window = createWindow(nullptr, u"QtMenus", u"Menus");
        ASSERT_NE(window, nullptr);
        // File and its Exit item exist before the bar is attached, but the Translations items are
        // added only after setWindowMenu, so both paths are exercised.
        bar = createMenuBar();
        file = createPopupMenu();
        translations = createPopupMenu();
        insertSubmenu(bar, menuAppend, u"File", file);
        insertSubmenu(bar, menuAppend, u"Translations", translations);
        insertMenuItem(file, 0, u"Exit", 2000);
        showMaximized(window);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(qtbackend::frame(window)));
        // The client rectangle is measured before the bar is attached, so a test can check that
        // the bar takes room from it.
        clientBefore = clientRect(window);
        ASSERT_TRUE(setWindowMenu(window, bar));
        // Items added after the bar is shown appear as well.
        insertMenuItem(translations, 0, u"English", 8000);
        insertMenuItem(translations, 1, u"Russian", 8001);
        insertMenuItem(translations, 2, u"Tom & Jerry", 8002);
        QTest::qWait(50);
    }
    // A quit is posted and the queue is read without dispatching until getMessage returns false,
    // so messages left over from this test are never delivered in the next one.
    void TearDown() override {
        destroyWindow(window);
        postQuitMessage(0);
        QueuedMessage drain;
        while (getMessage(drain)) {
        }
        QCoreApplication::processEvents();
    }

    // Runs the posted messages as the top-level loop would.
    void runPosted() {
        // The quit goes to the end of the queue, so every message posted before it is dispatched
        // and the loop stops there.
        postQuitMessage(0);
        QueuedMessage m;
        while (getMessage(m)) {
            dispatchMessage(m);
        }
    }

    WindowHandle window = nullptr;
    MenuHandle bar = nullptr;
    MenuHandle file = nullptr;
    MenuHandle translations = nullptr;
    Rect clientBefore;
};

TEST_F(QtMenus, TheFramesMenuBarShowsTheItemsAndOnlySetCheckMarks) {
    QMenuBar* shown = qtbackend::menuBar(window);
    ASSERT_EQ(shown, qtbackend::frame(window)->menuBar());
    ASSERT_EQ(shown->actions().size(), 2);
    EXPECT_EQ(shown->actions()[0]->text(), "File");
    QMenu* popup = shown->actions()[1]->menu();
    ASSERT_NE(popup, nullptr);
    ASSERT_EQ(popup->actions().size(), 3);
    // An ampersand shows as itself, not as a mnemonic.
    EXPECT_EQ(popup->actions()[2]->text(), "Tom && Jerry");

    // Position 1 checks Russian. Command 8002 is checked through the bar, which reaches it in the
    // Translations submenu, then unchecked through Translations, so only Russian ends up checked
    // and checkable.
    checkMenuItem(translations, 1, MenuBy::position, true);
    checkMenuItem(bar, 8002, MenuBy::command, true);
    checkMenuItem(translations, 8002, MenuBy::command, false);
    const bool checkedAndCheckable[3][2] = {{false, false}, {true, true}, {false, false}};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(popup->actions()[i]->isChecked(), checkedAndCheckable[i][0]) << i;
        // An unchecked item shows no empty box.
        EXPECT_EQ(popup->actions()[i]->isCheckable(), checkedAndCheckable[i][1]) << i;
    }
    // The client area lies below the bar.
    const Rect client = clientRect(window);
    // A smaller bottom than before the bar was set shows the client area lost height to the bar.
    EXPECT_LT(client.bottom, clientBefore.bottom);
    EXPECT_GE(qtbackend::client(window)->mapTo(qtbackend::frame(window), QPoint(0, 0)).y(),
              shown->height());
}

TEST_F(QtMenus, AMouseChoicePostsTheCommandAndKeepsTheCheckMark) {
    checkMenuItem(translations, 8001, MenuBy::command, true);
    QMenuBar* shown = qtbackend::menuBar(window);
    QAction* translationsMenu = shown->actions()[1];
    QMenu* popup = translationsMenu->menu();
    // Open the popup with a click on the bar, then click the item.
    QTest::mouseClick(shown, Qt::LeftButton, {}, shown->actionGeometry(translationsMenu).center());
    ASSERT_TRUE(QTest::qWaitFor([&]() { return popup->isVisible(); }, 2000));
    QAction* russian = popup->actions()[1];
    QTest::mouseClick(popup, Qt::LeftButton, {}, popup->actionGeometry(russian).center());
    ASSERT_TRUE(QTest::qWaitFor([&]() { return !popup->isVisible(); }, 2000));
    // Still empty here because the menu choice posts its command instead of sending it; runPosted
    // then delivers it.
    EXPECT_TRUE(commands.empty());  // posted, not sent
    runPosted();
    ASSERT_EQ(commands.size(), 1u);
    EXPECT_EQ(commands[0].window, window);
    // The command id 8001 is in the low word and 0 in the high word, and lParam is 0.
    EXPECT_EQ(commands[0].wParam, makeLong(8001, 0));
    EXPECT_EQ(commands[0].lParam, 0);
    // Qt's own toggle is undone: the mark is the program's to change.
    EXPECT_TRUE(russian->isChecked());
    EXPECT_EQ(menuItemState(translations, 8001, MenuBy::command), menuChecked);
}

// The dialog's procedure: records the commands; every one but More... ends it
// with 100 + the id.
std::vector<int> dialogCommands;
LResult dialogProcedure(DialogHandle dialog, Message message, WParam wParam, LParam) {
    if (message == msgCommand) {
        dialogCommands.push_back(lowWord(wParam));
        // More... leaves the dialog open, and any other command ends it with 100 plus its id.
        // Returning 1 marks a command, or msgInitDialog, as handled.
        if (lowWord(wParam) != resources::moreButtonId) {
            endDialog(dialog, 100 + lowWord(wParam));
        }
        return 1;
    }
    return message == msgInitDialog ? 1 : 0;
}

TEST_F(QtMenus, TheAboutDialogInItsFontsUnitsAndItsCloseBoxIsCancel) {
    dialogCommands.clear();
    // "System" is the desktop's font: its metrics give the units.
    const QFontMetrics metrics(QApplication::font());
    // Half the average width of dialogUnitLetters, rounded: a 182-pixel run gives 182 / 26 = 7,
    // then (7 + 1) / 2 = 4.
    const int unitX = (metrics.horizontalAdvance(
                           QString::fromUtf16(dialogUnitLetters.data(), dialogUnitLetters.size())) /
                           26 +
                       1) /
                      2;
    const int unitY = metrics.height();
    // Rounds units * base / divisor to the nearest pixel: 230 units at unitX 4 give (920 + 2) / 4
    // = 230, and 87 units at unitY 16 give (1392 + 4) / 8 = 174.
    const auto px = [](int units, int base, int divisor) {
        return (units * base + divisor / 2) / divisor;
    };
    std::vector<QRect> geometry;
    std::vector<QString> texts;
    bool visible = false;
    QSize size;
    // runDialog blocks in its own loop, so the checks run from a timer while the dialog is up;
    // controls are read by index until dialogControl returns null.
    QTimer::singleShot(50, [&]() {
        const DialogHandle d = qtbackend::runningDialog();
        QDialog* widget = qtbackend::dialogWidget(d);
        visible = widget != nullptr && widget->isVisible();
        if (widget != nullptr) {
            size = widget->size();
            for (std::size_t i = 0; qtbackend::dialogControl(d, i) != nullptr; ++i) {
                QWidget* c = qtbackend::dialogControl(d, i);
                geometry.push_back(c->geometry());
                auto* label = qobject_cast<QLabel*>(c);
                auto* button = qobject_cast<QPushButton*>(c);
                texts.push_back(label ? label->text() : button ? button->text() : QString());
            }
            // The close box.
            widget->close();
        }
    });
    // Ends a dialog still running after 5 s with -1, so a failed close fails the comparison below
    // instead of hanging the test.
    QTimer::singleShot(5000, [&]() { endDialog(qtbackend::runningDialog(), -1); });
    // Closing with the close box arrives as a dialogCancel command, which the procedure ends with
    // 100 plus its id; the expected 102 follows from that.
    EXPECT_EQ(runDialog(nullptr, resources::aboutDialog(), window, &dialogProcedure), 102);
    EXPECT_EQ(dialogCommands, std::vector<int>{dialogCancel});
    EXPECT_TRUE(visible);
    EXPECT_EQ(size, QSize(px(230, unitX, 4), px(87, unitY, 8)));
    const auto& controls = resources::aboutDialog().controls;
    ASSERT_EQ(geometry.size(), controls.size());
    for (std::size_t i = 0; i < controls.size(); ++i) {
        const DialogControl& c = controls[i];
        // Each control sits where its resource coordinates land once converted by px: x and width
        // with unitX over 4, y and height with unitY over 8.
        EXPECT_EQ(geometry[i], QRect(px(c.x, unitX, 4), px(c.y, unitY, 8), px(c.width, unitX, 4),
                                     px(c.height, unitY, 8)))
            << i;
        EXPECT_EQ(texts[i], QString::fromUtf16(c.text.data(), c.text.size())) << i;
    }
}

TEST_F(QtMenus, TheHelpDialogShowsItsPictureAtItsOwnSizeAndOkEndsIt) {
    dialogCommands.clear();
    QSize picture;
    int frame = -1;
    QTimer::singleShot(50, [&]() {
        const DialogHandle d = qtbackend::runningDialog();
        // Control 1 is expected to be the picture label and control 0 the OK button, which must be
        // the default and is clicked to end the dialog.
        if (auto* label = qobject_cast<QLabel*>(qtbackend::dialogControl(d, 1))) {
            picture = label->pixmap().size();
            frame = label->frameWidth();
        }
        if (auto* ok = qobject_cast<QPushButton*>(qtbackend::dialogControl(d, 0))) {
            EXPECT_TRUE(ok->isDefault());
            QTest::mouseClick(ok, Qt::LeftButton);
        }
    });
    QTimer::singleShot(5000, [&]() { endDialog(qtbackend::runningDialog(), -1); });
    EXPECT_EQ(runDialog(nullptr, resources::helpDialog(), window, &dialogProcedure, nullptr, 3000),
              100 + resources::helpOkButtonId);
    // The picture keeps its own pixel size, unscaled by dialog units, inside a one-pixel frame.
    EXPECT_EQ(picture, QSize(267, 215));
    EXPECT_EQ(frame, 1);
}

}  // namespace
