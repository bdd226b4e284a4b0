#pragma once
// Bitmaps loaded from image files, for the book's illustrations.
//
// Contract (every backend):
// - loadBitmap opens the file by the given name (a bare name is relative to
//   the current folder) and decodes it at the file's own size. It returns
//   null when the file is missing or is not a readable bitmap; nothing is
//   reported.
// - bitmapSize gives the width and height in pixels; (0, 0) for null.
// - releaseBitmap frees a handle that loadBitmap returned; null is ignored.
//   Each handle is released once, by its owner.
//
// Threads: the thread that runs the message loop.

#include <string_view>

#include "platform/Types.h"

namespace platform {

struct BitmapObject;  // a backend's decoded image
using BitmapHandle = BitmapObject*;

BitmapHandle loadBitmap(std::u16string_view fileName);
Size bitmapSize(BitmapHandle bitmap);
void releaseBitmap(BitmapHandle bitmap);

}  // namespace platform
