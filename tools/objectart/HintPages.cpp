// The later hint pages, one idea each, drawn as small boards: a box fills a hole, a portal
// passes things on, a plate holds its door, the plate remembers, a missile carries a box,
// a step back rewinds a box. Later levels show more of them (the hint window pages by level).
#include "HintPages.h"

#include <cmath>

namespace {

constexpr float kTile = 120.0f;

void page(Frame& f) {
    f.rect(0.0f, 0.0f, f.width(), f.height(), 30.0f, alpha(kCream, 0.9f));
}

// The left edge of column `c` of a row of `count` tiles centred on the page; y the row's centre.
// Rows keep to five tiles, clear of the hint window's page arrows at the sides.
float column(const Frame& f, int c, int count) {
    return f.width() * 0.5f + (static_cast<float>(c) - static_cast<float>(count) * 0.5f) * kTile;
}

void floorTile(Frame& f, float x, float y) {
    f.rect(x + 4.0f, y - kTile * 0.5f + 4.0f, kTile - 8.0f, kTile - 8.0f, 14.0f, kSand);
}

void box(Frame& f, float x, float y, float fade = 1.0f) {
    f.rect(x + 18.0f, y - 42.0f, kTile - 36.0f, 84.0f, 12.0f, alpha(kOrange, fade));
    f.line(x + 30.0f, y - 30.0f, x + kTile - 30.0f, y + 30.0f, 8.0f, alpha(kInk, 0.5f * fade));
    f.line(x + kTile - 30.0f, y - 30.0f, x + 30.0f, y + 30.0f, 8.0f, alpha(kInk, 0.5f * fade));
}

void hole(Frame& f, float x, float y) {
    f.ellipse(x + kTile * 0.5f, y, 46.0f, 40.0f, kInk);
}

void plateTile(Frame& f, float x, float y, bool pressed) {
    f.rect(x + 22.0f, y - 38.0f, kTile - 44.0f, 76.0f, 12.0f, pressed ? kTeal : kSlate);
    f.ring(x + kTile * 0.5f, y, 22.0f, 14.0f, pressed ? kYellow : kCream);
}

void door(Frame& f, float x, float y, bool open) {
    if (open) {
        f.rect(x + 8.0f, y - 50.0f, 18.0f, 100.0f, 6.0f, kDarkBlue);
        f.rect(x + kTile - 26.0f, y - 50.0f, 18.0f, 100.0f, 6.0f, kDarkBlue);
    } else {
        f.rect(x + 8.0f, y - 50.0f, kTile - 16.0f, 100.0f, 10.0f, kBlue);
        f.line(x + kTile * 0.5f, y - 44.0f, x + kTile * 0.5f, y + 44.0f, 6.0f, kDarkBlue);
    }
}

void portal(Frame& f, float x, float y) {
    f.ring(x + kTile * 0.5f, y, 48.0f, 30.0f, kBlue);
    f.circle(x + kTile * 0.5f, y, 22.0f, alpha(kTeal, 0.7f));
}

void goal(Frame& f, float x, float y) {
    f.ring(x + kTile * 0.5f, y, 42.0f, 30.0f, kYellow);
    f.circle(x + kTile * 0.5f, y, 14.0f, kOrange);
}

void walker(Frame& f, float x, float y) {
    f.circle(x + kTile * 0.5f, y - 18.0f, 20.0f, kInk);
    f.rect(x + kTile * 0.5f - 20.0f, y, 40.0f, 40.0f, 14.0f, kInk);
}

// An arrow from (x0, y) to (x1, y), in time's colour: teal forward, red back.
void arrow(Frame& f, float x0, float x1, float y, Colour c) {
    const float dir = x1 > x0 ? 1.0f : -1.0f;
    f.line(x0, y, x1 - 24.0f * dir, y, 12.0f, c);
    f.polygon({{x1, y}, {x1 - 30.0f * dir, y - 20.0f}, {x1 - 30.0f * dir, y + 20.0f}}, c);
}

void clockBack(Frame& f, float cx, float cy) {
    f.circle(cx, cy, 56.0f, kInk);
    f.circle(cx, cy, 46.0f, kSand);
    f.line(cx, cy, cx, cy - 34.0f, 7.0f, kInk);
    f.line(cx, cy, cx - 22.0f, cy, 7.0f, kInk);
    f.arc(cx, cy, 80.0f, 70.0f, kPi * 0.6f, kPi * 1.4f, kRed);
}

} // namespace

// Page 3: a box pushed into a hole fills it, and the hole becomes floor.
void hintHole(Frame& f) {
    page(f);
    const float y = f.height() * 0.42f;
    for (int c = 0; c < 4; ++c)
        floorTile(f, column(f, c, 4), y);
    walker(f, column(f, 0, 4), y);
    box(f, column(f, 1, 4), y);
    hole(f, column(f, 2, 4), y);
    goal(f, column(f, 3, 4), y);
    arrow(f, column(f, 1, 4) + 60.0f, column(f, 2, 4) + 60.0f, y + 120.0f, kTeal);
    const float y2 = f.height() * 0.78f;
    for (int c = 1; c < 3; ++c)
        floorTile(f, column(f, c, 4), y2);
    box(f, column(f, 2, 4), y2, 0.45f);
}

// Page 4: what enters a portal leaves its partner, going the same way.
void hintPortal(Frame& f) {
    page(f);
    const float y = f.height() * 0.5f;
    for (int c = 0; c < 5; ++c)
        if (c != 2)
            floorTile(f, column(f, c, 5), y);
    f.rect(column(f, 2, 5) + 10.0f, y - 60.0f, kTile - 20.0f, 120.0f, 10.0f, kDarkSlate);
    box(f, column(f, 0, 5), y);
    portal(f, column(f, 1, 5), y);
    portal(f, column(f, 3, 5), y);
    box(f, column(f, 4, 5), y, 0.5f);
    arrow(f, column(f, 0, 5) + 60.0f, column(f, 1, 5) + 60.0f, y - 110.0f, kTeal);
    arrow(f, column(f, 3, 5) + 60.0f, column(f, 4, 5) + 60.0f, y - 110.0f, kTeal);
}

// Page 5: a plate holds its door open while something stands on it.
void hintPlate(Frame& f) {
    page(f);
    for (int row = 0; row < 2; ++row) {
        const float y = f.height() * (row == 0 ? 0.32f : 0.7f);
        for (int c = 0; c < 5; ++c)
            floorTile(f, column(f, c, 5), y);
        plateTile(f, column(f, 1, 5), y, row == 1);
        if (row == 1)
            box(f, column(f, 1, 5), y);
        door(f, column(f, 3, 5), y, row == 1);
        goal(f, column(f, 4, 5), y);
    }
}

// Page 6: the plate remembers: walk back to a turn it was pressed and its door opens again.
void hintMemory(Frame& f) {
    page(f);
    const float y = f.height() * 0.5f;
    for (int c = 0; c < 5; ++c)
        floorTile(f, column(f, c, 5), y);
    plateTile(f, column(f, 0, 5), y, true);
    walker(f, column(f, 3, 5), y);
    door(f, column(f, 4, 5), y, true);
    clockBack(f, f.width() * 0.5f, y - 190.0f);
    arrow(f, column(f, 3, 5) + 20.0f, column(f, 1, 5) + 60.0f, y + 110.0f, kRed);
}

// Page 7: a missile pushes a box along its lane, and flies back when time runs back.
void hintMissile(Frame& f) {
    page(f);
    const float y = f.height() * 0.5f;
    for (int c = 0; c < 5; ++c)
        floorTile(f, column(f, c, 5), y);
    const float sx = column(f, 0, 5);
    f.rect(sx + 14.0f, y - 40.0f, 70.0f, 80.0f, 14.0f, kDarkSlate);
    f.rect(sx + 70.0f, y - 16.0f, 40.0f, 32.0f, 8.0f, kInk);
    const float mx = column(f, 1, 5);
    f.rect(mx + 20.0f, y - 14.0f, 60.0f, 28.0f, 10.0f, kRed);
    f.polygon({{mx + 80.0f, y - 14.0f}, {mx + 104.0f, y}, {mx + 80.0f, y + 14.0f}}, kInk);
    box(f, column(f, 2, 5), y);
    arrow(f, column(f, 1, 5), column(f, 4, 5) + 60.0f, y - 110.0f, kTeal);
    arrow(f, column(f, 4, 5) + 60.0f, column(f, 1, 5), y + 110.0f, kRed);
}

// Page 9: a step left or down runs time back, and a pushed box goes back with it.
void hintRewind(Frame& f) {
    page(f);
    const float y = f.height() * 0.36f;
    for (int c = 0; c < 5; ++c)
        floorTile(f, column(f, c, 5), y);
    box(f, column(f, 1, 5), y, 0.4f);
    box(f, column(f, 3, 5), y);
    arrow(f, column(f, 3, 5) + 40.0f, column(f, 1, 5) + 80.0f, y + 100.0f, kRed);
    const float y2 = f.height() * 0.76f;
    for (int c = 1; c < 4; ++c)
        floorTile(f, column(f, c, 5), y2);
    f.rect(column(f, 2, 5) + 10.0f, y2 - 56.0f, kTile - 20.0f, 112.0f, 10.0f, kDarkSlate);
    walker(f, column(f, 3, 5), y2);
    f.line(column(f, 3, 5) + 60.0f, y2 - 110.0f, column(f, 3, 5) + 60.0f, y2 - 70.0f, 12.0f, kRed);
    f.polygon({{column(f, 3, 5) + 60.0f, y2 - 50.0f}, {column(f, 3, 5) + 40.0f, y2 - 78.0f},
               {column(f, 3, 5) + 80.0f, y2 - 78.0f}},
              kRed);
}
