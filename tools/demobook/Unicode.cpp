/*
 * Converts between UTF-8 and UTF-16 by passing each call straight to the base text helpers.
 */
#include "tools/demobook/Unicode.h"

#include "base/Text.h"

namespace demobook {

bool utf8ToUtf16(std::string_view in, std::u16string& out) {
    return base::fromUtf8Strict(in, out);
}

std::string utf16ToUtf8(std::u16string_view in) {
    return base::toUtf8(in);
}

}  // namespace demobook
