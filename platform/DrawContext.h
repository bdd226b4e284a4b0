#pragma once
// Drawing context: fonts, text measurement and output, filled rectangles,
// bitmaps and the system colours.
//
// Contract: a context keeps its selected font, text colour, background colour
// and background mode until they are changed. textExtent measures with the
// selected font; with no font selected a backend uses its default font.
// Coordinates are client-area pixels, y growing downwards; textOut places the
// top-left corner of the text cell at (x, y).
//
// Threads: a context belongs to its window's loop thread; the program's
// player threads only select a font into it (selectFont), which backends make
// safe. Drawing happens on the loop thread.

#include <string_view>

#include "platform/Bitmap.h"
#include "platform/Types.h"

namespace platform {

enum class FontFamily { dontCare, roman, swiss, modern };

struct FontSpec {
    int height = 0;    // cell height in pixels
    int weight = 400;  // 100..900, 400 normal, 300 light
    bool italic = false;
    bool underline = false;
    FontFamily family = FontFamily::dontCare;
    std::u16string_view face;  // empty: the family's default face
};

class DrawContext {
public:
    virtual ~DrawContext() = default;

    // Creates a font owned by the context; 0 on failure.
    virtual FontHandle createFont(const FontSpec& request) = 0;
    // Selects a font (0 keeps the current one); returns the previous font.
    virtual FontHandle selectFont(FontHandle font) = 0;
    // Width and height of the text in the selected font.
    virtual Size textExtent(std::u16string_view text) = 0;

    virtual void setTextColor(Color color) = 0;
    virtual void setBackgroundColor(Color color) = 0;
    // Opaque: textOut fills the text's cell with the background colour first.
    virtual void setBackgroundOpaque(bool opaque) = 0;
    virtual void textOut(int x, int y, std::u16string_view text) = 0;
    virtual void fillRect(const Rect& rect, Color color) = 0;
    // Copies the whole bitmap at its own size with its top-left corner at
    // (x, y); null draws nothing.
    virtual void drawBitmap(int x, int y, BitmapHandle bitmap) = 0;
};

// The desktop's colours for the window background and its text.
Color systemColor(SystemColor which);

}  // namespace platform
