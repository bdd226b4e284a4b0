#pragma once
// The program's settings: integers in section "Start" of "lectorio.ini",
// read once at start-up and written at every change.

#include <cstdint>
#include <string_view>

namespace settings {

inline constexpr std::u16string_view fileName = u"lectorio.ini";
inline constexpr std::u16string_view section = u"Start";
inline constexpr std::u16string_view translationsKey = u"MaravelTranslations";

int readInt(std::u16string_view key, int defaultValue);
// Writes value as decimal text; a failed write only loses the value.
void writeInt(std::u16string_view key, std::int64_t value);

}  // namespace settings
