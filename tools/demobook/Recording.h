#pragma once
// The chapter recordings: every sentence's voice where the narration placed
// it, a short quiet interlude in the book's long pauses, silence elsewhere.

#include <string>

#include "tools/demobook/Book.h"
#include "tools/demobook/Narration.h"

namespace demobook {

// A pause between fragments, or a fragment's range after its voice, at
// least this long holds an interlude.
constexpr int kInterludeMinMs = 20000;

// Writes the WAV file of one chapter (1-based). Returns false with a message.
bool writeChapterRecording(const Book& book, const Narration& narration, int chapter,
                           const std::string& path, std::string& error);

}  // namespace demobook
