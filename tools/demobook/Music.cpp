#include "tools/demobook/Music.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace demobook {

namespace {

constexpr double kBarSeconds = 4.0;  // four beats at 60 a minute
constexpr double kFadeInSeconds = 3.0;
constexpr double kFadeOutSeconds = 5.0;

double pitch(int midi) {
    return 440.0 * std::pow(2.0, (midi - 69) / 12.0);
}

// The progression, one chord a bar: F, Dm, Bb, C, F, Am, Gm, C. Each chord
// as root, third and fifth (MIDI numbers in the octave below middle C).
const int kChords[8][3] = {{53, 57, 60}, {50, 53, 57}, {46, 50, 53}, {48, 52, 55},
                           {53, 57, 60}, {57, 60, 64}, {55, 58, 62}, {48, 52, 55}};
const int kHome[3] = {53, 57, 60};

// The music box's eighth notes over a bar: which chord tone, and in which
// octave above the pad; every other time round the progression, the figure
// turns downwards.
const int kPatterns[2][8][2] = {
    {{0, 2}, {2, 2}, {1, 3}, {2, 2}, {0, 3}, {2, 2}, {1, 3}, {2, 2}},
    {{0, 3}, {2, 2}, {1, 2}, {2, 2}, {1, 3}, {0, 3}, {2, 2}, {1, 2}},
};

void addTone(std::vector<double>& out, double at, double seconds, double hz, double gain,
             double attack, double decay, bool bright) {
    auto from = static_cast<std::int64_t>(at * kSampleRate);
    auto count = static_cast<std::int64_t>(seconds * kSampleRate);
    const auto size = static_cast<std::int64_t>(out.size());
    for (std::int64_t k = 0; k < count && from + k < size; ++k) {
        if (from + k < 0) {
            continue;
        }
        double t = static_cast<double>(k) / kSampleRate;
        double envelope = std::min(1.0, t / attack) * std::exp(-t / decay);
        // Let the tail die smoothly at the note's end.
        double left = seconds - t;
        if (left < 0.3) {
            envelope *= left / 0.3;
        }
        double phase = 2 * M_PI * hz * t;
        double v = std::sin(phase);
        if (bright) {
            v += 0.25 * std::sin(2 * phase) + 0.08 * std::sin(3 * phase);
        }
        out[static_cast<size_t>(from + k)] += gain * envelope * v;
    }
}

}  // namespace

Samples interlude(std::int64_t length) {
    std::vector<double> mix(static_cast<size_t>(std::max<std::int64_t>(0, length)), 0.0);
    const double seconds = static_cast<double>(length) / kSampleRate;
    const int bars = std::max(1, static_cast<int>(std::ceil(seconds / kBarSeconds)));
    for (int bar = 0; bar < bars; ++bar) {
        const bool last = bar == bars - 1;
        const int* chord = last ? kHome : kChords[bar % 8];
        const double at = bar * kBarSeconds;
        // The pad: the chord held softly through the bar, rising and falling.
        for (int k = 0; k < 3; ++k) {
            addTone(mix, at - 0.5, kBarSeconds + 1.0, pitch(chord[k]), 0.16, 1.2, 6.0, false);
        }
        // A low root on the bar's first beat.
        addTone(mix, at, kBarSeconds, pitch(chord[0] - 12), 0.22, 0.02, 1.6, false);
        // The music box, lighter on the off-beats; the last bar rings its chord once.
        int notes = last ? 1 : 8;
        for (int e = 0; e < notes; ++e) {
            const int(&note)[2] = kPatterns[(bar / 8) % 2][e];
            int midi = chord[note[0]] + 12 * (note[1] - 1);
            double gain = (e % 2 == 0 ? 0.30 : 0.20) * (e == 0 ? 1.2 : 1.0);
            addTone(mix, at + 0.5 * e, last ? kBarSeconds : 2.0, pitch(midi), gain, 0.004, 0.7,
                    true);
        }
    }
    double peak = 1e-9;
    for (size_t i = 0; i < mix.size(); ++i) {
        double t = static_cast<double>(i) / kSampleRate;
        double fade = std::min({1.0, t / kFadeInSeconds, (seconds - t) / kFadeOutSeconds});
        fade = std::max(0.0, fade);
        // Raised-cosine fades.
        mix[i] *= 0.5 - 0.5 * std::cos(M_PI * fade);
        peak = std::max(peak, std::abs(mix[i]));
    }
    Samples out(mix.size());
    for (size_t i = 0; i < mix.size(); ++i) {
        out[i] = static_cast<std::int16_t>(std::lround(mix[i] / peak * kInterludePeak));
    }
    return out;
}

}  // namespace demobook
