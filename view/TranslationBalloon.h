#pragma once
// The speech balloon that shows a translated sentence over the text. It has a
// place in the window's drawing order now; its balloons come with the
// translation clicks, so until then none is shown.

#include "shell/ViewComponent.h"

class ReaderWindow;

class TranslationBalloon : public ViewComponent {
public:
    explicit TranslationBalloon(ReaderWindow& window) : owner(window) {}

    void onScrollUp(int) override {}
    void onScrollDown(int) override {}
    void draw(platform::DrawContext*) override {}

private:
    [[maybe_unused]] ReaderWindow& owner;
};
