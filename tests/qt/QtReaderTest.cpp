// The reader window painted by the Qt backend on Qt's offscreen platform.

#include <QApplication>
#include <QImage>
#include <QTest>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <thread>

#include "platform/Window.h"
#include "platform/qt/QtBackend.h"
#include "shell/AppHandler.h"
#include "view/Colours.h"
#include "view/ReaderWindow.h"

namespace {

using namespace platform;

class QtReader : public ::testing::Test {
protected:
    void SetUp() override {
        folder = std::filesystem::temp_directory_path() /
                 ("lectorio-qt-reader-" + std::to_string(std::random_device{}()));
        std::filesystem::create_directories(folder);
        ::setenv("XDG_CONFIG_HOME", folder.c_str(), 1);  // the settings file goes here
        std::u16string text = u"\xFEFFLes Aventures de Maravel\r\n";
        for (int i = 0; i < 40; ++i) {
            text += u"Maravel regarde la mer. ";
        }
        text += u"Fin.\r\n";
        std::ofstream out(folder / "book.txt", std::ios::binary);
        for (char16_t c : text) {
            out.put(static_cast<char>(c & 0xFF));
            out.put(static_cast<char>(c >> 8));
        }
    }
    void TearDown() override {
        // Destroying the window posted the quit message; take it off the queue.
        postQuitMessage(0);
        QueuedMessage m;
        while (getMessage(m)) {
        }
        std::filesystem::remove_all(folder);
    }

    std::filesystem::path folder;
};

// Pixels of the rectangle (window coordinates) that pass the test.
template <typename Test>
int count(const QImage& image, const Rect& r, Test test) {
    int n = 0;
    for (int y = std::max(0, r.top); y < std::min(image.height(), r.bottom); ++y) {
        for (int x = std::max(0, r.left); x < std::min(image.width(), r.right); ++x) {
            n += test(image.pixelColor(x, y)) ? 1 : 0;
        }
    }
    return n;
}

bool greenish(const QColor& c) {
    return c.green() > c.red() + 60 && c.green() > c.blue() + 60;
}
bool dark(const QColor& c) {
    return c.lightness() < 128;
}

TEST_F(QtReader, PaintsTheCellsAndARecolouredRangeAcrossTwoDisplayLines) {
    ReaderWindow reader;
    AppHandler handler(&reader);
    WindowClassInfo info;
    info.className = u"LectorioQtReader";
    info.procedure = &handlerWindowProcedure;
    registerWindowClass(nullptr, info);
    WindowHandle window = createWindow(nullptr, u"LectorioQtReader", u"", &handler);
    ASSERT_NE(window, nullptr);
    showMaximized(window);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(qtbackend::frame(window)));
    reader.setBookFolder(folder);
    reader.initialize();
    reader.invalidate();

    const TextPane& pane = reader.textPane;
    const std::uint32_t start = reader.layout.lineStartCell.at(1);
    // The paragraph's second display line starts at the first cell whose top is lower.
    std::uint32_t second = start;
    while (pane.cells.at(second).y == pane.cells.at(start).y) {
        ++second;
    }
    ASSERT_LT(second, pane.cells.count());
    const std::uint32_t first = second - 10;  // "la mer. " or so at the end of row 1
    const std::uint32_t last = second + 12;   // into row 2

    // Recoloured from another thread, as the player does; the repaint is queued.
    std::thread player([&]() { reader.textPane.recolourCells(colours::reading, first, last); });
    player.join();
    QTest::qWait(100);

    const QImage image = qtbackend::client(window)->grab().toImage();
    const auto windowRect = [&](std::uint32_t i) {
        const TextCell& c = pane.cells.at(i);
        return Rect{c.x, c.y - reader.scrollOffset(), c.right(),
                    c.bottom() - reader.scrollOffset()};
    };
    // The title's letters are drawn in the text colour where their cells are.
    EXPECT_GT(count(image, windowRect(0), dark), 5);
    EXPECT_EQ(count(image, windowRect(0), greenish), 0);
    // The recoloured range shows green on both display lines.
    int firstRow = 0;
    int secondRow = 0;
    for (std::uint32_t i = first; i <= last; ++i) {
        if (pane.cells.at(i).kind == 1) {
            (i < second ? firstRow : secondRow) += count(image, windowRect(i), greenish);
        }
    }
    EXPECT_GT(firstRow, 10);
    EXPECT_GT(secondRow, 10);
    // The text before the range keeps its colour.
    EXPECT_GT(count(image, windowRect(start), dark), 5);
    EXPECT_EQ(count(image, windowRect(start), greenish), 0);
    // Nothing is drawn in the left margin.
    const Color back = systemColor(SystemColor::window);
    EXPECT_EQ(count(image, {0, 0, reader.layout.textLeft - 2, image.height()},
                    [&](const QColor& c) { return c != QColor(back.red, back.green, back.blue); }),
              0);
    destroyWindow(window);
    QCoreApplication::processEvents();
}

// Shown maximised, the window reaches its full size only once the window
// manager has maximised it, after initialize set the bar for the restored
// size; the bar must then show where the view is.
TEST_F(QtReader, TheThumbFollowsTheViewWhenTheWindowGrows) {
    std::u16string text = u"\xFEFFLes Aventures de Maravel\r\n";
    for (int i = 0; i < 1200; ++i) {
        text += u"Une ligne du livre.\r\n";
    }
    std::ofstream out(folder / "book.txt", std::ios::binary | std::ios::trunc);
    for (char16_t c : text) {
        out.put(static_cast<char>(c & 0xFF));
        out.put(static_cast<char>(c >> 8));
    }
    out.close();
    std::ofstream(folder / "lectorio.ini") << "[Start]\nMaravelVertshift=30000\n";

    ReaderWindow reader;
    AppHandler handler(&reader);
    WindowClassInfo info;
    info.className = u"LectorioQtReaderGrowing";
    info.procedure = &handlerWindowProcedure;
    registerWindowClass(nullptr, info);
    WindowHandle window = createWindow(nullptr, u"LectorioQtReaderGrowing", u"", &handler);
    ASSERT_NE(window, nullptr);
    setWindowPosition(window, 20, 500, 1000, 260);
    qtbackend::frame(window)->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(qtbackend::frame(window)));
    reader.setBookFolder(folder);
    reader.initialize();
    ASSERT_EQ(reader.scrollOffset(), 30000);
    QWidget* client = qtbackend::client(window);
    const int restoredHeight = client->height();

    showMaximized(window);
    ASSERT_TRUE(QTest::qWaitFor([&]() { return client->height() > restoredHeight; }));
    QCoreApplication::processEvents();
    QScrollBar* bar = qtbackend::scrollBar(window);
    const int expected = reader.scrollOffset() / reader.scrollUnit();
    EXPECT_EQ(bar->value(), expected);
    EXPECT_EQ(scrollInfo(window).position, expected);
    EXPECT_EQ(reader.lastScrollBarPosition(), expected);

    // Dragging the thumb to the top brings the view to within a unit of the top.
    bar->setSliderDown(true);
    bar->setSliderPosition(0);
    bar->setSliderDown(false);
    EXPECT_LT(reader.scrollOffset(), reader.scrollUnit());
    destroyWindow(window);
    QCoreApplication::processEvents();
}

}  // namespace
