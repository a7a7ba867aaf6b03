// The menus' pages and widgets: how to play (keyboard and pad), credits, the settings card, the
// slider, the calibration target, the pause title, the how-to-play scroll and the icons.
#include "MenuArt.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace menuart {

namespace {

// Builds each picture from rectangles, circles, polygons and text placed on the Frame it is given.
// Small helpers set the shared look: key and padButton draw one button, card lays the paper, entry
// writes a line beside a picture. keyboardKeys and gamepad combine such parts into scalable
// groups, which the how-to-play pages, the scroll and inputHint reuse. Nothing is kept between
// calls. Later shapes cover earlier ones, so the order of calls is the layering, mostly dark ink
// first and the lighter face on top.
void key(Frame& f, float x, float y, float size, const char* label, Colour face = kCream) {
    f.rect(x - size / 2, y - size / 2 + 4, size, size, size * 0.18f, kInk);
    // The face ends 10 px above the ink's lower edge, which leaves a thick lip like a raised key.
    // Its centre is y - 3, so the label, and the arrows in keyboardKeys, use that same offset.
    f.rect(x - size / 2 + 3, y - size / 2, size - 6, size - 6, size * 0.16f, face);
    // Labels longer than two letters shrink, but the next line stops at 0.55: "Esc" gives 2.4 / 3
    // = 0.8, while "Space" gives 0.48 and is drawn at 0.55. The lower bound of 1 on the length
    // prevents a division by zero for a blank key.
    const float fit = std::min(1.0f, 2.4f / static_cast<float>(std::max<std::size_t>(1, std::char_traits<char>::length(label))));
    f.text(x, y - 3, label, size * 0.34f * std::max(fit, 0.55f), kInk, Align::Centre, true);
}

// A triangle pointing along (dx, dy), which must be a unit step along one axis: the sideways
// offset (dy, dx) is perpendicular only then. For size 64 pointing up, t is 19.2, so the tip lies
// 19.2 px above the centre and the base 11.5 px below it.
void arrowGlyph(Frame& f, float x, float y, float dx, float dy, float size, Colour colour) {
    const float t = size * 0.3f;
    f.polygon({{x + dx * t, y + dy * t}, {x - dx * t * 0.6f - dy * t, y - dy * t * 0.6f - dx * t},
               {x - dx * t * 0.6f + dy * t, y - dy * t * 0.6f + dx * t}},
              colour);
}

// A paper card filling the frame, with a darker border.
void card(Frame& f, float radius = 36.0f) {
    const float w = f.width(), h = f.height();
    f.rect(0, 0, w, h, radius, alpha(kInk, 0.9f));
    // Inset by 10 px with a smaller radius, so the ink below shows as an even border that follows
    // the corners.
    f.rect(10, 10, w - 20, h - 20, radius - 8, linearGradient(0, 0, kCream, 0, h, kSand));
    f.rect(10, 70, w - 20, 3, 1, alpha(kSandLine, 1.0f));
}

// A line of explanation beside a small picture at the left.
void entry(Frame& f, float y, const char* text, float x = 330.0f) {
    f.text(x, y, text, 16, kInk, Align::Left);
}

// A round face button of the pad with its letter.
void padButton(Frame& f, float x, float y, float r, const char* letter, Colour colour) {
    f.circle(x, y + 2, r, kInk);
    f.circle(x, y, r - 2, colour);
    f.text(x, y, letter, r * 0.9f, kCream, Align::Centre, true);
}

} // namespace

// (cx, cy) is the middle of the whole group: the rows lie half a gap above and below it. At scale
// 1 the keys are 64 px wide and 70 px apart, so the group reaches 102 px to each side.
void keyboardKeys(Frame& f, float cx, float cy, float scale) {
    const float k = 64 * scale, gap = 70 * scale;
    key(f, cx, cy - gap / 2, k, "");
    key(f, cx - gap, cy + gap / 2, k, "");
    key(f, cx, cy + gap / 2, k, "");
    key(f, cx + gap, cy + gap / 2, k, "");
    arrowGlyph(f, cx, cy - gap / 2 - 3, 0, -1, k, kInk);
    arrowGlyph(f, cx - gap, cy + gap / 2 - 3, -1, 0, k, kInk);
    arrowGlyph(f, cx, cy + gap / 2 - 3, 0, 1, k, kInk);
    arrowGlyph(f, cx + gap, cy + gap / 2 - 3, 1, 0, k, kInk);
}

// Everything is a multiple of scale around (cx, cy). The grips reach 165 * scale to each side, so
// at the 0.8 of howToPlayPad the pad spans x 38 to 302 and stays clear of the text that entry
// starts at 330.
void gamepad(Frame& f, float cx, float cy, float scale) {
    const float s = scale;
    f.ellipse(cx - 95 * s, cy + 30 * s, 70 * s, 60 * s, kInk);
    f.ellipse(cx + 95 * s, cy + 30 * s, 70 * s, 60 * s, kInk);
    f.rect(cx - 130 * s, cy - 50 * s, 260 * s, 110 * s, 50 * s, kInk);
    // Lies 6 * s inside the ink shape on all sides, with the radius reduced by the same amount, so
    // the rim is even. It also hides the inner parts of both grips.
    f.rect(cx - 124 * s, cy - 44 * s, 248 * s, 98 * s, 44 * s, linearGradient(0, cy - 50 * s, kSlate, 0, cy + 60 * s, kDarkSlate));
    // Pad on the left, face buttons on the right.
    f.rect(cx - 105 * s, cy - 8 * s, 50 * s, 16 * s, 3 * s, kInk);
    // Both bars of the cross are centred on cx - 80 * s, mirroring the diamond of buttons centred
    // on cx + 80 * s.
    f.rect(cx - 88 * s, cy - 25 * s, 16 * s, 50 * s, 3 * s, kInk);
    padButton(f, cx + 80 * s, cy + 22 * s, 13 * s, "A", kTeal);
    padButton(f, cx + 104 * s, cy, 13 * s, "B", kRed);
    padButton(f, cx + 56 * s, cy, 13 * s, "X", kBlue);
    padButton(f, cx + 80 * s, cy - 22 * s, 13 * s, "Y", rgb(0xC9A227));
    f.rect(cx - 14 * s, cy - 30 * s, 28 * s, 10 * s, 5 * s, kCream);
}

void howToPlayKeys(Frame& f) {
    card(f);
    const float w = f.width();
    keyboardKeys(f, 170, 190, 0.9f);
    entry(f, 160, "Walk with the arrow keys or W, A, S, D.");
    entry(f, 200, "Right or up: time runs forward. Left or down: back.");
    key(f, 130, 300, 56, "Z");
    key(f, 210, 300, 56, "R");
    entry(f, 285, "Z takes the last move back.");
    entry(f, 320, "R starts the level again.");
    key(f, 170, 400, 56, "Esc", kSand);
    entry(f, 400, "Escape pauses the level (and closes the hints).");
    key(f, 170, 480, 56, "Space", kSand);
    entry(f, 480, "Space or Enter reads on and presses buttons.");
    f.text(w / 2, 560, "Push boxes into holes, open doors with plates, reach the goal.", 17, kDarkTeal, Align::Centre,
           true);
}

// Keeps the text heights of howToPlayKeys (160, 200, 285, 320, 400, 480 and 560), and the button
// colours of gamepad, so a button looks the same alone as on the pad. A changed binding has to be
// edited here, in howToPlayKeys and in howToPlayScroll.
void howToPlayPad(Frame& f) {
    card(f);
    const float w = f.width();
    gamepad(f, 170, 200, 0.8f);
    entry(f, 160, "Walk with the stick or the pad.");
    entry(f, 200, "Right or up: time runs forward. Left or down: back.");
    padButton(f, 130, 300, 22, "B", kRed);
    padButton(f, 210, 300, 22, "Y", rgb(0xC9A227));
    entry(f, 285, "B takes the last move back.");
    entry(f, 320, "Y starts the level again.");
    f.rect(140, 388, 60, 24, 12, kInk);
    f.text(170, 400, "START", 11, kCream, Align::Centre, true);
    entry(f, 400, "Start pauses the level.");
    padButton(f, 170, 480, 22, "A", kTeal);
    entry(f, 480, "A reads on and presses buttons.");
    f.text(w / 2, 560, "Push boxes into holes, open doors with plates, reach the goal.", 17, kDarkTeal, Align::Centre,
           true);
}

void credits(Frame& f) {
    card(f);
    const float w = f.width();
    f.text(w / 2, 140, "Fernwick", 44, kInk, Align::Centre, true);
    f.text(w / 2, 190, "made by the Fernwick project", 22, kDarkTeal);
    f.paragraph(w / 2, 250,
                {"Code, pictures, sounds and music: made for this game,", "drawn and synthesized by its own tools."}, 18,
                kInk, Align::Centre);
    f.text(w / 2, 340, "Free assets and libraries it uses", 22, kInk, Align::Centre, true);
    f.paragraph(w / 2, 385,
                {"Font: DejaVu Sans. Bitstream Vera Fonts copyright (c) 2003 Bitstream, Inc.;",
                 "DejaVu changes are in the public domain. Used under the Bitstream Vera",
                 "Fonts licence, which allows its use and redistribution with any software.",
                 "SDL2, SDL2_ttf and SDL2_image (zlib licence), GLEW (modified BSD),",
                 "libsndfile (LGPL 2.1), Mesa and the GNU toolchain of Debian."},
                15, kInk, Align::Centre, 1.7f);
}

void settingsBackground(Frame& f) {
    card(f);
    const float w = f.width();
    // Faint bands behind the seven settings rows (the menu's layout: rows from 166 px, 64.4 apart;
    // labels left of the middle, controls right of it), and a fern in the empty right corner.
    for (int row = 0; row < 7; ++row)
        f.rect(36, 143 + 64.4f * static_cast<float>(row), 660, 46, 14, alpha(kSandLine, row % 2 ? 0.25f : 0.5f));
    f.circle(w - 110, 360, 80, alpha(kTeal, 0.12f));
    // The middle stem (k = 1) stands 40 px lower than its neighbours, and its dot hangs lower on
    // the stem: the dots lie at y 280, 350 and 280. On the 920 px page the stems are at x 770, 810
    // and 850, right of the bands that end at 696.
    for (int k = 0; k < 3; ++k) {
        const float x = w - 150 + 40 * static_cast<float>(k), y = 300 + 40 * static_cast<float>(k % 2);
        f.rect(x - 4, y - 50, 8, 100, 4, alpha(kInk, 0.5f));
        f.circle(x, y - 20 + 30 * static_cast<float>(k % 2), 12, kOrange);
    }
}

void sliderBase(Frame& f) {
    const float w = f.width(), h = f.height();
    f.rect(4, h / 2 - 10, w - 8, 20, 10, kInk);
    f.rect(8, h / 2 - 6, w - 16, 12, 6, linearGradient(8, 0, kTeal, w - 8, 0, kYellow));
}

void sliderKnob(Frame& f) {
    const float w = f.width(), h = f.height();
    f.circle(w / 2, h / 2, w / 2 - 2, kInk);
    // Both radii come from the width, so the face stays round, 6 px inside the ink. The gradient's
    // centre is up and left of the middle, which makes the knob look lit from there.
    f.ellipse(w / 2, h / 2, w / 2 - 8, w / 2 - 8, radialGradient(w * 0.4f, h * 0.4f, w / 2, kCream, kOrange));
}

// Drawn as a plus: the scene turns it by 45 degrees into an X.
void calibrationTarget(Frame& f) {
    // The width gives the centre for both axes, so the picture has to be square, as the 128 by 128
    // in main is. There the arms reach 54 px from the centre, inside the ring's outer radius of 58
    // at any angle.
    const float c = f.width() / 2;
    f.ring(c, c, 58, 50, alpha(kCream, 0.8f));
    f.line(c, 10, c, f.height() - 10, 10, kRed);
    f.line(10, c, f.width() - 10, c, 10, kRed);
    f.circle(c, c, 6, kCream);
}

void pauseTitle(Frame& f) {
    const float w = f.width(), h = f.height();
    // A radius of half the height makes the ends full half circles: at 120 px high the bar is 104
    // px with radius 52.
    f.rect(8, 8, w - 16, h - 16, (h - 16) / 2, alpha(kInk, 0.85f));
    f.text(w / 2, h / 2, "Paused", h * 0.42f, kCream, Align::Centre, true);
}

// The pause menu's how-to-play page on a scroll: 0 rolled up, 5 open; the page shows as the
// paper unrolls.
void howToPlayScroll(Frame& f, int i) {
    const float w = f.width(), h = f.height();
    const float open = static_cast<float>(i) / 5.0f;
    // The floor of 5% keeps the rolled-up scroll as wide as its rods: at 1080 px, cell 0 spans 513
    // to 567, and the two 28 px rods just overlap in the middle. Cell 5 spans the full width.
    const float half = 0.5f * w * std::max(open, 0.05f);
    const float left = w / 2 - half, right = w / 2 + half;
    f.rect(left + 14, 24, right - left - 28, h - 48, 20, kInk);
    // The width is kept at 1 px or more, since on a narrow frame the closed scroll could be
    // thinner than the 44 px of margins. At 1080 px cell 0 still leaves 10 px.
    f.rect(left + 22, 32, std::max(right - left - 44, 1.0f), h - 64, 16, linearGradient(0, 0, kCream, 0, h, kSand));
    // The contents have fixed positions and are drawn in the last cell alone. In cell 4 the paper
    // starts at x 130, but the keys begin at 98 and the pad at about 76, so they would stick out.
    if (i == 5) {
        f.text(w / 2, 90, "How To Play", 42, kInk, Align::Centre, true);
        keyboardKeys(f, 200, 250, 1.0f);
        gamepad(f, 200, 450, 0.75f);
        const float x = 380;
        f.paragraph(x, 200,
                    {"Walk: arrow keys, W A S D or the stick.", "Right and up run time forward;",
                     "left and down run it back.", "Undo: Z or B.   Restart: R or Y.", "Pause: Escape or Start."},
                    24, kInk, Align::Left, 1.9f);
    }
    // The two rods.
    for (float x : {left, right - 28}) {
        // Drawn after the paper to cover its ends, which start under the middle of each rod.
        f.rect(x, 8, 28, h - 16, 12, linearGradient(x, 0, kDeepOrange, x + 28, 0, kOrange));
        f.circle(x + 14, 12, 16, kInk);
        f.circle(x + 14, h - 12, 16, kInk);
    }
}

// The disc and rim behind playIcon and helpIcon. The coordinates are fixed around (64, 64) and
// ignore the frame's size, so they are centred only in a 128 px picture.
void iconBase(Frame& f) {
    f.circle(64, 64, 58, alpha(kInk, 0.85f));
    f.ring(64, 64, 58, 52, kCream);
}

void playIcon(Frame& f) {
    iconBase(f);
    // The corners average to about x 64.7, y 64, so the triangle's weight sits on the disc's
    // centre although its box lies to the right.
    f.polygon({{50, 36}, {94, 64}, {50, 92}}, kTeal);
}

void helpIcon(Frame& f) {
    iconBase(f);
    f.arc(64, 50, 22, 12, -kPi * 0.5f, kPi, kYellow);
    f.rect(59, 60, 10, 16, 3, kYellow);
    f.circle(64, 90, 7, kYellow);
}

// Just a ring, without the dark disc of iconBase, so the inside is left unpainted.
void frameIcon(Frame& f) {
    f.ring(64, 64, 58, 50, kCream);
}

} // namespace menuart
