// Headless dialogs: laid out in pixels from the fixed font metrics, recorded,
// and run by a modal loop that the test drives with queued steps.

#include <deque>
#include <memory>

#include "platform/headless/Headless.h"
#include "platform/headless/HeadlessInternal.h"

namespace platform {
// A dialog handle points to one of these. Here `record` indexes dialogs(), and once `ended` is set
// the modal loop stops and liveDialog no longer finds the dialog.
struct DialogObject {
    const DialogTemplate* dialogTemplate = nullptr;
    DialogProcedure procedure = nullptr;
    void* userData = nullptr;
    std::size_t record = 0;  // index in the records
    bool ended = false;
    LResult result = 0;
};
}  // namespace platform

namespace headless {
namespace {

using namespace platform;

struct Dialogs {
    std::vector<DialogRecord> records;
    std::deque<std::function<void(DialogHandle)>> steps;
    // Every dialog made; freed only by reset, so a handle kept by a test
    // stays harmless.
    std::vector<std::unique_ptr<DialogObject>> objects;
};

Dialogs& dialogState() {
    static Dialogs d;
    return d;
}

constexpr int systemFontHeight = 16;

// Rounds to the nearest pixel: 8 points gives (768 + 36) / 72 = 11 and 9 points gives 12.
int fontHeightFor(const DialogTemplate& t) {
    if (t.fontFace == u"System") {
        return systemFontHeight;
    }
    return (t.fontPoints * 96 + 36) / 72;
}

// The width and height of a BMP file's image from its headers; false when
// the bytes are not a BMP file.
bool imageSize(std::span<const std::uint8_t> bytes, Size& out) {
    // Little-endian reads: a 16-bit value from two bytes, and a signed 32-bit value from two such
    // halves.
    const auto u16 = [&](std::size_t at) { return bytes[at] | (bytes[at + 1] << 8); };
    const auto i32 = [&](std::size_t at) {
        return static_cast<std::int32_t>(static_cast<std::uint32_t>(u16(at)) |
                                         (static_cast<std::uint32_t>(u16(at + 2)) << 16));
    };
    // Both header kinds need the first 26 bytes; the larger one needs the full 54 (14 + 40).
    if (bytes.size() < 26 || bytes[0] != 'B' || bytes[1] != 'M') {
        return false;
    }
    const std::int32_t header = i32(14);
    if (header == 12) {
        out = {u16(18), u16(20)};
    } else if (header >= 40 && bytes.size() >= 14 + 40u) {
        const std::int32_t h = i32(22);
        out = {i32(18), h < 0 ? -h : h};
    } else {
        return false;
    }
    // A zero or negative width or height is refused.
    return out.cx > 0 && out.cy > 0;
}

// Searches every dialog made. An ended dialog, or one marked ended by resetDialogs, gives null, so
// calls through a stale handle do nothing.
DialogObject* liveDialog(DialogHandle dialog) {
    for (const auto& d : dialogState().objects) {
        if (d.get() == dialog && !d->ended) {
            return d.get();
        }
    }
    return nullptr;
}

}  // namespace

// Objects are only marked ended. Records are cleared, so a dialog still running keeps an index
// that no longer fits; runDialog checks it before writing its result.
void resetDialogs() {
    dialogState().records.clear();
    dialogState().steps.clear();
    for (auto& d : dialogState().objects) {
        d->ended = true;
    }
}

const std::vector<DialogRecord>& dialogs() {
    return dialogState().records;
}

void whileDialogRuns(std::function<void(DialogHandle)> step) {
    dialogState().steps.push_back(std::move(step));
}

// Only push buttons answer. The command's low word is the id and its high word is 0.
bool pressDialogButton(DialogHandle dialog, int id) {
    DialogObject* d = liveDialog(dialog);
    if (d == nullptr) {
        return false;
    }
    for (const DialogControl& c : d->dialogTemplate->controls) {
        if (c.id == id &&
            (c.kind == ControlKind::pushButton || c.kind == ControlKind::defaultPushButton)) {
            d->procedure(dialog, msgCommand, makeLong(static_cast<std::uint16_t>(id), 0), 0);
            return true;
        }
    }
    return false;
}

// Sends the cancel command whatever controls the template has.
bool closeDialog(DialogHandle dialog) {
    DialogObject* d = liveDialog(dialog);
    if (d == nullptr) {
        return false;
    }
    d->procedure(dialog, msgCommand, makeLong(dialogCancel, 0), 0);
    return true;
}

}  // namespace headless

namespace platform {

LResult runDialog(InstanceHandle, const DialogTemplate& dialog, WindowHandle owner,
                  DialogProcedure procedure, void* userData, LParam initParameter) {
    using namespace headless;
    // A missing procedure or a dead owner returns -1 before anything is recorded.
    if (procedure == nullptr || (owner != nullptr && !windowAlive(owner))) {
        return -1;
    }
    DialogRecord record;
    record.dialogTemplate = &dialog;
    record.owner = owner;
    record.initParameter = initParameter;
    const int height = fontHeightFor(dialog);
    // The width unit is the average character width of dialogUnitLetters at the dialog font's
    // height; the height unit is that height.
    record.units = {averageCharWidth(textWidth(dialogUnitLetters, height)), height};
    for (const DialogControl& c : dialog.controls) {
        Rect r = dialogToPixels(c.x, c.y, c.width, c.height, record.units);
        // A picture takes its size from its image, not from the template, plus one pixel each side
        // for a sunken edge: a 32 × 32 image becomes 34 × 34 from the converted top-left.
        if (c.kind == ControlKind::picture) {
            Size image;
            // An image that is not a BMP fails the whole dialog with -1, and nothing is recorded.
            if (!imageSize(c.image, image)) {
                return -1;
            }
            const int edge = c.sunkenEdge ? 1 : 0;
            r.right = r.left + image.cx + 2 * edge;
            r.bottom = r.top + image.cy + 2 * edge;
        }
        record.controls.push_back(r);
    }
    Dialogs& state = dialogState();
    record.open = true;
    state.records.push_back(record);
    state.objects.push_back(std::make_unique<DialogObject>());
    DialogObject* d = state.objects.back().get();
    d->dialogTemplate = &dialog;
    d->procedure = procedure;
    d->userData = userData;
    // The record was pushed just before, so its index is size - 1.
    d->record = state.records.size() - 1;

    // The procedure sees initParameter as the lParam of msgInitDialog before the loop starts.
    procedure(d, msgInitDialog, 0, initParameter);
    // Each turn prefers a posted message, then the next queued test step. With neither left, the
    // dialog is ended with -1 and marked abandoned.
    while (!d->ended) {
        QueuedMessage m;
        if (takeWindowMessage(m)) {
            dispatchMessage(m);
        } else if (!state.steps.empty()) {
            auto step = std::move(state.steps.front());
            state.steps.pop_front();
            step(d);
        } else {
            d->ended = true;
            d->result = -1;
            state.records[d->record].abandoned = true;
        }
    }
    // A step may have called reset and cleared the records, so the index is checked before the
    // outcome is written.
    if (d->record < state.records.size()) {
        state.records[d->record].open = false;
        state.records[d->record].result = d->result;
    }
    return d->result;
}

// Only sets the flag and the result; the modal loop sees it on its next turn. Returns false for a
// dialog that has already ended.
bool endDialog(DialogHandle dialog, LResult result) {
    DialogObject* d = headless::liveDialog(dialog);
    if (d == nullptr) {
        return false;
    }
    d->ended = true;
    d->result = result;
    return true;
}

void* dialogUserData(DialogHandle dialog) {
    DialogObject* d = headless::liveDialog(dialog);
    return d == nullptr ? nullptr : d->userData;
}

DialogBaseUnits dialogBaseUnits(DialogHandle dialog) {
    DialogObject* d = headless::liveDialog(dialog);
    return d == nullptr ? DialogBaseUnits{} : headless::dialogs()[d->record].units;
}

Rect dialogControlRect(DialogHandle dialog, std::size_t index) {
    DialogObject* d = headless::liveDialog(dialog);
    if (d == nullptr) {
        return {};
    }
    const auto& controls = headless::dialogs()[d->record].controls;
    return index < controls.size() ? controls[index] : Rect{};
}

}  // namespace platform
