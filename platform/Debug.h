#pragma once
// The debug channel: diagnostics for developers, never shown to the user
// (stderr on Linux). Any thread; each call writes one whole line.

#include <string_view>

namespace platform {

void debugOutput(std::u16string_view text);
void debugOutput(std::string_view text);

}  // namespace platform
