/*
 * Runs the About and Help dialogs modally from their resource templates, both handled by
 * linkDialogProc. The module instance comes from theReaderWindow and is null when there is no
 * reader window.
 */
#include "shell/Dialogs.h"

#include "resources/Resources.h"
#include "shell/AppHandler.h"
#include "shell/BaseWindow.h"
#include "shell/Browser.h"
#include "view/ReaderWindow.h"

namespace {
// Gives a null instance when there is no reader window, so runDialog is still called, only without
// a module handle.
platform::InstanceHandle instanceOf(const ReaderWindow* reader) {
    return reader == nullptr ? nullptr : reader->instanceHandle();
}
}  // namespace

platform::LResult showAboutDialog(platform::WindowHandle owner) {
    return platform::runDialog(instanceOf(theReaderWindow), resources::aboutDialog(), owner,
                               &linkDialogProc, nullptr, 0);
}

// parameter reaches the dialog as its creation value; linkDialogProc leaves its LParam unnamed and
// never reads it.
platform::LResult showHelpDialog(platform::WindowHandle owner, platform::LParam parameter) {
    return platform::runDialog(instanceOf(theReaderWindow), resources::helpDialog(), owner,
                               &linkDialogProc, nullptr, parameter);
}

platform::LResult linkDialogProc(platform::DialogHandle dialog, platform::Message message,
                                 platform::WParam wParam, platform::LParam) {
    switch (message) {
        // Returns 1 to mark the initialisation message handled.
        case platform::msgInitDialog:
            return 1;
        case platform::msgCommand:
            // Any command other than the More button ends the dialog with 1, so OK and the close
            // box behave the same.
            if (platform::lowWord(wParam) == resources::moreButtonId) {
                // Without a reader window, More does nothing, but the dialog still stays open.
                if (theReaderWindow != nullptr) {
                    browser::openUrl(browser::defaultBrowserPath(),
                                     browser::linkAddress(browser::Link::home));
                }
                return 1;
            }
            platform::endDialog(dialog, 1);
            return 1;
        default:
            // A 0 leaves every other message to the default dialog handling.
            return 0;
    }
}
