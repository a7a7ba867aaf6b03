// fernwick-artgen OUTPUT_DIR: draws the game's first pictures and sprite sheets (flat shapes in
// one palette) into OUTPUT_DIR/sprites and OUTPUT_DIR/textures. The sheets' layouts match their
// metadata texts in assets/art/.
#include "Palette.h"

#include <SDL.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <string>

namespace {

// The arrow's tip sits at the cell centre, where the sprite is placed on the pointer.
void drawArrow(Frame& cell, float grow, Colour fill) {
    // The seven points are fractions of s, with y growing downwards. At grow 1 the lowest one is
    // 1.1 * 26 = 28.6 below the centre, inside the 32 that half a 64 cell offers.
    const float cx = cell.width() / 2, cy = cell.height() / 2;
    const float s = 26.0f * grow;
    const std::vector<std::pair<float, float>> outline = {
        {cx, cy}, {cx, cy + s}, {cx + s * 0.3f, cy + s * 0.72f}, {cx + s * 0.52f, cy + s * 1.1f},
        {cx + s * 0.68f, cy + s * 1.02f}, {cx + s * 0.48f, cy + s * 0.64f}, {cx + s * 0.8f, cy + s * 0.64f}};
    // The full outline goes down in ink first; the smaller copy painted over it leaves the ink
    // showing as a rim.
    cell.polygon(outline, kInk);
    std::vector<std::pair<float, float>> inner;
    // Each point keeps 0.72 of its distance to this middle. At s = 26 the tip moves about 2.2
    // right and 4.4 down, which is the rim's thickness there.
    const float ix = cx + s * 0.3f, iy = cy + s * 0.6f;  // shrink toward the body's middle
    for (auto [x, y] : outline)
        inner.emplace_back(ix + (x - ix) * 0.72f, iy + (y - iy) * 0.72f);
    cell.polygon(inner, fill);
}

bool cursor(const std::string& out) {
    // 4 x 2 cells of 64: "idle" 0-3 (a soft pulse), "click" 4-7 (a ring that spreads).
    Raster canvas(256, 128);
    for (int frame = 0; frame < 8; ++frame) {
        // Frames fill the sheet row by row: frame 5 lands in column 1, row 1.
        Frame cell(canvas, frame % 4, frame / 4, 64, 64);
        const float cx = 32.0f, cy = 32.0f;
        if (frame < 4) {
            // The four frames give 0.5, 1, 0.5 and 0, so the disc's radius runs 6, 7, 6, 5. A
            // fifth step would equal the first, which lets the loop repeat without a jump.
            const float pulse = 0.5f + 0.5f * std::sin(static_cast<float>(frame) * kPi / 2.0f);
            cell.circle(cx, cy, 5.0f + 2.0f * pulse, alpha(kOrange, 0.35f + 0.25f * pulse));
            drawArrow(cell, 1.0f, kCream);
        } else {
            // Runs 0, 1/3, 2/3, 1. The ring grows from 8 to 26 outside and from 5 to 21 inside
            // while its alpha falls from 1 to 0.2, and 26 still fits the half cell of 32.
            const float t = static_cast<float>(frame - 4) / 3.0f;
            cell.ring(cx, cy, 8.0f + 18.0f * t, 5.0f + 16.0f * t, alpha(kOrange, 1.0f - 0.8f * t));
            drawArrow(cell, 0.9f + 0.1f * t, kYellow);
        }
    }
    return canvas.savePng(out + "/sprites/UI_Cursor.png");
}

bool brushStroke(const std::string& out) {
    // 2 x 4 cells of 256 x 64: the stroke painted in from the left, frame by frame. A button
    // centres the cell on its label and sizes it from the word, so the paint (x 0.04-0.96,
    // y 0.19-0.81 when done) lies under the whole word.
    Raster canvas(512, 256);
    for (int frame = 0; frame < 8; ++frame) {
        Frame cell(canvas, frame % 2, frame / 2, 256, 64);
        // Moves the right end from 30 to 226 in steps of 28. The round ends add half the
        // thickness, 20, so the finished paint spans x 10 to 246 of 256.
        const float reach = 30.0f + 196.0f * static_cast<float>(frame) / 7.0f;
        // In frame 0 both ends are at 30, which paints a single round dab.
        cell.line(30.0f, 32.0f, reach, 32.0f, 40.0f, alpha(kOrange, 0.95f));
        // The max keeps this darker streak from running back to the left: in frame 0 reach - 10 is
        // 20, before its start at 34. It is painted second to lie over the orange.
        cell.line(34.0f, 47.0f, std::max(34.0f, reach - 10.0f), 47.0f, 4.0f, alpha(kRed, 0.25f));
    }
    return canvas.savePng(out + "/sprites/MainMenu_BrushStroke.png");
}

bool player(const std::string& out) {
    // 4 x 2 cells of 128: "idle" 0-3 (breathing), "walk" 4-7 (a bobbing stride).
    Raster canvas(512, 256);
    for (int frame = 0; frame < 8; ++frame) {
        Frame cell(canvas, frame % 4, frame / 4, 128, 128);
        // Quarter turns, so the sine is 0, 1, 0, -1 in both rows.
        const float phase = static_cast<float>(frame % 4) * kPi / 2.0f;
        // Subtracted from y below, so positive means up. Idle gives 0, 2, 0, -2; the absolute
        // value makes walking rise twice per cycle, 0, 5, 0, 5.
        const float bob = frame < 4 ? 2.0f * std::sin(phase) : 5.0f * std::fabs(std::sin(phase));
        const float step = frame < 4 ? 0.0f : 10.0f * std::sin(phase);
        // The feet move in opposite directions and ignore bob, so they stay on the ground. They
        // are painted before the body, whose lower edge at the highest bob is 97, still
        // overlapping their top at 96.
        cell.rect(44.0f - step, 96.0f, 16.0f, 16.0f, 6.0f, kInk);
        cell.rect(68.0f + step, 96.0f, 16.0f, 16.0f, 6.0f, kInk);
        cell.rect(34.0f, 40.0f - bob, 60.0f, 62.0f, 22.0f, kTeal);
        cell.circle(64.0f, 34.0f - bob, 22.0f, kCream);
        cell.circle(56.0f, 32.0f - bob, 3.5f, kInk);
        cell.circle(72.0f, 32.0f - bob, 3.5f, kInk);
        cell.rect(40.0f, 12.0f - bob, 48.0f, 10.0f, 5.0f, kRed);
    }
    return canvas.savePng(out + "/sprites/Player.png");
}

// One 128 x 128 picture.
template <class Draw>
bool tile(const std::string& path, Draw draw) {
    // The canvas is exactly one cell, so draw works in plain picture coordinates.
    Raster canvas(128, 128);
    Frame cell(canvas, 0, 0, 128, 128);
    draw(cell);
    return canvas.savePng(path);
}

bool pieces(const std::string& out) {
    const std::string s = out + "/sprites/";
    // The &= below has no short circuit: after one failed picture the others are still attempted,
    // and the result stays false.
    bool ok = true;
    ok &= tile(s + "Box.png", [](Frame& c) {
        c.rect(12, 12, 104, 104, 14, kOrange);
        c.rect(24, 24, 80, 80, 8, rgb(0xE08E45));
        c.line(30, 30, 98, 98, 10, kOrange);
        c.line(98, 30, 30, 98, 10, kOrange);
    });
    ok &= tile(s + "Wall.png", [](Frame& c) {
        c.rect(4, 4, 120, 120, 10, kSlate);
        // The middle row is shifted by 14 to stagger the bricks. Its last one spans 80 to 122,
        // within the slab's right edge at 124.
        for (int row = 0; row < 3; ++row)
            for (int col = 0; col < 2; ++col)
                c.rect(10.0f + static_cast<float>(col) * 56.0f + (row % 2 ? 14.0f : 0.0f), 10.0f + static_cast<float>(row) * 38.0f,
                              42, 30, 6, rgb(0x6C7A91));
    });
    ok &= tile(s + "Hole.png", [](Frame& c) {
        c.rect(10, 10, 108, 108, 20, kInk);
        c.rect(22, 22, 84, 84, 14, rgb(0x1B1C2B));
    });
    ok &= tile(s + "Goal.png", [](Frame& c) {
        c.circle(64, 64, 52, alpha(kYellow, 0.35f));
        std::vector<std::pair<float, float>> star;
        // Ten corners, 36 degrees apart, alternate between radius 46 and 20, which gives five
        // spikes. The start at -pi / 2 points up because y grows downwards.
        for (int i = 0; i < 10; ++i) {
            const float r = i % 2 ? 20.0f : 46.0f;
            const float a = -kPi / 2 + static_cast<float>(i) * kPi / 5;
            star.emplace_back(64 + r * std::cos(a), 64 + r * std::sin(a));
        }
        c.polygon(star, kYellow);
    });
    ok &= tile(s + "Door.png", [](Frame& c) {
        c.rect(20, 8, 88, 112, 12, kBlue);
        c.rect(32, 20, 64, 88, 8, rgb(0x3A6690));
        c.circle(84, 66, 6, kYellow);
    });
    ok &= tile(s + "PressurePlate.png", [](Frame& c) {
        c.rect(14, 14, 100, 100, 18, kSlate);
        c.rect(28, 28, 72, 72, 12, kRed);
    });
    ok &= tile(s + "Portal.png", [](Frame& c) {
        // The radii leave clear bands between 40 and 34 and between 24 and 14.
        c.ring(64, 64, 56, 40, kBlue);
        c.ring(64, 64, 34, 24, alpha(kTeal, 0.8f));
        c.circle(64, 64, 14, alpha(kCream, 0.6f));
    });
    ok &= tile(s + "Missile.png", [](Frame& c) {
        c.rect(24, 48, 72, 32, 16, kRed);
        // The nose starts at 92, before the body's end at 96, so the two join without a gap.
        c.polygon({{92, 48}, {116, 64}, {92, 80}}, kRed);
        c.polygon({{24, 48}, {8, 36}, {36, 52}}, kInk);
        c.polygon({{24, 80}, {8, 92}, {36, 76}}, kInk);
        c.circle(70, 64, 7, kCream);
    });
    ok &= tile(s + "GameUI_Hint.png", [](Frame& c) {
        c.circle(64, 56, 36, kYellow);
        c.rect(48, 88, 32, 24, 6, kSlate);
        c.line(64, 40, 64, 60, 8, kInk);
        c.circle(64, 72, 5, kInk);
    });
    ok &= tile(s + "GameUI_Pause.png", [](Frame& c) {
        c.circle(64, 64, 54, kCream);
        c.rect(40, 36, 16, 56, 5, kInk);
        c.rect(72, 36, 16, 56, 5, kInk);
    });
    ok &= tile(s + "GameUI_Restart.png", [](Frame& c) {
        c.circle(64, 64, 54, kCream);
        // The whole ring has to come first: the cream rectangle then wipes out its upper right
        // part, and the arrow head goes on last.
        c.ring(64, 64, 34, 22, kInk);
        c.rect(60, 20, 44, 40, 4, kCream);  // the gap of the turning arrow
        c.polygon({{66, 16}, {92, 34}, {66, 50}}, kInk);
    });
    ok &= tile(s + "GameUI_Undo.png", [](Frame& c) {
        c.circle(64, 64, 54, kCream);
        c.polygon({{28, 60}, {58, 36}, {58, 84}}, kInk);
        c.line(56, 60, 92, 60, 14, kInk);
        c.line(92, 60, 92, 88, 14, kInk);
    });
    // Radius 0 keeps the corners square, so the tint reaches every pixel.
    ok &= tile(s + "blackTranslucent.png", [](Frame& c) { c.rect(0, 0, 128, 128, 0, alpha(kInk, 0.6f)); });
    // Nothing at all: the page of a level without hints, and empty icon slots.
    ok &= tile(s + "Empty.png", [](Frame&) {});
    return ok;
}

bool particles(const std::string& out) {
    Raster canvas(64, 64);
    Frame picture(canvas);
    // Stacked discs from radius 30 down to 5.5 build the soft edge. Alpha is 0.14 at the rim, and
    // where all eight overlap it is 1 - 0.86^8, about 0.7.
    for (int ring = 0; ring < 8; ++ring)
        picture.circle(32, 32, 30.0f - static_cast<float>(ring) * 3.5f, alpha(kCream, 0.14f));
    return canvas.savePng(out + "/textures/Particle_Soft.png");
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: fernwick-artgen OUTPUT_DIR\n");
        return 2;
    }
    const std::string out = argv[1];
    // Saving a picture does not create folders, so both must exist before the first one. Folders
    // already there are fine; a failure throws.
    std::filesystem::create_directories(out + "/sprites");
    std::filesystem::create_directories(out + "/textures");
    // Stops at the first step that fails; pictures written before it stay on disk.
    const bool ok = cursor(out) && brushStroke(out) && player(out) && pieces(out) && particles(out);
    return ok ? 0 : 1;
}
