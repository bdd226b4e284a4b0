#pragma once
// A drawable part of the main window. The window's component table holds
// them in drawing order and tells each of every scroll step.

#include "platform/DrawContext.h"

class ViewComponent {
public:
    virtual ~ViewComponent() = default;
    // The view moved up or down by the requested number of pixels (the amount
    // asked for, even where the offset was clamped).
    virtual void onScrollUp(int pixels) = 0;
    virtual void onScrollDown(int pixels) = 0;
    virtual void draw(platform::DrawContext* context) = 0;
};
