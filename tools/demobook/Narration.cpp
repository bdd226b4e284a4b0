/*
 * Turns the book's sentences into placed speech. makePlan splits each chapter into items: single
 * sentences that hold a fixed row, and runs of free sentences that end freely, before a fixed row,
 * or at an anchor time. narrate speaks each item through speak, choosing the slowest speed at
 * which a row fits its range or a run reaches its end point, and cuts the speech into per-sentence
 * clips with phrase onsets and voiced ends. Items are placed in chapter order, because each run
 * measures its start from where the item before it ends. placeSentences redoes that placement from
 * the clips alone, and shortenPhrase compresses one phrase inside its clip.
 */
#include "tools/demobook/Narration.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <iostream>
#include <map>
#include <string>

#include "tools/demobook/Figures.h"
#include "tools/demobook/Unicode.h"

namespace demobook {

namespace {

// The first sample at or before a time.
std::int64_t samplesBefore(std::int64_t ms) {
    // Multiplying before dividing keeps the millisecond precision, and the integer division rounds
    // down for non-negative times, so the sample never lies after the time.
    return ms * kSampleRate / 1000;
}

// One step of a chapter's reading: a sentence that holds a fixed row (its
// voice starts at the row's time) or a run of free sentences between them.
struct Item {
    int first = 0;  // sentences first..last
    int last = 0;
    // Non-null marks a fixed sentence; such an item always has first == last.
    const FixedRow* row = nullptr;  // a fixed sentence's row
    int rowLastPhrase = 0;          // the row's last phrase
    // Free runs keep their natural length; BeforeFixed runs must end before nextRow's voice;
    // AtAnchor runs are stretched so that their last clip ends exactly at endAnchor.
    enum class End { Free, BeforeFixed, AtAnchor } end = End::Free;
    const FixedRow* nextRow = nullptr;  // BeforeFixed: the row whose voice follows
    std::int64_t endAnchor = 0;         // AtAnchor: where the run's voice ends
};

struct Plan {
    std::vector<std::vector<Item>> chapters;
};

bool makePlan(const Book& book, Plan& plan) {
    std::map<int, const FixedRow*> fixedOf;  // sentence -> row
    std::map<int, int> rowLast;              // sentence -> the row's last phrase
    std::map<int, std::int64_t> endAnchor;   // sentence -> where its voice must end
    // The loop keeps the last phrase with the row's line and first unit, so p is -1 when no phrase
    // starts where the row starts.
    for (const FixedRow& row : kFixedRows) {
        int p = -1;
        for (size_t k = 0; k < book.phrases.size(); ++k) {
            if (book.phrases[k].line == row.line && book.phrases[k].first == row.first) {
                p = static_cast<int>(k);
            }
        }
        int q = -1;
        if (p >= 0) {
            const Sentence& s = book.sentences[book.phrases[p].sentence];
            // The condition s.firstPhrase == p stops the loop at once unless p opens its sentence,
            // so q stays -1 and the row is refused when it starts mid-sentence; otherwise q is the
            // phrase of that sentence that ends at row.last.
            for (int k = p; k <= s.lastPhrase && s.firstPhrase == p; ++k) {
                if (book.phrases[k].last == row.last) {
                    q = k;
                }
            }
        }
        if (q < 0) {
            std::cerr << "row " << row.index << " (line " << row.line << ", " << row.first << "-"
                      << row.last << ") is not the beginning of a sentence in the sources\n";
            return false;
        }
        int s = book.phrases[p].sentence;
        fixedOf[s] = &row;
        rowLast[s] = q;
        // For the closing row, the sentence before it gets an anchor so that its fragment, tail
        // included, ends kClosingGapMs before the row starts.
        if (row.index == kBookFragments - 1 && s > 0) {
            endAnchor[s - 1] = samplesBefore(row.startMs - kClosingGapMs - kTailMs);
        }
    }
    // The longest chapter's last sentence is anchored so that its fragment, tail included, ends at
    // kLongestChapterEndMs.
    const Chapter& longest = book.chapters[kLongestChapter - 1];
    endAnchor[longest.firstSentence + longest.sentenceCount - 1] =
        samplesBefore(kLongestChapterEndMs - kTailMs);

    // Chapters are indexed by number - 1, so their numbers must run from 1 without gaps.
    plan.chapters.assign(book.chapters.size(), {});
    for (const Chapter& ch : book.chapters) {
        auto& items = plan.chapters[ch.number - 1];
        bool open = false;
        for (int s = ch.firstSentence; s < ch.firstSentence + ch.sentenceCount; ++s) {
            auto fixed = fixedOf.find(s);
            if (fixed != fixedOf.end()) {
                // A fixed sentence closes the open run, which must then end before the row's
                // voice.
                if (open) {
                    items.back().end = Item::End::BeforeFixed;
                    items.back().nextRow = fixed->second;
                    open = false;
                }
                // A chapter's first run would start at the chapter's start time, so a row that
                // opens a chapter must start at that same time.
                if (s == ch.firstSentence &&
                    fixed->second->startMs != kChapterStartMs[ch.number - 1]) {
                    std::cerr << "row " << fixed->second->index << " starts chapter " << ch.number
                              << " at another time than the chapter's start\n";
                    return false;
                }
                Item item;
                item.first = item.last = s;
                item.row = fixed->second;
                item.rowLastPhrase = rowLast[s];
                items.push_back(item);
                continue;
            }
            // Consecutive free sentences extend one open run.
            if (!open) {
                Item item;
                item.first = s;
                items.push_back(item);
                open = true;
            }
            items.back().last = s;
            auto anchor = endAnchor.find(s);
            // An anchored sentence closes its run; any free sentences after it open a new run.
            if (anchor != endAnchor.end()) {
                items.back().end = Item::End::AtAnchor;
                items.back().endAnchor = anchor->second;
                open = false;
            }
        }
    }
    // Fixed sentences skip the anchor lookup above, so an anchor on one would be ignored silently;
    // it is refused instead.
    for (auto& [s, anchor] : endAnchor) {
        if (fixedOf.count(s)) {
            std::cerr << "sentence " << s << " is both fixed and the end of a timed passage\n";
            return false;
        }
    }
    return true;
}

// What the voice reads for sentence s, appended to `text`, with the line unit
// each of its units stands for appended to `units`. A heading is read as a
// heading: its number as French counts chapters ("Chapitre 2"; the voice
// would read the numeral "II" as "deux romain") and its label ended by a
// full stop, so that the label closes and the voice pauses before the title.
void appendSpoken(const Book& book, int s, std::u16string& text, std::vector<int>& units) {
    // units maps each character of text to the line unit it reads, which lets word timings be
    // traced back to phrases.
    const Sentence& st = book.sentences[s];
    const Line& line = book.lines[st.line];
    const Heading& h = line.headingParts;
    for (int u = st.first; u <= st.last; ++u) {
        if (line.heading && u == h.numeralFirst) {
            // Every digit of the chapter number maps to the numeral's first unit.
            for (char c : std::to_string(h.number)) {
                text.push_back(static_cast<char16_t>(c));
                units.push_back(u);
            }
            // Jumping to numeralLast lets the loop's increment resume just after the numeral.
            u = h.numeralLast;
            continue;
        }
        if (line.heading && u == h.colon - 1) {
            continue;  // the space before the colon
        }
        text.push_back(line.heading && u == h.colon ? u'.' : line.text[u]);
        units.push_back(u);
    }
}

// Speaks sentences first..last (and the first words of `lookahead`, when it
// is not -1, to learn the pause before it) as one passage, and cuts the
// speech into the sentences' clips and phrases.
bool speakPassage(const Book& book, int first, int last, int lookahead, int speed,
                  std::vector<SpokenSentence>& out) {
    std::u16string text;
    std::vector<int> units, owners;  // per unit of text: the line unit and sentence it reads
    // The lookahead sentence is spoken only to learn the pause before it; it gets no clip.
    int end = lookahead >= 0 ? lookahead : last;
    for (int s = first; s <= end; ++s) {
        if (s > first) {
            // Sentences of one line are joined by a space, sentences of different lines by a blank
            // line; gap characters map to no line unit (-1).
            const std::u16string gap =
                book.sentences[s].line == book.sentences[s - 1].line ? u" " : u"\n\n";
            text += gap;
            units.insert(units.end(), gap.size(), -1);
        }
        appendSpoken(book, s, text, units);
        // Only the entries just added take sentence s, so owners stays aligned with units.
        owners.resize(units.size(), s);
    }
    Speech speech;
    if (!speak(text, speed, speech)) {
        std::cerr << "espeak-ng failed on sentences " << first << ".." << end << "\n";
        return false;
    }
    // Where each phrase's first word begins, for sentences first..end.
    std::vector<std::int64_t> onsets;
    std::vector<int> owner;  // the sentence of each entry
    for (int s = first; s <= end; ++s) {
        const Sentence& st = book.sentences[s];
        // Of the lookahead sentence only its first phrase's onset is needed.
        int lastPhrase = s == lookahead ? st.firstPhrase : st.lastPhrase;
        for (int p = st.firstPhrase; p <= lastPhrase; ++p) {
            const Phrase& ph = book.phrases[p];
            std::int64_t at = -1;
            // A phrase begins at the first word whose text unit belongs to sentence s and falls
            // inside the phrase's units.
            for (const WordStart& w : speech.words) {
                if (w.unit >= 0 && w.unit < static_cast<int>(units.size()) && owners[w.unit] == s &&
                    units[w.unit] >= ph.first && units[w.unit] <= ph.last) {
                    at = w.sample;
                    break;
                }
            }
            // Onsets must not go backwards; a missing or earlier onset means the timing cannot be
            // trusted to cut phrases.
            if (at < 0 || (!onsets.empty() && at < onsets.back())) {
                std::cerr << "espeak-ng gave no word timing for phrase " << p << " \""
                          << utf16ToUtf8(ph.text) << "\"\n";
                return false;
            }
            onsets.push_back(at);
            owner.push_back(s);
        }
    }
    const Samples& x = speech.samples;
    const auto total = static_cast<std::int64_t>(x.size());
    std::vector<std::int64_t> offs(onsets.size(), 0);
    for (size_t k = 0; k < onsets.size(); ++k) {
        // A phrase's voiced end is found by walking back from the next onset (or the end of the
        // speech) over samples quieter than kVoicedLevel.
        std::int64_t limit = k + 1 < onsets.size() ? onsets[k + 1] : total;
        std::int64_t e = limit;
        while (e > onsets[k] && std::abs(static_cast<int>(x[e - 1])) < kVoicedLevel) {
            --e;
        }
        // A phrase with no voiced sample is refused, except the lookahead's, whose voiced end is
        // never used.
        if (e == onsets[k] && owner[k] != lookahead) {
            std::cerr << "espeak-ng said nothing for phrase " << k << " of sentences " << first
                      << ".." << last << "\n";
            return false;
        }
        offs[k] = e;
    }
    // out holds only first..last; the lookahead's entry in onsets serves as the next onset for the
    // last sentence.
    out.assign(last - first + 1, SpokenSentence{});
    size_t k = 0;
    for (int s = first; s <= last; ++s) {
        const Sentence& st = book.sentences[s];
        SpokenSentence& sp = out[s - first];
        sp.speed = speed;
        std::int64_t from = onsets[k];
        // k indexes the sentence's first phrase in onsets, so the clip runs from its first onset
        // to its last phrase's voiced end.
        std::int64_t to = offs[k + (st.lastPhrase - st.firstPhrase)];
        sp.clip.assign(x.begin() + from, x.begin() + to);
        for (int p = st.firstPhrase; p <= st.lastPhrase; ++p, ++k) {
            sp.phraseOn.push_back(onsets[k] - from);
            sp.phraseOff.push_back(offs[k] - from);
            // The pause after a phrase is silence, not the voice's faint rest.
            if (p < st.lastPhrase) {
                std::fill(sp.clip.begin() + (offs[k] - from),
                          sp.clip.begin() + (onsets[k + 1] - from), 0);
            }
        }
        // The pause after a sentence is the next onset minus its clip's end; for example a next
        // onset at 5000 and an end at 4200 give 800. It is 0 when nothing follows.
        sp.pauseAfter = k < onsets.size() ? onsets[k] - to : 0;
    }
    return true;
}

// The run's length from the end of the item before it to its end point:
// its voices and the pauses around them.
std::int64_t runLength(const Item& item, const SpokenSentence* spoken, std::int64_t pauseBefore,
                       std::int64_t& clips, std::int64_t& pauses) {
    // Example: pauseBefore 200, clips of 1000 and 2000 with 300 between them give 3500; the last
    // sentence's pause counts only in a BeforeFixed run, where it leads into the row.
    clips = 0;
    pauses = pauseBefore;
    const int count = item.last - item.first + 1;
    for (int k = 0; k < count; ++k) {
        clips += static_cast<std::int64_t>(spoken[k].clip.size());
        if (k + 1 < count || item.end == Item::End::BeforeFixed) {
            pauses += spoken[k].pauseAfter;
        }
    }
    return clips + pauses;
}

// A row's startMs marks its fragment's start; the voice begins kLeadMs later.
std::int64_t onsetOfRow(const FixedRow& row) {
    return samplesFromMs(row.startMs + kLeadMs);
}

// Where the item after `items[i]` may start counting from, and the pause the
// voice leaves before it.
void afterItem(const std::vector<Item>& items, size_t i, const std::vector<SpokenSentence>& all,
               std::int64_t& cursor, std::int64_t& pause) {
    const Item& prev = items[i];
    const SpokenSentence& s = all[prev.last];
    // The previous item's voice ends here; its last sentence's pauseAfter is the natural gap
    // before the next item.
    cursor = s.at + static_cast<std::int64_t>(s.clip.size());
    if (prev.row != nullptr) {
        // A fixed row may last longer than its voice (a title followed by music).
        cursor = std::max(cursor, samplesBefore(prev.row->endMs - kTailMs));
    }
    pause = s.pauseAfter;
}

// The start point and end point of run i of a chapter.
void runSpan(const Chapter& ch, const std::vector<Item>& items, size_t i,
             const std::vector<SpokenSentence>& all, std::int64_t& t0, std::int64_t& pauseBefore,
             std::int64_t& t1) {
    const Item& item = items[i];
    // A chapter's first item starts at the chapter's start plus the lead, with no pause before it.
    if (i == 0) {
        t0 = samplesFromMs(kChapterStartMs[ch.number - 1] + kLeadMs);
        pauseBefore = 0;
    } else {
        afterItem(items, i - 1, all, t0, pauseBefore);
    }
    // t1 stays -1 for Free runs, which have no end point.
    t1 = -1;
    if (item.end == Item::End::BeforeFixed) {
        t1 = onsetOfRow(*item.nextRow);
    } else if (item.end == Item::End::AtAnchor) {
        t1 = item.endAnchor;
    }
}

// Places the sentences of one chapter.
bool placeChapter(const Chapter& ch, const std::vector<Item>& items,
                  std::vector<SpokenSentence>& all) {
    for (size_t i = 0; i < items.size(); ++i) {
        const Item& item = items[i];
        if (item.row != nullptr) {
            // A fixed sentence sits at its row's onset and must start after the voice before it
            // has ended.
            all[item.first].at = onsetOfRow(*item.row);
            const SpokenSentence* prev = i > 0 ? &all[items[i - 1].last] : nullptr;
            if (prev != nullptr &&
                all[item.first].at <= prev->at + static_cast<std::int64_t>(prev->clip.size())) {
                std::cerr << "row " << item.row->index
                          << " starts before the voice before it ends\n";
                return false;
            }
            continue;
        }
        std::int64_t t0 = 0, pauseBefore = 0, t1 = -1;
        runSpan(ch, items, i, all, t0, pauseBefore, t1);
        std::int64_t clips = 0, pauses = 0;
        std::int64_t natural = runLength(item, &all[item.first], pauseBefore, clips, pauses);
        double stretch = 1.0;
        if (t1 >= 0) {
            // The run may not exceed its span; with no pauses to stretch it must match the span
            // exactly.
            if (natural > t1 - t0 || (pauses == 0 && natural != t1 - t0)) {
                std::cerr << "chapter " << ch.number << ": sentences " << item.first << ".."
                          << item.last << " do not fit before their fixed time\n";
                return false;
            }
            // Only pauses stretch: a span of 4000 with clips of 3000 and pauses of 500 gives a
            // stretch of 2.0, turning the pauses into 1000.
            stretch = pauses > 0 ? static_cast<double>(t1 - t0 - clips) / pauses : 1.0;
        }
        // The cursor stays a double and each start is rounded separately, so rounding does not
        // pile up along the run.
        double cursor = static_cast<double>(t0) + static_cast<double>(pauseBefore) * stretch;
        for (int s = item.first; s <= item.last; ++s) {
            SpokenSentence& sp = all[s];
            sp.at = std::llround(cursor);
            cursor +=
                static_cast<double>(sp.clip.size()) + static_cast<double>(sp.pauseAfter) * stretch;
        }
        // Pinning the last clip to end at the anchor removes the rounding left by the stretch;
        // runLength left out the last pause, so the stretched cursor already lands near t1.
        if (item.end == Item::End::AtAnchor) {
            SpokenSentence& lastOne = all[item.last];
            lastOne.at = t1 - static_cast<std::int64_t>(lastOne.clip.size());
        }
    }
    return true;
}

// The slowest speed in [from, kFastestSpeed] for which `fits` holds, looked
// for around `guess` (speech only gets shorter as the speed rises). Returns
// -1 when even the fastest does not fit.
template <typename Fits>
int slowestFitting(int from, int guess, Fits fits) {
    // Gallops from guess with doubling steps until one side fails, then bisects with lo failing
    // and hi fitting; this assumes fits holds for every speed above one that fits.
    guess = std::clamp(guess, from, kFastestSpeed);
    int lo = guess, hi = guess;  // lo: fails (or is `from`), hi: fits
    if (fits(guess)) {
        for (int step = 1; lo > from; step *= 2) {
            lo = std::max(from, hi - step);
            if (!fits(lo)) {
                break;
            }
            hi = lo;
        }
        // lo == hi only when `from` itself was tried and fits.
        if (lo == hi) {
            return hi;  // `from` itself fits
        }
    } else {
        // The upward gallop gives up once the fastest speed has been tried and failed.
        for (int step = 1;; step *= 2) {
            if (hi == kFastestSpeed) {
                return -1;
            }
            lo = hi;
            hi = std::min(kFastestSpeed, hi + step);
            if (fits(hi)) {
                break;
            }
        }
    }
    while (hi - lo > 1) {
        int mid = (lo + hi) / 2;
        (fits(mid) ? hi : lo) = mid;
    }
    return hi;
}

// Shortens speech to `length` samples by overlap-add of windowed frames,
// keeping its pitch.
Samples compress(const Samples& in, size_t length) {
    const size_t frame = 256, hop = frame / 2;
    // Speech already short enough, or too short for one frame, is only cut or zero-padded to
    // length.
    if (in.size() <= length || length < frame) {
        Samples s = in;
        s.resize(length);
        return s;
    }
    // The ratio makes the last output frame read the last input frame; for example 10256 samples
    // into 5256 give 2.0.
    double ratio = static_cast<double>(in.size() - frame) / static_cast<double>(length - frame);
    std::vector<double> acc(length + frame, 0.0), weight(length + frame, 0.0);
    // Frames start every hop (128 samples) in the output, each read from its scaled place in the
    // input under a Hann window.
    for (size_t o = 0; o + frame <= length + hop; o += hop) {
        auto src = static_cast<size_t>(static_cast<double>(o) * ratio);
        for (size_t k = 0; k < frame && o + k < acc.size(); ++k) {
            double w = 0.5 - 0.5 * std::cos(2 * M_PI * (static_cast<double>(k) + 0.5) / frame);
            double v = src + k < in.size() ? in[src + k] : 0.0;
            acc[o + k] += v * w;
            weight[o + k] += w;
        }
    }
    Samples s(length);
    for (size_t i = 0; i < length; ++i) {
        // Dividing by the summed window weights restores the level where frames overlap.
        double v = weight[i] > 1e-6 ? acc[i] / weight[i] : 0.0;
        s[i] = static_cast<std::int16_t>(std::clamp(v, -32768.0, 32767.0));
    }
    // Short fades, so that the cut voice never clicks.
    size_t fade = std::min<size_t>(length / 4, kSampleRate / 400);
    for (size_t k = 0; k < fade; ++k) {
        double g = static_cast<double>(k) / static_cast<double>(fade);
        s[k] = static_cast<std::int16_t>(s[k] * g);
        s[length - 1 - k] = static_cast<std::int16_t>(s[length - 1 - k] * g);
    }
    return s;
}

}  // namespace

// A phrase's onset is its sentence's placed start plus the phrase's offset in the clip.
std::int64_t Narration::onset(const Book& book, int p) const {
    const Phrase& ph = book.phrases[p];
    const SpokenSentence& s = sentences[ph.sentence];
    return s.at + s.phraseOn[p - book.sentences[ph.sentence].firstPhrase];
}

std::int64_t Narration::voicedEnd(const Book& book, int p) const {
    const Phrase& ph = book.phrases[p];
    const SpokenSentence& s = sentences[ph.sentence];
    return s.at + s.phraseOff[p - book.sentences[ph.sentence].firstPhrase];
}

bool narrate(const Book& book, Narration& narration) {
    Plan plan;
    if (!makePlan(book, plan)) {
        return false;
    }
    auto& all = narration.sentences;
    all.assign(book.sentences.size(), SpokenSentence{});
    for (const Chapter& ch : book.chapters) {
        const auto& items = plan.chapters[ch.number - 1];
        int chapterEnd = ch.firstSentence + ch.sentenceCount;
        for (size_t i = 0; i < items.size(); ++i) {
            const Item& item = items[i];
            // The lookahead never crosses into the next chapter.
            int lookahead = item.last + 1 < chapterEnd ? item.last + 1 : -1;
            std::vector<SpokenSentence> spoken;
            bool ok = true;
            if (item.row != nullptr) {
                // The slowest speed, from the usual one up, at which the row's
                // phrases fit its range and the rest of the sentence starts after it.
                const FixedRow& row = *item.row;
                const Sentence& st = book.sentences[item.first];
                // k indexes the row's last phrase within the sentence, whose voiced end must fit
                // the room.
                int k = item.rowLastPhrase - st.firstPhrase;
                std::int64_t onsetAt = onsetOfRow(row);
                // room runs from the row's voice onset to the row's end minus the tail.
                std::int64_t room = samplesBefore(row.endMs - kTailMs) - onsetAt;
                std::map<int, std::vector<SpokenSentence>> tried;
                // Each speed is spoken once and cached in tried; a speak failure sets ok and
                // returns true, so the search ends and the failure is reported after it.
                auto fits = [&](int speed) {
                    auto& sp = tried[speed];
                    if (sp.empty() &&
                        !speakPassage(book, item.first, item.last, lookahead, speed, sp)) {
                        ok = false;
                        return true;
                    }
                    return sp[0].phraseOff[k] <= room;
                };
                // Searching from kBaseSpeed upwards keeps a fixed row never slower than the usual
                // speed.
                int speed = slowestFitting(kBaseSpeed, kBaseSpeed, fits);
                ok = ok && speed > 0;
                if (ok) {
                    spoken = std::move(tried[speed]);
                }
                // When the sentence goes on after the row, its next phrase must start no earlier
                // than the row's end plus the join pause and the lead.
                std::int64_t nextAt = samplesFromMs(row.endMs + kJoinMs + kLeadMs) - onsetAt;
                if (ok && item.rowLastPhrase < st.lastPhrase &&
                    spoken[0].phraseOn[k + 1] < nextAt) {
                    ok = false;
                }
                if (!ok) {
                    std::cerr << "row " << row.index << " cannot be spoken within its range\n";
                    return false;
                }
            } else if (item.end == Item::End::Free) {
                if (!speakPassage(book, item.first, item.last, lookahead, kBaseSpeed, spoken)) {
                    return false;
                }
            } else {
                // Runs that must reach a fixed time: the slowest speed that does.
                std::int64_t t0 = 0, pauseBefore = 0, t1 = 0;
                runSpan(ch, items, i, all, t0, pauseBefore, t1);
                std::map<int, std::vector<SpokenSentence>> tried;
                std::int64_t clips = 0, pauses = 0;
                auto length = [&](int speed) {
                    auto& sp = tried[speed];
                    if (sp.empty() &&
                        !speakPassage(book, item.first, item.last, lookahead, speed, sp)) {
                        ok = false;
                        return std::int64_t{0};
                    }
                    return runLength(item, sp.data(), pauseBefore, clips, pauses);
                };
                // Speech and its pauses shorten about as the speed rises.
                double atBase = static_cast<double>(length(kBaseSpeed));
                // The guess scales the base speed by how much the natural length overruns the
                // span: 12 s of speech for a 10 s span guesses 1.2 times the base.
                int guess = static_cast<int>(std::lround(kBaseSpeed * atBase / (t1 - t0)));
                // The search starts at kSlowestSpeed, so a run may be read slower than usual to
                // fill its span; placeChapter stretches its pauses for the rest.
                int speed = slowestFitting(kSlowestSpeed, guess,
                                           [&](int speed) { return length(speed) <= t1 - t0; });
                if (ok && speed > 0) {
                    spoken = std::move(tried[speed]);
                }
                if (!ok || speed < 0) {
                    std::cerr << "chapter " << ch.number << ": sentences " << item.first << ".."
                              << item.last << " cannot be spoken before their fixed time\n";
                    return false;
                }
            }
            // The item's clips are moved into their sentences' slots.
            std::move(spoken.begin(), spoken.end(), all.begin() + item.first);
            // Later items measure from this one's place.
            if (!placeChapter(ch, std::vector<Item>(items.begin(), items.begin() + i + 1), all)) {
                return false;
            }
        }
    }
    // A final pass places every chapter with all its clips known.
    return placeSentences(book, narration);
}

// Places every sentence from the clips already spoken, so lengths changed by shortenPhrase are
// taken into account when it runs again.
bool placeSentences(const Book& book, Narration& narration) {
    Plan plan;
    if (!makePlan(book, plan)) {
        return false;
    }
    for (const Chapter& ch : book.chapters) {
        if (!placeChapter(ch, plan.chapters[ch.number - 1], narration.sentences)) {
            return false;
        }
    }
    return true;
}

// Chapters read wholly at kBaseSpeed are left out; others list their sentence counts per speed,
// for example "chapter 3: 12 at 180 wpm".
std::string speedSummary(const Book& book, const Narration& narration) {
    std::string out;
    for (const Chapter& ch : book.chapters) {
        std::map<int, int> sentencesAt;  // speed -> sentences
        for (int s = ch.firstSentence; s < ch.firstSentence + ch.sentenceCount; ++s) {
            ++sentencesAt[narration.sentences[s].speed];
        }
        if (sentencesAt.size() == 1 && sentencesAt.begin()->first == kBaseSpeed) {
            continue;
        }
        out += out.empty() ? "" : "; ";
        out += "chapter " + std::to_string(ch.number) + ":";
        const char* separator = " ";
        for (const auto& [speed, count] : sentencesAt) {
            out += separator + std::to_string(count) + " at " + std::to_string(speed) + " wpm";
            separator = ", ";
        }
    }
    std::string base = std::to_string(kBaseSpeed) + " wpm";
    return out.empty() ? "every sentence at " + base : "sentences at " + base + " but in " + out;
}

// Only the voice between the phrase's onset and voiced end is compressed; the silence after it is
// kept and later phrases move earlier by the samples removed.
void shortenPhrase(const Book& book, Narration& narration, int p, std::int64_t length) {
    const Phrase& ph = book.phrases[p];
    SpokenSentence& s = narration.sentences[ph.sentence];
    size_t k = static_cast<size_t>(p - book.sentences[ph.sentence].firstPhrase);
    std::int64_t on = s.phraseOn[k], off = s.phraseOff[k];
    if (off - on <= length) {
        return;
    }
    Samples voice(s.clip.begin() + on, s.clip.begin() + off);
    Samples shorter = compress(voice, static_cast<size_t>(length));
    Samples clip(s.clip.begin(), s.clip.begin() + on);
    clip.insert(clip.end(), shorter.begin(), shorter.end());
    clip.insert(clip.end(), s.clip.begin() + off, s.clip.end());
    s.clip = std::move(clip);
    // The sentence's `at` is not changed here; the shorter clip affects other sentences' places
    // only when they are placed again.
    std::int64_t delta = (off - on) - length;
    s.phraseOff[k] = on + length;
    for (size_t j = k + 1; j < s.phraseOn.size(); ++j) {
        s.phraseOn[j] -= delta;
        s.phraseOff[j] -= delta;
    }
}

}  // namespace demobook
