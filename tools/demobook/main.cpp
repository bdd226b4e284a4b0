// Generates the demo book: text, translations and fixed tables (committed),
// and the chapter recordings and pictures (made at set-up).
//
//   lectorio_demobook [--input DIR] [--root DIR] [--text] [--media] [--if-stale] [--jobs N]
//
// --input  the generator's inputs (default: the folder this file lives in)
// --root   where to write: ROOT/book/data/ and ROOT/demo/ (default: the repository)
// --text   write book.txt, the translations and the tables
// --media  write the 27 WAV files and the 45 BMP files into ROOT/demo/
// --if-stale  with --media: do nothing when the media match the current sources

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "tools/demobook/Book.h"
#include "tools/demobook/Cuts.h"
#include "tools/demobook/Figures.h"
#include "tools/demobook/Narration.h"
#include "tools/demobook/Output.h"
#include "tools/demobook/Pictures.h"
#include "tools/demobook/Recording.h"
#include "tools/demobook/Timing.h"
#include "tools/demobook/Unicode.h"
#include "tools/demobook/Voice.h"

namespace fs = std::filesystem;
using namespace demobook;

namespace {

// The stamp file holds what the media were made from; it is compared with mediaStamp of the
// current book and voice version.
constexpr const char* kStampName = ".media-stamp";

// Reads the whole file as raw bytes; if the file is missing or cannot be opened, nothing is read
// and the result is an empty string.
std::string readAll(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// The media count as current only when the stamp matches and every chapter's WAV and every picture
// file exists; the files' contents are not checked beyond the stamp.
bool mediaUpToDate(const Book& book, const fs::path& demo) {
    if (readAll(demo / kStampName) != mediaStamp(book, voiceVersion())) {
        return false;
    }
    for (const Chapter& c : book.chapters) {
        if (!fs::exists(demo / fs::u8path(utf16ToUtf8(c.wavName)))) {
            return false;
        }
    }
    for (const Picture& p : book.pictures) {
        if (!fs::exists(demo / pictureFileName(book, p))) {
            return false;
        }
    }
    return true;
}

// The stamp is removed first, so a run that fails or stops midway leaves the media marked stale;
// it is written again only after every picture and recording has succeeded.
bool writeMedia(const Book& book, const Narration& narration, const fs::path& demo, int jobs) {
    fs::remove(demo / kStampName);
    // Pictures are written one by one on this thread, before any worker starts.
    for (const Picture& p : book.pictures) {
        if (!writePicture(book, p, (demo / pictureFileName(book, p)).string())) {
            std::cerr << "cannot write " << pictureFileName(book, p) << "\n";
            return false;
        }
    }
    // Longest chapters first, so the workers finish together.
    std::vector<int> order;
    for (const Chapter& c : book.chapters) {
        order.push_back(c.number);
    }
    // Chapter numbers are 1-based, hence the -1 when indexing; chapters of 40, 25 and 10
    // fragments, for example, are handed out in that order.
    std::sort(order.begin(), order.end(), [&](int a, int b) {
        return book.chapters[a - 1].fragmentCount > book.chapters[b - 1].fragmentCount;
    });
    // Workers share one atomic counter: each next++ gives a distinct position in order, so no
    // chapter is written twice; after the first error, failed stops every worker from taking a new
    // chapter, while chapters already under way still finish.
    std::atomic<size_t> next{0};
    std::atomic<bool> failed{false};
    auto worker = [&] {
        for (size_t k = next++; k < order.size() && !failed; k = next++) {
            const Chapter& c = book.chapters[order[k] - 1];
            std::string error;
            fs::path path = demo / fs::u8path(utf16ToUtf8(c.wavName));
            if (!writeChapterRecording(book, narration, c.number, path.string(), error)) {
                std::cerr << error << "\n";
                failed = true;
            }
        }
    };
    std::vector<std::thread> threads;
    // jobs is at least 1, so at least one worker runs; with more workers than chapters, the extra
    // workers find next past the end and return at once.
    for (int j = 0; j < jobs; ++j) {
        threads.emplace_back(worker);
    }
    for (auto& t : threads) {
        t.join();
    }
    if (failed) {
        return false;
    }
    std::ofstream(demo / kStampName, std::ios::binary) << mediaStamp(book, voiceVersion());
    return true;
}

}  // namespace

// Parses the options, loads the sources and checks them against the book's fixed figures, speaks
// every sentence to place the fragments and their times, then writes the text files and tables,
// the media, or both. Returns 2 on a bad option, 1 on any failure and 0 otherwise.
int main(int argc, char** argv) {
    // By default the inputs are the folder of this source file, as seen at compile time, and the
    // root is two levels above it.
    fs::path input = fs::path(__FILE__).parent_path();
    fs::path root = input.parent_path().parent_path();
    bool text = false, media = false, ifStale = false;
    // hardware_concurrency may report 0, so at least one job is used.
    int jobs = static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        if (a == "--input" && i + 1 < argc) {
            input = argv[++i];
        } else if (a == "--root" && i + 1 < argc) {
            root = argv[++i];
        } else if (a == "--jobs" && i + 1 < argc) {
            // atoi gives 0 for a non-number, which max turns into 1 job.
            jobs = std::max(1, std::atoi(argv[++i]));
        } else if (a == "--text") {
            text = true;
        } else if (a == "--media") {
            media = true;
        } else if (a == "--if-stale") {
            ifStale = true;
        } else {
            std::cerr << "usage: " << argv[0]
                      << " [--input DIR] [--root DIR] [--text] [--media] [--if-stale] [--jobs N]\n";
            return 2;
        }
    }
    // With neither --text nor --media, only the text files and tables are written.
    if (!text && !media) {
        text = true;
    }
    Book book;
    bool loaded = loadBook(input.string(), book);
    if (loaded && book.lines.size() != kBookLines) {
        std::cerr << "the book has " << book.lines.size() << " lines, " << kBookLines
                  << " expected\n";
        loaded = false;
    }
    if (loaded && book.chapters.size() != std::size(kChapterFragments)) {
        std::cerr << "the book has " << book.chapters.size() << " chapters, "
                  << std::size(kChapterFragments) << " expected\n";
        loaded = false;
    }
    for (const Chapter& c : book.chapters) {
        // Testing loaded inside the loop reports only the first silent chapter.
        if (loaded && c.sentenceCount == 0) {
            std::cerr << "chapter " << c.number << " says nothing\n";
            loaded = false;
        }
    }
    if (!loaded) {
        std::cerr << "the demo book's sources do not fit; nothing written\n";
        return 1;
    }
    fs::path demo = root / "demo";
    // A media-only run can stop here before the voice is opened; with --text as well, the stale
    // check waits until the text files are written.
    if (media && ifStale && !text && mediaUpToDate(book, demo)) {
        return 0;
    }
    std::string error;
    if (!openVoice(error)) {
        std::cerr << error << "\n";
        return 1;
    }
    // The voice first: where the fragments fall and how long they last
    // follow from how the sentences are spoken.
    Narration narration;
    // The order matters: the shortest phrase can be chosen only after every sentence is narrated,
    // and shortening it changes its sentence's sound, so the sentences are placed again before the
    // fragments and their times are derived.
    bool fits = narrate(book, narration);
    int shortest = fits ? chooseShortestPhrase(book, narration) : -1;
    if (shortest >= 0) {
        shortenPhrase(book, narration, shortest, shortestVoiceSamples());
        fits = placeSentences(book, narration);
    }
    closeVoice();
    fits = fits && chooseFragments(book, narration, shortest) &&
           assignTimes(book, narration, shortest);
    if (!fits) {
        std::cerr << "the demo book's sources do not fit; nothing written\n";
        return 1;
    }
    std::error_code ec;
    if (text) {
        // Errors from creating the directories are collected in ec and not checked; they show up
        // when the writes below fail.
        fs::create_directories(root / "book" / "data", ec);
        fs::create_directories(demo, ec);
        if (!writeTextFiles(book, demo.string()) ||
            !writeTables(book, (root / "book" / "data").string())) {
            std::cerr << "cannot write the text files or tables under " << root << "\n";
            return 1;
        }
    }
    if (media) {
        fs::create_directories(demo, ec);
        if (ifStale && mediaUpToDate(book, demo)) {
            return 0;
        }
        std::cerr << "generating the demo book's recordings and pictures in " << demo << "\n";
        if (!writeMedia(book, narration, demo, jobs)) {
            return 1;
        }
        std::cerr << speedSummary(book, narration) << "\n";
    }
    return 0;
}
