#pragma once
// What the headless backend's files share among themselves.

#include <cstdint>
#include <memory>
#include <string_view>

#include "platform/Types.h"

#include "platform/DrawContext.h"

namespace headless {

// A context that measures and records as described in Headless.h.
std::unique_ptr<platform::DrawContext> newRecordingContext();

// The width of a text in a font of cell height h (see Headless.h).
int textWidth(std::u16string_view text, int height);

// Takes the next posted message for a window, or else a due timer; messages
// for no window and the quit message stay for getMessage.
bool takeWindowMessage(platform::QueuedMessage& out);
// Whether the window exists and is not destroyed.
bool windowAlive(platform::WindowHandle window);
// Forgets the dialogs' records and steps (reset()).
void resetDialogs();

// The earliest deadline of the threads waiting on the manual clock
// (platform::noDeadline when none waits).
std::int64_t nextClockDeadline();
// Moves the manual clock on and wakes the waits whose deadline has come;
// returns once they have left their waits and, with settle, once each thread
// woken is blocked in a wait again or has ended.
void moveClock(std::int64_t milliseconds, bool settle);

}  // namespace headless
