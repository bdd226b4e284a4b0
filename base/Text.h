#pragma once
// UTF-16 <-> UTF-8 conversions for file names, settings and diagnostics.
// Unpaired surrogates become U+FFFD. Any thread.

#include <string>
#include <string_view>

namespace base {

std::string toUtf8(std::u16string_view text);
std::u16string fromUtf8(std::string_view text);
// For data that must be well formed: false on a malformed or overlong
// sequence, a surrogate code point or a value past U+10FFFF.
bool fromUtf8Strict(std::string_view text, std::u16string& out);

}  // namespace base
