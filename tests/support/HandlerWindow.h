#pragma once
// A headless window whose messages go through a test's AppHandler, as the
// program's window procedure sends them through the singleton's.

#include "platform/Window.h"
#include "shell/AppHandler.h"

namespace testsupport {

inline AppHandler* routedHandler = nullptr;

inline platform::LResult routedProcedure(platform::WindowHandle window, platform::Message message,
                                         platform::WParam wParam, platform::LParam lParam) {
    return AppHandler::handleMessage(routedHandler, window, message, wParam, lParam);
}

// Registers the class and creates the window; msgCreate already goes to handler.
inline platform::WindowHandle createHandlerWindow(AppHandler& handler, const char16_t* className) {
    routedHandler = &handler;
    platform::WindowClassInfo info;
    info.className = className;
    info.procedure = &routedProcedure;
    platform::registerWindowClass(nullptr, info);
    return platform::createWindow(nullptr, className, u"");
}

}  // namespace testsupport
