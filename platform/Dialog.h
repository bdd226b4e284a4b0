#pragma once
// Modal dialogs built from a portable template (resources/ holds the
// program's): the dialog's caption, font, place and size and its controls,
// placed in dialog units.
//
// Contract (every backend):
// - Dialog units are those of the dialog's font, as on the classic desktop:
//   the base units are the font's average character width (the width of
//   "A".."Z" and "a".."z" divided by 26, plus 1, halved) and its character
//   height; x and widths in pixels are units × base width / 4, y and heights
//   units × base height / 8, rounded to the nearest pixel (dialogToPixels).
//   The face "System" stands for the desktop's own dialog font, whatever
//   size the template asks for.
// - The template's x, y are the dialog's top-left corner relative to the
//   owner's client area (the window manager may place it elsewhere); its
//   width and height are the client area's. Control rectangles are in the
//   dialog's client coordinates.
// - Controls: static text (left aligned, wrapped into its rectangle), push
//   buttons and default push buttons, and pictures. A picture shows a BMP
//   image given as the file's bytes and, like the classic static picture
//   control, takes the image's size (plus its edge) at its template place;
//   a sunken edge is one pixel on each side. The first default push button
//   of the template is the one the Return key presses.
// - runDialog shows the dialog, owned by the window given, and runs a modal
//   loop until endDialog is called; it returns endDialog's result, or -1
//   when the dialog could not be made (no procedure, an unknown owner, an
//   unreadable image). The owner takes no input while the dialog runs.
//   Posted messages keep reaching their windows' procedures meanwhile, in
//   order (messages for no window and the quit message wait for
//   getMessage). The procedure gets:
//     msgInitDialog (wParam 0, lParam the initial parameter) once, before the
//       dialog shows; its result is ignored;
//     msgCommand with a push button's id in the low word of wParam and
//       notification 0 in the high word when the button is pressed (by
//       mouse, or Return for the default button);
//     msgCommand with dialogCancel (2) when the user closes the dialog by
//       its close box or the Escape key.
//   It returns nonzero for a message it handled. Nothing ends the dialog
//   but endDialog: a command the procedure ignores leaves it open.
// - dialogUserData gives the user pointer runDialog was given, from
//   msgInitDialog on; null once the dialog has ended. endDialog returns
//   false for a dialog that has ended already.
// - dialogBaseUnits and dialogControlRect tell how the running dialog was
//   laid out: the base units, and control i's rectangle in pixels (template
//   order); an empty rectangle for no such control.
//
// Threads: the thread that runs the message loop.

#include <cstdint>
#include <span>
#include <string_view>

#include "platform/Types.h"

namespace platform {

struct DialogObject;
using DialogHandle = DialogObject*;

constexpr int dialogOk = 1;
constexpr int dialogCancel = 2;

using DialogProcedure = LResult (*)(DialogHandle, Message, WParam, LParam);

enum class ControlKind { staticText, pushButton, defaultPushButton, picture };

struct DialogControl {
    ControlKind kind = ControlKind::staticText;
    int id = -1;  // -1: none (static texts)
    // Place and size in dialog units.
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    std::u16string_view text;
    // A picture: the resource number it is known by, the BMP file's bytes
    // and whether it has a sunken edge.
    int imageId = 0;
    std::span<const std::uint8_t> image;
    bool sunkenEdge = false;
};

struct DialogTemplate {
    int resourceId = 0;
    std::u16string_view caption;
    std::u16string_view fontFace;
    int fontPoints = 8;
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    std::span<const DialogControl> controls;
};

// The base units of a dialog font: average character width and height in pixels.
struct DialogBaseUnits {
    int width = 0;
    int height = 0;
    bool operator==(const DialogBaseUnits&) const = default;
};

// A rectangle in dialog units (left, top, width, height) in pixels.
Rect dialogToPixels(int x, int y, int width, int height, DialogBaseUnits units);
// The average character width of a font from the width of the 52 letters.
int averageCharWidth(int widthOfLetters);
// The letters the average character width is measured over.
inline constexpr std::u16string_view dialogUnitLetters =
    u"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";

LResult runDialog(InstanceHandle instance, const DialogTemplate& dialog, WindowHandle owner,
                  DialogProcedure procedure, void* userData = nullptr, LParam initParameter = 0);
bool endDialog(DialogHandle dialog, LResult result);
void* dialogUserData(DialogHandle dialog);
DialogBaseUnits dialogBaseUnits(DialogHandle dialog);
Rect dialogControlRect(DialogHandle dialog, std::size_t index);

}  // namespace platform
