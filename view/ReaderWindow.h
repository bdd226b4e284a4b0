#pragma once
// The main window specialised as the book reader: it loads the book, lays it
// out as justified paragraphs with the illustrations between them, draws it
// through its components and moves it by keys, wheel, scroll bar and chapter.
//
// Threads: the user-interface thread does everything here, except that the
// player's threads (reading aloud) recolour cells, read the scroll offset and
// the current cells and switch autoScroll; those values are atomic.

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <string>

#include "base/SafeArray.h"
#include "base/WideText.h"
#include "book/BookModel.h"
#include "book/FragmentTable.h"
#include "shell/BaseWindow.h"
#include "view/PicturePane.h"
#include "view/SentenceMarker.h"
#include "view/TextCell.h"
#include "view/TextLayout.h"
#include "view/TextPane.h"
#include "view/TranslationBalloon.h"

// The state of the reader's translation balloon, one for the process (the
// program has one reader window); kept apart from the window object.
struct BalloonState {
    // A left click opened a balloon that no later click closed.
    bool balloonOpen = false;
    // The sentence (index in the sentence regions) the balloon belongs to.
    std::uint32_t balloonRegion = 0;
    // The sentence the last left click hit.
    std::uint32_t lastHit = 0;
    // What the balloon's show gave last; handed back to its hide.
    int lastBalloon = 0;
};
BalloonState& balloonState();

class ReaderWindow : public BaseWindow {
public:
    // Steps of the reader's scroll input, in pixels.
    static constexpr int lineStep = 20;
    static constexpr int pageStep = 300;
    // Height of the text font (font slot 0).
    static constexpr int textFontHeight = 24;
    // Width the balloon wraps a translation at, in pixels.
    static constexpr int balloonWrapWidth = 400;

    ReaderWindow();
    ~ReaderWindow() override;

    void pageDown() override;
    void pageUp() override;
    void lineDown() override;
    void lineUp() override;
    // Sets the scroll bar's position only; the view stays where it is.
    void thumbPosition(int position) override;
    // A left click: opens the clicked sentence's balloon, shows the next
    // translation that is switched on, or closes it (after the last one, or
    // on a click anywhere else).
    void onLeftClick() override;
    // A double or middle click: colours the word under the mouse and looks
    // it up in the online dictionary.
    void onDictionaryClick() override;
    void setTranslationShown(int index, bool shown) override;
    void setDictionaryLanguage(int index) override { dictionaryLanguage = index; }
    std::u16string_view positionKeyName() const override { return u"MaravelVertshift"; }
    // Scrolls so that the chapter's first cell is at the top (as far as the
    // document allows), saving the position, and repaints.
    void goToChapter(unsigned commandId) override;
    // Opens the audio book's page in the default browser.
    void openBookPage() override;
    // Loads and lays out the book, then returns to the stored reading position.
    void initialize() override;
    // The document y of the top of the last cell.
    int documentHeight() override;

    bool autoScrolling() const { return autoScroll.load(std::memory_order_relaxed); }
    void setAutoScroll(bool on) { autoScroll.store(on, std::memory_order_relaxed); }
    std::int32_t translationInUse() const { return currentTranslation; }
    int dictionaryLanguageInUse() const { return dictionaryLanguage; }

    // Outlines sentence region r and shows its piece of the current
    // translation in the balloon; returns the balloon's value, or the last
    // one when the piece is empty (then no balloon shows and the outline is
    // cleared as well).
    int showTranslation(std::uint32_t r);

    // The translated sentence the balloon shows; empty while none is up.
    WideText balloonText;

    // Where the book's files are read from (the current folder when empty).
    const std::filesystem::path& bookFolder() const { return folder; }
    void setBookFolder(std::filesystem::path path) { folder = std::move(path); }

    TextLayout layout;

    // Constructed in this order; drawn in the order picture, text, marker, balloon.
    SentenceMarker sentenceMarker;
    TranslationBalloon translationBalloon;
    TextPane textPane;
    PicturePane picturePane;

private:
    // True while the view creeps after the fragment being heard; every user
    // scroll step but thumb dragging switches it off.
    std::atomic<bool> autoScroll{false};
    std::int32_t currentTranslation = 0;
    int dictionaryLanguage = 0;
    std::filesystem::path folder;
};
