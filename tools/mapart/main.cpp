// fernwick-mapart OUTPUT_DIR: draws the level-select map into OUTPUT_DIR/textures (and the
// avatar into OUTPUT_DIR/sprites): the desk backdrop, the closed map with its three rolled page
// tabs and their highlight, the open-page frames, the three page pictures with their islands,
// paths and numbered level spots, the pages' seas, their particles, and the select, lock and
// star icons. Sheet layouts match the metadata texts in assets/art/overworld/. The spots stand
// where the map's level table puts them, in pixels of the 1600 x 900 page pictures.
#include "Palette.h"

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace {

constexpr float kPageWidth = 1600.0f, kPageHeight = 900.0f;

struct Spot {
    const char* name;
    float x, y;
};
// The map's level table (in the game, menus/Overworld.cpp), by page.
const std::vector<Spot> kPageSpots[3] = {
    {{"001", 280, 250}, {"002", 225, 460}, {"003", 490, 455}, {"004", 380, 715}, {"005", 710, 620},
     {"006", 810, 430}, {"007", 990, 235}, {"008", 1180, 430}, {"009", 1210, 730}, {"010", 1470, 535}},
    {{"011", 235, 315}, {"012", 470, 170}, {"013", 600, 400}, {"014", 415, 590}, {"015", 692, 722},
     {"016", 1030, 666}, {"017", 930, 435}, {"018", 1055, 225}, {"019", 1315, 380}, {"020", 1430, 605}},
    {{"021", 300, 550}, {"022", 530, 330}, {"023", 930, 420}, {"024", 660, 580}, {"025", 1030, 715},
     {"026", 1250, 550}, {"027", 1330, 250}},
};

struct Theme {
    Colour seaTop, seaBottom, wave, coast, land, landDark, path, decoration;
};
const Theme kThemes[3] = {
    {rgb(0x6FA9C9), rgb(0x4D7EA8), rgb(0xA8D0E6), rgb(0xE9E1CF), rgb(0x8CBF7A), rgb(0x5B8E7D), rgb(0xEDF2F4), rgb(0x3F6B5C)},
    {rgb(0x5B9BB8), rgb(0x33587A), rgb(0x9CC9DD), rgb(0xF4E285), rgb(0xE9C46A), rgb(0xD9843F), rgb(0xEDF2F4), rgb(0xBC4B51)},
    {rgb(0x3D4F7A), rgb(0x232B4A), rgb(0x6D7FAF), rgb(0x8D99AE), rgb(0xEDF2F4), rgb(0xB8C4D6), rgb(0x5F6B80), rgb(0x5F6B80)},
};

// Top to bottom over the whole frame.
void gradient(Frame& f, Colour top, Colour bottom) {
    f.rect(-2.0f, -2.0f, f.width() + 4.0f, f.height() + 4.0f, 0.0f,
           linearGradient(0.0f, 0.0f, top, 0.0f, f.height(), bottom));
}

// A spot's number, centred on (x, y), in ink on a cream halo so it reads over trees and paths.
void number(Frame& f, const std::string& text, float x, float y, float height, Colour ink, Colour halo) {
    const float r = height * 0.12f;
    for (int i = 0; i < 8; ++i) {
        const float a = static_cast<float>(i) * kPi / 4.0f;
        f.text(x + r * std::cos(a), y + r * std::sin(a), text, height, halo, Align::Centre, true);
    }
    f.text(x, y, text, height, ink, Align::Centre, true);
}

// ---- emblems of the three pages ----

void leaf(Frame& f, float cx, float cy, float r, Colour colour) {
    f.polygon({{cx, cy - r}, {cx + r * 0.62f, cy - r * 0.2f}, {cx + r * 0.4f, cy + r * 0.55f}, {cx, cy + r},
               {cx - r * 0.4f, cy + r * 0.55f}, {cx - r * 0.62f, cy - r * 0.2f}},
              colour);
    f.line(cx, cy - r * 0.6f, cx, cy + r * 1.2f, r * 0.12f, kCream);
}

void sun(Frame& f, float cx, float cy, float r, Colour colour) {
    for (int i = 0; i < 8; ++i) {
        const float a = static_cast<float>(i) * kPi / 4.0f;
        f.line(cx + std::cos(a) * r * 0.75f, cy + std::sin(a) * r * 0.75f, cx + std::cos(a) * r * 1.15f,
               cy + std::sin(a) * r * 1.15f, r * 0.16f, colour);
    }
    f.circle(cx, cy, r * 0.55f, colour);
}

void snowflake(Frame& f, float cx, float cy, float r, Colour colour) {
    for (int i = 0; i < 3; ++i) {
        const float a = static_cast<float>(i) * kPi / 3.0f;
        const float dx = std::cos(a) * r, dy = std::sin(a) * r;
        f.line(cx - dx, cy - dy, cx + dx, cy + dy, r * 0.16f, colour);
    }
    for (int i = 0; i < 6; ++i) {
        const float a = static_cast<float>(i) * kPi / 3.0f;
        const float bx = cx + std::cos(a) * r * 0.6f, by = cy + std::sin(a) * r * 0.6f;
        f.line(bx, by, bx + std::cos(a + 0.8f) * r * 0.3f, by + std::sin(a + 0.8f) * r * 0.3f, r * 0.12f, colour);
        f.line(bx, by, bx + std::cos(a - 0.8f) * r * 0.3f, by + std::sin(a - 0.8f) * r * 0.3f, r * 0.12f, colour);
    }
}

void emblem(Frame& f, int page, float cx, float cy, float r) {
    if (page == 0)
        leaf(f, cx, cy, r, kTeal);
    else if (page == 1)
        sun(f, cx, cy, r, kOrange);
    else
        snowflake(f, cx, cy, r, kBlue);
}

// ---- scrolls ----

// A map page rolled up and standing: parchment roll, wooden knobs, a ribbon and the emblem.
void rolledScroll(Frame& f, float cx, float cy, float w, float h, int page) {
    const float x = cx - w / 2, y = cy - h / 2;
    f.ellipse(cx, y + h + 14.0f, w * 0.7f, 14.0f, alpha(kInk, 0.25f));
    f.rect(cx - w * 0.18f, y - 22.0f, w * 0.36f, 30.0f, 8.0f, kDeepOrange);
    f.rect(cx - w * 0.18f, y + h - 8.0f, w * 0.36f, 30.0f, 8.0f, kDeepOrange);
    f.rect(x, y, w, h, w * 0.18f, kSandLine);
    f.rect(x + 6.0f, y + 4.0f, w - 12.0f, h - 8.0f, w * 0.16f, kSand);
    for (int i = 1; i < 4; ++i)
        f.line(x + w * static_cast<float>(i) / 4.0f, y + 16.0f, x + w * static_cast<float>(i) / 4.0f, y + h - 16.0f,
               3.0f, alpha(kSandLine, 0.8f));
    f.rect(x - 4.0f, cy - h * 0.06f, w + 8.0f, h * 0.12f, 6.0f, kRed);
    f.circle(cx, cy - h * 0.27f, w * 0.32f, kCream);
    f.ring(cx, cy - h * 0.27f, w * 0.32f, w * 0.32f - 5.0f, kSandLine);
    emblem(f, page, cx, cy - h * 0.27f, w * 0.2f);
    // The page number under the ribbon.
    f.text(cx, cy + h * 0.24f, std::to_string(page + 1), w * 0.32f, kInk, Align::Centre, true);
}

// The open parchment behind a page, with its two wooden rollers; (x0, y0)-(x1, y1) in pixels.
// The rollers end 14 pixels past the parchment: any further and they reach the start hint above
// the page and the "Back" label in the corner below it.
void openScroll(Frame& f, float x0, float y0, float x1, float y1) {
    f.rect(x0 + 10.0f, y0 + 16.0f, x1 - x0, y1 - y0, 18.0f, alpha(kInk, 0.3f));
    f.rect(x0, y0, x1 - x0, y1 - y0, 18.0f, kSandLine);
    f.rect(x0 + 8.0f, y0 + 8.0f, x1 - x0 - 16.0f, y1 - y0 - 16.0f, 14.0f, kSand);
    for (float x : {x0 - 6.0f, x1 - 30.0f}) {
        f.rect(x, y0 - 14.0f, 36.0f, y1 - y0 + 28.0f, 16.0f, kDeepOrange);
        f.rect(x + 8.0f, y0 - 8.0f, 8.0f, y1 - y0 + 16.0f, 4.0f, alpha(kOrange, 0.8f));
        f.ellipse(x + 18.0f, y0 - 5.0f, 21.0f, 9.0f, kDeepOrange);
        f.ellipse(x + 18.0f, y1 + 5.0f, 21.0f, 9.0f, kDeepOrange);
    }
}

// World x of the virtual screen to a pixel of a 1280-wide cell.
float px(float worldX) {
    return worldX + 640.0f;
}

// The layouts are a picture of 1280 x 720 each, "_a", "_b" or "_c" after the stem: the map holds
// only those its page count shows.
bool saveLayout(const std::string& dir, const std::string& stem, char cell, const std::function<void(Frame&)>& draw) {
    Raster picture(1280, 720);
    Frame f(picture);
    draw(f);
    return picture.savePng(dir + stem + "_" + cell + ".png");
}

bool closedMap(const std::string& dir) {
    // "a", "b", "c": one, two or three tabs; the tabs of three split at x = -106 and 106.
    const std::vector<std::vector<float>> tabs = {{0.0f}, {-300.0f, 0.0f}, {-300.0f, 0.0f, 300.0f}};
    bool saved = true;
    for (std::size_t cell = 0; cell < 3; ++cell)
        saved = saveLayout(dir, "Overworld_Layout_1", static_cast<char>('a' + cell), [&](Frame& f) {
                    for (std::size_t i = 0; i < tabs[cell].size(); ++i)
                        rolledScroll(f, px(tabs[cell][i]), 360.0f, 170.0f, 430.0f, static_cast<int>(i));
                }) && saved;
    return saved;
}

bool tabHighlight(const std::string& dir) {
    // Drawn behind the closed map: a glow around the tab under the pointer, four frames of a
    // slow pulse, at half size; a sheet for each tab ("_a", "_b", "_c"), so that none is as large
    // as the three (a picture going up is held twice for a moment).
    const float centres[3] = {-300.0f, 0.0f, 300.0f};
    bool saved = true;
    for (int tab = 0; tab < 3; ++tab) {
        Raster sheet(4 * 640, 360);
        for (int frame = 0; frame < 4; ++frame) {
            Frame f(sheet, frame, 0, 640, 360);
            const float pulse = 0.5f + 0.5f * std::sin(static_cast<float>(frame) * kPi / 2.0f);
            const float cx = px(centres[tab]) / 2.0f, cy = 180.0f;
            for (int ring = 0; ring < 6; ++ring) {
                const float grow = static_cast<float>(ring) * 7.0f + pulse * 6.0f;
                f.rect(cx - 50.0f - grow, cy - 122.0f - grow, 100.0f + 2.0f * grow, 244.0f + 2.0f * grow, 40.0f + grow,
                       alpha(kYellow, 0.16f));
            }
        }
        saved = sheet.savePng(dir + "Overworld_Layout_1_overlay_" + static_cast<char>('a' + tab) + ".png") && saved;
    }
    return saved;
}

// The page standing open (in world x from left to right) with rolled tabs beside it.
void openLayout(Frame& f, float pageCentre, const std::vector<std::pair<float, int>>& sideTabs) {
    const float half = 1280.0f / 3.0f;
    openScroll(f, px(pageCentre - half) - 14.0f, 360.0f - 254.0f, px(pageCentre + half) + 14.0f, 360.0f + 254.0f);
    for (auto [x, page] : sideTabs)
        rolledScroll(f, px(x), 360.0f, 104.0f, 330.0f, page);
}

bool openLayouts(const std::string& dir) {
    struct Layout {
        const char* stem;
        char cell;
        float pageCentre;
        std::vector<std::pair<float, int>> sideTabs;
    };
    const Layout layouts[] = {
        // Page 1 open: "a" alone, "b" with tab 2, "c" with tabs 2 and 3.
        {"Overworld_Layout_2", 'a', -160.0f, {}},
        {"Overworld_Layout_2", 'b', -160.0f, {{440.0f, 1}}},
        {"Overworld_Layout_2", 'c', -160.0f, {{370.0f, 1}, {530.0f, 2}}},
        // "a": page 2 of two, "b": page 2 of three, "c": page 3.
        {"Overworld_Layout_3", 'a', 0.0f, {{-540.0f, 0}}},
        {"Overworld_Layout_3", 'b', 0.0f, {{-540.0f, 0}, {540.0f, 2}}},
        {"Overworld_Layout_3", 'c', 160.0f, {{-530.0f, 0}, {-370.0f, 1}}},
    };
    bool saved = true;
    for (const Layout& layout : layouts)
        saved = saveLayout(dir, layout.stem, layout.cell,
                           [&](Frame& f) { openLayout(f, layout.pageCentre, layout.sideTabs); }) &&
                saved;
    return saved;
}

bool tabIcons(const std::string& dir) {
    Raster sheet(3 * kCell, kCell);
    for (int page = 0; page < 3; ++page) {
        Frame f(sheet, page, 0, kCell, kCell);
        f.circle(64, 64, 50, kCream);
        emblem(f, page, 64, 64, 32);
    }
    return sheet.savePng(dir + "Overworld_Icons_small.png");
}

bool desk(const std::string& dir) {
    Raster picture(640, 360);
    Frame f(picture);
    gradient(f, rgb(0x4A5A74), rgb(0x2B2D42));
    for (int i = 0; i < 9; ++i)
        f.line(-10.0f, 20.0f + 40.0f * static_cast<float>(i), 650.0f, 34.0f + 40.0f * static_cast<float>(i), 2.0f,
               alpha(kDarkSlate, 0.35f));
    return picture.savePng(dir + "Overworld_BG.png");
}

// ---- the pages ----

float distanceToSegment(float x, float y, float x0, float y0, float x1, float y1) {
    const float dx = x1 - x0, dy = y1 - y0, length = dx * dx + dy * dy;
    float t = length > 0.0f ? ((x - x0) * dx + (y - y0) * dy) / length : 0.0f;
    t = std::fmax(0.0f, std::fmin(1.0f, t));
    const float ex = x - (x0 + t * dx), ey = y - (y0 + t * dy);
    return std::sqrt(ex * ex + ey * ey);
}

// The route of a page: from the left edge (pages after the first), through its spots in order,
// to the right edge (pages before the last).
std::vector<std::pair<float, float>> route(int page) {
    std::vector<std::pair<float, float>> points;
    const std::vector<Spot>& spots = kPageSpots[page];
    if (page > 0)
        points.emplace_back(-20.0f, spots.front().y);
    for (const Spot& spot : spots)
        points.emplace_back(spot.x, spot.y);
    if (page < 2)
        points.emplace_back(kPageWidth + 20.0f, spots.back().y);
    return points;
}

// About the width of a bold three-digit number 34 pixels high; it stands right of its spot, or
// left of it near the right edge.
constexpr float kLabelWidth = 90.0f;
float labelX(const Spot& spot) {
    // Clear of the selection ring drawn round the spot (about 66 picture pixels).
    return spot.x + (spot.x > kPageWidth - 200.0f ? -1.0f : 1.0f) * (72.0f + kLabelWidth / 2.0f);
}

void tree(Frame& f, float x, float y, int page, const Theme& theme) {
    if (page == 1) {  // cactus
        f.rect(x - 6.0f, y - 34.0f, 12.0f, 36.0f, 6.0f, theme.landDark);
        f.rect(x - 18.0f, y - 24.0f, 8.0f, 14.0f, 4.0f, theme.landDark);
        f.line(x - 14.0f, y - 12.0f, x - 4.0f, y - 12.0f, 7.0f, theme.landDark);
        return;
    }
    f.rect(x - 3.0f, y - 8.0f, 6.0f, 12.0f, 2.0f, page == 2 ? kDarkSlate : kDeepOrange);
    f.polygon({{x, y - 46.0f}, {x + 18.0f, y - 6.0f}, {x - 18.0f, y - 6.0f}}, theme.decoration);
    if (page == 2)
        f.polygon({{x, y - 46.0f}, {x + 7.0f, y - 30.0f}, {x - 7.0f, y - 30.0f}}, kWhite);
}

bool mapPage(const std::string& dir, int page) {
    const Theme& theme = kThemes[page];
    Raster picture(static_cast<int>(kPageWidth), static_cast<int>(kPageHeight));
    Frame f(picture);
    const std::vector<std::pair<float, float>> points = route(page);
    // The islands: the route widened, with a coast around it; the sea is left clear for the
    // page's own sea and particles beneath.
    for (int pass = 0; pass < 2; ++pass) {
        const float width = pass == 0 ? 300.0f : 270.0f;
        const Colour colour = pass == 0 ? theme.coast : theme.land;
        for (std::size_t i = 0; i + 1 < points.size(); ++i)
            f.line(points[i].first, points[i].second, points[i + 1].first, points[i + 1].second, width, colour);
    }
    // Trees, rocks and dunes on the land, clear of the path and the spots (a fixed scatter).
    unsigned seed = 17u + static_cast<unsigned>(page) * 101u;
    auto next = [&seed]() {
        seed = seed * 1103515245u + 12345u;
        return static_cast<float>((seed >> 8) & 0xFFFF) / 65535.0f;
    };
    for (int i = 0; i < 260; ++i) {
        const float x = next() * kPageWidth, y = 40.0f + next() * (kPageHeight - 80.0f);
        float nearest = 1e9f;
        for (std::size_t s = 0; s + 1 < points.size(); ++s)
            nearest = std::fmin(nearest, distanceToSegment(x, y, points[s].first, points[s].second, points[s + 1].first,
                                                           points[s + 1].second));
        bool onLabel = false;
        for (const Spot& spot : kPageSpots[page])
            onLabel = onLabel || (std::fabs(y - spot.y) < 60.0f && std::fabs(x - labelX(spot)) < 80.0f);
        if (nearest > 40.0f && nearest < 118.0f && !onLabel)
            tree(f, x, y + 20.0f, page, theme);
    }
    // The path between the spots, dashed.
    for (std::size_t i = 0; i + 1 < points.size(); ++i) {
        const float x0 = points[i].first, y0 = points[i].second, x1 = points[i + 1].first, y1 = points[i + 1].second;
        const float length = std::hypot(x1 - x0, y1 - y0);
        const int dashes = static_cast<int>(length / 34.0f);
        for (int d = 0; d < dashes; ++d) {
            const float t0 = (static_cast<float>(d) + 0.2f) / static_cast<float>(dashes);
            const float t1 = (static_cast<float>(d) + 0.7f) / static_cast<float>(dashes);
            f.line(x0 + (x1 - x0) * t0, y0 + (y1 - y0) * t0, x0 + (x1 - x0) * t1, y0 + (y1 - y0) * t1, 10.0f,
                   alpha(theme.path, 0.9f));
        }
    }
    // The spots with their numbers to the lower right.
    for (const Spot& spot : kPageSpots[page]) {
        f.ellipse(spot.x, spot.y + 10.0f, 44.0f, 16.0f, alpha(kInk, 0.25f));
        f.circle(spot.x, spot.y, 38.0f, kInk);
        f.circle(spot.x, spot.y, 31.0f, kCream);
        f.circle(spot.x, spot.y, 19.0f, kRed);
        number(f, spot.name, labelX(spot), spot.y + 24.0f, 34.0f, kInk, alpha(kCream, 0.9f));
    }
    return picture.savePng(dir + "Overworld_Map_" + std::to_string(page + 1) + ".png");
}

bool pageSea(const std::string& dir, int page) {
    const Theme& theme = kThemes[page];
    Raster picture(854, 480);
    Frame f(picture);
    gradient(f, theme.seaTop, theme.seaBottom);
    unsigned seed = 5u + static_cast<unsigned>(page) * 31u;
    for (int i = 0; i < 70; ++i) {
        seed = seed * 1664525u + 1013904223u;
        const float x = static_cast<float>(seed % 854u), y = static_cast<float>((seed >> 10) % 480u);
        f.arc(x, y, 16.0f, 12.0f, kPi * 0.15f, kPi * 0.85f, alpha(theme.wave, 0.6f));
    }
    return picture.savePng(dir + "Overworld_BG_" + std::to_string(page + 1) + ".png");
}

bool particles(const std::string& dir) {
    struct Picture {
        const char* name;
        void (*draw)(Frame&);
    };
    const Picture pictures[] = {
        {"Overworld_Particles_1_1", [](Frame& f) { leaf(f, 32, 32, 24, rgb(0xB5D99C)); }},
        {"Overworld_Particles_1_2", [](Frame& f) {
             f.circle(32, 32, 22, alpha(kWhite, 0.25f));
             f.circle(32, 32, 12, alpha(kWhite, 0.6f));
             f.circle(32, 32, 5, kWhite);
         }},
        {"Overworld_Particles_2_1", [](Frame& f) {
             f.circle(32, 32, 16, alpha(kYellow, 0.5f));
             f.circle(32, 32, 8, kYellow);
         }},
        {"Overworld_Particles_2_2", [](Frame& f) { f.ellipse(32, 32, 24, 13, alpha(rgb(0xF2A0A6), 0.9f)); }},
        {"Overworld_Particles_3_1", [](Frame& f) { snowflake(f, 32, 32, 26, kWhite); }},
        {"Overworld_Particles_3_2", [](Frame& f) {
             f.polygon({{32, 4}, {38, 26}, {60, 32}, {38, 38}, {32, 60}, {26, 38}, {4, 32}, {26, 26}}, kYellow);
         }},
    };
    for (const Picture& picture : pictures) {
        Raster canvas(64, 64);
        Frame f(canvas);
        picture.draw(f);
        if (!canvas.savePng(dir + picture.name + ".png"))
            return false;
    }
    return true;
}

bool icons(const std::string& dir) {
    // 128 pixels for 128 units (the tab icons' scale of 64): kept small inside, so the spot's
    // number beside it stays readable.
    Raster select(kCell, kCell);
    {
        Frame f(select);
        f.ring(64, 64, 50, 42, kInk);
        f.ring(64, 64, 47, 45, kCream);
        for (int i = 0; i < 4; ++i) {
            const float a = static_cast<float>(i) * kPi / 2.0f + kPi / 4.0f;
            const float x = 64.0f + std::cos(a) * 52.0f, y = 64.0f + std::sin(a) * 52.0f;
            f.polygon({{x + std::cos(a) * 10.0f, y + std::sin(a) * 10.0f},
                       {x + std::cos(a + 2.3f) * 9.0f, y + std::sin(a + 2.3f) * 9.0f},
                       {x + std::cos(a - 2.3f) * 9.0f, y + std::sin(a - 2.3f) * 9.0f}},
                      kCream);
        }
    }
    Raster lock(kCell, kCell);
    {
        Frame f(lock);
        f.circle(64, 64, 30, alpha(kInk, 0.55f));
        f.ring(64, 54, 14, 8, kSlate);
        f.rect(46, 56, 36, 28, 6, kYellow);
        f.rect(46, 56, 36, 28, 6, alpha(kDeepOrange, 0.35f));
        f.circle(64, 66, 4, kInk);
        f.line(64, 66, 64, 76, 4, kInk);
    }
    Raster star(kCell, kCell);
    {
        Frame f(star);
        std::vector<std::pair<float, float>> outer, inner;
        for (int i = 0; i < 10; ++i) {
            const float a = -kPi / 2.0f + static_cast<float>(i) * kPi / 5.0f;
            const float r = i % 2 == 0 ? 20.0f : 8.5f;
            // In the top left corner: the walker standing on the spot would cover it nearer in.
            outer.emplace_back(25.0f + std::cos(a) * (r + 4.0f), 25.0f + std::sin(a) * (r + 4.0f));
            inner.emplace_back(25.0f + std::cos(a) * r, 25.0f + std::sin(a) * r);
        }
        f.polygon(outer, kInk);
        f.polygon(inner, kYellow);
    }
    return select.savePng(dir + "Overworld_UI_Select.png") && lock.savePng(dir + "ui_overworld_locked.png") &&
           star.savePng(dir + "ui_overworld_star.png");
}

bool avatar(const std::string& dir) {
    // "Idle": four frames of a bob, the walker seen from above-front with a pack.
    Raster sheet(4 * kCell, kCell);
    for (int frame = 0; frame < 4; ++frame) {
        Frame f(sheet, frame, 0, kCell, kCell);
        const float bob = 3.0f * std::sin(static_cast<float>(frame) * kPi / 2.0f);
        f.ellipse(64, 112, 26, 7, alpha(kInk, 0.3f));
        f.ellipse(52, 106, 9, 6, kInk);
        f.ellipse(76, 106, 9, 6, kInk);
        f.rect(40, 62 - bob, 48, 44, 20, kTeal);
        f.rect(50, 80 - bob, 28, 24, 10, kDarkTeal);
        f.rect(80, 64 - bob, 14, 30, 6, kDeepOrange);
        f.circle(64, 46 - bob, 22, kCream);
        f.rect(44, 56 - bob, 40, 9, 4, kRed);
        f.circle(57, 44 - bob, 3.5f, kInk);
        f.circle(71, 44 - bob, 3.5f, kInk);
        f.arc(64, 34 - bob, 24, 0, 0.0f, kPi, kOrange);
    }
    return sheet.savePng(dir + "overworld_tavrin.png");
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: fernwick-mapart OUTPUT_DIR\n");
        return 2;
    }
    const std::string textures = std::string(argv[1]) + "/textures/";
    const std::string sprites = std::string(argv[1]) + "/sprites/";
    std::filesystem::create_directories(textures);
    std::filesystem::create_directories(sprites);
    bool ok = desk(textures) && closedMap(textures) && tabHighlight(textures) && openLayouts(textures) &&
              tabIcons(textures) && particles(textures) && icons(textures) && avatar(sprites);
    for (int page = 0; ok && page < 3; ++page)
        ok = mapPage(textures, page) && pageSea(textures, page);
    return ok ? 0 : 1;
}
