#pragma once
// A reader window of its own on the headless desktop (1280 x 1024), started
// on a book written into a fresh folder. Its messages go through an
// AppHandler of the test, not the program's singleton.

#include <string>

#include "platform/headless/Headless.h"
#include "shell/AppHandler.h"
#include "shell/Browser.h"
#include "support/HandlerWindow.h"
#include "support/TestFolder.h"
#include "view/ReaderWindow.h"

class ReaderHarness {
public:
    ReaderHarness() {
        headless::reset();
        // The balloon's state and the browser path are the process's: each
        // test starts without them.
        balloonState() = BalloonState{};
        browser::forgetBrowserPath();
        headless::setClientSize(1200, 900);
        reader.setBookFolder(folder.path);
        testsupport::createHandlerWindow(handler, u"LectorioUnderTest");
    }

    // Writes book.txt (lines joined with carriage return and line feed) and
    // runs the window's start-up.
    void start(const std::u16string& text) {
        folder.writeUtf16("book.txt", text);
        reader.initialize();
    }

    platform::WindowHandle handle() const { return reader.windowHandle(); }
    const TextCell& cell(std::int64_t i) const { return reader.textPane.cells.at(i); }
    // Cell of character p of book line i.
    const TextCell& cellOf(std::int64_t i, std::int64_t p) const {
        return cell(std::int64_t{reader.layout.lineStartCell.at(i)} + p);
    }
    // Writes a translation file book_t<number>.txt (records of "line first
    // last" and the sentence, each line ended by carriage return and line feed).
    void translation(int number, const std::u16string& records) {
        folder.writeUtf16("book_t" + std::to_string(number) + ".txt", records);
    }
    // A button message at the document point of cell (line, p)'s centre,
    // through the window procedure.
    void click(platform::Message message, std::int64_t line, std::int64_t p) {
        const TextCell& c = cellOf(line, p);
        headless::send(
            handle(), message, 0,
            platform::mousePoint(c.x + c.width / 2, c.y + c.height / 2 - reader.scrollOffset()));
    }
    void paint() {
        headless::clearDrawOps();
        headless::send(handle(), platform::msgPaint);
    }

    TestFolder folder;
    ReaderWindow reader;
    AppHandler handler{&reader};
};
