#pragma once
// A headless window whose messages go through a test's AppHandler, as the
// program's window procedure sends them through the singleton's.

#include "platform/Window.h"
#include "shell/AppHandler.h"

namespace testsupport {

// Registers the class and creates the window with the handler as its user
// data; msgCreate already goes to handler.
inline platform::WindowHandle createHandlerWindow(AppHandler& handler, const char16_t* className) {
    platform::WindowClassInfo info;
    info.className = className;
    info.procedure = &handlerWindowProcedure;
    platform::registerWindowClass(nullptr, info);
    return platform::createWindow(nullptr, className, u"", &handler);
}

}  // namespace testsupport
