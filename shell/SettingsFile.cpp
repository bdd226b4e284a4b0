/*
 * Reads and writes integers in the fixed section of the fixed settings file. writeInt turns the
 * number into decimal UTF-16 text because only a string write is used.
 */
#include "shell/SettingsFile.h"

#include <string>

#include "base/Text.h"
#include "platform/Settings.h"

namespace settings {

int readInt(std::u16string_view key, int defaultValue) {
    return platform::readProfileInt(section, key, defaultValue, fileName);
}

void writeInt(std::u16string_view key, std::int64_t value) {
    const std::u16string text = base::fromUtf8(std::to_string(value));
    platform::writeProfileString(section, key, text, fileName);
}

}  // namespace settings
