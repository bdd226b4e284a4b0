/*
 * Tests SafeArray, WideText and PlayTime: out-of-range indexes on SafeArray share one default
 * element and resize replaces the whole content, WideText counts its terminator and compares on
 * count and units, and PlayTime converts between milliseconds and its fields.
 */
#include <gtest/gtest.h>

#include <cstdint>

#include "base/PlayTime.h"
#include "base/SafeArray.h"
#include "base/WideText.h"

namespace {

// Counts destructions in a shared static so a test sees how many elements SafeArray destroyed;
// value 7 shows the default constructor ran.
struct Record {
    Record() = default;
    virtual ~Record() { ++destroyed; }
    int value = 7;
    static inline int destroyed = 0;
};

TEST(SafeArray, OutOfRangeAccessYieldsTheDefaultElement) {
    SafeArray<int> a;
    EXPECT_EQ(a.count(), 0u);
    a.at(0) = 5;  // lands in the default element of an empty array
    ASSERT_TRUE(a.resize(3));
    for (int i = 0; i < 3; ++i) {
        a.at(i) = 10 + i;
    }
    int found = -1;
    // Index 3 of three elements is out of range: found becomes 0 and the default element comes
    // back, the same one any negative or huge index returns.
    int& beyond = a.at(3, found);
    EXPECT_EQ(found, 0);
    beyond = 99;
    // Writing 99 through it leaves the three real elements untouched.
    EXPECT_EQ(a.at(0), 10);
    EXPECT_EQ(a.at(1), 11);
    EXPECT_EQ(a.at(2), 12);
    EXPECT_EQ(&a.at(-1), &beyond);
    EXPECT_EQ(&a.at(1'000'000), &beyond);
    a.at(1, found);
    EXPECT_EQ(found, 1);
}

TEST(SafeArray, ResizeDiscardsTheOldContent) {
    SafeArray<int> a;
    ASSERT_TRUE(a.resize(2));
    a.at(0) = 1;
    a.at(1) = 2;
    ASSERT_TRUE(a.resize(4));
    EXPECT_EQ(a.count(), 4u);
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(a.at(i), 0) << i;  // fresh elements, nothing kept
    }
    // Resizing to zero fails but still empties the array and frees its storage.
    EXPECT_FALSE(a.resize(0));
    EXPECT_EQ(a.count(), 0u);
    EXPECT_EQ(a.data(), nullptr);
}

TEST(SafeArray, ClassElementsAreConstructedAndDestroyedAsAWhole) {
    Record::destroyed = 0;
    {
        SafeArray<Record> a;
        ASSERT_TRUE(a.resize(3));
        EXPECT_EQ(a.at(2).value, 7);
        // Shrinking to one destroys all three old elements.
        ASSERT_TRUE(a.resize(1));
        EXPECT_EQ(Record::destroyed, 3);
    }
    EXPECT_EQ(Record::destroyed, 3 + 1 + 1);  // the element and the default element
}

TEST(SafeArray, FailedAllocationLeavesTheArrayEmpty) {
    struct Big {
        char bytes[1 << 16];
    };
    SafeArray<Big> a;
    ASSERT_TRUE(a.resize(2));
    // The failed allocation also drops the two elements held before.
    EXPECT_FALSE(a.resize(0xFFFFFFFFu));  // 256 TiB
    EXPECT_EQ(a.count(), 0u);
    EXPECT_EQ(&a.at(0), &a.at(5));
}

TEST(WideText, TerminatorRules) {
    WideText empty;
    ASSERT_TRUE(empty.assign(u""));
    // An empty string still stores its terminator, so the count is 1.
    EXPECT_EQ(empty.count(), 1u);
    EXPECT_EQ(empty.at(0), u'\0');

    WideText name(u"01 Le Vieux Phare.wav");
    // 21 characters plus the terminator.
    EXPECT_EQ(name.count(), 22u);
    EXPECT_EQ(name.view(), u"01 Le Vieux Phare.wav");

    WideText counted;
    // assignCounted copies exactly the given units, with no terminator added.
    ASSERT_TRUE(counted.assignCounted(u"abc", 3));
    EXPECT_EQ(counted.count(), 3u);
    EXPECT_EQ(counted.view(), u"abc");
}

TEST(WideText, EqualityNeedsTheSameCountAndUnits) {
    WideText a(u"ab");
    WideText b(u"ab");
    WideText c(u"ac");
    WideText unterminated;
    unterminated.assignCounted(u"ab", 2);
    WideText none;
    EXPECT_TRUE(a.equals(b));
    EXPECT_FALSE(a.equals(c));
    EXPECT_FALSE(a.equals(unterminated));  // the terminator counts
    EXPECT_FALSE(none.equals(a));
    EXPECT_TRUE(none.equals(WideText()));
}

TEST(WideText, CopyReplacesTheTargetWhole) {
    WideText source(u"Maravel");
    WideText target(u"something much longer");
    ASSERT_TRUE(source.copyTo(target));
    EXPECT_TRUE(target.equals(source));
    WideText empty;
    ASSERT_TRUE(empty.copyTo(target));
    // Copying an empty text leaves the target with count 0, not 1.
    EXPECT_EQ(target.count(), 0u);
}

TEST(PlayTime, ConversionsAndDifference) {
    PlayTime t;
    EXPECT_EQ(t.toMilliseconds(), 0u);
    t.fromMilliseconds(3'661'001);
    EXPECT_EQ(t.hours, 1);
    EXPECT_EQ(t.minutes, 1);
    EXPECT_EQ(t.seconds, 1);
    EXPECT_EQ(t.milliseconds, 1);
    EXPECT_EQ(t.toMilliseconds(), 3'661'001u);

    PlayTime unnormalised;
    unnormalised.set(0, 0, 90, 1500);  // stored as given
    EXPECT_EQ(unnormalised.seconds, 90);
    // 90 × 1000 + 1500 = 91 500 ms.
    EXPECT_EQ(unnormalised.toMilliseconds(), 91'500u);

    PlayTime hours;
    hours.fromMilliseconds(61u * 3'600'000u);  // hours wrap at 60
    EXPECT_EQ(hours.hours, 1);

    PlayTime early;
    PlayTime late;
    early.set(0, 0, 33, 220);
    late.set(0, 0, 34, 310);
    // 34 310 − 33 220 ms; the argument order gives the sign.
    EXPECT_EQ(PlayTime::difference(late, early), 1090);
    EXPECT_EQ(PlayTime::difference(early, late), -1090);
}

}  // namespace
