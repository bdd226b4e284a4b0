/*
 * Loads a demo book from a folder. chapters.txt gives the chapter titles, and each source/chNN.txt
 * holds @line or @plain blocks: a French fr: text with [...] pieces, plus en:, ru: and es:
 * translations split by " | ". parseChapter gathers the blocks, parseFrench turns each fr: text
 * into units and inclusive piece ranges, and addSentences groups the pieces into sentences and
 * phrases on the shared Book vectors. loadBook then sets the chapter seek offsets and reads the
 * picture prefix and pictures.tsv. Faults are printed through Problems and loading goes on, so one
 * run reports them all; loadBook returns false if any were reported.
 */
#include "tools/demobook/Book.h"

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <sstream>

#include "tools/demobook/Unicode.h"

namespace demobook {

namespace {

// Opened in binary mode, so '\r' reaches splitLines, which strips it. Returns false only when the
// file cannot be opened.
bool readFile(const std::string& path, std::string& out) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        return false;
    }
    std::ostringstream s;
    s << in.rdbuf();
    out = s.str();
    return true;
}

// Splits on '\n' and drops one '\r' before it. Inner empty lines are kept, but a last line without
// a newline is kept only if it is non-empty: "a\n\nb" gives "a", "", "b", and "a\n" gives only
// "a".
std::vector<std::string> splitLines(const std::string& text) {
    std::vector<std::string> lines;
    std::string cur;
    for (char c : text) {
        if (c == '\n') {
            if (!cur.empty() && cur.back() == '\r') {
                cur.pop_back();
            }
            lines.push_back(cur);
            cur.clear();
        } else {
            cur.push_back(c);
        }
    }
    if (!cur.empty()) {
        lines.push_back(cur);
    }
    return lines;
}

// Always yields at least one part: "" gives one empty string, and "x | y" split on " | " gives "x"
// and "y". Adjacent separators yield empty parts, which parseChapter later reports as bad
// translations.
std::vector<std::string> splitOn(const std::string& text, const std::string& sep) {
    std::vector<std::string> parts;
    size_t pos = 0;
    while (true) {
        size_t next = text.find(sep, pos);
        if (next == std::string::npos) {
            parts.push_back(text.substr(pos));
            return parts;
        }
        parts.push_back(text.substr(pos, next - pos));
        pos = next + sep.size();
    }
}

// One @line or @plain block of a chapter file. sourceLine is the 1-based line of its marker and is
// used in messages. The has flags record which keys appeared; a repeated key overwrites the
// earlier value.
struct Block {
    bool plain = false;
    int sourceLine = 0;
    bool hasFr = false;
    std::string fr;
    std::array<std::string, kTranslations> tr;
    std::array<bool, kTranslations> hasTr{};
};

// Prints each fault to stderr as "where: what" and counts it, so loading can continue and decide
// at the end.
struct Problems {
    int count = 0;
    void report(const std::string& where, const std::string& what) {
        std::cerr << where << ": " << what << "\n";
        ++count;
    }
};

// French typesetting keeps a space with the punctuation it stands beside:
// the space before ; : ! ? and the closing guillemet, and the one after the
// opening guillemet, become no-break spaces. One unit for one, so every range
// keeps its place.
void applyFrenchSpacing(std::u16string& text) {
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] != u' ') {
            continue;
        }
        const char16_t next = i + 1 < text.size() ? text[i + 1] : u'\0';
        const char16_t previous = i > 0 ? text[i - 1] : u'\0';
        if (next == u';' || next == u':' || next == u'!' || next == u'?' || next == u'\u00BB' ||
            previous == u'\u00AB') {
            text[i] = u'\u00A0';
        }
    }
}

// Parses one fr: text into its units and piece ranges.
bool parseFrench(const std::string& fr, std::u16string& text,
                 std::vector<std::pair<int, int>>& ranges, std::string& error) {
    // text gets every unit except the brackets. Each range holds inclusive indices into text, so
    // "[Le chat] [dort]" gives "Le chat dort" with ranges (0,6) and (8,11).
    std::u16string all;
    if (!utf8ToUtf16(fr, all)) {
        error = "malformed UTF-8";
        return false;
    }
    text.clear();
    ranges.clear();
    bool open = false;
    int start = 0;
    for (size_t i = 0; i < all.size(); ++i) {
        char16_t c = all[i];
        if (c == u'[') {
            if (open) {
                error = "nested [";
                return false;
            }
            open = true;
            start = static_cast<int>(text.size());
            // "[<N" starts the piece N units before the end of the previous piece. After a
            // previous range (0,9), "[<3" gives start 7, so both pieces share units 7 to 9.
            if (i + 1 < all.size() && all[i + 1] == u'<') {
                size_t k = i + 2;
                int shared = 0;
                while (k < all.size() && all[k] >= u'0' && all[k] <= u'9') {
                    shared = shared * 10 + (all[k] - u'0');
                    ++k;
                }
                if (ranges.empty() || shared <= 0) {
                    error = "[<N needs a previous piece and N > 0";
                    return false;
                }
                start = ranges.back().second - shared + 1;
                i = k - 1;
            }
        } else if (c == u']') {
            if (!open) {
                error = "] without [";
                return false;
            }
            open = false;
            // "[]" leaves last one below start and is rejected.
            int last = static_cast<int>(text.size()) - 1;
            if (last < start) {
                error = "empty piece";
                return false;
            }
            ranges.emplace_back(start, last);
        } else if (c == u'\t' || c == u'|' || c == u'\r' || c == 0xA0 || c == 0x202F ||
                   c == 0x2019) {
            error = "tab, bar, non-breaking space or typographic apostrophe in the text";
            return false;
        } else {
            text.push_back(c);
        }
    }
    if (open) {
        error = "unclosed [";
        return false;
    }
    // Runs before applyFrenchSpacing, while every space is still a plain ' '.
    if (text.find(u"  ") != std::u16string::npos || (!text.empty() && text.front() == u' ') ||
        (!text.empty() && text.back() == u' ')) {
        error = "double, leading or trailing space";
        return false;
    }
    // Ranges stay valid because the spacing pass swaps single units in place.
    applyFrenchSpacing(text);
    return true;
}

// One [...] of a source line with its translations.
struct Piece {
    // Inclusive unit range in Line::text, which may overlap the previous piece, plus one
    // translation per language.
    int first = 0;
    int last = 0;
    std::array<std::u16string, kTranslations> translations;
};

bool isSpace(char16_t c) {
    return c == u' ' || c == 0x00A0 || c == 0x202F;
}

// Also accepts the Latin-1 capitals from U+00C0 to U+00DE except the multiplication sign, plus
// U+0152 and U+0178.
bool isCapital(char16_t c) {
    return (c >= u'A' && c <= u'Z') || (c >= 0x00C0 && c <= 0x00DE && c != 0x00D7) || c == 0x0152 ||
           c == 0x0178;
}

// Whether text[from..to] closes a sentence: . ! ? or an ellipsis, then
// perhaps closing guillemets and spaces.
bool closesSentence(const std::u16string& text, int from, int to) {
    // Skips trailing spaces and closing guillemets first, so "Il part. » " still counts as closed
    // by its period.
    while (to >= from && (isSpace(text[to]) || text[to] == u'\u00BB')) {
        --to;
    }
    if (to < from) {
        return false;
    }
    char16_t c = text[to];
    return c == u'.' || c == u'!' || c == u'?' || c == u'\u2026';
}

// Whether a heading's piece text[from..to] ends with the heading's label:
// its colon, then perhaps spaces.
bool closesLabel(const std::u16string& text, const Line& line, int from, int to) {
    if (!line.heading) {
        return false;
    }
    while (to >= from && isSpace(text[to])) {
        --to;
    }
    // Compares the last non-space unit with the colon index that parseHeading found for this
    // heading line.
    return to >= from && to == line.headingParts.colon;
}

// Whether the text from `from` opens a sentence: a capital, an opening
// guillemet, a digit or a dash after any spaces and closing guillemets.
bool opensSentence(const std::u16string& text, int from) {
    int n = static_cast<int>(text.size());
    while (from < n && (isSpace(text[from]) || text[from] == u'\u00BB')) {
        ++from;
    }
    if (from >= n) {
        return false;
    }
    char16_t c = text[from];
    return isCapital(c) || c == u'\u00AB' || (c >= u'0' && c <= u'9') || c == u'\u2013' ||
           c == u'\u2014';
}

// Where a phrase may end inside a piece: after a space that follows
// punctuation (a comma, a colon, the end of a quotation...) and does not
// come before punctuation that French sets after a space (» ! ? : ;).
bool endsPhraseBefore(const std::u16string& text, int space) {
    // Example: in "Oui, dit-il" the space at 4 follows a comma, so a phrase may end there. A space
    // before '!' or ':' is usually already a no-break space and fails the first test.
    if (text[space] != u' ' || space == 0 || space + 1 >= static_cast<int>(text.size())) {
        return false;
    }
    char16_t c = text[space - 1];
    char16_t next = text[space + 1];
    bool closes = c == u',' || c == u';' || c == u':' || c == u'.' || c == u'!' || c == u'?' ||
                  c == u'\u2026' || c == u'\u00BB';
    bool attached =
        next == u'\u00BB' || next == u'!' || next == u'?' || next == u':' || next == u';';
    return closes && !attached;
}

// Whether text[from..to] holds a word (not only spaces and punctuation).
bool holdsWord(const std::u16string& text, int from, int to) {
    // Characters that do not count as a word: spaces, guillemets, quotes, dashes, brackets and
    // sentence punctuation.
    static const std::u16string marks = u" \u00A0\u202F\u00AB\u00BB,;:.!?\u2026'\"-\u2013\u2014()";
    for (int k = from; k <= to; ++k) {
        if (marks.find(text[k]) == std::u16string::npos) {
            return true;
        }
    }
    return false;
}

// Joins translations from..to inclusive with single spaces.
std::u16string joinTranslations(const std::vector<Piece>& pieces, size_t from, size_t to, int t) {
    std::u16string s;
    for (size_t k = from; k <= to; ++k) {
        if (!s.empty()) {
            s += u' ';
        }
        s += pieces[k].translations[t];
    }
    return s;
}

// Groups the pieces of one line into sentences and splits them into phrases.
void addSentences(Book& book, int chapter, int lineIndex, const Line& line,
                  const std::vector<Piece>& pieces, bool translated) {
    const std::u16string& text = line.text;
    size_t sentenceStart = 0;
    for (size_t k = 0; k < pieces.size(); ++k) {
        const Piece& piece = pieces[k];
        bool last = k + 1 == pieces.size();
        // What is shown between this piece and the next belongs to this one.
        int tailEnd = last ? piece.last : std::max(piece.last, pieces[k + 1].first - 1);
        // For an overlapping next piece, the test for an opening starts after this piece's own
        // units.
        int nextFrom = last ? 0 : std::max(pieces[k + 1].first, piece.last + 1);
        bool closes = closesSentence(text, piece.first, tailEnd) ||
                      closesLabel(text, line, piece.first, tailEnd);
        // A sentence ends at the line's last piece, or where this piece closes a sentence or the
        // heading label and the next piece opens one.
        bool ends = last || (closes && opensSentence(text, nextFrom));
        if (!ends) {
            continue;
        }
        Sentence s;
        s.chapter = chapter;
        s.line = lineIndex;
        s.first = pieces[sentenceStart].first;
        s.last = piece.last;
        s.translated = translated;
        // The sentence's translation joins the translations of all its pieces.
        for (int t = 0; t < kTranslations && translated; ++t) {
            s.translations[t] = joinTranslations(pieces, sentenceStart, k, t);
        }
        int sentenceIndex = static_cast<int>(book.sentences.size());
        s.firstPhrase = static_cast<int>(book.phrases.size());
        for (size_t p = sentenceStart; p <= k; ++p) {
            // A piece is uneven when it is the first piece, or when it is not separated from the
            // previous piece by exactly one unit. Its first phrase is then marked cutBefore.
            bool uneven = p == 0 || pieces[p].first != pieces[p - 1].last + 2;
            int from = pieces[p].first;
            // A piece that shares units with the one before is not split inside them.
            int own = p == 0 ? from : std::max(from, pieces[p - 1].last + 1);
            for (int u = own; u <= pieces[p].last; ++u) {
                // Splits at unit u when the space at u+1 ends a phrase, is not the piece's last
                // unit, and both sides hold a word.
                bool end = u == pieces[p].last ||
                           (u + 1 < pieces[p].last && endsPhraseBefore(text, u + 1) &&
                            holdsWord(text, from, u) && holdsWord(text, u + 2, pieces[p].last));
                if (!end) {
                    continue;
                }
                Phrase ph;
                ph.chapter = chapter;
                ph.line = lineIndex;
                ph.first = from;
                ph.last = u;
                ph.sentence = sentenceIndex;
                ph.cutBefore = from == pieces[p].first && uneven;
                ph.text = text.substr(from, u - from + 1);
                book.phrases.push_back(ph);
                // The next phrase starts after the space; ++u keeps the space from being tested as
                // an end.
                from = u + 2;
                ++u;
            }
        }
        // firstPhrase..lastPhrase index book.phrases for this sentence.
        s.lastPhrase = static_cast<int>(book.phrases.size()) - 1;
        book.sentences.push_back(s);
        sentenceStart = k + 1;
    }
}

// Reads the file in two passes: lines into blocks, then blocks into Lines, sentences and phrases.
// Once the file is read it returns true; faults in the content only go to problems, and the line
// is still added.
bool parseChapter(const std::string& path, const Chapter& ch, Book& book, Problems& problems) {
    const int chapter = ch.number;
    std::string content;
    if (!readFile(path, content)) {
        problems.report(path, "cannot be read");
        return false;
    }
    std::vector<Block> blocks;
    auto lines = splitLines(content);
    for (size_t i = 0; i < lines.size(); ++i) {
        const std::string& raw = lines[i];
        std::string where = path + ":" + std::to_string(i + 1);
        // Blank lines and '#' comments are skipped anywhere, even inside a block.
        if (raw.empty() || raw[0] == '#') {
            continue;
        }
        if (raw == "@line" || raw == "@plain") {
            Block b;
            b.plain = raw == "@plain";
            b.sourceLine = static_cast<int>(i + 1);
            blocks.push_back(b);
            continue;
        }
        static const char* keys[] = {"fr:", "en:", "ru:", "es:"};
        int key = -1;
        for (int k = 0; k < 4; ++k) {
            // rfind at position 0 is a prefix test.
            if (raw.rfind(keys[k], 0) == 0) {
                key = k;
            }
        }
        // A key line before any @line or @plain marker has no block to join.
        if (key < 0 || blocks.empty()) {
            problems.report(where, "unexpected line");
            continue;
        }
        // Drops the three-character key and one optional space after it.
        std::string value = raw.substr(3);
        if (!value.empty() && value[0] == ' ') {
            value.erase(0, 1);
        }
        Block& b = blocks.back();
        if (key == 0) {
            b.hasFr = true;
            b.fr = value;
        } else {
            b.hasTr[key - 1] = true;
            b.tr[key - 1] = value;
        }
    }
    int headings = 0;
    for (const Block& b : blocks) {
        std::string where = path + ":" + std::to_string(b.sourceLine);
        Line line;
        line.chapter = chapter;
        line.plain = b.plain;
        std::vector<std::pair<int, int>> ranges;
        std::string error;
        if (!b.hasFr) {
            problems.report(where, "block without fr:");
        } else if (!parseFrench(b.fr, line.text, ranges, error)) {
            problems.report(where, error);
        }
        if (b.plain && !ranges.empty()) {
            problems.report(where, "@plain line with pieces");
        }
        if (!b.plain && ranges.empty()) {
            problems.report(where, "@line without pieces");
        }
        // Runs on the spaced text, where the space before the colon is a no-break space;
        // parseHeading accepts that.
        line.heading = parseHeading(line.text, line.headingParts);
        headings += line.heading ? 1 : 0;
        if (line.heading && (line.headingParts.number != chapter ||
                             line.text.substr(line.headingParts.titleFirst) != ch.title)) {
            problems.report(where, "the heading does not name chapter " + std::to_string(chapter) +
                                       ", \"" + utf16ToUtf8(ch.title) + "\"");
        }
        int lineIndex = static_cast<int>(book.lines.size());
        // Any of the first three translations marks the block as translated, and every language is
        // then required.
        bool translated = b.hasTr[0] || b.hasTr[1] || b.hasTr[2];
        std::array<std::vector<std::string>, kTranslations> parts;
        for (int t = 0; t < kTranslations; ++t) {
            if (!translated) {
                break;
            }
            if (!b.hasTr[t]) {
                problems.report(where, "translation " + std::to_string(t + 1) + " missing");
                // Resizing keeps parts[t][f] in range below, even after a reported mismatch.
                parts[t].resize(ranges.size());
                continue;
            }
            parts[t] = splitOn(b.tr[t], " | ");
            if (parts[t].size() != ranges.size()) {
                problems.report(where, "translation " + std::to_string(t + 1) + " has " +
                                           std::to_string(parts[t].size()) + " parts for " +
                                           std::to_string(ranges.size()) + " pieces");
                parts[t].resize(ranges.size());
            }
        }
        std::vector<Piece> pieces;
        for (size_t f = 0; f < ranges.size(); ++f) {
            Piece piece;
            piece.first = ranges[f].first;
            piece.last = ranges[f].second;
            for (int t = 0; t < kTranslations && translated; ++t) {
                // An empty part, a stray bar or malformed UTF-8 is reported for that piece.
                if (parts[t][f].empty() || parts[t][f].find('|') != std::string::npos ||
                    !utf8ToUtf16(parts[t][f], piece.translations[t])) {
                    problems.report(where, "bad translation " + std::to_string(t + 1) +
                                               " of piece " + std::to_string(f + 1));
                }
            }
            pieces.push_back(piece);
        }
        // Runs before push_back, so lineIndex is the index the line is about to get.
        addSentences(book, chapter, lineIndex, line, pieces, translated);
        book.lines.push_back(line);
    }
    // Exactly one heading is required per chapter file.
    if (headings != 1) {
        problems.report(path, "one heading line \"Chapitre N : Titre\" expected, " +
                                  std::to_string(headings) + " found");
    }
    return true;
}

}  // namespace

bool loadBook(const std::string& inputDir, Book& book) {
    Problems problems;
    // Clears the whole book first, since every step below appends to its vectors.
    book = Book{};
    std::string titles;
    if (!readFile(inputDir + "/chapters.txt", titles)) {
        std::cerr << inputDir << "/chapters.txt cannot be read\n";
        return false;
    }
    std::vector<std::string> titleLines;
    for (const std::string& t : splitLines(titles)) {
        // Chapter numbers follow the order of the non-comment lines, starting at 1.
        if (!t.empty() && t[0] != '#') {
            titleLines.push_back(t);
        }
    }
    for (size_t c = 0; c < titleLines.size(); ++c) {
        Chapter ch;
        ch.number = static_cast<int>(c + 1);
        utf8ToUtf16(titleLines[c], ch.title);
        char num[8];
        // Chapter 3 titled "Titre" gets the WAV name u"03 Titre.wav".
        std::snprintf(num, sizeof num, "%02d ", ch.number);
        std::u16string prefix;
        utf8ToUtf16(num, prefix);
        ch.wavName = prefix + ch.title + u".wav";
        // Recorded before parseChapter appends, so they are the indices of this chapter's first
        // line and first sentence.
        ch.firstLine = static_cast<int>(book.lines.size());
        ch.firstSentence = static_cast<int>(book.sentences.size());
        char file[32];
        std::snprintf(file, sizeof file, "/source/ch%02d.txt", ch.number);
        parseChapter(inputDir + file, ch, book, problems);
        ch.sentenceCount = static_cast<int>(book.sentences.size()) - ch.firstSentence;
        book.chapters.push_back(ch);
    }
    int units = 0;
    // A seek offset counts the units of all earlier lines plus one per line. With lines of 10 and
    // 5 units, a chapter starting at the third line gets offset 17. The while loop lets several
    // chapters that start at the same line share the offset.
    for (size_t i = 0, c = 0; i < book.lines.size(); ++i) {
        while (c < book.chapters.size() && book.chapters[c].firstLine == static_cast<int>(i)) {
            book.chapters[c++].seekOffset = units;
        }
        units += static_cast<int>(book.lines[i].text.size()) + 1;  // the carriage return
    }

    std::string prefix;
    if (!readFile(inputDir + "/picture_prefix.txt", prefix)) {
        problems.report(inputDir + "/picture_prefix.txt", "cannot be read");
    }
    // Only trailing line breaks are removed; the prefix is not checked here.
    while (!prefix.empty() && (prefix.back() == '\n' || prefix.back() == '\r')) {
        prefix.pop_back();
    }
    book.picturePrefix = prefix;
    std::string pictures;
    if (!readFile(inputDir + "/pictures.tsv", pictures)) {
        problems.report(inputDir + "/pictures.tsv", "cannot be read");
    }
    for (const std::string& row : splitLines(pictures)) {
        if (row.empty() || row[0] == '#') {
            continue;
        }
        Picture p;
        // In a scanf format '\t' matches any run of whitespace, and fields after the sixth are
        // ignored.
        if (std::sscanf(row.c_str(), "%d\t%d\t%d\t%d\t%d\t%d", &p.anchorLine, &p.id, &p.chapter,
                        &p.number, &p.topOffset, &p.advance) != 6) {
            problems.report(inputDir + "/pictures.tsv", "bad row: " + row);
            continue;
        }
        // anchorLine indexes book.lines across the whole book, and that line must belong to the
        // picture's chapter. The picture is kept even when this is reported.
        if (p.anchorLine < 0 || p.anchorLine >= static_cast<int>(book.lines.size()) ||
            book.lines[p.anchorLine].chapter != p.chapter) {
            problems.report(inputDir + "/pictures.tsv", "anchor line outside its chapter: " + row);
        }
        book.pictures.push_back(p);
    }
    return problems.count == 0;
}

bool parseHeading(const std::u16string& text, Heading& h) {
    static const std::u16string label = u"Chapitre ";
    if (text.rfind(label, 0) != 0) {
        return false;
    }
    // The numeral, read by the subtractive rule (IV, IX, XL...).
    auto value = [](char16_t c) {
        switch (c) {
            case u'I':
                return 1;
            case u'V':
                return 5;
            case u'X':
                return 10;
            case u'L':
                return 50;
            case u'C':
                return 100;
            default:
                return 0;
        }
    };
    const int n = static_cast<int>(text.size());
    int k = static_cast<int>(label.size());
    int number = 0;
    while (k < n && value(text[k]) > 0) {
        int v = value(text[k]);
        number += k + 1 < n && value(text[k + 1]) > v ? -v : v;
        ++k;
    }
    if (number <= 0 || k + 3 >= n || !isSpace(text[k]) || text[k + 1] != u':' ||
        text[k + 2] != u' ') {
        return false;
    }
    h.number = number;
    h.numeralFirst = static_cast<int>(label.size());
    h.numeralLast = k - 1;
    h.colon = k + 1;
    h.titleFirst = k + 3;
    return true;
}

// The chapter and picture numbers are not zero-padded: chapter 2, picture 5 gives the prefix
// followed by "2_5.bmp".
std::string pictureFileName(const Book& book, const Picture& p) {
    return book.picturePrefix + std::to_string(p.chapter) + "_" + std::to_string(p.number) + ".bmp";
}

}  // namespace demobook
