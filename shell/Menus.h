#pragma once
// The menu bar's tables: every menu, item text and command id, in the order
// the bar shows them. BaseWindow builds the bar from them (shell/Menus.cpp)
// and AppHandler::onMenuCommand routes the commands.

#include <array>
#include <cstdint>
#include <string_view>

namespace menus {

// Command ids.
inline constexpr std::uint16_t exitId = 2000;
inline constexpr std::uint16_t howToUseId = 3000;
inline constexpr std::uint16_t aboutId = 4000;
inline constexpr std::uint16_t aboutBookId = 4001;
inline constexpr std::uint16_t teacherId = 4002;
inline constexpr std::uint16_t downloadDictionaryId = 4100;
inline constexpr std::uint16_t glossaryId = 4101;
inline constexpr std::uint16_t installDictionaryId = 14000;
inline constexpr std::uint16_t firstChapterId = 7000;
inline constexpr std::uint16_t firstTranslationId = 8000;
inline constexpr std::uint16_t firstLanguageId = 15000;
inline constexpr std::uint16_t othersLanguageId = 15020;

// The popups on the bar, left to right.
inline constexpr std::array<std::u16string_view, 5> barMenus{u"File", u"Go to...", u"Translations",
                                                             u"Dictionaries", u"Help"};

struct Item {
    std::u16string_view text;
    std::uint16_t id;
};

inline constexpr std::array<Item, 1> fileItems{{{u"Exit", exitId}}};
// Help, top to bottom.
inline constexpr std::array<Item, 4> helpItems{{
    {u"How to Use...", howToUseId},
    {u"About...", aboutId},
    {u"Get a teacher.", teacherId},
    {u"About the audio book", aboutBookId},
}};
// The first two items of Dictionaries; the glossary item and the language
// submenu follow.
inline constexpr std::array<Item, 2> dictionaryItems{{
    {u"Download Babylon Dictionary", downloadDictionaryId},
    {u"Install Babylon Dictionary", installDictionaryId},
}};
inline constexpr Item glossaryItem{u"French Morphology and Phonetics", glossaryId};
inline constexpr std::u16string_view languageMenuText = u"Online Babylon Emulator";

// The book's translations as the Translations menu names them: item i
// switches translation i of the book (file book_t<i + 1>.txt).
inline constexpr std::array<std::u16string_view, 8> translationNames{
    u"English", u"Russian", u"Spanish", u"Chinese", u"Korean", u"Japanese", u"Greek", u"German"};

// The dictionary's target languages; item k selects language index k.
inline constexpr std::array<Item, 17> dictionaryLanguages{{
    {u"English", 15000},
    {u"French", 15001},
    {u"Russian", 15002},
    {u"German", 15003},
    {u"Hebrew", 15004},
    {u"Spanish", 15005},
    {u"Chinese", 15006},
    {u"Korean", 15007},
    {u"Japanese", 15008},
    {u"Italian", 15009},
    {u"Dutch", 15010},
    {u"Turkish", 15011},
    {u"Portuguese", 15012},
    {u"Swedish", 15013},
    {u"Serbian", 15014},
    {u"Croatian", 15015},
    {u"Others", othersLanguageId},
}};

// The language index a command id selects: id - 15000 for 15000..15015, 16
// for "Others", 0 for any other id.
int languageIndex(std::uint16_t id);

}  // namespace menus
