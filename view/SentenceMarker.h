#pragma once
// The outline around the sentence whose translation the balloon shows.
// It has a place in the window's drawing order now; its outline comes with
// the translation clicks, so until then nothing is outlined.

#include "shell/ViewComponent.h"

class ReaderWindow;

class SentenceMarker : public ViewComponent {
public:
    explicit SentenceMarker(ReaderWindow& window) : owner(window) {}

    void onScrollUp(int) override {}
    void onScrollDown(int) override {}
    void draw(platform::DrawContext*) override {}

private:
    [[maybe_unused]] ReaderWindow& owner;
};
