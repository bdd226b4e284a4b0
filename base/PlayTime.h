#pragma once
// A point in an audio file. The four parts are stored as given; conversions
// go through unsigned 32-bit milliseconds.

#include <cstdint>

class PlayTime {
public:
    PlayTime() = default;
    virtual ~PlayTime() = default;

    void set(std::int32_t h, std::int32_t m, std::int32_t s, std::int32_t ms);
    std::uint32_t toMilliseconds() const;
    void fromMilliseconds(std::uint32_t t);
    // a minus b in milliseconds; negative when b is later.
    static std::int32_t difference(const PlayTime& a, const PlayTime& b);

    std::int32_t hours = 0;
    std::int32_t minutes = 0;
    std::int32_t seconds = 0;
    std::int32_t milliseconds = 0;
};
