/*
 * Brings the engine up around a real window for drawing tests, and takes it down again in reverse.
 * The base fixture's setup moves into the game directory, so later relative asset paths resolve
 * there; the level fixture adds global data, sound and a scene on top, which its teardown removes
 * before calling the base one. Pixel readers sample the window's back buffer, and the image
 * writers build SDL surfaces that one shared helper saves and frees.
 */
#include "GraphicsFixture.h"

#include "audio/AudioSystem.h"
#include "core/Engine.h"
#include "data/DataElement.h"
#include "data/GlobalData.h"
#include "data/ObjectReader.h"
#include "graphics/RenderState.h"
#include "graphics/ResourceCache.h"

#include <GL/glew.h>
#include <SDL.h>
#include <SDL_image.h>

#include <cstdlib>
#include <cstring>

namespace gfxtest {

void GraphicsTest::SetUp() {
    EngineFixture::SetUp();
    // Saved before the skip below, because teardown runs for a skipped test too and restores this
    // directory unconditionally.
    previousDirectory = std::filesystem::current_path();
    if (!testkit::openTestWindow(window))
        GTEST_SKIP() << "no display";
    // Set before the asset check, so a failed check still releases the window and its GL objects
    // in teardown.
    opened = true;
    ASSERT_TRUE(std::filesystem::exists(std::string(FERNWICK_GAME_DIR) + "/assets/shaders/basicShader.vs"))
        << "build the fernwick_assets target first";
    std::filesystem::current_path(FERNWICK_GAME_DIR);
    engine.mGameDir = std::string(FERNWICK_GAME_DIR) + "/";
    engine.mWindow = &window;
    engine.mInitialised = true;
    engine.mPostProcessing = false;
    window.setViewport(1280, 720);
    resetRenderState();
    loadDefaultResources();
    clear();
}

void GraphicsTest::TearDown() {
    if (opened) {
        resetRenderState();
        engine.releaseGraphics();
        window.release();
    }
    std::filesystem::current_path(previousDirectory);
    EngineFixture::TearDown();
}

// Clears the colour of whichever framebuffer is bound for drawing, not necessarily the window's.
void GraphicsTest::clear() {
    glClearColor(0.0f, 0.0f, 0.0f, 0.0f);
    glClear(GL_COLOR_BUFFER_BIT);
}

void GraphicsTest::enablePostProcessing() {
    engine.mPostProcessing = true;
    engine.initPostProcessing();
    window.setViewport(1280, 720);
}

Pixel GraphicsTest::pixelAt(int x, int y) const {
    Pixel pixel;
    glFinish();
    glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
    glReadBuffer(GL_BACK);
    // GL counts rows from the bottom: y 0 reads row 719, y 719 reads row 0. This holds only for a
    // 720-pixel-high window.
    glReadPixels(x, 719 - y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, &pixel);
    return pixel;
}

std::vector<std::uint8_t> GraphicsTest::pixelsAroundCentre(int width, int height) const {
    std::vector<std::uint8_t> pixels(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4);
    glFinish();
    glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
    glReadBuffer(GL_BACK);
    // Rows come back bottom first. A 100 x 50 request starts at (590, 335); 1280 x 720 starts at
    // (0, 0).
    glReadPixels(640 - width / 2, 360 - height / 2, width, height, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    return pixels;
}

namespace {

void save(SDL_Surface* surface, const std::string& path) {
    ASSERT_NE(surface, nullptr);
    ASSERT_EQ(IMG_SavePNG(surface, path.c_str()), 0) << SDL_GetError();
    SDL_FreeSurface(surface);
}

} // namespace

// A failed assertion returns from this function only, so callers check HasFatalFailure before
// going on.
void LevelWindowTest::openLevel(const std::string& name) {
    ASSERT_TRUE(loadGlobalData("assets/data/GlobalData.arc"));
    createAudioSystem();
    level = buildLevel(name);
    ASSERT_NE(level, nullptr);
    // The engine gets a plain pointer while `level` keeps ownership; the scene is entered when a
    // frame next runs.
    engine.mNextScene = level.get();
}

std::unique_ptr<GridScene> LevelWindowTest::buildLevel(const std::string& name) {
    DataElement document;
    // EXPECT, since gtest's ASSERT macros cannot be used in a function that returns a value.
    EXPECT_TRUE(document.loadFile("assets/data/levels/" + name + ".arc", true)) << name;
    if (document.children.empty()) {
        ADD_FAILURE() << name << " holds no scene";
        return nullptr;
    }
    std::unique_ptr<GridScene> built(dynamic_cast<GridScene*>(createSceneFromNode(*document.children.front())));
    EXPECT_NE(built, nullptr) << name;
    if (built) {
        built->mName = name;
        built->load();
    }
    return built;
}

void LevelWindowTest::TearDown() {
    if (level) {
        engine.mNextScene = nullptr;
        // One frame with no next scene lets the engine leave the level before it is freed.
        engine.runFrame();
        level.reset();
    }
    closeAudioSystem();
    resetGlobalData();
    GraphicsTest::TearDown();
}

void LevelWindowTest::frames(int count, double seconds) {
    engine.mDeltaTime = seconds;
    for (int i = 0; i < count; ++i)
        engine.runFrame();
}

void writeQuadrantPng(const std::string& path, int width, int height, Pixel topLeft, Pixel topRight,
                      Pixel bottomLeft, Pixel bottomRight) {
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_RGBA32);
    ASSERT_NE(surface, nullptr);
    for (int y = 0; y < height; ++y) {
        // Pitch is in bytes and may include padding, so the row offset is divided by the 4-byte
        // pixel size.
        auto* row = static_cast<Pixel*>(surface->pixels) + y * surface->pitch / 4;
        for (int x = 0; x < width; ++x) {
            const bool left = x < width / 2, top = y < height / 2;
            row[x] = top ? (left ? topLeft : topRight) : (left ? bottomLeft : bottomRight);
        }
    }
    save(surface, path);
}

void writeRampPng(const std::string& path, int width, int height, bool opaque) {
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_RGBA32);
    ASSERT_NE(surface, nullptr);
    for (int y = 0; y < height; ++y) {
        auto* row = static_cast<Pixel*>(surface->pixels) + y * surface->pitch / 4;
        // Integer ramps stop short of 255: at width 256 the last red is 255 * 255 / 256 = 254.
        // Blue wraps, so x + y = 7 gives 259 % 256 = 3.
        for (int x = 0; x < width; ++x)
            row[x] = Pixel{static_cast<std::uint8_t>(255 * x / width), static_cast<std::uint8_t>(255 * y / height),
                           static_cast<std::uint8_t>(37 * (x + y) % 256),
                           static_cast<std::uint8_t>(opaque ? 255 : 64 + 190 * (x + y) / (width + height))};
    }
    save(surface, path);
}

void writePalettePng(const std::string& path, int width, int height, Pixel colour) {
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, width, height, 8, SDL_PIXELFORMAT_INDEX8);
    ASSERT_NE(surface, nullptr);
    // Index 1 holds the colour and fills every pixel below; the given alpha is ignored in favour
    // of 255.
    SDL_Color entries[2] = {{0, 0, 0, 255}, {colour.r, colour.g, colour.b, 255}};
    SDL_SetPaletteColors(surface->format->palette, entries, 0, 2);
    for (int y = 0; y < height; ++y)
        std::memset(static_cast<std::uint8_t*>(surface->pixels) + y * surface->pitch, 1, static_cast<std::size_t>(width));
    save(surface, path);
}

bool near(Pixel a, Pixel b, int tolerance) {
    // The bound is inclusive: with tolerance 8, 100 matches 108 but not 109. Taking ints keeps the
    // difference signed.
    auto close = [tolerance](int x, int y) { return std::abs(x - y) <= tolerance; };
    return close(a.r, b.r) && close(a.g, b.g) && close(a.b, b.b);
}

} // namespace gfxtest
