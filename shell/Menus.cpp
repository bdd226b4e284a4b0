// The menu bar (BaseWindow's part): building it, filling the Translations
// menu from the stored choice, and the two groups of check marks.

#include "shell/Menus.h"

#include "book/Chapters.h"
#include "platform/Menu.h"
#include "shell/BaseWindow.h"
#include "shell/SettingsFile.h"

namespace menus {

// Ids 15000 to 15015 map to 0 to 15, so 15007 gives 7. othersLanguageId (15020) gives 16. Any
// other id, such as 15016, falls to 0, the first language in the table.
int languageIndex(std::uint16_t id) {
    if (id >= firstLanguageId && id <= firstLanguageId + 15) {
        return id - firstLanguageId;
    }
    return id == othersLanguageId ? 16 : 0;
}

}  // namespace menus

using platform::MenuBy;

// popups must be listed in barMenus order, since entry i is attached under barMenus[i].
// translationsMenu is kept in a member because buildTranslationsMenu fills it later from the
// settings.
void BaseWindow::buildMenuBar() {
    const platform::MenuHandle bar = platform::createMenuBar();
    const platform::MenuHandle file = platform::createPopupMenu();
    const platform::MenuHandle help = platform::createPopupMenu();
    const platform::MenuHandle goTo = platform::createPopupMenu();
    translationsMenu = platform::createPopupMenu();
    const platform::MenuHandle dictionaries = platform::createPopupMenu();
    platform::setWindowMenu(window, bar);

    const platform::MenuHandle popups[] = {file, goTo, translationsMenu, dictionaries, help};
    for (std::size_t i = 0; i < menus::barMenus.size(); ++i) {
        platform::insertSubmenu(bar, platform::menuAppend, menus::barMenus[i], popups[i]);
    }

    platform::insertMenuItem(file, 0, menus::fileItems[0].text, menus::fileItems[0].id);
    // Inserted at 0, 1, 2 and 2 again: "Get a teacher." goes before
    // "About the audio book".
    const unsigned helpPositions[] = {0, 1, 2, 2};
    const menus::Item helpInOrder[] = {menus::helpItems[0], menus::helpItems[1],
                                       menus::helpItems[3], menus::helpItems[2]};
    for (std::size_t i = 0; i < 4; ++i) {
        platform::insertMenuItem(help, helpPositions[i], helpInOrder[i].text, helpInOrder[i].id);
    }
    // The two items take positions 0 and 1. addGlossaryItem must come after them because it
    // inserts at position 2. The language submenu is appended last, giving Download, Install,
    // glossary, language submenu.
    for (unsigned i = 0; i < menus::dictionaryItems.size(); ++i) {
        platform::insertMenuItem(dictionaries, i, menus::dictionaryItems[i].text,
                                 menus::dictionaryItems[i].id);
    }
    addGlossaryItem(dictionaries);
    buildChapterMenu(goTo);
    buildDictionaryLanguageMenu(dictionaries);
    platform::drawMenuBar(window);
}

// Chapter i gets command id firstChapterId + i, so the third chapter is 7002. The value is cast to
// 16 bits.
void BaseWindow::buildChapterMenu(platform::MenuHandle menu) {
    const SafeArray<Chapter>& list = chapters();
    for (std::uint32_t i = 0; i < list.count(); ++i) {
        const WideText& heading = list.at(i).heading;
        platform::insertMenuItem(menu, i, heading.view(),
                                 static_cast<std::uint16_t>(menus::firstChapterId + i));
    }
}

void BaseWindow::addGlossaryItem(platform::MenuHandle menu) {
    platform::insertMenuItem(menu, 2, menus::glossaryItem.text, menus::glossaryItem.id);
}

// The first language (English, 15000) starts checked. checkedDictionaryId records it so the first
// selectDictionaryLanguage knows which mark to clear.
void BaseWindow::buildDictionaryLanguageMenu(platform::MenuHandle menu) {
    dictionaryMenu = platform::createPopupMenu();
    platform::insertSubmenu(menu, platform::menuAppend, menus::languageMenuText, dictionaryMenu);
    for (unsigned i = 0; i < menus::dictionaryLanguages.size(); ++i) {
        platform::insertMenuItem(dictionaryMenu, i, menus::dictionaryLanguages[i].text,
                                 menus::dictionaryLanguages[i].id);
    }
    platform::checkMenuItem(dictionaryMenu, menus::firstLanguageId, MenuBy::command, true);
    checkedDictionaryId = menus::firstLanguageId;
}

// A missing key reads as -1, which sets every bit, so all eight translations start shown. Bit i
// stands for translation i: a stored 5 shows English and Spanish only. Item i sits at position i,
// so the check mark is set by position.
void BaseWindow::buildTranslationsMenu() {
    const int mask = settings::readInt(settings::translationsKey, -1);
    for (unsigned i = 0; i < menus::translationNames.size(); ++i) {
        platform::insertMenuItem(translationsMenu, i, menus::translationNames[i],
                                 static_cast<std::uint16_t>(menus::firstTranslationId + i));
        const bool on = (static_cast<unsigned>(mask) & (1u << i)) != 0;
        setTranslationShown(static_cast<int>(i), on);
        platform::checkMenuItem(translationsMenu, i, MenuBy::position, on);
    }
}

// The low word of wParam is the chosen item's command id. The old mark is cleared before
// checkedDictionaryId is overwritten, so exactly one language stays checked.
void BaseWindow::selectDictionaryLanguage(platform::LParam, platform::WParam wParam) {
    platform::checkMenuItem(dictionaryMenu, checkedDictionaryId, MenuBy::command, false);
    checkedDictionaryId = platform::lowWord(wParam);
    platform::checkMenuItem(dictionaryMenu, checkedDictionaryId, MenuBy::command, true);
    setDictionaryLanguage(menus::languageIndex(checkedDictionaryId));
}

// i is the item's offset from firstTranslationId, so 8003 gives 3.
void BaseWindow::toggleTranslation(platform::LParam, platform::WParam wParam) {
    const int i = platform::lowWord(wParam) - menus::firstTranslationId;
    const unsigned state =
        platform::menuItemState(translationsMenu, platform::lowWord(wParam), MenuBy::command);
    // Only an item that exists, is checked and lies at or above firstTranslationId is unchecked
    // and hidden. Every other case, including a missing item, is checked and shown.
    if (state != platform::menuNoItem && (state & platform::menuChecked) != 0 && i >= 0) {
        platform::checkMenuItem(translationsMenu, platform::lowWord(wParam), MenuBy::command,
                                false);
        setTranslationShown(i, false);
    } else {
        platform::checkMenuItem(translationsMenu, platform::lowWord(wParam), MenuBy::command, true);
        setTranslationShown(i, true);
    }
}
