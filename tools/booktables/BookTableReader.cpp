#include "tools/booktables/BookTableReader.h"

#include <cctype>
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <set>
#include <sstream>

#include "base/Text.h"

namespace booktables {
namespace {

std::string located(const std::string& name, int line, const std::string& message) {
    return name + ":" + std::to_string(line) + ": " + message;
}

// UTF-8 to UTF-16; false on a malformed sequence, an overlong form, a
// surrogate code point or a control character.
bool decodeUtf8(std::string_view in, std::u16string& out) {
    if (!base::fromUtf8Strict(in, out)) {
        return false;
    }
    for (char16_t unit : out) {
        if (unit < 0x20 || unit == 0x7F) {
            return false;
        }
    }
    return true;
}

// The rows of a table file: line number (1-based) and its fields.
struct Row {
    int line = 0;
    std::vector<std::string_view> fields;
};

bool splitRows(std::string_view text, const std::string& name, std::size_t columns,
               std::vector<Row>& rows, std::string& error) {
    rows.clear();
    if (text.substr(0, 3) == "\xEF\xBB\xBF") {
        text.remove_prefix(3);
    }
    int lineNumber = 0;
    std::size_t pos = 0;
    bool sawHeader = false;
    while (pos < text.size()) {
        std::size_t end = text.find('\n', pos);
        if (end == std::string_view::npos) {
            end = text.size();
        }
        std::string_view line = text.substr(pos, end - pos);
        pos = end + 1;
        ++lineNumber;
        if (!line.empty() && line.back() == '\r') {
            line.remove_suffix(1);
        }
        if (!sawHeader) {
            if (line.empty() || line.front() != '#') {
                error = located(name, lineNumber,
                                "the first line must be a '#' comment naming "
                                "the columns");
                return false;
            }
            sawHeader = true;
            continue;
        }
        if (line.empty()) {
            error = located(name, lineNumber, "empty line");
            return false;
        }
        Row row;
        row.line = lineNumber;
        std::size_t start = 0;
        while (true) {
            const std::size_t tab = line.find('\t', start);
            if (tab == std::string_view::npos) {
                row.fields.push_back(line.substr(start));
                break;
            }
            row.fields.push_back(line.substr(start, tab - start));
            start = tab + 1;
        }
        if (row.fields.size() != columns) {
            error =
                located(name, lineNumber,
                        "expected " + std::to_string(columns) + " tab-separated columns, found " +
                            std::to_string(row.fields.size()));
            return false;
        }
        rows.push_back(std::move(row));
    }
    if (!sawHeader) {
        error = located(name, 1, "empty file");
        return false;
    }
    if (rows.empty()) {
        error = located(name, lineNumber, "no rows");
        return false;
    }
    return true;
}

bool number(const Row& row, std::size_t column, const char* what, const std::string& name,
            std::int32_t& value, std::string& error) {
    const std::string_view field = row.fields[column];
    const char* first = field.data();
    const char* last = field.data() + field.size();
    std::int64_t parsed = 0;
    const auto [ptr, ec] = std::from_chars(first, last, parsed);
    if (field.empty() || field.front() == '-' || ec != std::errc() || ptr != last ||
        parsed > INT32_MAX) {
        error = located(name, row.line,
                        std::string(what) + " is not a number from 0 to 2147483647: \"" +
                            std::string(field) + "\"");
        return false;
    }
    value = static_cast<std::int32_t>(parsed);
    return true;
}

bool text(const Row& row, std::size_t column, const char* what, const std::string& name,
          std::u16string& value, std::string& error) {
    const std::string_view field = row.fields[column];
    if (field.empty()) {
        error = located(name, row.line, std::string(what) + " is empty");
        return false;
    }
    if (!decodeUtf8(field, value)) {
        error = located(name, row.line,
                        std::string(what) + " is not valid UTF-8 text without control characters");
        return false;
    }
    return true;
}

bool time(const Row& row, std::size_t column, const char* what, const std::string& name,
          Time& value, std::string& error) {
    if (!number(row, column, what, name, value.hours, error) ||
        !number(row, column + 1, what, name, value.minutes, error) ||
        !number(row, column + 2, what, name, value.seconds, error) ||
        !number(row, column + 3, what, name, value.milliseconds, error)) {
        return false;
    }
    if (value.hours > 23 || value.minutes > 59 || value.seconds > 59 || value.milliseconds > 999) {
        error = located(name, row.line, std::string(what) + " is not a normalised time");
        return false;
    }
    return true;
}

// A u"..." literal: printable ASCII as is, everything else as a universal
// character name, so the generated file is plain ASCII.
std::string literal(std::u16string_view text) {
    std::string out = "u\"";
    char buffer[16];
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char16_t unit = text[i];
        if (unit == u'"' || unit == u'\\') {
            out += '\\';
            out += static_cast<char>(unit);
        } else if (unit == u'?') {
            out += "\\?";  // no trigraphs
        } else if (unit >= 0x20 && unit < 0x7F) {
            out += static_cast<char>(unit);
        } else if (unit >= 0xD800 && unit <= 0xDBFF && i + 1 < text.size() &&
                   text[i + 1] >= 0xDC00 && text[i + 1] <= 0xDFFF) {
            const std::uint32_t cp = 0x10000 + ((unit - 0xD800) << 10) + (text[i + 1] - 0xDC00);
            std::snprintf(buffer, sizeof buffer, "\\U%08X", static_cast<unsigned>(cp));
            out += buffer;
            ++i;
        } else if (unit >= 0xD800 && unit <= 0xDFFF) {
            // A lone surrogate can't be named in a literal; strict decoding
            // never lets one through, so this is only a guard.
            out += "\\uFFFD";
        } else {
            std::snprintf(buffer, sizeof buffer, "\\u%04X", static_cast<unsigned>(unit));
            out += buffer;
        }
    }
    out += '"';
    return out;
}

bool readFile(const std::filesystem::path& path, std::string& content, std::string& error) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = path.string() + ":0: cannot be opened";
        return false;
    }
    std::ostringstream buffer;
    buffer << in.rdbuf();
    content = buffer.str();
    return true;
}

}  // namespace

bool parseFragments(std::string_view content, const std::string& name,
                    std::vector<FragmentRecord>& out, std::string& error) {
    std::vector<Row> rows;
    if (!splitRows(content, name, 13, rows, error)) {
        return false;
    }
    out.clear();
    for (const Row& row : rows) {
        FragmentRecord f;
        std::int32_t index = 0;
        if (!number(row, 0, "index", name, index, error) ||
            !number(row, 1, "line", name, f.line, error) ||
            !number(row, 2, "first", name, f.first, error) ||
            !number(row, 3, "last", name, f.last, error) ||
            !text(row, 4, "wavName", name, f.wavName, error) ||
            !time(row, 5, "start", name, f.start, error) ||
            !time(row, 9, "end", name, f.end, error)) {
            return false;
        }
        if (static_cast<std::size_t>(index) != out.size()) {
            error = located(name, row.line,
                            "index " + std::to_string(index) + " out of order, expected " +
                                std::to_string(out.size()));
            return false;
        }
        if (f.first > f.last) {
            error = located(name, row.line, "first is after last");
            return false;
        }
        if (!out.empty() && f.line < out.back().line) {
            error = located(name, row.line, "line is lower than the previous row's");
            return false;
        }
        if (f.start.total() >= f.end.total()) {
            error = located(name, row.line, "start is not before end");
            return false;
        }
        out.push_back(std::move(f));
    }
    return true;
}

bool parseChapters(std::string_view content, const std::string& name,
                   std::vector<ChapterRecord>& out, std::string& error) {
    std::vector<Row> rows;
    if (!splitRows(content, name, 4, rows, error)) {
        return false;
    }
    out.clear();
    std::set<std::u16string> names;
    for (const Row& row : rows) {
        ChapterRecord c;
        if (!number(row, 0, "number", name, c.number, error) ||
            !text(row, 1, "title", name, c.title, error) ||
            !number(row, 2, "seekOffset", name, c.seekOffset, error) ||
            !text(row, 3, "wavName", name, c.wavName, error)) {
            return false;
        }
        if (static_cast<std::size_t>(c.number) != out.size() + 1) {
            error = located(name, row.line,
                            "chapter number " + std::to_string(c.number) +
                                " out of order, expected " + std::to_string(out.size() + 1));
            return false;
        }
        if (!names.insert(c.wavName).second) {
            error = located(name, row.line, "wavName already used by an earlier chapter");
            return false;
        }
        out.push_back(std::move(c));
    }
    return true;
}

bool parsePictures(std::string_view content, const std::string& name,
                   std::vector<PictureRecord>& out, std::string& error) {
    std::vector<Row> rows;
    if (!splitRows(content, name, 6, rows, error)) {
        return false;
    }
    out.clear();
    std::set<std::int32_t> ids;
    for (const Row& row : rows) {
        PictureRecord p;
        if (!number(row, 0, "anchorLine", name, p.anchorLine, error) ||
            !number(row, 1, "id", name, p.id, error) ||
            !number(row, 2, "chapter", name, p.chapter, error) ||
            !number(row, 3, "number", name, p.number, error) ||
            !number(row, 4, "topOffset", name, p.topOffset, error) ||
            !number(row, 5, "advance", name, p.advance, error)) {
            return false;
        }
        if (!out.empty() && p.anchorLine <= out.back().anchorLine) {
            error = located(name, row.line, "anchorLine is not after the previous row's");
            return false;
        }
        if (p.id >= static_cast<std::int32_t>(rows.size()) || !ids.insert(p.id).second) {
            error =
                located(name, row.line,
                        "id " + std::to_string(p.id) + " is repeated or not below the row count");
            return false;
        }
        if (p.chapter < 1 || p.number < 1) {
            error = located(name, row.line, "chapter and number start at 1");
            return false;
        }
        out.push_back(p);
    }
    return true;
}

bool parsePrefix(std::string_view content, const std::string& name, std::u16string& prefix,
                 std::string& error) {
    std::string_view line = content.substr(0, content.find('\n'));
    if (!line.empty() && line.back() == '\r') {
        line.remove_suffix(1);
    }
    const std::string_view rest =
        line.size() < content.size() ? content.substr(line.size()) : std::string_view();
    if (rest.find_first_not_of("\r\n") != std::string_view::npos) {
        error = located(name, 2, "the prefix file holds one line only");
        return false;
    }
    if (line.size() != 2 || !std::isalpha(static_cast<unsigned char>(line[0])) ||
        !std::isalpha(static_cast<unsigned char>(line[1]))) {
        error = located(name, 1, "the prefix must be two ASCII letters");
        return false;
    }
    prefix = u"";
    prefix += static_cast<char16_t>(line[0]);
    prefix += static_cast<char16_t>(line[1]);
    return true;
}

bool checkTables(const Tables& tables, const Expected& expected, std::string& error) {
    const auto countCheck = [&](const std::string& file, std::size_t have, int want) {
        if (want >= 0 && have != static_cast<std::size_t>(want)) {
            error = file + ":0: " + std::to_string(have) + " rows, the book has " +
                    std::to_string(want);
            return false;
        }
        return true;
    };
    if (!countCheck(tables.fragmentsName, tables.fragments.size(), expected.fragments) ||
        !countCheck(tables.chaptersName, tables.chapters.size(), expected.chapters) ||
        !countCheck(tables.picturesName, tables.pictures.size(), expected.pictures)) {
        return false;
    }
    std::map<std::u16string, std::size_t> chapterOf;
    for (std::size_t c = 0; c < tables.chapters.size(); ++c) {
        chapterOf[tables.chapters[c].wavName] = c;
    }
    std::size_t current = 0;
    for (std::size_t i = 0; i < tables.fragments.size(); ++i) {
        const int line = static_cast<int>(i) + 2;  // after the header line
        const auto found = chapterOf.find(tables.fragments[i].wavName);
        if (found == chapterOf.end()) {
            error = located(tables.fragmentsName, line,
                            "wavName \"" + base::toUtf8(tables.fragments[i].wavName) +
                                "\" is no chapter's wavName in chapters.tsv");
            return false;
        }
        if (found->second < current) {
            error = located(tables.fragmentsName, line,
                            "fragment of chapter " + std::to_string(found->second + 1) +
                                " after chapter " + std::to_string(current + 1) +
                                "'s: each chapter's fragments form one run in chapter order");
            return false;
        }
        current = found->second;
    }
    for (std::size_t i = 0; i < tables.pictures.size(); ++i) {
        if (static_cast<std::size_t>(tables.pictures[i].chapter) > tables.chapters.size()) {
            error = located(tables.picturesName, static_cast<int>(i) + 2,
                            "chapter " + std::to_string(tables.pictures[i].chapter) +
                                " is not in chapters.tsv");
            return false;
        }
    }
    return true;
}

bool readTables(const std::filesystem::path& folder, const Expected& expected, Tables& tables,
                std::string& error) {
    std::string content;
    const auto path = [&](const char* file) { return folder / file; };
    tables.fragmentsName = path("fragments.tsv").string();
    tables.chaptersName = path("chapters.tsv").string();
    tables.picturesName = path("pictures.tsv").string();
    return readFile(path("fragments.tsv"), content, error) &&
           parseFragments(content, tables.fragmentsName, tables.fragments, error) &&
           readFile(path("chapters.tsv"), content, error) &&
           parseChapters(content, tables.chaptersName, tables.chapters, error) &&
           readFile(path("pictures.tsv"), content, error) &&
           parsePictures(content, tables.picturesName, tables.pictures, error) &&
           readFile(path("picture_prefix.txt"), content, error) &&
           parsePrefix(content, path("picture_prefix.txt").string(), tables.picturePrefix, error) &&
           checkTables(tables, expected, error);
}

std::string generateSource(const Tables& tables, bool bookData) {
    std::ostringstream out;
    out << "// Generated at build time from the book's table files. Do not edit.\n"
        << "#include \"book/BookTables.h\"\n\n"
        << "namespace booktables {\n"
        << "namespace {\n\n";
    // Every WAV name once; fragment rows point at these.
    std::map<std::u16string, std::size_t> nameIndex;
    std::vector<std::u16string> names;
    const auto intern = [&](const std::u16string& name) {
        const auto [it, inserted] = nameIndex.emplace(name, names.size());
        if (inserted) {
            names.push_back(name);
        }
        return it->second;
    };
    for (const ChapterRecord& c : tables.chapters) {
        intern(c.wavName);
    }
    for (const FragmentRecord& f : tables.fragments) {
        intern(f.wavName);
    }
    for (std::size_t i = 0; i < names.size(); ++i) {
        out << "const char16_t wavName" << i << "[] = " << literal(names[i]) << ";\n";
    }
    const auto time = [](const Time& t) {
        return "{" + std::to_string(t.hours) + ", " + std::to_string(t.minutes) + ", " +
               std::to_string(t.seconds) + ", " + std::to_string(t.milliseconds) + "}";
    };
    out << "\nconst FragmentRow fragmentTable[] = {\n";
    for (const FragmentRecord& f : tables.fragments) {
        out << "    {" << f.line << ", " << f.first << ", " << f.last << ", wavName"
            << nameIndex[f.wavName] << ", " << time(f.start) << ", " << time(f.end) << "},\n";
    }
    out << "};\n\nconst ChapterRow chapterTable[] = {\n";
    for (const ChapterRecord& c : tables.chapters) {
        out << "    {" << c.number << ", " << literal(c.title) << ", " << c.seekOffset
            << ", wavName" << nameIndex[c.wavName] << "},\n";
    }
    out << "};\n\nconst PictureRow pictureTable[] = {\n";
    for (const PictureRecord& p : tables.pictures) {
        out << "    {" << p.anchorLine << ", " << p.id << ", " << p.chapter << ", " << p.number
            << ", " << p.topOffset << ", " << p.advance << "},\n";
    }
    out << "};\n\n} // namespace\n\n"
        << "std::span<const FragmentRow> fragmentRows() { return fragmentTable; }\n"
        << "std::span<const ChapterRow> chapterRows() { return chapterTable; }\n"
        << "std::span<const PictureRow> pictureRows() { return pictureTable; }\n"
        << "const char16_t* picturePrefix() { return " << literal(tables.picturePrefix) << "; }\n"
        << "bool fromBookData() { return " << (bookData ? "true" : "false") << "; }\n\n"
        << "} // namespace booktables\n";
    return out.str();
}

int runTool(const std::vector<std::string>& args, std::string& error) {
    std::vector<std::string> positional;
    Expected expected;
    bool bookData = false;
    for (std::size_t i = 0; i < args.size(); ++i) {
        if (args[i] == "--book-data") {
            bookData = true;
        } else if (args[i] == "--expect" && i + 3 < args.size()) {
            expected.fragments = std::atoi(args[i + 1].c_str());
            expected.chapters = std::atoi(args[i + 2].c_str());
            expected.pictures = std::atoi(args[i + 3].c_str());
            i += 3;
        } else {
            positional.push_back(args[i]);
        }
    }
    if (positional.size() != 2) {
        error =
            "usage: booktables <folder> <output.cpp> [--book-data] "
            "[--expect <fragments> <chapters> <pictures>]";
        return 2;
    }
    Tables tables;
    if (!readTables(positional[0], expected, tables, error)) {
        return 1;
    }
    const std::string source = generateSource(tables, bookData);
    // Write beside the target and rename, so an interrupted build leaves no
    // half-written source behind.
    const std::filesystem::path target = positional[1];
    const std::filesystem::path temporary = target.string() + ".tmp";
    {
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        out << source;
        if (!out.flush()) {
            error = temporary.string() + ":0: cannot be written";
            return 1;
        }
    }
    std::error_code ec;
    std::filesystem::rename(temporary, target, ec);
    if (ec) {
        error = target.string() + ":0: cannot be written: " + ec.message();
        return 1;
    }
    return 0;
}

}  // namespace booktables
