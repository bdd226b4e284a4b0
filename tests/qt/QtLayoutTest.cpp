// The demo book laid out with the Qt backend's font metrics on a 1280 x 1024
// offscreen screen: the French spacing of the text holds with real glyph
// widths too. Its own program, since the screen is chosen before any window.

#include <QApplication>
#include <QTest>

#include <gtest/gtest.h>

#include <filesystem>
#include <random>

#include "book/BookTables.h"
#include "platform/Window.h"
#include "platform/qt/QtBackend.h"
#include "shell/AppHandler.h"
#include "support/DisplayLines.h"
#include "view/ReaderWindow.h"

namespace {

using namespace platform;

// The demo book is read from the source tree that the build passes in LECTORIO_SOURCE_DIR; the
// test skips when book.txt is not found there.
const std::filesystem::path demoFolder = std::filesystem::path(LECTORIO_SOURCE_DIR) / "demo";

// The reader's handler for readerProcedure to reach, since a plain function pointer cannot capture
// it; it is set only while the test's window exists.
AppHandler* currentHandler = nullptr;

LResult readerProcedure(WindowHandle window, Message message, WParam wParam, LParam lParam) {
    return AppHandler::handleMessage(currentHandler, window, message, wParam, lParam);
}

TEST(QtLayout, FrenchSpacingOfTheDemoBookHoldsOnA1280PixelScreen) {
    if (!booktables::fromBookData() || !std::filesystem::exists(demoFolder / "book.txt")) {
        GTEST_SKIP() << "the demo book is not in the source tree";
    }
    // A randomly named folder under the temp directory keeps the settings the reader writes apart
    // from the user's own and from other runs.
    const std::filesystem::path config =
        std::filesystem::temp_directory_path() /
        ("lectorio-qt-layout-" + std::to_string(std::random_device{}()));
    std::filesystem::create_directories(config);
    ::setenv("XDG_CONFIG_HOME", config.c_str(), 1);  // the settings file goes here

    ReaderWindow reader;
    AppHandler handler(&reader);
    currentHandler = &handler;
    WindowClassInfo info;
    info.className = u"LectorioQtLayout";
    info.procedure = &readerProcedure;
    registerWindowClass(nullptr, info);
    WindowHandle window = createWindow(nullptr, u"LectorioQtLayout", u"");
    ASSERT_NE(window, nullptr);
    // Maximizing on the 1280 x 1024 offscreen screen, and waiting until the frame is exposed,
    // gives the layout the desktop width the assertion below expects.
    showMaximized(window);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(qtbackend::frame(window)));
    reader.setBookFolder(demoFolder);
    reader.initialize();

    ASSERT_EQ(reader.layout.desktopWidth, 1280);
    const SafeArray<TextCell>& cells = reader.textPane.cells;
    std::uint32_t noBreak = 0;
    // Each no-break space must be exactly one word gap wide, and there must be over a thousand of
    // them, so the French spacing was really applied.
    for (std::uint32_t i = 0; i < cells.count(); ++i) {
        if (cells.at(i).character == noBreakSpace) {
            ++noBreak;
            EXPECT_EQ(cells.at(i).width, reader.layout.wordGap) << i;
        }
    }
    EXPECT_GT(noBreak, 1000u);
    EXPECT_GT(testsupport::displayLines(cells).size(), 766u + 300u);
    const std::vector<std::string> breaks = testsupport::frenchSpacingBreaks(cells);
    // gtest builds the streamed message only when the expectation fails, so breaks.front() is read
    // only when breaks is not empty.
    EXPECT_TRUE(breaks.empty()) << breaks.size() << " display lines, the first: " << breaks.front();

    // Pending Qt events are handled before the handler pointer is cleared, so any message they
    // deliver still reaches a live handler.
    destroyWindow(window);
    QCoreApplication::processEvents();
    currentHandler = nullptr;
    std::filesystem::remove_all(config);
}

}  // namespace

int main(int argc, char** argv) {
    // The offscreen platform and its screen file must be chosen before QApplication is built,
    // which is why this test has its own main.
    qputenv("QT_QPA_PLATFORM", QByteArray("offscreen:configfile=") + LECTORIO_QT_SCREEN_CONFIG);
    QApplication application(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
