// The process-wide table of drawing objects: what each handle was created
// with. Backends read it when they first draw with an object.

#include "platform/DrawObjects.h"

#include <algorithm>
#include <cstdint>
#include <mutex>
#include <shared_mutex>
#include <unordered_map>
#include <variant>

namespace platform {
namespace {

using Description = std::variant<FontDescription, PenDescription, Color>;

// next starts at 1 and only grows under the exclusive lock, so an id is never handed out twice,
// even after its entry is erased.
struct ObjectTable {
    std::shared_mutex lock;  // guards next and objects
    std::uintptr_t next = 1;
    std::unordered_map<std::uintptr_t, Description> objects;
};

// Never destroyed: objects may be described from threads still running at exit.
ObjectTable& table() {
    static ObjectTable* t = new ObjectTable();
    return *t;
}

std::uintptr_t add(Description description) {
    ObjectTable& t = table();
    std::unique_lock<std::shared_mutex> guard(t.lock);
    const std::uintptr_t id = t.next++;
    t.objects.emplace(id, std::move(description));
    return id;
}

template <typename Kind>
void remove(std::uintptr_t id) {
    ObjectTable& t = table();
    std::unique_lock<std::shared_mutex> guard(t.lock);
    auto found = t.objects.find(id);
    // The kind check makes a delete through the wrong overload, such as a font id given as a pen,
    // do nothing.
    if (found != t.objects.end() && std::holds_alternative<Kind>(found->second)) {
        t.objects.erase(found);
    }
}

template <typename Kind>
bool describe(std::uintptr_t id, Kind& out) {
    ObjectTable& t = table();
    // A shared lock lets many describes run at once, while create and delete wait for exclusive
    // access.
    std::shared_lock<std::shared_mutex> guard(t.lock);
    auto found = t.objects.find(id);
    if (found == t.objects.end()) {
        return false;
    }
    // A handle of another kind fails just like an unknown one.
    const Kind* kind = std::get_if<Kind>(&found->second);
    if (kind == nullptr) {
        return false;
    }
    // out is written only on success; on false it keeps whatever it held.
    out = *kind;
    return true;
}

}  // namespace

FontHandle createFont(const FontSpec& request) {
    FontDescription d;
    d.height = request.height;
    d.weight = request.weight;
    d.italic = request.italic;
    d.underline = request.underline;
    d.family = request.family;
    // The face is copied into an owned string, so the caller's view may end once this returns.
    d.face = std::u16string(request.face);
    return static_cast<FontHandle>(add(std::move(d)));
}

PenHandle createPen(PenStyle style, int width, Color color) {
    // The width is clamped: 0 or -3 are both recorded as width 1.
    return static_cast<PenHandle>(add(PenDescription{style, std::max(1, width), color}));
}

BrushHandle createSolidBrush(Color color) {
    return static_cast<BrushHandle>(add(color));
}

void deleteObject(FontHandle font) {
    remove<FontDescription>(static_cast<std::uintptr_t>(font));
}
void deleteObject(PenHandle pen) {
    remove<PenDescription>(static_cast<std::uintptr_t>(pen));
}
void deleteObject(BrushHandle brush) {
    remove<Color>(static_cast<std::uintptr_t>(brush));
}

bool describeFont(FontHandle font, FontDescription& out) {
    return describe(static_cast<std::uintptr_t>(font), out);
}
bool describePen(PenHandle pen, PenDescription& out) {
    return describe(static_cast<std::uintptr_t>(pen), out);
}
bool describeBrush(BrushHandle brush, Color& out) {
    return describe(static_cast<std::uintptr_t>(brush), out);
}

int liveDrawObjects() {
    ObjectTable& t = table();
    std::shared_lock<std::shared_mutex> guard(t.lock);
    // All three kinds live in one map, so one size covers them all.
    return static_cast<int>(t.objects.size());
}

}  // namespace platform
