#pragma once
// The About and Help dialogs: modal, built from resources/, both run by
// linkDialogProc. "More..." (About) opens the project's home page and leaves
// the dialog open; OK and the close box end it with 1.

#include "platform/Dialog.h"
#include "platform/Types.h"

// Both return the dialog's result, or -1 when it could not be made (the
// router ignores it).
platform::LResult showAboutDialog(platform::WindowHandle owner);
platform::LResult showHelpDialog(platform::WindowHandle owner, platform::LParam parameter);

platform::LResult linkDialogProc(platform::DialogHandle dialog, platform::Message message,
                                 platform::WParam wParam, platform::LParam lParam);
