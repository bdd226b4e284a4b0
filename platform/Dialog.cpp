// The portable part of the dialogs: dialog units to pixels.

#include "platform/Dialog.h"

namespace platform {
namespace {
// a × b / c rounded to the nearest integer, halves away from zero.
int mulDiv(int a, int b, int c) {
    const long long p = static_cast<long long>(a) * b;
    const long long half = c / 2;
    return static_cast<int>(p >= 0 ? (p + half) / c : (p - half) / c);
}
}  // namespace

Rect dialogToPixels(int x, int y, int width, int height, DialogBaseUnits units) {
    const int left = mulDiv(x, units.width, 4);
    const int top = mulDiv(y, units.height, 8);
    return {left, top, left + mulDiv(width, units.width, 4), top + mulDiv(height, units.height, 8)};
}

int averageCharWidth(int widthOfLetters) {
    return (widthOfLetters / 26 + 1) / 2;
}

}  // namespace platform
