#pragma once
// Basic types of the platform layer: handles, message numbers, the packing of
// the two message parameters, rectangles and colours.
//
// The message numbers and the parameter packing follow the classic desktop
// window model the program is written against: low and high 16-bit words,
// a signed wheel delta in the high word of the first parameter, scroll codes
// in its low word. Every backend delivers exactly these.
//
// Everything here is plain data; any thread may use it.

#include <cstdint>

namespace platform {

struct WindowObject;    // a backend's window
struct InstanceObject;  // a backend's process instance
struct ControlObject;   // a child control (the program makes none)
class DrawContext;

using WindowHandle = WindowObject*;
using InstanceHandle = InstanceObject*;
using ControlHandle = ControlObject*;
// Drawing objects (platform/DrawObjects.h): process-wide handles, never
// reused; none (0) stands for a context's default object.
enum class FontHandle : std::uintptr_t { none = 0 };
enum class PenHandle : std::uintptr_t { none = 0 };
enum class BrushHandle : std::uintptr_t { none = 0 };
using WParam = std::uintptr_t;
using LParam = std::intptr_t;
using LResult = std::intptr_t;

enum Message : unsigned {
    msgCreate = 0x0001,
    msgDestroy = 0x0002,
    msgSize = 0x0005,
    msgPaint = 0x000F,
    msgClose = 0x0010,
    msgQuit = 0x0012,
    msgMeasureItem = 0x002C,
    msgKeyDown = 0x0100,
    msgKeyUp = 0x0101,
    msgChar = 0x0102,
    msgInitDialog = 0x0110,
    msgCommand = 0x0111,
    msgTimer = 0x0113,
    msgVerticalScroll = 0x0115,
    msgMouseMove = 0x0200,
    msgLeftButtonDown = 0x0201,
    msgLeftButtonUp = 0x0202,
    msgLeftButtonDoubleClick = 0x0203,
    msgRightButtonDown = 0x0204,
    msgRightButtonUp = 0x0205,
    msgRightButtonDoubleClick = 0x0206,
    msgMiddleButtonDown = 0x0207,
    msgMiddleButtonUp = 0x0208,
    msgMiddleButtonDoubleClick = 0x0209,
    msgMouseWheel = 0x020A,
    // The program's own messages are numbered from here on.
    msgUser = 0x0400,
};

// Scroll codes carried in the low word of msgVerticalScroll's first parameter;
// the high word carries the thumb position for the two thumb codes.
enum ScrollCode : unsigned {
    scrollLineUp = 0,
    scrollLineDown = 1,
    scrollPageUp = 2,
    scrollPageDown = 3,
    scrollThumbPosition = 4,
    scrollThumbTrack = 5,
    scrollTop = 6,
    scrollBottom = 7,
    scrollEnd = 8,
};

// Virtual key codes delivered by msgKeyDown (msgChar carries the character).
enum KeyCode : unsigned {
    keyBackspace = 0x08,
    keyTab = 0x09,
    keyReturn = 0x0D,
    keyEscape = 0x1B,
    keySpace = 0x20,
    keyPageUp = 0x21,
    keyPageDown = 0x22,
    keyEnd = 0x23,
    keyHome = 0x24,
    keyLeft = 0x25,
    keyUp = 0x26,
    keyRight = 0x27,
    keyDown = 0x28,
    keyInsert = 0x2D,
    keyDelete = 0x2E,
    keyF1 = 0x70,
};

constexpr std::uint16_t lowWord(std::uintptr_t v) {
    return static_cast<std::uint16_t>(v & 0xFFFF);
}
constexpr std::uint16_t highWord(std::uintptr_t v) {
    return static_cast<std::uint16_t>((v >> 16) & 0xFFFF);
}
constexpr std::uintptr_t makeLong(std::uint16_t low, std::uint16_t high) {
    return static_cast<std::uintptr_t>(static_cast<std::uint32_t>(low) |
                                       (static_cast<std::uint32_t>(high) << 16));
}
// lParam of mouse messages: x in the low word, y in the high word (window pixels).
constexpr LParam mousePoint(int x, int y) {
    return static_cast<LParam>(
        makeLong(static_cast<std::uint16_t>(x), static_cast<std::uint16_t>(y)));
}
// The signed wheel delta in the high word of a wheel message's first parameter.
constexpr std::int16_t wheelDelta(WParam w) {
    return static_cast<std::int16_t>(highWord(w));
}

struct Rect {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
    int width() const { return right - left; }
    int height() const { return bottom - top; }
    bool operator==(const Rect&) const = default;
};

struct Point {
    int x = 0;
    int y = 0;
    bool operator==(const Point&) const = default;
};

struct Size {
    int cx = 0;
    int cy = 0;
    bool operator==(const Size&) const = default;
};

struct Color {
    int red = 0;
    int green = 0;
    int blue = 0;
    bool operator==(const Color&) const = default;
};

// The desktop's colours: window text and background, and the tooltip's
// background and text.
enum class SystemColor { windowText, window, infoBackground, infoText };

// Filled by beginPaint: the context to validate with and the area that was invalid.
struct PaintInfo {
    DrawContext* context = nullptr;
    Rect update;
    bool erase = false;
};

// A message taken from the thread's queue.
struct QueuedMessage {
    WindowHandle window = nullptr;
    Message message = msgQuit;
    WParam wParam = 0;
    LParam lParam = 0;
};

}  // namespace platform
