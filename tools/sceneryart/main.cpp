// fernwick-sceneryart OUTPUT_DIR: draws the trails, the sky and the cutscene pictures into
// OUTPUT_DIR/sprites in the game's flat palette. Sheet layouts match the metadata texts in
// assets/art/ (the ring sheet is cut by its tunables: 5 columns, 1 row).
#include "Canvas.h"

#include <cmath>
#include <cstdio>
#include <string>

namespace {

const Rgba kInk = hex("#2B2D42");
const Rgba kCream = hex("#EDF2F4");
const Rgba kOrange = hex("#F4A259");
const Rgba kYellow = hex("#F4E285");
const Rgba kWhite = hex("#FFFFFF");

constexpr float kPi = 3.14159265f;

Rgba withAlpha(Rgba colour, float alpha) {
    colour.a = alpha;
    return colour;
}

// Path pieces of 128: the band runs through the cell centre; white, tinted by the trail colour.
bool boxPath(const std::string& out) {
    Canvas canvas(384, 128);
    const float c = 64.0f, band = 30.0f;
    Cell end(canvas, 0, 0, 128, 128);  // from the centre to the right edge
    end.line(c, c, 128.0f, c, band, kWhite);
    end.circle(c, c, 22.0f, kWhite);
    Cell mid(canvas, 1, 0, 128, 128);  // across
    mid.line(-8.0f, c, 136.0f, c, band, kWhite);
    Cell turn(canvas, 2, 0, 128, 128);  // from the bottom edge to the right edge
    turn.line(c, 136.0f, c, c, band, kWhite);
    turn.line(c, c, 136.0f, c, band, kWhite);
    return canvas.savePng(out + "/sprites/Trail_BoxPath.png");
}

// Points right, the way the box was pushed; a push up turns it a quarter.
bool arrow(const std::string& out) {
    Canvas canvas(64, 64);
    canvas.polygon({{8, 22}, {34, 22}, {34, 8}, {58, 32}, {34, 56}, {34, 42}, {8, 42}}, kInk);
    canvas.polygon({{13, 27}, {39, 27}, {39, 19}, {51, 32}, {39, 45}, {39, 37}, {13, 37}}, kWhite);
    return canvas.savePng(out + "/sprites/Trail_Arrow.png");
}

// The idle ring, one cell per idle turn: a ring of five beads, one more lit each turn.
bool boxRing(const std::string& out) {
    Canvas canvas(640, 128);
    for (int frame = 0; frame < 5; ++frame) {
        Cell cell(canvas, frame, 0, 128, 128);
        cell.ring(64, 64, 58, 52, withAlpha(kWhite, 0.55f));
        for (int bead = 0; bead < 5; ++bead) {
            const float a = kPi / 2.0f - 2.0f * kPi * static_cast<float>(bead) / 5.0f;
            const float x = 64.0f + 55.0f * std::cos(a), y = 64.0f - 55.0f * std::sin(a);
            cell.circle(x, y, 8.0f, bead <= frame ? kWhite : withAlpha(kWhite, 0.25f));
        }
    }
    return canvas.savePng(out + "/sprites/Trail_BoxRing.png");
}

// A plate's ring, 4 x 2 cells of 128: "Start" 0-3 spreads out, "Idle" 4-7 breathes.
bool plateRing(const std::string& out) {
    Canvas canvas(512, 256);
    for (int frame = 0; frame < 8; ++frame) {
        Cell cell(canvas, frame % 4, frame / 4, 128, 128);
        const float t = static_cast<float>(frame % 4) / 3.0f;
        if (frame < 4) {
            cell.ring(64, 64, 36.0f + 24.0f * t, 28.0f + 24.0f * t, withAlpha(kWhite, 0.4f + 0.6f * t));
        } else {
            const float breath = 0.5f + 0.5f * std::sin(t * kPi);
            cell.ring(64, 64, 60.0f - 2.0f * breath, 52.0f - 2.0f * breath, withAlpha(kWhite, 0.8f + 0.2f * breath));
        }
    }
    return canvas.savePng(out + "/sprites/PressurePlateVFX_SS.png");
}

// The sky quad is coloured by its shader; its texture is plain white.
bool sky(const std::string& out) {
    Canvas canvas(16, 16);
    canvas.roundedRect(-2, -2, 20, 20, 0, kWhite);
    return canvas.savePng(out + "/sprites/SunMoon_Sky.png");
}

// Soft diagonal rows of dots over the sky, white, tinted faint by the tunables.
bool skyPattern(const std::string& out) {
    Canvas canvas(512, 384);
    for (int row = 0; row < 12; ++row)
        for (int column = 0; column < 16; ++column) {
            const float x = static_cast<float>(column) * 32.0f + (row % 2 ? 16.0f : 0.0f) + 8.0f;
            const float y = static_cast<float>(row) * 32.0f + 16.0f;
            canvas.circle(x, y, (row + column) % 3 == 0 ? 3.0f : 1.6f, withAlpha(kWhite, 0.8f));
        }
    return canvas.savePng(out + "/sprites/SunMoon_Pattern.png");
}

// 4 x 1 cells of 128, "Idle": the sun's rays turn; the moon's glow breathes.
bool sun(const std::string& out) {
    Canvas canvas(512, 128);
    for (int frame = 0; frame < 4; ++frame) {
        Cell cell(canvas, frame, 0, 128, 128);
        const float turn = static_cast<float>(frame) * kPi / 24.0f;
        for (int ray = 0; ray < 12; ++ray) {
            const float a = turn + 2.0f * kPi * static_cast<float>(ray) / 12.0f;
            cell.line(64 + 40 * std::cos(a), 64 + 40 * std::sin(a), 64 + 58 * std::cos(a), 64 + 58 * std::sin(a), 7,
                      withAlpha(kYellow, 0.9f));
        }
        cell.circle(64, 64, 34, kOrange);
        cell.circle(58, 58, 24, withAlpha(kYellow, 0.6f));
    }
    return canvas.savePng(out + "/sprites/SunMoon_Sun.png");
}

bool moon(const std::string& out) {
    Canvas canvas(512, 128);
    for (int frame = 0; frame < 4; ++frame) {
        Cell cell(canvas, frame, 0, 128, 128);
        const float glow = 0.5f + 0.5f * std::sin(static_cast<float>(frame) * kPi / 2.0f);
        cell.circle(64, 64, 50 + 4 * glow, withAlpha(kCream, 0.12f + 0.08f * glow));
        cell.circle(64, 64, 36, kCream);
        cell.circle(78, 54, 30, withAlpha(hex("#8D99AE"), 0.35f));
        cell.circle(50, 74, 6, withAlpha(hex("#8D99AE"), 0.5f));
        cell.circle(60, 48, 4, withAlpha(hex("#8D99AE"), 0.5f));
    }
    return canvas.savePng(out + "/sprites/SunMoon_Moon.png");
}

bool dialogWindow(const std::string& out) {
    Canvas canvas(1280, 360);
    canvas.roundedRect(8, 8, 1264, 344, 36, kInk);
    canvas.roundedRect(18, 18, 1244, 324, 28, kCream);
    canvas.roundedRect(18, 18, 1244, 14, 7, withAlpha(kOrange, 0.8f));
    return canvas.savePng(out + "/sprites/Cutscene_DialogWindow.png");
}

bool forwardIcon(const std::string& out) {
    Canvas canvas(64, 64);
    canvas.circle(32, 32, 28, kInk);
    canvas.polygon({{24, 18}, {46, 32}, {24, 46}}, kOrange);
    return canvas.savePng(out + "/sprites/ui_cutscene_forward.png");
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: fernwick-sceneryart OUTPUT_DIR\n");
        return 2;
    }
    const std::string out = argv[1];
    for (bool (*draw)(const std::string&) :
         {boxPath, arrow, boxRing, plateRing, sky, skyPattern, sun, moon, dialogWindow, forwardIcon})
        if (!draw(out))
            return 1;
    return 0;
}
