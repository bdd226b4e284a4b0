// The menu bar, the command router and the About and Help dialogs, on the
// headless desktop: a reader window of the test with its bar, on a book of
// three translations (English, Russian, Spanish).

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "book/Chapters.h"
#include "platform/Settings.h"
#include "resources/Resources.h"
#include "support/ReaderHarness.h"

namespace {

using namespace platform;

// Reads the stored translations mask from the settings file; the default of -100 comes back only
// when no value has been written there.
int storedMask() {
    return readProfileInt(u"Start", u"MaravelTranslations", -100, u"lectorio.ini");
}

// Each test owns one ReaderHarness in h; start must run before anything reads the reader's menus,
// since both the bar and the Translations menu are built there.
class Menus : public ::testing::Test {
protected:
    // Starts the window as the program does: the bar when the window is
    // made, the book, then the Translations menu from the stored mask
    // (none: no settings file).
    void start(std::optional<int> stored = std::nullopt) {
        // A mask is written only when one is given; with none the settings file stays absent,
        // which the translation tests treat as the "all on" case. The key is written empty first,
        // then with the number.
        if (stored) {
            writeProfileString(u"Start", u"MaravelTranslations", std::u16string(), u"lectorio.ini");
            writeProfileString(u"Start", u"MaravelTranslations", asText(*stored), u"lectorio.ini");
        }
        h->reader.buildMenuBar();
        h->translation(1, u"1 0 12\r\nThe weather is fine.\r\n");
        h->translation(2, u"1 0 12\r\nRussian.\r\n");
        h->translation(3, u"1 0 12\r\nHace buen tiempo.\r\n");
        // The sixty extra lines make the book taller than one page, so pageDown in the router test
        // moves the scroll offset above zero and a jump back to the first cell can be seen.
        std::u16string text = u"Titre\r\nIl fait beau.\r\n";
        for (int i = 0; i < 60; ++i) {
            text += u"Une ligne de plus pour que le livre soit long.\r\n";
        }
        h->start(text);
        h->reader.buildTranslationsMenu();
    }
    // Widening each byte to a char16_t is enough here because std::to_string yields only ASCII
    // digits and at most a minus sign.
    static std::u16string asText(int v) {
        const std::string s = std::to_string(v);
        return std::u16string(s.begin(), s.end());
    }

    // The user chooses an item by its command; the loop delivers it.
    void choose(std::uint16_t id) {
        // ASSERT_TRUE in a helper returns only from the helper, so a missing item fails the test
        // while the caller goes on; the id is streamed into the failure message.
        ASSERT_TRUE(headless::chooseMenuItem(h->handle(), id)) << id;
        // Pumping delivers the command the chosen item posted, so its effects are in place when
        // choose returns.
        headless::pumpMessages();
    }
    // A command of the router, as a menu would post it.
    void command(std::uint16_t id) { headless::send(h->handle(), msgCommand, makeLong(id, 0), 0); }

    MenuHandle translations() const { return h->reader.translationsMenuHandle(); }
    // Reads the check state of the first eight items by position, in menu order English to German,
    // ids 8000 to 8007.
    std::vector<bool> translationChecks() const {
        std::vector<bool> out;
        for (unsigned i = 0; i < 8; ++i) {
            out.push_back(menuItemState(translations(), i, MenuBy::position) == menuChecked);
        }
        return out;
    }
    // Whether each of the book's three translations is shown, in the order English, Russian,
    // Spanish.
    std::vector<bool> shown() const {
        return {bookModel().text.isShown(0), bookModel().text.isShown(1),
                bookModel().text.isShown(2)};
    }
    // The dictionary languages whose items carry a check mark.
    std::vector<std::uint16_t> checkedLanguages() const {
        std::vector<std::uint16_t> out;
        MenuItem item;
        // Walks the items by position until menuItemAt reports no more, collecting the command id
        // of each checked one; the tests expect exactly one.
        for (unsigned i = 0; menuItemAt(h->reader.dictionaryMenuHandle(), i, item); ++i) {
            if (item.checked) {
                out.push_back(item.commandId);
            }
        }
        return out;
    }
    std::vector<std::u16string> launchedAddresses() const {
        std::vector<std::u16string> out;
        for (const auto& l : headless::launches()) {
            // Keeps the second argument of each launch, or an empty string when a launch has fewer
            // than two, in launch order.
            out.push_back(l.arguments.size() > 1 ? l.arguments[1] : u"");
        }
        return out;
    }

    // A fresh window, book folder and settings folder.
    void restart() {
        // The old harness is destroyed before the new one is built, so two windows and folders
        // never exist at once.
        h.reset();
        h = std::make_unique<ReaderHarness>();
    }

    std::unique_ptr<ReaderHarness> h = std::make_unique<ReaderHarness>();
};

// Every menu as "path=id" lines (popups as "path>"), top to bottom.
void describe(MenuHandle menu, const std::u16string& prefix, std::vector<std::u16string>& out) {
    MenuItem item;
    for (unsigned i = 0; menuItemAt(menu, i, item); ++i) {
        const std::u16string path = prefix + item.text;
        if (item.submenu != nullptr) {
            out.push_back(path + u">");
            describe(item.submenu, path + u"/", out);
        } else {
            const std::string id = std::to_string(item.commandId);
            out.push_back(path + u"=" + std::u16string(id.begin(), id.end()));
        }
    }
}

// Builds a leaf line in the form describe produces, e.g. line(u"File/Exit", 2000) gives
// "File/Exit=2000".
std::u16string line(const std::u16string& path, int id) {
    const std::string s = std::to_string(id);
    return path + u"=" + std::u16string(s.begin(), s.end());
}

TEST_F(Menus, TheBarHoldsEveryMenuItemAndIdInOrder) {
    start();
    std::vector<std::u16string> expected{u"File>", line(u"File/Exit", 2000), u"Go to...>"};
    ASSERT_EQ(chapters().count(), 27u);
    for (std::uint32_t i = 0; i < 27; ++i) {
        // rfind with a start of 0 can only match at position 0, so this tests that the heading
        // begins with the prefix holding the numeral of i + 1.
        const std::u16string heading = chapters().at(i).heading.str();
        EXPECT_EQ(
            heading.rfind(u"Le Chapitre " + romanNumeral(static_cast<int>(i) + 1) + u" - ", 0), 0u)
            << i;
        // Chapter i has command 7000 + i, so the 27 chapters take 7000 to 7026.
        expected.push_back(line(u"Go to.../" + heading, 7000 + static_cast<int>(i)));
    }
    expected.push_back(u"Translations>");
    const char16_t* names[] = {u"English", u"Russian",  u"Spanish", u"Chinese",
                               u"Korean",  u"Japanese", u"Greek",   u"German"};
    for (int i = 0; i < 8; ++i) {
        expected.push_back(line(u"Translations/" + std::u16string(names[i]), 8000 + i));
    }
    expected.push_back(u"Dictionaries>");
    expected.push_back(line(u"Dictionaries/Download Babylon Dictionary", 4100));
    expected.push_back(line(u"Dictionaries/Install Babylon Dictionary", 14000));
    expected.push_back(line(u"Dictionaries/French Morphology and Phonetics", 4101));
    expected.push_back(u"Dictionaries/Online Babylon Emulator>");
    // The sixteen named languages take 15000 to 15015 without a gap; Others stands apart at 15020.
    const struct {
        const char16_t* text;
        int id;
    } languages[] = {{u"English", 15000},    {u"French", 15001},  {u"Russian", 15002},
                     {u"German", 15003},     {u"Hebrew", 15004},  {u"Spanish", 15005},
                     {u"Chinese", 15006},    {u"Korean", 15007},  {u"Japanese", 15008},
                     {u"Italian", 15009},    {u"Dutch", 15010},   {u"Turkish", 15011},
                     {u"Portuguese", 15012}, {u"Swedish", 15013}, {u"Serbian", 15014},
                     {u"Croatian", 15015},   {u"Others", 15020}};
    for (const auto& l : languages) {
        expected.push_back(
            line(u"Dictionaries/Online Babylon Emulator/" + std::u16string(l.text), l.id));
    }
    expected.push_back(u"Help>");
    expected.push_back(line(u"Help/How to Use...", 3000));
    expected.push_back(line(u"Help/About...", 4000));
    expected.push_back(line(u"Help/Get a teacher.", 4002));
    expected.push_back(line(u"Help/About the audio book", 4001));

    std::vector<std::u16string> actual;
    describe(windowMenu(h->handle()), u"", actual);
    EXPECT_EQ(actual, expected);
    // One dictionary language checked: English.
    EXPECT_EQ(checkedLanguages(), std::vector<std::uint16_t>{15000});
    EXPECT_EQ(h->reader.checkedDictionaryCommand(), 15000);
    // The language in use is the item's index in the table above, 0 for English.
    EXPECT_EQ(h->reader.dictionaryLanguageInUse(), 0);
}

// Bit i of the mask stands for translation item i. 5 is binary 101, English and Spanish; 130 is
// 128 + 2, Russian and German, and only the bit of a translation the book has, 2, is stored back.
// With no file all eight items are checked and 7 is stored.
TEST_F(Menus, TheTranslationsStartFromTheStoredMask) {
    struct Case {
        const char* name;
        std::optional<int> stored;
        std::vector<bool> checks;
        std::vector<bool> shown;
        int mask;     // stored afterwards
        int current;  // the balloon's translation
    } cases[] = {
        {"no settings file: all on, the book's three stored",
         std::nullopt,
         {true, true, true, true, true, true, true, true},
         {true, true, true},
         7,
         0},
        {"0: all off, the current one the last",
         0,
         {false, false, false, false, false, false, false, false},
         {false, false, false},
         0,
         2},
        {"5: English and Spanish",
         5,
         {true, false, true, false, false, false, false, false},
         {true, false, true},
         5,
         0},
        {"130: Russian and German, only Russian stored",
         130,
         {false, true, false, false, false, false, false, true},
         {false, true, false},
         2,
         1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts from a fresh harness, so a mask written by one case cannot reach the
        // next.
        restart();
        start(c.stored);
        EXPECT_EQ(translationChecks(), c.checks);
        EXPECT_EQ(shown(), c.shown);
        EXPECT_EQ(storedMask(), c.mask);
        EXPECT_EQ(h->reader.translationInUse(), c.current);
    }
}

// Each step chooses an item and checks what it leaves. From all on (mask 7): 8000 off gives 6 and
// moves the current translation to 1; 8002 off gives 2; German's bit never reaches the stored
// mask, so 8007 leaves 2 both ways; with 8001 off nothing is shown and the current becomes 2, the
// last.
TEST_F(Menus, SwitchingTranslations) {
    struct Step {
        const char* name;
        std::uint16_t id;
        std::vector<bool> shown;
        int mask;
        int current;
        bool checked;  // the item afterwards
    };
    struct Case {
        const char* name;
        std::optional<int> stored;
        std::vector<Step> steps;
    } cases[] = {
        {"from all on",
         std::nullopt,
         {
             {"off the current one: the next one on", 8000, {false, true, true}, 6, 1, false},
             {"off a later one: the current stays", 8002, {false, true, false}, 2, 1, false},
             {"German off: nothing else", 8007, {false, true, false}, 2, 1, false},
             {"German on again", 8007, {false, true, false}, 2, 1, true},
             {"off the last one on: the last translation",
              8001,
              {false, false, false},
              0,
              2,
              false},
         }},
        {"from none on",
         0,
         {
             {"on when none is on: it becomes current", 8000, {true, false, false}, 1, 0, true},
             {"on while another is: the current stays", 8002, {true, false, true}, 5, 0, true},
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        restart();
        start(c.stored);
        for (const Step& s : c.steps) {
            SCOPED_TRACE(s.name);
            choose(s.id);
            EXPECT_EQ(shown(), s.shown);
            EXPECT_EQ(storedMask(), s.mask);
            EXPECT_EQ(h->reader.translationInUse(), s.current);
            // Looks the item up by command id, not position, and expects exactly the checked flag
            // or no state bits at all.
            EXPECT_EQ(menuItemState(translations(), s.id, MenuBy::command),
                      s.checked ? menuChecked : 0u);
        }
    }
}

// Choosing a language checks its item alone and the index is the item's place in the run, Others
// at 16 after 0 to 15; choosing a checked item again keeps it checked.
TEST_F(Menus, OneDictionaryLanguageIsCheckedAndReachesTheLookUp) {
    start();
    struct Case {
        const char* name;
        std::uint16_t id;
        int index;
    } cases[] = {
        {"Others", 15020, 16}, {"Others again stays checked", 15020, 16},
        {"French", 15001, 1},  {"Croatian, the last of the run", 15015, 15},
        {"English", 15000, 0}, {"Others", 15020, 16},
    };
    for (const Case& c : cases) {
        choose(c.id);
        EXPECT_EQ(checkedLanguages(), std::vector<std::uint16_t>{c.id}) << c.name;
        EXPECT_EQ(h->reader.checkedDictionaryCommand(), c.id) << c.name;
        EXPECT_EQ(h->reader.dictionaryLanguageInUse(), c.index) << c.name;
    }
    // The look-up of a double-clicked word asks for the chosen language.
    h->click(msgLeftButtonDoubleClick, 1, 3);
    const auto addresses = launchedAddresses();
    ASSERT_EQ(addresses.size(), 1u);
    EXPECT_NE(addresses[0].find(u"&tl=OT&uil=FR"), std::u16string::npos);
}

// Acted-on ranges: 4101 to 4199, 7000 to 7999, 8000 to 8999; 4200, 9000, 9100, 9200, 15016 and
// 15021 fall outside every range and item.
TEST_F(Menus, TheRouterActsOnItsIdsAndRangesAndIgnoresTheRest) {
    start();
    // The installer command is expected to launch this file by its full path in the book folder.
    h->folder.write("Babylon7r_setup.exe", "setup");
    const std::u16string home = browser::linkAddress(browser::Link::home);
    struct Case {
        const char* name;
        std::uint16_t id;
        std::vector<std::u16string> launched;
        bool maskRewritten;  // toggleTranslation ran
        bool toTop;          // goToChapter ran (a chapter past the book's: the first cell)
    } cases[] = {
        {"9100 is nothing", 9100, {}, false, false},
        {"9000 is nothing", 9000, {}, false, false},
        {"9200 is nothing", 9200, {}, false, false},
        {"an unknown id", 5000, {}, false, false},
        {"between the languages and Others", 15016, {}, false, false},
        {"above Others", 15021, {}, false, false},
        {"above the glossary range", 4200, {}, false, false},
        {"the glossary item", 4101, {browser::linkAddress(browser::Link::glossary)}, false, false},
        {"inside the glossary range",
         4199,
         {browser::linkAddress(browser::Link::glossary)},
         false,
         false},
        {"the download page", 4100, {browser::linkAddress(browser::Link::download)}, false, false},
        {"the teacher page", 4002, {browser::linkAddress(browser::Link::teacher)}, false, false},
        {"the audio book page",
         4001,
         {browser::linkAddress(browser::Link::bookPage)},
         false,
         false},
        {"the installer",
         14000,
         {(h->folder.path / "Babylon7r_setup.exe").u16string()},
         false,
         false},
        {"a translation without an item", 8008, {}, true, false},
        {"the end of the translation range", 8999, {}, true, false},
        {"a chapter without an item", 7027, {}, false, true},
        {"the end of the chapter range", 7999, {}, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Launches are cleared first, so each case sees only its own.
        headless::clearLaunches();
        // Writing 99 before each command makes a rewrite visible as a change of the stored value.
        writeProfileString(u"Start", u"MaravelTranslations", u"99", u"lectorio.ini");
        h->reader.pageDown();
        const int offset = h->reader.scrollOffset();
        ASSERT_GT(offset, 0);
        command(c.id);
        EXPECT_EQ(launchedAddresses(), c.launched);
        // A rewrite stores 7 from the window's own state, all three translations on, not the 99 in
        // the file.
        EXPECT_EQ(storedMask(), c.maskRewritten ? 7 : 99);
        // A chapter past the book's 27 lands on the first cell, so the offset becomes that cell's
        // y; every other id leaves the paged-down offset.
        EXPECT_EQ(h->reader.scrollOffset(), c.toTop ? h->cell(0).y : offset);
        // No id may hide a translation, change the dictionary check, open a dialog or destroy the
        // window.
        EXPECT_EQ(shown(), (std::vector<bool>{true, true, true}));
        EXPECT_EQ(checkedLanguages(), std::vector<std::uint16_t>{15000});
        EXPECT_TRUE(headless::dialogs().empty());
        EXPECT_FALSE(headless::state(h->handle()).destroyed);
    }
}

TEST_F(Menus, ExitEndsTheProgramAsClosingTheWindowDoes) {
    start();
    // Exit destroys the window and posts quit, as closing it does.
    choose(2000);
    EXPECT_TRUE(headless::state(h->handle()).destroyed);
    EXPECT_TRUE(headless::quitPosted());
}

// Runs start in SetUp and points the process's reader at this harness's reader for the dialog
// tests.
class Dialogs : public Menus {
protected:
    void SetUp() override {
        start();
        // "More..." opens the home page only once the program's reader is
        // set; the process's pointer is put back afterwards for the tests
        // of the program's own window.
        saved = theReaderWindow;
        theReaderWindow = &h->reader;
    }
    void TearDown() override { theReaderWindow = saved; }

    ReaderWindow* saved = nullptr;
};

// Each press is handed to whileDialogRuns before the command runs, in order: 1 is OK, 3 is
// More..., 1007 is Help's OK, 0 the close box.
TEST_F(Dialogs, MoreOpensTheHomePageAndLeavesAboutOpenOkAndTheCloseBoxEndIt) {
    const std::u16string home = browser::linkAddress(browser::Link::home);
    EXPECT_EQ(home, u"https://lectorio.example.org/");
    struct Case {
        const char* name;
        std::uint16_t command;     // the menu command
        std::vector<int> presses;  // buttons pressed; 0: the close box
        int templateId;
        std::vector<std::u16string> launched;
    } cases[] = {
        {"About, OK", 4000, {1}, 103, {}},
        {"About, the close box", 4000, {0}, 103, {}},
        {"About, More... twice, then OK", 4000, {3, 3, 1}, 103, {home, home}},
        {"Help, OK", 3000, {1007}, 129, {}},
        {"Help, the close box", 3000, {0}, 129, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        restart();
        start();
        // restart replaced the reader SetUp pointed at, so the pointer is set again to the new
        // one; TearDown still restores the saved value.
        theReaderWindow = &h->reader;
        std::vector<bool> openAfter;
        for (int press : c.presses) {
            headless::whileDialogRuns([&openAfter, press](DialogHandle d) {
                if (press == 0) {
                    EXPECT_TRUE(headless::closeDialog(d));
                } else {
                    EXPECT_TRUE(headless::pressDialogButton(d, press));
                }
                // Records whether the dialog is still open after the press, with valid base units
                // as a second sign.
                openAfter.push_back(headless::dialogs().back().open &&
                                    dialogBaseUnits(d).width > 0);
            });
        }
        choose(c.command);
        ASSERT_EQ(headless::dialogs().size(), 1u);
        const headless::DialogRecord& r = headless::dialogs()[0];
        EXPECT_EQ(r.dialogTemplate->resourceId, c.templateId);
        EXPECT_EQ(r.owner, h->handle());
        EXPECT_FALSE(r.abandoned);
        // Every way out ends with result 1, the close box included.
        EXPECT_EQ(r.result, 1);
        // Help gets its own command, 3000, as init parameter; About gets 0.
        EXPECT_EQ(r.initParameter, c.command == 3000 ? 3000 : 0);
        // Every press but the last left the dialog open.
        std::vector<bool> expectedOpen(c.presses.size(), true);
        // No case has an empty press list, so back() always names a real element.
        expectedOpen.back() = false;
        EXPECT_EQ(openAfter, expectedOpen);
        EXPECT_EQ(launchedAddresses(), c.launched);
    }
}

TEST_F(Dialogs, TheTemplatesInPixels) {
    // About runs first and Help second, each closed by its OK, so the two records are in that
    // order.
    headless::whileDialogRuns([](DialogHandle d) { headless::pressDialogButton(d, 1); });
    choose(4000);
    headless::whileDialogRuns([](DialogHandle d) { headless::pressDialogButton(d, 1007); });
    choose(3000);
    ASSERT_EQ(headless::dialogs().size(), 2u);
    // About: "System", a 16-pixel font: letters 26 x 16 / 2 wide -> width
    // (416 / 26 + 1) / 2 = 8.
    const headless::DialogRecord& about = headless::dialogs()[0];
    EXPECT_EQ(about.units, (DialogBaseUnits{8, 16}));
    EXPECT_EQ(about.controls, (std::vector<Rect>{{108, 16, 372, 48},
                                                 {112, 134, 196, 156},
                                                 {108, 54, 346, 70},
                                                 {108, 76, 346, 92},
                                                 {244, 134, 328, 156},
                                                 {108, 98, 346, 114}}));
    // Help: Times New Roman 10 points, 13 pixels: width (312 / 26 + 1) / 2 = 6.
    const headless::DialogRecord& help = headless::dialogs()[1];
    EXPECT_EQ(help.units, (DialogBaseUnits{6, 13}));
    EXPECT_EQ(help.controls[0], (Rect{108, 228, 177, 251}));
    // The picture: its place, the image's size and a one-pixel edge each side.
    EXPECT_EQ(help.controls[1], (Rect{27, 20, 27 + 269, 20 + 217}));
}

// Reads the bitmap's header fields as little-endian integers from the resource bytes.
TEST(HelpPicture, A267By215PictureOf16Colours) {
    const auto bytes = resources::helpBitmap();
    // 118 bytes = 14 of file header + 40 of info header + 16 palette entries of 4 bytes, the least
    // a 16-colour bitmap can have.
    ASSERT_GE(bytes.size(), 118u);
    const auto u16 = [&](std::size_t at) { return bytes[at] | (bytes[at + 1] << 8); };
    const auto u32 = [&](std::size_t at) { return u16(at) | (u16(at + 2) << 16); };
    EXPECT_EQ(bytes[0], 'B');
    EXPECT_EQ(bytes[1], 'M');
    // The size field at offset 2 must match the whole resource.
    EXPECT_EQ(static_cast<std::size_t>(u32(2)), bytes.size());
    EXPECT_EQ(u32(14), 40);  // the Windows 3 header
    EXPECT_EQ(u32(18), 267);
    EXPECT_EQ(u32(22), 215);
    EXPECT_EQ(u16(28), 4);  // 16 colours
    EXPECT_EQ(u32(30), 0);  // uncompressed
    // A row is 267 pixels at 4 bits = 133.5 bytes, rounded up to 134 and padded to a multiple of
    // 4: 136.
    const std::size_t stride = 136;
    // The pixel data, from the offset stored at 10, holds 215 rows of 136 bytes and nothing after
    // them.
    ASSERT_EQ(bytes.size(), static_cast<std::size_t>(u32(10)) + stride * 215);
    // Ink and paper: both the lightest and the darkest entries are used.
    bool paper = false;
    bool ink = false;
    for (std::size_t i = u32(10); i < bytes.size(); ++i) {
        // Each byte holds two pixels, high nibble first; 0 and 15 are the first and last palette
        // entries.
        for (int nibble : {bytes[i] >> 4, bytes[i] & 0xF}) {
            paper = paper || nibble == 0;
            ink = ink || nibble == 15;
        }
    }
    EXPECT_TRUE(paper);
    EXPECT_TRUE(ink);
}

}  // namespace
