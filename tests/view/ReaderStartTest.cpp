#include <gtest/gtest.h>

#include "platform/Settings.h"
#include "shell/AppHandler.h"
#include "support/TestFolder.h"
#include "view/ReaderWindow.h"

namespace {

using namespace platform;

// The whole start sequence on the headless desktop, in a folder holding the book.
class ReaderStart : public ::testing::Test {
protected:
    void SetUp() override {
        headless::reset();
        headless::setClientSize(1200, 900);
    }
    void writeBook(int lines) {
        std::u16string text = u"Les Aventures de Maravel\r\n";
        for (int i = 1; i < lines; ++i) {
            text += u"Une ligne du livre.\r\n";
        }
        folder.writeUtf16("book.txt", text);
    }
    void store(const char* offset) {
        folder.write("lectorio.ini", std::string("[Start]\nMaravelVertshift=") + offset + "\n");
    }
    ReaderWindow& start() {
        AppHandler* handler = AppHandler::instance();
        EXPECT_NE(handler, nullptr);
        theReaderWindow->setScrollOffset(0);  // the one window object outlives each case
        theReaderWindow->setBookFolder(folder.path);
        EXPECT_EQ(handler->start(nullptr), 1);
        return *theReaderWindow;
    }
    int stored() { return readProfileInt(u"Start", u"MaravelVertshift", -1, u"lectorio.ini"); }

    TestFolder folder;
};

TEST_F(ReaderStart, OpensTheBookWhereTheReaderLeftIt) {
    writeBook(200);
    store("600");
    ReaderWindow& reader = start();
    WindowHandle handle = reader.windowHandle();
    EXPECT_EQ(windowTitle(handle), u"Les Aventures de Maravel");
    ASSERT_EQ(headless::state(handle).timers.size(), 1u);
    EXPECT_EQ(headless::state(handle).timers[0], std::make_pair(20u, 100u));
    EXPECT_EQ(reader.scrollOffset(), 600);
    EXPECT_EQ(stored(), 600);
    EXPECT_GT(scrollInfo(handle).max, 0);

    // Keys go through the window procedure and every step is saved.
    headless::send(handle, msgKeyDown, keyPageDown);
    EXPECT_EQ(reader.scrollOffset(), 900);
    headless::send(handle, msgChar, '&');
    EXPECT_EQ(reader.scrollOffset(), 880);
    EXPECT_EQ(stored(), 880);
    EXPECT_EQ(scrollInfo(handle).position, 880 / reader.scrollUnit());

    // The visible lines are drawn from the offset on: the first display line
    // wholly inside the window comes first, word by word.
    headless::clearDrawOps();
    headless::send(handle, msgPaint);
    ASSERT_FALSE(headless::drawOps().empty());
    const headless::DrawOp& first = headless::drawOps().front();
    const TextPane& pane = reader.textPane;
    ASSERT_GT(pane.firstVisibleCell, 0u);
    EXPECT_EQ(first.text, u"Une");
    EXPECT_GE(first.y, 0);
    EXPECT_EQ(first.y, pane.cells.at(pane.firstVisibleCell).y - 880);
    EXPECT_LT(pane.cells.at(pane.firstVisibleCell - 1).y, 880);
}

TEST_F(ReaderStart, StoredOffsetsAreClampedToTheDocument) {
    struct Case {
        const char* stored;
        bool clampedToMax;
        int expected;
    } cases[] = {{"99999999", true, 0}, {"-40", false, 0}, {"abc", false, 0}, {nullptr, false, 0}};
    for (const Case& c : cases) {
        headless::reset();
        headless::setClientSize(1200, 900);
        writeBook(200);
        std::filesystem::remove(folder.path / "lectorio.ini");
        if (c.stored != nullptr) {
            store(c.stored);
        }
        ReaderWindow& reader = start();
        const int expected = c.clampedToMax ? reader.maxScrollOffset() : c.expected;
        EXPECT_GT(reader.maxScrollOffset(), 0);
        EXPECT_EQ(reader.scrollOffset(), expected) << (c.stored ? c.stored : "no file");
        EXPECT_EQ(stored(), expected) << (c.stored ? c.stored : "no file");
    }
}

TEST_F(ReaderStart, MissingBookShowsTheErrorLine) {
    store("7420");
    ReaderWindow& reader = start();
    EXPECT_EQ(windowTitle(reader.windowHandle()),
              u"Error - the file book.txt is not found. Please check that all necessary files are "
              u"in the same directory with the file Lectorios.exe. ");
    ASSERT_EQ(bookModel().text.lines.count(), 1u);
    // The error line is too long for one display line: the document ends at
    // the top of its second one.
    const int rowAdvance = reader.layout.rowHeight + reader.layout.rowHeight / 2;
    EXPECT_EQ(reader.maxScrollOffset(), 2 * reader.layout.rowHeight + rowAdvance);
    EXPECT_EQ(reader.maxScrollOffset(), reader.documentHeight());
    // The reader's place in the book is kept for the next start with the book.
    EXPECT_EQ(reader.scrollOffset(), 0);
    EXPECT_EQ(stored(), 7420);
}

}  // namespace
