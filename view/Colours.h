#pragma once
// The reader view's colours.

#include "platform/Types.h"

namespace colours {

// The desktop's window-text colour, read on first use and kept for the run.
// Every cell starts in it and returns to it. Any thread.
platform::Color text();

// The fragment being heard.
inline constexpr platform::Color reading{0, 159, 0};
// The word sent to the dictionary.
inline constexpr platform::Color dictionary{0, 0, 223};

}  // namespace colours

// True for the characters that make up words when the text is drawn in runs:
// letters of any script (French accented letters included). Apostrophes,
// digits and both spaces are not letters.
bool isLetter(char16_t c);

// The no-break space of French typesetting (before ; : ! ? », after «).
inline constexpr char16_t noBreakSpace = u'\u00A0';

// True for the space and the no-break space: both are blank, take a plain
// word gap and separate words for drawing and look-up; only the space lets a
// display line break (see splitWords).
constexpr bool isSpace(char16_t c) {
    return c == u' ' || c == noBreakSpace;
}
