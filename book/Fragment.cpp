/*
 * Setters that fill one synchronisation-table record from a table row, and a member-wise copy that
 * hands a fragment to a caller.
 */
#include "book/Fragment.h"

void Fragment::setPosition(std::int32_t firstUnit, std::int32_t lastUnit, std::int32_t lineIndex) {
    first = firstUnit;
    last = lastUnit;
    line = lineIndex;
    valid = 1;
}

bool Fragment::setWavName(const char16_t* name) {
    return wavName.assign(name);
}

void Fragment::setStart(std::int32_t h, std::int32_t m, std::int32_t s, std::int32_t ms) {
    start.set(h, m, s, ms);
}

void Fragment::setEnd(std::int32_t h, std::int32_t m, std::int32_t s, std::int32_t ms) {
    end.set(h, m, s, ms);
}

void Fragment::copyTo(Fragment& target) const {
    // A self-copy returns early, so the WAV name is never copied onto itself.
    if (&target == this) {
        return;
    }
    target.start = start;
    target.end = end;
    target.line = line;
    target.first = first;
    target.last = last;
    wavName.copyTo(target.wavName);
    target.valid = valid;
}
