/*
 * Draws the pane's pictures at the owner window's scroll offset, skipping any without a bitmap and
 * any lying wholly above or below the client area.
 */
#include "view/PicturePane.h"

#include "view/ReaderWindow.h"

void PicturePane::draw(platform::DrawContext* context) {
    if (context == nullptr) {
        return;
    }
    const int offset = owner.scrollOffset();
    const int clientHeight = owner.clientRect().bottom;
    for (std::uint32_t i = 0; i < pictures.count(); ++i) {
        const Picture& picture = pictures.at(i);
        if (picture.bitmap == nullptr) {
            continue;
        }
        const int y = picture.top - offset;
        const platform::Size size = platform::bitmapSize(picture.bitmap);
        // A picture 50 pixels tall at y -50 ends at 0 and is skipped; at y -49 its bottom row
        // still shows.
        if (y + size.cy > 0 && y < clientHeight) {
            context->drawBitmap(picture.left, y, picture.bitmap);
        }
    }
}
