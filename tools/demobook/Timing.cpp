#include "tools/demobook/Timing.h"

#include <algorithm>
#include <cmath>
#include <iostream>
#include <set>
#include <vector>

#include "tools/demobook/Figures.h"

namespace demobook {

namespace {

constexpr int kMinGapMs = 20;       // the least pause between two ranges that are not joined
constexpr int kShortestEdgeMs = 5;  // the shortest fragment's lead and tail

int floor10(double ms) {
    return static_cast<int>(std::floor(ms / 10.0 + 1e-9)) * 10;
}
int ceil10(double ms) {
    return static_cast<int>(std::ceil(ms / 10.0 - 1e-9)) * 10;
}

enum class Link { Gap, Join, Overlap };

}  // namespace

std::int64_t shortestVoiceSamples() {
    // Its range starts at most 10 ms before its lead; 1 ms to spare.
    return (kShortestMs - 2 * kShortestEdgeMs - 10 - 1) * kSampleRate / 1000;
}

bool assignTimes(Book& book, const Narration& narration, int shortest) {
    auto& f = book.fragments;
    const int n = static_cast<int>(f.size());
    std::vector<double> on(n), off(n);
    std::vector<int> start(n), end(n);
    std::vector<bool> fixedStart(n, false), fixedEnd(n, false);
    for (int i = 0; i < n; ++i) {
        on[i] = msFromSamples(narration.onset(book, f[i].firstPhrase));
        off[i] = msFromSamples(narration.voicedEnd(book, f[i].lastPhrase));
        start[i] = floor10(on[i] - kLeadMs);
        end[i] = ceil10(off[i] + kTailMs);
        if (shortest >= 0 && f[i].firstPhrase == shortest && f[i].lastPhrase == shortest) {
            start[i] = floor10(on[i] - kShortestEdgeMs);
            end[i] = start[i] + kShortestMs;
            fixedStart[i] = fixedEnd[i] = true;
        }
    }
    for (const FixedRow& row : kFixedRows) {
        start[row.index] = row.startMs;
        end[row.index] = row.endMs;
        fixedStart[row.index] = fixedEnd[row.index] = true;
    }
    for (const Chapter& ch : book.chapters) {
        if (start[ch.firstFragment] != kChapterStartMs[ch.number - 1]) {
            std::cerr << "chapter " << ch.number << " starts at " << start[ch.firstFragment]
                      << " ms\n";
            return false;
        }
        fixedStart[ch.firstFragment] = true;
    }
    auto sameChapter = [&](int i) { return i + 1 < n && f[i].chapter == f[i + 1].chapter; };

    // Neighbours whose voices leave no room for a pause between ranges are
    // joined; so are pairs fixed 10 ms apart.
    std::vector<Link> link(n, Link::Gap);  // link[i]: between i and i + 1
    int joined = 0;
    for (int i = 0; i + 1 < n; ++i) {
        if (sameChapter(i) && start[i + 1] - end[i] < kMinGapMs) {
            link[i] = Link::Join;
            ++joined;
        }
    }
    // The overlaps: from the middle of each chapter on, the first pair whose
    // pause holds the overlap with a lead and a tail on either side, so that
    // the two voices never sound together.
    for (const auto& [chapter, overlap] : kOverlaps) {
        const Chapter& ch = book.chapters[chapter - 1];
        bool placed = false;
        for (int k = 0; k + 1 < ch.fragmentCount && !placed; ++k) {
            int i = ch.firstFragment + (ch.fragmentCount / 2 + k) % (ch.fragmentCount - 1);
            if (link[i] != Link::Gap || fixedEnd[i] || fixedStart[i + 1]) {
                continue;
            }
            int from = ceil10(off[i] + kTailMs);
            int to = from + overlap;
            if (from - kMinGapMs > start[i] && to + kLeadMs <= on[i + 1] && to < end[i + 1]) {
                end[i] = to;
                start[i + 1] = from;
                link[i] = Link::Overlap;
                placed = true;
            }
        }
        if (!placed) {
            std::cerr << "no place for the overlap in chapter " << chapter << "\n";
            return false;
        }
    }
    // Joins: cuts inside a sentence run on into the next fragment first,
    // then sentences of one line, spread evenly over the book.
    std::vector<int> clauses, sentences;
    for (int i = 0; i + 1 < n; ++i) {
        if (!sameChapter(i) || link[i] != Link::Gap || fixedEnd[i] || fixedStart[i + 1] ||
            f[i].line != f[i + 1].line) {
            continue;
        }
        bool inSentence =
            book.phrases[f[i].lastPhrase].sentence == book.phrases[f[i + 1].firstPhrase].sentence;
        (inSentence ? clauses : sentences).push_back(i);
    }
    int wanted = kJoinedPairs - joined;
    if (wanted < 0 || static_cast<int>(clauses.size() + sentences.size()) < wanted) {
        std::cerr << joined << " pairs must be joined, " << kJoinedPairs << " are\n";
        return false;
    }
    std::vector<int> joins;
    int fromClauses = std::min(wanted, static_cast<int>(clauses.size()));
    for (int k = 0; k < fromClauses; ++k) {
        joins.push_back(clauses[static_cast<size_t>(k) * clauses.size() / fromClauses]);
    }
    int more = wanted - fromClauses;
    for (int k = 0; k < more; ++k) {
        joins.push_back(sentences[static_cast<size_t>(k) * sentences.size() / more]);
    }
    for (int i : joins) {
        link[i] = Link::Join;
    }
    for (int i = 0; i + 1 < n; ++i) {
        if (link[i] != Link::Join) {
            continue;
        }
        if (fixedEnd[i] && fixedStart[i + 1]) {
            if (start[i + 1] - end[i] != kJoinMs) {
                std::cerr << "fragments " << i << " and " << i + 1 << " are fixed "
                          << start[i + 1] - end[i] << " ms apart, too close for a pause\n";
                return false;
            }
        } else if (fixedEnd[i]) {
            start[i + 1] = end[i] + kJoinMs;
        } else if (fixedStart[i + 1]) {
            end[i] = start[i + 1] - kJoinMs;
        } else {
            // Halfway through the pause, inside it where the pause allows.
            int g = floor10((off[i] + on[i + 1]) / 2 - kJoinMs / 2.0);
            int lo = ceil10(off[i]);
            int hi = floor10(on[i + 1]) - kJoinMs;
            // Where the voice runs on, the 10 ms straddle the cut.
            g = lo <= hi ? std::clamp(g, lo, hi) : floor10(off[i]);
            end[i] = g;
            start[i + 1] = g + kJoinMs;
        }
    }

    // The median: fragments just too short for it take a little more of the
    // pauses around them, longest first, until half the book lasts 1260 ms
    // or more.
    const int half = n / 2;
    auto duration = [&](int i) { return end[i] - start[i]; };
    int below = 0;
    for (int i = 0; i < n; ++i) {
        below += duration(i) < kMedianMs ? 1 : 0;
    }
    std::vector<int> order;
    for (int i = 0; i < n; ++i) {
        if (duration(i) < kMedianMs && !(fixedStart[i] && fixedEnd[i])) {
            order.push_back(i);
        }
    }
    std::stable_sort(order.begin(), order.end(),
                     [&](int a, int b) { return duration(a) > duration(b); });
    for (int i : order) {
        if (below <= half) {
            break;
        }
        int extra = kMedianMs - duration(i);
        int after = 0, before = 0;
        if (sameChapter(i) && link[i] == Link::Gap && !fixedEnd[i] && !fixedStart[i + 1]) {
            after = std::max(0, start[i + 1] - end[i] - kMinGapMs);
        }
        if (i > 0 && sameChapter(i - 1) && link[i - 1] == Link::Gap && !fixedStart[i] &&
            !fixedEnd[i - 1]) {
            before = std::max(0, start[i] - end[i - 1] - kMinGapMs);
        }
        if (after + before < extra) {
            continue;
        }
        int later = std::min(extra, after);
        end[i] += later;
        start[i] -= extra - later;
        --below;
    }
    int atMost = 0;
    for (int i = 0; i < n; ++i) {
        atMost += duration(i) <= kMedianMs ? 1 : 0;
    }
    if (below > half || atMost <= half) {
        std::cerr << "the fragments' median cannot be " << kMedianMs << " ms: " << atMost
                  << " last it or less, " << half + 1 << " needed\n";
        return false;
    }

    // What the book's table must keep.
    int joins10 = 0, shortestMs = kMedianMs;
    std::multiset<int> overlaps;
    for (int i = 0; i < n; ++i) {
        if (start[i] >= end[i]) {
            std::cerr << "fragment " << i << " has no duration\n";
            return false;
        }
        shortestMs = std::min(shortestMs, duration(i));
        // Its voice inside its range (within a join's 10 ms, where the voice runs on).
        double slackBefore = i > 0 && link[i - 1] == Link::Join ? kJoinMs : 0;
        double slackAfter = link[i] == Link::Join ? kJoinMs : 0;
        if (on[i] < start[i] - slackBefore || off[i] > end[i] + slackAfter) {
            std::cerr << "fragment " << i << "'s voice (" << on[i] << "-" << off[i]
                      << " ms) is not inside its range " << start[i] << "-" << end[i] << "\n";
            return false;
        }
        if (!sameChapter(i)) {
            continue;
        }
        int gap = start[i + 1] - end[i];
        if (link[i] == Link::Join) {
            joins10 += gap == kJoinMs ? 1 : 0;
        } else if (link[i] == Link::Overlap) {
            overlaps.insert(-gap);
        } else if (gap < kMinGapMs) {
            std::cerr << "fragments " << i << " and " << i + 1 << " are " << gap << " ms apart\n";
            return false;
        }
        if (start[i + 1] <= start[i]) {
            std::cerr << "fragment " << i + 1 << " starts before fragment " << i << "\n";
            return false;
        }
    }
    std::multiset<int> wantedOverlaps;
    for (const auto& [chapter, overlap] : kOverlaps) {
        wantedOverlaps.insert(overlap);
    }
    if (joins10 != kJoinedPairs || overlaps != wantedOverlaps || shortestMs != kShortestMs) {
        std::cerr << joins10 << " joined pairs, " << overlaps.size() << " overlaps, shortest "
                  << shortestMs << " ms: not the book's figures\n";
        return false;
    }
    for (int i = 0; i < n; ++i) {
        f[i].startMs = start[i];
        f[i].endMs = end[i];
    }
    return true;
}

}  // namespace demobook
