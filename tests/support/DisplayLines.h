#pragma once
// The display lines of a laid-out book and the rule of French spacing they
// keep: no display line starts with a closing mark (» ! ? : ;) and none ends
// with an opening guillemet, since a no-break space holds each to its word.

#include <cstdint>
#include <string>
#include <vector>

#include "base/SafeArray.h"
#include "base/Text.h"
#include "view/Colours.h"
#include "view/TextCell.h"

namespace testsupport {

struct DisplayLine {
    std::uint32_t first = 0;  // cells first..last share one y
    std::uint32_t last = 0;
};

inline std::vector<DisplayLine> displayLines(const SafeArray<TextCell>& cells) {
    std::vector<DisplayLine> lines;
    for (std::uint32_t i = 0; i < cells.count(); ++i) {
        if (lines.empty() || cells.at(i).y != cells.at(lines.back().first).y) {
            lines.push_back({i, i});
        }
        lines.back().last = i;
    }
    return lines;
}

// One description per display line that breaks the rule: its first drawn
// character closes, its last drawn character opens, or a no-break space
// begins or ends it. Blank separator cells are not drawn characters.
inline std::vector<std::string> frenchSpacingBreaks(const SafeArray<TextCell>& cells) {
    static const std::u16string closing = u"\u00BB!?:;";
    std::vector<std::string> problems;
    for (const DisplayLine& line : displayLines(cells)) {
        std::int64_t first = -1;
        std::int64_t last = -1;
        for (std::uint32_t i = line.first; i <= line.last; ++i) {
            const TextCell& c = cells.at(i);
            if (c.kind == 1 && !isSpace(c.character)) {
                first = first < 0 ? i : first;
                last = i;
            }
        }
        if (first < 0) {
            continue;  // an empty book line
        }
        const char16_t opening = cells.at(static_cast<std::uint32_t>(first)).character;
        const char16_t ending = cells.at(static_cast<std::uint32_t>(last)).character;
        const std::string where = "display line at cell " + std::to_string(line.first);
        if (closing.find(opening) != std::u16string::npos) {
            problems.push_back(where + " starts with " + base::toUtf8(std::u16string(1, opening)));
        }
        if (ending == u'\u00AB') {
            problems.push_back(where + " ends with \u00AB");
        }
        if (cells.at(line.first).character == noBreakSpace ||
            (cells.at(line.last).kind == 1 && cells.at(line.last).character == noBreakSpace)) {
            problems.push_back(where + " begins or ends at a no-break space");
        }
    }
    return problems;
}

}  // namespace testsupport
