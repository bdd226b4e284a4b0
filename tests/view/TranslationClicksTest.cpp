// The reader's left click (translation balloon) and double click
// (dictionary look-up), through the window procedure on the headless desktop.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/ReaderHarness.h"
#include "view/Colours.h"
#include "view/WordCharacters.h"

namespace {

using platform::msgLeftButtonDoubleClick;
using platform::msgLeftButtonDown;
using platform::msgMiddleButtonDown;

// Line 1 holds two sentences: "Il fait beau." (0..12), "Le chat dort." (14..26).
const std::u16string line1 = u"Il fait beau. Le chat dort.";
// This line collects the word-finder cases: elisions, a hyphenated compound, accented words, a run
// of digits, a one-letter word, punctuation, and a word in guillemets set off by no-break spaces.
const std::u16string line2 =
    u"l'eau aujourd'hui grand-m\u00E8re \u00E9t\u00E9 gar\u00E7on O\u00F9 2024 x ; "
    u"\u00AB\u00A0Demain\u00A0!\u00A0\u00BB fin.";

const std::u16string english1 = u"The weather is fine.";
const std::u16string english2 = u"The cat sleeps.";
const std::u16string spanish1 = u"Hace buen tiempo.";
const std::u16string spanish2 = u"El gato duerme.";
const std::u16string russian1 =
    u"\u0425\u043E\u0440\u043E\u0448\u0430\u044F \u043F\u043E\u0433\u043E\u0434\u0430.";

class TranslationClicks : public ::testing::Test {
protected:
    void SetUp() override {
        h.translation(1, u"0 0 4\r\nTitle\r\n1 0 12\r\n" + english1 + u"\r\n1 14 26\r\n" +
                             english2 + u"\r\n");
        // The Russian translation lacks the line's second sentence.
        h.translation(2, u"0 0 4\r\nTitre russe\r\n1 0 12\r\n" + russian1 + u"\r\n");
        h.translation(3, u"0 0 4\r\nT\u00EDtulo\r\n1 0 12\r\n" + spanish1 + u"\r\n1 14 26\r\n" +
                             spanish2 + u"\r\n");
        h.start(u"Titre\r\n" + line1 + u"\r\n" + line2 + u"\r\n");
    }

    // The texts of the visible balloons.
    std::vector<std::u16string> balloons() const {
        std::vector<std::u16string> out;
        const TranslationBalloon& b = h.reader.translationBalloon;
        // Collects texts in item order, so a closed balloon gives an empty list.
        for (std::uint32_t i = 0; i < b.items.count(); ++i) {
            if (b.items.at(i).visible) {
                out.push_back(b.items.at(i).text.str());
            }
        }
        return out;
    }
    int visibleSegments() const {
        // A sentence on one line outlines as one rectangle, so an open balloon gives 4 visible
        // segments.
        int n = 0;
        for (std::uint32_t i = 0; i < SentenceMarker::segmentCount; ++i) {
            n += h.reader.sentenceMarker.segments.at(i).visible ? 1 : 0;
        }
        return n;
    }
    std::vector<std::vector<std::u16string>> launched() const {
        std::vector<std::vector<std::u16string>> out;
        for (const headless::Launch& launch : headless::launches()) {
            out.push_back(launch.arguments);
        }
        return out;
    }
    static std::vector<std::u16string> lookUpOf(const std::u16string& term,
                                                const std::u16string& target = u"EN") {
        return {u"xdg-open",
                browser::linkAddress(browser::Link::lookUp) + term + u"&tl=" + target + u"&uil=FR"};
    }

    ReaderHarness h;
};

TEST_F(TranslationClicks, ClicksOnOneSentenceCycleThroughTheShownTranslationsThenClose) {
    // Hiding index 1 (Russian) leaves English and Spanish. Auto-scroll is switched on so each
    // click can be checked to stop it.
    h.reader.setTranslationShown(1, false);  // English and Spanish shown
    h.reader.setAutoScroll(true);
    struct Step {
        const char* name;
        int position;  // clicked character of line 1
        std::vector<std::u16string> shown;
        std::int32_t translation;
    } steps[] = {
        {"opens with the current translation", 3, {english1}, 0},
        {"the next shown one, the hidden one skipped", 9, {spanish1}, 2},
        {"after the last one it closes", 0, {}, 0},
        {"and opens again", 12, {english1}, 0},
    };
    // Every step clicks inside the first sentence (0 to 12). The first click opens with the
    // translation in use. The next click moves to the next shown translation, skipping Russian,
    // and makes it current. The click after the last shown one closes the balloon and puts the
    // in-use index back to 0. The one after that reopens with English.
    for (const Step& s : steps) {
        h.click(msgLeftButtonDown, 1, s.position);
        EXPECT_EQ(balloons(), s.shown) << s.name;
        EXPECT_EQ(h.reader.translationInUse(), s.translation) << s.name;
        EXPECT_EQ(visibleSegments(), s.shown.empty() ? 0 : 4) << s.name;
        // balloonText holds the shown text, or is empty while closed.
        EXPECT_EQ(h.reader.balloonText.str(), s.shown.empty() ? u"" : s.shown[0]) << s.name;
        EXPECT_FALSE(h.reader.autoScrolling()) << s.name;
    }
    // The balloon hangs below the sentence's outline and is painted.
    h.paint();
    bool balloonDrawn = false;
    // After the last step reopened English, the paint must contain a drawText of english1.
    for (const headless::DrawOp& op : headless::drawOps()) {
        balloonDrawn =
            balloonDrawn || (op.kind == headless::DrawOp::drawText && op.text == english1);
    }
    EXPECT_TRUE(balloonDrawn);
}

TEST_F(TranslationClicks, AClickElsewhereClosesAndTheNextOpens) {
    h.click(msgLeftButtonDown, 1, 3);
    EXPECT_EQ(balloons(), std::vector<std::u16string>{english1});
    // Position 16 is the space in "Le chat dort.", so it still belongs to the second sentence. A
    // click on another sentence while a balloon is open only closes it; the next click opens.
    h.click(msgLeftButtonDown, 1, 16);  // the other sentence: closed, none opened
    EXPECT_TRUE(balloons().empty());
    EXPECT_EQ(visibleSegments(), 0);
    h.click(msgLeftButtonDown, 1, 16);
    EXPECT_EQ(balloons(), std::vector<std::u16string>{english2});
    EXPECT_EQ(balloonState().balloonRegion, 2u);

    // Outside every sentence (the margin): closed.
    headless::send(h.handle(), msgLeftButtonDown, 0, platform::mousePoint(5, 5));
    EXPECT_TRUE(balloons().empty());
    EXPECT_FALSE(balloonState().balloonOpen);
    h.paint();
    for (const headless::DrawOp& op : headless::drawOps()) {
        EXPECT_NE(op.kind, headless::DrawOp::polygon);
        EXPECT_NE(op.kind, headless::DrawOp::line);
    }
}

TEST_F(TranslationClicks, AnEmptyPieceShowsNoBalloonAndNoOutline) {
    // With English hidden, Russian becomes the translation in use.
    h.reader.setTranslationShown(0, false);  // Russian and Spanish; Russian in use
    ASSERT_EQ(h.reader.translationInUse(), 1);
    h.click(msgLeftButtonDown, 1, 3);
    EXPECT_EQ(balloons(), std::vector<std::u16string>{russian1});
    h.click(msgLeftButtonDown, 1, 16);  // closes
    // The second sentence has no Russian piece, so this click opens with neither balloon nor
    // outline. It still counts as open: the following click moves on to Spanish instead of
    // reopening.
    h.click(msgLeftButtonDown, 1, 16);  // opens: no Russian piece there
    EXPECT_TRUE(balloons().empty());
    EXPECT_EQ(visibleSegments(), 0) << "no outline around a sentence without a balloon";
    h.paint();
    for (const headless::DrawOp& op : headless::drawOps()) {
        EXPECT_NE(op.kind, headless::DrawOp::line);
    }
    h.click(msgLeftButtonDown, 1, 16);  // the next translation shown: Spanish
    EXPECT_EQ(balloons(), std::vector<std::u16string>{spanish2});
    EXPECT_EQ(visibleSegments(), 4);
}

TEST_F(TranslationClicks, NoTranslationShownNoBalloon) {
    // All three translations are hidden, so a click opens nothing and balloonOpen stays false.
    for (int t = 0; t < 3; ++t) {
        h.reader.setTranslationShown(t, false);
    }
    h.click(msgLeftButtonDown, 1, 3);
    EXPECT_TRUE(balloons().empty());
    EXPECT_FALSE(balloonState().balloonOpen);
}

TEST_F(TranslationClicks, ADoubleClickActsAsALeftClickThenLooksTheWordUp) {
    // Positions 17 to 20 are "chat". The button-down opens english2. After the double click that
    // balloon is still shown, and exactly one look-up has been launched.
    h.click(msgLeftButtonDown, 1, 17);  // the first click of the double click
    h.click(msgLeftButtonDoubleClick, 1, 17);
    EXPECT_EQ(balloons(), std::vector<std::u16string>{english2});
    EXPECT_EQ(launched(), (std::vector<std::vector<std::u16string>>{lookUpOf(u"chat")}));
    // From 14 to 22, only cells 17 to 20 take the dictionary colour. "Le", the spaces and the 'd'
    // of "dort" keep the default colour.
    for (std::int64_t p = 14; p <= 22; ++p) {
        const bool word = p >= 17 && p <= 20;
        EXPECT_EQ(h.cellOf(1, p).colour(), word ? colours::dictionary : platform::Color{}) << p;
    }

    // The middle button looks up too, in the dictionary language chosen.
    headless::clearLaunches();
    // Dictionary language 2 sends target "RU". Position 9 lies inside "beau" (8 to 11).
    h.reader.setDictionaryLanguage(2);
    h.click(msgMiddleButtonDown, 1, 9);
    EXPECT_EQ(launched(), (std::vector<std::vector<std::u16string>>{lookUpOf(u"beau", u"RU")}));
}

TEST_F(TranslationClicks, TheWordUnderTheMouseOrNothing) {
    const auto at = [](const std::u16string& piece, std::size_t offset = 0) {
        // Returns the index of the piece's first unit in line2, plus offset. The first occurrence
        // is used, so "eau" finds the one in "l'eau".
        return static_cast<std::int64_t>(line2.find(piece) + offset);
    };
    struct Case {
        const char* name;
        std::int64_t position;
        // Lower-case accents fold to plain letters (è, é and ç become e and c), but "Où" is sent
        // unchanged. One-letter words such as "l" and "x" are not looked up, and neither are
        // digits.
        std::u16string term;  // empty: nothing is sent
    } cases[] = {
        {"after an apostrophe", at(u"eau"), u"eau"},
        {"one letter before an apostrophe", at(u"l'eau"), u""},
        {"the apostrophe itself", at(u"'eau"), u""},
        {"before an apostrophe", at(u"aujourd"), u"aujourd"},
        {"after it", at(u"hui"), u"hui"},
        {"before a hyphen", at(u"grand"), u"grand"},
        {"after it, accent folded", at(u"m\u00E8re", 2), u"mere"},
        {"\u00E9t\u00E9", at(u"t\u00E9"), u"ete"},
        {"gar\u00E7on", at(u"\u00E7on"), u"garcon"},
        {"O\u00F9 unchanged", at(u"O\u00F9"), u"O\u00F9"},
        {"digits", at(u"2024", 1), u""},
        {"a one-letter word", at(u"x ;"), u""},
        {"punctuation", at(u";"), u""},
        {"a guillemet", at(u"\u00AB"), u""},
        {"a no-break space", at(u"\u00A0D"), u""},
        {"between no-break spaces, first letter", at(u"Demain"), u"Demain"},
        {"between no-break spaces, last letter", at(u"Demain", 5), u"Demain"},
        {"before the full stop", at(u"fin"), u"fin"},
    };
    for (const Case& c : cases) {
        // Launches are cleared before each case, so each case expects zero or exactly one.
        headless::clearLaunches();
        h.click(msgLeftButtonDoubleClick, 2, c.position);
        const auto expected = c.term.empty()
                                  ? std::vector<std::vector<std::u16string>>{}
                                  : std::vector<std::vector<std::u16string>>{lookUpOf(c.term)};
        EXPECT_EQ(launched(), expected) << c.name;
    }
    // Only the word is coloured: not the no-break spaces around it.
    const std::int64_t demain = at(u"Demain");
    // Demain runs from +0 to +5, so the no-break spaces at -1 and +6 keep the default colour.
    EXPECT_EQ(h.cellOf(2, demain - 1).colour(), platform::Color{});
    EXPECT_EQ(h.cellOf(2, demain).colour(), colours::dictionary);
    EXPECT_EQ(h.cellOf(2, demain + 5).colour(), colours::dictionary);
    EXPECT_EQ(h.cellOf(2, demain + 6).colour(), platform::Color{});

    // A letter's left and top edges are its own: no pixel of a word is dead.
    headless::clearLaunches();
    // The 'i' of "fin" is clicked at its cell's top-left pixel. Subtracting the scroll offset
    // turns the document y into a window y.
    const TextCell& i = h.cellOf(2, at(u"fin", 1));
    headless::send(h.handle(), msgLeftButtonDoubleClick, 0,
                   platform::mousePoint(i.x, i.y - h.reader.scrollOffset()));
    EXPECT_EQ(launched(), std::vector<std::vector<std::u16string>>{lookUpOf(u"fin")});

    // Between two words (the separator) and in the margin: nothing.
    headless::clearLaunches();
    // at(u" aujourd") is the space before "aujourd", and window point 5,60 is in the margin.
    // Neither launches anything.
    h.click(msgLeftButtonDoubleClick, 2, at(u" aujourd"));
    headless::send(h.handle(), msgLeftButtonDoubleClick, 0, platform::mousePoint(5, 60));
    EXPECT_TRUE(launched().empty());
}

TEST_F(TranslationClicks, TheBookPageOpensInTheBrowser) {
    // Opening the book page launches xdg-open with the book-page link as its only argument.
    h.reader.openBookPage();
    EXPECT_EQ(launched(), (std::vector<std::vector<std::u16string>>{
                              {u"xdg-open", browser::linkAddress(browser::Link::bookPage)}}));
}

TEST(WordCharacters, LettersOfAnyScriptMakeWordsEverythingElseEndsThem) {
    struct Case {
        const char* name;
        char16_t c;
        bool word;
    } cases[] = {
        {"a", u'a', true},
        {"Z", u'Z', true},
        {"e acute", u'\u00E9', true},
        {"c cedilla", u'\u00E7', true},
        {"capital E acute", u'\u00C9', true},
        {"oe ligature", u'\u0153', true},
        {"Cyrillic ya", u'\u044F', true},
        {"Hebrew alef", u'\u05D0', true},
        {"combining acute", u'\u0301', true},
        {"apostrophe", u'\'', false},
        {"right single quotation mark", u'\u2019', false},
        {"hyphen-minus", u'-', false},
        {"en dash", u'\u2013', false},
        {"digit 0", u'0', false},
        {"digit 9", u'9', false},
        {"space", u' ', false},
        {"no-break space", u'\u00A0', false},
        {"narrow no-break space", u'\u202F', false},
        {"tab", u'\t', false},
        {"carriage return", u'\r', false},
        {"guillemet", u'\u00AB', false},
        {"full stop", u'.', false},
        {"question mark", u'?', false},
        {"euro sign", u'\u20AC', false},
        {"soft hyphen", u'\u00AD', false},
        {"multiplication sign", u'\u00D7', false},
        {"feminine ordinal (a letter)", u'\u00AA', true},
        {"zero-width space", u'\u200B', false},
    };
    for (const Case& c : cases) {
        // Letters of any script count as word characters, and so do combining marks and the
        // feminine ordinal. Apostrophes, dashes, digits, spaces of every width, controls,
        // punctuation, symbols, the soft hyphen and the zero-width space do not.
        EXPECT_EQ(isWordCharacter(c.c), c.word) << c.name;
    }
}

}  // namespace
