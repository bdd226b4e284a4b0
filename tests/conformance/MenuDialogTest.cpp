// The menus' and dialogs' contract (platform/Menu.h, platform/Dialog.h), the
// same tests for every backend; the backend's driver (ConformanceDriver.h)
// stands for the user choosing items, pressing buttons and closing dialogs.

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <thread>
#include <vector>

#include "ConformanceDriver.h"
#include "platform/Dialog.h"
#include "platform/Menu.h"
#include "platform/Window.h"

namespace {

using namespace platform;
using conformance::Driver;

// The log is global because the window procedure is a free function with no object to write into.
std::vector<QueuedMessage> windowMessages;

// Records every message before handing it on to the default procedure.
LResult recordingProcedure(WindowHandle window, Message message, WParam wParam, LParam lParam) {
    windowMessages.push_back({window, message, wParam, lParam});
    return defaultWindowProcedure(window, message, wParam, lParam);
}

class CONFORMANCE_MENUS : public ::testing::Test {
protected:
    void SetUp() override {
        Driver::setUp();
        // Clears messages left by an earlier test before this test's window exists.
        windowMessages.clear();
        WindowClassInfo info;
        info.className = u"ConformanceMenus";
        info.procedure = &recordingProcedure;
        ASSERT_TRUE(registerWindowClass(nullptr, info));
        window = createWindow(nullptr, u"ConformanceMenus", u"Menus");
        ASSERT_NE(window, nullptr);
        Driver::show(window);
    }
    void TearDown() override {
        destroyWindow(window);
        // Posting quit and then draining until getMessage returns false empties the queue, so
        // nothing posted here reaches the next test.
        postQuitMessage(0);
        QueuedMessage drain;
        while (getMessage(drain)) {
        }
        Driver::tearDown();
    }

    // The commands that reached the window since the last call.
    std::vector<std::pair<WParam, LParam>> commands() {
        std::vector<std::pair<WParam, LParam>> out;
        for (const auto& m : windowMessages) {
            if (m.message == msgCommand) {
                out.emplace_back(m.wParam, m.lParam);
            }
        }
        // Clearing the log makes each call return only the commands that arrived since the
        // previous call.
        windowMessages.clear();
        return out;
    }

    // Dispatches what is posted, as the top-level loop would.
    void runPosted() {
        // The driver's input is pumped into the queue first; the quit posted after it makes
        // getMessage return false once everything before it has been dispatched.
        Driver::pump();
        postQuitMessage(0);
        QueuedMessage m;
        while (getMessage(m)) {
            dispatchMessage(m);
        }
    }

    std::vector<std::u16string> texts(MenuHandle menu) {
        std::vector<std::u16string> out;
        MenuItem item;
        // menuItemAt returns false past the last item, which ends the loop.
        for (unsigned i = 0; menuItemAt(menu, i, item); ++i) {
            out.push_back(item.text);
        }
        return out;
    }

    WindowHandle window = nullptr;
};

TEST_F(CONFORMANCE_MENUS, ABarOfPopupsAndASubmenuBuiltByPosition) {
    MenuHandle bar = createMenuBar();
    MenuHandle file = createPopupMenu();
    MenuHandle help = createPopupMenu();
    MenuHandle languages = createPopupMenu();
    ASSERT_TRUE(bar && file && help && languages);
    ASSERT_TRUE(insertSubmenu(bar, menuAppend, u"File", file));
    ASSERT_TRUE(insertSubmenu(bar, menuAppend, u"Help", help));
    EXPECT_TRUE(insertMenuItem(file, 0, u"Exit", 2000));
    // Inserting before a position: 0, 1, 2 and 2 again puts the last one third.
    EXPECT_TRUE(insertMenuItem(help, 0, u"How to Use...", 3000));
    EXPECT_TRUE(insertMenuItem(help, 1, u"About...", 4000));
    EXPECT_TRUE(insertMenuItem(help, 2, u"About the audio book", 4001));
    // Inserting at 2 again pushes "About the audio book" to position 3, giving the order checked
    // below.
    EXPECT_TRUE(insertMenuItem(help, 2, u"Get a teacher & more", 4002));
    // Position 40 is past the four items, so the submenu becomes the fifth.
    ASSERT_TRUE(insertSubmenu(help, 40, u"Languages", languages));  // past the end: appended
    EXPECT_TRUE(insertMenuItem(languages, menuAppend, u"English", 15000));
    EXPECT_TRUE(insertMenuItem(languages, menuAppend, u"French", 15001));
    ASSERT_TRUE(setWindowMenu(window, bar));
    drawMenuBar(window);
    EXPECT_EQ(windowMenu(window), bar);

    EXPECT_EQ(texts(bar), (std::vector<std::u16string>{u"File", u"Help"}));
    EXPECT_EQ(texts(help),
              (std::vector<std::u16string>{u"How to Use...", u"About...", u"Get a teacher & more",
                                           u"About the audio book", u"Languages"}));
    MenuItem item;
    ASSERT_TRUE(menuItemAt(help, 2, item));
    EXPECT_EQ(item.commandId, 4002);
    EXPECT_EQ(item.submenu, nullptr);
    ASSERT_TRUE(menuItemAt(help, 4, item));
    EXPECT_EQ(item.submenu, languages);
    // Position 5 lies past the five items of the Help menu.
    EXPECT_FALSE(menuItemAt(help, 5, item));
    EXPECT_EQ(menuItemCount(languages), 2);

    // What may not be done.
    EXPECT_FALSE(insertSubmenu(bar, menuAppend, u"Again", file));   // a popup has one place
    EXPECT_FALSE(insertSubmenu(languages, 0, u"Loop", help));       // nor inside itself
    EXPECT_FALSE(insertSubmenu(file, 0, u"Bar", createMenuBar()));  // a bar is no submenu
    EXPECT_FALSE(setWindowMenu(window, createMenuBar()));           // one bar per window
    // A null menu refuses the insert.
    EXPECT_FALSE(insertMenuItem(nullptr, 0, u"Nothing", 1));
    // None of the refused inserts changed the bar.
    EXPECT_EQ(texts(bar).size(), 2u);
}

TEST_F(CONFORMANCE_MENUS, CheckMarksByCommandOrPositionAndTheStateQuery) {
    MenuHandle bar = createMenuBar();
    MenuHandle options = createPopupMenu();
    MenuHandle languages = createPopupMenu();
    insertSubmenu(bar, menuAppend, u"Options", options);
    insertMenuItem(options, 0, u"English", 8000);
    insertMenuItem(options, 1, u"Russian", 8001);
    insertSubmenu(options, 2, u"Languages", languages);
    insertMenuItem(languages, 0, u"Others", 15020);
    ASSERT_TRUE(setWindowMenu(window, bar));

    struct Case {
        const char* name;
        MenuHandle menu;
        unsigned item;
        MenuBy by;
        bool check;
        // Either the check flag the item had before the call, or menuNoItem when nothing matches.
        unsigned before;  // what checkMenuItem returns
    } cases[] = {
        {"by position, set", options, 1, MenuBy::position, true, 0},
        {"set again", options, 1, MenuBy::position, true, menuChecked},
        {"by command in a submenu, from the bar", bar, 15020, MenuBy::command, true, 0},
        {"by command, cleared", options, 8001, MenuBy::command, false, menuChecked},
        {"no such command", options, 9999, MenuBy::command, true, menuNoItem},
        {"no such position", options, 3, MenuBy::position, true, menuNoItem},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(checkMenuItem(c.menu, c.item, c.by, c.check), c.before) << c.name;
        // The state is queried only for items that exist.
        if (c.before != menuNoItem) {
            EXPECT_EQ(menuItemState(c.menu, c.item, c.by), c.check ? menuChecked : 0u) << c.name;
        }
    }
    // A position holding a submenu reports menuPopup.
    EXPECT_EQ(menuItemState(options, 2, MenuBy::position), menuPopup);
    EXPECT_EQ(menuItemState(options, 0, MenuBy::position), 0u);
    // Others was checked through the bar in the third case, so the search by command reached the
    // nested submenu.
    EXPECT_EQ(menuItemState(languages, 0, MenuBy::position), menuChecked);
    EXPECT_EQ(menuItemState(options, 8002, MenuBy::command), menuNoItem);
}

TEST_F(CONFORMANCE_MENUS, ChoosingAnItemPostsItsCommandAndLeavesTheCheckMarks) {
    MenuHandle bar = createMenuBar();
    MenuHandle file = createPopupMenu();
    MenuHandle languages = createPopupMenu();
    insertSubmenu(bar, menuAppend, u"File", file);
    insertMenuItem(file, 0, u"Exit", 2000);
    insertSubmenu(file, 1, u"Languages", languages);
    insertMenuItem(languages, 0, u"English", 15000);
    insertMenuItem(languages, 1, u"Others", 15020);
    // English is checked before any choice, so that the loop can show choosing leaves it checked.
    checkMenuItem(languages, 15000, MenuBy::command, true);
    ASSERT_TRUE(setWindowMenu(window, bar));
    // Discards whatever the window got while the menu was being set up.
    commands();

    struct Case {
        const char* name;
        std::vector<std::u16string> path;
        std::uint16_t id;
    } cases[] = {
        {"an item of a popup", {u"File", u"Exit"}, 2000},
        {"a checked item of a submenu", {u"File", u"Languages", u"English"}, 15000},
        {"an unchecked one", {u"File", u"Languages", u"Others"}, 15020},
    };
    for (const Case& c : cases) {
        // The driver follows the item texts from the bar down to the item.
        ASSERT_TRUE(Driver::chooseMenuItem(window, c.path)) << c.name;
        // Posted, not sent: nothing has reached the window before the loop runs.
        EXPECT_TRUE(commands().empty()) << c.name;
        runPosted();
        // The command arrives with the id in the low word of wParam, 0 in the high word, and
        // lParam 0.
        EXPECT_EQ(commands(), (std::vector<std::pair<WParam, LParam>>{{makeLong(c.id, 0), 0}}))
            << c.name;
        // Choosing changes no check mark.
        EXPECT_EQ(menuItemState(languages, 15000, MenuBy::command), menuChecked) << c.name;
        EXPECT_EQ(menuItemState(languages, 15020, MenuBy::command), 0u) << c.name;
    }
}

// A small 16-colour BMP file: width x height, every pixel of colour 1.
std::vector<std::uint8_t> smallBitmap(int width, int height) {
    // Rows of 4-bit pixels are rounded up to whole 32-bit words: width 60 gives 240 bits, so 8
    // words or 32 bytes.
    const int stride = ((width * 4 + 31) / 32) * 4;
    // For 60 x 40: 14 + 40 + 64 + 32 * 40 = 1398 bytes.
    const int size = 14 + 40 + 16 * 4 + stride * height;
    std::vector<std::uint8_t> b;
    const auto u16 = [&](int v) {
        b.push_back(static_cast<std::uint8_t>(v & 0xFF));
        b.push_back(static_cast<std::uint8_t>((v >> 8) & 0xFF));
    };
    const auto u32 = [&](int v) {
        u16(v & 0xFFFF);
        u16((v >> 16) & 0xFFFF);
    };
    b.push_back('B');
    b.push_back('M');
    u32(size);
    u32(0);
    // The pixels start after both headers and the 16 four-byte palette entries.
    u32(14 + 40 + 16 * 4);
    u32(40);
    u32(width);
    u32(height);
    u16(1);
    // One plane at 4 bits per pixel.
    u16(4);
    u32(0);
    u32(stride * height);
    // The horizontal and vertical resolution fields.
    u32(2835);
    u32(2835);
    u32(16);
    u32(0);
    for (int i = 0; i < 16; ++i) {
        // Palette entry 1 differs from the other fifteen, which share one value.
        u32(i == 1 ? 0x000080 : 0xFFFFFF);
    }
    for (int i = 0; i < stride * height; ++i) {
        // 0x11 packs two 4-bit pixels of index 1 into each byte.
        b.push_back(0x11);
    }
    return b;
}

const std::vector<std::uint8_t> picture = smallBitmap(60, 40);
// The static text and the picture have id -1; OK (id 1) is the default button, and More... (id 3)
// is the command the procedure does not end the dialog on.
const DialogControl controls[] = {
    {ControlKind::staticText, -1, 10, 8, 120, 16, u"A line of text", 0, {}, false},
    {ControlKind::defaultPushButton, 1, 20, 70, 40, 12, u"OK", 0, {}, false},
    {ControlKind::pushButton, 3, 80, 70, 40, 12, u"More...", 0, {}, false},
    {ControlKind::picture, -1, 140, 8, 30, 30, {}, 7, picture, true},
};
const DialogTemplate testDialog{500, u"Conformance", u"System", 8, 20, 20, 200, 90, controls};

// What the dialog's procedure saw.
struct DialogProbe {
    std::vector<std::pair<Message, WParam>> messages;
    LParam initParameter = 0;
    void* userDataAtInit = nullptr;
};

LResult dialogProcedure(DialogHandle dialog, Message message, WParam wParam, LParam lParam) {
    // The user data is the probe. While the dialog is open it is non-null, which is what the test
    // reads to learn whether the dialog survived a press.
    auto* probe = static_cast<DialogProbe*>(dialogUserData(dialog));
    if (probe == nullptr) {
        return 0;
    }
    probe->messages.emplace_back(message, wParam);
    if (message == msgInitDialog) {
        probe->initParameter = lParam;
        // Records that the user data is already set when msgInitDialog arrives.
        probe->userDataAtInit = probe;
        return 1;
    }
    if (message == msgCommand) {
        // Command 3 leaves the dialog open; any other ends it with 100 plus the id, so OK gives
        // 101 and the close box, arriving as dialogCancel, gives 102.
        if (lowWord(wParam) != 3) {
            // The result tells which command ended the dialog.
            endDialog(dialog, 100 + lowWord(wParam));
        }
        return 1;
    }
    return 0;
}

TEST_F(CONFORMANCE_MENUS, DialogCommandsEndItOnlyWhenTheProcedureSays) {
    struct Case {
        const char* name;
        int pressFirst;  // a button pressed first (0: none)
        bool closeBox;   // then the close box, else OK
        LResult result;
    } cases[] = {
        {"OK", 0, false, 101},
        {"the close box is cancel", 0, true, 102},
        {"More... leaves it open, then OK", 3, false, 101},
    };
    for (const Case& c : cases) {
        DialogProbe probe;
        bool openAfterFirst = false;
        if (c.pressFirst != 0) {
            // The callbacks run while the dialog is open, in the order they were registered, as
            // the expected messages show.
            Driver::whileDialogRuns(
                [&, c](DialogHandle d) { Driver::pressDialogButton(d, c.pressFirst); });
            Driver::whileDialogRuns(
                [&](DialogHandle d) { openAfterFirst = dialogUserData(d) != nullptr; });
        }
        Driver::whileDialogRuns([&, c](DialogHandle d) {
            if (c.closeBox) {
                Driver::closeDialog(d);
            } else {
                Driver::pressDialogButton(d, 1);
            }
        });
        const LResult result =
            runDialog(nullptr, testDialog, window, &dialogProcedure, &probe, 3000);
        EXPECT_EQ(result, c.result) << c.name;
        EXPECT_EQ(probe.initParameter, 3000) << c.name;
        EXPECT_EQ(probe.userDataAtInit, &probe) << c.name;
        // The expected sequence is init, then the More... command if pressed, then the command
        // that ended the dialog.
        std::vector<std::pair<Message, WParam>> expected{{msgInitDialog, 0}};
        if (c.pressFirst != 0) {
            expected.emplace_back(msgCommand,
                                  makeLong(static_cast<std::uint16_t>(c.pressFirst), 0));
            EXPECT_TRUE(openAfterFirst) << c.name;
        }
        expected.emplace_back(msgCommand, makeLong(c.closeBox ? dialogCancel : 1, 0));
        EXPECT_EQ(probe.messages, expected) << c.name;
        // Lets the backend finish closing the dialog before the next case opens another.
        Driver::settle();
    }
}

TEST_F(CONFORMANCE_MENUS, DialogControlsSitWhereTheirDialogUnitsSay) {
    DialogProbe probe;
    DialogBaseUnits units;
    std::vector<Rect> rects;
    Driver::whileDialogRuns([&](DialogHandle d) {
        units = dialogBaseUnits(d);
        // Indices 0 to 3 are the four controls; index 4 has no control and is expected to give an
        // empty Rect.
        for (std::size_t i = 0; i < 5; ++i) {
            rects.push_back(dialogControlRect(d, i));
        }
        Driver::pressDialogButton(d, 1);
    });
    EXPECT_EQ(runDialog(nullptr, testDialog, window, &dialogProcedure, &probe), 101);
    ASSERT_GT(units.width, 2);
    // Base units must be plausible, with the height larger than the width.
    ASSERT_GT(units.height, units.width);
    ASSERT_EQ(rects.size(), 5u);
    for (std::size_t i = 0; i < 3; ++i) {
        const DialogControl& c = controls[i];
        EXPECT_EQ(rects[i], dialogToPixels(c.x, c.y, c.width, c.height, units)) << i;
    }
    // The picture takes its image's size and its one-pixel edge.
    const Rect place = dialogToPixels(140, 8, 30, 30, units);
    // The 60 x 40 image plus a one-pixel edge on each side gives 62 x 42.
    EXPECT_EQ(rects[3], (Rect{place.left, place.top, place.left + 62, place.top + 42}));
    EXPECT_EQ(rects[4], Rect{});
}

TEST_F(CONFORMANCE_MENUS, PostedMessagesReachTheirWindowsWhileADialogRuns) {
    DialogProbe probe;
    std::vector<std::pair<WParam, LParam>> whileOpen;
    Driver::whileDialogRuns([&](DialogHandle) {
        // Posting from another thread and joining puts both messages on the queue before the next
        // callback runs.
        std::thread([this]() {
            postMessage(nullptr, msgCommand, 5, 0);
            postMessage(window, msgCommand, 6, 60);
        }).join();
    });
    Driver::whileDialogRuns([&](DialogHandle d) {
        whileOpen = commands();
        Driver::pressDialogButton(d, 1);
    });
    EXPECT_EQ(runDialog(nullptr, testDialog, window, &dialogProcedure, &probe), 101);
    // While the dialog ran, only the message addressed to the window was dispatched.
    EXPECT_EQ(whileOpen, (std::vector<std::pair<WParam, LParam>>{{6, 60}}));
    // The message for no window waited for the top-level loop.
    postQuitMessage(0);
    QueuedMessage m;
    // The message with no window was still queued for the top-level loop, ahead of the quit.
    ASSERT_TRUE(getMessage(m));
    EXPECT_EQ(m.window, nullptr);
    EXPECT_EQ(m.wParam, 5u);
    // After the queued message, the quit makes getMessage return false.
    EXPECT_FALSE(getMessage(m));
}

TEST_F(CONFORMANCE_MENUS, ADialogThatCannotBeMadeReturnsMinusOne) {
    DialogProbe probe;
    // A null procedure makes the dialog impossible to build.
    EXPECT_EQ(runDialog(nullptr, testDialog, window, nullptr, &probe), -1);
    const std::uint8_t notABitmap[] = {'N', 'O', 0, 0};
    const DialogControl badPicture[] = {
        {ControlKind::picture, -1, 4, 4, 20, 20, {}, 7, notABitmap, true}};
    const DialogTemplate bad{501, u"Bad", u"System", 8, 0, 0, 100, 60, badPicture};
    EXPECT_EQ(runDialog(nullptr, bad, window, &dialogProcedure, &probe), -1);
    WindowHandle gone = createWindow(nullptr, u"ConformanceMenus", u"");
    destroyWindow(gone);
    // An owner window that was already destroyed gives -1 too.
    EXPECT_EQ(runDialog(nullptr, testDialog, gone, &dialogProcedure, &probe), -1);
    // None of the failed dialogs reached the procedure with any message.
    EXPECT_TRUE(probe.messages.empty());
    // Ending a null dialog is refused.
    EXPECT_FALSE(endDialog(nullptr, 1));
}

}  // namespace
