/*
 * Chooses the book's fragments from its phrases, using the narration's timing to judge where the
 * voice pauses. chooseShortestPhrase picks one short phrase that can stand alone, and its result
 * is passed to chooseFragments as a fixed fragment alongside kFixedRows and kFixedSpans.
 * chooseFragments marks the boundaries that must be cuts, splits each chapter into per-line
 * segments and scores every cut of each segment with cutSegment. It then combines the segments to
 * reach the chapter's exact count from kChapterFragments. It walks both tables back to append the
 * fragments in order and checks that each fixed row landed on its index.
 */
#include "tools/demobook/Cuts.h"

#include <climits>
#include <iostream>
#include <map>
#include <vector>

namespace demobook {

namespace {

constexpr int kShortBonus = 3;      // a fragment that fits the median
constexpr int kSplitCost = 1;       // a sentence cut in two
constexpr int kJoinCost = 1;        // two sentences in one fragment
constexpr int kNoPauseCost = 100;   // a cut where the voice runs on
constexpr int kMinCutPauseMs = 60;  // the voice pauses at least this long at a cut
constexpr int kMaxJoinedMs = 6000;  // two joined sentences speak at most this long
constexpr int kMinPartMs = 300;     // a part of a sentence speaks at least this long
// Marks a score no cut reaches; every table entry is compared with it before a gain is added to
// it.
constexpr int kImpossible = INT_MIN / 4;

// A run of phrases that must form exactly one fragment, from a fixed row, a fixed span or the
// chosen shortest phrase.
struct Forced {
    int first = 0;  // phrases
    int last = 0;
    int index = -1;  // the fragment's fixed index, if any
};

// Phrase timing in milliseconds.
struct PhraseTimes {
    const Book& book;
    const Narration& narration;
    // From the onset of phrase a to the voiced end of phrase b, in milliseconds.
    double voiced(int a, int b) const {
        return msFromSamples(narration.voicedEnd(book, b) - narration.onset(book, a));
    }
    // The voice's pause before phrase p (p is not the first of its line).
    double pauseBefore(int p) const {
        // Reads phrase p - 1, so p must not be the first phrase of the book.
        return msFromSamples(narration.onset(book, p) - narration.voicedEnd(book, p - 1));
    }
};

bool startsSentence(const Book& book, int p) {
    return book.sentences[book.phrases[p].sentence].firstPhrase == p;
}
bool endsSentence(const Book& book, int p) {
    return book.sentences[book.phrases[p].sentence].lastPhrase == p;
}

// A linear search; returns -1 when no phrase of the line starts (first) or ends (!first) at that
// unit, which chooseFragments then rejects.
int findPhrase(const Book& book, int line, int unit, bool first) {
    for (size_t p = 0; p < book.phrases.size(); ++p) {
        const Phrase& ph = book.phrases[p];
        if (ph.line == line && (first ? ph.first : ph.last) == unit) {
            return static_cast<int>(p);
        }
    }
    return -1;
}

// A run of phrases of one line cut independently of the rest: a whole line,
// or the part of a line before or from a fixed row.
struct Segment {
    int first = 0;  // phrases first..last
    int last = 0;
    int most = INT_MAX;   // fragments it may hold
    int exactly = -1;     // fragments it must hold, if not -1
    int countAfter = -1;  // the chapter's fragments up to its end, if fixed
    // best[k]: the score of the best cut into k fragments; back[j][k]: where
    // the last of k fragments over its first j phrases begins.
    std::vector<int> best;
    std::vector<std::vector<int>> back;
};

// A dynamic program over the segment's m phrases: score[j][k] is the best score for covering its
// first j phrases with k fragments, the last of which spans local phrases i..j-1. With m = 3 cut
// as [0..1][2], back[3][2] is 2 and back[2][1] is 0.
void cutSegment(const Book& book, const PhraseTimes& timing, const std::vector<bool>& mustCut,
                const std::vector<bool>& inside, const std::map<int, int>& forcedEnd,
                Segment& seg) {
    const int a = seg.first;
    const int m = seg.last - seg.first + 1;
    std::vector<std::vector<int>> score(m + 1, std::vector<int>(m + 1, kImpossible));
    seg.back.assign(m + 1, std::vector<int>(m + 1, -1));
    score[0][0] = 0;
    for (int j = 1; j <= m; ++j) {
        // A cut after local phrase j - 1 would split a fixed fragment when phrase a + j lies
        // inside one.
        if (j < m && inside[a + j]) {
            continue;  // no cut inside a fixed fragment
        }
        // Counts the sentence ends inside the candidate, not counting its last phrase, as i moves
        // left.
        int joins = 0;
        for (int i = j - 1; i >= 0; --i) {
            if (i < j - 1) {
                // A required boundary inside the candidate also lies inside every longer one, so
                // the search stops.
                if (mustCut[a + i + 1]) {
                    break;
                }
                joins += endsSentence(book, a + i) ? 1 : 0;
            }
            // Two joins would put three sentences in one fragment, and widening only adds more.
            if (joins > 1) {
                break;
            }
            if (inside[a + i]) {
                continue;
            }
            auto forced = forcedEnd.find(a + i);
            // A fixed fragment is taken as it is, whatever its length or joins.
            bool isForced = forced != forcedEnd.end() && forced->second == a + j - 1;
            bool whole = startsSentence(book, a + i) && endsSentence(book, a + j - 1);
            double voiced = timing.voiced(a + i, a + j - 1);
            if (!isForced) {
                // Two sentences may share a fragment only if both are whole and spoken within
                // kMaxJoinedMs.
                if (joins == 1 && (!whole || voiced > kMaxJoinedMs)) {
                    continue;
                }
                if (joins == 0 && !whole && voiced < kMinPartMs) {
                    continue;
                }
            }
            // A short fragment that joins two sentences and ends mid-sentence before the segment's
            // end gains 3 - 1 - 1 = 1.
            int gain = (voiced <= kShortVoicedMs ? kShortBonus : 0) - kJoinCost * joins;
            if (j < m && !endsSentence(book, a + j - 1)) {
                gain -= kSplitCost;
            }
            // A cut where the voice runs on costs 100 unless the boundary is required, so it wins
            // only where no other cut fits; the segment's end is never charged.
            if (j < m && !mustCut[a + j] && timing.pauseBefore(a + j) < kMinCutPauseMs) {
                gain -= kNoPauseCost;
            }
            // Each fragment holds at least one phrase, so k stays below j; ties keep the first
            // found, that is the shortest last fragment, since i counts down.
            for (int k = 0; k < j; ++k) {
                if (score[i][k] == kImpossible || score[i][k] + gain <= score[j][k + 1]) {
                    continue;
                }
                score[j][k + 1] = score[i][k] + gain;
                seg.back[j][k + 1] = i;
            }
        }
    }
    seg.best.assign(m + 1, kImpossible);
    // Counts beyond seg.most, or other than seg.exactly when it is set, are made impossible.
    for (int k = 1; k <= m; ++k) {
        bool allowed = k <= seg.most && (seg.exactly < 0 || k == seg.exactly);
        seg.best[k] = allowed ? score[m][k] : kImpossible;
    }
}

}  // namespace

// Returns the phrase with the least voiced time that can be cut on both sides, on lines holding no
// fixed row or span and not kFullestLine. It returns -1 if there is none, and the earliest phrase
// on ties.
int chooseShortestPhrase(const Book& book, const Narration& narration) {
    PhraseTimes timing{book, narration};
    std::vector<bool> busyLine(book.lines.size(), false);
    for (const FixedRow& row : kFixedRows) {
        busyLine[row.line] = true;
    }
    for (const FixedSpan& span : kFixedSpans) {
        busyLine[span.line] = true;
    }
    busyLine[kFullestLine] = true;
    int best = -1;
    double bestMs = 0;
    for (size_t q = 0; q < book.phrases.size(); ++q) {
        int p = static_cast<int>(q);
        const Phrase& ph = book.phrases[p];
        if (busyLine[ph.line]) {
            continue;
        }
        bool lastOfLine =
            p + 1 == static_cast<int>(book.phrases.size()) || book.phrases[p + 1].line != ph.line;
        // A line's first phrase has cutBefore set, so pauseBefore is never asked about phrase -1;
        // likewise lastOfLine keeps p + 1 in range.
        bool before = ph.cutBefore || timing.pauseBefore(p) >= kMinCutPauseMs;
        bool after = lastOfLine || book.phrases[p + 1].cutBefore ||
                     timing.pauseBefore(p + 1) >= kMinCutPauseMs;
        double voiced = timing.voiced(p, p);
        if (before && after && (best < 0 || voiced < bestMs)) {
            best = p;
            bestMs = voiced;
        }
    }
    return best;
}

bool chooseFragments(Book& book, const Narration& narration, int shortest) {
    PhraseTimes timing{book, narration};
    const int phrases = static_cast<int>(book.phrases.size());
    // The fragments whose phrases are fixed.
    std::vector<Forced> forced;
    for (const FixedRow& row : kFixedRows) {
        forced.push_back({findPhrase(book, row.line, row.first, true),
                          findPhrase(book, row.line, row.last, false), row.index});
    }
    for (const FixedSpan& span : kFixedSpans) {
        forced.push_back({findPhrase(book, span.line, span.first, true),
                          findPhrase(book, span.line, span.last, false), -1});
    }
    if (shortest >= 0) {
        forced.push_back({shortest, shortest, -1});
    }
    // One entry past the last phrase, so that mustCut[f.last + 1] is valid; the book's end always
    // counts as a cut.
    std::vector<bool> mustCut(phrases + 1, true), inside(phrases + 1, false);
    for (int p = 0; p < phrases; ++p) {
        mustCut[p] = book.phrases[p].cutBefore;
    }
    std::map<int, int> forcedEnd;   // first phrase -> last phrase
    std::map<int, int> fixedIndex;  // first phrase -> fragment index
    for (const Forced& f : forced) {
        // Rejects a fixed run whose units match no phrase boundary or that crosses into another
        // line.
        if (f.first < 0 || f.last < f.first ||
            book.phrases[f.first].line != book.phrases[f.last].line) {
            std::cerr << "a fixed fragment does not match the phrases of its line\n";
            return false;
        }
        mustCut[f.first] = true;
        mustCut[f.last + 1] = true;
        for (int p = f.first + 1; p <= f.last; ++p) {
            inside[p] = true;
        }
        forcedEnd[f.first] = f.last;
        if (f.index >= 0) {
            fixedIndex[f.first] = f.index;
        }
    }
    // Another fixed fragment covers this one's first phrase.
    for (const Forced& f : forced) {
        if (f.first > 0 && inside[f.first]) {
            std::cerr << "two fixed fragments overlap\n";
            return false;
        }
    }

    book.fragments.clear();
    int chapterFirst = 0;
    for (Chapter& ch : book.chapters) {
        // Chapter numbers are 1-based; each chapter must end with exactly this many fragments.
        const int target = kChapterFragments[ch.number - 1];
        ch.firstFragment = chapterFirst;
        ch.fragmentCount = target;
        // The chapter's phrases, by line, as segments.
        int from = ch.sentenceCount > 0 ? book.sentences[ch.firstSentence].firstPhrase : 0;
        int to = ch.sentenceCount > 0
                     ? book.sentences[ch.firstSentence + ch.sentenceCount - 1].lastPhrase
                     : -1;
        std::vector<Segment> segments;
        for (int p = from; p <= to;) {
            int line = book.phrases[p].line;
            int end = p;
            while (end + 1 <= to && book.phrases[end + 1].line == line) {
                ++end;
            }
            // Lines holding a fixed row are cut apart at the row's start, so
            // that its index can be checked between the parts.
            std::vector<int> starts = {p};
            for (int q = p + 1; q <= end; ++q) {
                if (fixedIndex.count(q)) {
                    starts.push_back(q);
                }
            }
            for (size_t k = 0; k < starts.size(); ++k) {
                Segment seg;
                seg.first = starts[k];
                seg.last = k + 1 < starts.size() ? starts[k + 1] - 1 : end;
                // An unsplit line may hold at most kMostOnALine fragments, and kFullestLine
                // exactly that many. A split line is instead refused outright if it has more than
                // kMostOnALine phrases, since its fragments cannot outnumber its phrases.
                if (starts.size() == 1) {
                    seg.most = kMostOnALine;
                    seg.exactly = line == kFullestLine ? kMostOnALine : -1;
                } else if (end - p + 1 > kMostOnALine) {
                    std::cerr << "line " << line << " holds a fixed row and too many phrases\n";
                    return false;
                }
                segments.push_back(seg);
            }
            p = end + 1;
        }
        // A fixed row at a segment's start fixes how many of the chapter's fragments come before
        // it. For example, with chapterFirst 40 and row 45, the segments before it must hold 5.
        for (size_t k = 0; k < segments.size(); ++k) {
            auto fixedHere = fixedIndex.find(segments[k].first);
            if (fixedHere != fixedIndex.end()) {
                if (k == 0) {
                    if (fixedHere->second != chapterFirst) {
                        std::cerr << "row " << fixedHere->second
                                  << " falls at the start of chapter " << ch.number << "\n";
                        return false;
                    }
                } else {
                    segments[k - 1].countAfter = fixedHere->second - chapterFirst;
                }
            }
            cutSegment(book, timing, mustCut, inside, forcedEnd, segments[k]);
        }
        // Over the segments: the best total for each count of fragments.
        std::vector<int> total(target + 1, kImpossible);
        total[0] = 0;
        std::vector<std::vector<int>> chosen(segments.size(), std::vector<int>(target + 1, -1));
        for (size_t k = 0; k < segments.size(); ++k) {
            const Segment& seg = segments[k];
            std::vector<int> next(target + 1, kImpossible);
            for (int have = 0; have <= target; ++have) {
                if (total[have] == kImpossible) {
                    continue;
                }
                for (int n = 1; n < static_cast<int>(seg.best.size()) && have + n <= target; ++n) {
                    if (seg.best[n] == kImpossible || total[have] + seg.best[n] <= next[have + n]) {
                        continue;
                    }
                    next[have + n] = total[have] + seg.best[n];
                    chosen[k][have + n] = n;
                }
            }
            // Keeps only the count that puts the next segment's fixed row at its index.
            if (seg.countAfter >= 0) {
                for (int have = 0; have <= target; ++have) {
                    if (have != seg.countAfter) {
                        next[have] = kImpossible;
                    }
                }
            }
            total = std::move(next);
        }
        if (total[target] == kImpossible) {
            std::cerr << "chapter " << ch.number << " cannot be cut into " << target
                      << " fragments\n";
            return false;
        }
        // Back through the segments, then through each segment's cut.
        std::vector<int> counts(segments.size(), 0);
        // Recovers each segment's count from the last segment back.
        for (int k = static_cast<int>(segments.size()) - 1, have = target; k >= 0; --k) {
            counts[k] = chosen[k][have];
            have -= counts[k];
        }
        for (size_t k = 0; k < segments.size(); ++k) {
            const Segment& seg = segments[k];
            std::vector<std::pair<int, int>> cut;
            // Follows back from the segment's end, so the fragments come out last first.
            for (int j = seg.last - seg.first + 1, n = counts[k]; n > 0; --n) {
                int i = seg.back[j][n];
                cut.emplace_back(seg.first + i, seg.first + j - 1);
                j = i;
            }
            // Reversed into reading order; the fragments' indices follow their position in
            // book.fragments.
            for (auto it = cut.rbegin(); it != cut.rend(); ++it) {
                Fragment f;
                f.index = static_cast<int>(book.fragments.size());
                f.chapter = ch.number;
                f.firstPhrase = it->first;
                f.lastPhrase = it->second;
                const Phrase& a = book.phrases[it->first];
                const Phrase& b = book.phrases[it->second];
                f.line = a.line;
                f.first = a.first;
                f.last = b.last;
                f.text = book.lines[f.line].text.substr(f.first, f.last - f.first + 1);
                book.fragments.push_back(f);
            }
        }
        chapterFirst += target;
    }
    // Checks that each fixed row landed at its index with its exact units.
    for (const FixedRow& row : kFixedRows) {
        const Fragment& f = book.fragments[row.index];
        if (f.line != row.line || f.first != row.first || f.last != row.last) {
            std::cerr << "row " << row.index << " is not where the book fixes it\n";
            return false;
        }
    }
    return true;
}

}  // namespace demobook
