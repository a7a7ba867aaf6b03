// fernwick-editorart OUTPUT_DIR: draws the level editor's pictures into OUTPUT_DIR/sprites/editor:
// the widget sheets (button and text box: three cells of which the first and last are shown;
// radio: off and on), the panel background, the grid cell picture and the auto-fencer's fence
// and platform edge pieces. They are stretched to
// every widget's and panel's size, so they keep to flat fills and straight borders.
#include "Palette.h"

#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>

namespace {

using Draw = std::function<void(Frame&, int)>;

bool sheet(const std::string& path, int count, int width, int height, const Draw& draw) {
    Raster raster(count * width, height);
    for (int i = 0; i < count; ++i) {
        Frame f(raster, i, 0, width, height);
        draw(f, i);
    }
    return raster.savePng(path);
}

// Released (cell 0) is raised, pressed (cell 2) sunk and darker; cell 1 is between them.
void button(Frame& f, int cell) {
    const float w = f.width(), h = f.height();
    const Colour face = cell == 0 ? kBlue : (cell == 1 ? mix(kBlue, kDarkBlue, 0.5f) : kDarkBlue);
    f.rect(0, 0, w, h, 8, kInk);
    f.rect(3, 3, w - 6, h - 6, 6, face);
    if (cell == 0)
        f.rect(6, 5, w - 12, 6, 3, alpha(kWhite, 0.25f));
}

// Off (cell 0) an empty ring, on (cell 1) with a dot.
void radio(Frame& f, int cell) {
    const float c = f.width() * 0.5f;
    f.circle(c, c, c - 1.0f, kInk);
    f.circle(c, c, c - 5.0f, kCream);
    if (cell == 1)
        f.circle(c, c, c - 13.0f, kOrange);
}

// Unfocused (cell 0) cream on a slate border, focused (cell 2) white on an orange border.
void textBox(Frame& f, int cell) {
    const float w = f.width(), h = f.height();
    f.rect(0, 0, w, h, 6, cell == 2 ? kOrange : (cell == 1 ? kSlate : kDarkSlate));
    f.rect(4, 4, w - 8, h - 8, 4, cell == 0 ? kCream : kWhite);
}

// The panels: ink, nearly opaque (each window sets its own alpha), with a lighter rim.
void background(Frame& f) {
    const float w = f.width(), h = f.height();
    f.rect(0, 0, w, h, 0, kSlate);
    f.rect(3, 3, w - 6, h - 6, 0, kInk);
}

// One cell picture with lines on its edges: laid per cell, or over two cells at every cell
// step, the lines fall on the cell borders (where up to four pictures overlap, so each is
// faint). A fainter fill keeps a box drawn with it visible.
void gridCell(Frame& f) {
    const float w = f.width(), h = f.height();
    f.rect(0, 0, w, h, 0, alpha(kWhite, 0.015f));
    const Colour line = alpha(kWhite, 0.2f);
    f.rect(0, 0, w, 2, 0, line);
    f.rect(0, h - 2, w, 2, 0, line);
    f.rect(0, 2, 2, h - 4, 0, line);
    f.rect(w - 2, 2, 2, h - 4, 0, line);
}

// The auto-fencer's pieces, one cell each (y down): a fence rail with two posts across the top
// of the cell, and the platform's stone edge along one side (the editor mirrors it for the
// other side) or round a corner.
void fence(Frame& f) {
    const float w = f.width();
    for (float x : {18.0f, w - 30.0f}) {
        f.rect(x, 10, 12, 46, 3, kInk);
        f.rect(x + 2, 12, 8, 42, 2, kDeepOrange);
    }
    for (float y : {18.0f, 38.0f}) {
        f.rect(6, y, w - 12, 10, 3, kInk);
        f.rect(8, y + 2, w - 16, 6, 2, kOrange);
    }
}

void platformEdge(Frame& f, bool top, bool left) {
    const float w = f.width(), h = f.height();
    if (top) {
        f.rect(0, 0, w, 16, 0, kDarkSlate);
        f.rect(0, 12, w, 4, 0, kInk);
    }
    if (left) {
        f.rect(0, 0, 16, h, 0, kDarkSlate);
        f.rect(12, top ? 12 : 0, 4, top ? h - 12 : h, 0, kInk);
    }
}

bool explosionSheet(const std::string& path);

// The test scene's explosion: 24 cells (6 x 4) of a flash that swells into a ring and fades.
void explosion(Frame& f, int cell) {
    const float c = f.width() * 0.5f;
    const float t = static_cast<float>(cell) / 23.0f;
    const float outer = 6.0f + t * (c - 8.0f);
    f.circle(c, c, outer, alpha(kOrange, 1.0f - t));
    f.circle(c, c, outer * (0.2f + 0.6f * t), alpha(kYellow, 1.0f - t));
}

bool explosionSheet(const std::string& path) {
    Raster raster(6 * 64, 4 * 64);
    for (int i = 0; i < 24; ++i) {
        Frame f(raster, i % 6, i / 6, 64, 64);
        explosion(f, i);
    }
    return raster.savePng(path);
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: fernwick-editorart OUTPUT_DIR\n");
        return 2;
    }
    const std::string dir = std::string(argv[1]) + "/sprites/editor/";
    std::filesystem::create_directories(dir);
    bool ok = sheet(dir + "UI_Button.png", 3, 128, 48, button);
    ok = ok && sheet(dir + "UI_RadioButton.png", 2, 48, 48, radio);
    ok = ok && sheet(dir + "UI_Textbox.png", 3, 256, 48, textBox);
    ok = ok && sheet(dir + "UI_Background.png", 1, 64, 64, [](Frame& f, int) { background(f); });
    ok = ok && sheet(dir + "GridOverlay.png", 1, 128, 128, [](Frame& f, int) { gridCell(f); });
    ok = ok && sheet(dir + "Fence_Rail.png", 1, kCell, kCell, [](Frame& f, int) { fence(f); });
    ok = ok && sheet(dir + "Platform_Top.png", 1, kCell, kCell, [](Frame& f, int) { platformEdge(f, true, false); });
    ok = ok && sheet(dir + "Platform_Side.png", 1, kCell, kCell, [](Frame& f, int) { platformEdge(f, false, true); });
    ok = ok && sheet(dir + "Platform_Corner.png", 1, kCell, kCell, [](Frame& f, int) { platformEdge(f, true, true); });
    ok = ok && explosionSheet(std::string(argv[1]) + "/sprites/explosion.png");
    if (!ok) {
        std::fprintf(stderr, "fernwick-editorart: could not write into %s\n", dir.c_str());
        return 1;
    }
    return 0;
}
