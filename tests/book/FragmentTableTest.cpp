/*
 * Tests FragmentTable on hand-written rows and on the compiled ones. fill copies each row into a
 * Fragment marked valid and replaces earlier content, and a failed fill leaves the table empty.
 * Indices past either end give an invalid default fragment, through at() and copyFragment alike.
 * Wav names compare equal only when their units and terminator match.
 */
#include <gtest/gtest.h>

#include <vector>

#include "book/BookTables.h"
#include "book/FragmentTable.h"

namespace {

using booktables::FragmentRow;

// Each row holds line, first and last unit, wav name, then start and end times whose last two
// fields are seconds and milliseconds.
const FragmentRow rows[] = {
    {0, 0, 23, u"01 Un.wav", {0, 0, 0, 0}, {0, 0, 1, 730}},
    {1, 0, 15, u"01 Un.wav", {0, 0, 1, 980}, {0, 0, 3, 230}},
    {4, 0, 22, u"01 Un.wav", {0, 0, 33, 220}, {0, 0, 34, 310}},
    {4, 24, 41, u"01 Un.wav", {0, 0, 34, 320}, {0, 0, 35, 550}},
    {4, 43, 50, u"01 Un.wav", {0, 0, 35, 560}, {0, 0, 36, 0}},
    {7, 0, 13, u"02 Deux.wav", {0, 0, 0, 10}, {0, 0, 30, 0}},
    {8, 1, 9, u"02 Deux.wav", {0, 0, 30, 10}, {0, 1, 0, 0}},
};

TEST(FragmentTable, FillSetsEveryRowAndMarksItValid) {
    FragmentTable table;
    EXPECT_EQ(table.count(), 0u);
    ASSERT_TRUE(table.fill(rows));
    ASSERT_EQ(table.count(), std::size(rows));
    const Fragment& f = table.at(3);
    EXPECT_EQ(f.valid, 1);
    EXPECT_EQ(f.line, 4);
    EXPECT_EQ(f.first, 24);
    EXPECT_EQ(f.last, 41);
    EXPECT_EQ(f.wavName.view(), u"01 Un.wav");
    // "01 Un.wav" is nine units, and the terminator makes ten.
    EXPECT_EQ(f.wavName.count(), 10u);  // with its terminator
    // 34 seconds and 320 milliseconds give 34320.
    EXPECT_EQ(f.start.toMilliseconds(), 34'320u);
    EXPECT_EQ(f.end.seconds, 35);
    EXPECT_EQ(f.end.milliseconds, 550);

    // A second fill replaces the content.
    ASSERT_TRUE(table.fill(std::span(rows).first(2)));
    EXPECT_EQ(table.count(), 2u);
    EXPECT_EQ(table.at(2).valid, 0);
}

TEST(FragmentTable, FailedFillLeavesTheTableEmptyAndTheDefaultInvalid) {
    FragmentTable table;
    ASSERT_TRUE(table.fill(rows));
    // An empty span fails, and the earlier content is cleared rather than kept.
    EXPECT_FALSE(table.fill(std::span<const FragmentRow>()));
    EXPECT_EQ(table.count(), 0u);
    const Fragment& d = table.at(0);
    EXPECT_EQ(d.valid, 0);
    EXPECT_EQ(d.wavName.count(), 0u);
}

TEST(FragmentTable, AccessAndCopyOutOfRange) {
    FragmentTable table;
    ASSERT_TRUE(table.fill(rows));
    const auto n = static_cast<std::int64_t>(table.count());

    int found = -1;
    // The two-argument at() sets found to 1 for a real row and 0 for the default.
    EXPECT_EQ(table.at(n - 1, found).valid, 1);
    EXPECT_EQ(found, 1);
    EXPECT_EQ(table.at(n, found).valid, 0);
    EXPECT_EQ(found, 0);

    Fragment copy;
    ASSERT_TRUE(table.copyFragment(5, copy));
    EXPECT_EQ(copy.valid, 1);
    EXPECT_EQ(copy.line, 7);
    EXPECT_TRUE(copy.wavName.equals(table.at(5).wavName));
    EXPECT_EQ(copy.start.toMilliseconds(), 10u);

    // Past the end (and below 0): false, and the copy is the invalid default,
    // whatever the target held before.
    for (std::int64_t k : {n, n + 1, std::int64_t{-1}}) {
        Fragment out;
        // out is first filled with fragment 0, so the reset to the default on a failed copy can be
        // seen.
        table.copyFragment(0, out);
        EXPECT_FALSE(table.copyFragment(k, out)) << k;
        EXPECT_EQ(out.valid, 0) << k;
        EXPECT_EQ(out.wavName.count(), 0u) << k;
        EXPECT_EQ(out.end.toMilliseconds(), 0u) << k;
    }
}

TEST(FragmentTable, WavNamesAreEqualOnlyWithTheSameUnitsAndTerminator) {
    FragmentTable table;
    ASSERT_TRUE(table.fill(rows));
    EXPECT_TRUE(table.at(0).wavName.equals(table.at(4).wavName));
    EXPECT_FALSE(table.at(4).wavName.equals(table.at(5).wavName));
    // The out-of-range neighbour never shares a name with a real fragment.
    EXPECT_FALSE(table.at(6).wavName.equals(table.at(7).wavName));
    // Same units without the terminator are a different name.
    WideText unterminated;
    // Nine units without the terminator give count 9 against the stored 10.
    unterminated.assignCounted(u"01 Un.wav", 9);
    EXPECT_FALSE(table.at(0).wavName.equals(unterminated));
}

// The walk the reader view does: ordinal of each fragment within its line.
TEST(FragmentTable, CompiledRowsFillInBookOrder) {
    FragmentTable table;
    ASSERT_TRUE(table.fill());
    const auto compiled = booktables::fragmentRows();
    ASSERT_EQ(table.count(), compiled.size());
    for (std::uint32_t k = 0; k < table.count(); ++k) {
        const Fragment& f = table.at(k);
        ASSERT_EQ(f.valid, 1) << k;
        EXPECT_LE(f.first, f.last) << k;
        // A negative difference(start, end) means every fragment starts before it ends.
        EXPECT_LT(PlayTime::difference(f.start, f.end), 0) << k;
        if (k > 0) {
            EXPECT_GE(f.line, table.at(k - 1).line) << k;
        }
    }
}

}  // namespace
