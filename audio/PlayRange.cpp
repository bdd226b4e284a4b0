/*
 * Fills a range's four fields; copyFrom goes through set and returns early on a copy to itself,
 * which leaves the name untouched.
 */
#include "audio/PlayRange.h"

void PlayRange::set(const WideText& name, const PlayTime& startTime, const PlayTime& endTime,
                    std::int32_t id) {
    name.copyTo(fileName);
    start = startTime;
    end = endTime;
    rangeId = id;
}

void PlayRange::copyFrom(const PlayRange& other) {
    if (&other == this) {
        return;
    }
    set(other.fileName, other.start, other.end, other.rangeId);
}
