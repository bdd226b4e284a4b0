#pragma once
// The program's resources: the About and Help dialogs' templates and the
// Help dialog's picture. The templates are the one description every
// backend builds the dialogs from; the picture (help.bmp, 267 x 215, 16
// colours, drawn by tools/helpbitmap) is compiled in at build time.

#include <cstdint>
#include <span>

#include "platform/Dialog.h"

namespace resources {

inline constexpr int aboutDialogId = 103;
inline constexpr int helpDialogId = 129;
inline constexpr int helpBitmapId = 133;
// The About dialog's button that opens the home page.
inline constexpr int moreButtonId = 3;
// The Help dialog's OK button.
inline constexpr int helpOkButtonId = 1007;

const platform::DialogTemplate& aboutDialog();
const platform::DialogTemplate& helpDialog();
// The bytes of help.bmp.
std::span<const std::uint8_t> helpBitmap();

}  // namespace resources
