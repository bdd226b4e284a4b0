#pragma once
// The headless backend: a deterministic stand-in for the desktop, used by the
// tests. Nothing is shown and no time passes by itself.
//
// - Desktop: 1280 x 1024 unless set. The client area of a window is its
//   restored rectangle less a frame of 8 pixels each side and 30 at the top
//   while restored, and the desktop less 16 (scroll bar) across and 50 (title
//   and menu bar) down while maximised, unless a test sets it. Every change
//   of a window's client area (setClientSize, setDesktopSize,
//   setWindowPosition) sends it msgSize and leaves it invalid.
// - Fonts: a font of cell height h measures every unit as h/2 pixels wide,
//   except the narrow units " .,;:'!|ijlt" (h/4) and the wide "mwMW" (3h/4),
//   each at least 1; the extent's height is h. With no font selected, or one
//   created with height 0, h is 16.
// - Drawing: every textOut, drawText, fillRect, drawBitmap, line (lineTo)
//   and polygon on any context is appended to one recorded list with the
//   context's state at that moment (a bitmap as its rectangle: position and
//   the size from its header; a drawText as its whole text, rectangle and
//   format with each line's text and top-left corner). A drawText that only
//   measures records nothing.
// - System colours: window white, window text black, tooltip background
//   RGB(255, 255, 225) with black tooltip text.
// - Invalidations: counted per window; the rectangles asked for are kept in
//   order (the whole client area when none is given). They, showing and
//   resizing make the window invalid until beginPaint; updateWindow paints a
//   visible window only then.
// - Messages: createWindow/destroyWindow send msgCreate/msgDestroy; send()
//   calls a window's procedure directly; posted messages wait in a queue that
//   getMessage takes from (it never blocks: an empty queue without a quit
//   message returns false as well); waitMessage is the getMessage that waits.
// - Time: the platform clock (platform/Clock.h) is a manual clock. It starts
//   at 0 with the process, moves only by advanceClock and pumpUntil, and
//   reset() leaves it alone. Sleeps and timed waits on any thread end exactly
//   when it reaches their deadline, never by real time.
// - Timers: a set timer is due every interval (at least 10 ms) of the manual
//   clock from the moment it was set. Once the queue is empty, getMessage,
//   waitMessage and so pumpMessages deliver a due timer as a posted msgTimer,
//   once however many intervals passed, the next one staying on the timer's
//   beat. fireTimer sends msgTimer at once, outside that schedule.
// - Mouse buttons: pressButton and releaseButton deliver what the window
//   system would; a second press of the same button within 500 ms and 2
//   pixels either way of the first is a double click for classes with
//   styleDoubleClicks (the next press starts over) and a plain press for
//   all others.
// - Settings: bare settings file names live in a folder that the tests set
//   (setConfigFolder); by default a fresh folder under the system's temporary
//   folder, named after the process.
// - Controls: tests may add controls with a class name and a text.
// - Launches (platform/Launch.h): recorded, never performed. browserCommand
//   is "xdg-open" unless set; every startProgram attempt is recorded with
//   its argument vector and whether it "started" (it does unless failures
//   were asked for); startProgramFile records {"xdg-open", absolute path}
//   when the file exists. reset() forgets them and the settings.
// - Bitmaps: loadBitmap reads only a BMP file's headers (size from the
//   BITMAPINFOHEADER or the old core header); pixels are never decoded. Every
//   load is recorded with its file name and outcome; reset() keeps the record.
// - Menus (platform/Menu.h): kept in memory; chooseMenuItem and
//   chooseMenuPath stand for the user choosing an item and post its command
//   as a desktop would. reset() leaves the menus made (they live for the
//   process) but forgets which window has which bar with the windows.
// - Dialogs (platform/Dialog.h): nothing is shown; each runDialog is
//   recorded with its controls laid out in pixels. The dialog font's base
//   units follow the font metrics above: "System" is a 16-pixel font, any
//   other face one of points × 96 / 72 pixels. The modal loop dispatches
//   posted messages (and due timers) to their windows; whenever none is
//   left it runs the next step a test queued with whileDialogRuns; when no
//   step is left either and the dialog is still open, nothing could ever
//   end it, so the loop ends it with -1 and records it as abandoned.
// - Sound output: see HeadlessWaveOut.h.
//
// Threads: invalidateRect, postMessage and postQuitMessage may be called from
// any thread (invalidateRect looks the window up under the window list's
// lock), and so may advanceClock, clockWaiters and waitForClockWaiters;
// everything else belongs to the test's thread.

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/Dialog.h"
#include "platform/DrawContext.h"
#include "platform/Menu.h"
#include "platform/Types.h"
#include "platform/Window.h"

namespace headless {

struct DrawOp {
    enum Kind { textOut, drawText, fillRect, bitmap, line, polygon } kind = textOut;
    int x = 0;
    int y = 0;
    std::u16string text;
    platform::Rect rect;
    // line: from, to; polygon: its points; drawText: each line's top-left
    std::vector<platform::Point> points;
    std::vector<std::u16string> lines;  // drawText: each line's text
    unsigned format = 0;                // drawText: its format
    // The context's state when the operation was drawn (fillRect: backColor
    // is the colour filled with).
    platform::Color textColor;
    platform::Color backColor;
    bool opaque = false;
    platform::FontHandle font = platform::FontHandle::none;
    int fontHeight = 0;
    platform::PenHandle pen = platform::PenHandle::none;
    platform::PenDescription penDescription;  // the default pen's when none is selected
    platform::BrushHandle brush = platform::BrushHandle::none;
    platform::Color brushColor;  // white when no brush is selected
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
enum class MouseButton { left, right, middle };
// A press and a release of a mouse button at a point of the client area; the
// press's time (milliseconds, any origin) tells a double click.
void pressButton(platform::WindowHandle window, MouseButton button, int x, int y, unsigned time);
void releaseButton(platform::WindowHandle window, MouseButton button, int x, int y);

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

// One startProgram attempt.
struct Launch {
    std::vector<std::u16string> arguments;
    bool started = false;
};
// Every attempt since the last reset or clearLaunches, in order.
std::vector<Launch> launches();
// Forgets the attempts and sets the browser command and failures back.
void clearLaunches();
// The value browserCommand gives; none: there is no browser.
void setBrowserCommand(std::optional<std::u16string> command);
// The next `count` attempts fail (they are recorded all the same).
void failLaunches(int count);

// The rectangles invalidated on the window since it was made or since the
// last clearInvalidatedRects, in order. Any thread may add to them.
std::vector<platform::Rect> invalidatedRects(platform::WindowHandle window);
void clearInvalidatedRects(platform::WindowHandle window);

// A context that records like a window's, for tests that draw without a window.
platform::DrawContext* scratchContext();

// Moves the manual clock on by the milliseconds given and wakes every thread
// whose sleep or timed wait has reached its deadline; returns once each of
// them has left its wait (it runs on concurrently). Any thread.
void advanceClock(std::int64_t milliseconds);
// Threads blocked in a wait of platform/Clock.h: sleeping, or waiting with or
// without a time-out.
int clockWaiters();
// A test's hand-shake: blocks (in real time) until at least `count` threads
// are blocked in such waits; false if that has not happened within 10 s.
bool waitForClockWaiters(int count);

// The user chooses the menu item with this command id (the first one, depth
// first) from the window's bar, or the item reached through the texts of a
// path from the bar ({u"Help", u"About..."}): its command is posted. False
// (and nothing posted) when the window has no such item, or the path ends
// at a popup.
bool chooseMenuItem(platform::WindowHandle window, std::uint16_t commandId);
bool chooseMenuPath(platform::WindowHandle window, const std::vector<std::u16string>& path);

// One runDialog call.
struct DialogRecord {
    const platform::DialogTemplate* dialogTemplate = nullptr;
    platform::WindowHandle owner = nullptr;
    platform::LParam initParameter = 0;
    platform::DialogBaseUnits units;
    std::vector<platform::Rect> controls;  // in template order, pixels
    bool open = false;                     // the modal loop runs
    bool abandoned = false;                // ended by the backend: nothing was left to end it
    platform::LResult result = 0;
};
// Every runDialog since the last reset, in order.
const std::vector<DialogRecord>& dialogs();
// Queues a step to run inside the modal loop of whichever dialog runs when
// the step's turn comes (see above); it gets that dialog.
void whileDialogRuns(std::function<void(platform::DialogHandle)> step);
// The user presses the push button with this id: its command goes to the
// dialog's procedure. False when the dialog has no such button or has ended.
bool pressDialogButton(platform::DialogHandle dialog, int id);
// The user closes the dialog by its close box: the cancel command.
bool closeDialog(platform::DialogHandle dialog);

enum class MessageWait { message, quit, timedOut };
// Takes the next posted message or due timer like getMessage; with none, it
// waits until another thread posts one or posts the quit message, or until
// the manual clock (moved by another thread) reaches a timer's next tick or
// `timeoutMilliseconds` from now. Loop thread.
MessageWait waitMessage(platform::QueuedMessage& out, std::int64_t timeoutMilliseconds);

// Runs the loop for the test, on the manual clock: dispatches the posted
// messages and due timers; while done() is false, moves the clock on to the
// next moment something is due (a timer's tick, the deadline of a thread's
// sleep or timed wait) and again. After each step it waits (up to 10 s of
// real time) until every thread the step woke is blocked in a wait again or
// has ended, so what such a thread does on waking is seen before the next
// check. True as soon as done() holds; false when `maxMilliseconds` of
// manual time have passed without it. Loop thread; hold no lock the woken
// threads need.
bool pumpUntil(const std::function<bool()>& done, std::int64_t maxMilliseconds);

}  // namespace headless
