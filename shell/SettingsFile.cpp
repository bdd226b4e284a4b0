#include "shell/SettingsFile.h"

#include <string>

#include "platform/Settings.h"
#include "platform/Text.h"

namespace settings {

int readInt(std::u16string_view key, int defaultValue) {
    return platform::readProfileInt(section, key, defaultValue, fileName);
}

void writeInt(std::u16string_view key, std::int64_t value) {
    const std::u16string text = platform::fromUtf8(std::to_string(value));
    platform::writeProfileString(section, key, text, fileName);
}

}  // namespace settings
