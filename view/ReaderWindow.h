#pragma once
// The main window specialised as the book reader: it loads the book, lays it
// out as justified paragraphs with the illustrations between them, draws it
// through its components and moves it by keys, wheel, scroll bar and chapter.
//
// Threads: the user-interface thread does everything here, except that the
// player's threads (reading aloud) recolour cells, read the scroll offset and
// the current cells and switch autoScroll; those values are atomic.
//
// Reading aloud (ReadingAloud.cpp): a right click on a fragment reads the
// book aloud from there, the next right click stops; the fragment being
// heard is coloured and the view creeps after it on the 100 ms timer.

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>

#include "audio/FragmentSoundPlayer.h"
#include "audio/ReadingView.h"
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

class ReaderWindow : public BaseWindow, public ReadingView {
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
    // Reading aloud stops and the player goes: its threads end before the
    // window does.
    void onDestroy() override;

    // Reading aloud. A right click starts reading at the fragment under the
    // mouse, or stops reading.
    void onRightClick() override;
    // The follow step of the 100 ms timer.
    void onTimer(unsigned timerId) override;
    // The player's reports (its threads).
    void highlightFragment(std::int32_t k) override;
    void unhighlightFragment(std::int32_t k) override;
    void readingFailed(const std::u16string& reason) override;
    // Switches autoScroll on when the cell's top is in the window's lowest
    // 100 pixels or below it (while playing), off when it is within 100
    // pixels of the top. Any thread.
    void followPlayback(std::uint32_t cell);
    bool isPlaying() const { return playing.load(); }
    // The player, once a reading has started (tests and benchmarks).
    FragmentSoundPlayer* soundPlayer() { return player.get(); }
    std::uint32_t currentFirst() const { return currentFirstCell.load(); }
    std::uint32_t currentLast() const { return currentLastCell.load(); }
    // How close to the window's edges the fragment being heard may come
    // before the view follows, and the step it creeps by per tick.
    static constexpr int followMargin = 100;
    static constexpr int creepStep = 5;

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
    // Stops reading aloud: the player stops, the fragment coloured last gets
    // the text colour again.
    void stopReading();

    // True while the view creeps after the fragment being heard; every user
    // scroll step but thumb dragging switches it off.
    std::atomic<bool> autoScroll{false};
    // From the right click that starts a reading to the one that stops it (or
    // until a file can't be played).
    std::atomic<bool> playing{false};
    // The cells of the fragment coloured last.
    std::atomic<std::uint32_t> currentFirstCell{0};
    std::atomic<std::uint32_t> currentLastCell{0};
    // The title shows why reading stopped.
    std::atomic<bool> titleShowsFailure{false};
    // Made on the first right click that reads; gone with the window.
    std::unique_ptr<FragmentSoundPlayer> player;
    std::int32_t currentTranslation = 0;
    int dictionaryLanguage = 0;
    std::filesystem::path folder;
};
