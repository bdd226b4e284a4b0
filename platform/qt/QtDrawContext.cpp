// Drawing on Qt: a context over the client's backing image.

#include <QApplication>
#include <QFontMetrics>
#include <QPalette>

#include "platform/qt/QtBackend.h"

using namespace platform;

namespace qtbackend {
namespace {

QColor toQt(Color c) {
    return QColor(c.red, c.green, c.blue);
}

QString toQString(std::u16string_view text) {
    return QString::fromUtf16(text.data(), static_cast<qsizetype>(text.size()));
}

QFont makeFont(const FontSpec& request) {
    QFont font;
    switch (request.family) {
        case FontFamily::roman:
            font.setStyleHint(QFont::Serif);
            font.setFamily(QStringLiteral("serif"));
            break;
        case FontFamily::swiss:
            font.setStyleHint(QFont::SansSerif);
            font.setFamily(QStringLiteral("sans-serif"));
            break;
        case FontFamily::modern:
            font.setStyleHint(QFont::TypeWriter);
            font.setFamily(QStringLiteral("monospace"));
            break;
        case FontFamily::dontCare:
            break;
    }
    if (!request.face.empty()) {
        font.setFamily(toQString(request.face));
    }
    font.setWeight(static_cast<QFont::Weight>(std::clamp(request.weight, 100, 900)));
    font.setItalic(request.italic);
    font.setUnderline(request.underline);
    if (request.height > 0) {
        // The height asked for is the whole cell (ascent + descent), as the
        // program's layout counts it; Qt sizes the em, so scale once.
        font.setPixelSize(request.height);
        const int cell = QFontMetrics(font).height();
        if (cell > 0 && cell != request.height) {
            font.setPixelSize(std::max(1, request.height * request.height / cell));
        }
    }
    return font;
}

}  // namespace

ImageContext::ImageContext() : target(1, 1, QImage::Format_RGB32) {
    target.fill(Qt::white);
}

ImageContext::~ImageContext() {
    if (painter.isActive()) {
        painter.end();
    }
}

bool ImageContext::ready() {
    if (!painter.isActive() && !target.isNull()) {
        painter.begin(&target);
    }
    if (!painter.isActive()) {
        return false;
    }
    painter.setFont(currentFont());
    return true;
}

void ImageContext::resizeTarget(const QSize& size) {
    if (painter.isActive()) {
        painter.end();
    }
    target = QImage(size.expandedTo(QSize(1, 1)), QImage::Format_RGB32);
    target.fill(toQt(systemColor(SystemColor::window)));
}

ImageContext::FontEntry* ImageContext::currentEntry() {
    const FontHandle f = selected.load(std::memory_order_relaxed);
    if (f > 0 && static_cast<std::size_t>(f) <= fonts.size()) {
        return fonts[static_cast<std::size_t>(f) - 1].get();
    }
    return nullptr;
}

const QFont& ImageContext::currentFont() {
    static const QFont fallback;
    const FontEntry* entry = currentEntry();
    return entry == nullptr ? fallback : entry->font;
}

FontHandle ImageContext::createFont(const FontSpec& request) {
    const QFont font = makeFont(request);
    fonts.push_back(std::unique_ptr<FontEntry>(new FontEntry{font, QFontMetrics(font), {}}));
    fonts.back()->unitWidths.assign(0x10000, -1);
    return static_cast<FontHandle>(fonts.size());
}

FontHandle ImageContext::selectFont(FontHandle font) {
    if (font <= 0) {
        return selected.load(std::memory_order_relaxed);
    }
    return selected.exchange(font, std::memory_order_relaxed);
}

Size ImageContext::textExtent(std::u16string_view text) {
    FontEntry* entry = currentEntry();
    if (entry == nullptr) {
        const QFontMetrics metrics(currentFont());
        return {metrics.horizontalAdvance(toQString(text)), metrics.height()};
    }
    if (text.size() == 1) {
        int& width = entry->unitWidths[text.front()];
        if (width < 0) {
            width = entry->metrics.horizontalAdvance(toQString(text));
        }
        return {width, entry->metrics.height()};
    }
    return {entry->metrics.horizontalAdvance(toQString(text)), entry->metrics.height()};
}

void ImageContext::setTextColor(Color color) {
    textColor = toQt(color);
}
void ImageContext::setBackgroundColor(Color color) {
    backColor = toQt(color);
}
void ImageContext::setBackgroundOpaque(bool value) {
    opaque = value;
}

void ImageContext::textOut(int x, int y, std::u16string_view text) {
    if (text.empty() || !ready()) {
        return;
    }
    const QString s = toQString(text);
    const QFontMetrics metrics(painter.font());
    if (opaque) {
        painter.fillRect(x, y, metrics.horizontalAdvance(s), metrics.height(), backColor);
    }
    painter.setPen(textColor);
    painter.drawText(x, y + metrics.ascent(), s);
}

void ImageContext::fillRect(const Rect& rect, Color color) {
    if (ready()) {
        painter.fillRect(rect.left, rect.top, rect.width(), rect.height(), toQt(color));
    }
}

void ImageContext::drawBitmap(int x, int y, BitmapHandle bitmap) {
    if (bitmap != nullptr && ready()) {
        painter.drawImage(QPoint(x, y), bitmap->image);
    }
}

}  // namespace qtbackend

namespace platform {

Color systemColor(SystemColor which) {
    const QPalette palette =
        QApplication::instance() != nullptr ? QApplication::palette() : QPalette();
    const QColor c = which == SystemColor::window ? palette.color(QPalette::Base)
                                                  : palette.color(QPalette::Text);
    return {c.red(), c.green(), c.blue()};
}

}  // namespace platform
