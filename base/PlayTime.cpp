/*
 * Converts a PlayTime between its four stored parts and unsigned 32-bit milliseconds.
 */
#include "base/PlayTime.h"

void PlayTime::set(std::int32_t h, std::int32_t m, std::int32_t s, std::int32_t ms) {
    hours = h;
    minutes = m;
    seconds = s;
    milliseconds = ms;
}

std::uint32_t PlayTime::toMilliseconds() const {
    // Unsigned arithmetic wraps modulo 2^32; for example, 1 h 2 m 3 s 4 ms gives 3723004.
    return static_cast<std::uint32_t>(hours) * 3600000u +
           static_cast<std::uint32_t>(minutes) * 60000u +
           static_cast<std::uint32_t>(seconds) * 1000u + static_cast<std::uint32_t>(milliseconds);
}

void PlayTime::fromMilliseconds(std::uint32_t t) {
    // Hours are taken modulo 60, so 219600000 ms (61 hours) reads back as 1 hour.
    hours = static_cast<std::int32_t>((t / 3600000u) % 60u);
    minutes = static_cast<std::int32_t>((t / 60000u) % 60u);
    seconds = static_cast<std::int32_t>((t / 1000u) % 60u);
    milliseconds = static_cast<std::int32_t>(t % 1000u);
}

std::int32_t PlayTime::difference(const PlayTime& a, const PlayTime& b) {
    // The subtraction wraps and the cast restores the sign: 1000 minus 3000 gives -2000.
    return static_cast<std::int32_t>(a.toMilliseconds() - b.toMilliseconds());
}
