#pragma once
// One row of the synchronisation table: a spoken sentence's place in the book
// text (line and inclusive unit range) and its time range in a chapter's WAV
// file. Only a record with valid = 1 is a real fragment; a fresh record (and
// the table's default element) has valid = 0 and an empty WAV name.

#include <cstdint>

#include "base/PlayTime.h"
#include "base/WideText.h"

class Fragment {
public:
    Fragment() = default;
    virtual ~Fragment() = default;

    Fragment(const Fragment&) = delete;
    Fragment& operator=(const Fragment&) = delete;

    // Sets line, first and last, and marks the record valid.
    void setPosition(std::int32_t firstUnit, std::int32_t lastUnit, std::int32_t lineIndex);
    // Stores the zero-terminated name with its terminator.
    bool setWavName(const char16_t* name);
    void setStart(std::int32_t h, std::int32_t m, std::int32_t s, std::int32_t ms);
    void setEnd(std::int32_t h, std::int32_t m, std::int32_t s, std::int32_t ms);

    // Copies every member (the WAV name with all its units) into target.
    void copyTo(Fragment& target) const;

    PlayTime start;
    PlayTime end;
    std::int32_t line = 0;
    std::int32_t first = 0;
    std::int32_t last = 0;
    WideText wavName;
    std::int32_t valid = 0;
};
