#pragma once
// What the headless backend's files share among themselves.

#include <cstdint>
#include <memory>

#include "platform/DrawContext.h"

namespace headless {

// A context that measures and records as described in Headless.h.
std::unique_ptr<platform::DrawContext> newRecordingContext();

// The earliest deadline of the threads waiting on the manual clock
// (platform::noDeadline when none waits).
std::int64_t nextClockDeadline();
// Moves the manual clock on and wakes the waits whose deadline has come;
// returns once they have left their waits and, with settle, once each thread
// woken is blocked in a wait again or has ended.
void moveClock(std::int64_t milliseconds, bool settle);

}  // namespace headless
