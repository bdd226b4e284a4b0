#pragma once
// Bitmaps loaded from image files, for the book's illustrations.
//
// Contract (every backend):
// - loadBitmap opens the file at the given path (see base/Files.h for
//   building it from a name) and decodes it at the file's own size. It returns
//   null when the file is missing or is not a readable bitmap; nothing is
//   reported.
// - bitmapSize gives the width and height in pixels; (0, 0) for null.
// - releaseBitmap frees a handle that loadBitmap returned; null is ignored.
//   Each handle is released once, by its owner.
//
// Threads: the thread that runs the message loop.

#include <filesystem>

#include "platform/Types.h"

namespace platform {

struct BitmapObject;  // a backend's decoded image
using BitmapHandle = BitmapObject*;

BitmapHandle loadBitmap(const std::filesystem::path& file);
Size bitmapSize(BitmapHandle bitmap);
void releaseBitmap(BitmapHandle bitmap);

}  // namespace platform
