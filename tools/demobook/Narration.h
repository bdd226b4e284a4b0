#pragma once
// The chapters read aloud. espeak-ng speaks every sentence whole (a passage
// of sentences at a time, so that it also leaves its own pauses between
// sentences and paragraphs), and its word timing tells where each phrase
// begins and ends. Most of the book is read at one learner's speed with the
// voice's pauses; where the book's fixed rows fix a time, the passage before
// it takes the slowest speed that reaches it, and its pauses stretch by the
// little that is left.

#include <cstdint>
#include <string>
#include <vector>

#include "tools/demobook/Book.h"
#include "tools/demobook/Voice.h"

namespace demobook {

// A learner's pace: about 18 characters a second, where espeak-ng's usual
// 175 words a minute speak about 23.
constexpr int kBaseSpeed = 135;

// A fragment's range starts this long before its voice and ends this long
// after it.
constexpr int kLeadMs = 20;
constexpr int kTailMs = 20;

// A sample at least this loud is voice; quieter ones at a phrase's edges
// belong to the pause.
constexpr int kVoicedLevel = 100;

struct SpokenSentence {
    int speed = 0;
    Samples clip;                         // from its first word's sound to its last voiced sample
    std::vector<std::int64_t> phraseOn;   // per phrase: where its first word begins in clip
    std::vector<std::int64_t> phraseOff;  // per phrase: just past its last voiced sample
    std::int64_t pauseAfter = 0;          // the voice's pause before the chapter's next sentence
    std::int64_t at = 0;                  // where the clip lies in the chapter's recording
};

struct Narration {
    std::vector<SpokenSentence> sentences;  // one per book sentence

    // Where phrase p's voice begins and ends in its chapter's recording.
    std::int64_t onset(const Book& book, int p) const;
    std::int64_t voicedEnd(const Book& book, int p) const;
};

// Speaks every sentence and places it in its chapter. Returns false (with a
// message on stderr) when the voice fails or the fixed times cannot be met.
bool narrate(const Book& book, Narration& narration);

// Places the spoken sentences again, after a clip changed.
bool placeSentences(const Book& book, Narration& narration);

// Shortens phrase p's voice to `length` samples, keeping its pitch.
void shortenPhrase(const Book& book, Narration& narration, int p, std::int64_t length);

// Where the narration leaves the usual speed (the passages that reach a
// fixed time), e.g. "... chapter 27: 1 at 135 wpm, 69 at 148 wpm".
std::string speedSummary(const Book& book, const Narration& narration);

// Sample positions and times.
inline std::int64_t samplesFromMs(std::int64_t ms) {
    return (ms * kSampleRate + 999) / 1000;  // the first sample at or after ms
}
inline double msFromSamples(std::int64_t samples) {
    return static_cast<double>(samples) * 1000.0 / kSampleRate;
}

}  // namespace demobook
