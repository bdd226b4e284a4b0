#pragma once
// The main window's base: owns the window handle and offers the services the
// reader view is built on — the kept drawing context, the font table, the
// component table, the vertical scroll offset with its scroll bar, the last
// mouse positions, the client rectangle and the window timer.
//
// Threads: everything runs on the loop thread, except that the player's
// threads read scrollOffset and clientHeight, select font slot 0, invalidate
// and post a title; scrollOffset and clientHeight are atomic, and a font
// selected from another thread than the loop thread has no effect on drawing
// (see platform/DrawContext.h). Font slots are created on the loop thread
// before the player starts.

#include <atomic>
#include <cstdint>
#include <mutex>
#include <string>
#include <string_view>

#include "base/SafeArray.h"
#include "platform/DrawContext.h"
#include "platform/Menu.h"
#include "platform/Types.h"
#include "platform/Window.h"
#include "shell/ViewComponent.h"

// Posted to the window when another thread has set a title (postTitle).
inline constexpr platform::Message msgPostedTitle =
    static_cast<platform::Message>(platform::msgUser + 1);

class BaseWindow {
public:
    BaseWindow(std::u16string_view className, std::uint32_t fontSlots);

    // Virtual operations, in slot order.
    virtual void redrawAll();
    virtual void paint(const platform::Rect& update);
    virtual void pageDown() {}
    virtual void pageUp() {}
    virtual void lineDown() {}
    virtual void lineUp() {}
    virtual void thumbTrack(int position);
    virtual void thumbPosition(int position);
    virtual void onCreate();
    virtual void reservedHook(int) {}
    virtual void onLeftClick() {}
    virtual void onRightClick() {}
    virtual void onDictionaryClick() {}
    virtual void onTimer(unsigned) {}
    virtual void setTranslationShown(int index, bool shown) = 0;
    virtual void setDictionaryLanguage(int index) = 0;
    virtual std::u16string_view positionKeyName() const = 0;
    virtual void goToChapter(unsigned commandId) = 0;
    virtual void openBookPage() = 0;
    virtual ~BaseWindow();
    virtual void initialize() = 0;
    virtual int documentHeight() = 0;
    // The window is being destroyed (msgDestroy): let go of what works on
    // it from other threads before the loop ends.
    virtual void onDestroy() {}

    // Services.
    void createMainWindow(platform::InstanceHandle instance);
    void invalidate();
    // Asks for a repaint of a rectangle of the client area, with erasing. Any thread.
    void invalidateRect(const platform::Rect& rect);
    bool startTimer(unsigned milliseconds);
    void setScrollPos(int position);
    // Sets the bar's range for the client height and puts the thumb where the
    // view is (the scroll unit follows the client height).
    void updateScrollRange();
    int scrollUnit();
    void scrollUp(int pixels, bool updateBar);
    void scrollDown(int pixels, bool updateBar);
    int scrollOffset() const { return scrollOffsetValue.load(std::memory_order_relaxed); }
    void setScrollOffset(int value) { scrollOffsetValue.store(value, std::memory_order_relaxed); }
    int maxScrollOffset() const { return maxScrollOffsetValue; }
    void setMaxScrollOffset(int value) { maxScrollOffsetValue = value; }
    void recordMouse(int x, int y);
    void mousePosition(int& x, int& y) const;
    void previousMousePosition(int& x, int& y) const;
    // The client rectangle as last refreshed; loop thread.
    const platform::Rect& clientRect() const { return clientRectangle; }
    // Its height; any thread.
    int clientHeight() const { return clientHeightValue.load(std::memory_order_relaxed); }
    void refreshClientRect();
    // Creates the slot's font (the text font: light, roman family); it needs
    // no window yet. A font the slot held before is deleted.
    void createFont(std::uint32_t slot, int height);
    // Selects the slot's font into the kept context. Any thread; only the
    // loop thread's selection counts.
    void selectFont(std::uint32_t slot);
    int charWidth(char16_t character, std::uint32_t slot);
    int lineHeight(std::uint32_t slot);
    void setTitle(const char16_t* text);
    // Sets the title from any thread: the loop thread applies it when the
    // message it posts arrives (applyPostedTitle). The latest text wins.
    void postTitle(std::u16string text);
    void applyPostedTitle();
    void desktopSize(int& width, int& height) const;

    // The menu bar (shell/Menus.cpp). buildMenuBar ends createMainWindow;
    // buildTranslationsMenu fills the Translations menu once the book is
    // loaded and applies the stored choice.
    void buildMenuBar();
    void buildChapterMenu(platform::MenuHandle menu);
    void addGlossaryItem(platform::MenuHandle menu);
    void buildDictionaryLanguageMenu(platform::MenuHandle menu);
    void buildTranslationsMenu();
    // Moves the dictionary language's check mark to the command's item and
    // hands its language index to setDictionaryLanguage.
    void selectDictionaryLanguage(platform::LParam lParam, platform::WParam wParam);
    // Switches the command's translation item and its translation.
    void toggleTranslation(platform::LParam lParam, platform::WParam wParam);
    platform::MenuHandle translationsMenuHandle() const { return translationsMenu; }
    platform::MenuHandle dictionaryMenuHandle() const { return dictionaryMenu; }
    std::uint16_t checkedDictionaryCommand() const { return checkedDictionaryId; }

    void setWindowHandle(platform::WindowHandle handle) { window = handle; }
    platform::WindowHandle windowHandle() const { return window; }
    platform::DrawContext* context() const { return keptContext; }
    platform::InstanceHandle instanceHandle() const { return instance; }
    int lastScrollBarPosition() const { return lastBarPosition; }

    // The restored window rectangle for a desktop of width w and height h.
    static platform::Rect placementFor(int w, int h);

protected:
    // Refreshes the client rectangle, then draws every component in table order
    // with the kept context, restoring the context's state after each one.
    void drawComponents();

    platform::WindowHandle window = nullptr;
    platform::DrawContext* keptContext = nullptr;
    platform::InstanceHandle instance = nullptr;
    std::u16string className;
    int lastBarPosition = 0;
    platform::MenuHandle translationsMenu = nullptr;
    platform::MenuHandle dictionaryMenu = nullptr;
    SafeArray<platform::FontHandle> fonts;
    SafeArray<ViewComponent*> components;
    std::atomic<int> scrollOffsetValue{0};
    int maxScrollOffsetValue = 0;
    int mouseX = 0;
    int mouseY = 0;
    int previousMouseX = 0;
    int previousMouseY = 0;
    platform::Rect clientRectangle;
    std::atomic<int> clientHeightValue{0};  // written with clientRectangle
    std::uint16_t checkedDictionaryId = 15000;

private:
    std::mutex postedTitleLock;  // guards postedTitle
    std::u16string postedTitle;
};
