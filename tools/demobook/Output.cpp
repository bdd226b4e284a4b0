/*
 * Turns a Book into the files the demo reads. The book and each translation are written as
 * UTF-16LE text with a byte-order mark. Fragments, chapters and pictures go into tab-separated
 * tables. mediaStamp returns a short line hashing everything the media depend on. The chapter and
 * picture table builders feed both writeTables and mediaStamp, so changing their columns also
 * changes the stamp and forces the media to be remade. Each writer returns false if any file
 * failed, but still writes the rest.
 */
#include "tools/demobook/Output.h"

#include <cstdio>
#include <fstream>
#include <sstream>

#include "tools/demobook/Unicode.h"

namespace demobook {

namespace {

// Bump when the narration, the timing or the picture drawing changes, so
// that media are remade.
constexpr int kMediaVersion = 6;

bool writeBytes(const std::string& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    // Converting the stream reports false if the file could not be opened or the write failed.
    return static_cast<bool>(out);
}

void appendUtf16(std::string& out, std::u16string_view text) {
    for (char16_t c : text) {
        // Writes each code unit low byte first, matching the "\xFF\xFE" mark; for example, u'é'
        // (0x00E9) becomes E9 00.
        out.push_back(static_cast<char>(c & 0xFF));
        out.push_back(static_cast<char>(c >> 8));
    }
}

std::u16string ascii(const std::string& s) {
    // Widens each byte into one code unit; here it is used only for digits and spaces.
    return std::u16string(s.begin(), s.end());
}

std::string time4(int ms) {
    char buf[64];
    // Splits milliseconds into four columns: 3723004 becomes "1\t2\t3\t4" (1 h, 62 % 60 = 2 min,
    // 3723 % 60 = 3 s, 4 ms).
    std::snprintf(buf, sizeof buf, "%d\t%d\t%d\t%d", ms / 3600000, ms / 60000 % 60, ms / 1000 % 60,
                  ms % 1000);
    return buf;
}

std::string fragmentsTable(const Book& book) {
    std::string s =
        "# index\tline\tfirst\tlast\twavName\tstartHours\tstartMinutes\tstartSeconds\t"
        "startMilliseconds\tendHours\tendMinutes\tendSeconds\tendMilliseconds\n";
    for (const Fragment& f : book.fragments) {
        s += std::to_string(f.index) + "\t" + std::to_string(f.line) + "\t" +
             std::to_string(f.first) + "\t" + std::to_string(f.last) + "\t" +
             utf16ToUtf8(book.chapters[f.chapter - 1].wavName) + "\t" + time4(f.startMs) + "\t" +
             time4(f.endMs) + "\n";
    }
    return s;
}

std::string chaptersTable(const Book& book) {
    std::string s = "# number\ttitle\tseekOffset\twavName\n";
    for (const Chapter& c : book.chapters) {
        s += std::to_string(c.number) + "\t" + utf16ToUtf8(c.title) + "\t" +
             std::to_string(c.seekOffset) + "\t" + utf16ToUtf8(c.wavName) + "\n";
    }
    return s;
}

std::string picturesTable(const Book& book) {
    std::string s = "# anchorLine\tid\tchapter\tnumber\ttopOffset\tadvance\n";
    for (const Picture& p : book.pictures) {
        s += std::to_string(p.anchorLine) + "\t" + std::to_string(p.id) + "\t" +
             std::to_string(p.chapter) + "\t" + std::to_string(p.number) + "\t" +
             std::to_string(p.topOffset) + "\t" + std::to_string(p.advance) + "\n";
    }
    return s;
}

}  // namespace

bool writeTextFiles(const Book& book, const std::string& demoDir) {
    // Every line ends with its carriage return; a line feed follows all but
    // the last, so a reader that counts 1 + line feeds finds exactly the
    // book's lines and no empty one after them.
    std::string text = "\xFF\xFE";
    for (std::size_t i = 0; i < book.lines.size(); ++i) {
        appendUtf16(text, book.lines[i].text);
        appendUtf16(text, i + 1 < book.lines.size() ? u"\r\n" : u"\r");
    }
    bool ok = writeBytes(demoDir + "/book.txt", text);
    for (int t = 0; t < kTranslations; ++t) {
        std::string tr = "\xFF\xFE";
        for (const Sentence& s : book.sentences) {
            // An untranslated sentence gets no record. Each record is a "line first last" header
            // followed by the translation, both ending in CRLF.
            if (!s.translated) {
                continue;
            }
            appendUtf16(tr, ascii(std::to_string(s.line) + " " + std::to_string(s.first) + " " +
                                  std::to_string(s.last) + "\r\n"));
            appendUtf16(tr, s.translations[t]);
            appendUtf16(tr, u"\r\n");
        }
        // The write comes before `&& ok`, so the remaining files are still written after an
        // earlier failure.
        ok = writeBytes(demoDir + "/book_t" + std::to_string(t + 1) + ".txt", tr) && ok;
    }
    return ok;
}

bool writeTables(const Book& book, const std::string& dataDir) {
    bool ok = writeBytes(dataDir + "/fragments.tsv", fragmentsTable(book));
    ok = writeBytes(dataDir + "/chapters.tsv", chaptersTable(book)) && ok;
    ok = writeBytes(dataDir + "/pictures.tsv", picturesTable(book)) && ok;
    ok = writeBytes(dataDir + "/picture_prefix.txt", book.picturePrefix + "\n") && ok;
    return ok;
}

std::string mediaStamp(const Book& book, const std::string& voice) {
    std::string all = chaptersTable(book) + picturesTable(book) + book.picturePrefix + "\n" + voice;
    for (const Line& l : book.lines) {
        // The prefix makes a change in a line's plain flag alter the digest even when its text is
        // unchanged.
        all += (l.plain ? "@plain " : "@line ") + utf16ToUtf8(l.text) + "\n";
    }
    for (const Phrase& p : book.phrases) {
        all += std::to_string(p.line) + " " + std::to_string(p.first) + " " +
               std::to_string(p.last) + (p.cutBefore ? " cut\n" : "\n");
    }
    // FNV-1a, 64 bits: enough to notice a change.
    unsigned long long h = 1469598103934665603ull;
    for (unsigned char c : all) {
        h = (h ^ c) * 1099511628211ull;
    }
    std::ostringstream s;
    // The version is streamed before std::hex, so it stays decimal and only the hash is printed in
    // hex.
    s << "lectorio-demobook-media " << kMediaVersion << " " << std::hex << h << "\n";
    return s.str();
}

}  // namespace demobook
