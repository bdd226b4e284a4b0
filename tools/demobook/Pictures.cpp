#include "tools/demobook/Pictures.h"

#include "tools/demobook/Bytes.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <fstream>
#include <vector>

namespace demobook {

namespace {

constexpr int kPixel = 4;  // one drawn pixel is a 4 x 4 block in the file
constexpr int kMaxHeight = 480;

struct Rgb {
    uint8_t r, g, b;
};

constexpr Rgb kSkyDay{112, 176, 232}, kSkyLow{184, 220, 244}, kSea{36, 98, 160},
    kSeaLight{72, 140, 196}, kSand{230, 208, 150}, kGrass{86, 156, 72}, kGrassDark{56, 116, 52},
    kWhite{246, 246, 240}, kRed{200, 48, 40}, kGrey{128, 128, 136}, kDark{40, 40, 52},
    kBrown{130, 84, 44}, kYellow{250, 214, 64}, kNight{20, 28, 64}, kNightLow{52, 60, 110},
    kStone{176, 168, 150}, kRoof{92, 96, 120}, kBlue{60, 90, 200}, kPaper{238, 226, 190},
    kPurple{140, 96, 190}, kOrange{236, 140, 60}, kPink{236, 150, 170}, kBlack{16, 16, 20},
    kGreen{60, 130, 60}, kSnow{236, 240, 248}, kRock{110, 104, 98};

class Canvas {
public:
    Canvas(int w, int h) : w_(w), h_(h), px_(static_cast<size_t>(w * h), kWhite) {}
    int w() const { return w_; }
    int h() const { return h_; }

    void set(int x, int y, Rgb c) {
        if (x >= 0 && y >= 0 && x < w_ && y < h_) {
            px_[static_cast<size_t>(y * w_ + x)] = c;
        }
    }
    Rgb get(int x, int y) const { return px_[static_cast<size_t>(y * w_ + x)]; }

    void rect(int x0, int y0, int x1, int y1, Rgb c) {
        for (int y = std::max(0, y0); y < std::min(h_, y1); ++y) {
            for (int x = std::max(0, x0); x < std::min(w_, x1); ++x) {
                set(x, y, c);
            }
        }
    }
    void circle(int cx, int cy, int r, Rgb c) {
        for (int y = cy - r; y <= cy + r; ++y) {
            for (int x = cx - r; x <= cx + r; ++x) {
                if ((x - cx) * (x - cx) + (y - cy) * (y - cy) <= r * r + r / 2) {
                    set(x, y, c);
                }
            }
        }
    }
    // Filled polygon, by the even-odd rule on pixel centres.
    void poly(const std::vector<std::pair<double, double>>& pts, Rgb c) {
        for (int y = 0; y < h_; ++y) {
            double py = y + 0.5;
            std::vector<double> xs;
            for (size_t i = 0; i < pts.size(); ++i) {
                auto [ax, ay] = pts[i];
                auto [bx, by] = pts[(i + 1) % pts.size()];
                if ((ay <= py && by > py) || (by <= py && ay > py)) {
                    xs.push_back(ax + (py - ay) * (bx - ax) / (by - ay));
                }
            }
            std::sort(xs.begin(), xs.end());
            for (size_t i = 0; i + 1 < xs.size(); i += 2) {
                for (int x = static_cast<int>(std::ceil(xs[i] - 0.5));
                     x <= static_cast<int>(std::floor(xs[i + 1] - 0.5)); ++x) {
                    set(x, y, c);
                }
            }
        }
    }
    void line(int x0, int y0, int x1, int y1, Rgb c) {
        int dx = std::abs(x1 - x0), dy = -std::abs(y1 - y0);
        int sx = x0 < x1 ? 1 : -1, sy = y0 < y1 ? 1 : -1, err = dx + dy;
        while (true) {
            set(x0, y0, c);
            if (x0 == x1 && y0 == y1) {
                break;
            }
            int e2 = 2 * err;
            if (e2 >= dy) {
                err += dy;
                x0 += sx;
            }
            if (e2 <= dx) {
                err += dx;
                y0 += sy;
            }
        }
    }
    // Sky in a few flat bands, the pixel-art way.
    void sky(int bottom, Rgb top, Rgb low) {
        const int bands = 6;
        for (int y = 0; y < bottom; ++y) {
            int band = y * bands / std::max(1, bottom);
            auto mix = [&](uint8_t a, uint8_t b) {
                return static_cast<uint8_t>(a + (b - a) * band / (bands - 1));
            };
            for (int x = 0; x < w_; ++x) {
                set(x, y, {mix(top.r, low.r), mix(top.g, low.g), mix(top.b, low.b)});
            }
        }
    }

private:
    int w_, h_;
    std::vector<Rgb> px_;
};

// A small deterministic generator for scattered details.
class Dice {
public:
    explicit Dice(unsigned seed) : s_(seed * 2654435761u + 12345u) {}
    int roll(int n) {
        s_ = s_ * 1103515245u + 12345u;
        return static_cast<int>((s_ >> 16) % static_cast<unsigned>(n));
    }

private:
    unsigned s_;
};

// --- Elements -----------------------------------------------------------

void sea(Canvas& c, int top, Dice& d) {
    c.rect(0, top, c.w(), c.h(), kSea);
    for (int k = 0; k < c.w() * (c.h() - top) / 40; ++k) {
        int x = d.roll(c.w()), y = top + 1 + d.roll(std::max(1, c.h() - top - 1));
        c.rect(x, y, x + 3, y + 1, kSeaLight);
    }
}

void stars(Canvas& c, int bottom, Dice& d) {
    for (int k = 0; k < c.w() * bottom / 60; ++k) {
        c.set(d.roll(c.w()), d.roll(std::max(1, bottom)), kWhite);
    }
}

void lighthouse(Canvas& c, int x, int base, int height, bool lit) {
    int w0 = std::max(4, height / 5), w1 = std::max(3, height / 7);
    for (int band = 0; band < 5; ++band) {
        double y0 = base - height * band / 5.0, y1 = base - height * (band + 1) / 5.0;
        double a0 = w0 - (w0 - w1) * band / 5.0, a1 = w0 - (w0 - w1) * (band + 1) / 5.0;
        c.poly({{x - a0 / 2, y0}, {x + a0 / 2, y0}, {x + a1 / 2, y1}, {x - a1 / 2, y1}},
               band % 2 ? kRed : kWhite);
    }
    int top = base - height;
    c.rect(x - w1 / 2 - 1, top - 1, x + w1 / 2 + 2, top, kDark);
    c.rect(x - w1 / 2, top - 4, x + w1 / 2 + 1, top - 1, lit ? kYellow : kGrey);
    c.poly({{x - w1 / 2 - 1.0, top - 4.0}, {x + w1 / 2 + 2.0, top - 4.0}, {x + 0.5, top - 7.0}},
           kDark);
    if (lit) {
        c.poly({{x + w1 / 2 + 1.0, top - 3.0}, {c.w() + 0.0, top - 8.0}, {c.w() + 0.0, top + 2.0}},
               {250, 236, 150});
    }
    c.rect(x - 1, base - 4, x + 1, base, kDark);
}

void house(Canvas& c, int x, int base, int w, int h, Rgb wall, Rgb roof) {
    c.rect(x, base - h, x + w, base, wall);
    c.poly({{x - 1.0, base - h + 0.0},
            {x + w + 1.0, base - h + 0.0},
            {x + w / 2.0, base - h - h * 0.7}},
           roof);
    c.rect(x + w / 2 - 1, base - h / 2, x + w / 2 + 2, base, kBrown);
    c.rect(x + 2, base - h + 2, x + 4, base - h + 4, kBlue);
    if (w > 9) {
        c.rect(x + w - 4, base - h + 2, x + w - 2, base - h + 4, kBlue);
    }
}

void tree(Canvas& c, int x, int base, int size, Rgb leaves) {
    c.rect(x - 1, base - size, x + 1, base, kBrown);
    c.circle(x, base - size - size / 3, std::max(2, size / 2), leaves);
}

void pine(Canvas& c, int x, int base, int size) {
    c.rect(x, base - 2, x + 1, base, kBrown);
    c.poly({{x - size / 3.0, base - 2.0},
            {x + 1 + size / 3.0, base - 2.0},
            {x + 0.5, base - 2.0 - size}},
           kGrassDark);
}

void mountain(Canvas& c, int x, int base, int w, int h, bool snow) {
    c.poly({{x - w / 2.0, base + 0.0}, {x + w / 2.0, base + 0.0}, {x + 0.0, base - h + 0.0}},
           kRock);
    if (snow) {
        c.poly({{x - w / 8.0, base - h * 0.75},
                {x + w / 8.0, base - h * 0.75},
                {x + 0.0, base - h + 0.0}},
               kSnow);
    }
}

void boat(Canvas& c, int x, int y, Rgb hull) {
    c.poly({{x - 6.0, y - 2.0}, {x + 6.0, y - 2.0}, {x + 4.0, y + 1.0}, {x - 4.0, y + 1.0}}, hull);
    c.rect(x, y - 10, x + 1, y - 2, kBrown);
    c.poly({{x + 1.0, y - 10.0}, {x + 6.0, y - 3.0}, {x + 1.0, y - 3.0}}, kWhite);
}

void dog(Canvas& c, int x, int base) {
    Rgb fur{150, 96, 52};
    c.rect(x, base - 5, x + 8, base - 2, fur);
    c.rect(x, base - 2, x + 1, base, fur);
    c.rect(x + 6, base - 2, x + 7, base, fur);
    c.rect(x + 7, base - 8, x + 11, base - 4, fur);
    c.rect(x + 7, base - 8, x + 8, base - 5, kBrown);
    c.set(x + 10, base - 7, kBlack);
    c.line(x - 2, base - 7, x, base - 5, fur);
}

void cat(Canvas& c, int x, int base) {
    c.rect(x, base - 5, x + 7, base, kBlack);
    c.rect(x + 5, base - 9, x + 10, base - 4, kBlack);
    c.set(x + 5, base - 10, kBlack);
    c.set(x + 9, base - 10, kBlack);
    c.set(x + 6, base - 7, kYellow);
    c.set(x + 8, base - 7, kYellow);
    c.line(x, base - 5, x - 3, base - 10, kBlack);
}

void sheep(Canvas& c, int x, int base) {
    c.rect(x, base - 5, x + 7, base - 1, kWhite);
    c.rect(x + 6, base - 6, x + 9, base - 3, kDark);
    c.rect(x + 1, base - 1, x + 2, base + 1, kDark);
    c.rect(x + 5, base - 1, x + 6, base + 1, kDark);
}

void van(Canvas& c, int x, int base) {
    c.rect(x, base - 9, x + 16, base - 2, {90, 160, 200});
    c.rect(x + 16, base - 6, x + 20, base - 2, {90, 160, 200});
    c.rect(x + 16, base - 6, x + 19, base - 4, kSkyLow);
    c.circle(x + 4, base - 2, 2, kBlack);
    c.circle(x + 15, base - 2, 2, kBlack);
}

void framed(Canvas& c, int x0, int y0, int x1, int y1, Rgb paper) {
    c.rect(x0 - 2, y0 - 2, x1 + 2, y1 + 2, kBrown);
    c.rect(x0, y0, x1, y1, paper);
}

// --- Scenes -------------------------------------------------------------

int horizon(const Canvas& c, double part) {
    return static_cast<int>(c.h() * part);
}

void coast(Canvas& c, Dice& d, bool night, bool lit, bool village) {
    int hz = horizon(c, 0.55);
    c.sky(hz, night ? kNight : kSkyDay, night ? kNightLow : kSkyLow);
    if (night) {
        stars(c, hz, d);
        c.circle(c.w() / 5, hz / 4 + 2, 3, kSnow);
    } else {
        c.circle(c.w() * 4 / 5, hz / 3, 4, kYellow);
    }
    sea(c, hz, d);
    c.poly({{c.w() * 0.55, hz + 0.0},
            {c.w() + 0.0, hz - 3.0},
            {c.w() + 0.0, c.h() + 0.0},
            {c.w() * 0.45, c.h() + 0.0}},
           kStone);
    lighthouse(c, c.w() * 3 / 4, hz + (c.h() - hz) / 3, std::max(12, c.h() / 2), lit);
    if (village) {
        c.rect(0, c.h() - c.h() / 5, c.w() / 2, c.h(), kSand);
        for (int k = 0; k < 3; ++k) {
            house(c, 4 + k * 14, c.h() - c.h() / 5, 10, 7, kWhite, kRoof);
        }
        boat(c, c.w() / 3, hz + (c.h() - hz) / 3, kRed);
    }
}

void countryside(Canvas& c, Dice& d, bool road) {
    int hz = horizon(c, 0.5);
    c.sky(hz, kSkyDay, kSkyLow);
    c.circle(c.w() / 6, hz / 3, 4, kYellow);
    c.rect(0, hz, c.w(), c.h(), kGrass);
    c.poly({{0.0, hz + 0.0}, {c.w() * 0.4, hz - 6.0}, {c.w() * 0.8, hz + 0.0}}, kGrassDark);
    for (int k = 0; k < 5; ++k) {
        tree(c, 8 + d.roll(c.w() - 16), hz + 2 + d.roll(3), 4 + d.roll(3), kGreen);
    }
    if (road) {
        c.poly({{c.w() * 0.45, hz + 0.0},
                {c.w() * 0.55, hz + 0.0},
                {c.w() * 0.9, c.h() + 0.0},
                {c.w() * 0.1, c.h() + 0.0}},
               kGrey);
        van(c, c.w() / 2 - 10, c.h() - c.h() / 6);
    }
}

void forest(Canvas& c, Dice& d) {
    c.sky(c.h(), {70, 120, 80}, {120, 170, 110});
    for (int k = 0; k < 24; ++k) {
        pine(c, d.roll(c.w()), c.h() / 2 + d.roll(c.h() / 2 + 1),
             c.h() / 3 + d.roll(c.h() / 4 + 1));
    }
    c.circle(c.w() / 2, c.h() - c.h() / 6, c.h() / 10 + 2, kSeaLight);
    c.rect(c.w() * 2 / 3, c.h() / 2, c.w() * 2 / 3 + 3, c.h(), kBrown);
    c.rect(c.w() * 2 / 3 - 2, c.h() * 2 / 3, c.w() * 2 / 3 + 5, c.h() * 2 / 3 + 4, kStone);
    c.set(c.w() * 2 / 3, c.h() * 2 / 3 + 1, kBlack);
    c.set(c.w() * 2 / 3 + 2, c.h() * 2 / 3 + 1, kBlack);
}

void town(Canvas& c, Dice& d, Rgb wall, bool arches) {
    int base = c.h() - 3;
    c.sky(base, kSkyDay, kSkyLow);
    c.rect(0, base, c.w(), c.h(), kGrey);
    for (int x = 0; x < c.w(); x += 16) {
        int h = c.h() / 3 + d.roll(c.h() / 3 + 1);
        c.rect(x, base - h, x + 15, base, wall);
        c.rect(x, base - h - 2, x + 15, base - h, kRoof);
        for (int y = base - h + 3; y < base - 6; y += 6) {
            c.rect(x + 3, y, x + 6, y + 3, kBlue);
            c.rect(x + 9, y, x + 12, y + 3, kBlue);
        }
        if (arches) {  // a passage under the house, as in old Lyon
            c.rect(x + 3, base - 9, x + 12, base, kDark);
            c.circle(x + 7, base - 9, 4, kDark);
            c.rect(x + 2, base - 14, x + 13, base - 12, wall);
        }
    }
}

void stormScene(Canvas& c, Dice& d, bool barn) {
    int hz = horizon(c, 0.6);
    c.sky(hz, {40, 44, 60}, {90, 96, 110});
    c.rect(0, hz, c.w(), c.h(), kGrassDark);
    for (int k = 0; k < c.w() * c.h() / 90; ++k) {
        int x = d.roll(c.w()), y = d.roll(c.h());
        c.line(x, y, x - 1, y + 2, {160, 170, 200});
    }
    for (int k = 0; k < 3; ++k) {
        tree(c, c.w() / 8 + k * c.w() / 7, hz + 2, 5 + k, kGreen);
    }
    c.line(c.w() / 3, 0, c.w() / 3 + 4, hz / 3, kYellow);
    c.line(c.w() / 3 + 4, hz / 3, c.w() / 3, hz / 2, kYellow);
    if (barn) {
        house(c, c.w() / 2, hz + 4, 24, 12, {150, 40, 36}, kDark);
        c.rect(c.w() / 2 + 10, hz - 2, c.w() / 2 + 14, hz + 4, kYellow);
    }
}

void farm(Canvas& c, Dice& d) {
    countryside(c, d, false);
    house(c, c.w() / 6, c.h() * 2 / 3, 22, 11, {150, 40, 36}, kDark);
    for (int k = 0; k < 4; ++k) {
        sheep(c, c.w() / 2 + k * 12, c.h() - 4 - d.roll(c.h() / 4 + 1));
    }
}

void castle(Canvas& c, Dice& d) {
    int hz = horizon(c, 0.65);
    c.sky(hz, kSkyDay, kSkyLow);
    c.rect(0, hz, c.w(), c.h(), kGrass);
    int x0 = c.w() / 5, x1 = c.w() * 4 / 5, top = hz - c.h() / 3;
    c.rect(x0, top, x1, hz, kWhite);
    for (int x = x0; x <= x1; x += (x1 - x0) / 4) {
        c.rect(x - 4, top - 6, x + 4, hz, kWhite);
        c.poly({{x - 5.0, top - 6.0}, {x + 5.0, top - 6.0}, {x + 0.0, top - 14.0}}, kRoof);
    }
    for (int x = x0 + 6; x < x1 - 4; x += 8) {
        c.rect(x, top + 4, x + 3, top + 8, kBlue);
    }
    c.rect(0, hz + 2, c.w(), hz + 5, kSeaLight);
    (void)d;
}

void train(Canvas& c, Dice& d) {
    countryside(c, d, false);
    int base = c.h() - c.h() / 5;
    c.rect(0, base, c.w(), base + 1, kDark);
    for (int k = 0; k < 3; ++k) {
        int x = 8 + k * 36;
        c.rect(x, base - 12, x + 32, base - 1, k == 0 ? kRed : kBlue);
        for (int wx = x + 3; wx < x + 30; wx += 7) {
            c.rect(wx, base - 10, wx + 4, base - 6, kSkyLow);
        }
        c.circle(x + 6, base - 1, 2, kBlack);
        c.circle(x + 26, base - 1, 2, kBlack);
    }
}

void eiffel(Canvas& c, Dice& d) {
    int base = c.h() - 4;
    c.sky(base, kSkyDay, kPink);
    c.rect(0, base, c.w(), c.h(), kGrey);
    for (int x = 0; x < c.w(); x += 12) {
        int h = c.h() / 8 + d.roll(c.h() / 8 + 1);
        c.rect(x, base - h, x + 11, base, kStone);
        c.rect(x, base - h - 1, x + 11, base - h, kRoof);
        c.rect(x + 2, base - h + 2, x + 4, base - h + 4, kBlue);
        c.rect(x + 7, base - h + 2, x + 9, base - h + 4, kBlue);
    }
    // The tower: two legs under an arch, two platforms, the spire.
    double x = c.w() / 2.0, h = c.h() - 8.0;
    double p1 = base - 0.3 * h, p2 = base - 0.6 * h, top = base - h;
    Rgb iron{110, 90, 70};
    c.poly({{x - 0.33 * h, base + 0.0},
            {x - 0.22 * h, base + 0.0},
            {x - 0.08 * h, p1},
            {x - 0.17 * h, p1}},
           iron);
    c.poly({{x + 0.22 * h, base + 0.0},
            {x + 0.33 * h, base + 0.0},
            {x + 0.17 * h, p1},
            {x + 0.08 * h, p1}},
           iron);
    c.rect(static_cast<int>(x - 0.19 * h), static_cast<int>(p1) - 2,
           static_cast<int>(x + 0.19 * h) + 1, static_cast<int>(p1), iron);
    c.poly({{x - 0.14 * h, p1 - 2}, {x + 0.14 * h, p1 - 2}, {x + 0.05 * h, p2}, {x - 0.05 * h, p2}},
           iron);
    c.rect(static_cast<int>(x - 0.08 * h), static_cast<int>(p2) - 1,
           static_cast<int>(x + 0.08 * h) + 1, static_cast<int>(p2) + 1, iron);
    c.poly({{x - 0.04 * h, p2}, {x + 0.04 * h, p2}, {x + 0.6, top + 2}, {x - 0.6, top + 2}}, iron);
    c.line(static_cast<int>(x), static_cast<int>(top), static_cast<int>(x),
           static_cast<int>(top) + 2, iron);
}

void object(Canvas& c, Dice& d, int kind) {
    c.rect(0, 0, c.w(), c.h(), {150, 110, 70});  // a wooden table
    for (int y = 3; y < c.h(); y += 6) {
        c.rect(0, y, c.w(), y + 1, {130, 94, 58});
    }
    int cx = c.w() / 2, cy = c.h() / 2, r = std::min(c.w(), c.h()) / 2 - 3;
    switch (kind) {
        case 0: {  // the metal box
            c.rect(cx - r, cy - r / 2, cx + r, cy + r / 2, kGrey);
            c.rect(cx - r, cy - r / 2, cx + r, cy - r / 2 + 2, kDark);
            c.rect(cx - 2, cy - 2, cx + 2, cy + 2, kYellow);
            break;
        }
        case 1: {  // the map, a dotted route and a cross
            framed(c, cx - r * 3 / 2, cy - r, cx + r * 3 / 2, cy + r, kPaper);
            c.poly({{cx - r * 0.9, cy - r * 0.8},
                    {cx - r * 0.2, cy - r * 0.9},
                    {cx + r * 0.5, cy - r * 0.4},
                    {cx + r * 0.3, cy + r * 0.8},
                    {cx - r * 0.6, cy + r * 0.7}},
                   {200, 220, 170});
            for (int k = 0; k < 8; ++k) {
                c.set(cx - r / 2 + k * r / 8, cy - r / 2 + k * r / 8, kRed);
            }
            c.line(cx + r / 2 - 1, cy + r / 2 - 1, cx + r / 2 + 1, cy + r / 2 + 1, kRed);
            c.line(cx + r / 2 + 1, cy + r / 2 - 1, cx + r / 2 - 1, cy + r / 2 + 1, kRed);
            break;
        }
        case 2: {  // the compass
            c.circle(cx, cy, r, {200, 170, 60});
            c.circle(cx, cy, r - 2, kPaper);
            c.poly({{cx - 2.0, cy + 0.0}, {cx + 2.0, cy + 0.0}, {cx + 0.0, cy - r + 3.0}}, kRed);
            c.poly({{cx - 2.0, cy + 0.0}, {cx + 2.0, cy + 0.0}, {cx + 0.0, cy + r - 3.0}}, kDark);
            break;
        }
        case 3: {  // the little clock
            c.rect(cx - r * 2 / 3, cy - r, cx + r * 2 / 3, cy + r, kBrown);
            c.circle(cx, cy - r / 4, r / 2, kPaper);
            c.line(cx, cy - r / 4, cx, cy - r * 3 / 4 + 2, kBlack);
            c.line(cx, cy - r / 4, cx + r / 4, cy - r / 4, kBlack);
            break;
        }
        case 4: {  // a letter
            framed(c, cx - r * 3 / 2, cy - r * 2 / 3, cx + r * 3 / 2, cy + r * 2 / 3, kPaper);
            for (int y = cy - r / 2; y < cy + r / 2; y += 3) {
                c.rect(cx - r, y, cx + r - d.roll(r / 2 + 1), y + 1, kBlue);
            }
            break;
        }
        case 5: {  // the painting of a lighthouse
            framed(c, cx - r * 3 / 2, cy - r, cx + r * 3 / 2, cy + r, kSkyLow);
            c.rect(cx - r * 3 / 2, cy + r / 3, cx + r * 3 / 2, cy + r, kSea);
            lighthouse(c, cx + r / 2, cy + r / 2, r, true);
            break;
        }
        case 6: {  // the music box
            c.rect(cx - r, cy - r / 3, cx + r, cy + r / 2, {170, 60, 60});
            c.rect(cx - r, cy - r / 3, cx + r, cy - r / 3 + 2, kYellow);
            for (int k = 0; k < 3; ++k) {
                c.rect(cx - r / 2 + k * r / 2, cy - r + k, cx - r / 2 + k * r / 2 + 1,
                       cy - r / 2 + k, kBlack);
                c.circle(cx - r / 2 + k * r / 2 - 1, cy - r / 2 + k, 1, kBlack);
            }
            break;
        }
        default: {  // a book
            c.rect(cx - r, cy - r * 2 / 3, cx + r, cy + r * 2 / 3, kGreen);
            c.rect(cx - 1, cy - r * 2 / 3, cx + 1, cy + r * 2 / 3, kYellow);
            break;
        }
    }
}

void mountains(Canvas& c, Dice& d, bool lake, bool night, bool snowing) {
    int hz = horizon(c, 0.6);
    c.sky(hz, night ? kNight : kSkyDay, night ? kNightLow : kSkyLow);
    if (night) {
        stars(c, hz, d);
    }
    for (int k = 0; k < 4; ++k) {
        mountain(c, k * c.w() / 3 + d.roll(10), hz, c.w() / 2, c.h() / 3 + d.roll(c.h() / 4 + 1),
                 true);
    }
    c.rect(0, hz, c.w(), c.h(), snowing ? kSnow : kGrass);
    if (lake) {
        c.poly({{c.w() * 0.2, hz + 3.0},
                {c.w() * 0.7, hz + 3.0},
                {c.w() * 0.8, hz + 8.0},
                {c.w() * 0.1, hz + 8.0}},
               kSeaLight);
    }
    if (snowing) {
        for (int k = 0; k < c.w() * c.h() / 20; ++k) {
            c.set(d.roll(c.w()), d.roll(c.h()), kWhite);
        }
    }
}

void hut(Canvas& c, Dice& d) {
    mountains(c, d, false, true, false);
    int base = c.h() - c.h() / 6;
    house(c, c.w() / 3, base, 18, 9, kStone, kBrown);
    c.rect(c.w() / 3 + 3, base - 6, c.w() / 3 + 6, base - 3, kYellow);
    c.circle(c.w() * 2 / 3, base - 1, 2, kOrange);
}

void provence(Canvas& c, Dice& d, bool lavender) {
    int hz = horizon(c, 0.45);
    c.sky(hz, {90, 160, 240}, {250, 230, 170});
    c.circle(c.w() * 4 / 5, hz / 3, 5, kYellow);
    c.rect(0, hz, c.w(), c.h(), lavender ? kGreen : kSand);
    if (lavender) {
        for (int y = hz + 2; y < c.h(); y += 4) {
            c.rect(0, y, c.w(), y + 2, kPurple);
        }
    } else {
        for (int k = 0; k < 3; ++k) {
            house(c, 6 + k * 18, hz + 6, 14, 9, {240, 210, 160}, {200, 90, 50});
        }
        for (int k = 0; k < 3; ++k) {
            c.circle(c.w() / 2 + k * 8, c.h() - 4, 1, kGrey);
        }
    }
    tree(c, c.w() - 12, hz + 3, 5 + d.roll(3), {110, 130, 80});
}

void iceCream(Canvas& c, Dice& d) {
    provence(c, d, false);
    int cx = c.w() * 2 / 3, top = c.h() / 5;
    c.poly({{cx - 5.0, top + 10.0}, {cx + 5.0, top + 10.0}, {cx + 0.0, c.h() - 3.0}}, kOrange);
    c.circle(cx - 2, top + 7, 4, kPink);
    c.circle(cx + 3, top + 6, 4, kWhite);
    c.circle(cx, top + 2, 4, {120, 200, 120});
}

void ferry(Canvas& c, Dice& d) {
    int hz = horizon(c, 0.45);
    c.sky(hz, kSkyDay, kSkyLow);
    sea(c, hz, d);
    int base = hz + 8;
    c.poly({{c.w() * 0.15, base - 6.0},
            {c.w() * 0.75, base - 6.0},
            {c.w() * 0.7, base + 2.0},
            {c.w() * 0.2, base + 2.0}},
           kWhite);
    c.rect(c.w() * 0.3, base - 12, c.w() * 0.6, base - 6, kWhite);
    c.rect(c.w() * 0.45, base - 17, c.w() * 0.5, base - 12, kRed);
    for (int k = 0; k < 3; ++k) {
        int x = 14 + k * 22 + d.roll(6), y = c.h() - 6 - d.roll(4);
        c.poly({{x - 5.0, y + 0.0}, {x + 0.0, y - 4.0}, {x + 6.0, y - 1.0}, {x + 2.0, y + 1.0}},
               kGrey);
    }
}

void reunion(Canvas& c, Dice& d) {
    coast(c, d, true, true, true);
    int base = c.h() - 2;
    c.rect(c.w() / 6, base - 9, c.w() / 6 + 3, base, kDark);
    c.circle(c.w() / 6 + 1, base - 11, 2, kSnow);
    c.rect(c.w() / 6 + 5, base - 9, c.w() / 6 + 8, base, kPurple);
    c.circle(c.w() / 6 + 6, base - 11, 2, kSnow);
}

void drawScene(Canvas& c, int chapter, int number) {
    Dice d(static_cast<unsigned>(chapter * 31 + number));
    switch (chapter * 10 + number) {
        case 11:
            coast(c, d, false, false, true);
            break;
        case 12:
            countryside(c, d, false);
            house(c, c.w() / 3, c.h() - c.h() / 6, 30, 14, kWhite, kRoof);
            for (int k = 0; k < 6; ++k) {
                c.circle(c.w() / 3 + 36 + k * 5, c.h() - 4, 1, k % 2 ? kPink : kYellow);
            }
            break;
        case 13:
            coast(c, d, false, false, false);
            c.rect(0, c.h() - c.h() / 4, c.w() / 2, c.h(), kSand);
            dog(c, c.w() / 5, c.h() - 3);
            break;
        case 21:
            coast(c, d, false, false, false);
            break;
        case 22:
            c.sky(c.h(), {60, 56, 52}, {120, 110, 96});
            for (int k = 0; k < 10; ++k) {
                c.rect(c.w() / 4 + k * 6, c.h() - 4 - k * (c.h() / 12), c.w() / 4 + k * 6 + 8,
                       c.h() - k * (c.h() / 12), kStone);
            }
            break;
        case 23:
            object(c, d, 0);
            break;
        case 24:
            coast(c, d, false, false, true);
            break;
        case 25:
            object(c, d, 4);
            break;
        case 31:
            object(c, d, 1);
            break;
        case 41:
            countryside(c, d, false);
            house(c, c.w() / 3, c.h() - c.h() / 6, 30, 14, kWhite, kRoof);
            break;
        case 42:
        case 43:
            countryside(c, d, true);
            break;
        case 44:
            object(c, d, 1);
            break;
        case 51:
            countryside(c, d, true);
            break;
        case 52:
            town(c, d, kStone, false);
            break;
        case 53:
            object(c, d, 7);
            break;
        case 61:
            forest(c, d);
            break;
        case 71:
            town(c, d, {220, 200, 170}, false);
            cat(c, c.w() / 2, c.h() - 3);
            break;
        case 81:
        case 82:
            stormScene(c, d, number == 2);
            break;
        case 83:
        case 84:
            farm(c, d);
            break;
        case 85:
            countryside(c, d, false);
            break;
        case 91:
        case 92:
            castle(c, d);
            break;
        case 101:
            train(c, d);
            break;
        case 111:
            eiffel(c, d);
            break;
        case 121:
            object(c, d, 5);
            break;
        case 131:
            object(c, d, 2);
            break;
        case 141:
            object(c, d, 3);
            break;
        case 151:
            town(c, d, {230, 190, 150}, true);
            break;
        case 172:
            mountains(c, d, true, false, false);
            break;
        case 181:
            hut(c, d);
            break;
        case 191:
            mountains(c, d, false, false, true);
            break;
        case 201:
            mountains(c, d, false, false, false);
            for (int k = 0; k < 5; ++k) {
                sheep(c, 10 + k * 14, c.h() - 4 - d.roll(6));
            }
            break;
        case 202:
            mountains(c, d, true, false, false);
            break;
        case 211:
            provence(c, d, false);
            break;
        case 212:
            provence(c, d, true);
            break;
        case 231:
            iceCream(c, d);
            break;
        case 251:
            ferry(c, d);
            break;
        case 261:
            coast(c, d, false, false, false);
            break;
        case 262:
            object(c, d, 6);
            break;
        case 263:
            coast(c, d, true, true, false);
            break;
        case 264:
            coast(c, d, false, true, false);
            break;
        case 271:
            reunion(c, d);
            break;
        default:
            coast(c, d, false, false, true);
            break;
    }
}

}  // namespace

void pictureSize(const Picture& p, int& width, int& height) {
    width = kPictureWidth;
    int room = p.advance - p.topOffset - 10;
    height = std::min(kMaxHeight, room) / kPixel * kPixel;
}

bool writePicture(const Book&, const Picture& p, const std::string& path) {
    int width = 0, height = 0;
    pictureSize(p, width, height);
    Canvas c(width / kPixel, height / kPixel);
    drawScene(c, p.chapter, p.number);
    // 24-bit BMP, rows bottom-up, each padded to four bytes.
    int rowBytes = (width * 3 + 3) / 4 * 4;
    std::string bmp = "BM";
    put32(bmp, static_cast<uint32_t>(54 + rowBytes * height));
    put32(bmp, 0);
    put32(bmp, 54);
    put32(bmp, 40);
    put32(bmp, static_cast<uint32_t>(width));
    put32(bmp, static_cast<uint32_t>(height));
    put16(bmp, 1);
    put16(bmp, 24);
    put32(bmp, 0);
    put32(bmp, static_cast<uint32_t>(rowBytes * height));
    put32(bmp, 2835);
    put32(bmp, 2835);
    put32(bmp, 0);
    put32(bmp, 0);
    for (int y = height - 1; y >= 0; --y) {
        std::string row;
        for (int x = 0; x < width; ++x) {
            Rgb px = c.get(x / kPixel, y / kPixel);
            row.push_back(static_cast<char>(px.b));
            row.push_back(static_cast<char>(px.g));
            row.push_back(static_cast<char>(px.r));
        }
        row.resize(static_cast<size_t>(rowBytes), '\0');
        bmp += row;
    }
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bmp.data(), static_cast<std::streamsize>(bmp.size()));
    return static_cast<bool>(out);
}

}  // namespace demobook
