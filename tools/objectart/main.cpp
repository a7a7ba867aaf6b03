// fernwick-objectart OUTPUT_DIR: draws the pictures and sprite sheets of the pressure plate, the
// missile and its spawner, the patrol and its waypoint, the gamepad
// versions of the HUD icons, the hint window with its pages and the level-complete window.
// Flat shapes in the level art's palette; sheet layouts match the metadata texts in
// assets/art/objects/.
#include "HintPages.h"
#include "Palette.h"

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>

namespace {

using Draw = std::function<void(Frame&, int)>;

// A sheet of `count` cells of `size` in one row, each drawn by `draw` with its index.
bool sheet(const std::string& path, int count, int size, const Draw& draw) {
    Raster raster(count * size, size);
    for (int i = 0; i < count; ++i) {
        Frame f(raster, i, 0, size, size);
        draw(f, i);
    }
    return raster.savePng(path);
}

bool picture(const std::string& path, int width, int height, const std::function<void(Frame&)>& draw) {
    Raster raster(width, height);
    Frame f(raster, 0, 0, width, height);
    draw(f);
    return raster.savePng(path);
}

// The plate: 0-3 pressing down, 4 held down (reversed to rise).
void plate(Frame& f, int i) {
    const float press = static_cast<float>(std::min(i, 4)) / 4.0f;
    f.rect(14.0f, 14.0f, 100.0f, 100.0f, 18.0f, kDarkSlate);
    f.rect(22.0f, 22.0f - 4.0f * press, 84.0f, 84.0f, 14.0f, mix(kSlate, kTeal, press));
    f.ring(64.0f, 64.0f - 4.0f * press, 26.0f, 18.0f, mix(kCream, kYellow, press));
}

// The missile: a dart with a flickering tail, flying right.
void missile(Frame& f, int i) {
    const float flicker = 0.8f + 0.2f * std::sin(static_cast<float>(i) * kPi / 2.0f);
    f.polygon({{20.0f, 64.0f}, {44.0f, 50.0f}, {44.0f, 78.0f}}, alpha(kOrange, 0.8f * flicker));
    f.polygon({{8.0f + 6.0f * flicker, 64.0f}, {40.0f, 56.0f}, {40.0f, 72.0f}}, kYellow);
    f.rect(40.0f, 50.0f, 54.0f, 28.0f, 12.0f, kRed);
    f.polygon({{92.0f, 50.0f}, {120.0f, 64.0f}, {92.0f, 78.0f}}, kInk);
    f.circle(62.0f, 64.0f, 6.0f, kCream);
}

// The spawner: a squat cannon facing right; 0 at rest, 1-5 the recoil of a shot.
void spawner(Frame& f, int i) {
    const float kick = i == 0 ? 0.0f : std::sin(static_cast<float>(i) * kPi / 6.0f);
    f.ellipse(64.0f, 112.0f, 44.0f, 9.0f, alpha(kInk, 0.2f));
    f.rect(16.0f, 40.0f, 72.0f, 66.0f, 16.0f, kDarkSlate);
    f.rect(70.0f - 10.0f * kick, 50.0f, 46.0f, 30.0f, 8.0f, kInk);
    f.circle(44.0f, 72.0f, 14.0f, i > 0 && i < 3 ? kYellow : kOrange);
    if (i > 0 && i < 4)
        f.circle(118.0f, 65.0f, 10.0f - 2.0f * static_cast<float>(i), alpha(kYellow, 0.8f));
}

// The patrol: a round lantern on feet, 4 walking frames.
void patrol(Frame& f, int i) {
    const float step = std::sin(static_cast<float>(i) * kPi / 2.0f);
    f.ellipse(64.0f, 114.0f, 30.0f, 7.0f, alpha(kInk, 0.18f));
    f.ellipse(48.0f - 6.0f * step, 108.0f, 10.0f, 7.0f, kInk);
    f.ellipse(80.0f + 6.0f * step, 108.0f, 10.0f, 7.0f, kInk);
    f.circle(64.0f, 66.0f - 2.0f * std::fabs(step), 38.0f, kBlue);
    f.circle(64.0f, 62.0f - 2.0f * std::fabs(step), 22.0f, kYellow);
    f.circle(64.0f, 62.0f - 2.0f * std::fabs(step), 8.0f, kInk);
}

// A gamepad face button badge in the icon's lower right corner.
void badge(Frame& f, char letter) {
    f.circle(98.0f, 98.0f, 22.0f, kInk);
    f.circle(98.0f, 98.0f, 18.0f, letter == 'B' ? kRed : letter == 'X' ? kBlue : letter == 'Y' ? kYellow : kSlate);
    f.line(90.0f, 98.0f, 106.0f, 98.0f, 5.0f, kCream);
}

void iconBase(Frame& f) {
    f.circle(64.0f, 64.0f, 58.0f, alpha(kInk, 0.85f));
    f.ring(64.0f, 64.0f, 58.0f, 52.0f, kCream);
}

void hintGlyph(Frame& f) {
    f.circle(64.0f, 54.0f, 22.0f, kYellow);
    f.rect(54.0f, 72.0f, 20.0f, 16.0f, 4.0f, kCream);
}
void pauseGlyph(Frame& f) {
    f.rect(42.0f, 36.0f, 16.0f, 56.0f, 4.0f, kCream);
    f.rect(70.0f, 36.0f, 16.0f, 56.0f, 4.0f, kCream);
}
void restartGlyph(Frame& f) {
    f.arc(64.0f, 64.0f, 30.0f, 20.0f, 0.3f, 2.0f * kPi - 0.3f, kCream);
    f.polygon({{88.0f, 40.0f}, {98.0f, 66.0f}, {74.0f, 60.0f}}, kCream);
}
void undoGlyph(Frame& f) {
    f.arc(70.0f, 70.0f, 28.0f, 18.0f, -kPi / 2.0f, kPi / 2.0f, kCream);
    f.rect(40.0f, 88.0f, 30.0f, 10.0f, 3.0f, kCream);
    f.polygon({{24.0f, 47.0f}, {46.0f, 30.0f}, {46.0f, 64.0f}}, kCream);
    f.rect(44.0f, 42.0f, 26.0f, 10.0f, 3.0f, kCream);
}

bool icon(const std::string& path, void (*glyph)(Frame&), char letter) {
    return picture(path, kCell, kCell, [&](Frame& f) {
        iconBase(f);
        glyph(f);
        if (letter)
            badge(f, letter);
    });
}

// A window panel: a cream card with an ink border; `open` 0..1 unrolls it from the middle.
void panel(Frame& f, float open) {
    const float w = f.width(), h = f.height();
    const float half = 0.5f * h * std::max(open, 0.04f);
    f.rect(8.0f, 0.5f * h - half + 6.0f, w - 16.0f, 2.0f * half - 12.0f, 28.0f, kInk);
    f.rect(16.0f, 0.5f * h - half + 14.0f, w - 32.0f, std::max(2.0f * half - 28.0f, 1.0f), 22.0f, kSand);
    f.rect(0.0f, 0.5f * h - half, 22.0f, 2.0f * half, 10.0f, kOrange);
    f.rect(w - 22.0f, 0.5f * h - half, 22.0f, 2.0f * half, 10.0f, kOrange);
}

// A window sheet of 6 unrolling frames in one row (frame 5 fully open).
bool windowSheet(const std::string& path, int width, int height) {
    Raster raster(6 * width, height);
    for (int i = 0; i < 6; ++i) {
        Frame f(raster, i, 0, width, height);
        panel(f, static_cast<float>(i) / 5.0f);
    }
    return raster.savePng(path);
}

// Hint page 1: right and up run time forward, left and down run it back.
void hintTime(Frame& f) {
    f.rect(0.0f, 0.0f, f.width(), f.height(), 30.0f, alpha(kCream, 0.9f));
    auto arrow = [&](float x, float y, float dx, float dy, Colour c) {
        f.line(x, y, x + 70.0f * dx, y + 70.0f * dy, 16.0f, c);
        const float tx = x + 95.0f * dx, ty = y + 95.0f * dy;
        f.polygon({{tx, ty}, {tx - 30.0f * dx - 22.0f * dy, ty - 30.0f * dy - 22.0f * dx},
                   {tx - 30.0f * dx + 22.0f * dy, ty - 30.0f * dy + 22.0f * dx}},
                  c);
    };
    // Forward (left half): a clock with its hand turning one way.
    const float y = f.height() * 0.5f;
    for (int side = 0; side < 2; ++side) {
        const float cx = side == 0 ? f.width() * 0.27f : f.width() * 0.73f;
        const Colour c = side == 0 ? kTeal : kRed;
        f.circle(cx, y, 70.0f, kInk);
        f.circle(cx, y, 60.0f, kSand);
        f.line(cx, y, cx, y - 45.0f, 8.0f, kInk);
        f.arc(cx, y, 100.0f, 88.0f, side == 0 ? -kPi * 0.4f : kPi * 0.6f, side == 0 ? kPi * 0.4f : kPi * 1.4f, c);
        if (side == 0) {
            arrow(cx + 120.0f, y, 1.0f, 0.0f, c);
            arrow(cx, y - 120.0f, 0.0f, -1.0f, c);
        } else {
            arrow(cx - 120.0f, y, -1.0f, 0.0f, c);
            arrow(cx, y + 120.0f, 0.0f, 1.0f, c);
        }
    }
}

// Hint page 2: the Z key takes the last move back.
void hintUndo(Frame& f) {
    f.rect(0.0f, 0.0f, f.width(), f.height(), 30.0f, alpha(kCream, 0.9f));
    const float cx = f.width() * 0.3f, cy = f.height() * 0.5f;
    f.rect(cx - 80.0f, cy - 80.0f, 160.0f, 160.0f, 24.0f, kInk);
    f.rect(cx - 66.0f, cy - 74.0f, 132.0f, 132.0f, 18.0f, kSlate);
    // A "Z" drawn as three strokes.
    f.line(cx - 36.0f, cy - 40.0f, cx + 36.0f, cy - 40.0f, 14.0f, kCream);
    f.line(cx + 36.0f, cy - 40.0f, cx - 36.0f, cy + 30.0f, 14.0f, kCream);
    f.line(cx - 36.0f, cy + 30.0f, cx + 36.0f, cy + 30.0f, 14.0f, kCream);
    const float ux = f.width() * 0.68f;
    f.arc(ux, cy, 110.0f, 88.0f, -kPi * 0.5f, kPi * 0.5f, kTeal);
    f.polygon({{ux - 60.0f, cy - 99.0f}, {ux, cy - 150.0f}, {ux, cy - 48.0f}}, kTeal);
    f.rect(ux - 120.0f, cy + 88.0f, 120.0f, 22.0f, 6.0f, kTeal);
}

// The congratulation banner of the level-complete window: a ribbon with stars.
// The picture covers the whole window, so the ribbon keeps to its top edge, clear of the
// moves text and the buttons.
void congrats(Frame& f) {
    const float w = f.width();
    f.polygon({{90.0f, 14.0f}, {w - 90.0f, 14.0f}, {w - 115.0f, 44.0f}, {w - 90.0f, 74.0f}, {90.0f, 74.0f},
               {115.0f, 44.0f}},
              kRed);
    for (int i = 0; i < 3; ++i) {
        const float sx = w * (0.38f + 0.12f * static_cast<float>(i)), sy = 44.0f, r = i == 1 ? 24.0f : 17.0f;
        std::vector<std::pair<float, float>> star;
        for (int k = 0; k < 10; ++k) {
            const float rr = k % 2 ? r * 0.45f : r;
            const float a = -kPi / 2.0f + static_cast<float>(k) * kPi / 5.0f;
            star.emplace_back(sx + rr * std::cos(a), sy + rr * std::sin(a));
        }
        f.polygon(star, kYellow);
    }
}

// A paper kite on its string (the level-complete window's two side pictures).
// Drawn small in the outer corner of its cell: the cell is scaled over the window's buttons.
void kite(Frame& f) {
    f.polygon({{20.0f, 4.0f}, {36.0f, 22.0f}, {20.0f, 40.0f}, {4.0f, 22.0f}}, kOrange);
    f.polygon({{20.0f, 4.0f}, {36.0f, 22.0f}, {20.0f, 22.0f}}, kYellow);
    f.polygon({{20.0f, 22.0f}, {4.0f, 22.0f}, {20.0f, 40.0f}}, kRed);
    f.line(20.0f, 40.0f, 16.0f, 60.0f, 2.0f, kInk);
    f.polygon({{14.0f, 52.0f}, {20.0f, 49.0f}, {19.0f, 57.0f}}, kTeal);
}

// The level-complete character: 0-3 cheering (victory), 4-7 slumping (failure), 8-9 sighing.
void character(Frame& f, int i) {
    const float lift = i < 4 ? 10.0f * std::fabs(std::sin(static_cast<float>(i) * kPi / 4.0f)) : 0.0f;
    const float slump = i >= 4 && i < 8 ? 3.0f * static_cast<float>(i - 4) : i >= 8 ? 9.0f + static_cast<float>(i - 8) : 0.0f;
    const float base = 116.0f - lift;
    f.ellipse(64.0f, 116.0f, 30.0f, 7.0f, alpha(kInk, 0.18f));
    f.rect(36.0f, base - 60.0f + slump, 56.0f, 52.0f - slump, 22.0f, kTeal);
    f.rect(46.0f, base - 34.0f, 36.0f, 26.0f, 12.0f, kDarkTeal);
    f.circle(64.0f, base - 74.0f + slump, 24.0f, kCream);
    f.rect(42.0f, base - 62.0f + slump, 44.0f, 9.0f, 4.0f, kRed);
    f.circle(56.0f, base - 76.0f + slump + (i >= 4 ? 3.0f : 0.0f), 3.5f, kInk);
    f.circle(72.0f, base - 76.0f + slump + (i >= 4 ? 3.0f : 0.0f), 3.5f, kInk);
    if (i < 4) {
        f.line(38.0f, base - 50.0f, 24.0f, base - 92.0f, 9.0f, kTeal);
        f.line(90.0f, base - 50.0f, 104.0f, base - 92.0f, 9.0f, kTeal);
    }
}

// The level-complete buttons: next (a triangle), restart (a loop), menu (three bars), quit (a cross).
bool buttonIcon(const std::string& path, int kind) {
    return picture(path, kCell, kCell, [&](Frame& f) {
        iconBase(f);
        switch (kind) {
        case 0:
            f.polygon({{48.0f, 34.0f}, {96.0f, 64.0f}, {48.0f, 94.0f}}, kYellow);
            break;
        case 1:
            restartGlyph(f);
            break;
        case 2:
            for (int k = 0; k < 3; ++k)
                f.rect(36.0f, 38.0f + 22.0f * static_cast<float>(k), 56.0f, 10.0f, 4.0f, kCream);
            break;
        case 3:
            f.line(42.0f, 42.0f, 86.0f, 86.0f, 12.0f, kRed);
            f.line(86.0f, 42.0f, 42.0f, 86.0f, 12.0f, kRed);
            break;
        case 4:  // yes: a tick
            f.line(38.0f, 66.0f, 56.0f, 86.0f, 12.0f, kTeal);
            f.line(56.0f, 86.0f, 92.0f, 42.0f, 12.0f, kTeal);
            break;
        default:  // the hint window's arrow, pointing left
            f.polygon({{38.0f, 64.0f}, {80.0f, 34.0f}, {80.0f, 94.0f}}, kCream);
            break;
        }
    });
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: fernwick-objectart OUTPUT_DIR\n");
        return 2;
    }
    const std::string out = argv[1];
    const std::string level = out + "/sprites/level/", sprites = out + "/sprites/", ui = out + "/sprites/ui/";
    for (const std::string& dir : {level, ui})
        std::filesystem::create_directories(dir);
    bool ok = sheet(level + "PressurePlate.png", 5, kCell, plate);
    ok = ok && sheet(sprites + "MissileSpawner.png", 4, kCell, missile);
    ok = ok && sheet(level + "Spawner.png", 6, kCell, spawner);
    ok = ok && sheet(level + "Patrol.png", 4, kCell, patrol);
    ok = ok && picture(level + "Waypoint.png", kCell, kCell, [](Frame& f) {
        f.ring(64.0f, 64.0f, 30.0f, 22.0f, alpha(kBlue, 0.7f));
        f.circle(64.0f, 64.0f, 8.0f, alpha(kBlue, 0.7f));
    });
    ok = ok && icon(sprites + "GameUI_Hint2.png", hintGlyph, 'X') && icon(sprites + "GameUI_Pause2.png", pauseGlyph, 'S') &&
         icon(sprites + "GameUI_Restart2.png", restartGlyph, 'Y') && icon(sprites + "GameUI_Undo2.png", undoGlyph, 'B');
    ok = ok && windowSheet(ui + "HintScroll.png", 620, 360) && windowSheet(ui + "LvlComplete.png", 600, 440);
    ok = ok && picture(ui + "Confirmation.png", 640, 320, [](Frame& f) { panel(f, 1.0f); });
    ok = ok && picture(ui + "Hint_Time.png", 1152, 648, hintTime) && picture(ui + "Hint_Undo.png", 1152, 648, hintUndo);
    const std::pair<const char*, void (*)(Frame&)> pages[] = {{"Hint_Hole", hintHole},     {"Hint_Portal", hintPortal},
                                                              {"Hint_Plate", hintPlate},   {"Hint_Memory", hintMemory},
                                                              {"Hint_Missile", hintMissile}, {"Hint_Rewind", hintRewind}};
    for (const auto& [name, draw] : pages)
        ok = ok && picture(ui + name + ".png", 1152, 648, draw);
    ok = ok && picture(ui + "LvlComplete_Congrats.png", 600, 440, congrats) &&
         picture(ui + "LvlComplete_Kite.png", kCell, kCell, kite) &&
         sheet(ui + "LvlComplete_Player.png", 10, kCell, character);
    const char* buttons[] = {"Icon_Next", "Icon_Restart", "Icon_Menu", "Icon_Quit", "Icon_Yes", "Icon_Arrow"};
    for (int k = 0; k < 6; ++k)
        ok = ok && buttonIcon(ui + buttons[k] + ".png", k);
    ok = ok && buttonIcon(ui + std::string("Icon_No.png"), 3);
    if (!ok) {
        std::fprintf(stderr, "fernwick-objectart: could not write the pictures into %s\n", out.c_str());
        return 1;
    }
    return 0;
}
