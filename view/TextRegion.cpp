/*
 * Hit-tests regions: a region matches when the point lies on or inside any of its first three
 * rectangles, edges included. regionAt reports the first match in list order.
 */
#include "view/TextCell.h"

bool TextRegion::contains(int x, int y) const {
    for (std::int32_t r = 0; r < rectCount && r < 3; ++r) {
        const platform::Rect& rect = rects[static_cast<std::size_t>(r)];
        if (rect.left <= x && x <= rect.right && rect.top <= y && y <= rect.bottom) {
            return true;
        }
    }
    return false;
}

bool regionAt(const SafeArray<TextRegion>& list, int x, int y, std::uint32_t& index) {
    for (std::uint32_t k = 0; k < list.count(); ++k) {
        if (list.at(k).contains(x, y)) {
            index = k;
            return true;
        }
    }
    return false;
}
