#pragma once
// The chapter recordings: espeak-ng's French voice says each fragment inside
// the fragment's time range, sped up where the range is short; silence
// everywhere else.

#include <string>

#include "tools/demobook/Book.h"

namespace demobook {

constexpr int kSampleRate = 22050;  // mono, 16-bit: espeak-ng's own format

// Writes the WAV file of one chapter (1-based). Returns false with a message.
bool writeChapterRecording(const Book& book, int chapter, const std::string& path,
                           std::string& error);

// How many fragments needed speeding up so far (for the generator's report).
std::string speechSummary();

}  // namespace demobook
