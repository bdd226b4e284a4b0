#include "tools/demobook/Unicode.h"

#include "platform/Text.h"

namespace demobook {

bool utf8ToUtf16(std::string_view in, std::u16string& out) {
    return platform::fromUtf8Strict(in, out);
}

std::string utf16ToUtf8(std::u16string_view in) {
    return platform::toUtf8(in);
}

}  // namespace demobook
