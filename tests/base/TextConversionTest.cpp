/*
 * Checks the UTF-8 and UTF-16 conversions in base. Well-formed text, including a character outside
 * the 16-bit range, round-trips through both decoders. For each malformed case, fromUtf8 puts one
 * U+FFFD in place of each rejected byte, while fromUtf8Strict refuses the input.
 */
#include <gtest/gtest.h>

#include "base/Text.h"

namespace {

TEST(TextConversion, WellFormedTextRoundTrips) {
    const std::u16string text = u"Maravel, l'été à Brocéliande — Маравель 😀";
    const std::string utf8 = base::toUtf8(text);
    EXPECT_EQ(base::fromUtf8(utf8), text);
    std::u16string strict;
    ASSERT_TRUE(base::fromUtf8Strict(utf8, strict));
    EXPECT_EQ(strict, text);
}

TEST(TextConversion, MalformedInputIsReplacedOrRefused) {
    struct Case {
        const char* name;
        std::string bytes;
        std::u16string lenient;
    } cases[] = {
        {"lone continuation byte", "a\x80z", u"a\uFFFDz"},
        {"truncated sequence at the end", "a\xC3", u"a\uFFFD"},
        {"overlong slash", "\xC0\xAF", u"\uFFFD\uFFFD"},
        {"encoded surrogate", "\xED\xA0\x80", u"\uFFFD\uFFFD\uFFFD"},
        {"past U+10FFFF", "\xF4\x90\x80\x80", u"\uFFFD\uFFFD\uFFFD\uFFFD"},
        {"invalid lead byte", "\xFF", u"\uFFFD"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(base::fromUtf8(c.bytes), c.lenient) << c.name;
        // The output starts non-empty, but only the false result is checked, not what a refused
        // call leaves in it.
        std::u16string strict = u"left over";
        EXPECT_FALSE(base::fromUtf8Strict(c.bytes, strict)) << c.name;
    }
    // An unpaired surrogate in UTF-16 becomes U+FFFD in UTF-8.
    EXPECT_EQ(base::toUtf8(std::u16string(1, u'\xD800')), "\xEF\xBF\xBD");
}

}  // namespace
