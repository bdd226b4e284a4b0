#pragma once
// The headless backend: a deterministic stand-in for the desktop, used by the
// tests. Nothing is shown and no time passes by itself.
//
// - Desktop: 1280 x 1024 unless set. The client area of a window is its
//   restored rectangle less a frame of 8 pixels each side and 30 at the top
//   while restored, and the desktop less 16 (scroll bar) across and 50 (title
//   and menu bar) down while maximised, unless a test sets it.
// - Fonts: a font of cell height h measures every unit as h/2 pixels wide,
//   except the narrow units " .,;:'!|ijlt" (h/4) and the wide "mwMW" (3h/4),
//   each at least 1; the extent's height is h. With no font selected h is 16.
// - Drawing: every textOut, fillRect and drawBitmap on any context is appended
//   to one recorded list with the context's state at that moment (a bitmap as
//   its rectangle: position and the size from its header).
// - Invalidations: counted per window; the rectangles asked for are kept in
//   order (the whole client area when none is given).
// - Messages: createWindow/destroyWindow send msgCreate/msgDestroy; send()
//   calls a window's procedure directly; posted messages wait in a queue that
//   getMessage takes from (it never blocks: an empty queue without a quit
//   message returns false as well); fireTimer sends msgTimer if the timer is set.
// - Settings: bare settings file names live in a folder that the tests set
//   (setConfigFolder); by default a fresh folder under the system's temporary
//   folder, named after the process.
// - Controls: tests may add controls with a class name and a text.
// - Bitmaps: loadBitmap reads only a BMP file's headers (size from the
//   BITMAPINFOHEADER or the old core header); pixels are never decoded. Every
//   load is recorded with its file name and outcome; reset() keeps the record.
// - Sound output: see HeadlessWaveOut.h.
//
// Threads: invalidateRect and postMessage may be called from any thread;
// everything else belongs to the test's thread.

#include <atomic>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/DrawContext.h"
#include "platform/Types.h"
#include "platform/Window.h"

namespace headless {

struct DrawOp {
    enum Kind { textOut, fillRect, bitmap } kind = textOut;
    int x = 0;
    int y = 0;
    std::u16string text;
    platform::Rect rect;
    platform::Color textColor;
    platform::Color backColor;
    bool opaque = false;
    int fontHeight = 0;
};

struct WindowState {
    std::u16string className;
    std::u16string title;
    platform::Rect restored;
    bool maximized = false;
    bool visible = false;
    bool destroyed = false;
    platform::ScrollInfo scroll;
    int scrollRangeSets = 0;
    std::atomic<int> invalidations{0};  // any thread may invalidate
    int paints = 0;
    int beginPaints = 0;
    int endPaints = 0;
    std::vector<std::pair<unsigned, unsigned>> timers;  // id, milliseconds
};

// Forgets every window, class, queued message, recorded operation and control.
void reset();
void setDesktopSize(int width, int height);
// Fixes the client size of every window (0, 0 goes back to the derived size).
void setClientSize(int width, int height);

const std::vector<DrawOp>& drawOps();
void clearDrawOps();

// The window made last (null when none).
platform::WindowHandle lastWindow();
WindowState& state(platform::WindowHandle window);

// Calls the window's procedure now and returns its result.
platform::LResult send(platform::WindowHandle window, platform::Message message,
                       platform::WParam wParam = 0, platform::LParam lParam = 0);
// Sends msgTimer for a set timer; false when no such timer is set.
bool fireTimer(platform::WindowHandle window, unsigned id);
// Dispatches every queued message; returns how many. Stops at a quit message.
int pumpMessages();
bool quitPosted();

void setConfigFolder(const std::filesystem::path& folder);

platform::ControlHandle addControl(const std::u16string& className, const std::u16string& text);

struct BitmapLoad {
    std::u16string fileName;  // the last component of the path
    std::filesystem::path path;
    bool loaded = false;
};
// Every loadBitmap call since the last clearBitmapLoads, in order.
std::vector<BitmapLoad> bitmapLoads();
void clearBitmapLoads();
// Bitmaps loaded and not yet released.
int liveBitmaps();

// The rectangles invalidated on the window since it was made or since the
// last clearInvalidatedRects, in order. Any thread may add to them.
std::vector<platform::Rect> invalidatedRects(platform::WindowHandle window);
void clearInvalidatedRects(platform::WindowHandle window);

// A context that records like a window's, for tests that draw without a window.
platform::DrawContext* scratchContext();

}  // namespace headless
