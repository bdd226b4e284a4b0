#pragma once
// The settings store: integers and strings under a section and key of a small
// INI file ("[Section]" lines, "key=value" lines).
//
// Contract:
// - readProfileInt returns the default when the file, the section or the key
//   is missing, or the value is empty. Otherwise: surrounding blanks are
//   ignored, an optional sign and the leading decimal digits are taken (a
//   value past the int range saturates), and a value without leading digits
//   gives 0. Section and key names match without regard to ASCII case.
// - readProfileString returns the default when the file, the section or the
//   key is missing; otherwise the value with surrounding blanks removed and,
//   when it is enclosed in one pair of double quotes, without them.
// - writeProfileString replaces the value of the key (adding key, section or
//   file as needed) and leaves every other line of the file as it was. The
//   new file is written beside the old one and renamed over it, so a crash
//   leaves either the old or the new file, never a truncated one.
// - A file name without a folder lives in the configuration folder, which
//   the backend chooses (configFolder); the folder is created on first write.
//
// Threads: any, but the program uses it from the loop thread only; two writers
// at once in one process are not supported.

#include <filesystem>
#include <string>
#include <string_view>

namespace platform {

int readProfileInt(std::u16string_view section, std::u16string_view key, int defaultValue,
                   std::u16string_view fileName);
std::u16string readProfileString(std::u16string_view section, std::u16string_view key,
                                 std::u16string_view defaultValue, std::u16string_view fileName);
bool writeProfileString(std::u16string_view section, std::u16string_view key,
                        std::u16string_view value, std::u16string_view fileName);

// Where bare settings file names live (backend-specific).
std::filesystem::path configFolder();

// The pieces, exposed for tests.
// The temporary copy a write of file goes through (the same within a process).
std::filesystem::path temporaryPathFor(const std::filesystem::path& file);
int parseProfileInt(std::string_view value, int defaultValue);
// The value of key in section within INI text, if present.
bool findProfileValue(std::string_view iniText, std::string_view section, std::string_view key,
                      std::string& value);
// The INI text with key set to value in section (other content unchanged).
std::string withProfileValue(std::string_view iniText, std::string_view section,
                             std::string_view key, std::string_view value);

}  // namespace platform
