/*
 * Keeps settings as INI text that is read whole from a file in the configuration folder. A read
 * splits the text into lines, tracks which section each line falls in and takes the first matching
 * key. A write builds a new text with the key replaced or inserted, writes it to a per-process
 * temporary file beside the target, and renames that file over the target. Lines keep their line
 * ends, so untouched lines are copied byte for byte.
 */
#include "platform/Settings.h"

#include <cctype>
#include <climits>
#include <cstdio>
#include <fstream>
#include <random>
#include <sstream>
#include <system_error>
#include <vector>

#include "base/Files.h"
#include "base/Text.h"

namespace platform {
using base::toUtf8;
namespace {

// Blanks are spaces, tabs and carriage returns. Callers cut the '\n' off first, so a CRLF line
// loses its '\r' here.
std::string_view trim(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t' || s.front() == '\r')) {
        s.remove_prefix(1);
    }
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r')) {
        s.remove_suffix(1);
    }
    return s;
}

// Compares byte by byte with std::tolower, so only ASCII letters fold. Names of different lengths
// never match.
bool sameName(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) {
        return false;
    }
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (std::tolower(static_cast<unsigned char>(a[i])) !=
            std::tolower(static_cast<unsigned char>(b[i]))) {
            return false;
        }
    }
    return true;
}

// Splits INI text into lines, keeping each line's end so a rewrite is exact.
std::vector<std::string_view> splitLines(std::string_view text) {
    std::vector<std::string_view> lines;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        end = end == std::string_view::npos ? text.size() : end + 1;
        lines.push_back(text.substr(start, end - start));
        start = end;
    }
    return lines;
}

// "[name]" → name; empty optional otherwise.
bool sectionName(std::string_view line, std::string_view& name) {
    // Text after the ']' is ignored: "[A] ; note" names section A, and "[]" names the empty
    // section.
    line = trim(line.substr(0, line.find('\n')));
    if (line.size() < 2 || line.front() != '[') {
        return false;
    }
    std::size_t close = line.find(']');
    if (close == std::string_view::npos) {
        return false;
    }
    name = trim(line.substr(1, close - 1));
    return true;
}

// "key=value" → key and value (both trimmed).
bool keyValue(std::string_view line, std::string_view& key, std::string_view& value) {
    line = line.substr(0, line.find('\n'));
    std::size_t eq = line.find('=');
    if (eq == std::string_view::npos) {
        return false;
    }
    key = trim(line.substr(0, eq));
    value = trim(line.substr(eq + 1));
    // A key starting with ';' or '#' marks a comment line, which never matches even when it holds
    // an '='. A line without '=' never matches either.
    return !key.empty() && key.front() != ';' && key.front() != '#';
}

std::filesystem::path resolve(std::u16string_view fileName) {
    return base::filePath(configFolder(), fileName);
}

bool readWhole(const std::filesystem::path& path, std::string& text) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        return false;
    }
    std::ostringstream buffer;
    buffer << in.rdbuf();
    text = buffer.str();
    return true;
}

}  // namespace

// The suffix goes on the whole file name, so settings.ini becomes settings.ini.tmp followed by the
// tag, in the same folder. The tag is drawn once per process because it is static.
std::filesystem::path temporaryPathFor(const std::filesystem::path& file) {
    // Random per process, so that another copy of the program writing the
    // same file at the same moment never shares the temporary copy.
    static const unsigned processTag = std::random_device{}();
    std::filesystem::path temp = file;
    temp += ".tmp" + std::to_string(processTag);
    return temp;
}

int parseProfileInt(std::string_view value, int defaultValue) {
    value = trim(value);
    if (value.empty()) {
        return defaultValue;
    }
    bool negative = false;
    std::size_t i = 0;
    if (value[0] == '+' || value[0] == '-') {
        negative = value[0] == '-';
        i = 1;
    }
    long long result = 0;
    // Digits add up in 64 bits and are clamped to INT_MAX + 1 after each step, so long runs cannot
    // overflow and a negative value can still reach INT_MIN. "-2147483649" gives INT_MIN and
    // "2147483648" gives INT_MAX. Parsing stops at the first non-digit: "12abc" gives 12, and
    // "abc" or "-" gives 0.
    for (; i < value.size() && value[i] >= '0' && value[i] <= '9'; ++i) {
        result = result * 10 + (value[i] - '0');
        if (result > static_cast<long long>(INT_MAX) + 1) {
            result = static_cast<long long>(INT_MAX) + 1;
        }
    }
    if (negative) {
        return static_cast<int>(-result);
    }
    return result > INT_MAX ? INT_MAX : static_cast<int>(result);
}

bool findProfileValue(std::string_view iniText, std::string_view section, std::string_view key,
                      std::string& value) {
    bool inSection = false;
    for (std::string_view line : splitLines(iniText)) {
        std::string_view name, k, v;
        if (sectionName(line, name)) {
            // Each section line resets the state, so a section that appears twice is searched in
            // both places and the first matching key wins.
            inSection = sameName(name, section);
        } else if (inSection && keyValue(line, k, v) && sameName(k, key)) {
            value = std::string(v);
            return true;
        }
    }
    return false;
}

std::string withProfileValue(std::string_view iniText, std::string_view section,
                             std::string_view key, std::string_view value) {
    const std::string entry = std::string(key) + "=" + std::string(value) + "\n";
    std::vector<std::string_view> lines = splitLines(iniText);
    std::string out;
    bool inSection = false;
    bool sectionSeen = false;
    bool done = false;
    // Where the current matching section's last non-blank line ends, to add the key there.
    std::size_t insertAt = std::string::npos;
    auto ensureNewline = [&out]() {
        if (!out.empty() && out.back() != '\n') {
            out += '\n';
        }
    };
    for (std::string_view line : lines) {
        std::string_view name, k, v;
        // At the next header, an open matching section that lacks the key gets the entry after its
        // last non-blank line. For key y with value 2, "[A]\nx=1\n\n[B]\n" becomes
        // "[A]\nx=1\ny=2\n\n[B]\n". Once the entry is placed, later sections with the same name
        // are copied unchanged.
        if (sectionName(line, name)) {
            if (inSection && !done) {
                out.insert(insertAt, entry);
                done = true;
            }
            inSection = !done && sameName(name, section);
            sectionSeen = sectionSeen || inSection;
            out += line;
            if (inSection) {
                // A header on the last line of the text has no '\n', so one is added and an entry
                // inserted after it starts on its own line.
                ensureNewline();
                insertAt = out.size();
            }
            continue;
        }
        // The first line with the key in the matching section is replaced; later duplicates of
        // that key are left as they are.
        if (inSection && !done && keyValue(line, k, v) && sameName(k, key)) {
            out += entry;
            done = true;
            continue;
        }
        out += line;
        // Blank lines do not move insertAt, so an added key follows the section's last line of
        // content.
        if (inSection && !done && !trim(line.substr(0, line.find('\n'))).empty()) {
            ensureNewline();
            insertAt = out.size();
        }
    }
    if (inSection && !done) {
        out.insert(insertAt, entry);
        done = true;
    }
    // When no section has that name, one is appended at the end: empty text becomes "[S]\nk=v\n".
    if (!done) {
        ensureNewline();
        out += "[" + std::string(section) + "]\n" + entry;
    }
    (void)sectionSeen;
    return out;
}

int readProfileInt(std::u16string_view section, std::u16string_view key, int defaultValue,
                   std::u16string_view fileName) {
    std::string text, value;
    if (!readWhole(resolve(fileName), text) ||
        !findProfileValue(text, toUtf8(section), toUtf8(key), value)) {
        return defaultValue;
    }
    return parseProfileInt(value, defaultValue);
}

std::u16string readProfileString(std::u16string_view section, std::u16string_view key,
                                 std::u16string_view defaultValue, std::u16string_view fileName) {
    std::string text, value;
    if (!readWhole(resolve(fileName), text) ||
        !findProfileValue(text, toUtf8(section), toUtf8(key), value)) {
        return std::u16string(defaultValue);
    }
    // Only a pair of quotes at both ends is removed; a lone '"' stays.
    if (value.size() >= 2 && value.front() == '"' && value.back() == '"') {
        value = value.substr(1, value.size() - 2);
    }
    return base::fromUtf8(value);
}

bool writeProfileString(std::u16string_view section, std::u16string_view key,
                        std::u16string_view value, std::u16string_view fileName) {
    const std::filesystem::path path = resolve(fileName);
    std::error_code error;
    if (path.has_parent_path()) {
        // A failure here is not reported directly; opening the temporary file in the folder then
        // fails, and the function returns false.
        std::filesystem::create_directories(path.parent_path(), error);
    }
    std::string text;
    // A missing file leaves text empty, so the write creates a file that holds just the new
    // section and key.
    readWhole(path, text);
    const std::string updated = withProfileValue(text, toUtf8(section), toUtf8(key), toUtf8(value));

    const std::filesystem::path temp = temporaryPathFor(path);
    {
        std::ofstream out(temp, std::ios::binary | std::ios::trunc);
        if (!out) {
            return false;
        }
        out.write(updated.data(), static_cast<std::streamsize>(updated.size()));
        out.flush();
        // If the write or the flush fails, the temporary file is removed and the old file stays
        // untouched.
        if (!out) {
            out.close();
            std::filesystem::remove(temp, error);
            return false;
        }
    }
    // If the rename fails, the temporary file is removed, the old file stays, and the function
    // returns false.
    std::filesystem::rename(temp, path, error);
    if (error) {
        std::filesystem::remove(temp, error);
        return false;
    }
    return true;
}

}  // namespace platform
