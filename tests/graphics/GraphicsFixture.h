// Drawing tests: a real window and GL context under Xvfb, the game's built assets as the working
// directory (shaders are read from "./assets/shaders/"), the built-in resources loaded, and
// helpers to make test images and read pixels back. Everything GL is released before the
// window goes.
#pragma once
#include "core/MathTypes.h"
#include "core/Window.h"
#include "gameplay/level/GridScene.h"
#include "kit/TestKit.h"

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace gfxtest {

struct Pixel {
    std::uint8_t r = 0, g = 0, b = 0, a = 0;
};

class GraphicsTest : public testkit::EngineFixture {
protected:
    void SetUp() override;
    void TearDown() override;

    // Window pixel, x from the left and y from the top, as a screenshot shows it.
    Pixel pixelAt(int x, int y) const;
    // Every byte (RGBA) of the window's `width` x `height` pixels around its centre.
    std::vector<std::uint8_t> pixelsAroundCentre(int width, int height) const;
    void clear();
    // Runs the post-processing pass at the viewport's own size.
    void enablePostProcessing();

    Window window;
    std::filesystem::path previousDirectory;
    bool opened = false;
};

// A shipped level played in the window: the game's tunables and sound, the level built from its
// file and requested as the next scene; left and freed at teardown.
class LevelWindowTest : public GraphicsTest {
protected:
    void TearDown() override;
    // Builds level `name` ("002"); fails the test when its file does not build.
    void openLevel(const std::string& name);
    // Level `name` built from its file as the loading screen builds it (the game's tunables and
    // sound already up); null, with a failure, when it does not build.
    std::unique_ptr<GridScene> buildLevel(const std::string& name);
    // `count` frames of the engine's loop, each `seconds` long.
    void frames(int count, double seconds = 1.0 / 60.0);

    std::unique_ptr<GridScene> level;
};

// A PNG of `width` x `height` filled by quadrant colours (top-left, top-right, bottom-left,
// bottom-right), written to `path`.
void writeQuadrantPng(const std::string& path, int width, int height, Pixel topLeft, Pixel topRight,
                      Pixel bottomLeft, Pixel bottomRight);
// A PNG whose every pixel differs: red and green ramps across and down, alpha from a quarter to
// nearly opaque (or, with `opaque`, opaque), so filtering and blending show in every byte.
void writeRampPng(const std::string& path, int width, int height, bool opaque = false);
// A one-byte-per-pixel (palette) PNG of one colour.
void writePalettePng(const std::string& path, int width, int height, Pixel colour);

// Same colour within the tolerance (red, green and blue; the window may have no alpha).
bool near(Pixel a, Pixel b, int tolerance = 8);

} // namespace gfxtest
