#pragma once
// The main window specialised as the book reader.
//
// For now it shows the lines of "book.txt" (or the error line when the file is
// missing) one below the other and scrolls them; the justified layout, the
// pictures, highlighting and reading aloud build on this.

#include <atomic>
#include <cstdint>
#include <string>
#include <vector>

#include "shell/BaseWindow.h"

class ReaderWindow;

// Draws the visible book lines.
class LinesPane : public ViewComponent {
public:
    explicit LinesPane(ReaderWindow& window) : owner(window) {}
    void onScrollUp(int) override {}
    void onScrollDown(int) override {}
    void draw(platform::DrawContext* context) override;

private:
    ReaderWindow& owner;
};

class ReaderWindow : public BaseWindow {
public:
    ReaderWindow();
    ~ReaderWindow() override;

    void pageDown() override;
    void pageUp() override;
    void lineDown() override;
    void lineUp() override;
    void thumbPosition(int position) override;
    void setTranslationShown(int index, bool shown) override;
    void setDictionaryLanguage(int index) override { dictionaryLanguage = index; }
    std::u16string_view positionKeyName() const override { return u"MaravelVertshift"; }
    void goToChapter(unsigned commandId) override;
    void openBookPage() override {}
    void initialize() override;
    int documentHeight() override;

    bool autoScrolling() const { return autoScroll.load(std::memory_order_relaxed); }
    void setAutoScroll(bool on) { autoScroll.store(on, std::memory_order_relaxed); }

    const std::vector<std::u16string>& lines() const { return bookLines; }
    int textLeft = 0;
    int rowHeight = 0;
    // Vertical distance from one book line to the next.
    int lineAdvance() const { return rowHeight + rowHeight / 2; }

private:
    std::atomic<bool> playing{false};
    std::atomic<bool> autoScroll{false};
    int dictionaryLanguage = 0;
    std::vector<std::u16string> bookLines;
    LinesPane linesPane;
};
