#pragma once
// UTF-8 <-> UTF-16 conversion for the generator's inputs and outputs.

#include <string>
#include <string_view>

namespace demobook {

// Converts UTF-8 to UTF-16; returns false on a malformed sequence.
bool utf8ToUtf16(std::string_view in, std::u16string& out);
std::string utf16ToUtf8(std::u16string_view in);

}  // namespace demobook
