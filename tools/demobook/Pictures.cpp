#include "tools/demobook/Pictures.h"

#include "tools/demobook/Bytes.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <fstream>
#include <utility>
#include <vector>

namespace demobook {

namespace {

constexpr int kPixel = 2;  // one drawn pixel is a 2 x 2 block in the file
constexpr int kMaxHeight = 480;

struct Rgb {
    uint8_t r, g, b;
};

// The pictures' palette: flat colours only, a few dozen in all.
constexpr Rgb kSky{112, 176, 232}, kSkyLow{184, 220, 244}, kSkyHigh{80, 146, 214},
    kCloud{244, 246, 250}, kSea{36, 98, 160}, kSeaLight{72, 140, 196}, kFoam{226, 238, 248},
    kSand{230, 208, 150}, kGrass{86, 156, 72}, kGrassDark{56, 116, 52}, kGrassLight{136, 190, 90},
    kWhite{246, 246, 240}, kRed{200, 48, 40}, kGrey{128, 128, 136}, kGreyLight{186, 186, 192},
    kDark{40, 40, 52}, kBlack{16, 16, 20}, kBrown{130, 84, 44}, kBrownDark{92, 58, 32},
    kYellow{250, 214, 64}, kNight{20, 28, 64}, kNightLow{52, 60, 110}, kStone{176, 168, 150},
    kStoneDark{128, 120, 108}, kSlate{78, 84, 104}, kTile{196, 96, 58}, kBlue{60, 90, 200},
    kShutter{70, 126, 196}, kPaper{238, 226, 190}, kPurple{140, 96, 190}, kOrange{236, 140, 60},
    kPink{236, 150, 170}, kGreen{60, 130, 60}, kSnow{236, 240, 248}, kRock{110, 104, 98},
    kSkin{240, 196, 160}, kHair{110, 70, 40}, kHairDark{46, 34, 30}, kHairWhite{232, 232, 230},
    kFur{156, 100, 54}, kFurDark{104, 62, 32}, kLamp{255, 236, 150}, kGold{214, 172, 60},
    kStorm{70, 74, 92}, kStormDark{44, 46, 60}, kWood{150, 104, 62}, kLavender{150, 110, 200},
    kOlive{128, 140, 96}, kDusk{238, 160, 110}, kWine{150, 40, 60};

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
    void ellipse(double cx, double cy, double rx, double ry, Rgb c) {
        for (int y = static_cast<int>(cy - ry) - 1; y <= static_cast<int>(cy + ry) + 1; ++y) {
            for (int x = static_cast<int>(cx - rx) - 1; x <= static_cast<int>(cx + rx) + 1; ++x) {
                double dx = (x + 0.5 - cx) / rx, dy = (y + 0.5 - cy) / ry;
                if (dx * dx + dy * dy <= 1.0) {
                    set(x, y, c);
                }
            }
        }
    }
    void circle(double cx, double cy, double r, Rgb c) { ellipse(cx, cy, r, r, c); }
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
    void line(int x0, int y0, int x1, int y1, Rgb c, int width = 1) {
        int dx = std::abs(x1 - x0), dy = -std::abs(y1 - y0);
        int sx = x0 < x1 ? 1 : -1, sy = y0 < y1 ? 1 : -1, err = dx + dy;
        while (true) {
            rect(x0 - (width - 1) / 2, y0 - (width - 1) / 2, x0 + width / 2 + 1, y0 + width / 2 + 1,
                 c);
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
    // A sky in flat bands from top to low, the pixel-art way.
    void sky(int bottom, Rgb top, Rgb low, int bands = 5) {
        for (int y = 0; y < std::min(bottom, h_); ++y) {
            int band = y * bands / std::max(1, bottom);
            auto mix = [&](uint8_t a, uint8_t b) {
                return static_cast<uint8_t>(a + (b - a) * band / std::max(1, bands - 1));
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

using Points = std::vector<std::pair<double, double>>;

// A small deterministic generator for scattered details.
class Dice {
public:
    explicit Dice(unsigned seed) : s_(seed * 2654435761u + 12345u) {}
    int roll(int n) {
        s_ = s_ * 1103515245u + 12345u;
        return static_cast<int>((s_ >> 16) % static_cast<unsigned>(std::max(1, n)));
    }

private:
    unsigned s_;
};

// --- Nature -------------------------------------------------------------

void sun(Canvas& c, int x, int y, int r) {
    c.circle(x, y, r + 2, {252, 232, 140});
    c.circle(x, y, r, kYellow);
}

void moon(Canvas& c, int x, int y, int r, Rgb sky) {
    c.circle(x, y, r, kSnow);
    c.circle(x + r / 2, y - r / 3, r, sky);
}

void stars(Canvas& c, int bottom, Dice& d, int count) {
    for (int k = 0; k < count; ++k) {
        int x = d.roll(c.w()), y = d.roll(std::max(1, bottom));
        c.set(x, y, kWhite);
        if (k % 5 == 0) {
            c.set(x + 1, y, kLamp);
            c.set(x - 1, y, kLamp);
            c.set(x, y + 1, kLamp);
            c.set(x, y - 1, kLamp);
        }
    }
}

void cloud(Canvas& c, int x, int y, int w, Rgb col = kCloud) {
    c.ellipse(x, y, w / 2.0, w / 6.0, col);
    c.ellipse(x - w / 6.0, y - w / 8.0, w / 4.0, w / 6.0, col);
    c.ellipse(x + w / 8.0, y - w / 6.0, w / 5.0, w / 5.0, col);
}

// The sea between top and bottom, across x0..x1 (the whole width by default).
void sea(Canvas& c, int top, int bottom, Dice& d, Rgb deep = kSea, Rgb light = kSeaLight,
         int x0 = 0, int x1 = -1) {
    if (x1 < 0) {
        x1 = c.w();
    }
    c.rect(x0, top, x1, bottom, deep);
    for (int k = 0; k < (x1 - x0) * (bottom - top) / 30; ++k) {
        int x = x0 + d.roll(x1 - x0), y = top + 1 + d.roll(std::max(1, bottom - top - 1));
        int len = std::min(x1 - x, 2 + (y - top) * 6 / std::max(1, bottom - top));
        c.rect(x, y, x + len, y + 1, light);
    }
}

void seagull(Canvas& c, int x, int y, int s = 3, Rgb col = kWhite) {
    c.line(x - s, y - s / 2, x, y, col);
    c.line(x, y, x + s, y - s / 2, col);
}

void hill(Canvas& c, double x0, double x1, int base, int height, Rgb col) {
    Points p;
    const int steps = 24;
    for (int k = 0; k <= steps; ++k) {
        double t = static_cast<double>(k) / steps;
        p.emplace_back(x0 + (x1 - x0) * t, base - height * std::sin(t * 3.14159265));
    }
    p.emplace_back(x1, base + 1);
    p.emplace_back(x0, base + 1);
    c.poly(p, col);
}

void mountain(Canvas& c, int x, int base, int w, int h, Rgb rock = kRock, bool snow = true) {
    c.poly({{x - w / 2.0, base + 0.0}, {x + w / 2.0, base + 0.0}, {x + 0.0, base - h + 0.0}}, rock);
    c.poly({{x + 0.0, base - h + 0.0}, {x + w / 2.0, base + 0.0}, {x + w / 5.0, base + 0.0}},
           {static_cast<uint8_t>(rock.r * 4 / 5), static_cast<uint8_t>(rock.g * 4 / 5),
            static_cast<uint8_t>(rock.b * 4 / 5)});
    if (snow) {
        double s = 0.32;
        c.poly({{x - w / 2.0 * s, base - h * (1 - s)},
                {x - w / 10.0, base - h * (1 - s) + 3},
                {x + 0.0, base - h * (1 - s)},
                {x + w / 9.0, base - h * (1 - s) + 4},
                {x + w / 2.0 * s, base - h * (1 - s)},
                {x + 0.0, base - h + 0.0}},
               kSnow);
    }
}

void roundTree(Canvas& c, int x, int base, int size, Rgb leaves = kGreen) {
    c.rect(x - std::max(1, size / 8), base - size, x + std::max(1, size / 8) + 1, base, kBrown);
    c.circle(x, base - size - size / 4, std::max(2, size / 2), leaves);
    c.circle(x - size / 4, base - size - size / 3, std::max(1, size / 3), kGrassLight);
}

void fir(Canvas& c, int x, int base, int size, Rgb col = kGrassDark) {
    c.rect(x - 1, base - 2, x + 1, base, kBrownDark);
    for (int k = 0; k < 3; ++k) {
        double top = base - 2 - size + k * size / 3.5;
        double bottom = base - 2 - k * size / 5.0;
        double half = size / 3.0 - k * size / 12.0;
        c.poly({{x - half, bottom}, {x + half, bottom}, {x + 0.0, top}}, col);
    }
}

void poplar(Canvas& c, int x, int base, int size) {
    c.rect(x, base - size / 4, x + 1, base, kBrown);
    c.ellipse(x + 0.5, base - size * 0.6, size / 7.0, size * 0.42, kGreen);
    c.ellipse(x - 0.5, base - size * 0.65, size / 12.0, size * 0.3, kGrassLight);
}

void planeTree(Canvas& c, int x, int base, int size) {
    c.rect(x - size / 10, base - size, x + size / 10 + 1, base, {170, 160, 120});
    for (int k = 0; k < 4; ++k) {
        c.rect(x - size / 10 + (k % 2), base - size + k * size / 4, x - size / 10 + 2 + (k % 2),
               base - size + k * size / 4 + 2, {120, 112, 80});
    }
    c.ellipse(x, base - size * 1.1, size * 0.7, size * 0.4, kGreen);
    c.ellipse(x - size * 0.3, base - size * 1.2, size * 0.35, size * 0.25, kGrassLight);
}

// Flowers in little clumps, each of one colour.
void flowers(Canvas& c, int x0, int x1, int y0, int y1, Dice& d) {
    const Rgb cols[] = {kRed, kYellow, kPink, kWhite, kPurple};
    for (int k = 0; k < (x1 - x0) * (y1 - y0) / 40 + 1; ++k) {
        int x = x0 + d.roll(x1 - x0), y = y0 + d.roll(std::max(1, y1 - y0));
        Rgb col = cols[d.roll(5)];
        c.rect(x, y, x + 2, y + 2, col);
        c.set(x + 2, y + 1, kGreen);
    }
}

void rain(Canvas& c, Dice& d, int count, Rgb col = {170, 180, 210}) {
    for (int k = 0; k < count; ++k) {
        int x = d.roll(c.w() + 20) - 10, y = d.roll(c.h());
        c.line(x, y, x - 2, y + 5, col);
    }
}

void snowfall(Canvas& c, Dice& d, int count) {
    for (int k = 0; k < count; ++k) {
        int x = d.roll(c.w()), y = d.roll(c.h());
        c.rect(x, y, x + 2, y + 2, kWhite);
    }
}

void lightning(Canvas& c, int x, int y, int len) {
    c.line(x, y, x - len / 4, y + len / 3, kLamp, 2);
    c.line(x - len / 4, y + len / 3, x + len / 8, y + len / 2, kLamp, 2);
    c.line(x + len / 8, y + len / 2, x - len / 5, y + len, kLamp, 2);
}

// --- People and animals -------------------------------------------------

enum class Hair { Short, Long, Braid, Bald, Curly, Bun, Cap, Wide };
enum class Arms { Down, Wave, BothUp, Forward, Back, Hold };

struct Look {
    Rgb skin = kSkin;
    Rgb hair = kHair;
    Hair style = Hair::Short;
    Rgb top = kBlue;
    Rgb legs = kDark;
    Rgb hat = kDark;  // for Cap and Wide
    bool beard = false;
    bool moustache = false;
    bool glasses = false;
    bool skirt = false;
    bool apron = false;
    Rgb scarf = kSkin;  // a neck scarf when not skin-coloured
    bool child = false;
    bool barefoot = false;
    bool back = false;  // seen from behind: hair, no face
};

// The main characters, the same in every picture.
Look maravel() {
    Look l;
    l.child = true;
    l.top = {60, 110, 200};
    l.legs = {70, 70, 90};
    return l;
}
Look lou() {
    Look l;
    l.child = true;
    l.hair = kHairDark;
    l.style = Hair::Braid;
    l.top = {210, 60, 60};
    l.legs = {60, 80, 150};
    return l;
}
Look paul() {
    Look l;
    l.hair = kHairDark;
    l.top = {70, 140, 90};
    l.legs = {60, 70, 110};
    l.glasses = true;
    return l;
}
Look mamie(bool scarf = false) {
    Look l;
    l.hair = kHairWhite;
    l.style = Hair::Bun;
    l.top = {60, 70, 120};
    l.legs = {60, 70, 120};
    l.skirt = true;
    if (scarf) {
        l.scarf = kRed;
    }
    return l;
}
Look yann() {
    Look l;
    l.hair = kHairWhite;
    l.beard = true;
    l.top = {200, 210, 225};
    l.legs = {70, 90, 130};
    l.skin = {214, 160, 120};
    return l;
}

// A person, feet on `base`, `h` tall when standing. Seated (dir = -1 or 1):
// the same person sitting on a seat at about knee height, knees towards dir.
void figure(Canvas& c, int x, int base, int h, const Look& l, Arms arms, int seated) {
    const double head = l.child ? h / 4.6 : h / 6.2;  // head height
    const double r = head / 2;
    const double bodyW = l.child ? h * 0.34 : h * 0.3;
    const double torso = h * (l.child ? 0.36 : 0.4);
    const double legLen = h - head - torso;
    const double hipY = seated ? base - legLen * 0.55 : base - legLen;
    const double neckY = hipY - torso;
    const double legW = std::max(1.0, bodyW * 0.36);
    const Rgb shoes = l.barefoot ? l.skin : kDark;
    if (!seated) {
        c.rect(static_cast<int>(x - bodyW / 2 + 0.5), static_cast<int>(hipY),
               static_cast<int>(x - bodyW / 2 + legW + 0.5), base - 1, l.legs);
        c.rect(static_cast<int>(x + bodyW / 2 - legW + 0.5), static_cast<int>(hipY),
               static_cast<int>(x + bodyW / 2 + 0.5), base - 1, l.legs);
        c.rect(static_cast<int>(x - bodyW / 2 - 1), base - 2,
               static_cast<int>(x - bodyW / 2 + legW + 1), base, shoes);
        c.rect(static_cast<int>(x + bodyW / 2 - legW), base - 2,
               static_cast<int>(x + bodyW / 2 + 2), base, shoes);
    } else {
        const double knee = x + seated * legLen * 0.55;
        c.rect(static_cast<int>(std::min<double>(x, knee)), static_cast<int>(hipY - legW),
               static_cast<int>(std::max<double>(x, knee)) + 1, static_cast<int>(hipY + 1), l.legs);
        c.rect(static_cast<int>(knee - legW / 2), static_cast<int>(hipY - legW),
               static_cast<int>(knee + legW / 2) + 1, base - 1, l.legs);
        c.rect(static_cast<int>(knee - legW / 2), base - 2,
               static_cast<int>(knee + seated * legW + legW / 2) + 1, base, shoes);
    }
    // Body.
    if (l.skirt) {
        const double hem = seated ? hipY : base - h * 0.12;
        c.poly({{x - bodyW / 2, neckY},
                {x + bodyW / 2, neckY},
                {x + bodyW * 0.75, hem},
                {x - bodyW * 0.75, hem}},
               l.top);
    } else {
        c.rect(static_cast<int>(x - bodyW / 2 + 0.5), static_cast<int>(neckY),
               static_cast<int>(x + bodyW / 2 + 0.5), static_cast<int>(hipY) + 1, l.top);
    }
    if (l.apron) {
        c.rect(static_cast<int>(x - bodyW / 3), static_cast<int>(neckY + head / 2),
               static_cast<int>(x + bodyW / 3 + 1), static_cast<int>(hipY + h * 0.2), kWhite);
    }
    if (l.scarf.r != l.skin.r || l.scarf.g != l.skin.g) {
        c.rect(static_cast<int>(x - bodyW / 2), static_cast<int>(neckY),
               static_cast<int>(x + bodyW / 2 + 1),
               static_cast<int>(neckY + std::max(2.0, head / 3)), l.scarf);
    }
    // Arms.
    const int armW = std::max(1, static_cast<int>(bodyW * 0.28));
    const int sy = static_cast<int>(neckY + 1), ax0 = static_cast<int>(x - bodyW / 2),
              ax1 = static_cast<int>(x + bodyW / 2);
    const int down = static_cast<int>(hipY + h * 0.05);
    const int top = static_cast<int>(neckY - head - h * 0.05);
    auto arm = [&](int sx, int ex, int ey) {
        c.line(sx, sy + armW / 2, ex, ey, l.top, armW);
        c.rect(ex - armW / 2, ey, ex - armW / 2 + armW, ey + armW, l.skin);
    };
    switch (arms) {
        case Arms::Down:
            arm(ax0 - armW / 2, ax0 - armW / 2 - 1, down);
            arm(ax1 + armW / 2, ax1 + armW / 2 + 1, down);
            break;
        case Arms::Wave:
            arm(ax0 - armW / 2, ax0 - armW / 2 - 1, down);
            arm(ax1 + armW / 2, ax1 + static_cast<int>(h * 0.2), top);
            break;
        case Arms::BothUp:
            arm(ax0 - armW / 2, ax0 - static_cast<int>(h * 0.18), top);
            arm(ax1 + armW / 2, ax1 + static_cast<int>(h * 0.18), top);
            break;
        case Arms::Forward:
            arm(ax0, ax1 + static_cast<int>(h * 0.18), static_cast<int>(neckY + h * 0.2));
            arm(ax1, ax1 + static_cast<int>(h * 0.2), static_cast<int>(neckY + h * 0.16));
            break;
        case Arms::Back:
            arm(ax0, ax0 - static_cast<int>(h * 0.18), static_cast<int>(neckY + h * 0.2));
            arm(ax1, ax0 - static_cast<int>(h * 0.2), static_cast<int>(neckY + h * 0.16));
            break;
        case Arms::Hold:
            arm(ax0 - armW / 2, static_cast<int>(x - bodyW * 0.1),
                static_cast<int>(neckY + h * 0.22));
            arm(ax1 + armW / 2, static_cast<int>(x + bodyW * 0.1),
                static_cast<int>(neckY + h * 0.22));
            break;
    }
    // Head.
    const double hy = neckY - head + r;
    if (l.style == Hair::Long) {
        c.rect(static_cast<int>(x - r - 0.5), static_cast<int>(hy), static_cast<int>(x + r + 1.5),
               static_cast<int>(hy + r * 2.2), l.hair);
    }
    c.circle(x + 0.5, hy, r, l.skin);
    switch (l.style) {
        case Hair::Short:
        case Hair::Long:
        case Hair::Braid:
            c.ellipse(x + 0.5, hy - r * 0.45, r * 1.05, r * 0.65, l.hair);
            if (l.style == Hair::Braid) {
                c.line(static_cast<int>(x + r * 0.8), static_cast<int>(hy),
                       static_cast<int>(x + r * 1.2), static_cast<int>(hy + r * 2.2), l.hair,
                       std::max(1, static_cast<int>(r / 2)));
            }
            break;
        case Hair::Curly:
            for (int k = -2; k <= 2; ++k) {
                c.circle(x + 0.5 + k * r * 0.5, hy - r * 0.6 + std::abs(k) * r * 0.25, r * 0.45,
                         l.hair);
            }
            c.circle(x - r * 0.9, hy + r * 0.2, r * 0.45, l.hair);
            c.circle(x + r * 1.8, hy + r * 0.2, r * 0.45, l.hair);
            break;
        case Hair::Bun:
            c.ellipse(x + 0.5, hy - r * 0.45, r * 1.05, r * 0.6, l.hair);
            c.circle(x + 0.5, hy - r * 1.1, r * 0.45, l.hair);
            break;
        case Hair::Bald:
            c.rect(static_cast<int>(x - r), static_cast<int>(hy - r * 0.2),
                   static_cast<int>(x - r + 1.5), static_cast<int>(hy + r * 0.3), l.hair);
            c.rect(static_cast<int>(x + r - 0.5), static_cast<int>(hy - r * 0.2),
                   static_cast<int>(x + r + 1.5), static_cast<int>(hy + r * 0.3), l.hair);
            break;
        case Hair::Cap:
            c.ellipse(x + 0.5, hy - r * 0.5, r * 1.1, r * 0.6, l.hat);
            c.rect(static_cast<int>(x), static_cast<int>(hy - r * 0.3),
                   static_cast<int>(x + r * 1.8),
                   static_cast<int>(hy - r * 0.3) + std::max(1, static_cast<int>(r / 3)), l.hat);
            break;
        case Hair::Wide:
            c.ellipse(x + 0.5, hy - r * 0.55, r * 0.9, r * 0.6, l.hat);
            c.rect(static_cast<int>(x - r * 1.8), static_cast<int>(hy - r * 0.4),
                   static_cast<int>(x + r * 2.0),
                   static_cast<int>(hy - r * 0.4) + std::max(1, static_cast<int>(r / 3)), l.hat);
            break;
    }
    if (l.back) {
        c.circle(x + 0.5, hy - r * 0.1, r * 1.02, l.hair);
        return;
    }
    if (l.beard) {
        c.ellipse(x + 0.5, hy + r * 0.55, r * 0.85, r * 0.75, l.hair);
    }
    if (l.moustache) {
        c.rect(static_cast<int>(x - r * 0.5), static_cast<int>(hy + r * 0.3),
               static_cast<int>(x + r * 0.5 + 1.5),
               static_cast<int>(hy + r * 0.3) + std::max(1, static_cast<int>(r / 3)), kBrownDark);
    }
    if (r >= 3) {
        c.set(static_cast<int>(x - r * 0.35), static_cast<int>(hy), kBlack);
        c.set(static_cast<int>(x + r * 0.45 + 0.5), static_cast<int>(hy), kBlack);
        if (l.glasses) {
            c.rect(static_cast<int>(x - r * 0.6), static_cast<int>(hy - 1),
                   static_cast<int>(x + r * 0.8 + 1), static_cast<int>(hy), kDark);
        }
    }
}

void person(Canvas& c, int x, int base, int h, const Look& l, Arms arms = Arms::Down) {
    figure(c, x, base, h, l, arms, 0);
}

void sitting(Canvas& c, int x, int base, int h, const Look& l, int dir, Arms arms = Arms::Down) {
    figure(c, x, base, h, l, arms, dir);
}

// Pistache: a small brown dog with big ears. dir = 1 faces right.
void dog(Canvas& c, int x, int base, int s, int dir = 1, bool sleeping = false, Rgb fur = kFur,
         Rgb ears = kFurDark) {
    const double bodyH = s * 0.45, bodyW = s * 1.1;
    if (sleeping) {
        c.ellipse(x, base - bodyH * 0.5, bodyW * 0.6, bodyH * 0.55, fur);
        c.ellipse(x + dir * bodyW * 0.45, base - bodyH * 0.45, s * 0.28, s * 0.24, fur);
        c.ellipse(x + dir * bodyW * 0.38, base - bodyH * 0.5, s * 0.12, s * 0.22, ears);
        c.rect(static_cast<int>(x + dir * bodyW * 0.52), static_cast<int>(base - bodyH * 0.5),
               static_cast<int>(x + dir * bodyW * 0.52) + 2,
               static_cast<int>(base - bodyH * 0.5) + 1, kBlack);
        return;
    }
    const double by = base - s * 0.35;
    c.ellipse(x, by - bodyH / 2, bodyW / 2, bodyH / 2, fur);
    for (double lx : {-0.35, -0.18, 0.2, 0.36}) {
        c.rect(static_cast<int>(x + lx * bodyW), static_cast<int>(by - 1),
               static_cast<int>(x + lx * bodyW) + std::max(1, s / 7), base, fur);
    }
    // Head, ears, nose, eye.
    const double hx = x + dir * bodyW * 0.5, hy = by - bodyH * 0.9;
    c.circle(hx, hy, s * 0.26, fur);
    c.ellipse(hx + dir * s * 0.22, hy + s * 0.06, s * 0.14, s * 0.1, fur);
    c.ellipse(hx - dir * s * 0.14, hy + s * 0.12, s * 0.1, s * 0.24, ears);
    c.set(static_cast<int>(hx + dir * s * 0.33), static_cast<int>(hy + s * 0.03), kBlack);
    c.set(static_cast<int>(hx + dir * s * 0.08), static_cast<int>(hy - s * 0.06), kBlack);
    // Tail up.
    c.line(static_cast<int>(x - dir * bodyW * 0.45), static_cast<int>(by - bodyH * 0.6),
           static_cast<int>(x - dir * bodyW * 0.65), static_cast<int>(by - bodyH * 1.4), fur,
           std::max(1, s / 8));
}

void cat(Canvas& c, int x, int base, int s, bool sitting = true) {
    c.ellipse(x, base - s * 0.35, s * 0.3, s * 0.35, kBlack);
    c.circle(x, base - s * 0.8, s * 0.2, kBlack);
    c.poly({{x - s * 0.2, base - s * 0.85},
            {x - s * 0.1, base - s * 0.95},
            {x - s * 0.18, base - s * 1.08}},
           kBlack);
    c.poly({{x + s * 0.2, base - s * 0.85},
            {x + s * 0.1, base - s * 0.95},
            {x + s * 0.18, base - s * 1.08}},
           kBlack);
    c.set(static_cast<int>(x - s * 0.08), static_cast<int>(base - s * 0.82), kYellow);
    c.set(static_cast<int>(x + s * 0.08), static_cast<int>(base - s * 0.82), kYellow);
    if (sitting) {
        c.line(static_cast<int>(x + s * 0.25), base - 1, static_cast<int>(x + s * 0.5),
               static_cast<int>(base - s * 0.3), kBlack);
    }
}

void sheep(Canvas& c, int x, int base, int s, Rgb wool = kWhite) {
    c.rect(x - s / 3, base - s / 3, x - s / 3 + 1, base, kDark);
    c.rect(x + s / 4, base - s / 3, x + s / 4 + 1, base, kDark);
    c.ellipse(x, base - s * 0.5, s * 0.5, s * 0.3, wool);
    c.ellipse(x + s * 0.5, base - s * 0.6, s * 0.18, s * 0.14, kDark);
}

void cow(Canvas& c, int x, int base, int s, int dir = -1) {
    const Rgb hide{150, 96, 60};
    for (double lx : {-0.35, -0.2, 0.2, 0.33}) {
        c.rect(static_cast<int>(x + lx * s), static_cast<int>(base - s * 0.35),
               static_cast<int>(x + lx * s) + std::max(2, s / 12), base, hide);
    }
    c.ellipse(x, base - s * 0.5, s * 0.5, s * 0.22, hide);
    c.ellipse(x - s * 0.12, base - s * 0.55, s * 0.16, s * 0.12, kWhite);
    c.ellipse(x + s * 0.2, base - s * 0.45, s * 0.12, s * 0.08, kWhite);
    const double hx = x + dir * s * 0.55, hy = base - s * 0.58;
    c.ellipse(hx, hy, s * 0.16, s * 0.14, hide);
    c.ellipse(hx + dir * s * 0.06, hy + s * 0.08, s * 0.1, s * 0.07, kPink);
    c.line(static_cast<int>(hx - s * 0.1), static_cast<int>(hy - s * 0.12),
           static_cast<int>(hx - s * 0.2), static_cast<int>(hy - s * 0.22), kWhite);
    c.line(static_cast<int>(hx + s * 0.1), static_cast<int>(hy - s * 0.12),
           static_cast<int>(hx + s * 0.2), static_cast<int>(hy - s * 0.22), kWhite);
    c.set(static_cast<int>(hx - s * 0.05), static_cast<int>(hy - s * 0.03), kBlack);
    c.set(static_cast<int>(hx + s * 0.06), static_cast<int>(hy - s * 0.03), kBlack);
    c.circle(hx - dir * s * 0.1, hy + s * 0.2, std::max(1.5, s * 0.06), kGold);  // the bell
}

// --- Buildings ----------------------------------------------------------

void window(Canvas& c, int x, int y, int w, int h, Rgb glass, Rgb shutter) {
    c.rect(x, y, x + w, y + h, glass);
    if (shutter.r != glass.r || shutter.g != glass.g) {
        c.rect(x - std::max(1, w / 3), y, x, y + h, shutter);
        c.rect(x + w, y, x + w + std::max(1, w / 3), y + h, shutter);
    }
}

// A house with a pitched roof; base is the ground line.
void house(Canvas& c, int x, int base, int w, int h, Rgb wall, Rgb roof, Rgb shutter = kShutter,
           Rgb glass = kDark, int floors = 1) {
    c.rect(x, base - h, x + w, base, wall);
    c.poly({{x - 2.0, base - h + 0.0},
            {x + w + 2.0, base - h + 0.0},
            {x + w / 2.0, base - h - h * 0.55}},
           roof);
    const int ww = std::max(2, w / 6), wh = std::max(2, h / (floors + 2));
    for (int f = 0; f < floors; ++f) {
        int y = base - h + h / (floors + 1) * f + h / 8 + 1;
        window(c, x + w / 5, y, ww, wh, glass, shutter);
        window(c, x + w - w / 5 - ww, y, ww, wh, glass, shutter);
    }
    c.rect(x + w / 2 - std::max(1, w / 10), base - std::max(3, h * 2 / 5),
           x + w / 2 + std::max(1, w / 10) + 1, base, kBrownDark);
}

// The old timber-framed houses of Rennes: jettied floors, beams, bright plaster.
void timberHouse(Canvas& c, int x, int base, int w, int floors, Rgb plaster, Rgb beam, Rgb roof) {
    const int fh = std::max(8, w * 3 / 4);
    int y = base;
    int x0 = x, x1 = x + w;
    for (int f = 0; f < floors; ++f) {
        int top = y - fh;
        c.rect(x0, top, x1, y, plaster);
        c.rect(x0, top, x1, top + 1, beam);
        c.rect(x0, y - 1, x1, y, beam);
        for (int bx = x0; bx <= x1 - 1; bx += std::max(3, w / 4)) {
            c.rect(bx, top, bx + 1, y, beam);
        }
        c.line(x0, y - 1, x0 + w / 4, top, beam);
        c.line(x1 - 1, y - 1, x1 - 1 - w / 4, top, beam);
        c.rect(x0 + w / 3, top + fh / 4, x0 + w / 3 + std::max(2, w / 5), top + fh * 3 / 4,
               {60, 70, 90});
        y = top;
        if (f + 1 < floors) {  // the next floor juts out
            x0 -= 1;
            x1 += 1;
        }
    }
    c.poly({{x0 - 2.0, y + 0.0}, {x1 + 2.0, y + 0.0}, {(x0 + x1) / 2.0 + 1, y - w * 0.9}}, roof);
}

// A church: a nave with its roof, and a square bell tower under a spire.
void church(Canvas& c, int x, int base, int w, int h, Rgb wall, Rgb roof) {
    const int nave = std::max(4, h * 2 / 5);
    c.rect(x, base - nave, x + w * 2, base, wall);
    c.poly({{x - 1.0, base - nave + 0.0},
            {x + w * 2 + 1.0, base - nave + 0.0},
            {x + w * 2 - 2.0, base - nave - w * 0.4},
            {x + 2.0, base - nave - w * 0.4}},
           roof);
    const int tw = std::max(4, w * 2 / 3), tx = x + w * 2 - tw / 2;
    const int towerTop = base - h * 7 / 10;
    c.rect(tx, towerTop, tx + tw, base, wall);
    c.rect(tx + tw / 3, towerTop + 2, tx + tw - tw / 3, towerTop + std::max(3, h / 8),
           kDark);  // belfry
    c.poly({{tx - 1.0, towerTop + 0.0},
            {tx + tw + 1.0, towerTop + 0.0},
            {tx + tw / 2.0, base - h + 0.0}},
           roof);
    c.rect(tx + tw / 2, base - h - 3, tx + tw / 2 + 1, base - h, kDark);  // the cross
    c.rect(tx + tw / 2 - 1, base - h - 2, tx + tw / 2 + 2, base - h - 1, kDark);
    c.rect(x + w / 2, base - std::max(2, nave / 2), x + w / 2 + 2, base, kBrownDark);
}

// A lighthouse tower; red bands when striped, the lantern lit or dark.
void lighthouse(Canvas& c, int x, int base, int h, bool lit, bool striped, Rgb sky) {
    const double w0 = std::max(4, h / 5), w1 = std::max(3, h / 8);
    const int bands = 6;
    for (int b = 0; b < bands; ++b) {
        double y0 = base - h * b / double(bands), y1 = base - h * (b + 1) / double(bands);
        double a0 = w0 - (w0 - w1) * b / bands, a1 = w0 - (w0 - w1) * (b + 1) / bands;
        c.poly({{x - a0 / 2, y0}, {x + a0 / 2, y0}, {x + a1 / 2, y1}, {x - a1 / 2, y1}},
               striped && b % 2 ? kRed : kWhite);
    }
    const int top = base - h;
    const int lw = static_cast<int>(w1) + 2;
    c.rect(x - lw / 2 - 1, top - 1, x + lw / 2 + 2, top + 1, kDark);  // gallery
    c.rect(x - lw / 2, top - std::max(4, h / 10), x + lw / 2 + 1, top - 1, lit ? kLamp : kGrey);
    c.poly({{x - lw / 2 - 1.0, top - std::max(4, h / 10) + 0.0},
            {x + lw / 2 + 2.0, top - std::max(4, h / 10) + 0.0},
            {x + 0.5, top - std::max(4, h / 10) - std::max(3, h / 14) + 0.0}},
           kDark);
    c.rect(x - 1, base - std::max(3, h / 10), x + 2, base, kDark);  // door
    (void)sky;
}

void beam(Canvas& c, int x, int y, int toX, int spread, Rgb col) {
    c.poly({{x + 0.0, y - 1.0},
            {toX + 0.0, y - spread + 0.0},
            {toX + 0.0, y + spread + 0.0},
            {x + 0.0, y + 1.0}},
           col);
}

// --- Vehicles -----------------------------------------------------------

// Paul's old blue van, seen from the side; dir = 1 drives right.
void van(Canvas& c, int x, int base, int len, Rgb body, int dir = 1) {
    const int h = len * 5 / 11;
    const int wr = std::max(2, len / 9);
    auto X = [&](double t) { return dir > 0 ? x + t * len : x + len - t * len; };
    c.poly({{X(0), base - wr * 0.8},
            {X(0), base - h + 2.0},
            {X(0.05), base - h + 0.0},
            {X(0.78), base - h + 0.0},
            {X(0.98), base - h * 0.45},
            {X(1.0), base - wr * 0.8}},
           body);
    c.rect(static_cast<int>(std::min(X(0), X(1))), static_cast<int>(base - h * 0.45),
           static_cast<int>(std::max(X(0), X(1))), static_cast<int>(base - h * 0.38), kWhite);
    // Windows.
    c.poly({{X(0.74), base - h + 2.0}, {X(0.92), base - h * 0.5}, {X(0.74), base - h * 0.5}},
           kSkyLow);
    c.rect(static_cast<int>(std::min(X(0.12), X(0.3))), base - h + 2,
           static_cast<int>(std::max(X(0.12), X(0.3))), static_cast<int>(base - h * 0.55), kSkyLow);
    c.rect(static_cast<int>(std::min(X(0.38), X(0.62))), base - h + 2,
           static_cast<int>(std::max(X(0.38), X(0.62))), static_cast<int>(base - h * 0.55),
           kSkyLow);
    c.circle(X(0.2), base - wr * 0.8, wr, kBlack);
    c.circle(X(0.2), base - wr * 0.8, wr / 2.0, kGrey);
    c.circle(X(0.8), base - wr * 0.8, wr, kBlack);
    c.circle(X(0.8), base - wr * 0.8, wr / 2.0, kGrey);
    c.circle(X(0.98), base - h * 0.3, std::max(1, len / 30), kLamp);
}

void lorry(Canvas& c, int x, int base, int len, Rgb cab, Rgb box, int dir = 1) {
    const int h = len / 2;
    const int wr = std::max(2, len / 10);
    auto X = [&](double t) { return dir > 0 ? x + t * len : x + len - t * len; };
    c.rect(static_cast<int>(std::min(X(0), X(0.68))), base - h,
           static_cast<int>(std::max(X(0), X(0.68))), base - wr, box);
    c.rect(static_cast<int>(std::min(X(0.7), X(1.0))), static_cast<int>(base - h * 0.75),
           static_cast<int>(std::max(X(0.7), X(1.0))), base - wr, cab);
    c.rect(static_cast<int>(std::min(X(0.8), X(0.96))), static_cast<int>(base - h * 0.7),
           static_cast<int>(std::max(X(0.8), X(0.96))), static_cast<int>(base - h * 0.45), kSkyLow);
    c.circle(X(0.2), base - wr, wr, kBlack);
    c.circle(X(0.55), base - wr, wr, kBlack);
    c.circle(X(0.85), base - wr, wr, kBlack);
}

void boat(Canvas& c, int x, int y, int s, Rgb hull, bool sail = true) {
    c.poly({{x - s * 0.6, y - s * 0.15},
            {x + s * 0.6, y - s * 0.15},
            {x + s * 0.45, y + s * 0.1},
            {x - s * 0.45, y + s * 0.1}},
           hull);
    if (sail) {
        c.rect(x, static_cast<int>(y - s * 1.0), x + 1, static_cast<int>(y - s * 0.15), kBrownDark);
        c.poly({{x + 1.0, y - s * 1.0}, {x + 1.0 + s * 0.5, y - s * 0.2}, {x + 1.0, y - s * 0.2}},
               kWhite);
    } else {
        c.rect(static_cast<int>(x - s * 0.2), static_cast<int>(y - s * 0.4),
               static_cast<int>(x + s * 0.1), static_cast<int>(y - s * 0.15), kWhite);
    }
}

// --- Things -------------------------------------------------------------

void table(Canvas& c, int x0, int x1, int top, int base, Rgb wood = kWood) {
    c.rect(x0, top, x1, top + std::max(2, (base - top) / 8), wood);
    c.rect(x0 + 2, top, x0 + 4, base,
           {static_cast<uint8_t>(wood.r * 4 / 5), static_cast<uint8_t>(wood.g * 4 / 5),
            static_cast<uint8_t>(wood.b * 4 / 5)});
    c.rect(x1 - 4, top, x1 - 2, base,
           {static_cast<uint8_t>(wood.r * 4 / 5), static_cast<uint8_t>(wood.g * 4 / 5),
            static_cast<uint8_t>(wood.b * 4 / 5)});
}

// France, west to east (x) and north to south (y), in 0..1.
const Points& franceOutline() {
    static const Points p = {
        {0.55, 0.0},  {0.62, 0.04}, {0.72, 0.1},  {0.8, 0.13},  {0.88, 0.17}, {0.96, 0.2},
        {1.0, 0.24},  {0.97, 0.32}, {0.96, 0.42}, {0.9, 0.5},   {0.92, 0.56}, {0.96, 0.6},
        {0.95, 0.7},  {1.0, 0.78},  {0.97, 0.82}, {0.88, 0.86}, {0.8, 0.86},  {0.72, 0.84},
        {0.64, 0.86}, {0.58, 0.9},  {0.56, 0.97}, {0.48, 0.96}, {0.38, 0.93}, {0.3, 0.93},
        {0.26, 0.9},  {0.28, 0.8},  {0.31, 0.7},  {0.27, 0.62}, {0.24, 0.56}, {0.21, 0.5},
        {0.15, 0.46}, {0.08, 0.45}, {0.02, 0.41}, {0.0, 0.36},  {0.05, 0.33}, {0.13, 0.31},
        {0.21, 0.31}, {0.26, 0.25}, {0.25, 0.18}, {0.31, 0.2},  {0.35, 0.23}, {0.42, 0.19},
        {0.48, 0.12}, {0.5, 0.05},
    };
    return p;
}

const Points& corsicaOutline() {
    static const Points p = {{1.06, 0.86}, {1.09, 0.88}, {1.1, 0.94},
                             {1.08, 1.0},  {1.05, 0.99}, {1.03, 0.92}};
    return p;
}

// The grandfather's map: France, its three big rivers, the route's crosses.
// Places are numbered along the journey; `upTo` crosses are drawn, `rays`
// adds the little rays around each cross.
struct MapFrame {
    double x0, y0, sx, sy;  // canvas = x0 + map * sx
    std::pair<int, int> at(double mx, double my) const {
        return {static_cast<int>(x0 + mx * sx), static_cast<int>(y0 + my * sy)};
    }
};

void mapOf(Canvas& c, const MapFrame& f, Rgb land, Rgb water, int upTo, bool rays, Rgb ink) {
    Points p;
    for (auto [x, y] : franceOutline()) {
        p.emplace_back(f.x0 + x * f.sx, f.y0 + y * f.sy);
    }
    c.poly(p, land);
    Points q;
    for (auto [x, y] : corsicaOutline()) {
        q.emplace_back(f.x0 + x * f.sx, f.y0 + y * f.sy);
    }
    c.poly(q, land);
    auto river = [&](const Points& pts) {
        for (size_t i = 0; i + 1 < pts.size(); ++i) {
            auto [ax, ay] = f.at(pts[i].first, pts[i].second);
            auto [bx, by] = f.at(pts[i + 1].first, pts[i + 1].second);
            c.line(ax, ay, bx, by, water);
        }
    };
    river(
        {{0.62, 0.72}, {0.56, 0.5}, {0.5, 0.38}, {0.4, 0.44}, {0.3, 0.47}, {0.2, 0.49}});  // Loire
    river({{0.7, 0.34}, {0.58, 0.3}, {0.5, 0.25}, {0.42, 0.22}, {0.37, 0.2}});             // Seine
    river({{0.88, 0.56}, {0.78, 0.58}, {0.74, 0.6}, {0.73, 0.72}, {0.71, 0.84}});          // Rhône
    static const std::pair<double, double> stops[] = {
        {0.2, 0.36}, {0.16, 0.39}, {0.44, 0.42}, {0.5, 0.25}, {0.52, 0.22}, {0.53, 0.26},
        {0.74, 0.6}, {0.88, 0.6},  {0.82, 0.76}, {0.8, 0.8},  {1.06, 0.88},
    };
    const int n = std::min<int>(upTo, static_cast<int>(std::size(stops)));
    const int arm = std::max(1, static_cast<int>(f.sx / 60));
    for (int k = 0; k < n; ++k) {
        auto [x, y] = f.at(stops[k].first, stops[k].second);
        c.line(x - arm, y - arm, x + arm, y + arm, ink);
        c.line(x + arm, y - arm, x - arm, y + arm, ink);
        if (rays) {
            const int count = std::min(k + 1, 8);
            for (int r = 0; r < count; ++r) {
                double a = r * 6.2831853 / count - 1.5708;
                c.set(x + static_cast<int>(std::lround(std::cos(a) * (arm + 2))),
                      y + static_cast<int>(std::lround(std::sin(a) * (arm + 2))), ink);
            }
        }
    }
}

void paperSheet(Canvas& c, int x0, int y0, int x1, int y1, Rgb paper) {
    c.rect(x0 + 2, y0 + 2, x1 + 2, y1 + 2, {90, 60, 40});
    c.rect(x0, y0, x1, y1, paper);
}

void framedPicture(Canvas& c, int x0, int y0, int x1, int y1, Rgb frame) {
    c.rect(x0 - 2, y0 - 2, x1 + 2, y1 + 2, frame);
}

// A painting of the village lighthouse, as Yann paints it.
void lighthousePainting(Canvas& c, int x0, int y0, int x1, int y1, Dice& d) {
    framedPicture(c, x0, y0, x1, y1, kGold);
    const int hz = y0 + (y1 - y0) * 3 / 5;
    c.rect(x0, y0, x1, hz, kSkyLow);
    sea(c, hz, y1, d, kSea, kSeaLight, x0, x1);
    lighthouse(c, (x0 + x1) / 2, hz + 1, (y1 - y0) * 3 / 5 - 1, false, true, kSkyLow);
}

// --- Scenes, one per picture -------------------------------------------------
//
// Each scene shows what the text around its anchor line tells; W and H are the
// logical canvas (one logical pixel is kPixel file pixels).

// A room: wall, floor and skirting; returns the floor line.
int room(Canvas& c, Rgb wall, Rgb floor, double floorAt = 0.78) {
    const int f = static_cast<int>(c.h() * floorAt);
    c.rect(0, 0, c.w(), f, wall);
    c.rect(0, f, c.w(), c.h(), floor);
    c.rect(0, f - 2, c.w(), f,
           {static_cast<uint8_t>(wall.r * 3 / 4), static_cast<uint8_t>(wall.g * 3 / 4),
            static_cast<uint8_t>(wall.b * 3 / 4)});
    return f;
}

// 1_1: "Voici un petit village. Au loin, une tour solitaire ... le vieux phare,
// blanc et rouge ... il ne brille plus."
void villageAndLighthouse(Canvas& c, Dice& d) {
    const int W = c.w(), H = c.h(), hz = H * 11 / 20;
    c.sky(hz, kSkyHigh, kSkyLow);
    cloud(c, W / 4, H / 6, 40);
    cloud(c, W * 3 / 5, H / 9, 28);
    sea(c, hz, H, d);
    // The headland far away, with its lonely tower, dark.
    c.poly({{W * 0.66, hz + 0.0},
            {W * 0.78, hz - 6.0},
            {W * 0.92, hz - 8.0},
            {W + 0.0, hz - 5.0},
            {W + 0.0, hz + 6.0},
            {W * 0.7, hz + 4.0}},
           kStoneDark);
    lighthouse(c, W * 84 / 100, hz - 7, H * 2 / 5, false, true, kSky);
    // The village on the near shore: grey houses, blue shutters, slate roofs.
    const int shore = H * 4 / 5;
    c.poly({{0.0, hz + 6.0}, {W * 0.55, hz + 10.0}, {W * 0.62, H + 0.0}, {0.0, H + 0.0}}, kStone);
    c.rect(0, shore, W * 6 / 10, H, kSand);
    const int bases[] = {hz + 14, hz + 12, hz + 15, hz + 13, hz + 16};
    for (int k = 0; k < 5; ++k) {
        house(c, 4 + k * 24, bases[k], 18, 12 + (k % 2) * 3, kGreyLight, kSlate, kShutter, kDark);
    }
    church(c, 124, hz + 14, 12, 26, kGreyLight, kSlate);
    // The little harbour.
    c.rect(W * 46 / 100, shore - 2, W * 62 / 100, shore, kStoneDark);
    boat(c, W * 38 / 100, hz + 22, 10, kRed);
    boat(c, W * 55 / 100, hz + 26, 8, kShutter, false);
    seagull(c, W / 3, H / 4);
    seagull(c, W / 3 + 9, H / 4 + 4, 2);
    seagull(c, W * 2 / 3, H / 3, 2);
}

// 1_2: "Leur maison est près du port. Elle est petite et blanche. Le jardin
// est plein de fleurs."
void mamiesHouse(Canvas& c, Dice& d) {
    const int W = c.w(), H = c.h(), hz = H * 2 / 5;
    c.sky(hz, kSky, kSkyLow, 3);
    sea(c, hz, H * 3 / 5, d);
    boat(c, W * 78 / 100, hz + 8, 10, kRed);
    boat(c, W * 90 / 100, hz + 10, 8, kYellow, false);
    c.rect(0, H * 3 / 5, W, H, kGrass);
    c.rect(W * 70 / 100, H * 3 / 5, W, H * 3 / 5 + 3, kStoneDark);  // the quay
    // The little white house with blue shutters, and its garden.
    house(c, W * 22 / 100, H - 6, 44, 22, kWhite, kSlate, kShutter, kDark);
    c.rect(W * 5 / 100, H - 8, W * 60 / 100, H - 7, kBrown);  // low fence
    flowers(c, W * 4 / 100, W * 21 / 100, H - 14, H - 2, d);
    flowers(c, W * 41 / 100, W * 62 / 100, H - 14, H - 2, d);
    person(c, W * 32 / 100, H - 6, 16, mamie());  // at her door
}

// 1_3: "Après, ils vont à la plage ... Pistache court après les vagues. Il
// aboie contre la mer."
void beach(Canvas& c, Dice& d) {
    const int W = c.w(), H = c.h(), hz = H * 3 / 10;
    c.sky(hz, kSky, kSkyLow, 3);
    sea(c, hz, H * 11 / 20, d);
    c.rect(0, H * 11 / 20, W, H, kSand);
    for (int x = 0; x < W; x += 16) {  // the last wave on the sand
        c.ellipse(x + 8, H * 11 / 20 + 1, 9, 2.5, kFoam);
    }
    // Lou's yellow house on the dune, far left.
    house(c, 6, H * 11 / 20 - 1, 20, 10, kYellow, kTile, kWhite, kDark);
    person(c, W * 45 / 100, H - 3, 26, maravel(), Arms::Wave);
    person(c, W * 57 / 100, H - 3, 25, lou(), Arms::Forward);
    dog(c, W * 78 / 100, H * 15 / 20, 10, 1);
    c.rect(W * 86 / 100, H * 11 / 20 - 1, W * 86 / 100 + 2, H * 11 / 20 + 1, kFoam);
    for (int k = 0; k < 6; ++k) {  // shells and pebbles
        c.rect(10 + d.roll(W - 20), H * 3 / 4 + d.roll(H / 5), 0, 0, kWhite);
        c.set(10 + d.roll(W - 20), H * 3 / 4 + d.roll(H / 5), k % 2 ? kPink : kGreyLight);
    }
}

// 2_1: "Il court jusqu'à la maison de Lou. Lou l'attend avec Pistache. Le
// petit chien brun saute de joie ... Lou a un carnet sous le bras."
void lousHouse(Canvas& c, Dice& d) {
    const int W = c.w(), H = c.h(), ground = H * 4 / 5;
    c.sky(ground, kSkyHigh, kSkyLow);
    cloud(c, W / 5, H / 8, 36);
    sun(c, W * 85 / 100, H / 7, 8);
    c.rect(0, ground, W, H, kGrass);
    c.rect(0, H * 88 / 100, W, H, {200, 190, 160});  // the lane
    // The yellow house near the school.
    house(c, W * 8 / 100, ground, 80, 58, kYellow, kTile, kWhite, kDark, 2);
    house(c, W * 70 / 100, ground - 10, 60, 34, kGreyLight, kSlate, kShutter, kDark);  // the school
    c.rect(W * 70 / 100 + 20, ground - 52, W * 70 / 100 + 40, ground - 46, kWhite);
    c.rect(W * 70 / 100 + 29, ground - 60, W * 70 / 100 + 30, ground - 52, kDark);  // flag pole
    c.rect(W * 70 / 100 + 30, ground - 60, W * 70 / 100 + 36, ground - 56, kBlue);
    roundTree(c, W * 62 / 100, ground, 26);
    flowers(c, W * 4 / 100, W * 42 / 100, ground + 1, ground + 6, d);
    // Lou with her notebook, Pistache jumping, Maravel running up.
    person(c, W * 40 / 100, H - 4, 56, lou(), Arms::Hold);
    c.rect(W * 40 / 100 - 6, H - 40, W * 40 / 100 + 1, H - 31, kPaper);  // the notebook
    dog(c, W * 52 / 100, H - 22, 18, -1);
    person(c, W * 82 / 100, H - 4, 58, maravel(), Arms::Wave);
    c.rect(W * 82 / 100 - 12, H - 40, W * 82 / 100 - 6, H - 26, {80, 60, 50});  // his bag
    c.rect(W * 82 / 100 + 14, H - 70, W * 82 / 100 + 18, H - 64, kDark);        // the torch
}

// 2_2: "Les marches de pierre sont glissantes ... Maravel tient la rampe en
// fer ... Par les fenêtres, ils voient la mer."
void spiralStairs(Canvas& c, Dice& d) {
    const int W = c.w(), H = c.h();
    c.rect(0, 0, W, H, {96, 90, 84});
    for (int y = 0; y < H; y += 6) {  // stone courses
        for (int x = (y / 6) % 2 * 8; x < W; x += 16) {
            c.rect(x, y, x + 1, y + 6, {80, 74, 70});
        }
        c.rect(0, y, W, y + 1, {80, 74, 70});
    }
    // A small window on the sea.
    c.rect(W * 80 / 100, H / 6, W * 90 / 100, H / 2, kSkyLow);
    sea(c, H / 3, H / 2, d, kSea, kSeaLight, W * 80 / 100, W * 90 / 100);
    c.rect(W * 80 / 100, H / 6, W * 90 / 100, H / 6 + 1, kStoneDark);
    // The steps climbing to the right, the iron rail above them.
    for (int k = 0; k < 12; ++k) {
        int x = k * 20 - 6, y = H - 6 - k * 5;
        c.rect(x, y, x + 22, y + 4, kStone);
        c.rect(x, y + 4, x + 22, y + 6, kStoneDark);
    }
    c.line(0, H - 22, W, H - 22 - 60, {70, 50, 40}, 2);
    person(c, W * 30 / 100, H - 17, 30, maravel(), Arms::Forward);
    person(c, W * 18 / 100, H - 12, 28, lou());
    dog(c, W * 52 / 100, H - 32, 10, 1);
}

// 2_3: "C'est une petite salle ronde, toute vitrée. Au milieu, il y a la grosse
// lampe ... couverte de poussière ... Les cheveux de Lou volent au vent."
void lampRoom(Canvas& c, Dice& d) {
    const int W = c.w(), H = c.h();
    c.sky(H, kSky, kSkyLow, 4);
    for (int x = 0; x < W; x += 30) {  // window frames
        c.rect(x, 0, x + 2, H, kDark);
    }
    c.rect(0, H * 3 / 4, W, H, {90, 84, 80});
    // The big dusty lamp: a glass beehive on a pedestal.
    const int cx = W / 2;
    c.rect(cx - 6, H * 3 / 5, cx + 6, H * 3 / 4, kDark);
    c.ellipse(cx, H * 2 / 5, 22, H * 0.28, {200, 196, 170});
    for (int k = -2; k <= 2; ++k) {
        c.rect(cx - 22, static_cast<int>(H * 2 / 5 + k * H * 0.09), cx + 22,
               static_cast<int>(H * 2 / 5 + k * H * 0.09) + 1, {160, 150, 120});
    }
    for (int k = 0; k < 30; ++k) {  // dust
        c.set(cx - 18 + d.roll(36), H / 5 + d.roll(H / 2), {170, 164, 140});
    }
    // Lou on the balcony outside, hair in the wind.
    Look l = lou();
    l.style = Hair::Long;
    person(c, W * 82 / 100, H - 2, 34, l, Arms::Wave);
    c.line(W * 82 / 100 + 4, H - 30, W * 82 / 100 + 14, H - 32, kHairDark, 2);
    person(c, W * 16 / 100, H - 2, 34, maravel());
}

// 2_4: "Ils voient le port et les bateaux. On dirait des jouets. Ils voient
// l'église, l'école et les toits gris."
void viewFromTheTop(Canvas& c, Dice& d) {
    const int W = c.w(), H = c.h();
    sea(c, 0, H, d);
    c.poly({{0.0, H * 0.25}, {W * 0.55, H * 0.4}, {W * 0.7, H + 0.0}, {0.0, H + 0.0}}, kGrassLight);
    // Roofs seen from above: grey squares in rows, one yellow house.
    for (int row = 0; row < 4; ++row) {
        for (int k = 0; k < 6 - row; ++k) {
            int x = 6 + k * 16 + row * 4, y = H * 35 / 100 + row * 10;
            c.rect(x, y, x + 11, y + 7, row == 2 && k == 1 ? kTile : kSlate);
            c.rect(x, y + 3, x + 11, y + 4, kGrey);
        }
    }
    church(c, W * 42 / 100, H * 45 / 100, 10, 24, kGreyLight, kSlate);
    // The harbour wall and the toy boats.
    c.line(W * 60 / 100, H * 60 / 100, W * 78 / 100, H * 40 / 100, kStoneDark, 2);
    boat(c, W * 70 / 100, H * 70 / 100, 6, kRed);
    boat(c, W * 80 / 100, H * 60 / 100, 5, kYellow, false);
    boat(c, W * 88 / 100, H * 78 / 100, 6, kWhite);
    boat(c, W * 75 / 100, H * 86 / 100, 5, kShutter, false);
    // The balcony rail in front.
    c.rect(0, H - 5, W, H - 3, kDark);
    for (int x = 0; x < W; x += 12) {
        c.rect(x, H - 12, x + 1, H - 3, kDark);
    }
}

// 2_5: "Lou arrête de dessiner. Elle pose la main sur son épaule. Elle ne dit
// rien."
void onTheBalcony(Canvas& c, Dice& d) {
    const int W = c.w(), H = c.h(), hz = H * 45 / 100;
    c.sky(hz, {120, 170, 220}, {210, 220, 235}, 4);
    sea(c, hz, H, d);
    c.rect(0, H - 14, W, H - 12, kDark);  // the rail
    for (int x = 0; x < W; x += 10) {
        c.rect(x, H - 14, x + 1, H, kDark);
    }
    // The two friends from behind, her hand on his shoulder.
    const int x = W / 2;
    Look m = maravel(), l = lou();
    m.back = true;
    l.back = true;
    person(c, x - 8, H, 52, m);
    person(c, x + 10, H, 50, l);
    c.line(x + 4, H - 36, x - 4, H - 40, lou().top, 3);
    c.rect(x - 5, H - 41, x - 2, H - 38, kSkin);
    c.rect(W * 80 / 100, H - 6, W * 88 / 100, H - 2, kPaper);  // the notebook, put down
}

// 3_1 (after chapter 2): "Il commence à pleuvoir. Pistache court devant, très
// fier de lui. Maravel serre son sac contre lui."
void runningHomeInTheRain(Canvas& c, Dice& d) {
    const int W = c.w(), H = c.h(), hz = H * 45 / 100;
    c.sky(hz, kStormDark, kStorm, 4);
    cloud(c, W / 4, H / 8, 60, {90, 94, 110});
    cloud(c, W * 3 / 4, H / 6, 70, {96, 100, 116});
    sea(c, hz, H * 6 / 10, d, {50, 70, 100}, {90, 110, 140});
    c.rect(0, H * 6 / 10, W, H, kGrassDark);
    // The coast path winding home; the village roofs ahead.
    c.poly({{W * 0.1, H + 0.0},
            {W * 0.35, H * 0.7},
            {W * 0.8, H * 0.62},
            {W * 0.84, H * 0.64},
            {W * 0.42, H * 0.74},
            {W * 0.3, H + 0.0}},
           {176, 160, 120});
    for (int k = 0; k < 4; ++k) {
        house(c, W * 78 / 100 + k * 12, H * 62 / 100, 9, 7, kGreyLight, kSlate);
    }
    person(c, W * 34 / 100, H * 92 / 100, 54, maravel(), Arms::Hold);
    c.rect(W * 34 / 100 - 6, H * 92 / 100 - 38, W * 34 / 100 + 7, H * 92 / 100 - 26, {80, 60, 50});
    person(c, W * 22 / 100, H * 96 / 100, 52, lou(), Arms::Wave);
    dog(c, W * 50 / 100, H * 84 / 100, 16, 1);
    rain(c, d, W * H / 40);
}

// 4_1: "Il pose la boîte en métal sur la table. Il lui montre la carte, puis
// la lettre. Mamie Jeanne met ses lunettes ... Une larme coule."
void mamieReadsTheLetter(Canvas& c, Dice& d) {
    const int W = c.w(), H = c.h();
    const int floor = room(c, {230, 220, 196}, {150, 110, 80});
    // The window on the sea.
    c.rect(W * 8 / 100, H / 10, W * 30 / 100, H * 40 / 100, kSkyLow);
    sea(c, H * 28 / 100, H * 40 / 100, d, kSea, kSeaLight, W * 8 / 100, W * 30 / 100);
    c.rect(W * 19 / 100 - 1, H / 10, W * 19 / 100 + 1, H * 40 / 100, kWhite);
    c.rect(W * 6 / 100, H * 40 / 100, W * 32 / 100, H * 42 / 100, kWhite);
    // Mamie on her chair with glasses and the letter; a tear.
    Look m = mamie();
    m.glasses = true;
    sitting(c, W * 64 / 100, floor + 6, 92, m, -1, Arms::Forward);
    c.rect(W * 64 / 100 + 8, floor - 66, W * 64 / 100 + 24, floor - 48, kPaper);  // the letter
    for (int k = 0; k < 4; ++k) {
        c.rect(W * 64 / 100 + 10, floor - 63 + k * 4, W * 64 / 100 + 22, floor - 62 + k * 4, kBlue);
    }
    c.rect(W * 64 / 100 + 3, floor - 76, W * 64 / 100 + 4, floor - 72, kSkyLow);  // the tear
    // The table with the metal box (anchor on the lid) and the map.
    table(c, W * 12 / 100, W * 50 / 100, floor - 30, floor + 8);
    c.rect(W * 16 / 100, floor - 40, W * 30 / 100, floor - 30, kGrey);
    c.rect(W * 16 / 100, floor - 42, W * 30 / 100, floor - 39, kStoneDark);
    c.rect(W * 23 / 100, floor - 38, W * 23 / 100 + 1, floor - 33, kGold);
    c.rect(W * 22 / 100, floor - 36, W * 24 / 100 + 1, floor - 35, kGold);
    c.rect(W * 32 / 100, floor - 33, W * 48 / 100, floor - 30, kPaper);
    // Lou looking down, Pistache's head on Mamie's knee.
    person(c, W * 88 / 100, floor + 14, 70, lou());
    dog(c, W * 52 / 100, floor + 10, 22, 1);
    person(c, W * 38 / 100, floor + 16, 72, maravel());
}

// 4_2: "Je veux aller voir chaque croix." The grandfather's map of France.
void mapOfFrance(Canvas& c, Dice& d) {
    const int W = c.w(), H = c.h();
    c.rect(0, 0, W, H, {150, 110, 70});  // the kitchen table
    for (int y = 4; y < H; y += 9) {
        c.rect(0, y, W, y + 1, {130, 94, 58});
    }
    const int mx0 = W * 18 / 100, my0 = 6, mx1 = W * 82 / 100, my1 = H - 6;
    paperSheet(c, mx0, my0, mx1, my1, kPaper);
    c.rect(mx0 + (mx1 - mx0) / 2, my0, mx0 + (mx1 - mx0) / 2 + 1, my1, {220, 206, 170});  // fold
    MapFrame f{mx0 + 10.0, my0 + 6.0, (mx1 - mx0 - 26.0), (my1 - my0 - 16.0)};
    mapOf(c, f, {214, 224, 180}, {110, 150, 200}, 11, false, kRed);
    // Maravel's finger on the first cross.
    auto [fx, fy] = f.at(0.2, 0.36);
    c.rect(fx - 20, fy + 2, fx - 2, fy + 8, kSkin);
    c.rect(fx - 60, fy, fx - 20, fy + 12, maravel().top);
    (void)d;
}

// 4_3: "Et on prend Pistache pour nous protéger ! ... Ton chien protège
// surtout les gâteaux, Lou."
void pistacheGuardsTheCakes(Canvas& c, Dice& d) {
    const int W = c.w();
    const int floor = room(c, {230, 220, 196}, {150, 110, 80}, 0.8);
    table(c, W * 30 / 100, W * 72 / 100, floor - 22, floor + 4);
    // A plate of Breton cakes, and Pistache sitting up beside it, licking.
    c.ellipse(W * 51 / 100, floor - 24, 18, 3, kWhite);
    for (int k = 0; k < 5; ++k) {
        c.ellipse(W * 45 / 100 + k * 6, floor - 27 - (k % 2) * 2, 4, 2.5, {214, 160, 80});
    }
    dog(c, W * 30 / 100, floor + 4, 24, 1);
    c.rect(W * 36 / 100 + 2, floor - 22, W * 36 / 100 + 4, floor - 19, kPink);  // tongue
    person(c, W * 14 / 100, floor + 16, 60, lou(), Arms::Hold);
    c.rect(W * 14 / 100 - 5, floor - 24, W * 14 / 100 + 6, floor - 14, kPaper);  // her plan
    person(c, W * 86 / 100, floor + 16, 66, mamie(), Arms::Down);
    (void)d;
}

// 4_4: "Mamie Jeanne est assise dans le salon. Elle tient une vieille photo
// ... Il descend l'escalier sans bruit."
void mamieAtNight(Canvas& c, Dice& d) {
    const int W = c.w(), H = c.h();
    const int floor = room(c, {70, 62, 80}, {70, 50, 40}, 0.82);
    // The lamp's circle of light.
    c.ellipse(W * 58 / 100, H * 55 / 100, 46, H * 0.42, {130, 110, 90});
    c.rect(W * 58 / 100 - 1, H * 18 / 100, W * 58 / 100 + 1, floor, kDark);
    c.poly({{W * 0.58 - 8, H * 0.22},
            {W * 0.58 + 8, H * 0.22},
            {W * 0.58 + 4, H * 0.12},
            {W * 0.58 - 4, H * 0.12}},
           kLamp);
    // The night window.
    c.rect(W * 82 / 100, H / 8, W * 96 / 100, H / 2, kNight);
    moon(c, W * 88 / 100, H / 4, 4, kNight);
    // The armchair and Mamie with the photo.
    c.rect(W * 62 / 100, floor - 40, W * 80 / 100, floor, {140, 50, 50});
    sitting(c, W * 70 / 100, floor, 62, mamie(), -1, Arms::Forward);
    c.rect(W * 70 / 100 - 18, floor - 42, W * 70 / 100 - 8, floor - 32, kWhite);  // the photo
    c.rect(W * 70 / 100 - 16, floor - 40, W * 70 / 100 - 10, floor - 34, {170, 150, 120});
    // The stairs on the left, Maravel peeking in his pyjamas.
    for (int k = 0; k < 8; ++k) {
        c.rect(0, floor - 8 - k * 8, W * 30 / 100 - k * 8, floor - k * 8, {96, 70, 56});
    }
    Look p = maravel();
    p.top = {140, 170, 220};
    p.legs = {140, 170, 220};
    person(c, W * 18 / 100, floor - 32, 50, p);
    (void)d;
}

// 5_1: "En fin d'après-midi, ils arrivent à Rennes ... Dans le centre, les
// vieilles maisons sont en bois. Elles sont penchées et colorées."
void rennesTimberHouses(Canvas& c, Dice& d) {
    const int W = c.w(), H = c.h(), street = H * 86 / 100;
    c.sky(street, {240, 190, 130}, {250, 226, 180}, 4);
    c.rect(0, street, W, H, {150, 140, 130});
    for (int x = 0; x < W; x += 7) {  // cobbles
        c.rect(x, street + 3 + (x / 7) % 2 * 3, x + 4, street + 5 + (x / 7) % 2 * 3,
               {120, 112, 104});
    }
    const Rgb plaster[] = {{240, 220, 150}, {214, 120, 90},  {150, 190, 210},
                           {236, 230, 210}, {200, 170, 210}, {230, 180, 90}};
    const Rgb beams[] = {kBrownDark, {60, 40, 30}, {40, 70, 110},
                         kBrownDark, {90, 40, 50}, {60, 40, 30}};
    int x = 2;
    for (int k = 0; x < W; ++k) {
        const int w = 28 + (k % 3) * 4;
        timberHouse(c, x, street, w, 3 + (k % 2), plaster[k % 6], beams[k % 6], kSlate);
        x += w + 5;
    }
    van(c, W * 30 / 100, H - 2, 54, {70, 130, 200}, 1);
    (void)d;
}

// 5_2: "Le libraire prend un livre sur une étagère. Il le donne à Lou ...
// « Les Légendes de Brocéliande »."
void bookshop(Canvas& c, Dice& d) {
    const int W = c.w();
    const int floor = room(c, {110, 80, 56}, {90, 64, 44}, 0.86);
    // Shelves full of books, floor to ceiling.
    const Rgb spines[] = {kRed,           kBlue,  kGreen,     kOrange,
                          {120, 60, 120}, kPaper, kBrownDark, kYellow};
    for (int y = 8; y < floor - 10; y += 22) {
        c.rect(0, y + 18, W, y + 21, {70, 50, 34});
        for (int x = 2; x < W - 2;) {
            const int w = 2 + d.roll(3), h = 12 + d.roll(6);
            c.rect(x, y + 18 - h, x + w, y + 18, spines[d.roll(8)]);
            x += w + (d.roll(9) == 0 ? 4 : 0);
        }
    }
    // The old bookseller behind his counter, handing a green book to Lou.
    Look b;
    b.hair = kHairWhite;
    b.style = Hair::Bald;
    b.top = {90, 80, 70};
    b.glasses = true;
    person(c, W * 72 / 100, floor - 4, 96, b, Arms::Forward);
    c.rect(W * 54 / 100, floor - 44, W, floor, {120, 80, 50});
    c.rect(W * 54 / 100, floor - 46, W, floor - 42, {90, 60, 40});
    c.rect(W * 50 / 100, floor - 62, W * 62 / 100, floor - 48, {40, 110, 60});  // the book
    c.rect(W * 56 / 100, floor - 62, W * 56 / 100 + 1, floor - 48, kGold);
    person(c, W * 38 / 100, floor + 24, 86, lou(), Arms::Forward);
    person(c, W * 18 / 100, floor + 24, 88, maravel());
    // The little bell over the door.
    c.circle(W * 6 / 100, 12, 3, kGold);
}

// 5_3: "Dans son sac de couchage, Maravel sourit. Au-dessus de la tente, le
// ciel est plein d'étoiles."
void campNight(Canvas& c, Dice& d) {
    const int W = c.w(), H = c.h(), ground = H * 72 / 100;
    c.sky(ground, kNight, kNightLow, 5);
    stars(c, ground - 10, d, W * H / 60);
    moon(c, W * 80 / 100, H / 6, 9, kNight);
    for (int k = 0; k < 9; ++k) {  // trees round the field
        fir(c, k * 28 + d.roll(10), ground + 2, 24 + d.roll(10), {20, 50, 40});
    }
    c.rect(0, ground, W, H, {30, 60, 40});
    // The tent, glowing, and Maravel's face at its door.
    const int tx = W / 2;
    c.poly({{tx - 60.0, H - 10.0}, {tx + 60.0, H - 10.0}, {tx + 0.0, ground - 30.0}},
           {220, 120, 60});
    c.poly({{tx - 22.0, H - 10.0}, {tx + 22.0, H - 10.0}, {tx + 0.0, ground - 8.0}}, kLamp);
    c.ellipse(tx, H - 16, 18, 7, {60, 110, 200});  // the sleeping bag
    c.circle(tx, H - 26, 7, kSkin);
    c.ellipse(tx, H - 30, 7.5, 4, kHair);
    c.set(tx - 3, H - 26, kBlack);
    c.set(tx + 3, H - 26, kBlack);
    c.rect(tx - 2, H - 22, tx + 3, H - 21, kRed);  // the smile
}

// 6_1: "Trop tard. L'eau coule sur la pierre. Mais le ciel reste bleu."
void merlinsFountain(Canvas& c, Dice& d) {
    const int W = c.w(), H = c.h(), ground = H * 70 / 100;
    c.sky(H / 3, kSkyHigh, kSky, 3);
    c.rect(0, H / 3, W, ground, {50, 100, 60});
    // Huge old trees round the clearing.
    for (int k = 0; k < 5; ++k) {
        int x = k < 2 ? 12 + k * 30 : W - 12 - (k - 2) * 26;
        c.rect(x - 7, 0, x + 7, ground + 10, {100, 76, 50});
        c.rect(x - 7, ground - 20, x - 2, ground + 10, {90, 140, 70});  // moss
        c.circle(x, 6, 26, {40, 100, 50});
    }
    c.rect(0, ground, W, H, {80, 140, 70});
    // The little spring and the big flat stone.
    c.ellipse(W * 40 / 100, H * 84 / 100, 20, 6, kSeaLight);
    c.poly({{W * 0.5, H * 0.8}, {W * 0.68, H * 0.78}, {W * 0.72, H * 0.86}, {W * 0.52, H * 0.88}},
           kStone);
    // Paul pours water on the stone; the children cry "Non !".
    person(c, W * 60 / 100, H * 80 / 100, 70, paul(), Arms::Forward);
    c.line(W * 60 / 100 + 14, H * 80 / 100 - 50, W * 62 / 100 + 4, H * 80 / 100 + 2, kSeaLight);
    person(c, W * 30 / 100, H * 95 / 100, 56, maravel(), Arms::BothUp);
    person(c, W * 20 / 100, H * 97 / 100, 54, lou(), Arms::BothUp);
    dog(c, W * 80 / 100, H * 95 / 100, 14, -1);
    (void)d;
}

// 7_1: "Au village, ils voient une maison en pierre ... une enseigne ... « Le
// Chat Noir » ... un chat noir peint. Il a de grands yeux jaunes."
void chatNoirInn(Canvas& c, Dice& d) {
    const int W = c.w(), H = c.h(), ground = H * 84 / 100;
    c.sky(ground, {60, 50, 100}, {200, 120, 110}, 5);
    stars(c, H / 4, d, 12);
    for (int k = 0; k < 7; ++k) {  // the dark forest behind
        fir(c, k * 36 + 10, ground - 30, 40, {30, 50, 50});
    }
    c.rect(0, ground, W, H, {90, 84, 74});
    // The old stone inn with a slate roof, a chimney and warm windows.
    const int x0 = W * 18 / 100, x1 = W * 82 / 100, top = ground - 62;
    c.rect(x0, top, x1, ground, {150, 140, 120});
    for (int y = top + 4; y < ground; y += 6) {
        for (int x = x0 + (y / 6) % 2 * 5; x < x1; x += 10) {
            c.rect(x, y, x + 1, y + 5, {130, 120, 104});
        }
    }
    c.poly({{x0 - 6.0, top + 0.0},
            {x1 + 6.0, top + 0.0},
            {x1 - 20.0, top - 30.0},
            {x0 + 20.0, top - 30.0}},
           kSlate);
    c.rect(x1 - 30, top - 40, x1 - 22, top - 20, {120, 110, 100});
    for (int k = 0; k < 3; ++k) {
        c.rect(x0 + 12 + k * 46, top + 10, x0 + 24 + k * 46, top + 24, kLamp);
        c.rect(x0 + 17 + k * 46, top + 10, x0 + 18 + k * 46, top + 24, kBrownDark);
    }
    c.rect(W / 2 - 8, ground - 26, W / 2 + 8, ground, kBrownDark);
    c.rect(W / 2 - 6, ground - 24, W / 2 + 6, ground - 2, {230, 170, 80});  // open door, warm
    // The hanging sign with the painted black cat and its yellow eyes.
    c.rect(x0 - 4, top + 6, x0 + 20, top + 8, kDark);
    c.rect(x0 - 2, top + 10, x0 + 18, top + 32, {220, 200, 150});
    cat(c, x0 + 8, top + 30, 18);
    c.rect(x0 + 5, top + 15, x0 + 7, top + 17, kYellow);
    c.rect(x0 + 9, top + 15, x0 + 11, top + 17, kYellow);
    // Paul, the children and Pistache at the door.
    person(c, W * 62 / 100, H - 2, 60, paul(), Arms::Wave);
    person(c, W * 38 / 100, H - 2, 46, lou());
    person(c, W * 30 / 100, H - 2, 46, maravel());
    dog(c, W * 46 / 100, H - 2, 12, 1);
}

// 8_1: "Il devient jaune, puis gris foncé. De gros nuages noirs arrivent de
// l'ouest ... Les arbres se penchent au bord de la route."
void stormComing(Canvas& c, Dice& d) {
    const int W = c.w(), H = c.h(), hz = H * 60 / 100;
    c.sky(hz, {200, 180, 90}, {230, 210, 140}, 4);
    // Black clouds rolling in from the west (left).
    for (int k = 0; k < 6; ++k) {
        cloud(c, k * 22 + d.roll(10), H / 8 + d.roll(H / 6), 60 - k * 6,
              k % 2 ? kStormDark : kStorm);
    }
    c.rect(0, hz, W, H, {110, 150, 70});
    c.poly({{W * 0.4, hz + 0.0}, {W * 0.6, hz + 0.0}, {W + 0.0, H + 0.0}, {W * 0.1, H + 0.0}},
           {96, 96, 100});
    // Trees bending in the wind along the road.
    for (int k = 0; k < 4; ++k) {
        int x = W * 8 / 100 + k * 18, base = hz + 4 + k * 10;
        c.line(x, base, x + 6, base - 24 - k * 4, kBrownDark, 2);
        c.ellipse(x + 12, base - 26 - k * 4, 10 + k * 2, 6 + k, kGreen);
    }
    for (int k = 0; k < 10; ++k) {  // wind
        int y = H / 3 + d.roll(H / 3);
        c.line(W / 2 + d.roll(W / 2), y, W / 2 + d.roll(W / 2) + 10, y, {250, 240, 210});
    }
    van(c, W * 45 / 100, H * 88 / 100, 64, {70, 130, 200}, 1);
}

// 8_2: "La porte de la grange est ouverte. Ils entrent, trempés ... Dehors,
// l'orage est de plus en plus fort."
void barnInTheStorm(Canvas& c, Dice& d) {
    const int W = c.w(), H = c.h(), ground = H * 80 / 100;
    c.sky(ground, kNight, kStormDark, 3);
    lightning(c, W * 20 / 100, 0, H * 55 / 100);
    c.rect(0, ground, W, H, {30, 50, 30});
    // The big red barn with its open door full of lamp light.
    const int x0 = W * 35 / 100, x1 = W * 90 / 100, top = ground - 56;
    c.rect(x0, top, x1, ground, {150, 40, 36});
    for (int x = x0 + 4; x < x1; x += 8) {
        c.rect(x, top, x + 1, ground, {120, 30, 30});
    }
    c.poly({{x0 - 6.0, top + 0.0}, {x1 + 6.0, top + 0.0}, {(x0 + x1) / 2.0, top - 34.0}},
           {60, 60, 70});
    c.rect((x0 + x1) / 2 - 14, ground - 34, (x0 + x1) / 2 + 14, ground, {230, 180, 90});
    for (int k = 0; k < 3; ++k) {  // straw bales inside
        c.rect((x0 + x1) / 2 - 12 + k * 8, ground - 10 - (k % 2) * 6, (x0 + x1) / 2 - 5 + k * 8,
               ground, {220, 190, 90});
    }
    person(c, (x0 + x1) / 2 - 2, ground + 2, 26, paul());
    person(c, W * 28 / 100, H - 4, 30, maravel());
    person(c, W * 20 / 100, H - 3, 29, lou(), Arms::Hold);
    rain(c, d, W * H / 25);
}

// 8_3: "« Tu as peur ? » demande Maravel. « Un peu. Mais pas trop, parce que
// tu es là. »"
void inTheStraw(Canvas& c, Dice& d) {
    const int W = c.w(), H = c.h();
    c.rect(0, 0, W, H, {50, 36, 30});
    for (int x = 0; x < W; x += 14) {
        c.rect(x, 0, x + 2, H, {40, 28, 24});
    }
    c.ellipse(W / 2, H * 62 / 100, W * 0.3, H * 0.42, {76, 56, 40});  // the lamp's light
    c.ellipse(W / 2, H * 62 / 100, W * 0.18, H * 0.28, {96, 72, 48});
    for (int k = 0; k < 6; ++k) {  // straw bales
        int x = 10 + k * 40, y = H * 72 / 100 + (k % 2) * 6;
        c.rect(x, y, x + 36, y + 20, {220, 190, 90});
        c.rect(x, y + 6, x + 36, y + 7, {190, 160, 70});
        c.rect(x, y + 13, x + 36, y + 14, {190, 160, 70});
    }
    c.rect(W / 2 - 3, H * 64 / 100, W / 2 + 3, H * 72 / 100, kDark);
    c.ellipse(W / 2, H * 62 / 100, 4, 5, kLamp);
    // The two friends side by side on a bale.
    c.rect(W * 28 / 100, H * 76 / 100, W * 72 / 100, H, {230, 200, 100});
    c.rect(W * 28 / 100, H * 84 / 100, W * 72 / 100, H * 85 / 100, {190, 160, 70});
    sitting(c, W * 40 / 100, H - 2, 58, maravel(), -1);
    sitting(c, W * 58 / 100, H - 2, 56, lou(), 1, Arms::Hold);
    for (int k = 0; k < 3; ++k) {  // she trembles a little
        c.set(W * 60 / 100 + 14, H * 40 / 100 + k * 4, kLamp);
    }
    (void)d;
}

// 8_4: "Un homme entre ... un grand imperméable et des bottes ... l'homme voit
// l'agneau dans les bras de Lou ... « Ma petite Neige ! »"
void farmerAndLamb(Canvas& c, Dice& d) {
    const int W = c.w(), H = c.h();
    c.rect(0, 0, W, H, {60, 44, 36});
    c.rect(W * 70 / 100, H / 6, W, H * 85 / 100, kNight);  // the doorway, rainy night
    rain(c, d, 40);
    c.rect(W * 68 / 100, H / 6, W * 70 / 100, H * 85 / 100, {90, 64, 44});
    c.rect(0, H * 85 / 100, W, H, {120, 96, 60});
    // Marcel with his lantern.
    Look m;
    m.top = {60, 90, 60};
    m.legs = kDark;
    m.style = Hair::Cap;
    m.hat = kDark;
    m.moustache = true;
    person(c, W * 76 / 100, H * 96 / 100, 112, m, Arms::Forward);
    c.rect(W * 76 / 100 + 22, H * 40 / 100, W * 76 / 100 + 30, H * 52 / 100, kLamp);
    c.ellipse(W * 76 / 100 + 26, H * 46 / 100, 16, 16, {120, 100, 60});
    c.rect(W * 76 / 100 + 22, H * 40 / 100, W * 76 / 100 + 30, H * 52 / 100, kLamp);
    // Lou holding the little white lamb.
    person(c, W * 40 / 100, H * 96 / 100, 78, lou(), Arms::Hold);
    sheep(c, W * 40 / 100 - 2, H * 96 / 100 - 34, 24);
    person(c, W * 20 / 100, H * 96 / 100, 80, maravel());
}

// 8_5: "Les enfants mangent près du feu. Pistache dort déjà devant la
// cheminée. Neige, l'agneau, dort à côté de lui."
void farmKitchen(Canvas& c, Dice& d) {
    const int W = c.w(), H = c.h();
    const int floor = room(c, {200, 180, 150}, {130, 90, 60}, 0.8);
    // The big fireplace with its fire.
    c.rect(W * 55 / 100, H * 25 / 100, W * 95 / 100, floor, kStoneDark);
    c.rect(W * 50 / 100, H * 22 / 100, W, H * 28 / 100, kStone);
    c.rect(W * 62 / 100, H * 45 / 100, W * 88 / 100, floor, {30, 20, 20});
    c.poly({{W * 0.66, floor + 0.0}, {W * 0.75, H * 0.5}, {W * 0.84, floor + 0.0}}, kOrange);
    c.poly({{W * 0.7, floor + 0.0}, {W * 0.75, H * 0.6}, {W * 0.8, floor + 0.0}}, kYellow);
    // Pistache and Neige asleep on the rug.
    c.ellipse(W * 70 / 100, H * 90 / 100, 40, 8, {160, 60, 50});
    dog(c, W * 62 / 100, H * 94 / 100, 20, 1, true);
    sheep(c, W * 80 / 100, H * 94 / 100, 20);
    // The table with bowls of soup; the children and Odile.
    table(c, 6, W * 44 / 100, floor - 24, floor + 6);
    for (int k = 0; k < 3; ++k) {
        c.ellipse(20 + k * 30, floor - 26, 7, 3, kWhite);
    }
    c.rect(W * 40 / 100, floor - 34, W * 40 / 100 + 6, floor - 24, kWhite);  // the milk jug
    sitting(c, W * 12 / 100, floor + 10, 50, maravel(), 1);
    sitting(c, W * 34 / 100, floor + 10, 48, lou(), -1);
    Look o;
    o.hair = kGreyLight;
    o.style = Hair::Bun;
    o.top = {120, 80, 120};
    o.skirt = true;
    o.apron = true;
    person(c, W * 52 / 100, floor + 12, 64, o, Arms::Forward);
    (void)d;
}

// 9_1 (under the heading "Les Châteaux de la Loire"): the Loire, a wide calm
// river with sandbanks and poplars.
void loireRiver(Canvas& c, Dice& d) {
    const int W = c.w(), H = c.h(), hz = H * 45 / 100;
    c.sky(hz, kSkyHigh, kSkyLow);
    cloud(c, W / 3, H / 8, 50);
    cloud(c, W * 3 / 4, H / 5, 36);
    c.rect(0, hz, W, H, kGrass);
    // The far bank: a village of white stone and slate roofs, a church.
    for (int k = 0; k < 6; ++k) {
        house(c, W * 50 / 100 + k * 16, hz + 2, 12, 9, {236, 230, 214}, kSlate);
    }
    church(c, W * 38 / 100, hz + 2, 14, 30, {236, 230, 214}, kSlate);
    for (int k = 0; k < 7; ++k) {
        poplar(c, 6 + k * 14, hz + 4, 40 + d.roll(10));
    }
    // The river, widening towards us, with its sandbanks.
    c.poly({{0.0, hz + 8.0}, {W + 0.0, hz + 6.0}, {W + 0.0, H * 0.8}, {0.0, H * 0.92}}, kSeaLight);
    for (int k = 0; k < 40; ++k) {
        int x = d.roll(W), y = hz + 10 + d.roll(H / 3);
        c.rect(x, y, x + 5, y + 1, {150, 190, 225});
    }
    c.ellipse(W * 30 / 100, hz + 26, 40, 5, kSand);
    c.ellipse(W * 70 / 100, hz + 46, 52, 7, kSand);
    c.ellipse(W * 15 / 100, hz + 70, 30, 5, kSand);
    boat(c, W * 52 / 100, hz + 36, 12, kBrownDark, false);  // a flat river boat
    seagull(c, W * 60 / 100, H / 3);
}

// 9_2: "Pistache ronfle sous le siège. La camionnette tousse un peu. Lou ouvre
// la carte." Inside the van, from the back seat.
void insideTheVan(Canvas& c, Dice& d) {
    const int W = c.w(), H = c.h();
    c.rect(0, 0, W, H, {50, 80, 130});  // the van's blue inside
    // The windscreen: blue sky, the road ahead between fields.
    const int wy0 = H / 10, wy1 = H * 50 / 100;
    c.sky(wy1, kSkyHigh, kSkyLow, 4);
    c.rect(0, 0, W, wy0, {50, 80, 130});
    c.rect(W * 8 / 100, wy0 + (wy1 - wy0) * 6 / 10, W * 92 / 100, wy1, kGrass);
    c.poly({{W * 0.48, wy0 + (wy1 - wy0) * 0.6},
            {W * 0.52, wy0 + (wy1 - wy0) * 0.6},
            {W * 0.7, wy1 + 0.0},
            {W * 0.3, wy1 + 0.0}},
           kGrey);
    c.rect(0, wy0, W * 8 / 100, wy1, {50, 80, 130});
    c.rect(W * 92 / 100, wy0, W, wy1, {50, 80, 130});
    c.rect(W * 49 / 100, wy0, W * 51 / 100, wy1, {50, 80, 130});
    c.rect(0, wy1, W, wy1 + 16, {40, 40, 50});    // dashboard
    c.circle(W * 30 / 100, wy1 + 30, 22, kDark);  // steering wheel
    c.circle(W * 30 / 100, wy1 + 30, 18, {50, 80, 130});
    // Paul from behind, driving; Lou beside him with the open map.
    Look p = paul(), l = lou();
    p.back = true;
    l.back = true;
    person(c, W * 30 / 100, H * 95 / 100, 140, p, Arms::Forward);
    person(c, W * 72 / 100, H * 95 / 100, 110, l, Arms::Forward);
    const int mx = W * 60 / 100, my = H * 55 / 100;
    paperSheet(c, mx, my, mx + 70, my + 44, kPaper);
    MapFrame f{mx + 4.0, my + 2.0, 56.0, 38.0};
    mapOf(c, f, {214, 224, 180}, {90, 140, 210}, 3, false, kRed);
    // The seats, and Pistache snoring under them.
    c.rect(0, H * 82 / 100, W, H, {80, 60, 50});
    dog(c, W * 52 / 100, H - 4, 24, 1, true);
    c.rect(W * 52 / 100 + 14, H - 26, W * 52 / 100 + 16, H - 24, kWhite);  // Z
    c.rect(W * 52 / 100 + 18, H - 32, W * 52 / 100 + 21, H - 30, kWhite);
    (void)d;
}

// 10_1: "Il revient. Il a l'air triste. « J'ai un problème ... C'était mon
// patron. »" At the campsite, in the evening.
void paulsPhoneCall(Canvas& c, Dice& d) {
    const int W = c.w(), H = c.h(), ground = H * 62 / 100;
    c.sky(ground, {110, 90, 150}, kDusk, 5);
    c.circle(W * 20 / 100, ground - 6, 14, kOrange);
    for (int k = 0; k < 8; ++k) {
        roundTree(c, k * 32 + d.roll(12), ground + 2, 18 + d.roll(8), {50, 90, 60});
    }
    c.rect(0, ground, W, H, {80, 130, 70});
    // The tent and the camp table with the cards.
    c.poly({{W * 0.02, H * 0.86}, {W * 0.3, H * 0.86}, {W * 0.16, H * 0.56}}, {230, 130, 60});
    c.poly({{W * 0.12, H * 0.86}, {W * 0.2, H * 0.86}, {W * 0.16, H * 0.7}}, {120, 60, 40});
    table(c, W * 36 / 100, W * 66 / 100, H * 74 / 100, H * 92 / 100, {200, 200, 200});
    for (int k = 0; k < 5; ++k) {
        c.rect(W * 40 / 100 + k * 8, H * 74 / 100 - 2, W * 40 / 100 + k * 8 + 5, H * 74 / 100,
               k % 2 ? kRed : kWhite);
    }
    sitting(c, W * 34 / 100, H * 96 / 100, 44, maravel(), 1);
    sitting(c, W * 68 / 100, H * 96 / 100, 42, lou(), -1);
    dog(c, W * 51 / 100, H * 96 / 100, 16, 1, true);
    // Paul coming back, sad, his phone in his hand.
    person(c, W * 86 / 100, H * 96 / 100, 84, paul(), Arms::Down);
    c.rect(W * 86 / 100 + 12, H * 96 / 100 - 40, W * 86 / 100 + 15, H * 96 / 100 - 34, kDark);
}

// 11_1: "Devant la gare, une femme agite un parapluie jaune ... « Et toi, tu
// es Pistache ! » Pistache lui lèche la main."
void auntSophie(Canvas& c, Dice& d) {
    const int W = c.w(), H = c.h(), ground = H * 80 / 100;
    c.sky(ground, {170, 176, 190}, {210, 214, 222}, 3);
    // The station's stone front with its big arched window and clock.
    c.rect(0, H * 20 / 100, W, ground, {210, 200, 180});
    c.rect(0, H * 18 / 100, W, H * 22 / 100, {190, 180, 160});
    c.ellipse(W / 2, H * 45 / 100, 50, 40, {140, 160, 180});
    c.rect(W / 2 - 50, H * 45 / 100, W / 2 + 50, ground, {210, 200, 180});
    for (int k = -2; k <= 2; ++k) {
        c.rect(W / 2 + k * 20, H * 27 / 100, W / 2 + k * 20 + 1, H * 45 / 100, {190, 180, 160});
    }
    c.circle(W / 2, H * 14 / 100, 12, kWhite);
    c.circle(W / 2, H * 14 / 100, 11, {250, 248, 240});
    c.line(W / 2, H * 14 / 100, W / 2, H * 14 / 100 - 8, kDark);
    c.line(W / 2, H * 14 / 100, W / 2 + 5, H * 14 / 100, kDark);
    for (int k = 0; k < 4; ++k) {
        c.rect(W * 8 / 100 + k * 60, H * 55 / 100, W * 8 / 100 + k * 60 + 20, ground,
               kDark);  // doors
    }
    c.rect(0, ground, W, H, {150, 150, 156});
    // Tante Sophie, curly hair and yellow umbrella, bending to the bag.
    Look s;
    s.hair = {170, 90, 50};
    s.style = Hair::Curly;
    s.top = {100, 60, 140};
    s.legs = kDark;
    person(c, W * 58 / 100, H - 6, 110, s, Arms::Wave);
    c.line(W * 58 / 100 + 22, H - 118, W * 58 / 100 + 22, H - 96, kDark);
    c.poly({{W * 0.58 + 2, H - 118.0}, {W * 0.58 + 42, H - 118.0}, {W * 0.58 + 22, H - 134.0}},
           kYellow);
    c.rect(W * 40 / 100, H - 34, W * 50 / 100, H - 6, {80, 110, 80});  // Pistache's travel bag
    c.circle(W * 47 / 100, H - 36, 6, kFur);
    c.ellipse(W * 44 / 100, H - 34, 2, 5, kFurDark);
    c.rect(W * 49 / 100, H - 36, W * 50 / 100, H - 33, kPink);  // licking
    person(c, W * 24 / 100, H - 6, 80, maravel());
    person(c, W * 34 / 100, H - 6, 76, lou(), Arms::Wave);
    (void)d;
}

// 12_1: "« Regarde ce grand voilier ! » dit Lou. Mais Maravel cherche autre
// chose." In the museum, ship models everywhere.
void museumShip(Canvas& c, Dice& d) {
    const int W = c.w(), H = c.h();
    const int floor = room(c, {200, 196, 186}, {150, 120, 90}, 0.86);
    // The big sailing ship in its glass case.
    const int x0 = W * 25 / 100, x1 = W * 75 / 100, top = H * 10 / 100;
    c.rect(x0, floor - 20, x1, floor, kBrownDark);
    c.rect(x0, top, x1, floor - 20, {214, 226, 232});
    const int deck = floor - 40;
    c.poly({{x0 + 10.0, deck + 0.0},
            {x1 - 6.0, deck - 2.0},
            {x1 - 20.0, deck + 12.0},
            {x0 + 20.0, deck + 12.0}},
           kBrownDark);
    for (int k = 0; k < 3; ++k) {
        int mx = x0 + 30 + k * 30;
        c.rect(mx, top + 6 + (k % 2) * 4, mx + 1, deck, kDark);
        for (int s = 0; s < 3; ++s) {
            c.rect(mx - 10 + s, top + 10 + s * 14 + (k % 2) * 4, mx + 11 - s,
                   top + 20 + s * 14 + (k % 2) * 4, kWhite);
        }
    }
    // Little models on the side shelves.
    boat(c, W * 10 / 100, H * 40 / 100, 12, kRed);
    boat(c, W * 90 / 100, H * 40 / 100, 12, kBlue);
    c.rect(W * 2 / 100, H * 44 / 100, W * 18 / 100, H * 46 / 100, kBrownDark);
    c.rect(W * 82 / 100, H * 44 / 100, W * 98 / 100, H * 46 / 100, kBrownDark);
    // Lou points at it; Maravel looks the other way.
    person(c, W * 16 / 100, H - 2, 60, lou(), Arms::Wave);
    person(c, W * 88 / 100, H - 2, 62, maravel());
    (void)d;
}

// 13_1: "Le marché est au nord de Paris. C'est un village de petites rues. Il y
// a des centaines de boutiques."
void fleaMarket(Canvas& c, Dice& d) {
    const int W = c.w(), H = c.h(), ground = H * 78 / 100;
    c.sky(H / 4, kSky, kSkyLow, 2);
    // Stalls on both sides of the alley, under striped awnings.
    const Rgb awnings[] = {kRed, kGreen, kBlue, kOrange};
    for (int k = 0; k < 4; ++k) {
        int x = k * 62;
        c.rect(x, H / 4, x + 58, ground, {120, 100, 80});
        for (int s = 0; s < 58; s += 8) {
            c.rect(x + s, H / 4 - 6, x + s + 4, H / 4 + 4, awnings[k]);
            c.rect(x + s + 4, H / 4 - 6, x + s + 8, H / 4 + 4, kWhite);
        }
    }
    // Their treasures: a mirror, lamps, a chair, records, hats, postcards.
    c.ellipse(20, H * 45 / 100, 9, 14, kGold);
    c.ellipse(20, H * 45 / 100, 7, 12, {190, 220, 235});
    c.rect(40, H * 40 / 100, 44, H * 60 / 100, kDark);
    c.poly({{34.0, H * 0.4}, {50.0, H * 0.4}, {46.0, H * 0.32}, {38.0, H * 0.32}},
           {60, 160, 90});  // green lamp
    for (int k = 0; k < 4; ++k) {
        c.circle(78 + k * 10, H * 45 / 100, 4, kBlack);
        c.circle(78 + k * 10, H * 45 / 100, 1, kRed);
    }
    c.rect(130, H * 52 / 100, 150, H * 54 / 100, kWood);  // a chair
    c.rect(130, H * 40 / 100, 132, H * 66 / 100, kWood);
    c.rect(148, H * 54 / 100, 150, H * 66 / 100, kWood);
    c.ellipse(176, H * 44 / 100, 10, 3, kDark);  // hats
    c.ellipse(176, H * 41 / 100, 5, 4, kDark);
    c.ellipse(200, H * 48 / 100, 9, 3, kWine);
    c.ellipse(200, H * 45 / 100, 5, 4, kWine);
    for (int k = 0; k < 6; ++k) {
        c.rect(214 + (k % 3) * 7, H * 36 / 100 + (k / 3) * 9, 219 + (k % 3) * 7,
               H * 36 / 100 + (k / 3) * 9 + 6, k % 2 ? kSkyLow : kPaper);
    }
    c.rect(0, ground, W, H, {170, 160, 150});
    // The accordion player, Sophie in sunglasses, Pistache on his red lead.
    Look a;
    a.style = Hair::Cap;
    a.hat = kDark;
    a.top = {120, 40, 40};
    person(c, W * 12 / 100, H - 2, 64, a, Arms::Forward);
    c.rect(W * 12 / 100 + 4, H - 50, W * 12 / 100 + 14, H - 38, {220, 60, 60});
    Look s;
    s.hair = {170, 90, 50};
    s.style = Hair::Curly;
    s.top = {100, 60, 140};
    s.glasses = true;
    person(c, W * 70 / 100, H - 2, 66, s);
    c.rect(W * 70 / 100 - 4, H - 58, W * 70 / 100 + 6, H - 56, kBlack);  // sunglasses
    person(c, W * 50 / 100, H - 2, 50, lou(), Arms::Forward);
    person(c, W * 84 / 100, H - 2, 50, maravel());
    dog(c, W * 36 / 100, H - 2, 14, -1);
    c.line(W * 36 / 100 + 2, H - 12, W * 50 / 100 + 8, H - 30, kRed);
    (void)d;
}

// 14_1: "C'est un vieux quartier de Paris. Les rues sont étroites et pavées
// ... « C'est au numéro douze. »"
void maraisStreet(Canvas& c, Dice& d) {
    const int W = c.w(), H = c.h(), street = H * 80 / 100;
    c.sky(H, {170, 190, 215}, {220, 226, 235}, 3);
    // Tall old houses on both sides of a narrow street, in perspective.
    c.poly({{0.0, 0.0}, {W * 0.36, H * 0.2}, {W * 0.36, street - 6.0}, {0.0, street + 8.0}},
           {214, 200, 170});
    c.poly({{W + 0.0, 0.0}, {W * 0.64, H * 0.2}, {W * 0.64, street - 6.0}, {W + 0.0, street + 8.0}},
           {200, 186, 160});
    for (int k = 0; k < 4; ++k) {
        int x = 6 + k * 20;
        for (int f = 0; f < 4; ++f) {
            int y = H * 12 / 100 + f * H / 7 + k * 3;
            window(c, x, y, 8, H / 12, {70, 80, 100}, {110, 140, 110});
            window(c, W - x - 8, y, 8, H / 12, {70, 80, 100}, {110, 140, 110});
        }
    }
    c.rect(W * 36 / 100, H * 20 / 100, W * 64 / 100, street - 6, {230, 220, 200});  // the far end
    // Number twelve: the clockmaker's sign hangs over the street.
    c.rect(W * 64 / 100 - 14, H * 40 / 100, W * 64 / 100, H * 40 / 100 + 2, kDark);
    c.circle(W * 64 / 100 - 10, H * 50 / 100, 8, kGold);
    c.circle(W * 64 / 100 - 10, H * 50 / 100, 6, kWhite);
    c.line(W * 64 / 100 - 10, H * 50 / 100, W * 64 / 100 - 10, H * 50 / 100 - 5, kDark);
    c.line(W * 64 / 100 - 10, H * 50 / 100, W * 64 / 100 - 7, H * 50 / 100 + 1, kDark);
    c.rect(W * 72 / 100, H * 58 / 100, W * 80 / 100, H * 64 / 100, {40, 60, 120});  // "12"
    c.rect(W * 73 / 100, H * 59 / 100, W * 73 / 100 + 1, H * 63 / 100, kWhite);
    c.rect(W * 76 / 100, H * 59 / 100, W * 78 / 100, H * 63 / 100, kWhite);
    // The cobbled street.
    c.poly({{0.0, street + 8.0},
            {W * 0.36, street - 6.0},
            {W * 0.64, street - 6.0},
            {W + 0.0, street + 8.0},
            {W + 0.0, H + 0.0},
            {0.0, H + 0.0}},
           {130, 126, 120});
    for (int y = street; y < H; y += 4) {
        for (int x = (y / 4) % 2 * 4; x < W; x += 8) {
            c.rect(x, y, x + 6, y + 2, {112, 108, 104});
        }
    }
    Look s;
    s.hair = {170, 90, 50};
    s.style = Hair::Curly;
    s.top = {100, 60, 140};
    person(c, W * 46 / 100, H - 4, 72, s);
    person(c, W * 34 / 100, H - 4, 56, lou(), Arms::Forward);
    c.rect(W * 34 / 100 + 8, H - 44, W * 34 / 100 + 16, H - 38, kWhite);  // the address
    person(c, W * 58 / 100, H - 4, 56, maravel());
    (void)d;
}

// 15_1: "Lyon a deux rivières : le Rhône et la Saône ... Sur une colline, il y a
// une église blanche. « C'est Fourvière »."
void lyon(Canvas& c, Dice& d) {
    const int W = c.w(), H = c.h();
    c.sky(H / 2, kSkyHigh, kSkyLow);
    sun(c, W * 85 / 100, H / 8, 7);
    // The hill of Fourvière with its white basilica.
    hill(c, -20, W * 0.7, H * 62 / 100, H * 45 / 100, {90, 140, 80});
    const int bx = W * 30 / 100, by = H * 24 / 100;
    c.rect(bx - 20, by, bx + 20, by + 16, kWhite);
    for (int k = -1; k <= 1; k += 2) {
        c.rect(bx + k * 18 - 3, by - 8, bx + k * 18 + 3, by + 16, kWhite);
        c.rect(bx + k * 18 - 3, by - 10, bx + k * 18 + 3, by - 8, kGreyLight);
    }
    c.poly({{bx - 8.0, by + 0.0}, {bx + 8.0, by + 0.0}, {bx + 0.0, by - 8.0}}, kGreyLight);
    c.rect(bx + 24, by - 6, bx + 28, by + 16, kWhite);  // the tower with the golden statue
    c.rect(bx + 25, by - 10, bx + 27, by - 6, kGold);
    // The pink and yellow houses along the Saône.
    const Rgb walls[] = {{240, 180, 170}, {240, 210, 140}, {236, 150, 110}, {250, 230, 180}};
    for (int k = 0; k < 14; ++k) {
        c.rect(k * 18, H * 52 / 100 - (k % 3) * 4, k * 18 + 16, H * 66 / 100, walls[k % 4]);
        c.rect(k * 18, H * 52 / 100 - (k % 3) * 4 - 3, k * 18 + 16, H * 52 / 100 - (k % 3) * 4,
               kTile);
        for (int f = 0; f < 2; ++f) {
            c.rect(k * 18 + 3, H * 55 / 100 - (k % 3) * 4 + f * 6, k * 18 + 6,
                   H * 58 / 100 - (k % 3) * 4 + f * 6, kDark);
            c.rect(k * 18 + 10, H * 55 / 100 - (k % 3) * 4 + f * 6, k * 18 + 13,
                   H * 58 / 100 - (k % 3) * 4 + f * 6, kDark);
        }
    }
    // The river and a bridge.
    c.rect(0, H * 66 / 100, W, H, {60, 120, 160});
    for (int k = 0; k < 30; ++k) {
        int x = d.roll(W), y = H * 68 / 100 + d.roll(H / 3);
        c.rect(x, y, x + 6, y + 1, {100, 160, 200});
    }
    c.rect(W * 55 / 100, H * 74 / 100, W, H * 77 / 100, {200, 190, 170});
    for (int k = 0; k < 4; ++k) {
        c.ellipse(W * 62 / 100 + k * 24, H * 82 / 100, 8, 6, {60, 120, 160});
        c.rect(W * 55 / 100 + k * 24 + 18, H * 77 / 100, W * 55 / 100 + k * 24 + 22, H * 86 / 100,
               {200, 190, 170});
    }
}

// 17_2: "Pistache aboie contre une vache. La vache le regarde, calme ...
// Pistache se cache derrière Lou. Tout le monde rit."
void cowInTheMeadow(Canvas& c, Dice& d) {
    const int W = c.w(), H = c.h(), hz = H * 45 / 100;
    c.sky(hz, kSkyHigh, kSkyLow);
    mountain(c, W * 20 / 100, hz + 10, 150, H * 36 / 100);
    mountain(c, W * 65 / 100, hz + 10, 180, H * 44 / 100, {120, 114, 108});
    mountain(c, W * 100 / 100, hz + 10, 120, H * 30 / 100);
    for (int k = 0; k < 10; ++k) {
        fir(c, k * 26 + d.roll(8), hz + 14, 20 + d.roll(8));
    }
    c.rect(0, hz + 12, W, H, kGrassLight);
    flowers(c, 0, W, hz + 16, H, d);
    // The big calm cow with its bell, looking at the dog.
    cow(c, W * 76 / 100, H * 88 / 100, 90, -1);
    // Pistache hiding behind Lou's legs; Marthe and Maravel laughing.
    person(c, W * 27 / 100, H * 94 / 100, 70, lou(), Arms::Down);
    dog(c, W * 19 / 100, H * 94 / 100, 20, 1);
    Look m;
    m.hair = {120, 80, 50};
    m.style = Hair::Bun;
    m.top = {90, 120, 60};
    m.legs = {80, 60, 40};
    person(c, W * 9 / 100, H * 90 / 100, 84, m, Arms::Hold);
    person(c, W * 38 / 100, H * 96 / 100, 66, maravel(), Arms::BothUp);
}

// 18_1: "Le matin, ils partent. Le sentier monte entre les sapins. Marthe
// marche devant, avec son bâton."
void mountainPath(Canvas& c, Dice& d) {
    const int W = c.w(), H = c.h(), hz = H * 55 / 100;
    c.sky(hz, kSkyHigh, kSkyLow);
    mountain(c, W * 70 / 100, hz + 20, 200, H * 58 / 100);
    mountain(c, W * 25 / 100, hz + 20, 140, H * 40 / 100);
    c.rect(0, hz, W, H, kGreen);
    // The path climbing from the bottom left to the top right.
    c.poly({{0.0, H + 0.0},
            {W * 0.3, H * 0.75},
            {W * 0.7, H * 0.6},
            {W * 0.78, H * 0.62},
            {W * 0.38, H * 0.8},
            {W * 0.14, H + 0.0}},
           {190, 170, 130});
    for (int k = 0; k < 12; ++k) {
        int x = d.roll(W);
        fir(c, x, hz + 8 + d.roll(H / 2), 22 + d.roll(14));
    }
    Look m;
    m.hair = {120, 80, 50};
    m.style = Hair::Bun;
    m.top = {90, 120, 60};
    m.legs = {80, 60, 40};
    person(c, W * 62 / 100, H * 66 / 100, 40, m);
    c.line(W * 62 / 100 + 9, H * 66 / 100 - 30, W * 62 / 100 + 11, H * 66 / 100,
           kBrownDark);  // her stick
    person(c, W * 44 / 100, H * 76 / 100, 34, lou());
    person(c, W * 30 / 100, H * 86 / 100, 36, maravel());
    dog(c, W * 52 / 100, H * 74 / 100, 10, 1);
}

// 19_1: "Ils attendent, et Marthe raconte des histoires. Lou chante une
// chanson pour Pistache." Behind a rock, in a summer snowstorm.
void snowstorm(Canvas& c, Dice& d) {
    const int W = c.w(), H = c.h();
    c.sky(H, {170, 180, 196}, kSnow, 4);
    c.rect(0, H * 75 / 100, W, H, kSnow);
    // The big rock.
    c.poly({{W * 0.05, H * 0.8},
            {W * 0.2, H * 0.22},
            {W * 0.55, H * 0.14},
            {W * 0.8, H * 0.35},
            {W * 0.9, H * 0.8}},
           {110, 110, 116});
    c.poly({{W * 0.2, H * 0.22}, {W * 0.55, H * 0.14}, {W * 0.5, H * 0.22}, {W * 0.28, H * 0.28}},
           kSnow);
    // The four of them huddled under one blanket.
    c.ellipse(W * 48 / 100, H * 76 / 100, 76, 34, {180, 60, 60});
    for (int k = 0; k < 8; ++k) {
        c.rect(W * 48 / 100 - 70 + k * 18, H * 64 / 100, W * 48 / 100 - 66 + k * 18, H * 90 / 100,
               {150, 40, 40});
    }
    const int heads[] = {26, 40, 56, 72};
    const Look who[] = {maravel(), lou(), maravel(), lou()};
    for (int k = 0; k < 4; ++k) {
        int x = W * heads[k] / 100;
        c.circle(x, H * 60 / 100, k == 2 ? 12 : 10, kSkin);
        c.ellipse(x, H * 60 / 100 - 6, 11, 6, k == 2 ? Rgb{120, 80, 50} : who[k].hair);
    }
    c.rect(W * 56 / 100 - 13, H * 60 / 100 - 4, W * 56 / 100 + 13, H * 60 / 100 - 2,
           kSnow);  // Marthe's hat
    dog(c, W * 44 / 100, H * 74 / 100, 22, 1);
    // Lou's song: notes in the air.
    for (int k = 0; k < 3; ++k) {
        int x = W * 44 / 100 + k * 10, y = H * 40 / 100 - k * 6;
        c.rect(x, y, x + 3, y + 3, kDark);
        c.rect(x + 2, y - 7, x + 3, y, kDark);
    }
    snowfall(c, d, W * H / 60);
}

// 20_1: "Le soir, ils dînent dans sa cabane. Il y a du lait, du fromage et du
// pain. « Demain, mon neveu va en Provence. »"
void shepherdsHut(Canvas& c, Dice& d) {
    const int W = c.w(), H = c.h(), ground = H * 62 / 100;
    c.sky(ground, {90, 110, 170}, {240, 180, 140}, 5);
    mountain(c, W * 30 / 100, ground + 4, 160, H * 50 / 100, {110, 100, 110});
    mountain(c, W * 80 / 100, ground + 4, 140, H * 42 / 100, {110, 100, 110});
    c.rect(0, ground, W, H, {90, 140, 70});
    // The stone hut with smoke from its chimney; sheep in their pen.
    c.rect(W * 56 / 100, ground - 32, W * 88 / 100, ground + 6, kStone);
    c.poly({{W * 0.54, ground - 32.0}, {W * 0.9, ground - 32.0}, {W * 0.72, ground - 50.0}},
           kSlate);
    c.rect(W * 66 / 100, ground - 18, W * 72 / 100, ground + 6, kBrownDark);
    c.rect(W * 78 / 100, ground - 22, W * 84 / 100, ground - 14, kLamp);
    c.rect(W * 82 / 100, ground - 56, W * 85 / 100, ground - 44, kStoneDark);
    for (int k = 0; k < 4; ++k) {
        c.circle(W * 84 / 100 + k * 3, ground - 60 - k * 6, 3 + k, {200, 200, 210});
    }
    c.rect(W * 90 / 100, ground, W, ground + 1, kBrownDark);
    for (int k = 0; k < 3; ++k) {
        sheep(c, W * 92 / 100 + k * 6, ground + 12 + (k % 2) * 4, 10);
    }
    // The table outside: milk, cheese, bread; Gaspard and the children.
    table(c, W * 16 / 100, W * 50 / 100, H * 80 / 100, H - 2);
    c.rect(W * 20 / 100, H * 80 / 100 - 8, W * 20 / 100 + 5, H * 80 / 100, kWhite);
    c.ellipse(W * 30 / 100, H * 80 / 100 - 2, 7, 3, {240, 210, 120});
    c.ellipse(W * 42 / 100, H * 80 / 100 - 3, 9, 3, {200, 150, 80});
    Look g;
    g.hair = kHairWhite;
    g.beard = true;
    g.style = Hair::Wide;
    g.hat = {70, 50, 40};
    g.top = {120, 100, 70};
    person(c, W * 8 / 100, H - 2, 58, g, Arms::Wave);
    person(c, W * 24 / 100, H + 6, 40, maravel());
    person(c, W * 42 / 100, H + 6, 38, lou());
    dog(c, W * 58 / 100, H - 4, 18, -1, false, kWhite, {170, 170, 170});  // the big white dog
    (void)d;
}

// 20_2: "Pistache et le gros chien blanc sont amis. Ils dorment devant la
// porte."
void twoDogsAsleep(Canvas& c, Dice& d) {
    const int W = c.w(), H = c.h();
    c.rect(0, 0, W, H, kStone);
    for (int y = 3; y < H; y += 7) {
        for (int x = (y / 7) % 2 * 6; x < W; x += 12) {
            c.rect(x, y, x + 1, y + 7, kStoneDark);
        }
        c.rect(0, y, W, y + 1, kStoneDark);
    }
    c.rect(W * 40 / 100, 4, W * 60 / 100, H - 8, kBrownDark);  // the hut's door
    c.rect(0, H - 8, W, H, {110, 150, 80});
    dog(c, W * 44 / 100, H - 2, 34, 1, true, kWhite, {170, 170, 170});
    dog(c, W * 60 / 100, H - 2, 18, -1, true);
    person(c, W * 84 / 100, H, 46, maravel());
    (void)d;
}

// 21_1: "Aujourd'hui, c'est jour de marché ... des dizaines de stands. Les
// couleurs sont magnifiques. Ça sent le melon et le basilic."
void provenceMarket(Canvas& c, Dice& d) {
    const int W = c.w(), H = c.h();
    c.sky(H / 3, {80, 150, 240}, {170, 210, 250}, 3);
    // Stone houses with orange roofs and the church tower behind.
    for (int k = 0; k < 8; ++k) {
        c.rect(k * 32, H / 6 + (k % 3) * 4, k * 32 + 30, H * 60 / 100, {230, 210, 170});
        c.rect(k * 32, H / 6 + (k % 3) * 4 - 3, k * 32 + 30, H / 6 + (k % 3) * 4, kTile);
        window(c, k * 32 + 8, H / 4 + (k % 3) * 4, 5, 7, kDark, {80, 140, 120});
    }
    church(c, W * 44 / 100, H * 30 / 100, 18, 42, {230, 210, 170}, kTile);
    // Plane trees shading the square.
    planeTree(c, W * 12 / 100, H * 60 / 100, 36);
    planeTree(c, W * 88 / 100, H * 60 / 100, 36);
    c.rect(0, H * 60 / 100, W, H, {220, 200, 160});
    lorry(c, W * 66 / 100, H * 64 / 100, 46, kRed, {210, 200, 170}, -1);  // Julien's, parked
    // The stalls: melons, tomatoes, apricots, olives, lavender bags.
    const Rgb awn[] = {{220, 60, 60}, {240, 200, 60}, {60, 140, 200}};
    for (int k = 0; k < 3; ++k) {
        int x = 14 + k * 76;
        c.rect(x, H * 56 / 100, x + 64, H * 62 / 100, awn[k]);
        c.rect(x, H * 76 / 100, x + 64, H * 90 / 100, kWood);
        c.rect(x + 2, H * 62 / 100, x + 3, H * 76 / 100, kWood);
        c.rect(x + 61, H * 62 / 100, x + 62, H * 76 / 100, kWood);
    }
    for (int k = 0; k < 5; ++k) {
        c.circle(22 + k * 11, H * 74 / 100, 5, k % 2 ? kYellow : Rgb{200, 220, 120});  // melons
        c.circle(96 + k * 11, H * 74 / 100, 4, k % 2 ? kRed : kOrange);        // tomatoes, apricots
        c.ellipse(172 + k * 11, H * 75 / 100, 5, 3, kWhite);                   // bowls
        c.ellipse(172 + k * 11, H * 74 / 100, 4, 2, k % 2 ? kBlack : kOlive);  // olives
    }
    person(c, W * 36 / 100, H - 2, 40, maravel());
    person(c, W * 64 / 100, H - 2, 38, lou(), Arms::Forward);
    dog(c, W * 50 / 100, H - 2, 12, 1);
    (void)d;
}

// 21_2: "Maravel plie les genoux. Il lance. La boule roule, roule, roule ...
// Et elle s'arrête contre le bouchon !"
void petanque(Canvas& c, Dice& d) {
    const int W = c.w(), H = c.h(), ground = H * 45 / 100;
    c.sky(ground, {80, 150, 240}, {190, 220, 250}, 3);
    for (int k = 0; k < 3; ++k) {
        planeTree(c, 30 + k * 90, ground + 8, 40);
    }
    c.rect(0, ground, W, H, {214, 194, 150});
    for (int k = 0; k < 60; ++k) {  // gravel
        c.set(d.roll(W), ground + d.roll(H - ground), {190, 170, 130});
    }
    // The players watching; Marius with his cap and grey moustache.
    Look m;
    m.style = Hair::Cap;
    m.hat = {40, 60, 120};
    m.moustache = true;
    m.top = {230, 230, 220};
    m.legs = {90, 80, 70};
    person(c, W * 74 / 100, ground + 40, 80, m, Arms::BothUp);
    Look p = m;
    p.top = {140, 180, 210};
    p.hat = {200, 200, 190};
    person(c, W * 88 / 100, ground + 36, 76, p, Arms::Wave);
    person(c, W * 58 / 100, ground + 34, 56, lou(), Arms::BothUp);
    // Maravel, knees bent, arm still forward.
    Look mv = maravel();
    person(c, W * 16 / 100, H - 10, 74, mv, Arms::Forward);
    // The boule against the little jack, close up.
    c.circle(W * 52 / 100, H * 86 / 100, 9, {150, 156, 168});
    c.circle(W * 52 / 100 - 3, H * 86 / 100 - 3, 3, {210, 214, 222});
    c.circle(W * 60 / 100, H * 88 / 100, 4, {220, 160, 60});                          // the bouchon
    c.line(W * 20 / 100, H * 94 / 100, W * 45 / 100, H * 88 / 100, {190, 170, 130});  // its track
    dog(c, W * 34 / 100, ground + 30, 16, 1);
}

// 23_1: "Elle regarde la dernière croix, dans la mer. Elle a beaucoup de
// rayons." The map's south coast, and the ice creams in their hands.
void lastCross(Canvas& c, Dice& d) {
    const int W = c.w(), H = c.h();
    c.rect(0, 0, W, H, {222, 206, 160});
    paperSheet(c, 8, 4, W - 8, H - 6, kPaper);
    // Only the south of the map fits: Provence, the sea, and the island.
    const double s = std::min((W - 16) / 0.62, (H - 10) / 0.36);
    MapFrame f{8 - 0.5 * s, 4 - 0.7 * s, s, s};
    c.rect(8, 4, W - 8, H - 6, {190, 214, 230});  // the sea, in blue pencil
    mapOf(c, f, {214, 224, 180}, {110, 150, 200}, 11, true, kRed);
    c.rect(0, 0, 8, H, {222, 206, 160});
    c.rect(W - 8, 0, W, H, {222, 206, 160});
    c.rect(0, H - 6, W, H, {222, 206, 160});
    // An ice cream melting a little at the edge.
    c.poly({{W * 0.06, H * 0.6}, {W * 0.14, H * 0.6}, {W * 0.1, H + 0.0}}, kOrange);
    c.circle(W * 10 / 100, H * 55 / 100, 10, kPink);
    c.circle(W * 10 / 100 + 3, H * 48 / 100, 8, kWhite);
    (void)d;
}

// 25_1: "Le ferry est immense. Il est blanc, avec sept étages ... Marco ...
// « Bienvenue à bord ! Suivez-moi ! »"
void ferryAtMarseille(Canvas& c, Dice& d) {
    const int W = c.w(), H = c.h(), quay = H * 80 / 100;
    c.sky(quay, kSkyHigh, kSkyLow);
    // Notre-Dame de la Garde on its hill, far behind.
    hill(c, -10, W * 0.35, H * 50 / 100, H * 20 / 100, {150, 140, 110});
    c.rect(W * 12 / 100, H * 22 / 100, W * 16 / 100, H * 32 / 100, {230, 220, 200});
    c.rect(W * 13 / 100, H * 18 / 100, W * 15 / 100, H * 22 / 100, kGold);
    sea(c, H * 50 / 100, quay, d);
    // The huge white ferry: seven decks of windows and a funnel.
    const int x0 = W * 26 / 100, x1 = W * 98 / 100;
    c.poly({{x0 + 0.0, quay - 30.0},
            {x1 + 0.0, quay - 36.0},
            {x1 - 10.0, quay + 0.0},
            {x0 + 10.0, quay + 0.0}},
           kWhite);
    c.rect(x0 + 4, quay - 30, x1 - 4, quay - 27, {40, 70, 140});
    for (int deck = 0; deck < 7; ++deck) {
        int y = quay - 36 - deck * 11, inset = 6 + deck * 5;
        c.rect(x0 + inset, y - 10, x1 - inset, y, kWhite);
        for (int x = x0 + inset + 3; x < x1 - inset - 4; x += 6) {
            c.rect(x, y - 7, x + 3, y - 4, {60, 90, 130});
        }
    }
    c.rect(W * 66 / 100, quay - 126, W * 74 / 100, quay - 110, kRed);
    c.rect(W * 66 / 100, quay - 130, W * 74 / 100, quay - 126, kDark);
    c.rect(0, quay, W, H, kStoneDark);
    // Marco in white at the foot of the gangway, waving.
    c.line(W * 30 / 100, quay, W * 40 / 100, quay - 26, kGrey, 2);
    Look m;
    m.style = Hair::Cap;
    m.hat = kWhite;
    m.top = kWhite;
    m.legs = kWhite;
    person(c, W * 28 / 100, H - 2, 50, m, Arms::Wave);
    person(c, W * 14 / 100, H - 2, 40, maravel());
    person(c, W * 6 / 100, H - 2, 38, lou(), Arms::Hold);
    dog(c, W * 6 / 100, H - 24, 10, 1);
}

// 26_1: "« Tu veux que je frappe ? » demande Lou." The keeper's house with blue
// shutters, the washing in the wind, the white lighthouse on the rocks.
void keepersHouse(Canvas& c, Dice& d) {
    const int W = c.w(), H = c.h(), hz = H * 50 / 100;
    c.sky(hz, kSkyHigh, kSkyLow);
    sea(c, hz, H * 70 / 100, d);
    c.poly({{0.0, H * 0.66},
            {W * 0.3, H * 0.58},
            {W * 0.7, H * 0.56},
            {W + 0.0, H * 0.62},
            {W + 0.0, H + 0.0},
            {0.0, H + 0.0}},
           {150, 140, 120});
    // The white lighthouse at the very end of the cape.
    lighthouse(c, W * 84 / 100, H * 60 / 100, H * 48 / 100, false, false, kSky);
    // The house, blue shutters and blue door; the washing line.
    const int x0 = W * 18 / 100, x1 = W * 60 / 100, top = H * 52 / 100, base = H * 90 / 100;
    c.rect(x0, top, x1, base, {236, 228, 210});
    c.poly({{x0 - 4.0, top + 0.0},
            {x1 + 4.0, top + 0.0},
            {x1 - 6.0, top - 16.0},
            {x0 + 6.0, top - 16.0}},
           kTile);
    window(c, x0 + 10, top + 10, 10, 12, kDark, kShutter);
    window(c, x1 - 20, top + 10, 10, 12, kDark, kShutter);
    c.rect((x0 + x1) / 2 - 8, base - 28, (x0 + x1) / 2 + 8, base, kShutter);
    c.line(x1 + 6, H * 62 / 100, W * 74 / 100, H * 60 / 100, kDark);
    const Rgb wash[] = {kWhite, kRed, kBlue, kYellow};
    for (int k = 0; k < 4; ++k) {
        c.rect(x1 + 10 + k * 8, H * 62 / 100 - k / 2, x1 + 16 + k * 8, H * 62 / 100 + 8 - k / 2,
               wash[k]);
    }
    person(c, (x0 + x1) / 2 + 20, H - 4, 50, maravel());
    person(c, (x0 + x1) / 2 + 34, H - 4, 48, lou(), Arms::Forward);
    dog(c, (x0 + x1) / 2 + 48, H - 4, 12, -1);
    seagull(c, W * 40 / 100, H / 6);
}

// 26_2: "La chanson s'arrête. Un grand silence tombe sur la maison." The music
// box on the table; the lighthouse paintings on the walls.
void musicBox(Canvas& c, Dice& d) {
    const int W = c.w(), H = c.h();
    const int floor = room(c, {230, 220, 200}, {170, 130, 90}, 0.84);
    lighthousePainting(c, W * 6 / 100, H * 10 / 100, W * 22 / 100, H * 38 / 100, d);
    lighthousePainting(c, W * 78 / 100, H * 8 / 100, W * 96 / 100, H * 40 / 100, d);
    table(c, W * 30 / 100, W * 70 / 100, floor - 30, floor + 10);
    // The little wooden music box, open, its key turned.
    c.rect(W * 44 / 100, floor - 44, W * 56 / 100, floor - 30, {150, 60, 50});
    c.rect(W * 44 / 100, floor - 46, W * 56 / 100, floor - 44, kGold);
    c.poly({{W * 0.44, floor - 46.0},
            {W * 0.56, floor - 46.0},
            {W * 0.58, floor - 62.0},
            {W * 0.46, floor - 62.0}},
           {170, 80, 60});
    c.rect(W * 57 / 100, floor - 40, W * 60 / 100, floor - 38, kGold);
    // Yann and Maravel sitting still, in the silence.
    sitting(c, W * 22 / 100, floor + 14, 86, yann(), 1);
    sitting(c, W * 80 / 100, floor + 14, 62, maravel(), -1);
    person(c, W * 90 / 100, floor + 14, 60, lou());
}

// 26_3: "Il donne le téléphone à Yann. Yann le tient avec ses deux mains.
// Pendant un moment, il ne dit rien."
void yannOnThePhone(Canvas& c, Dice& d) {
    const int W = c.w(), H = c.h();
    room(c, {230, 220, 200}, {170, 130, 90}, 0.9);
    c.rect(W * 70 / 100, H * 12 / 100, W * 94 / 100, H * 56 / 100, kSkyLow);  // window on the sea
    sea(c, H * 40 / 100, H * 56 / 100, d, kSea, kSeaLight, W * 70 / 100, W * 94 / 100);
    // Yann, close up, the phone held in both hands, eyes closed.
    const int x = W / 2;
    c.rect(x - 34, H * 60 / 100, x + 34, H, yann().top);
    c.circle(x, H * 36 / 100, 26, yann().skin);
    c.ellipse(x, H * 22 / 100, 26, 12, kHairWhite);
    c.ellipse(x, H * 52 / 100, 22, 16, kHairWhite);
    c.rect(x - 12, H * 34 / 100, x - 4, H * 34 / 100 + 2, kBrownDark);  // closed eyes
    c.rect(x + 6, H * 34 / 100, x + 14, H * 34 / 100 + 2, kBrownDark);
    c.rect(x + 22, H * 30 / 100, x + 30, H * 52 / 100, kDark);  // the phone
    c.rect(x + 16, H * 46 / 100, x + 34, H * 56 / 100, yann().skin);
    c.rect(x + 30, H * 48 / 100, x + 40, H * 58 / 100, yann().skin);
    // The children watching, side by side.
    person(c, W * 14 / 100, H + 20, 90, maravel());
    person(c, W * 86 / 100, H + 20, 86, lou(), Arms::Hold);
}

// 26_4: "La lumière tourne au-dessus de la mer. « Celle-là, c'est pour la
// Corse ... »" The lighthouse lit again at night.
void corsicanLightAtNight(Canvas& c, Dice& d) {
    const int W = c.w(), H = c.h(), hz = H * 62 / 100;
    c.sky(hz, kNight, kNightLow);
    stars(c, hz, d, 80);
    sea(c, hz, H, d, {20, 40, 80}, {50, 80, 130});
    c.poly({{0.0, H * 0.8},
            {W * 0.25, H * 0.7},
            {W * 0.45, H * 0.72},
            {W * 0.5, H + 0.0},
            {0.0, H + 0.0}},
           {40, 40, 50});
    const int lx = W * 24 / 100, top = H * 70 / 100 - H * 55 / 100;
    beam(c, lx, top - 5, W, 16, {250, 236, 150});
    beam(c, lx, top - 5, W, 6, kLamp);
    lighthouse(c, lx, H * 70 / 100, H * 55 / 100, true, false, kNight);
    // Three small figures on the gallery.
    for (int k = 0; k < 3; ++k) {
        c.rect(lx - 9 + k * 8, top - 4 - (k == 0 ? 3 : 0), lx - 7 + k * 8, top, kBlack);
        c.circle(lx - 8 + k * 8, top - 6 - (k == 0 ? 3 : 0), 1.5, kBlack);
    }
    // The light's path on the water.
    for (int k = 0; k < 12; ++k) {
        c.rect(W * 50 / 100 + k * 8, hz + 4 + k * 2, W * 50 / 100 + k * 8 + 6, hz + 5 + k * 2,
               kLamp);
    }
}

// 27_1: "« Tu es en retard, Yann », dit enfin Jeanne. Sa voix tremble, mais
// elle sourit." On the quay of the village, everybody there.
void reunion(Canvas& c, Dice& d) {
    const int W = c.w(), H = c.h(), hz = H * 42 / 100;
    c.sky(hz, {70, 60, 120}, kDusk, 5);
    sea(c, hz, H * 60 / 100, d, {50, 70, 120}, {110, 110, 160});
    // The old lighthouse far on its headland, still dark.
    c.poly({{W * 0.72, hz + 2.0}, {W * 0.85, hz - 4.0}, {W + 0.0, hz - 2.0}, {W + 0.0, hz + 4.0}},
           {60, 56, 70});
    lighthouse(c, W * 88 / 100, hz - 3, H * 24 / 100, false, true, kDusk);
    boat(c, W * 30 / 100, hz + 14, 12, kRed);
    c.rect(0, H * 60 / 100, W, H, kStoneDark);  // the quay
    // The villagers in a row.
    const Rgb tops[] = {kRed, kGreen, kOrange, kBlue, {120, 60, 120}, kYellow};
    for (int k = 0; k < 8; ++k) {
        Look v;
        v.top = tops[k % 6];
        v.hair = k % 3 ? kHair : kHairWhite;
        person(c, 8 + k * 12, H * 74 / 100, 34, v);
    }
    van(c, W * 66 / 100, H * 76 / 100, 60, {70, 130, 200}, -1);
    // Jeanne, her red scarf in the wind, facing Yann.
    person(c, W * 38 / 100, H - 4, 92, mamie(true));
    c.line(W * 38 / 100 - 10, H - 80, W * 38 / 100 - 26, H - 84, kRed, 3);
    Look y = yann();
    y.top = {80, 100, 140};
    person(c, W * 58 / 100, H - 4, 104, y);
    person(c, W * 80 / 100, H - 4, 60, lou(), Arms::Hold);
    person(c, W * 90 / 100, H - 4, 62, maravel());
    dog(c, W * 72 / 100, H - 4, 14, -1);
}

void drawScene(Canvas& c, int chapter, int number) {
    Dice d(static_cast<unsigned>(chapter * 31 + number));
    switch (chapter * 10 + number) {
        case 11:
            villageAndLighthouse(c, d);
            break;
        case 12:
            mamiesHouse(c, d);
            break;
        case 13:
            beach(c, d);
            break;
        case 21:
            lousHouse(c, d);
            break;
        case 22:
            spiralStairs(c, d);
            break;
        case 23:
            lampRoom(c, d);
            break;
        case 24:
            viewFromTheTop(c, d);
            break;
        case 25:
            onTheBalcony(c, d);
            break;
        case 31:
            runningHomeInTheRain(c, d);
            break;
        case 41:
            mamieReadsTheLetter(c, d);
            break;
        case 42:
            mapOfFrance(c, d);
            break;
        case 43:
            pistacheGuardsTheCakes(c, d);
            break;
        case 44:
            mamieAtNight(c, d);
            break;
        case 51:
            rennesTimberHouses(c, d);
            break;
        case 52:
            bookshop(c, d);
            break;
        case 53:
            campNight(c, d);
            break;
        case 61:
            merlinsFountain(c, d);
            break;
        case 71:
            chatNoirInn(c, d);
            break;
        case 81:
            stormComing(c, d);
            break;
        case 82:
            barnInTheStorm(c, d);
            break;
        case 83:
            inTheStraw(c, d);
            break;
        case 84:
            farmerAndLamb(c, d);
            break;
        case 85:
            farmKitchen(c, d);
            break;
        case 91:
            loireRiver(c, d);
            break;
        case 92:
            insideTheVan(c, d);
            break;
        case 101:
            paulsPhoneCall(c, d);
            break;
        case 111:
            auntSophie(c, d);
            break;
        case 121:
            museumShip(c, d);
            break;
        case 131:
            fleaMarket(c, d);
            break;
        case 141:
            maraisStreet(c, d);
            break;
        case 151:
            lyon(c, d);
            break;
        case 172:
            cowInTheMeadow(c, d);
            break;
        case 181:
            mountainPath(c, d);
            break;
        case 191:
            snowstorm(c, d);
            break;
        case 201:
            shepherdsHut(c, d);
            break;
        case 202:
            twoDogsAsleep(c, d);
            break;
        case 211:
            provenceMarket(c, d);
            break;
        case 212:
            petanque(c, d);
            break;
        case 231:
            lastCross(c, d);
            break;
        case 251:
            ferryAtMarseille(c, d);
            break;
        case 261:
            keepersHouse(c, d);
            break;
        case 262:
            musicBox(c, d);
            break;
        case 263:
            yannOnThePhone(c, d);
            break;
        case 264:
            corsicanLightAtNight(c, d);
            break;
        case 271:
            reunion(c, d);
            break;
        default:  // a picture the book does not place: an empty page
            c.rect(0, 0, c.w(), c.h(), kPaper);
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
