#pragma once
// The component that draws the book's illustrations at their own size.

#include "base/SafeArray.h"
#include "book/Pictures.h"
#include "shell/ViewComponent.h"

class ReaderWindow;

class PicturePane : public ViewComponent {
public:
    explicit PicturePane(ReaderWindow& window) : owner(window) {}

    void onScrollUp(int) override {}
    void onScrollDown(int) override {}
    // Each picture whose bitmap loaded and that reaches into the client area,
    // at (left, top - scroll offset). A picture without a bitmap is skipped;
    // its room in the layout stays.
    void draw(platform::DrawContext* context) override;

    SafeArray<Picture> pictures;

private:
    ReaderWindow& owner;
};
