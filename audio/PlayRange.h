#pragma once
// One stretch of a recording to play: a WAV file name, a start and an end
// time, and the id reported when the stretch starts and finishes (the
// fragment's index, or noRangeId for a silence or a file's tail).

#include <cstdint>

#include "base/PlayTime.h"
#include "base/WideText.h"

class PlayRange {
public:
    static constexpr std::int32_t noRangeId = -1;

    PlayRange() = default;
    virtual ~PlayRange() = default;
    // A copy has a name of its own.
    PlayRange(const PlayRange& other) { copyFrom(other); }
    PlayRange& operator=(const PlayRange& other) {
        copyFrom(other);
        return *this;
    }

    void set(const WideText& name, const PlayTime& startTime, const PlayTime& endTime,
             std::int32_t id);
    void copyFrom(const PlayRange& other);
    // Frees the name (the range then names no file).
    void clearName() { fileName.resize(0); }
    bool hasName() const { return fileName.count() > 0; }

    WideText fileName;  // with its terminator; empty: no file
    PlayTime start;
    PlayTime end;
    std::int32_t rangeId = noRangeId;
};
