#pragma once
// The Qt 6 desktop backend. A window is a QMainWindow frame (menu bar on top)
// whose central area holds the client widget and, at its right, the vertical
// scroll bar; Qt's events on them become the program's messages (see
// platform/Window.h). The window's drawing context paints into a backing
// image the size of the client area; a paint pass erases it, lets the
// program draw the whole client area, and copies it to the screen.
//
// This header is for the backend's own files and its tests.

#include <QDialog>
#include <QFontMetrics>
#include <QImage>
#include <QMainWindow>
#include <QMenuBar>
#include <QPainter>
#include <QPointer>
#include <QScrollBar>
#include <QWidget>

#include <map>
#include <memory>
#include <span>
#include <vector>

#include "platform/Bitmap.h"
#include "platform/Dialog.h"
#include "platform/DrawContext.h"
#include "platform/Window.h"

namespace platform {
// A bitmap decoded at the file's own size.
struct BitmapObject {
    QImage image;
};
}  // namespace platform

namespace qtbackend {

class ClientWidget;

// A drawing context over the client's backing image. The state and the
// thread rule of selection are DrawContext's; this class draws with them on
// the loop thread. Fonts are built from their descriptions the first time a
// context of the process uses them, and kept with the width of each UTF-16
// unit measured so far, since the layout measures every character of the
// book one by one. The painter's font is set again only when the selection
// changed.
class ImageContext : public platform::DrawContext {
public:
    ImageContext();
    ~ImageContext() override;

    platform::Size textExtent(std::u16string_view text) override;
    void textOut(int x, int y, std::u16string_view text) override;
    void polygon(std::span<const platform::Point> points) override;
    void fillRect(const platform::Rect& rect, platform::Color color) override;
    void drawBitmap(int x, int y, platform::BitmapHandle bitmap) override;

    // Resizes the backing image (content is lost) to the client size.
    void resizeTarget(const QSize& size);
    QImage& image() { return target; }

protected:
    void drawLine(platform::Point from, platform::Point to) override;
    void drawTextLines(std::u16string_view text, const platform::Rect& rect, unsigned format,
                       std::span<const PlacedLine> lines) override;

private:
    // Starts the painter on the image if needed and gives it the selected font.
    bool ready();
    QPen selectedPen() const;

    QImage target;
    QPainter painter;
    platform::FontHandle painterFont = platform::FontHandle::none;
    bool painterFontSet = false;  // painterFont is the painter's font since it began
};

// For tests: the menu bar given to the window (null without one).
QMenuBar* menuBar(platform::WindowHandle window);
// For tests: the widget of a running dialog and of its control i
// (template order); null once it has ended.
QDialog* dialogWidget(platform::DialogHandle dialog);
QWidget* dialogControl(platform::DialogHandle dialog, std::size_t index);
// For tests: the dialog running now (the innermost), null when none runs.
platform::DialogHandle runningDialog();

}  // namespace qtbackend

namespace platform {
// A window of the backend. Only the loop's thread touches it, except for the
// atomic fields; other threads hand the loop the handle, never read through it.
struct WindowObject {
    WindowProcedure procedure = nullptr;
    void* userData = nullptr;
    unsigned style = 0;  // the class's style
    QPointer<QMainWindow> frame;
    QPointer<qtbackend::ClientWidget> client;
    QPointer<QScrollBar> bar;
    qtbackend::ImageContext context;
    std::map<unsigned, int> timers;  // program id -> Qt timer id
    ScrollInfo scroll;
    Rect restored;         // outer rectangle asked for the normal state
    bool invalid = false;  // part of the client area waits for a paint pass
    std::atomic<bool> destroyed{false};
};
}  // namespace platform

namespace qtbackend {

// For tests: the Qt font a font handle is drawn with (the application's
// default font for none and unknown handles).
QFont builtFont(platform::FontHandle font);

// Marks a stretch in which the loop's thread runs a loop of the backend's
// own (a modal dialog's): posted messages are delivered from that loop.
class NestedLoop {
public:
    NestedLoop();
    ~NestedLoop();
    NestedLoop(const NestedLoop&) = delete;
    NestedLoop& operator=(const NestedLoop&) = delete;
};

// Whether the window exists and has not been destroyed.
bool windowAlive(platform::WindowHandle window);

// For tests: the widgets behind a window handle.
QMainWindow* frame(platform::WindowHandle window);
QWidget* client(platform::WindowHandle window);
QScrollBar* scrollBar(platform::WindowHandle window);

// For tests: the menu bar given to the window (null without one).
QMenuBar* menuBar(platform::WindowHandle window);
// For tests: the widget of a running dialog and of its control i
// (template order); null once it has ended.
QDialog* dialogWidget(platform::DialogHandle dialog);
QWidget* dialogControl(platform::DialogHandle dialog, std::size_t index);
// For tests: the dialog running now (the innermost), null when none runs.
platform::DialogHandle runningDialog();

}  // namespace qtbackend
