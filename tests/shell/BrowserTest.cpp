// The browser, the dictionary look-up address and the setup program, on the
// headless backend, which records launches instead of making them.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/headless/Headless.h"
#include "shell/Browser.h"
#include "support/TestFolder.h"

namespace {

using browser::Link;

// The cached browser path is forgotten both before and after each test, because once found it is
// kept for the rest of the run and would otherwise carry over into the next test.
class Browser : public ::testing::Test {
protected:
    void SetUp() override {
        headless::reset();
        browser::forgetBrowserPath();
    }
    void TearDown() override { browser::forgetBrowserPath(); }

    // Returns the arguments of the most recent recorded launch, or an empty list if nothing was
    // launched. The first argument is the program.
    static std::vector<std::u16string> lastLaunch() {
        const auto all = headless::launches();
        return all.empty() ? std::vector<std::u16string>{} : all.back().arguments;
    }

    TestFolder folder;  // the settings file's folder
};

// The look-up link's address. lookUpAddress appends the word and the two language codes to it.
std::u16string lookUp() {
    return browser::linkAddress(Link::lookUp);
}

// Target and language are indices. The cases map 0 to EN, 1 to FR, 2 to RU, 5 to ES, 6 to ZHT and
// 16 to OT, and 17 gives an empty code. Accents are folded only when the book language is 1. For
// example, "été" with target 0 and language 1 gives "ete&tl=EN&uil=FR".
TEST_F(Browser, LookUpAddressFoldsFrenchAccentsAndNamesBothLanguages) {
    struct Case {
        const char* name;
        std::u16string word;
        int target;
        int language;
        std::u16string expected;  // after the look-up link
    } cases[] = {
        {"summer, to English", u"\u00E9t\u00E9", 0, 1, u"ete&tl=EN&uil=FR"},
        {"where: ù is not folded", u"O\u00F9", 0, 1, u"O\u00F9&tl=EN&uil=FR"},
        {"every folded letter", u"\u00E2\u00E7\u00E8\u00E9\u00EA\u00EE\u00F4\u00FB", 2, 1,
         u"aceeeiou&tl=RU&uil=FR"},
        {"à ë ï ù and capitals go through", u"\u00E0\u00EB\u00EF\u00F9\u00C9\u00C7", 5, 1,
         u"\u00E0\u00EB\u00EF\u00F9\u00C9\u00C7&tl=ES&uil=FR"},
        {"Others", u"mot", 16, 1, u"mot&tl=OT&uil=FR"},
        {"traditional Chinese", u"mot", 6, 1, u"mot&tl=ZHT&uil=FR"},
        {"no folding for another book language", u"\u00E9t\u00E9", 1, 0,
         u"\u00E9t\u00E9&tl=FR&uil=EN"},
        {"no percent-encoding", u"l&a b", 0, 1, u"l&a b&tl=EN&uil=FR"},
        {"a target out of range has no code", u"mot", 17, 1, u"mot&tl=&uil=FR"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(browser::lookUpAddress(c.word, c.target, c.language), lookUp() + c.expected)
            << c.name;
    }
    // The address ends at "term=", so the word is appended directly.
    EXPECT_TRUE(lookUp().ends_with(u"/onlinebox.cgi?cid=PARTNER-ID&rt=ol&tid=pop&x=21&y=13&term="));
}

// A quoted command gives the text up to the closing quote. If the quote is never closed, the rest
// after the opening quote is taken. An unquoted command gives the text up to the first space, and
// an empty command gives an empty path.
TEST_F(Browser, ThePathFromARegistryCommand) {
    struct Case {
        const char* name;
        std::u16string command;
        std::u16string path;
    } cases[] = {
        {"quoted with an argument", u"\"C:\\B\\b.exe\" %1", u"C:\\B\\b.exe"},
        {"quoted with spaces inside",
         u"\"C:\\Program Files\\Browser\\browser.exe\" -osint -url \"%1\"",
         u"C:\\Program Files\\Browser\\browser.exe"},
        {"quote never closed", u"\"C:\\B\\b.exe %1", u"C:\\B\\b.exe %1"},
        {"unquoted: up to the first space", u"C:\\B\\b.exe %1", u"C:\\B\\b.exe"},
        {"unquoted alone", u"xdg-open", u"xdg-open"},
        {"empty", u"", u""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(browser::browserPathFromCommand(c.command), c.path) << c.name;
    }
}

TEST_F(Browser, TheBrowserIsAskedForUntilFoundThenKept) {
    // With no browser command there is no path. The empty result isn't kept, so the next call asks
    // again.
    headless::setBrowserCommand(std::nullopt);
    EXPECT_EQ(browser::defaultBrowserPath(), u"");
    EXPECT_FALSE(browser::lookUpWord(u"mot", 0, 1));
    EXPECT_TRUE(headless::launches().empty()) << "no browser, no launch";

    headless::setBrowserCommand(u"\"C:\\B\\b.exe\" %1");
    EXPECT_EQ(browser::defaultBrowserPath(), u"C:\\B\\b.exe");
    // The command changes here, but the path already found is still returned, until
    // forgetBrowserPath.
    headless::setBrowserCommand(u"other");
    EXPECT_EQ(browser::defaultBrowserPath(), u"C:\\B\\b.exe") << "kept for the run";

    // Started with the path and the address as its one argument.
    ASSERT_TRUE(browser::lookUpWord(u"\u00E9t\u00E9", 0, 1));
    EXPECT_EQ(lastLaunch(),
              (std::vector<std::u16string>{u"C:\\B\\b.exe", lookUp() + u"ete&tl=EN&uil=FR"}));
}

// failures is the number of launches the headless backend makes fail. openUrl tries once more
// after one failure and returns false after two.
TEST_F(Browser, ALaunchThatFailsIsTriedOnceMore) {
    struct Case {
        const char* name;
        int failures;
        bool opened;
        std::vector<bool> attempts;
    } cases[] = {
        {"starts at once", 0, true, {true}},
        {"second attempt starts", 1, true, {false, true}},
        {"both fail: dropped", 2, false, {false, false}},
    };
    for (const Case& c : cases) {
        headless::clearLaunches();
        headless::failLaunches(c.failures);
        EXPECT_EQ(browser::openUrl(u"xdg-open", u"  https://a.example/"), c.opened) << c.name;
        std::vector<bool> attempts;
        for (const headless::Launch& launch : headless::launches()) {
            attempts.push_back(launch.started);
            EXPECT_EQ(launch.arguments,
                      (std::vector<std::u16string>{u"xdg-open", u"https://a.example/"}))
                << c.name << ": leading blanks dropped";
        }
        EXPECT_EQ(attempts, c.attempts) << c.name;
    }
    headless::clearLaunches();
    // An empty program path returns false without any launch attempt.
    EXPECT_FALSE(browser::openUrl(u"", u"https://a.example/"));
    EXPECT_TRUE(headless::launches().empty()) << "no path, no attempt";
}

// Before any settings file is written, each table entry's address is what linkAddress returns.
// Only the look-up, download and glossary links use the placeholder host.
TEST_F(Browser, AddressesComeFromOneTableAndTheSettingsFile) {
    // The project's pages on its own host; the vendor's marked as placeholders.
    for (const browser::LinkEntry& entry : browser::linkTable()) {
        EXPECT_EQ(browser::linkAddress(entry.link), entry.address);
        const bool vendor = entry.link == Link::lookUp || entry.link == Link::download ||
                            entry.link == Link::glossary;
        EXPECT_TRUE(entry.address.starts_with(vendor ? u"https://dictionary.placeholder.invalid/"
                                                     : u"https://lectorio.example.org/"))
            << std::string(entry.key.begin(), entry.key.end());
    }
    EXPECT_TRUE(
        browser::linkAddress(Link::glossary).ends_with(u"/gl_index/gl_template.php?id=80373"));

    // The [Links] entries override the table. LookUp is taken as written, Home loses its quotes
    // and keeps its upper-case scheme, and Teacher, a file address, is refused. An empty Glossary
    // value leaves the default in place.
    folder.write("lectorio.ini",
                 "[Start]\nMaravelVertshift=10\n[Links]\nLookUp=https://dict.example.net/q?w=\n"
                 "Home=\"HTTP://mine.example/\"\nTeacher=file:///etc/passwd\nGlossary=\n");
    EXPECT_EQ(browser::lookUpAddress(u"\u00E9t\u00E9", 0, 1),
              u"https://dict.example.net/q?w=ete&tl=EN&uil=FR");
    EXPECT_EQ(browser::linkAddress(Link::home), u"HTTP://mine.example/");
    EXPECT_EQ(browser::linkAddress(Link::teacher), u"https://lectorio.example.org/teachers/")
        << "only web addresses are taken";
    EXPECT_EQ(browser::linkAddress(Link::glossary),
              u"https://dictionary.placeholder.invalid/gl_index/gl_template.php?id=80373")
        << "an empty value keeps the default";

    // Here the link opens through xdg-open, with the address as its one argument.
    ASSERT_TRUE(browser::openLink(Link::home));
    EXPECT_EQ(lastLaunch(), (std::vector<std::u16string>{u"xdg-open", u"HTTP://mine.example/"}));
    ASSERT_TRUE(browser::openGlossaryPage());
    EXPECT_EQ(lastLaunch().back(), browser::linkAddress(Link::glossary));
}

// Returns false and launches nothing until the setup file exists in the folder. Once it does, the
// file's full path is opened through xdg-open.
TEST_F(Browser, TheSetupProgramStartsOnlyWhenItIsThere) {
    EXPECT_FALSE(browser::runDictionaryInstaller(folder.path));
    EXPECT_TRUE(headless::launches().empty());
    folder.write("Babylon7r_setup.exe", "MZ");
    ASSERT_TRUE(browser::runDictionaryInstaller(folder.path));
    EXPECT_EQ(lastLaunch(), (std::vector<std::u16string>{
                                u"xdg-open", (folder.path / "Babylon7r_setup.exe").u16string()}));
}

}  // namespace
