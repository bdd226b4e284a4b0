// The reader on the demo book (demo/ of the source tree): loading, laying
// out, one paint pass of a full window, regionAt over the fragment regions,
// recolouring one fragment, the double click's hit test and showing a
// translation in the balloon.

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include "book/BookModel.h"
#include "platform/Window.h"
#include "shell/AppHandler.h"
#include "view/Colours.h"
#include "view/ReaderWindow.h"

#ifdef LECTORIO_BENCH_QT
#include <QApplication>
#include <QTest>

#include "platform/qt/QtBackend.h"
#endif

namespace {

using namespace platform;

// The reader window started on the demo book, maximised.
struct Reader {
    Reader() : handler(&reader) {
        WindowClassInfo info;
        info.className = u"LectorioBench";
        info.procedure = &handlerWindowProcedure;
        registerWindowClass(nullptr, info);
        window = createWindow(nullptr, u"LectorioBench", u"", &handler);
        showMaximized(window);
#ifdef LECTORIO_BENCH_QT
        (void)QTest::qWaitForWindowExposed(qtbackend::frame(window));
#endif
        reader.setBookFolder(std::filesystem::path(LECTORIO_SOURCE_DIR) / "demo");
        reader.initialize();
    }
    ReaderWindow reader;
    AppHandler handler;
    WindowHandle window = nullptr;
};

Reader& theReader() {
    static Reader r;
    return r;
}

void loadAndLayout(benchmark::State& state) {
    Reader& r = theReader();
    for (auto _ : state) {
        bookModel().load(r.reader.bookFolder());
        r.reader.textPane.cells.resize(static_cast<std::uint32_t>(bookModel().totalChars));
        r.reader.layout.layoutBook(bookModel().text);
        benchmark::DoNotOptimize(r.reader.documentHeight());
    }
    state.counters["cells"] = r.reader.textPane.cells.count();
}
BENCHMARK(loadAndLayout)->Unit(benchmark::kMillisecond);

void layoutOnly(benchmark::State& state) {
    Reader& r = theReader();
    for (auto _ : state) {
        r.reader.layout.layoutBook(bookModel().text);
        benchmark::DoNotOptimize(r.reader.documentHeight());
    }
}
BENCHMARK(layoutOnly)->Unit(benchmark::kMillisecond);

// The whole paint pass as the window procedure gets it: erase, then every component.
void paintPass(benchmark::State& state) {
    Reader& r = theReader();
    r.reader.goToChapter(7009);  // chapter 10: a page of plain text
    const TextPane& pane = r.reader.textPane;
    for (auto _ : state) {
        handlerWindowProcedure(r.window, msgPaint, 0, 0);
    }
    state.counters["cells"] = pane.visibleEnd - pane.firstVisibleCell;
}
BENCHMARK(paintPass)->Unit(benchmark::kMicrosecond);

void regionAtOverFragments(benchmark::State& state) {
    Reader& r = theReader();
    const SafeArray<TextRegion>& regions = r.reader.layout.fragmentRegions;
    std::uint32_t k = 0;
    std::uint32_t found = 0;
    for (auto _ : state) {
        const platform::Rect& target = regions.at(k).rects[0];
        benchmark::DoNotOptimize(regionAt(regions, target.left + 1, target.top + 1, found));
        k = (k + 977) % regions.count();  // all over the book
    }
}
BENCHMARK(regionAtOverFragments)->Unit(benchmark::kMicrosecond);

void recolourOneFragment(benchmark::State& state) {
    Reader& r = theReader();
    const Fragment& fragment = bookModel().fragments.at(1000);
    const std::uint32_t first = r.reader.layout.lineStartCell.at(fragment.line) + fragment.first;
    const std::uint32_t last = r.reader.layout.lineStartCell.at(fragment.line) + fragment.last;
    bool on = false;
    for (auto _ : state) {
        r.reader.textPane.recolourCells(on ? colours::reading : colours::text(), first, last);
        on = !on;
    }
    state.counters["cells"] = last - first + 1;
}
BENCHMARK(recolourOneFragment)->Unit(benchmark::kMicrosecond);

// The double click's hit test on a page of text: the cell under the mouse
// (a letter near the page's end: the longest search through the visible
// cells), then its word.
void dictionaryHitTest(benchmark::State& state) {
    Reader& r = theReader();
    r.reader.goToChapter(7009);
    handlerWindowProcedure(r.window, msgPaint, 0, 0);  // sets the visible range
    const TextPane& pane = r.reader.textPane;
    std::uint32_t target = pane.visibleEnd == 0 ? 0 : pane.visibleEnd - 1;
    while (target > pane.firstVisibleCell && pane.cells.at(target).kind != 1) {
        --target;
    }
    const TextCell& cell = pane.cells.at(target);
    for (auto _ : state) {
        std::uint32_t hit = 0;
        std::uint32_t first = 0;
        std::uint32_t last = 0;
        benchmark::DoNotOptimize(pane.cellAt(cell.x + 1, cell.y + 1, hit) &&
                                 pane.wordAt(hit, first, last));
    }
    state.counters["cells"] = pane.visibleEnd - pane.firstVisibleCell;
}
BENCHMARK(dictionaryHitTest)->Unit(benchmark::kMicrosecond);

// Showing the book's longest English sentence in the balloon: wrapping it at
// 400 pixels and measuring it in the balloon's font.
void showLongestTranslation(benchmark::State& state) {
    Reader& r = theReader();
    const BookText& book = bookModel().text;
    std::u16string longest;
    for (std::uint32_t i = 0; i < book.lines.count(); ++i) {
        const TranslationEntry& entry = book.line(i).translations.at(0);
        for (std::uint32_t k = 0; k < entry.count(); ++k) {
            if (entry.at(k).text.view().size() > longest.size()) {
                longest = std::u16string(entry.at(k).text.view());
            }
        }
    }
    TranslationBalloon& balloon = r.reader.translationBalloon;
    for (auto _ : state) {
        const std::uint32_t item =
            balloon.show({300, 200}, {300, 224}, longest, ReaderWindow::balloonWrapWidth);
        balloon.hide(item);
    }
    state.counters["units"] = static_cast<double>(longest.size());
}
BENCHMARK(showLongestTranslation)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
    const std::filesystem::path demo = std::filesystem::path(LECTORIO_SOURCE_DIR) / "demo";
    if (!std::filesystem::exists(demo / "book.txt")) {
        std::fprintf(stderr, "demo/book.txt is missing: nothing to measure\n");
        return 1;
    }
    // The settings the scroll steps write go to a scratch folder.
    const std::filesystem::path config = std::filesystem::temp_directory_path() / "lectorio-bench";
    std::filesystem::create_directories(config);
    ::setenv("XDG_CONFIG_HOME", config.c_str(), 1);
#ifdef LECTORIO_BENCH_QT
    QApplication application(argc, argv);
#endif
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
