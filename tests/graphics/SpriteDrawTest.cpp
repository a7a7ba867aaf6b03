// Sprites land on the expected window pixels through camera, zoom, rotation, the owner, the
// letterbox and the post-processing pass; outlines need an owner.
#include "GraphicsFixture.h"

#include "graphics/Mesh.h"
#include "graphics/ResourceCache.h"
#include "graphics/Shader.h"
#include "graphics/Sprite.h"
#include "graphics/Texture.h"
#include "graphics/RenderState.h"
#include "scene/Entity.h"
#include "scene/Scene.h"

#include <GL/glew.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numbers>
#include <vector>

namespace {

using gfxtest::Pixel;

const Pixel kRed{255, 0, 0, 255}, kGreen{0, 255, 0, 255}, kBlue{0, 0, 255, 255}, kWhite{255, 255, 255, 255};
const Pixel kBlack{0, 0, 0, 255};

class SpriteDrawTest : public gfxtest::GraphicsTest {
protected:
    void SetUp() override {
        GraphicsTest::SetUp();
        if (IsSkipped())
            return;
        gfxtest::writeQuadrantPng(folder.file("quadrants.png"), 16, 16, kRed, kGreen, kBlue, kWhite);
        texture = getTexture(folder.file("quadrants.png"), true);
        ASSERT_TRUE(texture->loaded);
        sprite = std::make_unique<Sprite>(texture, SquareMesh, basicShader);
        sprite->load();
        ASSERT_TRUE(sprite->loaded);
        scene.cameraPos = Vector2{50.0f, 0.0f};
        engine.mCurrentScene = &scene;
    }
    void TearDown() override {
        sprite.reset();
        texture.reset();
        engine.mCurrentScene = nullptr;
        GraphicsTest::TearDown();
    }
    // The four quadrant colours around a window point, `d` pixels out along each diagonal.
    void expectQuadrants(int cx, int cy, int d, Pixel topLeft, Pixel topRight, Pixel bottomLeft,
                         Pixel bottomRight) {
        EXPECT_TRUE(gfxtest::near(pixelAt(cx - d, cy - d), topLeft)) << "top-left of " << cx << "," << cy;
        EXPECT_TRUE(gfxtest::near(pixelAt(cx + d, cy - d), topRight)) << "top-right of " << cx << "," << cy;
        EXPECT_TRUE(gfxtest::near(pixelAt(cx - d, cy + d), bottomLeft)) << "bottom-left of " << cx << "," << cy;
        EXPECT_TRUE(gfxtest::near(pixelAt(cx + d, cy + d), bottomRight)) << "bottom-right of " << cx << "," << cy;
    }

    testkit::TempDir folder;
    std::shared_ptr<Texture> texture;
    std::unique_ptr<Sprite> sprite;
    Scene scene;
};

TEST_F(SpriteDrawTest, LandsWhereCameraAndScalePutIt) {
    // Virtual (100, 50) minus the camera (50, 0) is window (640 + 50, 360 - 50).
    sprite->position = Vector2{100.0f, 50.0f};
    sprite->scale = Vector2{40.0f, 20.0f};
    sprite->draw();
    expectQuadrants(690, 310, 10, kRed, kGreen, kBlue, kWhite);
    // Half-size 40 x 20: just inside and just outside each edge.
    EXPECT_TRUE(gfxtest::near(pixelAt(690 - 38, 305), kRed));
    EXPECT_TRUE(gfxtest::near(pixelAt(690 - 42, 310), kBlack));
    EXPECT_TRUE(gfxtest::near(pixelAt(690 + 38, 310 + 18), kWhite));
    EXPECT_TRUE(gfxtest::near(pixelAt(690 + 42, 310), kBlack));
    EXPECT_TRUE(gfxtest::near(pixelAt(690, 310 - 22), kBlack));
}

TEST_F(SpriteDrawTest, ZoomScalesAboutTheScreenCentre) {
    scene.cameraZoom = 2.0f;
    sprite->position = Vector2{100.0f, 50.0f};
    sprite->scale = Vector2{20.0f, 20.0f};
    sprite->draw();
    // (100 - 50, 50) x 2 = (100, 100); the quad is 80 pixels across.
    expectQuadrants(740, 260, 20, kRed, kGreen, kBlue, kWhite);
    EXPECT_TRUE(gfxtest::near(pixelAt(740 - 44, 260), kBlack));
}

TEST_F(SpriteDrawTest, RotationTurnsCounterClockwiseAndOriginIsThePivot) {
    sprite->position = Vector2{50.0f, 0.0f};
    sprite->scale = Vector2{30.0f, 30.0f};
    sprite->angle = std::numbers::pi_v<float> / 2;
    sprite->refreshRotation();
    sprite->draw();
    // A quarter turn left: the top-left corner goes to the bottom-left.
    expectQuadrants(640, 360, 12, kGreen, kWhite, kRed, kBlue);

    clear();
    // origin (10, 0) applies after the scale: turned a quarter it shifts the quad 10 units down.
    sprite->scale = Vector2{5.0f, 5.0f};
    sprite->origin = Vector2{10.0f, 0.0f};
    sprite->draw();
    expectQuadrants(640, 370, 2, kGreen, kWhite, kRed, kBlue);
    EXPECT_TRUE(gfxtest::near(pixelAt(640, 360), kBlack));
}

TEST_F(SpriteDrawTest, ReflectMirrorsTheImageInPlace) {
    sprite->position = Vector2{50.0f, 0.0f};
    sprite->scale = Vector2{30.0f, 30.0f};
    sprite->reflectX = true;
    sprite->draw();
    expectQuadrants(640, 360, 12, kGreen, kRed, kWhite, kBlue);
}

TEST_F(SpriteDrawTest, ScreenSpaceIgnoresTheCameraAndCullingStopsOffscreenSprites) {
    sprite->mScreenSpace = true;
    sprite->position = Vector2{0.0f, 0.0f};
    sprite->scale = Vector2{10.0f, 10.0f};
    scene.cameraZoom = 3.0f;
    sprite->draw();
    expectQuadrants(640, 360, 5, kRed, kGreen, kBlue, kWhite);

    // World space, scale 10, zoom 1: |x| - 2 x scale against 640 decides; equality still draws.
    struct CullCase {
        float drawX;
        bool drawn;
    };
    scene.cameraZoom = 1.0f;
    sprite->mScreenSpace = false;
    for (const CullCase c : {CullCase{660.0f, true}, CullCase{660.5f, false}}) {
        clear();
        sprite->position = Vector2{c.drawX + 50.0f, 0.0f};
        sprite->scale = Vector2{10.0f, 10.0f};
        sprite->draw();
        // Both lie past the window's edge, so the draw call itself tells: a drawn sprite binds
        // its mesh.
        EXPECT_EQ(gLastBoundMesh == SquareMesh.get(), c.drawn) << c.drawX;
        resetRenderState();
    }
}

TEST_F(SpriteDrawTest, OwnerMovesTheSpriteAndItsOutline) {
    const Pixel kYellow{255, 255, 0, 255};
    const Vector4 yellow{1.0f, 1.0f, 0.0f, 1.0f};
    sprite->position = Vector2{5.0f, 0.0f};
    sprite->scale = Vector2{40.0f, 40.0f};

    // Without an owner (an editor window's child) outline and highlight draw nothing at all:
    // the outline's thickness is the owner's, once read through a null owner.
    resetRenderState();
    sprite->drawOutline();
    sprite->drawEditorHighlight(&yellow);
    EXPECT_EQ(gLastBoundMesh, nullptr);
    EXPECT_EQ(gCurrentShader, nullptr);
    // At (5 - 50, 0): window (595, 360).
    for (const int x : {595 - 38, 595, 595 + 38})
        EXPECT_TRUE(gfxtest::near(pixelAt(x, 360), kBlack)) << x;

    // Owner at (100, 50): drawn at (105, 50) minus the camera, window (695, 310). An outline of
    // 0.1 is 8 of the quad's 80 pixels; the highlight is twice as thick, in its own colour.
    Entity owner;
    owner.position = Vector2{100.0f, 50.0f};
    owner.mOutlineSize = 0.1f;
    sprite->mOwner = &owner;
    sprite->draw();
    expectQuadrants(695, 310, 10, kRed, kGreen, kBlue, kWhite);

    struct Probe {
        int x;
        Pixel outline, highlight;
    };
    const Probe probes[] = {
        {695 - 43, kBlack, kBlack},   // outside the quad
        {695 - 37, kGreen, kYellow},  // in the outline
        {695 - 28, kRed, kYellow},    // in the highlight only
        {695 - 20, kRed, kRed},       // inside both: the sprite shows through
    };
    sprite->drawOutline();
    EXPECT_EQ(sprite->shader, basicShader);
    for (const Probe& p : probes)
        EXPECT_TRUE(gfxtest::near(pixelAt(p.x, 300), p.outline)) << "outline at " << p.x;
    clear();
    sprite->draw();
    sprite->drawEditorHighlight(&yellow);
    EXPECT_EQ(sprite->color, (Vector4{1.0f, 1.0f, 1.0f, 1.0f}));
    for (const Probe& p : probes)
        EXPECT_TRUE(gfxtest::near(pixelAt(p.x, 300), p.highlight)) << "highlight at " << p.x;
}

TEST_F(SpriteDrawTest, LetterboxShiftsTheVirtualScreen) {
    // A client 1280 x 960 letterboxes the 16:9 screen 120 pixels up from the bottom.
    sprite->position = Vector2{50.0f, -200.0f};
    sprite->scale = Vector2{10.0f, 10.0f};
    window.setViewport(1280, 960);
    sprite->draw();
    // Virtual y -200 is 160 pixels above the viewport's bottom, 280 above the window's.
    expectQuadrants(640, 719 - 280, 4, kRed, kGreen, kBlue, kWhite);
    window.setViewport(1280, 720);
}

TEST_F(SpriteDrawTest, PostProcessingPassShowsTheFrameUpright) {
    enablePostProcessing();
    ASSERT_TRUE(engine.mPostShader && engine.mPostShader->loaded);
    clear();
    sprite->position = Vector2{100.0f, 50.0f};
    sprite->scale = Vector2{40.0f, 20.0f};
    sprite->draw();
    engine.renderPostProcessing();
    expectQuadrants(690, 310, 10, kRed, kGreen, kBlue, kWhite);
}

// A moving sprite is redrawn over a kept picture inside the pixels its bounds name: every pixel
// the draw writes lies inside them, and they reach no further than the filter's reach past the
// texels it shows (a texture's clear texels write nothing).
TEST_F(SpriteDrawTest, ViewportBoundsHoldEveryPixelTheDrawWritesAndLittleMore) {
    const Pixel clearPixel{0, 0, 0, 0};
    gfxtest::writeQuadrantPng(folder.file("corner.png"), 32, 32, kWhite, clearPixel, clearPixel, clearPixel);
    const std::shared_ptr<Texture> corner = getTexture(folder.file("corner.png"), true);
    ASSERT_TRUE(corner->loaded);
    struct Case {
        const char* what;
        Vector2 position;
        Vector2 scale;
        float angle;
        bool mirrored;
        bool onlyACorner;
    };
    const Case cases[] = {
        {"on whole pixels", {0.0f, 0.0f}, {40.0f, 40.0f}, 0.0f, false, false},
        {"between pixels", {13.37f, -7.6f}, {33.3f, 21.7f}, 0.0f, false, false},
        {"turned", {-200.5f, 100.25f}, {50.0f, 20.0f}, 0.7f, false, false},
        {"mirrored, one opaque corner", {250.2f, -150.9f}, {60.0f, 45.0f}, 0.0f, true, true},
        {"turned, one opaque corner", {100.0f, 200.0f}, {64.0f, 64.0f}, 2.1f, false, true},
        {"partly outside the window", {650.0f, 330.0f}, {80.0f, 80.0f}, 0.3f, false, false},
    };
    const std::int32_t viewport[4] = {0, 0, 1280, 720};
    std::vector<std::uint8_t> pixels(1280 * 720 * 4);
    for (const Case& c : cases) {
        sprite->texture = c.onlyACorner ? corner : texture;
        sprite->position = c.position;
        sprite->scale = c.scale;
        sprite->angle = c.angle;
        sprite->reflectX = c.mirrored;
        sprite->refreshRotation();
        clear();
        sprite->draw();
        glFinish();
        glReadPixels(0, 0, 1280, 720, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
        int left = 1280, right = -1, bottom = 720, top = -1;
        for (int y = 0; y < 720; ++y)
            for (int x = 0; x < 1280; ++x) {
                const std::uint8_t* p = &pixels[(static_cast<std::size_t>(y) * 1280 + static_cast<std::size_t>(x)) * 4];
                if (p[0] != 0 || p[1] != 0 || p[2] != 0) {
                    left = std::min(left, x);
                    right = std::max(right, x);
                    bottom = std::min(bottom, y);
                    top = std::max(top, y);
                }
            }
        ASSERT_GE(right, left) << c.what << ": the sprite drew nothing";
        std::int32_t box[4] = {0, 0, 0, 0};
        ASSERT_TRUE(sprite->viewportBounds(viewport, box, true)) << c.what;
        EXPECT_LE(box[0], left) << c.what;
        EXPECT_LE(box[1], bottom) << c.what;
        EXPECT_GE(box[0] + box[2], right + 1) << c.what;
        EXPECT_GE(box[1] + box[3], top + 1) << c.what;
        // Two texels of the filter's reach, in pixels, with the corners' rounding.
        const float texel = 2.0f * std::max(c.scale.x, c.scale.y) / static_cast<float>(sprite->texture->width);
        const int slack = static_cast<int>(std::ceil(2.0f * texel)) + 2;
        EXPECT_GE(box[0], left - slack) << c.what;
        EXPECT_GE(box[1], bottom - slack) << c.what;
        EXPECT_LE(box[0] + box[2], right + 1 + slack) << c.what;
        EXPECT_LE(box[1] + box[3], top + 1 + slack) << c.what;
    }
}

} // namespace

// A picture whose texels land one to one on whole pixels samples its nearest texel (the engine's
// shortcut): the bytes of the linear filter, every one, and only then.
TEST_F(SpriteDrawTest, TexelsOnPixelsSampleNearestWithTheLinearFiltersBytes) {
    gfxtest::writeRampPng(folder.file("ramp.png"), 256, 128);
    gfxtest::writeRampPng(folder.file("opaque.png"), 256, 128, true);
    const std::shared_ptr<Texture> ramp = getTexture(folder.file("ramp.png"), true);
    const std::shared_ptr<Texture> opaque = getTexture(folder.file("opaque.png"), true);
    ASSERT_TRUE(ramp->loaded && opaque->loaded);
    Sprite picture(ramp, SquareMesh, basicShader);
    picture.load();
    const struct {
        const char* name;
        bool opaque;
        Vector2 position;
        Vector2 scale;
        float angle;
        bool reflect;
        Vector4 colour;
        bool nearest;
    } cases[] = {
        {"on whole pixels", false, {10.0f, -20.0f}, {128.0f, 64.0f}, 0.0f, false, {1.0f, 1.0f, 1.0f, 1.0f}, true},
        {"elsewhere", false, {-301.0f, 97.0f}, {128.0f, 64.0f}, 0.0f, false, {1.0f, 1.0f, 1.0f, 1.0f}, true},
        {"tinted", false, {-301.0f, 97.0f}, {128.0f, 64.0f}, 0.0f, false, {1.0f, 0.5f, 0.8f, 1.0f}, false},
        {"fading, some texels clear", false, {-301.0f, 97.0f}, {128.0f, 64.0f}, 0.0f, false, {1.0f, 1.0f, 1.0f, 0.7f}, false},
        {"fading, every texel opaque", true, {-301.0f, 97.0f}, {128.0f, 64.0f}, 0.0f, false, {1.0f, 1.0f, 1.0f, 0.7f}, true},
        {"mirrored", false, {10.0f, -20.0f}, {128.0f, 64.0f}, 0.0f, true, {1.0f, 1.0f, 1.0f, 1.0f}, true},
        {"half a pixel off", false, {10.5f, -20.0f}, {128.0f, 64.0f}, 0.0f, false, {1.0f, 1.0f, 1.0f, 1.0f}, false},
        {"a quarter off upward", false, {10.0f, -19.75f}, {128.0f, 64.0f}, 0.0f, false, {1.0f, 1.0f, 1.0f, 1.0f}, false},
        {"scaled", false, {10.0f, -20.0f}, {192.0f, 96.0f}, 0.0f, false, {1.0f, 1.0f, 1.0f, 1.0f}, false},
        {"turned", false, {10.0f, -20.0f}, {128.0f, 64.0f}, std::numbers::pi_v<float>, false, {1.0f, 1.0f, 1.0f, 1.0f}, false},
    };
    for (const auto& c : cases) {
        picture.setTexture(c.opaque ? opaque : ramp);
        picture.position = c.position;
        picture.scale = c.scale;
        picture.angle = c.angle;
        picture.refreshRotation();
        picture.reflectX = c.reflect;
        picture.color = c.colour;
        std::vector<std::vector<std::uint8_t>> drawn;
        for (const bool shortcuts : {false, true}) {
            engine.mFillShortcuts = shortcuts;
            EXPECT_EQ(picture.texelsOnPixels(), shortcuts && c.nearest) << c.name;
            clear();
            picture.draw();
            drawn.push_back(pixelsAroundCentre(1280, 720));
        }
        engine.mFillShortcuts = true;
        std::size_t differing = 0;
        int most = 0;
        for (std::size_t i = 0; i < drawn[0].size(); ++i) {
            differing += drawn[0][i] != drawn[1][i];
            most = std::max(most, std::abs(int(drawn[0][i]) - int(drawn[1][i])));
        }
        EXPECT_EQ(differing, 0u) << c.name << " most " << most;
    }
}
