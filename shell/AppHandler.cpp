/*
 * Turns the main window's messages into calls on the reader view: dispatch sorts each message by
 * kind, unpacks coordinates, codes and ids from wParam and lParam, and forwards to reader, and
 * handleMessage decides whether the default window procedure still runs. Menu commands and control
 * notifications both arrive as msgCommand and split in onCommand on the high word of wParam. The
 * handler is a process-wide singleton made on first use together with its ReaderWindow, which is
 * also published through theReaderWindow.
 */
#include "shell/AppHandler.h"

#include <filesystem>
#include <new>
#include <string>

#include "platform/Window.h"
#include "shell/Browser.h"
#include "shell/Dialogs.h"
#include "shell/Menus.h"
#include "view/ReaderWindow.h"

// Set only once both the window and the handler have been allocated; null until then.
ReaderWindow* theReaderWindow = nullptr;

namespace {
AppHandler* theAppHandler = nullptr;
}

AppHandler* AppHandler::instance() {
    if (theAppHandler == nullptr) {
        ReaderWindow* window = new (std::nothrow) ReaderWindow();
        if (window == nullptr) {
            return nullptr;
        }
        // If this allocation fails, theAppHandler stays null, so the next call starts over with a
        // new window.
        theAppHandler = new (std::nothrow) AppHandler(static_cast<BaseWindow*>(window));
        if (theAppHandler != nullptr) {
            theReaderWindow = window;
        }
    }
    return theAppHandler;
}

// Builds the main window, then initializes the reader and its translations menu, then invalidates
// so the first paint follows; returns 1 whatever these calls do.
int AppHandler::start(platform::InstanceHandle instance) {
    reader->createMainWindow(instance);
    reader->initialize();
    reader->buildTranslationsMenu();
    reader->invalidate();
    return 1;
}

void AppHandler::onCreate(platform::WindowHandle window, platform::LParam) {
    reader->setWindowHandle(window);
    reader->onCreate();
}

platform::LResult AppHandler::onPaint(platform::WindowHandle, platform::DrawContext*,
                                      const platform::PaintInfo& paintInfo) {
    // The draw context is not passed on; the reader paints from the update rectangle only.
    const platform::Rect update = paintInfo.update;
    reader->paint(update);
    return 0;
}

void AppHandler::onTimer(platform::WindowHandle, platform::WParam timerId, platform::LParam) {
    reader->onTimer(static_cast<unsigned>(timerId));
}

void AppHandler::onSize(platform::WindowHandle) {
    reader->updateScrollRange();
}

void AppHandler::onLeftButtonDown(platform::WindowHandle, platform::WParam, int, int) {
    reader->onLeftClick();
}

void AppHandler::onRightButtonDown(platform::WindowHandle, platform::WParam, int, int) {
    reader->onRightClick();
}

void AppHandler::onDoubleClick(platform::WindowHandle, platform::WParam, int, int) {
    reader->onDictionaryClick();
}

platform::LResult AppHandler::onCommand(platform::WindowHandle window, unsigned notification,
                                        platform::WParam wParam, platform::LParam lParam) {
    // dispatch passes the high word of wParam as notification: zero means a menu item, anything
    // else a control, whose handle travels in lParam.
    if (notification == 0) {
        return onMenuCommand(window, wParam, lParam, 0);
    }
    return onControlNotify(window, notification, wParam,
                           reinterpret_cast<platform::ControlHandle>(lParam));
}

platform::LResult AppHandler::onMenuCommand(platform::WindowHandle window, platform::WParam wParam,
                                            platform::LParam lParam, int) {
    using namespace menus;
    // The tests below form one else-if chain, so the first match wins: the exact ids are tried
    // before the inclusive ranges, and an id matching nothing is ignored.
    const std::uint16_t id = platform::lowWord(wParam);
    if (id == exitId) {
        platform::destroyWindow(window);
    } else if (id == howToUseId) {
        showHelpDialog(window, howToUseId);
    } else if (id == aboutId) {
        showAboutDialog(window);
    } else if (id == aboutBookId) {
        reader->openBookPage();
    } else if (id == teacherId) {
        browser::openUrl(browser::defaultBrowserPath(),
                         browser::linkAddress(browser::Link::teacher));
    } else if (id == downloadDictionaryId) {
        browser::openUrl(browser::defaultBrowserPath(),
                         browser::linkAddress(browser::Link::download));
    } else if (id == 9000 || id == 9100 || id == 9200) {
        // Items of an earlier edition: nothing.
    } else if (id == installDictionaryId) {
        // A reader that is not a ReaderWindow gets an empty path rather than a book folder.
        const auto* book = dynamic_cast<const ReaderWindow*>(reader);
        browser::runDictionaryInstaller(book == nullptr ? std::filesystem::path()
                                                        : book->bookFolder());
    } else if ((id >= firstLanguageId && id <= firstLanguageId + 15) || id == othersLanguageId) {
        // The language range covers 16 ids, firstLanguageId through firstLanguageId + 15, plus
        // othersLanguageId.
        reader->selectDictionaryLanguage(lParam, wParam);
    } else if (id >= glossaryId && id <= 4199) {
        browser::openGlossaryPage();
    } else if (id >= firstChapterId && id <= 7999) {
        // Reached through onCommand only with a zero high word, so the whole wParam equals the
        // chapter's menu id.
        reader->goToChapter(static_cast<unsigned>(wParam));
    } else if (id >= firstTranslationId && id <= 8999) {
        reader->toggleTranslation(lParam, wParam);
    }
    return 0;
}

platform::LResult AppHandler::onControlNotify(platform::WindowHandle window, unsigned notification,
                                              platform::WParam wParam,
                                              platform::ControlHandle control) {
    std::u16string name;
    // A handle whose class name can't be read is ignored.
    if (!platform::controlClassName(control, name)) {
        return 0;
    }
    // Names longer than 199 characters are cut to 199 before the comparison.
    if (name.size() > 199) {
        name.resize(199);
    }
    if (name == u"ComboBox") {
        std::u16string text;
        platform::controlText(control, text);
        // Notification 9 is re-posted as a command carrying the same control id with high word 6;
        // when it arrives, dispatch hands 6 to onCommand as the notification, so this branch does
        // not post it again.
        if (notification == 9) {
            const platform::WParam command = platform::makeLong(platform::lowWord(wParam), 6);
            platform::postMessage(window, platform::msgCommand, command,
                                  reinterpret_cast<platform::LParam>(control));
        }
    }
    return 0;
}

void AppHandler::onKey(platform::WindowHandle, platform::WParam keyCode) {
    // Keys other than these four are ignored; msgChar is routed here as well, so its wParam is
    // matched against the same codes.
    switch (keyCode) {
        case platform::keyPageUp:
            reader->pageUp();
            break;
        case platform::keyPageDown:
            reader->pageDown();
            break;
        case platform::keyUp:
            reader->lineUp();
            break;
        case platform::keyDown:
            reader->lineDown();
            break;
        default:
            break;
    }
}

void AppHandler::onVerticalScroll(platform::WindowHandle, unsigned scrollCode, int position) {
    switch (scrollCode) {
        case platform::scrollLineUp:
            reader->lineUp();
            break;
        case platform::scrollLineDown:
            reader->lineDown();
            break;
        case platform::scrollPageUp:
            reader->pageUp();
            break;
        case platform::scrollPageDown:
            reader->pageDown();
            break;
        case platform::scrollThumbPosition:
            // For the two thumb codes, position is the high word of wParam as unpacked by
            // dispatch.
            reader->thumbPosition(position);
            break;
        case platform::scrollThumbTrack:
            reader->thumbTrack(position);
            break;
        default:
            break;
    }
}

platform::LResult AppHandler::dispatch(platform::WindowHandle window, platform::Message message,
                                       platform::WParam wParam, platform::LParam lParam,
                                       bool& handled) {
    using namespace platform;
    // A message left unhandled reaches the default window procedure through handleMessage, which
    // discards this function's result, so create, destroy, size and the other unmarked cases get
    // the default processing after the reader's.
    handled = false;
    // Unpacked for every message, although only the mouse cases use x and y.
    const int x = lowWord(static_cast<std::uintptr_t>(lParam));
    const int y = highWord(static_cast<std::uintptr_t>(lParam));
    // The posted-title message is handled and marked before the switch is reached.
    if (message == msgPostedTitle) {
        reader->applyPostedTitle();
        handled = true;
        return 0;
    }
    switch (message) {
        case msgCreate:
            onCreate(window, lParam);
            return 0;
        case msgDestroy:
            // Nothing of the program may work on the window once the loop ends.
            reader->onDestroy();
            postQuitMessage(0);
            return 0;
        case msgSize:
            onSize(window);
            return 0;
        case msgPaint: {
            handled = true;
            PaintInfo paintInfo;
            DrawContext* context = reinterpret_cast<DrawContext*>(wParam);
            // A null wParam means no context was supplied, so painting is bracketed by beginPaint
            // and endPaint here; if beginPaint yields no context, onPaint still runs with null and
            // endPaint is skipped.
            const bool began = context == nullptr;
            if (began) {
                context = beginPaint(window, paintInfo);
            }
            const LResult result = onPaint(window, context, paintInfo);
            if (began && context != nullptr) {
                endPaint(window, paintInfo);
                return result;
            }
            return 0;
        }
        case msgMeasureItem:
            onMeasureItem(window, wParam, lParam);
            return 0;
        case msgKeyDown:
        case msgChar:
            onKey(window, wParam);
            handled = true;
            // Key messages are marked handled and return 1, so the default procedure does not see
            // them.
            return 1;
        case msgCommand:
            onCommand(window, highWord(wParam), wParam, lParam);
            return 0;
        case msgTimer:
            onTimer(window, wParam, lParam);
            return 0;
        case msgVerticalScroll:
            onVerticalScroll(window, lowWord(wParam), highWord(wParam));
            return 0;
        case msgMouseMove:
            reader->recordMouse(x, y);
            onMouseMove(window, wParam, x, y);
            return 0;
        case msgLeftButtonDown:
            reader->recordMouse(x, y);
            onLeftButtonDown(window, wParam, x, y);
            handled = true;
            return 0;
        case msgLeftButtonDoubleClick:
        // The middle button does the same as a double click: a dictionary lookup at the recorded
        // position.
        case msgMiddleButtonDown:
            reader->recordMouse(x, y);
            onDoubleClick(window, wParam, x, y);
            handled = true;
            return 0;
        case msgRightButtonDown:
            reader->recordMouse(x, y);
            onRightButtonDown(window, wParam, x, y);
            handled = true;
            return 0;
        case msgMouseWheel:
            // A positive wheel delta scrolls one line up; zero or negative scrolls one line down.
            if (wheelDelta(wParam) > 0) {
                reader->lineUp();
            } else {
                reader->lineDown();
            }
            handled = true;
            return 0;
        default:
            return 0;
    }
}

platform::LResult mainWindowProcedure(platform::WindowHandle window, platform::Message message,
                                      platform::WParam wParam, platform::LParam lParam) {
    // The first message creates the singleton; while creation fails, handleMessage gets null and
    // every message goes to the default procedure.
    return AppHandler::handleMessage(AppHandler::instance(), window, message, wParam, lParam);
}

platform::LResult handlerWindowProcedure(platform::WindowHandle window, platform::Message message,
                                         platform::WParam wParam, platform::LParam lParam) {
    // The handler comes from the window's user data, so a window without it is left to the default
    // procedure.
    return AppHandler::handleMessage(static_cast<AppHandler*>(platform::windowUserData(window)),
                                     window, message, wParam, lParam);
}

platform::LResult AppHandler::handleMessage(AppHandler* handler, platform::WindowHandle window,
                                            platform::Message message, platform::WParam wParam,
                                            platform::LParam lParam) {
    bool handled = false;
    // Only when dispatch sets handled is its result returned; otherwise the default procedure's
    // result is used.
    const platform::LResult result =
        handler == nullptr ? 0 : handler->dispatch(window, message, wParam, lParam, handled);
    return handled ? result : platform::defaultWindowProcedure(window, message, wParam, lParam);
}
