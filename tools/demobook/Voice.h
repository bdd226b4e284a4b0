#pragma once
// espeak-ng's French voice, through its library: the speech of a text with
// where each word begins in it, so that a sentence can be spoken whole and
// still be cut into its phrases.

#include <cstdint>
#include <string>
#include <vector>

namespace demobook {

constexpr int kSampleRate = 22050;  // mono, 16-bit: espeak-ng's own format

// espeak-ng's range of speeds, in words per minute.
constexpr int kSlowestSpeed = 80;
constexpr int kFastestSpeed = 450;

using Samples = std::vector<std::int16_t>;

struct WordStart {
    int unit = 0;         // index of the word's first unit in the spoken text
    std::int64_t sample;  // where its sound begins
};

struct Speech {
    Samples samples;
    std::vector<WordStart> words;  // in the order spoken
};

// Opens the voice once for the process; false (with a message) when the
// library or its French voice is missing. Not thread-safe: the library keeps
// one state for the whole process, so speak from one thread at a time.
bool openVoice(std::string& error);
void closeVoice();

// espeak-ng's version, e.g. "1.51".
std::string voiceVersion();

// Speaks `text` (characters of the Basic Multilingual Plane only) at `speed`
// words per minute. A blank line between two paragraphs gives the pause of a
// paragraph; no-break spaces are read as spaces.
bool speak(const std::u16string& text, int speed, Speech& out);

}  // namespace demobook
