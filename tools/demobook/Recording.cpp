/*
 * Builds one chapter's mono 16-bit PCM track and writes it as a WAV file. The track runs from zero
 * to the last fragment's end plus kEndMs. Each sentence's clip is copied in at the sample offset
 * the Narration gave it, and every clip must start at or after the previous one's end. Interludes
 * from Music then fill the long silent spans, and the samples follow a fixed WAV header.
 */
#include "tools/demobook/Recording.h"

#include <algorithm>
#include <fstream>

#include "tools/demobook/Bytes.h"
#include "tools/demobook/Music.h"

namespace demobook {

namespace {

constexpr int kEndMs = 1500;             // silence after the last fragment
constexpr int kInterludeAirMs = 800;     // silence between a voice and the music
constexpr int kInterludeMarginMs = 500;  // silence between the music and a range's edge

// Mixes an interlude over [fromMs, toMs) of a track that is silent there.
void addInterlude(Samples& track, int fromMs, int toMs) {
    std::int64_t from = samplesFromMs(fromMs);
    // The end is clipped to the track length. A span that starts past the track gives a negative
    // length and is skipped by the check below.
    std::int64_t to = std::min<std::int64_t>(samplesFromMs(toMs), track.size());
    // Spans shorter than half of kInterludeMinMs get no music. For example, a 20000 ms pause minus
    // two 500 ms margins leaves 19000 ms, which passes the 10000 ms floor.
    if (to - from < samplesFromMs(kInterludeMinMs / 2)) {
        return;
    }
    Samples music = interlude(to - from);
    // Copies over the span rather than summing, so the range must hold no voice.
    std::copy(music.begin(), music.end(), track.begin() + from);
}

}  // namespace

bool writeChapterRecording(const Book& book, const Narration& narration, int chapter,
                           const std::string& path, std::string& error) {
    const Chapter& ch = book.chapters[chapter - 1];
    const Fragment& lastFragment = book.fragments[ch.firstFragment + ch.fragmentCount - 1];
    // The track is sized from the chapter's last fragment, plus kEndMs of silence after it.
    Samples track(static_cast<size_t>(samplesFromMs(lastFragment.endMs + kEndMs)), 0);
    std::int64_t previousEnd = 0;
    for (int s = ch.firstSentence; s < ch.firstSentence + ch.sentenceCount; ++s) {
        const SpokenSentence& sp = narration.sentences[s];
        std::int64_t end = sp.at + static_cast<std::int64_t>(sp.clip.size());
        // Each clip must begin at or after the previous clip's end and finish inside the track.
        // Any overlap or overrun fails the whole chapter.
        if (sp.at < previousEnd || end > static_cast<std::int64_t>(track.size())) {
            error = "sentence " + std::to_string(s) + " does not fit its place in chapter " +
                    std::to_string(chapter);
            return false;
        }
        std::copy(sp.clip.begin(), sp.clip.end(), track.begin() + sp.at);
        previousEnd = end;
    }
    // Music in the long pauses between fragments and after a voice whose
    // range lasts long past it.
    for (int i = ch.firstFragment; i < ch.firstFragment + ch.fragmentCount; ++i) {
        const Fragment& f = book.fragments[i];
        // The voice's end is the narration's last voiced sample of the fragment's last phrase,
        // converted back to milliseconds.
        int voiceEnd = static_cast<int>(msFromSamples(narration.voicedEnd(book, f.lastPhrase)));
        if (f.endMs - voiceEnd >= kInterludeMinMs) {
            addInterlude(track, voiceEnd + kInterludeAirMs, f.endMs - kInterludeMarginMs);
        }
        if (i + 1 < ch.firstFragment + ch.fragmentCount &&
            book.fragments[i + 1].startMs - f.endMs >= kInterludeMinMs) {
            addInterlude(track, f.endMs + kInterludeMarginMs,
                         book.fragments[i + 1].startMs - kInterludeMarginMs);
        }
    }
    std::string wav;
    auto dataBytes = static_cast<std::uint32_t>(track.size() * 2);
    wav += "RIFF";
    // RIFF size is everything after this field: "WAVE" (4), the fmt chunk with its header (8 + 18
    // = 26), and the data chunk header (8) plus the samples.
    put32(wav, 4 + 26 + 8 + dataBytes);
    wav += "WAVEfmt ";
    // The 18-byte fmt body ends with a zero extension size, written below after the bits per
    // sample.
    put32(wav, 18);
    put16(wav, 1);  // PCM
    put16(wav, 1);  // mono
    put32(wav, kSampleRate);
    put32(wav, kSampleRate * 2);
    put16(wav, 2);
    put16(wav, 16);
    put16(wav, 0);
    wav += "data";
    put32(wav, dataBytes);
    for (std::int16_t v : track) {
        put16(wav, static_cast<std::uint16_t>(v));
    }
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(wav.data(), static_cast<std::streamsize>(wav.size()));
    if (!out) {
        error = "cannot write " + path;
        return false;
    }
    return true;
}

}  // namespace demobook
