#pragma once
// The book's illustrations: small pixel-art scenes drawn in code and written
// as 24-bit BMP files that fit the room their placement reserves.

#include <string>

#include "tools/demobook/Book.h"

namespace demobook {

constexpr int kPictureWidth = 480;

// The size of picture p: kPictureWidth wide, as tall as its advance allows.
void pictureSize(const Picture& p, int& width, int& height);

bool writePicture(const Book& book, const Picture& p, const std::string& path);

}  // namespace demobook
