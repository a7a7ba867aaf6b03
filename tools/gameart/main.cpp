// fernwick-gameart OUTPUT_DIR: draws the level's pictures and sprite sheets (player, box, hole,
// wall, door, goal, portal, floor) into OUTPUT_DIR/sprites/level, and the loading picture and
// the end title. Flat shapes in one palette; the sheets' layouts match their metadata texts in
// assets/art/level/.
#include "Palette.h"

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <string>

namespace {

// ---- the player ----

enum class Facing { Front, Back, Right, Left };

// Left at its defaults this is a calm front view, so an animation only has to set what differs.
// leanX and leanY are added in cell pixels, while bob and markRise are scaled by size: a bob of 8
// lifts the body 6.72 pixels at 0.84.
struct Pose {
    Facing facing = Facing::Front;
    float bob = 0.0f;        // body lifted by this many pixels
    float leanX = 0.0f;      // whole figure shifted (a fall leans toward its direction)
    float leanY = 0.0f;
    float squash = 1.0f;     // vertical scale of the body
    float step = 0.0f;       // feet apart by this much (-1..1)
    float size = 0.84f;      // whole figure
    bool armUp = false;      // a hand raised to the head (scratch)
    float armWave = 0.0f;    // the fan hand's swing (-1..1)
    bool fan = false;
    bool alarmed = false;    // wide eyes and a mark above the head
    float markRise = 0.0f;
};

// Paints back to front, so the order of the calls decides what covers what: shadow, feet, body,
// head, scarf, face, then arms, fan and mark on top.
void drawPlayer(Frame& f, const Pose& p) {
    const float s = p.size;
    const float cx = 64.0f + p.leanX, base = 116.0f + p.leanY;
    // X and Y turn figure units into cell pixels: dx runs from the middle line, dy is the height
    // above the base, so Y subtracts. With the default pose Y(8) is 116 - 8 * 0.84 = 109.28.
    auto X = [&](float dx) { return cx + dx * s; };
    auto Y = [&](float dy) { return base - dy * s; };
    f.ellipse(64.0f, 114.0f, 30.0f * s, 7.0f * s, alpha(kInk, 0.18f));  // shadow stays on the floor
    // feet
    f.ellipse(X(-14.0f - 6.0f * p.step), Y(4.0f), 10.0f * s, 7.0f * s, kInk);
    // The feet leave out bob, so they stay down while the body rises. A step of 1 puts them 20
    // units from the middle, -1 brings them in to 8.
    f.ellipse(X(14.0f + 6.0f * p.step), Y(4.0f), 10.0f * s, 7.0f * s, kInk);
    // body
    const float bodyH = 52.0f * p.squash;
    // rect takes the top edge, so the body's height is added here. At squash 1 it runs from Y(60)
    // = 65.6 down 43.68 pixels to 109.28; squash moves the top and leaves the bottom where it is.
    f.rect(X(-28.0f), Y(8.0f + p.bob + bodyH), 56.0f * s, bodyH * s, 24.0f * s, kTeal);
    f.rect(X(-18.0f), Y(8.0f + p.bob + bodyH * 0.55f), 36.0f * s, bodyH * 0.45f * s, 14.0f * s, kDarkTeal);
    // head
    const float headY = 8.0f + p.bob + bodyH + 14.0f;
    // headY is measured from the top of the body, so the head and all that hangs on it follow bob
    // and squash. Its centre is 14 units above the body with a radius of 26, an overlap of 12 that
    // the scarf partly hides.
    f.circle(X(0.0f), Y(headY), 26.0f * s, kCream);
    // scarf
    f.rect(X(-24.0f), Y(headY - 14.0f), 48.0f * s, 10.0f * s, 5.0f * s, kRed);
    // From behind there is no face, only the loose end of the scarf, so alarmed changes nothing
    // here except the mark.
    if (p.facing == Facing::Back) {
        f.rect(X(6.0f), Y(headY - 16.0f), 9.0f * s, 18.0f * s, 4.0f * s, kRed);
    } else {
        const float look = p.facing == Facing::Right ? 7.0f : p.facing == Facing::Left ? -7.0f : 0.0f;
        const float eye = p.alarmed ? 5.0f : 3.8f;
        // Each facing ends up with two eyes: the front has them at -8 and 8, the right at -1 and
        // 11.2, the left at 1 and -11.2. The last one of a side view comes from the look * 1.6
        // circle below.
        if (p.facing == Facing::Front || p.facing == Facing::Right)
            f.circle(X(-8.0f + look), Y(headY + 2.0f), eye * s, kInk);
        if (p.facing == Facing::Front || p.facing == Facing::Left)
            f.circle(X(8.0f + look), Y(headY + 2.0f), eye * s, kInk);
        if (p.facing != Facing::Front)
            f.circle(X(look * 1.6f), Y(headY + 2.0f), eye * s, kInk);
        f.circle(X(-14.0f + look), Y(headY - 6.0f), 3.5f * s, alpha(kRed, 0.35f));
        f.circle(X(14.0f + look), Y(headY - 6.0f), 3.5f * s, alpha(kRed, 0.35f));
    }
    // The arm starts at 70% of the body's height and ends by the head, so it stretches with squash
    // and bob. It is drawn after the head to lie in front of it.
    if (p.armUp) {
        f.line(X(20.0f), Y(8.0f + p.bob + bodyH * 0.7f), X(18.0f), Y(headY + 18.0f), 9.0f * s, kTeal);
        f.circle(X(18.0f), Y(headY + 20.0f), 6.0f * s, kCream);
    }
    if (p.fan) {
        // The hand swings between 36 and 24 units left of the middle, and the fan below turns
        // about this point.
        const float hx = X(-30.0f + 6.0f * p.armWave), hy = Y(headY - 2.0f);
        f.line(X(-20.0f), Y(8.0f + p.bob + bodyH * 0.7f), hx, hy, 9.0f * s, kTeal);
        // Both arcs share the same angles, a quarter turn wide, so the orange rim stays on the
        // yellow blade. Without a swing they cover 0.45 to 0.95 pi, the upper left; a swing turns
        // them by 0.12 pi either way.
        f.arc(hx, hy, 20.0f * s, 3.0f * s, kPi * (0.45f + 0.12f * p.armWave), kPi * (0.95f + 0.12f * p.armWave), kYellow);
        f.arc(hx, hy, 20.0f * s, 17.0f * s, kPi * (0.45f + 0.12f * p.armWave), kPi * (0.95f + 0.12f * p.armWave), kOrange);
    }
    // A pose may be alarmed without a mark: the falls leave markRise at 0 and get the wide eyes
    // alone.
    if (p.alarmed && p.markRise > 0.0f) {
        // my is already a cell coordinate with y down, so the bar of the mark is at my minus
        // something and its dot below at my plus 3 * s.
        const float my = Y(headY + 34.0f + p.markRise);
        f.rect(X(-4.0f), my - 18.0f * s, 8.0f * s, 14.0f * s, 3.0f * s, kRed);
        f.circle(X(0.0f), my + 3.0f * s, 4.0f * s, kRed);
    }
}

// Goes round eight corners from the top: four tips at distance r, and between them four corners
// pulled in to 0.3 r each way, which makes the thin four-pointed star.
void sparkle(Frame& f, float x, float y, float r, Colour colour) {
    f.polygon({{x, y - r}, {x + r * 0.3f, y - r * 0.3f}, {x + r, y}, {x + r * 0.3f, y + r * 0.3f}, {x, y + r},
               {x - r * 0.3f, y + r * 0.3f}, {x - r, y}, {x - r * 0.3f, y - r * 0.3f}},
              colour);
}

bool playerSheet(const std::string& dir) {
    // 8 columns x 7 rows of 128; the cells of each animation are listed in Player.arc.txt.
    Raster sheet(8 * kCell, 7 * kCell);
    // Cells count along the rows: index 27 is column 3, row 3. Every returned Frame draws into the
    // same sheet.
    auto at = [&](int index) { return Frame(sheet, index % 8, index / 8, kCell, kCell); };
    for (int i = 0; i < 4; ++i) {  // 0-3 Idle: breathing
        Frame f = at(i);
        Pose p;
        // The sine gives 0, 1, 0, -1, so squash runs 1, 1.03, 1, 0.97 and the loop closes without
        // a jump.
        p.squash = 1.0f + 0.03f * std::sin(static_cast<float>(i) * kPi / 2.0f);
        drawPlayer(f, p);
    }
    for (int i = 0; i < 4; ++i) {  // 4-7 Attention: startled, a mark pops up
        Frame f = at(4 + i);
        Pose p;
        p.alarmed = true;
        p.bob = i == 1 ? 8.0f : i == 2 ? 4.0f : 0.0f;
        p.markRise = static_cast<float>(i + 1) * 3.0f;
        drawPlayer(f, p);
    }
    // The order here fixes which cells each walk gets (w = 2, Back, fills 16-19), so it must stay
    // in step with the metadata text.
    const Facing walks[4] = {Facing::Right, Facing::Left, Facing::Back, Facing::Front};
    for (int w = 0; w < 4; ++w) {  // 8-15 Right, Left; 16-23 Up, Down: a bobbing stride
        for (int i = 0; i < 4; ++i) {
            Frame f = at(8 + w * 4 + i);
            Pose p;
            p.facing = walks[w];
            const float phase = static_cast<float>(i) * kPi / 2.0f;
            // fabs lifts the body on both strides: bob runs 0, 5, 0, 5 while step runs 0, 1, 0,
            // -1.
            p.bob = 5.0f * std::fabs(std::sin(phase));
            p.step = std::sin(phase);
            drawPlayer(f, p);
        }
    }
    // dx and dy point the way of the fall in cell directions, y down, so Back leans up the picture
    // and Front down it.
    const struct {
        Facing facing;
        float dx, dy;
    } falls[4] = {{Facing::Right, 1, 0}, {Facing::Left, -1, 0}, {Facing::Back, 0, -1}, {Facing::Front, 0, 1}};
    for (int k = 0; k < 4; ++k) {  // 24-31 FallingRight, FallingLeft; 32-39 FallingBack, FallingFront: a teeter
        for (int i = 0; i < 4; ++i) {
            Frame f = at(24 + k * 4 + i);
            Pose p;
            p.facing = falls[k].facing;
            p.alarmed = falls[k].facing != Facing::Back;
            // The lean grows 6, 12, 18 and then drops to 3, so the figure swings out and catches
            // itself. Up and down it is only 0.6 of that.
            const float lean = i == 3 ? 3.0f : static_cast<float>(i + 1) * 6.0f;
            p.leanX = falls[k].dx * lean;
            p.leanY = falls[k].dy * lean * 0.6f;
            p.squash = 1.0f - 0.04f * static_cast<float>(i % 3);
            drawPlayer(f, p);
        }
    }
    for (int i = 0; i < 8; ++i) {  // 40-47 NextLevel: a happy jump among sparkles
        Frame f = at(40 + i);
        Pose p;
        const float t = static_cast<float>(i) / 7.0f;
        // A half sine: on the floor in the first and last cell, about 13.6 at the peak in cells 3
        // and 4. The squash below crouches in just those two end cells.
        p.bob = 14.0f * std::sin(t * kPi);
        p.squash = i == 0 || i == 7 ? 0.9f : 1.05f;
        p.facing = Facing::Front;
        for (int k = 0; k < 5; ++k) {
            // Five sparkles 72 degrees apart, turning together by 2 radians over the animation
            // while they move out from 30 to 52 pixels and shrink from 7 to 2.8. They are drawn
            // before the player, who covers them where they meet.
            const float a = static_cast<float>(k) * 2.0f * kPi / 5.0f + t * 2.0f;
            const float r = 30.0f + 22.0f * t;
            sparkle(f, 64.0f + r * std::cos(a), 60.0f - r * std::sin(a), 7.0f * (1.0f - 0.6f * t), kYellow);
        }
        drawPlayer(f, p);
    }
    for (int i = 0; i < 4; ++i) {  // 48-51 Fan: fanning itself
        Frame f = at(48 + i);
        Pose p;
        p.fan = true;
        p.armWave = i % 2 == 0 ? -1.0f : 1.0f;
        drawPlayer(f, p);
    }
    for (int i = 0; i < 4; ++i) {  // 52-55 Scratch: a hand at the head
        Frame f = at(52 + i);
        Pose p;
        p.armUp = true;
        p.leanX = i % 2 == 0 ? -1.0f : 1.0f;
        p.bob = static_cast<float>(i % 2);
        drawPlayer(f, p);
    }
    return sheet.savePng(dir + "Player.png");
}

// ---- the pieces ----

void drawCrate(Frame& f, float inset, Colour face, Colour edge) {
    // The crate is centred in a 128-pixel cell: an inset of 8 leaves 112 pixels, 12 leaves 104.
    // The face then sits 10 pixels inside the edge colour, which shows as the frame.
    const float size = 128.0f - 2.0f * inset;
    f.rect(inset, inset, size, size, 14.0f, edge);
    f.rect(inset + 10.0f, inset + 10.0f, size - 20.0f, size - 20.0f, 8.0f, face);
    f.line(inset + 18.0f, inset + 18.0f, 128.0f - inset - 18.0f, 128.0f - inset - 18.0f, 12.0f, edge);
    f.line(128.0f - inset - 18.0f, inset + 18.0f, inset + 18.0f, 128.0f - inset - 18.0f, 12.0f, edge);
}

bool boxSheet(const std::string& dir) {
    // 2 x 1: "Box" 0 (a crate), "BoxInHole" 1 (its top, sunk flush with the floor).
    Raster sheet(2 * kCell, kCell);
    Frame free(sheet, 0, 0, kCell, kCell);
    // The shadow reaches y = 124 and the crate y = 120, so only a 4-pixel strip shows below. It
    // must be drawn first.
    free.rect(14.0f, 110.0f, 100.0f, 14.0f, 7.0f, alpha(kInk, 0.2f));
    drawCrate(free, 8.0f, kOrange, kDeepOrange);
    Frame sunk(sheet, 1, 0, kCell, kCell);
    // The sunk crate is smaller and mixed toward ink, and the faint ink veil over its whole
    // outline darkens frame and face together.
    drawCrate(sunk, 12.0f, mix(kOrange, kInk, 0.25f), mix(kDeepOrange, kInk, 0.35f));
    sunk.rect(12.0f, 12.0f, 104.0f, 104.0f, 14.0f, alpha(kInk, 0.15f));
    return sheet.savePng(dir + "Box.png");
}

bool wall(const std::string& dir) {
    Raster picture(kCell, kCell);
    Frame f(picture, 0, 0, kCell, kCell);
    f.rect(0.0f, 0.0f, 128.0f, 128.0f, 10.0f, kDarkSlate);
    // The lighter face stops 11 pixels above the bottom but only 5 from the other sides, so the
    // dark base reads as the wall's thickness.
    f.rect(5.0f, 5.0f, 118.0f, 112.0f, 9.0f, kSlate);
    // Courses of bricks, every other one set off by half a brick.
    const Colour brick = mix(kSlate, kCream, 0.18f);
    for (int row = 0; row < 3; ++row) {
        const float y = 12.0f + static_cast<float>(row) * 34.0f;
        // Full bricks are 32 wide with gaps of 6, a step of 38. The other course starts with a
        // 13-pixel piece, and 13 + 6 = 19 is half a step; both courses run from x = 10 to 118.
        if (row % 2 == 0) {
            for (int col = 0; col < 3; ++col)
                f.rect(10.0f + static_cast<float>(col) * 38.0f, y, 32.0f, 28.0f, 6.0f, brick);
        } else {
            f.rect(10.0f, y, 13.0f, 28.0f, 5.0f, brick);
            f.rect(29.0f, y, 32.0f, 28.0f, 6.0f, brick);
            f.rect(67.0f, y, 32.0f, 28.0f, 6.0f, brick);
            f.rect(105.0f, y, 13.0f, 28.0f, 5.0f, brick);
        }
    }
    return picture.savePng(dir + "Wall.png");
}

bool hole(const std::string& dir) {
    Raster picture(kCell, kCell);
    Frame f(picture, 0, 0, kCell, kCell);
    f.rect(6.0f, 6.0f, 116.0f, 116.0f, 22.0f, kSandLine);
    f.rect(12.0f, 12.0f, 104.0f, 104.0f, 18.0f, kInk);
    // The inner floor leaves 14 pixels of ink at the top and 8 on the other sides, which gives the
    // hole its depth.
    f.rect(20.0f, 26.0f, 88.0f, 82.0f, 14.0f, rgb(0x1B1C2B));
    return picture.savePng(dir + "Hole.png");
}

bool goal(const std::string& dir) {
    // Turns slowly in play, so it is round in outline.
    Raster picture(kCell, kCell);
    Frame f(picture, 0, 0, kCell, kCell);
    f.circle(64.0f, 64.0f, 60.0f, alpha(kYellow, 0.3f));
    f.ring(64.0f, 64.0f, 56.0f, 48.0f, kOrange);
    std::vector<std::pair<float, float>> star;
    // Ten corners 36 degrees apart, alternately 42 and 18 from the centre. The start at -pi / 2
    // points up because y runs down, so corner 0 is (64, 22); the tips stay inside the ring's
    // inner radius of 48.
    for (int i = 0; i < 10; ++i) {
        const float r = i % 2 ? 18.0f : 42.0f;
        const float a = -kPi / 2.0f + static_cast<float>(i) * kPi / 5.0f;
        star.emplace_back(64.0f + r * std::cos(a), 64.0f + r * std::sin(a));
    }
    f.polygon(star, kYellow);
    f.circle(64.0f, 64.0f, 9.0f, kCream);
    return picture.savePng(dir + "Goal.png");
}

bool portalSheet(const std::string& dir) {
    // 8 x 1: "Normal", a ring whose bright arcs turn.
    Raster sheet(8 * kCell, kCell);
    for (int i = 0; i < 8; ++i) {
        Frame f(sheet, i, 0, kCell, kCell);
        // Each cell turns by pi / 12, so eight cells make 120 degrees, exactly the spacing of the
        // three arcs, and the loop closes. Another number of cells needs another step.
        const float turn = static_cast<float>(i) * kPi / 4.0f / 3.0f;
        f.circle(64.0f, 64.0f, 58.0f, alpha(kBlue, 0.25f));
        f.ring(64.0f, 64.0f, 56.0f, 42.0f, kDarkBlue);
        for (int k = 0; k < 3; ++k) {
            const float a0 = turn + static_cast<float>(k) * 2.0f * kPi / 3.0f;
            f.arc(64.0f, 64.0f, 54.0f, 44.0f, a0, a0 + 1.1f, kBlue);
            // Takes the angle negated, so the inner arcs turn against the outer ones and close the
            // loop in the same way.
            f.arc(64.0f, 64.0f, 36.0f, 26.0f, -a0 * 1.0f + 1.0f, -a0 + 1.9f, alpha(kTeal, 0.9f));
        }
        f.circle(64.0f, 64.0f, 20.0f + 3.0f * std::sin(static_cast<float>(i) * kPi / 4.0f), alpha(kCream, 0.55f));
    }
    return sheet.savePng(dir + "Portal.png");
}

bool doorSheet(const std::string& dir) {
    // 5 x 2: row 0 the front door (0 closed, 1-3 opening, 4 open), row 1 the same across.
    Raster sheet(5 * kCell, 2 * kCell);
    // Both rows use the same numbers with x and y swapped, so a change to one branch needs the
    // same change in the other.
    for (int row = 0; row < 2; ++row) {
        for (int i = 0; i < 5; ++i) {
            Frame f(sheet, i, row, kCell, kCell);
            const float open = static_cast<float>(i) / 4.0f;
            const bool across = row == 1;
            // posts
            if (across) {
                f.rect(4.0f, 8.0f, 120.0f, 18.0f, 8.0f, kDarkSlate);
                f.rect(4.0f, 102.0f, 120.0f, 18.0f, 8.0f, kDarkSlate);
            } else {
                f.rect(8.0f, 4.0f, 18.0f, 120.0f, 8.0f, kDarkSlate);
                f.rect(102.0f, 4.0f, 18.0f, 120.0f, 8.0f, kDarkSlate);
            }
            // two leaves that slide apart into the posts
            const float reach = 38.0f * (1.0f - open);
            if (reach > 1.0f) {
                if (across) {
                    f.rect(14.0f, 26.0f, 100.0f, reach, 6.0f, kBlue);
                    f.rect(14.0f, 102.0f - reach, 100.0f, reach, 6.0f, kBlue);
                    f.line(20.0f, 26.0f + reach - 4.0f, 108.0f, 26.0f + reach - 4.0f, 4.0f, kYellow);
                } else {
                    f.rect(26.0f, 14.0f, reach, 100.0f, 6.0f, kBlue);
                    f.rect(102.0f - reach, 14.0f, reach, 100.0f, 6.0f, kBlue);
                    f.line(26.0f + reach - 4.0f, 20.0f, 26.0f + reach - 4.0f, 108.0f, 4.0f, kYellow);
                }
            }
        }
    }
    return sheet.savePng(dir + "Door.png");
}

bool floorTile(const std::string& dir) {
    // Symmetric both ways: the floor repeats it mirrored, once per cell.
    Raster picture(kCell, kCell);
    Frame f(picture, 0, 0, kCell, kCell);
    f.rect(0.0f, 0.0f, 128.0f, 128.0f, 0.0f, kSandLine);
    // The sand leaves a 3-pixel border on all four sides, so neighbouring tiles show a 6-pixel
    // line between them.
    f.rect(3.0f, 3.0f, 122.0f, 122.0f, 10.0f, kSand);
    f.circle(64.0f, 64.0f, 5.0f, alpha(kSandLine, 0.7f));
    return picture.savePng(dir + "Floor.png");
}

// ---- full-screen pictures ----

bool loadingScreen(const std::string& path) {
    Raster picture(1280, 720);
    Frame f(picture, 0, 0, 1280, 720);
    f.rect(0.0f, 0.0f, 1280.0f, 720.0f, 0.0f, kInk);
    f.rect(0.0f, 470.0f, 1280.0f, 250.0f, 0.0f, rgb(0x363A55));
    // a row of crates and a dotted trail toward the star
    for (int i = 0; i < 3; ++i) {
        // Crates at 360, 490 and 620, each with its middle at y = 428, the height of the dots and
        // the star as well.
        const float x = 360.0f + static_cast<float>(i) * 130.0f;
        f.rect(x, 380.0f, 96.0f, 96.0f, 14.0f, kDeepOrange);
        f.rect(x + 10.0f, 390.0f, 76.0f, 76.0f, 8.0f, kOrange);
    }
    for (int i = 0; i < 5; ++i)
        f.circle(780.0f + static_cast<float>(i) * 32.0f, 428.0f, 7.0f, alpha(kCream, 0.3f + 0.14f * static_cast<float>(i)));
    std::vector<std::pair<float, float>> star;
    for (int i = 0; i < 10; ++i) {
        const float r = i % 2 ? 22.0f : 52.0f;
        const float a = -kPi / 2.0f + static_cast<float>(i) * kPi / 5.0f;
        star.emplace_back(990.0f + r * std::cos(a), 428.0f + r * std::sin(a));
    }
    f.polygon(star, kYellow);
    return picture.savePng(path);
}

bool endTitle(const std::string& path) {
    Raster picture(1280, 720);
    Frame f(picture, 0, 0, 1280, 720);
    const Colour bands[6] = {rgb(0x2B2D42), rgb(0x3D3F5C), rgb(0x5E5A7A), rgb(0x9C7A8A), rgb(0xD9A28A), rgb(0xF4C98F)};
    // Each band is 81 pixels tall at a step of 80, so it runs one pixel under the next and no seam
    // can show.
    for (int i = 0; i < 6; ++i)
        f.rect(0.0f, static_cast<float>(i) * 80.0f, 1280.0f, 81.0f, 0.0f, bands[i]);
    // The ground is drawn over the sun's lower part, leaving what lies above y = 470, so this
    // order matters.
    f.circle(640.0f, 500.0f, 150.0f, kYellow);
    f.rect(0.0f, 480.0f, 1280.0f, 240.0f, 0.0f, kDarkTeal);
    f.rect(0.0f, 470.0f, 1280.0f, 18.0f, 0.0f, kTeal);
    // the walker watching the sunrise, seen from behind
    Frame figure(picture, 0, 0, 1280, 720);
    figure.rect(606.0f, 396.0f, 68.0f, 84.0f, 30.0f, kTeal);
    figure.circle(640.0f, 372.0f, 32.0f, kCream);
    figure.rect(610.0f, 388.0f, 60.0f, 12.0f, 6.0f, kRed);
    figure.rect(646.0f, 392.0f, 11.0f, 26.0f, 5.0f, kRed);
    // The remainder scatters the heights without random numbers: i = 0 to 3 give y = 80, 133, 186
    // and 99, the same on every run.
    for (int i = 0; i < 7; ++i)
        sparkle(f, 180.0f + static_cast<float>(i) * 150.0f, 80.0f + static_cast<float>((i * 53) % 140), 9.0f, alpha(kCream, 0.8f));
    return picture.savePng(path);
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: fernwick-gameart OUTPUT_DIR\n");
        return 2;
    }
    const std::string out = argv[1];
    const std::string level = out + "/sprites/level/";
    // Also creates sprites, the parent folder, where the loading picture goes. Folders that
    // already exist are fine.
    std::filesystem::create_directories(level);
    std::filesystem::create_directories(out + "/textures");
    // Stops at the first picture that fails to save; those written before it stay on disk and the
    // program returns 1.
    const bool ok = playerSheet(level) && boxSheet(level) && wall(level) && hole(level) && goal(level) &&
                    portalSheet(level) && doorSheet(level) && floorTile(level) &&
                    loadingScreen(out + "/sprites/LoadingScreen.png") && endTitle(out + "/textures/end_title.png");
    return ok ? 0 : 1;
}
