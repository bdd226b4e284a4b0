#include "tools/demobook/Timing.h"

#include <algorithm>
#include <iostream>
#include <map>
#include <vector>

namespace demobook {

namespace {

// Where each chapter's first fragment starts in its recording.
constexpr int kChapterStartMs[27] = {0,   10,  240, 130, 380, 60,  170, 290, 20,
                                     150, 330, 80,  210, 40,  270, 120, 350, 190,
                                     70,  260, 30,  310, 140, 220, 100, 280, 160};

// Rows with fixed times (index -> start, duration).
const std::map<int, std::pair<int, int>> kFixedRows = {
    {0, {0, 1730}},      {1, {1980, 1250}},  {2, {33220, 1090}},      {3, {34320, 1230}},
    {19, {60700, 1170}}, {105, {10, 29990}}, {2632, {233530, 60610}},
};

// Fixed pauses (index of the earlier fragment -> ms): the title pause and the
// long silence before the closing fragment.
const std::map<int, int> kFixedGaps = {{0, 250}, {1, 29990}, {2, 10}, {2631, 72550}};

// The longest chapter ends at this time, so the recordings reach minute 11.
constexpr int kLongestChapter = 26;
constexpr int kLongestChapterEndMs = 11 * 60000 + 20000;

// Pairs joined by a 10 ms pause (heard as one stream), and the three pairs
// whose ranges overlap (chapter -> overlap in ms).
constexpr int kJoinedPairs = 270;
const std::map<int, int> kOverlaps = {{5, 10}, {8, 890}, {14, 100}};

constexpr int kMedianMs = 1260;
constexpr int kShortestMs = 150;

enum class GapKind { Flexible, Fixed };

struct Gap {
    GapKind kind = GapKind::Flexible;
    int ms = 0;      // fixed value
    int weight = 0;  // natural pause, for flexible ones
};

bool endsSentence(const std::u16string& t) {
    if (t.empty()) {
        return false;
    }
    char16_t c = t.back();
    return c == u'.' || c == u'!' || c == u'?' || c == u'»' || c == u'…';
}

bool endsClause(const std::u16string& t) {
    if (t.empty()) {
        return false;
    }
    char16_t c = t.back();
    return c == u',' || c == u';' || c == u':';
}

int naturalPause(const Fragment& a, const Fragment& b) {
    if (b.line != a.line) {
        return 1000 + 400 * (b.line - a.line - 1);
    }
    if (endsSentence(a.text)) {
        return 600;
    }
    if (endsClause(a.text)) {
        return 300;
    }
    return 400;
}

std::vector<int> durations(const Book& book) {
    const auto& f = book.fragments;
    std::vector<int> d(f.size(), 0);
    std::vector<int> free;
    for (size_t i = 0; i < f.size(); ++i) {
        if (!kFixedRows.count(static_cast<int>(i))) {
            free.push_back(static_cast<int>(i));
        }
    }
    auto byLength = [&](int a, int b) {
        if (f[a].text.size() != f[b].text.size()) {
            return f[a].text.size() < f[b].text.size();
        }
        return a < b;
    };
    std::sort(free.begin(), free.end(), byLength);
    // The fixed rows hold as many values below the median as above it plus
    // one, so the free fragment of this rank lands on the median.
    int below = 0;
    for (auto& [i, r] : kFixedRows) {
        below += r.second < kMedianMs ? 1 : 0;
    }
    int medianRank = static_cast<int>(f.size()) / 2 - below;
    long medianLength = static_cast<long>(f[free[medianRank]].text.size());
    for (int i : free) {
        long len = static_cast<long>(f[i].text.size());
        int ms = static_cast<int>((kMedianMs * len + medianLength * 5) / (medianLength * 10) * 10);
        d[i] = std::max(kShortestMs, ms);
    }
    d[free.front()] = kShortestMs;
    for (auto& [i, r] : kFixedRows) {
        if (i < static_cast<int>(d.size())) {
            d[i] = r.second;
        }
    }
    return d;
}

}  // namespace

bool assignTimes(Book& book) {
    auto& f = book.fragments;
    const int n = static_cast<int>(f.size());
    if (n != 2633) {
        std::cerr << "the book has " << n << " fragments, 2633 expected\n";
        return false;
    }
    std::vector<int> d = durations(book);

    // Pauses between neighbours of one chapter: gaps[i] is the pause after i.
    std::vector<Gap> gaps(n);
    std::vector<bool> taken(n, false);
    auto sameChapter = [&](int i) { return i + 1 < n && f[i].chapter == f[i + 1].chapter; };
    for (int i = 0; i + 1 < n; ++i) {
        if (sameChapter(i)) {
            gaps[i].weight = naturalPause(f[i], f[i + 1]);
        }
    }
    for (auto& [i, ms] : kFixedGaps) {
        gaps[i] = {GapKind::Fixed, ms, 0};
        taken[i] = true;
    }
    for (auto& [chapter, overlap] : kOverlaps) {
        const Chapter& ch = book.chapters[chapter - 1];
        bool placed = false;
        // From the middle of the chapter on, the first pair of sentences long
        // enough that each keeps 900 ms of its own.
        for (int k = 0; k + 1 < ch.fragmentCount && !placed; ++k) {
            int i = ch.firstFragment + (ch.fragmentCount / 2 + k) % (ch.fragmentCount - 1);
            if (!taken[i] && endsSentence(f[i].text) && d[i] >= overlap + 900 &&
                d[i + 1] >= overlap + 900) {
                gaps[i] = {GapKind::Fixed, -overlap, 0};
                taken[i] = true;
                placed = true;
            }
        }
        if (!placed) {
            std::cerr << "no place for the overlap in chapter " << chapter << "\n";
            return false;
        }
    }
    int joined = 0;
    for (int i = 0; i + 1 < n; ++i) {
        joined += taken[i] && gaps[i].ms == 10 ? 1 : 0;
    }
    // Clauses run on into the next fragment first; then sentences of one
    // paragraph, spread evenly over the book.
    std::vector<int> clauses, sentences;
    for (int i = 0; i + 1 < n; ++i) {
        if (sameChapter(i) && !taken[i] && f[i + 1].line == f[i].line && !kFixedRows.count(i) &&
            !kFixedRows.count(i + 1)) {
            (endsClause(f[i].text) ? clauses : sentences).push_back(i);
        }
    }
    int wanted = kJoinedPairs - joined;
    auto join = [&](int i) {
        gaps[i] = {GapKind::Fixed, 10, 0};
        taken[i] = true;
    };
    for (size_t k = 0; k < clauses.size() && static_cast<int>(k) < wanted; ++k) {
        join(clauses[k]);
    }
    int more = wanted - std::min(wanted, static_cast<int>(clauses.size()));
    if (static_cast<int>(sentences.size()) < more) {
        std::cerr << "not enough pairs to join: " << more << " more needed\n";
        return false;
    }
    for (int k = 0; k < more; ++k) {
        join(sentences[static_cast<size_t>(k) * sentences.size() / more]);
    }

    // Fixed points: each chapter's first fragment, the fixed rows, and the
    // end of the longest chapter.
    std::map<int, int> anchors;
    for (const Chapter& ch : book.chapters) {
        anchors[ch.firstFragment] = kChapterStartMs[ch.number - 1];
    }
    for (auto& [i, r] : kFixedRows) {
        anchors[i] = r.first;
    }
    const Chapter& longest = book.chapters[kLongestChapter - 1];
    int lastOfLongest = longest.firstFragment + longest.fragmentCount - 1;
    anchors[lastOfLongest] = kLongestChapterEndMs - d[lastOfLongest];

    std::vector<int> start(n, 0);
    for (const Chapter& ch : book.chapters) {
        int a = ch.firstFragment;
        int end = ch.firstFragment + ch.fragmentCount;
        start[a] = anchors[a];
        while (a < end - 1) {
            auto next = anchors.upper_bound(a);
            int b = (next != anchors.end() && next->first < end) ? next->first : -1;
            int stop = b >= 0 ? b : end - 1;
            if (b < 0) {
                for (int i = a; i < stop; ++i) {
                    int g = gaps[i].kind == GapKind::Fixed ? gaps[i].ms : gaps[i].weight;
                    start[i + 1] = start[i] + d[i] + g;
                }
                break;
            }
            // Scale the flexible pauses between a and b to land on b exactly.
            long room = next->second - start[a];
            long weights = 0;
            for (int i = a; i < b; ++i) {
                room -= d[i];
                if (gaps[i].kind == GapKind::Fixed) {
                    room -= gaps[i].ms;
                } else {
                    weights += gaps[i].weight;
                }
            }
            std::vector<int> g(b - a, 0);
            long used = 0;
            for (int i = a; i < b; ++i) {
                if (gaps[i].kind == GapKind::Flexible) {
                    g[i - a] = static_cast<int>(gaps[i].weight * room / weights / 10 * 10);
                    used += g[i - a];
                }
            }
            for (int i = a; i < b && used < room; ++i) {
                if (gaps[i].kind == GapKind::Flexible) {
                    g[i - a] += 10;
                    used += 10;
                }
            }
            for (int i = a; i < b; ++i) {
                int pause = gaps[i].kind == GapKind::Fixed ? gaps[i].ms : g[i - a];
                if (gaps[i].kind == GapKind::Flexible && pause < 20) {
                    std::cerr << "fragments " << a << ".." << b << " do not fit before "
                              << next->second << " ms\n";
                    return false;
                }
                start[i + 1] = start[i] + d[i] + pause;
            }
            if (start[b] != next->second) {
                std::cerr << "fragment " << b << " lands at " << start[b] << " ms, not "
                          << next->second << "\n";
                return false;
            }
            a = b;
        }
    }
    for (int i = 0; i < n; ++i) {
        f[i].startMs = start[i];
        f[i].endMs = start[i] + d[i];
    }
    return true;
}

void speechWindow(const Book& book, int i, int& fromMs, int& toMs) {
    const auto& f = book.fragments;
    fromMs = f[i].startMs;
    toMs = f[i].endMs;
    if (i > 0 && f[i - 1].chapter == f[i].chapter) {
        fromMs = std::max(fromMs, f[i - 1].endMs);
    }
    if (i + 1 < static_cast<int>(f.size()) && f[i + 1].chapter == f[i].chapter) {
        toMs = std::min(toMs, f[i + 1].startMs);
    }
}

}  // namespace demobook
