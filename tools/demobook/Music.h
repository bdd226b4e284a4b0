#pragma once
// A short, quiet piece for the book's long pauses (the music after a title,
// before the closing sentence and after it): a music box arpeggiating a
// slow progression in F major over a soft pad, fading in and out, always
// far quieter than the voice.

#include <cstdint>

#include "tools/demobook/Voice.h"

namespace demobook {

// The loudest sample of the music; speech is far louder (its peaks pass
// 10000), so the two are told apart by level alone.
constexpr int kInterludePeak = 700;

// The piece, `length` samples long (at least a few seconds), ending on its
// home chord.
Samples interlude(std::int64_t length);

}  // namespace demobook
