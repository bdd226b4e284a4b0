#include "book/BookModel.h"

#include <algorithm>
#include <limits>

#include "base/Files.h"
#include "book/TextFile.h"

const char16_t bookMissingText[] =
    u"Error - the file book.txt is not found. Please check that all necessary files are in the "
    u"same directory with the file Lectorios.exe.  ";

namespace {

constexpr char16_t lineFeed = u'\n';

// Numbers in translation headers saturate here: above every possible line
// index, so a saturated line number matches no line.
constexpr std::int64_t numberCap = std::int64_t{1} << 40;

// Reads the run of decimal digits at p (none reads as 0) and moves p past it.
std::int64_t readNumber(const char16_t* units, std::int64_t n, std::int64_t& p) {
    std::int64_t value = 0;
    while (p < n && units[p] >= u'0' && units[p] <= u'9') {
        value = value >= numberCap / 10 ? numberCap : value * 10 + (units[p] - u'0');
        ++p;
    }
    return value;
}

// The position just past the next line feed at or after p, or the end.
std::int64_t pastLineFeed(const char16_t* units, std::int64_t n, std::int64_t p) {
    while (p < n && units[p] != lineFeed) {
        ++p;
    }
    return p < n ? p + 1 : n;
}

// Passes over one unit (a separator), whatever it is, but not over the end.
std::int64_t pastUnit(std::int64_t n, std::int64_t p) {
    return p < n ? p + 1 : p;
}

std::int32_t clampToInt32(std::int64_t v) {
    return static_cast<std::int32_t>(
        std::min<std::int64_t>(v, std::numeric_limits<std::int32_t>::max()));
}

bool buildFormLists(SafeArray<WordFormList>& lists) {
    static const char16_t* const forms[2][6] = {
        {u"une", u"un", u"...", u"la", u"le", u"l'"},
        {u"Une", u"Un", u"...", u"La", u"Le", u"L'"},
    };
    if (!lists.resize(2)) {
        return false;
    }
    for (int l = 0; l < 2; ++l) {
        WordFormList& list = lists.at(l);
        if (list.resize(6)) {
            for (int f = 0; f < 6; ++f) {
                list.at(f).assign(forms[l][f]);
            }
        }
    }
    return true;
}

}  // namespace

bool BookText::firstShown(std::int32_t& index) const {
    for (std::uint32_t t = 0; t < translationTotal; ++t) {
        if (shown.at(t) != 0) {
            index = static_cast<std::int32_t>(t);
            return true;
        }
    }
    index = static_cast<std::int32_t>(translationTotal) - 1;
    return false;
}

std::uint32_t BookText::shownMask() const {
    std::uint32_t mask = 0;
    // A 32-bit mask holds the first 32 translations.
    for (std::uint32_t t = 0; t < translationTotal && t < 32; ++t) {
        if (shown.at(t) == 1) {
            mask |= std::uint32_t{1} << t;
        }
    }
    return mask;
}

void BookText::setTranslationCount(std::uint32_t count) {
    translationTotal = count;
    shown.resize(count);
    for (std::uint32_t t = 0; t < shown.count(); ++t) {
        shown.at(t) = 1;
    }
    for (std::uint32_t i = 0; i < lines.count(); ++i) {
        lines.at(i).translations.resize(count);
    }
}

const SafeArray<WordFormList>& wordFormLists() {
    static SafeArray<WordFormList> lists;
    static const bool built = buildFormLists(lists);
    (void)built;
    return lists;
}

void splitWords(TextLine& line) {
    const std::int64_t n = line.text.count();
    std::uint32_t spaces = 0;
    for (std::int64_t j = 0; j < n; ++j) {
        spaces += line.text.at(j) == u' ' ? 1 : 0;
    }
    if (!line.words.resize(spaces + 1)) {
        return;
    }
    std::int64_t w = 0;
    std::int64_t start = 0;
    for (std::int64_t j = 0; j < n; ++j) {
        if (line.text.at(j) == u' ') {
            WordSpan& word = line.words.at(w++);
            word.start = static_cast<std::int32_t>(start);
            word.length = static_cast<std::int32_t>(j - start);
            start = j + 1;
        }
    }
    // The last word ends before the line's final unit (its carriage return);
    // never shorter than nothing.
    WordSpan& word = line.words.at(w);
    word.start = static_cast<std::int32_t>(start);
    word.length = static_cast<std::int32_t>(std::max<std::int64_t>(0, n - 1 - start));
}

void splitLines(const WideText& units, SafeArray<TextLine>& lines) {
    const char16_t* u = units.data();
    const std::int64_t n = units.count();
    std::int64_t lineIndex = 0;
    std::int64_t start = 0;
    for (std::int64_t j = 0; j <= n; ++j) {
        if (j == n || u[j] == lineFeed) {
            TextLine& line = lines.at(lineIndex++);
            line.text.assignCounted(u + start, static_cast<std::uint32_t>(j - start));
            splitWords(line);
            start = j + 1;
        }
    }
}

std::u16string translationFileName(std::uint32_t number) {
    std::u16string name = u"book_t";
    for (char c : std::to_string(number)) {
        name += static_cast<char16_t>(c);
    }
    return name + u".txt";
}

std::uint32_t probeTranslations(const std::filesystem::path& folder) {
    std::uint32_t count = 0;
    while (count < std::numeric_limits<std::uint32_t>::max() &&
           base::canOpenFile(base::filePath(folder, translationFileName(count + 1)))) {
        ++count;
    }
    return count;
}

void parseTranslation(const WideText& units, std::uint32_t t, SafeArray<TextLine>& lines) {
    const char16_t* u = units.data();
    const std::int64_t n = units.count();
    const std::int64_t lineCount = lines.count();

    // Counting pass. The first unit is never examined: the first record is
    // that of line 0, whose digit is skipped and read as an empty run.
    std::int64_t p = 1;
    for (std::int64_t i = 0; i < lineCount; ++i) {
        std::uint32_t pieces = 0;
        while (p < n) {
            std::int64_t q = p;
            if (readNumber(u, n, q) != i) {
                break;  // another line's record; a lower number blocks all later lines
            }
            ++pieces;
            p = pastLineFeed(u, n, pastLineFeed(u, n, q));
        }
        if (pieces != 0) {
            lines.at(i).translations.at(t).resize(pieces);
        }
    }

    // Filling pass.
    p = 1;
    for (std::int64_t i = 0; i < lineCount; ++i) {
        TranslationEntry& entry = lines.at(i).translations.at(t);
        for (std::uint32_t k = 0; k < entry.count(); ++k) {
            readNumber(u, n, p);  // the line number, counted above
            p = pastUnit(n, p);
            const std::int64_t first = readNumber(u, n, p);
            p = pastUnit(n, p);
            const std::int64_t last = readNumber(u, n, p);
            const std::int64_t s = pastLineFeed(u, n, p);
            const std::int64_t e = pastLineFeed(u, n, s);
            TranslationPiece& piece = entry.at(k);
            if (e > s + 1 && u[e - 1] == lineFeed) {
                // The sentence without its carriage return and line feed.
                piece.text.assignCounted(u + s, static_cast<std::uint32_t>(e - s - 2));
                piece.first = clampToInt32(first);
                piece.last = clampToInt32(last);
            } else if (e > s && u[e - 1] != lineFeed) {
                // A sentence the end of the text cuts off: up to the end, less
                // a final carriage return.
                const std::int64_t end = u[e - 1] == u'\r' ? e - 1 : e;
                piece.text.assignCounted(u + s, static_cast<std::uint32_t>(end - s));
                piece.first = clampToInt32(first);
                piece.last = clampToInt32(last);
            }
            p = e;
        }
    }
}

void registerMarker(TextLine& line, std::int64_t slot, const SafeArray<WordFormList>& lists,
                    std::int32_t listIndex, std::int32_t first, std::int32_t last) {
    WordFormMarker& marker = line.markers.at(slot);
    const WordFormList& forms = lists.at(listIndex);
    marker.forms = &forms;
    marker.listIndex = listIndex;
    marker.first = first;
    marker.last = last;
    marker.matchedForm = WordFormMarker::noMatch;
    const std::int64_t units = std::int64_t{last} - first + 1;
    for (std::uint32_t f = 0; f < forms.count(); ++f) {
        const WideText& form = forms.at(f);
        if (std::int64_t{form.count()} != units + 1) {
            continue;
        }
        bool same = true;
        for (std::int64_t j = 0; j < units && same; ++j) {
            same = form.at(j) == line.text.at(first + j);
        }
        if (same) {
            marker.matchedForm = static_cast<std::int32_t>(f);
            return;
        }
    }
}

bool BookModel::load(const std::filesystem::path& folder) {
    // 1. The book text, or the error text in its place.
    WideText units;
    textFound = readTextFile(base::filePath(folder, u"book.txt"), units);
    if (!textFound) {
        units.assignCounted(bookMissingText, std::char_traits<char16_t>::length(bookMissingText));
    }

    // 2. One line per line feed, plus the last.
    std::uint32_t lineFeeds = 0;
    for (std::uint32_t j = 0; j < units.count(); ++j) {
        lineFeeds += units.at(j) == lineFeed ? 1 : 0;
    }
    if (!text.lines.resize(lineFeeds + 1)) {
        return false;
    }

    // 3. Lines and words.
    splitLines(units, text.lines);

    // 4. Translations.
    text.setTranslationCount(probeTranslations(folder));
    for (std::uint32_t t = 0; t < text.translationCount(); ++t) {
        WideText translation;
        if (readTextFile(base::filePath(folder, translationFileName(t + 1)), translation)) {
            parseTranslation(translation, t, text.lines);
        }
    }

    // 5. The synchronisation table.
    fragments.fill();

    // 6. Word-form markers. A book shorter than the marked lines gets none:
    // they must not land in the lines' default element.
    formLists = &wordFormLists();
    struct Range {
        std::int32_t first;
        std::int32_t last;
    };
    static const Range line4[] = {{33, 35}, {43, 45}, {70, 71}, {83, 84}};
    static const Range line6[] = {{32, 32}};
    const auto mark = [&](std::uint32_t lineIndex, const Range* ranges, std::uint32_t count) {
        if (lineIndex >= text.lines.count()) {
            return;
        }
        TextLine& line = text.lines.at(lineIndex);
        line.markers.resize(count);
        for (std::uint32_t m = 0; m < count; ++m) {
            registerMarker(line, m, *formLists, 0, ranges[m].first, ranges[m].last);
        }
    };
    mark(4, line4, 4);
    mark(6, line6, 1);

    // 7. Totals.
    std::int64_t chars = 0;
    std::int64_t markers = 0;
    for (std::uint32_t i = 0; i < text.lines.count(); ++i) {
        chars += text.lines.at(i).text.count();
        markers += text.lines.at(i).markers.count();
    }
    totalChars = clampToInt32(chars);
    totalMarkers = clampToInt32(markers);

    // 8. The file buffer goes.
    units.resize(0);
    return true;
}

std::u16string BookModel::windowTitle() const {
    const WideText& first = text.line(0).text;
    if (first.count() == 0) {
        return {};
    }
    return std::u16string(first.data(), first.count() - 1);
}

BookModel& bookModel() {
    static BookModel model;
    return model;
}
