// The program's entry: wires the platform's process start to the program.

#include "platform/Entry.h"
#include "platform/Window.h"
#include "shell/AppHandler.h"

int programEntry(platform::InstanceHandle instance) {
    AppHandler* handler = AppHandler::instance();
    if (handler == nullptr) {
        return 1;
    }
    handler->start(instance);
    platform::QueuedMessage message;
    while (platform::getMessage(message)) {
        platform::dispatchMessage(message);
    }
    return 0;
}
