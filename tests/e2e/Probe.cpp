// The end-to-end tests' eyes: screenshots of the X display and questions
// about their pixels, answered on stdout as space-separated numbers.
//
//   shot OUT.png                       the whole screen of $DISPLAY
//   tooltip-colour                     "r g b" of the tooltip background Qt
//                                      programs get on $DISPLAY
//   rows PNG L T R B                   bands of ink (dark pixels) in the box,
//                                      one "top bottom left right" a line
//   words PNG T B L R                  runs of ink columns in the band, split
//                                      at 5 or more blank columns: "left right"
//   count PNG L T R B r g b [tol]      pixels of the colour (each channel within tol)
//   bounds PNG L T R B r g b [tol]     "left top right bottom" of those pixels, or "none"
//   digest PNG L T R B                 a hash of the box's pixels
//
// Boxes are left, top, right, bottom in screen pixels, right and bottom
// excluded. Exit status 2 on a usage or file error.

#include <QApplication>
#include <QColor>
#include <QCryptographicHash>
#include <QImage>
#include <QPixmap>
#include <QScreen>
#include <QToolTip>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

struct Box {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
};

int fail(const char* message) {
    std::fprintf(stderr, "lectorio_e2e_probe: %s\n", message);
    return 2;
}

bool ink(const QImage& image, int x, int y) {
    return QColor(image.pixel(x, y)).lightness() < 128;
}

Box clampTo(const QImage& image, Box box) {
    box.left = std::max(0, box.left);
    box.top = std::max(0, box.top);
    box.right = std::min(image.width(), box.right);
    box.bottom = std::min(image.height(), box.bottom);
    return box;
}

Box boxFrom(char** argv) {
    return {std::atoi(argv[0]), std::atoi(argv[1]), std::atoi(argv[2]), std::atoi(argv[3])};
}

bool near(QRgb pixel, int r, int g, int b, int tolerance) {
    return std::abs(qRed(pixel) - r) <= tolerance && std::abs(qGreen(pixel) - g) <= tolerance &&
           std::abs(qBlue(pixel) - b) <= tolerance;
}

void rows(const QImage& image, Box box) {
    // Ink rows, with gaps of up to 2 blank rows bridged (accents over capitals).
    int start = -1;
    int last = -1;
    int left = box.right;
    int right = box.left;
    const auto flush = [&]() {
        if (start >= 0) {
            std::printf("%d %d %d %d\n", start, last + 1, left, right);
        }
        start = -1;
        left = box.right;
        right = box.left;
    };
    for (int y = box.top; y < box.bottom; ++y) {
        int rowLeft = -1;
        int rowRight = -1;
        for (int x = box.left; x < box.right; ++x) {
            if (ink(image, x, y)) {
                rowLeft = rowLeft < 0 ? x : rowLeft;
                rowRight = x + 1;
            }
        }
        if (rowLeft < 0) {
            if (start >= 0 && y - last > 2) {
                flush();
            }
            continue;
        }
        if (start < 0) {
            start = y;
        }
        last = y;
        left = std::min(left, rowLeft);
        right = std::max(right, rowRight);
    }
    flush();
}

void words(const QImage& image, Box box) {
    int start = -1;
    int lastInk = -1;
    for (int x = box.left; x < box.right; ++x) {
        bool any = false;
        for (int y = box.top; y < box.bottom && !any; ++y) {
            any = ink(image, x, y);
        }
        if (any) {
            if (start >= 0 && x - lastInk > 5) {
                std::printf("%d %d\n", start, lastInk + 1);
                start = -1;
            }
            if (start < 0) {
                start = x;
            }
            lastInk = x;
        }
    }
    if (start >= 0) {
        std::printf("%d %d\n", start, lastInk + 1);
    }
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        return fail("usage: see the source");
    }
    const std::string command = argv[1];
    if (command == "shot" || command == "tooltip-colour") {
        QApplication application(argc, argv);
        if (command == "tooltip-colour") {
            const QColor c = QToolTip::palette().color(QPalette::ToolTipBase);
            std::printf("%d %d %d\n", c.red(), c.green(), c.blue());
            return 0;
        }
        if (argc != 3) {
            return fail("shot OUT.png");
        }
        QScreen* screen = QGuiApplication::primaryScreen();
        if (screen == nullptr || !screen->grabWindow(0).save(QString::fromLocal8Bit(argv[2]))) {
            return fail("no screenshot");
        }
        return 0;
    }
    if (argc < 7) {
        return fail("PNG and a box expected");
    }
    QImage image(QString::fromLocal8Bit(argv[2]));
    if (image.isNull()) {
        return fail("cannot read the image");
    }
    image = image.convertToFormat(QImage::Format_RGB32);
    const Box box = clampTo(image, boxFrom(argv + 3));
    if (command == "rows") {
        rows(image, box);
    } else if (command == "words") {
        // T B L R: the band first.
        words(image, clampTo(image, {std::atoi(argv[5]), std::atoi(argv[3]), std::atoi(argv[6]),
                                     std::atoi(argv[4])}));
    } else if (command == "count" || command == "bounds") {
        if (argc < 10) {
            return fail("a colour expected");
        }
        const int r = std::atoi(argv[7]);
        const int g = std::atoi(argv[8]);
        const int b = std::atoi(argv[9]);
        const int tolerance = argc > 10 ? std::atoi(argv[10]) : 0;
        int n = 0;
        Box found{box.right, box.bottom, box.left, box.top};
        for (int y = box.top; y < box.bottom; ++y) {
            for (int x = box.left; x < box.right; ++x) {
                if (near(image.pixel(x, y), r, g, b, tolerance)) {
                    ++n;
                    found = {std::min(found.left, x), std::min(found.top, y),
                             std::max(found.right, x + 1), std::max(found.bottom, y + 1)};
                }
            }
        }
        if (command == "count") {
            std::printf("%d\n", n);
        } else if (n == 0) {
            std::printf("none\n");
        } else {
            std::printf("%d %d %d %d\n", found.left, found.top, found.right, found.bottom);
        }
    } else if (command == "digest") {
        QCryptographicHash hash(QCryptographicHash::Sha1);
        for (int y = box.top; y < box.bottom; ++y) {
            hash.addData(
                QByteArrayView(reinterpret_cast<const char*>(image.constScanLine(y)) + box.left * 4,
                               (box.right - box.left) * 4));
        }
        std::printf("%s\n", hash.result().toHex().constData());
    } else {
        return fail("unknown command");
    }
    return 0;
}
