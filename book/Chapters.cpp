/*
 * Builds the chapter list once from the compiled-in chapter rows and maps menu commands back to
 * chapter indices. chapters() keeps a function-local static array that buildChapters fills on the
 * first call, composing each heading from romanNumeral and the row's title.
 */
#include "book/Chapters.h"

const SafeArray<Chapter>& chapters() {
    static SafeArray<Chapter> list;
    // Function-local static initialisation runs the build exactly once, even when first calls come
    // from several threads at the same time.
    static const bool built = buildChapters(booktables::chapterRows(), list);
    (void)built;
    return list;
}

bool buildChapters(std::span<const booktables::ChapterRow> rows, SafeArray<Chapter>& out) {
    if (!out.resize(static_cast<std::uint32_t>(rows.size()))) {
        return false;
    }
    for (std::size_t i = 0; i < rows.size(); ++i) {
        Chapter& chapter = out.at(static_cast<std::int64_t>(i));
        const std::u16string heading =
            u"Le Chapitre " + romanNumeral(rows[i].number) + u" - " + rows[i].title;
        chapter.heading.assign(heading.c_str());
        chapter.menuId = firstChapterMenuId + static_cast<std::int32_t>(i);
        chapter.wavName.assign(rows[i].wavName);
        chapter.seekOffset = rows[i].seekOffset;
    }
    return true;
}

std::int32_t chapterIndexFromCommand(std::uint32_t commandId) {
    // Only the low 16 bits carry the id; e.g. 0x00011B5A keeps 0x1B5A = 7002, giving index 2.
    return static_cast<std::int32_t>(commandId & 0xFFFFu) - firstChapterMenuId;
}

std::u16string romanNumeral(int n) {
    if (n < 1 || n > 3999) {
        return {};
    }
    static const struct {
        int value;
        const char16_t* digits;
    } steps[] = {{1000, u"M"}, {900, u"CM"}, {500, u"D"}, {400, u"CD"}, {100, u"C"},
                 {90, u"XC"},  {50, u"L"},   {40, u"XL"}, {10, u"X"},   {9, u"IX"},
                 {5, u"V"},    {4, u"IV"},   {1, u"I"}};
    std::u16string out;
    // Greedy from the largest step down: 1994 takes M, CM, XC, IV to give MCMXCIV.
    for (const auto& step : steps) {
        while (n >= step.value) {
            out += step.digits;
            n -= step.value;
        }
    }
    return out;
}
