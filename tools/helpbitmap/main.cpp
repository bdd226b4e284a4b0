// Draws the Help dialog's picture: the three short paragraphs on how to use
// the reader, set in DejaVu Sans with Qt on its offscreen platform, written
// as a 267 x 215 BMP of 16 colours (4 bits a pixel): a ramp of 16 greys from
// the paper's white to the ink's black, so that the text's smoothed edges
// keep their shades.
//
//   lectorio_helpbitmap resources/help.bmp
//
// The picture is committed; run this after changing the text below, look at
// the result, and commit it again.

#include <QFile>
#include <QFont>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>

#include <cstdint>
#include <cstdio>
#include <vector>

namespace {

constexpr int width = 267;
constexpr int height = 215;
constexpr int margin = 9;
constexpr int levels = 16;

struct Paragraph {
    const char* heading;
    const char* text;
};

const Paragraph paragraphs[] = {
    {"Translation",
     "Left-click a sentence in the text to show its translation. A second left click hides "
     "it again."},
    {"Narration",
     "Right-click a sentence in the text to start the narration there. A second right click "
     "stops it."},
    {"Dictionary",
     "Click a word with the middle button, or double-click it with the left button, to look "
     "it up in the online dictionary."},
};

// The grey of palette entry i: 0 is white, levels - 1 black.
int grey(int i) {
    return 255 - (255 * i) / (levels - 1);
}

void put16(std::vector<std::uint8_t>& out, unsigned v) {
    out.push_back(static_cast<std::uint8_t>(v & 0xFF));
    out.push_back(static_cast<std::uint8_t>((v >> 8) & 0xFF));
}
void put32(std::vector<std::uint8_t>& out, unsigned v) {
    put16(out, v & 0xFFFF);
    put16(out, v >> 16);
}

// A bottom-up BMP of 4 bits a pixel with the grey ramp as its palette.
std::vector<std::uint8_t> toBmp(const QImage& image) {
    const int stride = ((width * 4 + 31) / 32) * 4;
    const unsigned offset = 14 + 40 + levels * 4;
    std::vector<std::uint8_t> out;
    out.push_back('B');
    out.push_back('M');
    put32(out, offset + static_cast<unsigned>(stride * height));
    put32(out, 0);
    put32(out, offset);
    put32(out, 40);
    put32(out, width);
    put32(out, height);
    put16(out, 1);
    put16(out, 4);
    put32(out, 0);  // no compression
    put32(out, static_cast<unsigned>(stride * height));
    put32(out, 3780);  // 96 pixels an inch
    put32(out, 3780);
    put32(out, levels);
    put32(out, 0);
    for (int i = 0; i < levels; ++i) {
        const auto g = static_cast<unsigned>(grey(i));
        put32(out, (g << 16) | (g << 8) | g);
    }
    for (int y = height - 1; y >= 0; --y) {
        std::vector<std::uint8_t> row(static_cast<std::size_t>(stride), 0);
        for (int x = 0; x < width; ++x) {
            const int lightness = qGray(image.pixel(x, y));
            const int index = ((255 - lightness) * (levels - 1) + 127) / 255;
            row[static_cast<std::size_t>(x / 2)] |=
                static_cast<std::uint8_t>(x % 2 == 0 ? index << 4 : index);
        }
        out.insert(out.end(), row.begin(), row.end());
    }
    return out;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <output.bmp>\n", argv[0]);
        return 2;
    }
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication application(argc, argv);

    QImage image(width, height, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::TextAntialiasing);
    QFont body(QStringLiteral("DejaVu Sans"));
    body.setPixelSize(12);
    body.setHintingPreference(QFont::PreferFullHinting);
    QFont heading = body;
    heading.setBold(true);
    painter.setPen(Qt::black);

    int y = margin - 2;
    const int textWidth = width - 2 * margin;
    for (const Paragraph& p : paragraphs) {
        painter.setFont(heading);
        const QRect headingRect(margin, y, textWidth, 40);
        QRect used;
        painter.drawText(headingRect, Qt::AlignLeft | Qt::AlignTop, QString::fromUtf8(p.heading),
                         &used);
        y = used.bottom() + 2;
        painter.setFont(body);
        painter.drawText(QRect(margin, y, textWidth, height - y),
                         Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap, QString::fromUtf8(p.text),
                         &used);
        y = used.bottom() + 10;
    }
    painter.end();
    if (y - 10 > height - margin + 2) {
        std::fprintf(stderr, "the text does not fit: it ends at y %d\n", y - 10);
        return 1;
    }

    const std::vector<std::uint8_t> bmp = toBmp(image);
    QFile file(QString::fromLocal8Bit(argv[1]));
    if (!file.open(QIODevice::WriteOnly) ||
        file.write(reinterpret_cast<const char*>(bmp.data()), static_cast<qint64>(bmp.size())) !=
            static_cast<qint64>(bmp.size())) {
        std::fprintf(stderr, "cannot write %s\n", argv[1]);
        return 1;
    }
    return 0;
}
