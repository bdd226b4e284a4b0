#pragma once
// What the headless backend's files share among themselves.

#include <memory>

#include "platform/DrawContext.h"

namespace headless {

// A context that measures and records as described in Headless.h.
std::unique_ptr<platform::DrawContext> newRecordingContext();

}  // namespace headless
