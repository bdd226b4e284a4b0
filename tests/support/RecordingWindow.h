#pragma once
// A main window that records which of its operations the dispatch reaches,
// on a headless window whose procedure drives a test's AppHandler.

#include <string>
#include <vector>

#include "platform/headless/Headless.h"
#include "shell/AppHandler.h"
#include "shell/BaseWindow.h"
#include "support/HandlerWindow.h"

class RecordingComponent : public ViewComponent {
public:
    void onScrollUp(int pixels) override { calls.push_back("up " + std::to_string(pixels)); }
    void onScrollDown(int pixels) override { calls.push_back("down " + std::to_string(pixels)); }
    void draw(platform::DrawContext* context) override {
        // A null context is logged apart, so a test can tell a draw that had no context.
        calls.push_back(context == nullptr ? "draw null" : "draw");
    }
    std::vector<std::string> calls;
};

class RecordingWindow : public BaseWindow {
public:
    RecordingWindow() : BaseWindow(u"Lectorio", 3) {
        // The vector needs both slots before at() fills them with this window's own components.
        components.resize(2);
        components.at(0) = &first;
        components.at(1) = &second;
    }

    void redrawAll() override { log("redrawAll"); }
    void paint(const platform::Rect& update) override {
        log("paint");
        // Kept so a test can check the rectangle that the dispatch passed.
        paintedRect = update;
        BaseWindow::paint(update);
    }
    void pageDown() override { log("pageDown"); }
    void pageUp() override { log("pageUp"); }
    void lineDown() override { log("lineDown"); }
    void lineUp() override { log("lineUp"); }
    void thumbTrack(int position) override { log("thumbTrack " + std::to_string(position)); }
    void thumbPosition(int position) override { log("thumbPosition " + std::to_string(position)); }
    void onCreate() override {
        log("onCreate");
        BaseWindow::onCreate();
    }
    void onLeftClick() override { log("onLeftClick"); }
    void onRightClick() override { log("onRightClick"); }
    void onDictionaryClick() override { log("onDictionaryClick"); }
    void onTimer(unsigned id) override { log("onTimer " + std::to_string(id)); }
    void setTranslationShown(int, bool) override {}
    void setDictionaryLanguage(int) override {}
    std::u16string_view positionKeyName() const override { return u"MaravelVertshift"; }
    void goToChapter(unsigned) override {}
    void openBookPage() override {}
    void initialize() override {}
    int documentHeight() override { return height; }

    void log(const std::string& call) { calls.push_back(call); }

    // Makes the headless window whose messages go through handler to this window.
    void attach(AppHandler& handler) {
        testsupport::createHandlerWindow(handler, u"Lectorio");
        // Entries logged while the window was being created are dropped, so calls starts empty for
        // the test.
        calls.clear();
    }

    std::vector<std::string> calls;
    RecordingComponent first;
    RecordingComponent second;
    platform::Rect paintedRect;
    // Returned by documentHeight; a test sets it to the height the dispatch should see.
    int height = 0;
};
