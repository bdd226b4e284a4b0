/*
 * Fills, compares and copies WideText through SafeArray's resize, which discards the old content
 * before allocating.
 */
#include "base/WideText.h"

#include <algorithm>

bool WideText::assign(const char16_t* zeroTerminated) {
    std::uint32_t length = 0;
    if (zeroTerminated != nullptr) {
        while (zeroTerminated[length] != 0) {
            ++length;
        }
    }
    // A null or empty string still gets one element, its terminator.
    if (!resize(length + 1)) {
        return false;
    }
    std::copy_n(zeroTerminated == nullptr ? u"" : zeroTerminated, length, items);
    items[length] = 0;
    return true;
}

bool WideText::assignCounted(const char16_t* units, std::uint32_t n) {
    // An n of 0 makes resize fail, so an empty stretch returns false and leaves the text empty.
    if (!resize(n)) {
        return false;
    }
    std::copy_n(units, n, items);
    return true;
}

bool WideText::equals(const WideText& other) const {
    if (count() != other.count()) {
        return false;
    }
    return count() == 0 || std::equal(items, items + count(), other.items);
}

bool WideText::copyTo(WideText& target) const {
    // A copy to itself is skipped, because resize would release the source first.
    if (&target == this) {
        return true;
    }
    if (!target.resize(count())) {
        // An empty source makes resize(0) fail, yet the copy counts as done and the target is left
        // empty.
        return count() == 0;
    }
    std::copy_n(items, count(), target.items);
    return true;
}

std::u16string_view WideText::view() const {
    if (items == nullptr) {
        return {};
    }
    std::uint32_t n = 0;
    // The scan stops at the first zero, so the terminator is not part of the view.
    while (n < count() && items[n] != 0) {
        ++n;
    }
    return {items, n};
}
