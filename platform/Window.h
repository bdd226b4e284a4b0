#pragma once
// Window host: the one top-level window, its message loop, timer, vertical
// scroll bar and invalidation.
//
// Contract (every backend):
// - registerWindowClass remembers a class name with its window procedure and
//   style; createWindow makes a window of such a class, hidden, and sends it
//   msgCreate from inside the call before returning its handle. The user
//   pointer given to createWindow is the window's for its life:
//   windowUserData returns it, already while msgCreate is handled, so one
//   procedure can serve many windows by finding its object there. Dialogs
//   take a procedure and a user pointer the same way (platform/Dialog.h);
//   the window's menu bar is in platform/Menu.h.
// - Messages reach the procedure either sent (synchronously, from inside a
//   backend call such as createWindow, destroyWindow, a paint or input event)
//   or posted (postMessage, queued until taken from the queue). At the top
//   level getMessage takes them in order and dispatchMessage hands them to
//   the procedure; while a loop of the backend's own runs on the loop's
//   thread instead (a modal dialog, an open menu), that loop dispatches them
//   in the same order. No posted message is delivered twice. Messages for no
//   window and the quit message are left for getMessage, which returns the
//   quit once the queue is empty.
// - Input arrives as: msgKeyDown with a key code, then msgChar for each
//   character the key produces; mouse button messages with the point packed
//   by mousePoint; a second press of the same button soon after the first at
//   about the same point as double-click for classes with styleDoubleClicks
//   and as another button-down for all others; msgMouseWheel, only for a
//   real turn of the wheel (never for the start or end of a touchpad
//   gesture), with the signed delta in the high word of wParam;
//   msgVerticalScroll with a scroll code in the low word and, for the thumb
//   codes, the position in the high word; msgSize after every change of the
//   client area; msgTimer with the timer id in wParam; msgPaint with wParam 0
//   whenever the client area must be drawn; msgClose when the user closes
//   the frame.
// - Painting: invalidateRect makes the client area invalid; showing a window
//   and a change of its size do too. beginPaint validates it (an invalidation
//   during the pass asks for another pass); updateWindow sends msgPaint only
//   while something is invalid.
// - The client area excludes frame, menu bar and scroll bar; clientRect gives
//   it with left = top = 0.
// - The scroll bar keeps min, max, page and position as set, the position
//   limited to min .. max - page + 1 (the last position a page can start at);
//   it never moves its position by itself except while the user drags the
//   thumb. Whatever else the user does to it arrives as scroll codes: a jump
//   to the top or bottom as scrollTop or scrollBottom, a jump to a point as
//   thumb tracking to it followed by the thumb's final position.
// - defaultWindowProcedure does what a window does without a handler: for
//   msgClose it destroys the window; for msgPaint it validates (beginPaint
//   and endPaint); everything else is ignored (0).
//
// Threads: everything here belongs to the thread that runs the message loop,
// except postMessage, postQuitMessage and invalidateRect, which any thread
// may call (the backend queues the work to the loop's thread, which checks
// there that the window still lives).

#include <string>

#include "platform/Types.h"

namespace platform {

using WindowProcedure = LResult (*)(WindowHandle, Message, WParam, LParam);

constexpr unsigned styleVerticalRedraw = 0x0001;
constexpr unsigned styleHorizontalRedraw = 0x0002;
constexpr unsigned styleDoubleClicks = 0x0008;

struct WindowClassInfo {
    std::u16string className;
    WindowProcedure procedure = nullptr;
    unsigned style = 0;
    int smallIconId = 0;
};

bool registerWindowClass(InstanceHandle instance, const WindowClassInfo& info);
// Creates the window (not shown) and sends msgCreate during the call. Null on
// failure. userData is the window's until it is destroyed.
WindowHandle createWindow(InstanceHandle instance, const std::u16string& className,
                          const std::u16string& title, void* userData = nullptr);
// The user pointer the window was created with; null for a destroyed window.
void* windowUserData(WindowHandle window);
// Sends msgDestroy, then forgets the window.
void destroyWindow(WindowHandle window);

// Outer rectangle of the window in its normal (restored) state, in screen pixels.
void setWindowPosition(WindowHandle window, int x, int y, int width, int height);
Rect restoredRect(WindowHandle window);
void showMaximized(WindowHandle window);
// Sends msgPaint now if part of the client area is invalid.
void updateWindow(WindowHandle window);
void setWindowTitle(WindowHandle window, const char16_t* title);
std::u16string windowTitle(WindowHandle window);
Rect clientRect(WindowHandle window);
// The full size of the screen the window lives on (not just its free area).
void desktopSize(int& width, int& height);

// The drawing context that belongs to the window for its whole life: fonts
// selected into it stay selected; drawing with it outside a paint pass shows
// at the next paint pass.
DrawContext* windowContext(WindowHandle window);
// Start and end of a paint pass for msgPaint: beginPaint validates the
// client area, erases the invalid area when asked to and fills info; endPaint
// shows the result.
DrawContext* beginPaint(WindowHandle window, PaintInfo& info);
void endPaint(WindowHandle window, const PaintInfo& info);
// Marks a rectangle (null: the whole client area) for repainting. Any thread.
void invalidateRect(WindowHandle window, const Rect* rect, bool erase);

// A repeating timer: msgTimer with wParam = id every milliseconds.
bool setTimer(WindowHandle window, unsigned id, unsigned milliseconds);
bool killTimer(WindowHandle window, unsigned id);

struct ScrollInfo {
    int min = 0;
    int max = 0;
    unsigned page = 0;
    int position = 0;
};
void setScrollRange(WindowHandle window, int min, int max, unsigned page);
void setScrollPosition(WindowHandle window, int position);
ScrollInfo scrollInfo(WindowHandle window);

// The message queue of the loop's thread.
bool postMessage(WindowHandle window, Message message, WParam wParam, LParam lParam);  // any thread
void postQuitMessage(int exitCode);                                                    // any thread
// Waits for the next posted message; false when the quit message arrives.
bool getMessage(QueuedMessage& out);
LResult dispatchMessage(const QueuedMessage& message);
LResult defaultWindowProcedure(WindowHandle window, Message message, WParam wParam, LParam lParam);

// Child controls (the program creates none; a backend may offer them).
bool controlClassName(ControlHandle control, std::u16string& name);
bool controlText(ControlHandle control, std::u16string& text);

}  // namespace platform
