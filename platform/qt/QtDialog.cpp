// Qt dialogs: a QDialog laid out from the template in the dialog font's
// units, run with QDialog::exec. Closing it (close box, Escape) only asks
// the procedure with the cancel command; endDialog ends the loop.

#include <QApplication>
#include <QFrame>
#include <QLabel>
#include <QPushButton>

#include <memory>
#include <vector>

#include "platform/Dialog.h"
#include "platform/qt/QtBackend.h"

using namespace platform;

namespace qtbackend {
namespace {

// Because reject is overridden, the close box and Escape never close the dialog on their own; it
// stays open until the procedure calls endDialog.
class DialogWidget : public QDialog {
public:
    DialogWidget(QWidget* parent, DialogObject* owner) : QDialog(parent), dialog(owner) {}
    void reject() override;

private:
    // This points back to the dialog's own state object, which is never freed, so it stays valid
    // for as long as the widget lives.
    DialogObject* dialog;
};

}  // namespace
}  // namespace qtbackend

namespace platform {
// Each runDialog call creates one of these, and the handle given to the procedure is its address.
struct DialogObject {
    // A QPointer goes null once runDialog deletes the widget, so a later endDialog does not touch
    // a dead widget.
    QPointer<qtbackend::DialogWidget> widget;
    DialogProcedure procedure = nullptr;
    void* userData = nullptr;
    DialogBaseUnits units;
    // The entries are in template order, so an index given to dialogControl or dialogControlRect
    // is the control's position in the template.
    std::vector<QPointer<QWidget>> controls;
    // Once this is set by endDialog, by a failed build or at the end of runDialog, liveDialog no
    // longer returns the handle.
    bool ended = false;
    LResult result = 0;
};
}  // namespace platform

namespace qtbackend {
namespace {

// Dialogs are never freed, so a stale handle stays harmless.
std::vector<std::unique_ptr<DialogObject>>& dialogObjects() {
    static std::vector<std::unique_ptr<DialogObject>> d;
    return d;
}
// Dialogs are pushed before msgInitDialog and popped after exec, so runningDialog sees the
// innermost one.
std::vector<DialogObject*> running;  // innermost last

// This is a linear search. An unknown or ended handle gives null, so the public calls return empty
// defaults for it.
DialogObject* liveDialog(DialogHandle dialog) {
    for (const auto& d : dialogObjects()) {
        if (d.get() == dialog && !d->ended) {
            return d.get();
        }
    }
    return nullptr;
}

// The id goes in the low word of the first parameter. Once the dialog has ended, further clicks or
// cancels never reach the procedure.
void command(DialogObject* d, int id) {
    if (!d->ended) {
        d->procedure(d, msgCommand, makeLong(static_cast<std::uint16_t>(id), 0), 0);
    }
}

void DialogWidget::reject() {
    command(dialog, dialogCancel);
}

// A face of "System" or no face at all uses the application font. Any other face is asked for by
// name at the template's point size.
QFont dialogFont(const DialogTemplate& t) {
    if (t.fontFace == u"System" || t.fontFace.empty()) {
        return QApplication::font();
    }
    QFont font(QString::fromUtf16(t.fontFace.data(), static_cast<qsizetype>(t.fontFace.size())));
    font.setPointSize(t.fontPoints);
    return font;
}

// Rect holds edges, while QRect takes the left, the top, the width and the height.
QRect toQRect(const Rect& r) {
    return QRect(r.left, r.top, r.width(), r.height());
}

}  // namespace

QDialog* dialogWidget(DialogHandle dialog) {
    DialogObject* d = liveDialog(dialog);
    return d == nullptr ? nullptr : d->widget.data();
}

QWidget* dialogControl(DialogHandle dialog, std::size_t index) {
    DialogObject* d = liveDialog(dialog);
    return d == nullptr || index >= d->controls.size() ? nullptr : d->controls[index].data();
}

DialogHandle runningDialog() {
    return running.empty() ? nullptr : running.back();
}

}  // namespace qtbackend

namespace platform {

using namespace qtbackend;

// This returns -1 when it cannot start or a picture fails to decode. Otherwise it returns the
// value passed to endDialog, or 0 if none was set.
LResult runDialog(InstanceHandle, const DialogTemplate& t, WindowHandle owner,
                  DialogProcedure procedure, void* userData, LParam initParameter) {
    if (procedure == nullptr || QApplication::instance() == nullptr ||
        (owner != nullptr && !windowAlive(owner))) {
        return -1;
    }
    dialogObjects().push_back(std::make_unique<DialogObject>());
    DialogObject* d = dialogObjects().back().get();
    d->procedure = procedure;
    d->userData = userData;

    QWidget* ownerFrame = owner == nullptr ? nullptr : frame(owner);
    auto* widget = new DialogWidget(ownerFrame, d);
    d->widget = widget;
    const QFont font = dialogFont(t);
    widget->setFont(font);
    const QFontMetrics metrics(font);
    const QString letters = QString::fromUtf16(dialogUnitLetters.data(),
                                               static_cast<qsizetype>(dialogUnitLetters.size()));
    // The horizontal unit is the average width over dialogUnitLetters, and the vertical unit is
    // the font's line height.
    d->units = {averageCharWidth(metrics.horizontalAdvance(letters)), metrics.height()};
    widget->setWindowTitle(
        QString::fromUtf16(t.caption.data(), static_cast<qsizetype>(t.caption.size())));
    widget->setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                           Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    widget->setWindowModality(Qt::ApplicationModal);

    bool defaultGiven = false;
    bool failed = false;
    for (const DialogControl& c : t.controls) {
        const Rect r = dialogToPixels(c.x, c.y, c.width, c.height, d->units);
        const QString text =
            QString::fromUtf16(c.text.data(), static_cast<qsizetype>(c.text.size()));
        QWidget* control = nullptr;
        switch (c.kind) {
            case ControlKind::staticText: {
                auto* label = new QLabel(text, widget);
                label->setTextFormat(Qt::PlainText);
                label->setWordWrap(true);
                label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
                label->setGeometry(toQRect(r));
                control = label;
                break;
            }
            case ControlKind::pushButton:
            case ControlKind::defaultPushButton: {
                auto* button = new QPushButton(text, widget);
                // Only the first defaultPushButton becomes the default button; any later ones stay
                // plain.
                if (c.kind == ControlKind::defaultPushButton && !defaultGiven) {
                    button->setDefault(true);
                    defaultGiven = true;
                }
                button->setGeometry(toQRect(r));
                button->setProperty("controlId", c.id);
                const int id = c.id;
                // With the widget as the context object, the connection is dropped when runDialog
                // deletes the widget.
                QObject::connect(button, &QPushButton::clicked, widget,
                                 [d, id]() { command(d, id); });
                control = button;
                break;
            }
            case ControlKind::picture: {
                QImage image;
                // The picture data has to decode as BMP. A failure marks the whole dialog as
                // failed, but the loop still goes through the remaining controls.
                if (!image.loadFromData(c.image.data(), static_cast<int>(c.image.size()), "BMP")) {
                    failed = true;
                    break;
                }
                auto* picture = new QLabel(widget);
                picture->setPixmap(QPixmap::fromImage(image));
                // The size comes from the image, not from the template. A sunken edge adds one
                // pixel on each side, so a 32×32 image becomes a 34×34 label.
                const int edge = c.sunkenEdge ? 1 : 0;
                if (c.sunkenEdge) {
                    picture->setFrameStyle(QFrame::Panel | QFrame::Sunken);
                    picture->setLineWidth(1);
                }
                picture->setGeometry(r.left, r.top, image.width() + 2 * edge,
                                     image.height() + 2 * edge);
                control = picture;
                break;
            }
        }
        // A null entry is kept for a failed picture, so the indices still match the template.
        d->controls.emplace_back(control);
    }
    // ended is set before the widget is deleted, so the handle is already dead to liveDialog.
    if (failed) {
        d->ended = true;
        delete widget;
        return -1;
    }
    const Rect box = dialogToPixels(t.x, t.y, t.width, t.height, d->units);
    widget->setFixedSize(box.width(), box.height());
    QPoint origin;
    // The template position is taken relative to the owner's client origin in screen coordinates,
    // or to the screen origin when there is no owner.
    if (owner != nullptr) {
        origin = client(owner)->mapToGlobal(QPoint(0, 0));
    }
    widget->move(origin + QPoint(box.left, box.top));

    running.push_back(d);
    procedure(d, msgInitDialog, 0, initParameter);
    // The procedure may already call endDialog during msgInitDialog, and in that case exec is
    // never entered.
    if (!d->ended) {
        const NestedLoop loop;
        widget->exec();
    }
    running.pop_back();
    d->ended = true;
    delete widget;
    return d->result;
}

// This returns false for unknown or already ended handles. done(0) only ends exec; runDialog
// returns the stored result.
bool endDialog(DialogHandle dialog, LResult result) {
    DialogObject* d = liveDialog(dialog);
    if (d == nullptr) {
        return false;
    }
    d->ended = true;
    d->result = result;
    if (d->widget) {
        d->widget->done(0);
    }
    return true;
}

void* dialogUserData(DialogHandle dialog) {
    DialogObject* d = liveDialog(dialog);
    return d == nullptr ? nullptr : d->userData;
}

DialogBaseUnits dialogBaseUnits(DialogHandle dialog) {
    DialogObject* d = liveDialog(dialog);
    return d == nullptr ? DialogBaseUnits{} : d->units;
}

Rect dialogControlRect(DialogHandle dialog, std::size_t index) {
    QWidget* control = dialogControl(dialog, index);
    if (control == nullptr) {
        return {};
    }
    const QRect g = control->geometry();
    // The result is turned back into edge form: for example, left 10 with width 50 gives right 60.
    return {g.left(), g.top(), g.left() + g.width(), g.top() + g.height()};
}

}  // namespace platform
