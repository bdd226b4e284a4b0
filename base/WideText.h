#pragma once
// An owned UTF-16 string built on SafeArray. Set from a zero-terminated string
// it keeps the terminator (count = length + 1); filled from a counted stretch
// of text it holds just those units.

#include <cstdint>
#include <string>
#include <string_view>

#include "base/SafeArray.h"

class WideText : public SafeArray<char16_t> {
public:
    WideText() = default;
    explicit WideText(const char16_t* zeroTerminated) { assign(zeroTerminated); }

    // Copies the units of a zero-terminated string and its terminator.
    bool assign(const char16_t* zeroTerminated);
    // Copies exactly n units, no terminator added.
    bool assignCounted(const char16_t* units, std::uint32_t n);

    // Same count and same units at every position (terminator included).
    bool equals(const WideText& other) const;
    // Resizes target to this count and copies every unit.
    bool copyTo(WideText& target) const;

    // The units up to the first zero (or all of them), for display and tests.
    std::u16string_view view() const;
    std::u16string str() const { return std::u16string(view()); }
};
