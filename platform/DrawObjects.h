#pragma once
// Drawing objects: fonts, pens and brushes, made before any window or drawing
// context exists and selected into a context later (DrawContext.h).
//
// Contract (portable; the same for every backend):
// - create* only records what was asked for and returns a new handle, never
//   none and never one handed out before (handles are not reused, so a stale
//   handle can never name another object). No window, context or toolkit
//   needs to exist yet: the program creates its fonts and pens when its
//   components are constructed. A backend builds its own object from the
//   description on the loop thread when the object is first drawn with.
// - Handles are valid process-wide, in every context, until deleted.
// - deleteObject forgets the object; none, unknown and already deleted
//   handles are ignored. Delete an object only when no context has it
//   selected: a context that still draws with a deleted object draws safely,
//   but whether with the deleted object or its default one is not defined.
// - Describe* give backends (and tests) what an object was created with;
//   false for none, unknown and deleted handles.
//
// Threads: every function here may be called from any thread.

#include <string>
#include <string_view>

#include "platform/Types.h"

namespace platform {

enum class FontFamily { dontCare, roman, swiss, modern };

struct FontSpec {
    int height = 0;    // cell height (ascent + descent) in pixels; 0: the backend's default
    int weight = 400;  // 100..900, 400 normal, 300 light
    bool italic = false;
    bool underline = false;
    FontFamily family = FontFamily::dontCare;
    std::u16string_view face;  // empty: the family's default face; copied by createFont
};

// A font as created: the request with its face name kept.
struct FontDescription {
    int height = 0;
    int weight = 400;
    bool italic = false;
    bool underline = false;
    FontFamily family = FontFamily::dontCare;
    std::u16string face;
    bool operator==(const FontDescription&) const = default;
};

// solid: every pixel of the line; dotted: one pixel on, one off, starting on.
enum class PenStyle { solid, dotted };

struct PenDescription {
    PenStyle style = PenStyle::solid;
    int width = 1;  // pixels; createPen takes values below 1 as 1
    Color color;
    bool operator==(const PenDescription&) const = default;
};

FontHandle createFont(const FontSpec& request);
PenHandle createPen(PenStyle style, int width, Color color);
BrushHandle createSolidBrush(Color color);

void deleteObject(FontHandle font);
void deleteObject(PenHandle pen);
void deleteObject(BrushHandle brush);

bool describeFont(FontHandle font, FontDescription& out);
bool describePen(PenHandle pen, PenDescription& out);
bool describeBrush(BrushHandle brush, Color& out);

// Objects created and not yet deleted, of all three kinds (for leak checks).
int liveDrawObjects();

}  // namespace platform
