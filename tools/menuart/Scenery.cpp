// The splash pictures, the main menu's backdrop layers, its logo and its character sheet.
#include "MenuArt.h"

#include <cmath>

namespace menuart {

namespace {

// A fern frond: a curved stem with leaflets on both sides, growing smaller toward the tip.
void frond(Frame& f, float x, float y, float length, float lean, Colour colour) {
    // Nine steps give ten points from foot to tip. Point 0 only sets the start, points 1 to 8
    // carry a pair of leaflets, and point 9 ends in the round tip.
    const int leaves = 9;
    float px = x, py = y;
    for (int i = 0; i <= leaves; ++i) {
        const float t = static_cast<float>(i) / leaves;
        // (x, y) is the foot and the stem grows upward. The sideways shift goes with t squared, so
        // the frond starts upright and bends more toward the tip: length 420 and lean 0.25 give 26
        // px at half height and 105 px at the tip.
        const float nx = x + lean * length * t * t, ny = y - length * t;
        if (i > 0)
            f.line(px, py, nx, ny, 8.0f * (1.0f - 0.6f * t), colour);
        if (i > 0 && i < leaves) {
            // Leaflets shrink along the stem: for length 250 from about 50 px at the first pair to
            // 16 px at the last.
            const float leaf = length * 0.22f * (1.0f - t * 0.8f);
            // The half-width of 0.62 is slightly more than the offset of 0.6, so each leaflet just
            // touches the stem.
            f.ellipse(nx - leaf * 0.6f, ny + leaf * 0.1f, leaf * 0.62f, leaf * 0.22f, colour);
            f.ellipse(nx + leaf * 0.6f, ny + leaf * 0.1f, leaf * 0.62f, leaf * 0.22f, colour);
        }
        px = nx;
        py = ny;
    }
    // After the loop (px, py) is the tip. The dot has a fixed radius, whatever the frond's length.
    f.circle(px, py, 5.0f, colour);
}

// A lantern on a short post: the makers' mark.
void lantern(Frame& f, float cx, float cy, float r) {
    // The two faint discs overlap, so the glow is stronger near the lantern and fades in a step.
    // They come first, to stay behind the body.
    f.circle(cx, cy, r * 1.8f, alpha(kYellow, 0.12f));
    f.circle(cx, cy, r * 1.3f, alpha(kYellow, 0.18f));
    // All parts are fractions of r and meet: the cap spans 1.3 r to 1.0 r above the centre, where
    // the body begins, and the ring on top reaches down to 1.25 r.
    f.rect(cx - r * 0.55f, cy - r * 1.3f, r * 1.1f, r * 0.3f, r * 0.1f, kInk);
    f.rect(cx - r * 0.7f, cy - r, r * 1.4f, r * 2.0f, r * 0.4f, kInk);
    f.rect(cx - r * 0.52f, cy - r * 0.82f, r * 1.04f, r * 1.64f, r * 0.3f, radialGradient(cx, cy, r, kYellow, kOrange));
    f.ring(cx, cy - r * 1.55f, r * 0.3f, r * 0.18f, kInk);
}

} // namespace

void splashFernwick(Frame& f) {
    const float w = f.width(), h = f.height();
    f.rect(0, 0, w, h, 0, linearGradient(0, 0, rgb(0x1E3D36), 0, h, rgb(0x0F1F1C)));
    f.circle(w / 2, h * 0.45f, 300, alpha(kTeal, 0.18f));
    // The three fronds grow from the same height, the outer two leaning away from each other. The
    // tallest is drawn last so that it lies in front.
    frond(f, w / 2 - 40, h * 0.62f, 250, -0.35f, kTeal);
    frond(f, w / 2 + 40, h * 0.62f, 210, 0.4f, kDarkTeal);
    frond(f, w / 2, h * 0.62f, 290, 0.05f, rgb(0x7FB59E));
    f.text(w / 2, h * 0.73f, "FERNWICK", 88, kCream, Align::Centre, true);
    f.text(w / 2, h * 0.86f, "a puzzle about walking through time", 28, alpha(kSand, 0.85f));
}

void splashMakers(Frame& f) {
    const float w = f.width(), h = f.height();
    f.rect(0, 0, w, h, 0, linearGradient(0, 0, rgb(0x2B2D42), 0, h, rgb(0x171826)));
    lantern(f, w / 2, h * 0.38f, 70);
    f.text(w / 2, h * 0.64f, "The Fernwick Project", 56, kCream, Align::Centre, true);
    f.text(w / 2, h * 0.74f, "made by the people who build Fernwick", 28, alpha(kSlate, 1.0f));
}

void inputHint(Frame& f) {
    const float w = f.width(), h = f.height();
    f.rect(0, 0, w, h, 0, linearGradient(0, 0, rgb(0x33587A), 0, h, rgb(0x1F3650)));
    f.text(w / 2, 110, "Best played with a keyboard or a gamepad", 32, kCream, Align::Centre, true);
    // The two groups stand at 0.28 and 0.72 of the width, equally far from the middle, and their
    // captions below reuse those fractions. Move a picture and its caption together.
    keyboardKeys(f, w * 0.28f, h * 0.52f, 1.3f);
    gamepad(f, w * 0.72f, h * 0.52f, 1.2f);
    f.text(w * 0.28f, h * 0.8f, "Arrow keys or W A S D", 30, kSand);
    f.text(w * 0.72f, h * 0.8f, "Stick or pad", 30, kSand);
    f.text(w / 2, h * 0.9f, "Right and up run time forward. Left and down run it back.", 26, alpha(kCream, 0.8f));
}

void menuBase(Frame& f) {
    const float w = f.width(), h = f.height();
    // Dawn sky, then the near meadow over the bottom.
    f.rect(0, 0, w, h, 0, linearGradient(0, 0, rgb(0x9CC3D5), 0, h * 0.7f, rgb(0xF6D7B0)));
    f.circle(w * 0.78f, h * 0.32f, 70, alpha(kYellow, 0.9f));
    // The halo shares the sun's centre and is faint enough to leave the disc visible beneath it.
    f.circle(w * 0.78f, h * 0.32f, 120, alpha(kYellow, 0.15f));
    // The first four points are the meadow's uneven top edge, and the last two close it along the
    // bottom of the frame. The sky's gradient ends at 0.7 h, just above the highest point at 0.73
    // h.
    f.polygon({{0, h * 0.8f}, {w * 0.3f, h * 0.74f}, {w * 0.65f, h * 0.79f}, {w, h * 0.73f}, {w, h}, {0, h}},
              linearGradient(0, h * 0.72f, rgb(0x7FB59E), 0, h, rgb(0x3F6B5C)));
}

// Paints clouds and no background, unlike menuBase, so the rest of the frame stays free for what
// lies behind.
void menuClouds(Frame& f) {
    const float w = f.width(), h = f.height();
    // Clouds that cross the right edge come back in on the left, so the band tiles.
    const struct {
        // Centre as fractions of the frame, and a scale for the shape. A cloud of size 1 reaches
        // 100 px left and 90 px right of its centre.
        float x, y, size;
    } clouds[] = {{0.08f, 0.16f, 1.0f}, {0.37f, 0.1f, 0.7f}, {0.58f, 0.22f, 1.2f}, {0.86f, 0.13f, 0.8f}, {0.98f, 0.3f, 0.6f}};
    for (const auto& c : clouds)
        for (float shift : {-w, 0.0f, w}) {
            // Each cloud is drawn three times, one frame width apart. At 1280 px the last one sits
            // at x 1254 and reaches past the right edge to 1308; its copy at -26 paints the
            // missing part, up to x 28, on the left.
            const float cx = c.x * w + shift, cy = c.y * h, s = c.size;
            const Colour white = alpha(kWhite, 0.85f);
            f.ellipse(cx, cy, 90 * s, 30 * s, white);
            f.ellipse(cx - 45 * s, cy + 5 * s, 55 * s, 24 * s, white);
            f.ellipse(cx + 30 * s, cy - 18 * s, 55 * s, 32 * s, white);
        }
}

void menuMountains(Frame& f) {
    const float w = f.width(), h = f.height();
    // The far ridge, closed at 0.85 h, below the top of the nearer hills, so that no gap opens
    // between them. The snow caps repeat the coordinates of three of these peaks; move both
    // together.
    f.polygon({{0, h * 0.62f}, {w * 0.12f, h * 0.44f}, {w * 0.22f, h * 0.55f}, {w * 0.36f, h * 0.36f}, {w * 0.5f, h * 0.58f},
               {w * 0.64f, h * 0.42f}, {w * 0.8f, h * 0.6f}, {w * 0.9f, h * 0.47f}, {w, h * 0.58f}, {w, h * 0.85f}, {0, h * 0.85f}},
              linearGradient(0, h * 0.36f, rgb(0x8D99AE), 0, h * 0.8f, rgb(0x5F6B80)));
    // Snow caps.
    for (auto [px, py] : {std::pair{0.36f, 0.36f}, std::pair{0.64f, 0.42f}, std::pair{0.12f, 0.44f}})
        f.polygon({{w * px, h * py}, {w * (px - 0.03f), h * (py + 0.05f)}, {w * (px + 0.03f), h * (py + 0.05f)}},
                  alpha(kCream, 0.9f));
    // The nearer hills come last and are slightly transparent, so the ridge shows faintly through
    // them.
    f.polygon({{0, h * 0.76f}, {w * 0.25f, h * 0.68f}, {w * 0.55f, h * 0.74f}, {w * 0.8f, h * 0.66f}, {w, h * 0.72f},
               {w, h * 0.9f}, {0, h * 0.9f}},
              alpha(kDarkTeal, 0.8f));
}

// The plate under the main page's buttons: the scenery behind them is too dark for the words.
void menuButtonPlate(Frame& f) {
    const float w = f.width(), h = f.height();
    f.rect(10, 10, w - 20, h - 20, 60, alpha(kInk, 0.35f));
    f.rect(22, 22, w - 44, h - 44, 50, linearGradient(0, 30, alpha(kCream, 0.9f), 0, h - 30, alpha(kSand, 0.9f)));
}

void menuLogo(Frame& f) {
    const float w = f.width(), h = f.height();
    f.rect(20, 20, w - 40, h - 40, 110, alpha(kInk, 0.55f));
    f.rect(44, 44, w - 88, h - 88, 90, linearGradient(0, 60, alpha(kCream, 0.95f), 0, h - 60, alpha(kSand, 0.95f)));
    // The second frond mirrors the first: same distance from its edge, opposite lean, so both tips
    // bend toward the title. On the 2100 by 720 picture they stand at y 630 and rise to 210,
    // within the paper.
    frond(f, 190, h - 90, 420, 0.25f, kTeal);
    frond(f, w - 190, h - 90, 420, -0.25f, kTeal);
    f.text(w / 2, h * 0.42f, "Fernwick", 220, kInk, Align::Centre, true);
    f.text(w / 2, h * 0.74f, "walk forward, walk back", 70, kDarkTeal);
}

// The title's character, larger than in the levels, breathing and blinking ("Idle", 8 cells).
void menuCharacter(Frame& f, int i) {
    const float s = 3.0f;
    // One full sine over eight cells: 0 at cell 0, 1 at cell 2, -1 at cell 6. Cell 8 would equal
    // cell 0, so the loop has no jump; another cell count needs another divisor.
    const float breath = std::sin(static_cast<float>(i) * kPi / 4.0f);
    const float cx = f.width() / 2, base = f.height() * 0.92f;
    // X and Y turn figure units into pixels: dx is measured from the middle, dy upward from the
    // ground line, and one unit is s pixels. Sizes do not pass through them and need their own *
    // s.
    auto X = [&](float dx) { return cx + dx * s; };
    auto Y = [&](float dy) { return base - dy * s; };
    f.ellipse(cx, base, 40 * s, 8 * s, alpha(kInk, 0.2f));
    f.ellipse(X(-14), Y(4), 10 * s, 7 * s, kInk);
    f.ellipse(X(14), Y(4), 10 * s, 7 * s, kInk);
    const float bodyH = 52.0f + 2.0f * breath;
    // The top moves with the breath while the bottom stays at 8 units, so the feet do not slide.
    // The height varies between 50 and 54 units, 6 px either way from the middle.
    f.rect(X(-28), Y(8 + bodyH), 56 * s, bodyH * s, 24 * s, linearGradient(0, Y(8 + bodyH), kTeal, 0, Y(8), kDarkTeal));
    f.rect(X(-18), Y(8 + bodyH * 0.55f), 36 * s, bodyH * 0.45f * s, 14 * s, kDarkTeal);
    // The head follows the top of the body, and the scarf, face and cheeks follow headY, so they
    // rise and sink together. With a radius of 26 the head overlaps the body by 12 units, and the
    // scarf covers the join.
    const float headY = 8 + bodyH + 14;
    f.circle(X(0), Y(headY), 26 * s, kCream);
    f.rect(X(-24), Y(headY - 14), 48 * s, 10 * s, 5 * s, kRed);
    // The scarf's tail flutters.
    f.polygon({{X(16), Y(headY - 18)}, {X(34 + 4 * breath), Y(headY - 26)}, {X(30 + 5 * breath), Y(headY - 36)},
               {X(12), Y(headY - 26)}},
              kRed);
    // One cell in eight closes the eyes: short lines replace the dots at the same height.
    if (i == 5) {  // a blink
        f.line(X(-12), Y(headY + 2), X(-4), Y(headY + 2), 2.5f * s, kInk);
        f.line(X(4), Y(headY + 2), X(12), Y(headY + 2), 2.5f * s, kInk);
    } else {
        f.circle(X(-8), Y(headY + 2), 3.8f * s, kInk);
        f.circle(X(8), Y(headY + 2), 3.8f * s, kInk);
    }
    f.circle(X(-14), Y(headY - 6), 3.5f * s, alpha(kRed, 0.35f));
    f.circle(X(14), Y(headY - 6), 3.5f * s, alpha(kRed, 0.35f));
}

} // namespace menuart
