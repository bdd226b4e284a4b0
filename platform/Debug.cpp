/*
 * Writes debug text to stderr as one flushed line, adding a final line feed when it lacks one.
 */
#include "platform/Debug.h"

#include <cstdio>
#include <string>

#include "base/Text.h"

namespace platform {

void debugOutput(std::string_view text) {
    std::string line(text);
    // An empty text still writes a lone line feed.
    if (line.empty() || line.back() != '\n') {
        line += '\n';
    }
    std::fwrite(line.data(), 1, line.size(), stderr);
    std::fflush(stderr);
}

void debugOutput(std::u16string_view text) {
    debugOutput(std::string_view(base::toUtf8(text)));
}

}  // namespace platform
