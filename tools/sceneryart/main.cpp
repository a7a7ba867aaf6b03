// fernwick-sceneryart OUTPUT_DIR: draws the trails, the sky, the scenery (cloud, props,
// backdrop) and the cutscene pictures into OUTPUT_DIR/sprites in the game's flat palette.
// Sheet layouts match the metadata texts in assets/art/ (the ring sheet is cut by its
// tunables: 5 columns, 1 row).
#include "Palette.h"

#include <cmath>
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

namespace {

// Path pieces of 128: the band runs through the cell centre; white, tinted by the trail colour.
bool boxPath(const std::string& out) {
    Raster canvas(384, 128);
    const float c = 64.0f, band = 30.0f;
    Frame end(canvas, 0, 0, 128, 128);  // from the centre to the right edge
    end.line(c, c, 128.0f, c, band, kWhite);
    end.circle(c, c, 22.0f, kWhite);
    Frame mid(canvas, 1, 0, 128, 128);  // across
    mid.line(-8.0f, c, 136.0f, c, band, kWhite);
    Frame turn(canvas, 2, 0, 128, 128);  // from the bottom edge to the right edge
    turn.line(c, 136.0f, c, c, band, kWhite);
    turn.line(c, c, 136.0f, c, band, kWhite);
    return canvas.savePng(out + "/sprites/Trail_BoxPath.png");
}

// Points right, the way the box was pushed; a push up turns it a quarter.
bool arrow(const std::string& out) {
    Raster canvas(64, 64);
    Frame picture(canvas);
    picture.polygon({{8, 22}, {34, 22}, {34, 8}, {58, 32}, {34, 56}, {34, 42}, {8, 42}}, kInk);
    picture.polygon({{13, 27}, {39, 27}, {39, 19}, {51, 32}, {39, 45}, {39, 37}, {13, 37}}, kWhite);
    return canvas.savePng(out + "/sprites/Trail_Arrow.png");
}

// The idle ring, one cell per idle turn: a ring of five beads, one more lit each turn.
bool boxRing(const std::string& out) {
    Raster canvas(640, 128);
    for (int frame = 0; frame < 5; ++frame) {
        Frame cell(canvas, frame, 0, 128, 128);
        cell.ring(64, 64, 58, 52, alpha(kWhite, 0.55f));
        for (int bead = 0; bead < 5; ++bead) {
            const float a = kPi / 2.0f - 2.0f * kPi * static_cast<float>(bead) / 5.0f;
            const float x = 64.0f + 55.0f * std::cos(a), y = 64.0f - 55.0f * std::sin(a);
            cell.circle(x, y, 8.0f, bead <= frame ? kWhite : alpha(kWhite, 0.25f));
        }
    }
    return canvas.savePng(out + "/sprites/Trail_BoxRing.png");
}

// A plate's ring, 4 x 2 cells of 128: "Start" 0-3 spreads out, "Idle" 4-7 breathes.
bool plateRing(const std::string& out) {
    Raster canvas(512, 256);
    for (int frame = 0; frame < 8; ++frame) {
        Frame cell(canvas, frame % 4, frame / 4, 128, 128);
        const float t = static_cast<float>(frame % 4) / 3.0f;
        if (frame < 4) {
            cell.ring(64, 64, 36.0f + 24.0f * t, 28.0f + 24.0f * t, alpha(kWhite, 0.4f + 0.6f * t));
        } else {
            const float breath = 0.5f + 0.5f * std::sin(t * kPi);
            cell.ring(64, 64, 60.0f - 2.0f * breath, 52.0f - 2.0f * breath, alpha(kWhite, 0.8f + 0.2f * breath));
        }
    }
    return canvas.savePng(out + "/sprites/PressurePlateVFX_SS.png");
}

// The sky quad is coloured by its shader; its texture is plain white.
bool sky(const std::string& out) {
    Raster canvas(16, 16);
    Frame picture(canvas);
    picture.rect(-2, -2, 20, 20, 0, kWhite);
    return canvas.savePng(out + "/sprites/SunMoon_Sky.png");
}

// Soft diagonal rows of dots over the sky, white, tinted faint by the tunables.
bool skyPattern(const std::string& out) {
    Raster canvas(512, 384);
    Frame picture(canvas);
    for (int row = 0; row < 12; ++row)
        for (int column = 0; column < 16; ++column) {
            const float x = static_cast<float>(column) * 32.0f + (row % 2 ? 16.0f : 0.0f) + 8.0f;
            const float y = static_cast<float>(row) * 32.0f + 16.0f;
            picture.circle(x, y, (row + column) % 3 == 0 ? 3.0f : 1.6f, alpha(kWhite, 0.8f));
        }
    return canvas.savePng(out + "/sprites/SunMoon_Pattern.png");
}

// 4 x 1 cells of 128, "Idle": the sun's rays turn; the moon's glow breathes.
bool sun(const std::string& out) {
    Raster canvas(512, 128);
    for (int frame = 0; frame < 4; ++frame) {
        Frame cell(canvas, frame, 0, 128, 128);
        const float turn = static_cast<float>(frame) * kPi / 24.0f;
        for (int ray = 0; ray < 12; ++ray) {
            const float a = turn + 2.0f * kPi * static_cast<float>(ray) / 12.0f;
            cell.line(64 + 40 * std::cos(a), 64 + 40 * std::sin(a), 64 + 58 * std::cos(a), 64 + 58 * std::sin(a), 7,
                      alpha(kYellow, 0.9f));
        }
        cell.circle(64, 64, 34, kOrange);
        cell.circle(58, 58, 24, alpha(kYellow, 0.6f));
    }
    return canvas.savePng(out + "/sprites/SunMoon_Sun.png");
}

bool moon(const std::string& out) {
    Raster canvas(512, 128);
    for (int frame = 0; frame < 4; ++frame) {
        Frame cell(canvas, frame, 0, 128, 128);
        const float glow = 0.5f + 0.5f * std::sin(static_cast<float>(frame) * kPi / 2.0f);
        cell.circle(64, 64, 50 + 4 * glow, alpha(kCream, 0.12f + 0.08f * glow));
        cell.circle(64, 64, 36, kCream);
        cell.circle(78, 54, 30, alpha(rgb(0x8D99AE), 0.35f));
        cell.circle(50, 74, 6, alpha(rgb(0x8D99AE), 0.5f));
        cell.circle(60, 48, 4, alpha(rgb(0x8D99AE), 0.5f));
    }
    return canvas.savePng(out + "/sprites/SunMoon_Moon.png");
}

bool dialogWindow(const std::string& out) {
    Raster canvas(1280, 360);
    Frame picture(canvas);
    picture.rect(8, 8, 1264, 344, 36, kInk);
    picture.rect(18, 18, 1244, 324, 28, kCream);
    picture.rect(18, 18, 1244, 14, 7, alpha(kOrange, 0.8f));
    return canvas.savePng(out + "/sprites/Cutscene_DialogWindow.png");
}

bool forwardIcon(const std::string& out) {
    Raster canvas(64, 64);
    Frame picture(canvas);
    picture.circle(32, 32, 28, kInk);
    picture.polygon({{24, 18}, {46, 32}, {24, 46}}, kOrange);
    return canvas.savePng(out + "/sprites/ui_cutscene_forward.png");
}

struct Disc {
    float x, y, r;
};

bool insideAny(const std::vector<Disc>& discs, float x, float y) {
    for (const Disc& d : discs)
        if ((x - d.x) * (x - d.x) + (y - d.y) * (y - d.y) <= d.r * d.r)
            return true;
    return false;
}

// One soft cloud, filled as a single union so its translucent puffs do not stack up; drawn
// over the board, it stays faint enough to read the cells through.
bool cloud(const std::string& out) {
    Raster canvas(256, 128);
    Frame picture(canvas);
    const std::vector<Disc> puffs = {{62, 80, 30}, {104, 58, 40}, {150, 52, 34}, {190, 76, 30}, {128, 84, 30}};
    auto body = [&](float x, float y) { return y <= 104.0f && insideAny(puffs, x, y); };
    picture.fill(body, alpha(kWhite, 0.5f));
    // A shaded underside, the same shape.
    picture.fill([&](float x, float y) { return y >= 84.0f && body(x, y); }, alpha(kSlate, 0.18f));
    return canvas.savePng(out + "/sprites/Cloud.png");
}

// 4 x 1 cells of 128, "Forward": a frog on a lily pad puffs its throat and lets it go.
bool frog(const std::string& out) {
    Raster canvas(512, 128);
    const float puff[] = {0.0f, 0.5f, 1.0f, 0.5f};
    for (int frame = 0; frame < 4; ++frame) {
        Frame cell(canvas, frame, 0, 128, 128);
        const float p = puff[frame];
        cell.circle(64, 84, 40, rgb(0x3F6B5C));
        cell.polygon({{64, 84}, {100, 64}, {106, 78}}, rgb(0x2F5347));
        cell.rect(34, 60 - p, 60, 40 + p, 20, kTeal);
        cell.rect(30, 88, 20, 10, 5, kTeal);
        cell.rect(78, 88, 20, 10, 5, kTeal);
        cell.circle(64, 88 - p, 10 + 6 * p, alpha(kYellow, 0.85f));
        cell.circle(46, 58 - p, 11, kTeal);
        cell.circle(82, 58 - p, 11, kTeal);
        cell.circle(46, 57 - p, 7, kCream);
        cell.circle(82, 57 - p, 7, kCream);
        cell.circle(47, 57 - p, 3.5f, kInk);
        cell.circle(81, 57 - p, 3.5f, kInk);
        cell.line(56, 76 - p, 72, 76 - p, 2.5f, rgb(0x2F5347));
    }
    return canvas.savePng(out + "/sprites/EnvironmentProp_Frog.png");
}

// 4 x 1 cells of 128, "Forward": a fish swims on the spot, its tail swinging, a bubble rising.
bool fish(const std::string& out) {
    Raster canvas(512, 128);
    for (int frame = 0; frame < 4; ++frame) {
        Frame cell(canvas, frame, 0, 128, 128);
        const float swing = 10.0f * std::sin(static_cast<float>(frame) * kPi / 2.0f);
        cell.ring(64, 70, 54, 50, alpha(kBlue, 0.35f));
        cell.polygon({{84, 70}, {112, 52 + swing}, {108, 70 + swing * 0.5f}, {112, 88 + swing}}, kRed);
        cell.rect(22, 50, 72, 40, 20, kOrange);
        cell.polygon({{50, 52}, {62, 36}, {74, 52}}, kRed);
        cell.circle(70, 64, 6, alpha(kCream, 0.8f));
        cell.circle(56, 78, 4, alpha(kCream, 0.8f));
        cell.circle(36, 64, 5, kCream);
        cell.circle(35, 64, 2.5f, kInk);
        const float rise = static_cast<float>(frame) * 9.0f;
        cell.ring(22, 42 - rise, 5, 3, alpha(kCream, 1.0f - 0.2f * static_cast<float>(frame)));
    }
    return canvas.savePng(out + "/sprites/EnvironmentProp_Fish.png");
}

// The backdrop, drawn at half size and shown at the screen's size just in front of the sky:
// hills, trees and flowers at the sides and along the bottom, around the board. The middle
// stays clear, so the sky shows through and the board covers nothing of it but its walls.
bool backdrop(const std::string& out) {
    Raster canvas(640, 360);
    Frame picture(canvas);
    // The board area of the widest shipped board, less its wall ring.
    auto around = [](float x, float y) { return !(x > 86.0f && x < 554.0f && y < 314.0f); };
    auto hills = [&](float base, float height, float wave, float shift, Colour colour) {
        picture.fill([=](float x, float y) {
            // Rising only in the side margins, so no hill meets the board's edge.
            const float side = std::fmax(0.0f, std::fmax(1.0f - x / 90.0f, (x - 550.0f) / 90.0f));
            const float top = base - height * std::pow(side, 1.5f) * (0.8f + 0.2f * std::sin(x / wave + shift));
            return y >= top && around(x, y);
        }, colour);
    };
    hills(330, 150, 24, 0.6f, alpha(kSlate, 0.8f));
    hills(350, 110, 18, 2.3f, rgb(0x7FA99A));
    hills(362, 60, 14, 4.1f, kTeal);
    const float trees[][3] = {{22, 217, 1.0f}, {46, 266, 0.8f}, {616, 221, 1.0f}, {592, 271, 0.75f}};
    for (const auto& t : trees) {
        const float k = t[2];
        picture.line(t[0], t[1], t[0], t[1] + 30 * k, 5 * k, kInk);
        picture.circle(t[0], t[1] - 6 * k, 16 * k, rgb(0x3F6B5C));
        picture.circle(t[0] - 5 * k, t[1] - 11 * k, 7 * k, alpha(kTeal, 0.8f));
    }
    const float flowers[][2] = {{14, 322}, {44, 338}, {70, 326}, {596, 330}, {624, 318}, {566, 344}};
    for (int i = 0; i < 6; ++i) {
        const Colour petal = i % 2 ? kYellow : kOrange;
        picture.circle(flowers[i][0], flowers[i][1], 4.5f, petal);
        picture.circle(flowers[i][0], flowers[i][1], 1.8f, kCream);
    }
    return canvas.savePng(out + "/sprites/Background_Backdrop.png");
}

// The cutscene portraits, 2 x 1 cells of 256: "Default" holds cell 0, "Talk" opens and closes
// the mouth (cell 1). Each sits on a card so it reads against the darkened screen.
// Inside the square [from, to]² with corners rounded by `radius`.
bool insideRounded(float x, float y, float from, float to, float radius) {
    if (x < from || x > to || y < from || y > to)
        return false;
    const float cx = std::fmax(from + radius, std::fmin(x, to - radius));
    const float cy = std::fmax(from + radius, std::fmin(y, to - radius));
    return (x - cx) * (x - cx) + (y - cy) * (y - cy) <= radius * radius;
}

template <class Draw>
bool portrait(const std::string& out, int number, Colour card, Draw draw) {
    Raster canvas(512, 256);
    Frame picture(canvas);
    for (int frame = 0; frame < 2; ++frame) {
        Frame cell(canvas, frame, 0, 256, 256);
        cell.rect(8, 8, 240, 240, 36, kInk);
        cell.rect(18, 18, 220, 220, 28, card);
        draw(cell, frame == 1);
        // The border again, over whatever the figure let spill past the card.
        const float left = 256.0f * static_cast<float>(frame);
        picture.fill([=](float x, float y) {
            return insideRounded(x - left, y, 8, 248, 36) && !insideRounded(x - left, y, 18, 238, 28);
        }, kInk);
    }
    return canvas.savePng(out + "/sprites/Cutscene_Portrait" + std::to_string(number) + ".png");
}

void mouth(Frame& cell, float x, float y, bool open) {
    if (open)
        cell.rect(x - 12, y - 6, 24, 16, 8, kInk);
    else
        cell.line(x - 12, y, x + 12, y, 4, kInk);
}

// 1: the keeper, the guide of the early levels: a slate hood, an orange scarf, a lantern.
bool keeper(const std::string& out) {
    return portrait(out, 1, rgb(0xF6EBD9), [](Frame& c, bool talk) {
        c.rect(58, 150, 140, 98, 40, kSlate);
        c.circle(128, 116, 70, kSlate);
        c.circle(128, 124, 50, kCream);
        c.rect(72, 168, 112, 24, 12, kOrange);
        c.circle(108, 116, 6, kInk);
        c.circle(148, 116, 6, kInk);
        c.line(96, 100, 116, 98, 4, rgb(0x6C7A91));
        c.line(140, 98, 160, 100, 4, rgb(0x6C7A91));
        mouth(c, 128, 146, talk);
        c.rect(196, 156, 30, 40, 8, kInk);
        c.rect(201, 162, 20, 28, 6, kYellow);
        c.line(211, 142, 211, 156, 4, kInk);
    });
}

// 2: the walker, as on the board: teal coat, cream face, red cap band.
bool walker(const std::string& out) {
    return portrait(out, 2, rgb(0xE3EEF0), [](Frame& c, bool talk) {
        c.rect(62, 160, 132, 90, 44, kTeal);
        c.circle(128, 122, 56, kCream);
        c.rect(76, 60, 104, 24, 12, kRed);
        c.circle(108, 122, 7, kInk);
        c.circle(148, 122, 7, kInk);
        mouth(c, 128, 152, talk);
    });
}

// 3: the frog, as the pond prop.
bool frogFace(const std::string& out) {
    return portrait(out, 3, rgb(0xE6F0E0), [](Frame& c, bool talk) {
        c.rect(46, 120, 164, 118, 56, kTeal);
        c.circle(128, 180, talk ? 34 : 24, alpha(kYellow, 0.85f));
        c.circle(86, 106, 30, kTeal);
        c.circle(170, 106, 30, kTeal);
        c.circle(86, 104, 19, kCream);
        c.circle(170, 104, 19, kCream);
        c.circle(88, 104, 9, kInk);
        c.circle(168, 104, 9, kInk);
        c.line(104, 150, 152, 150, 5, rgb(0x2F5347));
    });
}

// 4: the fish, as the pond prop, face on.
bool fishFace(const std::string& out) {
    return portrait(out, 4, rgb(0xDDE8F2), [](Frame& c, bool talk) {
        c.polygon({{128, 40}, {104, 84}, {152, 84}}, kRed);
        c.rect(60, 70, 136, 140, 64, kOrange);
        c.polygon({{64, 150}, {30, 124}, {36, 176}}, kRed);
        c.polygon({{192, 150}, {226, 124}, {220, 176}}, kRed);
        c.circle(100, 126, 16, kCream);
        c.circle(156, 126, 16, kCream);
        c.circle(102, 128, 8, kInk);
        c.circle(154, 128, 8, kInk);
        c.circle(128, 176, talk ? 14 : 8, kInk);
        c.ring(196, 66, 10, 7, alpha(kBlue, 0.7f));
        c.ring(214, 42, 7, 5, alpha(kBlue, 0.7f));
    });
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: fernwick-sceneryart OUTPUT_DIR\n");
        return 2;
    }
    const std::string out = argv[1];
    for (bool (*draw)(const std::string&) :
         {boxPath, arrow, boxRing, plateRing, sky, skyPattern, sun, moon, dialogWindow, forwardIcon, cloud, frog,
          fish, backdrop, keeper, walker, frogFace, fishFace})
        if (!draw(out))
            return 1;
    return 0;
}
