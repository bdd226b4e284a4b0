#pragma once
// The application object: turns every message of the main window into a call
// on the reader window. One instance, created on first use, never destroyed.

#include <cstdint>

#include "platform/Types.h"

class BaseWindow;
class ReaderWindow;

// The procedure of the main window's class: hands each message to the AppHandler.
platform::LResult mainWindowProcedure(platform::WindowHandle window, platform::Message message,
                                      platform::WParam wParam, platform::LParam lParam);
// The procedure of a window made with an AppHandler as its user data (the
// tests' and the benchmarks' reader windows): hands each message to that
// handler; a window without one gets the default procedure.
platform::LResult handlerWindowProcedure(platform::WindowHandle window, platform::Message message,
                                         platform::WParam wParam, platform::LParam lParam);

// The reader window pointer kept for the dialog code.
extern ReaderWindow* theReaderWindow;

class AppHandler {
public:
    // The singleton; null only when its allocation failed.
    static AppHandler* instance();

    // Virtual operations, in slot order.
    virtual ~AppHandler() = default;
    virtual void onCreate(platform::WindowHandle window, platform::LParam createParameters);
    virtual platform::LResult onPaint(platform::WindowHandle window, platform::DrawContext* context,
                                      const platform::PaintInfo& paintInfo);
    virtual void onTimer(platform::WindowHandle window, platform::WParam timerId,
                         platform::LParam lParam);
    virtual void onMouseMove(platform::WindowHandle, platform::WParam, int, int) {}
    virtual void onSize(platform::WindowHandle window);
    virtual void onLeftButtonDown(platform::WindowHandle window, platform::WParam keys, int x,
                                  int y);
    virtual void onRightButtonDown(platform::WindowHandle window, platform::WParam keys, int x,
                                   int y);
    virtual void onDoubleClick(platform::WindowHandle window, platform::WParam keys, int x, int y);
    virtual void onMeasureItem(platform::WindowHandle, platform::WParam, platform::LParam) {}
    virtual platform::LResult onCommand(platform::WindowHandle window, unsigned notification,
                                        platform::WParam wParam, platform::LParam lParam);
    virtual platform::LResult onMenuCommand(platform::WindowHandle window, platform::WParam wParam,
                                            platform::LParam lParam, int reserved);
    virtual platform::LResult reservedCommand(platform::WindowHandle, platform::WParam,
                                              platform::LParam, int) {
        return 0;
    }
    virtual platform::LResult onControlNotify(platform::WindowHandle window, unsigned notification,
                                              platform::WParam wParam,
                                              platform::ControlHandle control);
    virtual void onKey(platform::WindowHandle window, platform::WParam keyCode);
    virtual void onVerticalScroll(platform::WindowHandle window, unsigned scrollCode, int position);

    // Runs the start sequence on the main window; returns 1.
    int start(platform::InstanceHandle instance);
    BaseWindow* window() const { return reader; }

    // For tests: a handler driving any window. The program uses instance().
    explicit AppHandler(BaseWindow* window) : reader(window) {}

    // The one dispatch step of the window procedure: handled tells whether
    // the result stands or the default procedure must answer.
    platform::LResult dispatch(platform::WindowHandle window, platform::Message message,
                               platform::WParam wParam, platform::LParam lParam, bool& handled);

    // The window procedure's work for a handler: its dispatch, and the
    // default procedure for every message the dispatch leaves unhandled.
    static platform::LResult handleMessage(AppHandler* handler, platform::WindowHandle window,
                                           platform::Message message, platform::WParam wParam,
                                           platform::LParam lParam);

private:
    BaseWindow* reader;
};
