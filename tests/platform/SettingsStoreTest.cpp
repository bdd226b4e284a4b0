/*
 * Tests the settings store in two layers. parseProfileInt, findProfileValue and withProfileValue
 * work on text alone, and readProfileInt, readProfileString and writeProfileString apply them to a
 * named file in the configuration folder. A write goes to a temporary copy that is then renamed
 * over the file, so a failed write leaves the old text as it was.
 */
#include <gtest/gtest.h>

#include <climits>
#include <filesystem>

#include "platform/Settings.h"
#include "support/TestFolder.h"

namespace {

TEST(SettingsStore, ParsesValuesLikeTheProfileFunctions) {
    // Each value is parsed with 99 as the default, which only the empty value gets back;
    // non-numbers and a bare sign give 0, and values beyond int's range clamp to its limits.
    struct Case {
        const char* name;
        const char* value;
        int expected;
    } cases[] = {
        {"plain", "600", 600},
        {"blanks around", "  42 \r", 42},
        {"leading digits taken", "12abc", 12},
        {"not a number", "abc", 0},
        {"negative", "-5", -5},
        {"plus sign", "+7", 7},
        {"sign alone", "-", 0},
        {"empty gives the default", "", 99},
        {"too large saturates", "99999999999999", INT_MAX},
        {"too small saturates", "-99999999999999", INT_MIN},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(platform::parseProfileInt(c.value, 99), c.expected) << c.name;
    }
}

TEST(SettingsStore, FindsKeysOnlyInTheirSection) {
    // Section and key names match regardless of case and the blanks around key and value are
    // dropped; the key in [Other] is not taken.
    const char* text =
        "; comment\n[Other]\nMaravelVertshift=1\n[start]\n  maravelvertshift = 600 \n"
        "MaravelTranslations=3\n";
    std::string value;
    ASSERT_TRUE(platform::findProfileValue(text, "Start", "MaravelVertshift", value));
    EXPECT_EQ(value, "600");
    // A missing key and a missing section both give false.
    EXPECT_FALSE(platform::findProfileValue(text, "Start", "Missing", value));
    EXPECT_FALSE(platform::findProfileValue(text, "Nowhere", "MaravelVertshift", value));
}

TEST(SettingsStore, WritingKeepsEveryOtherLine) {
    // Key is set to 5 in [Start]. An existing line is replaced where it stands; a missing key goes
    // after the section's last line, before any blank line and the next section. A missing section
    // is appended, after a newline added to an unterminated last line. The replaced line ends in a
    // bare newline even among CRLF lines.
    struct Case {
        const char* name;
        const char* before;
        const char* after;
    } cases[] = {
        {"new file", "", "[Start]\nKey=5\n"},
        {"replace in place", "[Start]\nA=1\nKey=4\nB=2\n", "[Start]\nA=1\nKey=5\nB=2\n"},
        {"add to the section before the next one", "[Start]\nA=1\n\n[Other]\nKey=9\n",
         "[Start]\nA=1\nKey=5\n\n[Other]\nKey=9\n"},
        {"add a section at the end", "; mine\n[Other]\nX=1",
         "; mine\n[Other]\nX=1\n[Start]\nKey=5\n"},
        {"crlf lines kept", "[Start]\r\nA=1\r\nKey=3\r\n", "[Start]\r\nA=1\r\nKey=5\n"},
        {"only the first match replaced", "[Start]\nKey=1\n[Start]\nKey=2\n",
         "[Start]\nKey=5\n[Start]\nKey=2\n"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(platform::withProfileValue(c.before, "Start", "Key", "5"), c.after) << c.name;
    }
}

TEST(SettingsStore, ReadsDefaultsAndWritesAtomically) {
    TestFolder folder;
    // A bare file name is looked up in the configuration folder, here the test folder; with no
    // file the default comes back.
    EXPECT_EQ(platform::readProfileInt(u"Start", u"Key", -1, u"lectorio.ini"), -1);  // no file

    folder.write("lectorio.ini", "[Other]\nKeep=me\n");
    EXPECT_EQ(platform::readProfileInt(u"Start", u"Key", 7, u"lectorio.ini"), 7);  // no section
    ASSERT_TRUE(platform::writeProfileString(u"Start", u"Key", u"600", u"lectorio.ini"));
    // The new section is appended and the existing text kept.
    EXPECT_EQ(folder.read("lectorio.ini"), "[Other]\nKeep=me\n[Start]\nKey=600\n");
    EXPECT_EQ(platform::readProfileInt(u"Start", u"Key", 7, u"lectorio.ini"), 600);
    EXPECT_EQ(platform::readProfileInt(u"Start", u"Other", 7, u"lectorio.ini"), 7);  // no key

    // Nothing but the file itself is left in the folder: the temporary copy was renamed.
    int entries = 0;
    // Counts what the folder holds after the write.
    for (const auto& entry : std::filesystem::directory_iterator(folder.path)) {
        (void)entry;
        ++entries;
    }
    EXPECT_EQ(entries, 1);
}

TEST(SettingsStore, ReadsStringsTrimmedAndUnquoted) {
    TestFolder folder;
    EXPECT_EQ(platform::readProfileString(u"Links", u"Home", u"none", u"lectorio.ini"), u"none");
    folder.write("lectorio.ini",
                 "[Links]\nHome = https://a.example/x?y=1&z=\xC3\xA9t\xC3\xA9 \r\n"
                 "Quoted=\"https://b.example/ c\"\nHalf=\"open\nEmpty=\n");
    struct Case {
        const char16_t* key;
        std::u16string expected;
    } cases[] = {
        {u"Home", u"https://a.example/x?y=1&z=\u00E9t\u00E9"},  // blanks gone, UTF-8 read
        {u"Quoted", u"https://b.example/ c"},                   // one pair of quotes removed
        {u"Half", u"\"open"},                                   // a lone quote stays
        {u"Empty", u""},                                        // present but empty
        {u"Missing", u"default"},
    };
    for (const Case& c : cases) {
        // The key is narrowed to chars for the failure message; these keys are plain ASCII.
        EXPECT_EQ(platform::readProfileString(u"Links", c.key, u"default", u"lectorio.ini"),
                  c.expected)
            << std::string(c.key, c.key + std::char_traits<char16_t>::length(c.key));
    }
}

TEST(SettingsStore, FailedWriteLeavesTheOldFile) {
    TestFolder folder;
    folder.write("lectorio.ini", "[Start]\nKey=1\n");
    // A folder in the way of the temporary copy makes the write fail.
    std::filesystem::create_directory(platform::temporaryPathFor(folder.path / "lectorio.ini"));
    EXPECT_FALSE(platform::writeProfileString(u"Start", u"Key", u"2", u"lectorio.ini"));
    // The original text survives the failed write.
    EXPECT_EQ(folder.read("lectorio.ini"), "[Start]\nKey=1\n");
}

TEST(SettingsStore, CreatesTheConfigurationFolder) {
    TestFolder folder;
    // Two levels of folders that do not exist yet are created by the write.
    headless::setConfigFolder(folder.path / "deeper" / "still");
    ASSERT_TRUE(platform::writeProfileString(u"Start", u"Key", u"3", u"lectorio.ini"));
    EXPECT_EQ(platform::readProfileInt(u"Start", u"Key", 0, u"lectorio.ini"), 3);
    headless::setConfigFolder(folder.path);
}

}  // namespace
