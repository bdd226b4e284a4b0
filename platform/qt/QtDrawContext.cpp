// Drawing on Qt: a context over the client's backing image.

#include <QApplication>
#include <QFontDatabase>
#include <QFontInfo>
#include <QFontMetrics>
#include <QPalette>
#include <QToolTip>

#include <algorithm>
#include <unordered_map>
#include <vector>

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

// The weight of the style a font resolves to, as its face declares it (-1
// when unknown). QFontInfo::weight may round it: DejaVu Sans ExtraLight
// reports itself as light.
int styleWeight(const QFont& font) {
    const QFontInfo info(font);
    return QFontDatabase::weight(info.family(), info.styleName());
}

QFont makeFont(const FontDescription& request) {
    QFont font;
    if (!request.face.empty()) {
        // A named face goes to fontconfig alone: its own substitution rules
        // choose the stand-in for a face that is not installed, as fc-match
        // does. "Tahoma" (the balloon's face) is rarely installed on Linux;
        // on Debian 12 fontconfig gives DejaVu Sans for it. A family style
        // hint here would override that choice (roman would give DejaVu
        // Serif), so the family only serves fonts without a face.
        font.setFamily(toQString(request.face));
    } else {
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
    }
    const int weight = std::clamp(request.weight, 100, 900);
    font.setWeight(static_cast<QFont::Weight>(weight));
    if (weight < QFont::Normal && styleWeight(font) >= 0 && styleWeight(font) < weight) {
        // A light request on a face without a light style: the regular style,
        // as the classic desktop's font mapper gives, rather than a thinner
        // one (DejaVu Sans ExtraLight for a light "Tahoma" is too faint to read).
        font.setWeight(QFont::Normal);
    }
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

// A font built on the loop thread with its metrics and the widths of the
// units measured so far.
struct FontEntry {
    QFont font;
    QFontMetrics metrics;
    std::vector<int> unitWidths;  // -1: not measured yet
};

// The fonts built so far, by handle; loop thread only.
std::unordered_map<std::uintptr_t, std::unique_ptr<FontEntry>>& builtFonts() {
    static std::unordered_map<std::uintptr_t, std::unique_ptr<FontEntry>> fonts;
    return fonts;
}

// The built font of a handle, built now if needed; null for none and for
// handles that name no font.
FontEntry* fontEntry(FontHandle handle) {
    if (handle == FontHandle::none) {
        return nullptr;
    }
    auto& fonts = builtFonts();
    const auto id = static_cast<std::uintptr_t>(handle);
    if (auto found = fonts.find(id); found != fonts.end()) {
        return found->second.get();
    }
    FontDescription description;
    if (!describeFont(handle, description)) {
        return nullptr;
    }
    // Fonts deleted since they were built go now, so the table holds about
    // the live fonts only.
    std::erase_if(fonts, [](const auto& item) {
        FontDescription unused;
        return !describeFont(static_cast<FontHandle>(item.first), unused);
    });
    const QFont font = makeFont(description);
    auto entry = std::unique_ptr<FontEntry>(new FontEntry{font, QFontMetrics(font), {}});
    entry->unitWidths.assign(0x10000, -1);
    return fonts.emplace(id, std::move(entry)).first->second.get();
}

const QFont& defaultFont() {
    static const QFont fallback;
    return fallback;
}

}  // namespace

QFont builtFont(FontHandle font) {
    const FontEntry* entry = fontEntry(font);
    return entry == nullptr ? defaultFont() : entry->font;
}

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
        painterFontSet = false;
    }
    if (!painter.isActive()) {
        return false;
    }
    const FontHandle selected = font();
    if (!painterFontSet || painterFont != selected) {
        const FontEntry* entry = fontEntry(selected);
        painter.setFont(entry == nullptr ? defaultFont() : entry->font);
        painterFont = selected;
        painterFontSet = true;
    }
    return true;
}

void ImageContext::resizeTarget(const QSize& size) {
    if (painter.isActive()) {
        painter.end();
    }
    target = QImage(size.expandedTo(QSize(1, 1)), QImage::Format_RGB32);
    target.fill(toQt(systemColor(SystemColor::window)));
}

QPen ImageContext::selectedPen() const {
    PenDescription description;  // the default pen: solid, 1 pixel, black
    describePen(pen(), description);
    QPen qtPen(toQt(description.color));
    qtPen.setWidth(description.width);
    // A flat cap leaves out a line's end point, as lineTo asks.
    qtPen.setCapStyle(Qt::FlatCap);
    if (description.style == PenStyle::dotted) {
        qtPen.setDashPattern({1, 1});
    }
    return qtPen;
}

Size ImageContext::textExtent(std::u16string_view text) {
    FontEntry* entry = fontEntry(font());
    if (entry == nullptr) {
        const QFontMetrics metrics(defaultFont());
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

void ImageContext::textOut(int x, int y, std::u16string_view text) {
    if (text.empty() || !ready()) {
        return;
    }
    const QString s = toQString(text);
    const QFontMetrics metrics(painter.font());
    if (backgroundOpaque()) {
        painter.fillRect(x, y, metrics.horizontalAdvance(s), metrics.height(),
                         toQt(backgroundColor()));
    }
    painter.setPen(toQt(textColor()));
    painter.drawText(x, y + metrics.ascent(), s);
}

void ImageContext::drawTextLines(std::u16string_view text, const Rect& rect, unsigned,
                                 std::span<const PlacedLine> lines) {
    if (!ready()) {
        return;
    }
    const QFontMetrics metrics(painter.font());
    painter.save();
    painter.setClipRect(rect.left, rect.top, rect.width(), rect.height());
    for (const PlacedLine& line : lines) {
        if (backgroundOpaque()) {
            painter.fillRect(line.x, line.y, line.width, line.height, toQt(backgroundColor()));
        }
        painter.setPen(toQt(textColor()));
        painter.drawText(line.x, line.y + metrics.ascent(),
                         toQString(text.substr(line.offset, line.length)));
    }
    painter.restore();
}

void ImageContext::drawLine(Point from, Point to) {
    if (ready()) {
        painter.setPen(selectedPen());
        painter.drawLine(from.x, from.y, to.x, to.y);
    }
}

void ImageContext::polygon(std::span<const Point> points) {
    if (points.size() < 2 || !ready()) {
        return;
    }
    QPolygon shape(static_cast<qsizetype>(points.size()));
    for (std::size_t i = 0; i < points.size(); ++i) {
        shape.setPoint(static_cast<int>(i), points[i].x, points[i].y);
    }
    Color fill{255, 255, 255};  // the default brush
    describeBrush(brush(), fill);
    painter.setPen(selectedPen());
    painter.setBrush(toQt(fill));
    painter.drawPolygon(shape, Qt::OddEvenFill);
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
    const bool application = QApplication::instance() != nullptr;
    const QPalette palette = application ? QApplication::palette() : QPalette();
    QColor c;
    switch (which) {
        case SystemColor::window:
            c = palette.color(QPalette::Base);
            break;
        case SystemColor::windowText:
            c = palette.color(QPalette::Text);
            break;
        case SystemColor::infoBackground:
            c = (application ? QToolTip::palette() : palette).color(QPalette::ToolTipBase);
            break;
        case SystemColor::infoText:
            c = (application ? QToolTip::palette() : palette).color(QPalette::ToolTipText);
            break;
    }
    return {c.red(), c.green(), c.blue()};
}

}  // namespace platform
