// The About and Help dialogs: places and sizes in dialog units.

#include "resources/Resources.h"

namespace resources {
namespace {

using platform::ControlKind;
using platform::DialogControl;
using platform::DialogTemplate;

// In the classic template's order: product line, OK, credit, contact,
// More..., web address.
const DialogControl aboutControls[] = {
    {ControlKind::staticText, -1, 54, 8, 132, 16, u"Lectorio Version 1.5", 0, {}, false},
    {ControlKind::defaultPushButton, platform::dialogOk, 56, 67, 42, 11, u"OK", 0, {}, false},
    {ControlKind::staticText, -1, 54, 27, 119, 8, u"Made by the Lectorio project", 0, {}, false},
    {ControlKind::staticText, -1, 54, 38, 119, 8, u"mail@lectorio.example.org", 0, {}, false},
    {ControlKind::defaultPushButton, moreButtonId, 122, 67, 42, 11, u"More...", 0, {}, false},
    {ControlKind::staticText, -1, 54, 49, 119, 8, u"lectorio.example.org", 0, {}, false},
};

const DialogTemplate about{aboutDialogId, u"About", u"System", 8, 22, 17, 230, 87, aboutControls};

}  // namespace

const DialogTemplate& aboutDialog() {
    return about;
}

const DialogTemplate& helpDialog() {
    // Built on first use: the picture's bytes come from another source file.
    static const DialogControl controls[] = {
        {ControlKind::defaultPushButton, helpOkButtonId, 72, 140, 46, 14, u"OK", 0, {}, false},
        {ControlKind::picture, -1, 18, 12, 153, 76, {}, helpBitmapId, helpBitmap(), true},
    };
    static const DialogTemplate help{helpDialogId, u"Help", u"Times New Roman", 10, 100, 100, 191,
                                     161,          controls};
    return help;
}

}  // namespace resources
