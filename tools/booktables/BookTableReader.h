#pragma once
// Reads the book's fixed tables from book/data/ (UTF-8, tab-separated, a first
// line "#..." naming the columns, then one row per line) and writes them as C++
// source that the program compiles in. Runs at build time only.
//
// Files of a table folder:
//   fragments.tsv       index line first last wavName startH startM startS startMs
//                       endH endM endS endMs
//   chapters.tsv        number title seekOffset wavName
//   pictures.tsv        anchorLine id chapter number topOffset advance
//   picture_prefix.txt  the two-letter prefix of the picture file names
//
// Every fault is reported as "file:line: what is wrong" and stops the build.

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace booktables {

struct Time {
    std::int32_t hours = 0;
    std::int32_t minutes = 0;
    std::int32_t seconds = 0;
    std::int32_t milliseconds = 0;
    std::int64_t total() const {
        return hours * 3600000LL + minutes * 60000LL + seconds * 1000LL + milliseconds;
    }
};

struct FragmentRecord {
    std::int32_t line = 0;
    std::int32_t first = 0;
    std::int32_t last = 0;
    std::u16string wavName;
    Time start;
    Time end;
};

struct ChapterRecord {
    std::int32_t number = 0;
    std::u16string title;
    std::int32_t seekOffset = 0;
    std::u16string wavName;
};

struct PictureRecord {
    std::int32_t anchorLine = 0;
    std::int32_t id = 0;
    std::int32_t chapter = 0;
    std::int32_t number = 0;
    std::int32_t topOffset = 0;
    std::int32_t advance = 0;
};

struct Tables {
    std::vector<FragmentRecord> fragments;
    std::vector<ChapterRecord> chapters;
    std::vector<PictureRecord> pictures;
    std::u16string picturePrefix;
    // The names faults between tables are reported under.
    std::string fragmentsName = "fragments.tsv";
    std::string chaptersName = "chapters.tsv";
    std::string picturesName = "pictures.tsv";
};

// Row counts a table must have; a negative value accepts any count.
struct Expected {
    int fragments = -1;
    int chapters = -1;
    int pictures = -1;
};

// Each parser takes a file's whole text and the name to report faults under.
// On a fault it returns false with error set to "name:line: message".
bool parseFragments(std::string_view text, const std::string& name,
                    std::vector<FragmentRecord>& rows, std::string& error);
bool parseChapters(std::string_view text, const std::string& name, std::vector<ChapterRecord>& rows,
                   std::string& error);
bool parsePictures(std::string_view text, const std::string& name, std::vector<PictureRecord>& rows,
                   std::string& error);
bool parsePrefix(std::string_view text, const std::string& name, std::u16string& prefix,
                 std::string& error);

// Checks between tables: every fragment's WAV name is a chapter's, and the
// chapters' fragments form one run each, in chapter order; row counts.
bool checkTables(const Tables& tables, const Expected& expected, std::string& error);

// Reads, parses and checks the four files of a folder.
bool readTables(const std::filesystem::path& folder, const Expected& expected, Tables& tables,
                std::string& error);

// The C++ source defining the tables declared in book/BookTables.h.
std::string generateSource(const Tables& tables, bool bookData);

// The command-line tool: booktables <folder> <output.cpp> [--book-data]
//   [--expect <fragments> <chapters> <pictures>]. Returns the exit code.
int runTool(const std::vector<std::string>& args, std::string& error);

}  // namespace booktables
