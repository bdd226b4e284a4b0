#include "view/Colours.h"

#include <cwctype>

#include "platform/DrawContext.h"

namespace colours {

platform::Color text() {
    static const platform::Color cached = platform::systemColor(platform::SystemColor::windowText);
    return cached;
}

}  // namespace colours

bool isLetter(char16_t c) {
    if (c < 0x80) {
        return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z');
    }
    // Latin-1 and the Latin extensions, whatever the process locale says.
    if (c >= 0xC0 && c <= 0x24F) {
        return c != 0xD7 && c != 0xF7;
    }
    if (c == 0xAA || c == 0xB5 || c == 0xBA) {
        return true;
    }
    if (c < 0xC0) {
        return false;
    }
    if (c >= 0x1E00 && c <= 0x1EFF) {  // Latin Extended Additional
        return true;
    }
    return std::iswalpha(static_cast<std::wint_t>(c)) != 0;
}
