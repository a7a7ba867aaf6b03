// Text rendered by the font library at its measured size and in its own colours, and particle
// emission within the buffers' room, at the owner and in its scene's time.
#include "GraphicsFixture.h"

#include "data/GlobalData.h"
#include "graphics/FontTexture.h"
#include "graphics/ParticleEmitter.h"
#include "graphics/RenderState.h"
#include "graphics/ResourceCache.h"
#include "graphics/Sprite.h"
#include "graphics/Text.h"
#include "graphics/Texture.h"
#include "scene/Entity.h"
#include "scene/Scene.h"

#include <GL/glew.h>

#include <memory>

namespace {

using gfxtest::Pixel;

const char* const kFont = "assets/fonts/DejaVuSans.ttf";

// Both helpers read the texture back from GL, so the text must have been uploaded first: with a
// textureName of 0 they would read the default texture. They leave the text's texture bound.
class TextTest : public gfxtest::GraphicsTest {
protected:
    // The texture's pixels that are mostly opaque.
    std::vector<Pixel> inkOf(const FontTexture& text) {
        // One Pixel per texel, filled directly by glGetTexImage, which relies on Pixel being four
        // bytes in RGBA order and on width and height still being those of the uploaded texture.
        std::vector<Pixel> pixels(static_cast<std::size_t>(text.width * text.height));
        glBindTexture(GL_TEXTURE_2D, text.textureName);
        glGetTexImage(GL_TEXTURE_2D, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
        std::vector<Pixel> ink;
        // The threshold drops smoothed glyph edges, whose colour is a mix. An opaque background
        // passes it as well, so a caller has to tell ink from background by colour.
        for (const Pixel& p : pixels)
            if (p.a > 200)
                ink.push_back(p);
        return ink;
    }
    // Every byte of the texture, read back as RGBA.
    std::vector<std::uint8_t> textureBytes(const FontTexture& text) {
        std::vector<std::uint8_t> bytes(static_cast<std::size_t>(text.width * text.height) * 4);
        glBindTexture(GL_TEXTURE_2D, text.textureName);
        glGetTexImage(GL_TEXTURE_2D, 0, GL_RGBA, GL_UNSIGNED_BYTE, bytes.data());
        return bytes;
    }
};

// The expected size is asked of the same open font, so it follows the font file instead of fixed
// numbers. A string without glyphs has no width, hence the single space that stands in for it.
TEST_F(TextTest, RenderedSizeIsTheFontsMeasureAndEmptyTextIsOneSpace) {
    FontTexture text(20, 2, kFont);
    ASSERT_TRUE(text.loadFont());
    int w = 0, h = 0;
    TTF_SizeText(text.font, "Fernwick", &w, &h);
    text.setText("Fernwick");
    ASSERT_TRUE(text.renderText());
    EXPECT_EQ(text.width, w);
    EXPECT_EQ(text.height, h);
    text.setText("");
    ASSERT_TRUE(text.renderText());
    TTF_SizeText(text.font, " ", &w, &h);
    EXPECT_EQ(text.width, w);
    EXPECT_GT(text.width, 0);
}

TEST_F(TextTest, EveryRenderModeKeepsTheTextsColour) {
    // Blended surfaces are BGRA and solid or shaded ones palette bytes: uploaded as they were,
    // red text came out blue or as noise.
    for (int mode : {0, 1, 2}) {
        FontTexture text(32, mode, kFont);
        ASSERT_TRUE(text.loadFont());
        text.color = Color{230, 20, 10, 255};
        text.bgColor = Color{0, 0, 200, 255};
        text.setText("Red");
        ASSERT_TRUE(text.renderText()) << mode;
        const std::vector<Pixel> ink = inkOf(text);
        ASSERT_FALSE(ink.empty()) << mode;
        int red = 0;
        // Each comparison adds 1 or 0. The text's 230, 20, 10 counts; the same colour with red and
        // blue swapped, 10, 20, 230, does not, and neither does the background's 0, 0, 200.
        for (const Pixel& p : ink)
            red += p.r > 200 && p.b < 60;
        EXPECT_GT(red, 20) << "mode " << mode;
    }
}

TEST_F(TextTest, SameTextKeepsItsTextureAndAChangeRendersAgain) {
    FontTexture text(20, 2, kFont);
    ASSERT_TRUE(text.loadFont());
    text.setText("Play");
    ASSERT_TRUE(text.renderText());
    const std::uint32_t first = text.textureName;
    // Nothing changed since the last call, so this one must succeed without making another
    // texture. Below, the colour alone changes, which has to be enough to render again.
    ASSERT_TRUE(text.renderText());
    EXPECT_EQ(text.textureName, first);
    text.color = Color{0, 0, 0, 255};
    ASSERT_TRUE(text.renderText());
    EXPECT_NE(text.textureName, 0u);
    // GL may hand a deleted name out again, so the new texture can rightly carry the old number.
    // Only an old name that is still alive beside a different new one is a leak.
    EXPECT_FALSE(glIsTexture(first) && text.textureName != first) << "the old texture is deleted";
}

// The start-up's screens render their texts while uploads wait: sized at once, the pixels going
// up later (the frames' trickle or the first bind) into the texture a text rendered at once gets.
TEST_F(TextTest, ATextRenderedWhileUploadsWaitIsTheOneRenderedAtOnce) {
    struct Case {
        int mode;
        const char* text;
        const char* changedTo;  // set again while waiting: only the last one goes up
    };
    // Mode 2 cases are uploaded by a first bind and the others by the trickle, so both ways out of
    // the queue are covered, along with a line break and a text replaced while it waits.
    const Case cases[] = {{2, "Resume From Last Level", nullptr}, {2, "Two\nlines", nullptr}, {0, "Solid", nullptr},
                          {1, "Shaded", "Shaded again"}};
    for (const Case& c : cases) {
        const std::string shown = c.changedTo ? c.changedTo : c.text;
        FontTexture atOnce(24, c.mode, kFont);
        ASSERT_TRUE(atOnce.loadFont());
        atOnce.setText(shown);
        ASSERT_TRUE(atOnce.renderText());
        const std::vector<std::uint8_t> expected = textureBytes(atOnce);

        // Other textures may be waiting already, so the queue is checked by its growth and not by
        // its absolute length.
        const std::size_t waitingBefore = texturesWaitingForUpload();
        waitForUploads(true);
        // Held by pointer like the dropped one below, so that a text can be destroyed at a chosen
        // moment of the test.
        auto later = std::make_unique<FontTexture>(24, c.mode, kFont);
        ASSERT_TRUE(later->loadFont());
        later->setText(c.text);
        ASSERT_TRUE(later->renderText());
        if (c.changedTo) {
            later->setText(c.changedTo);
            ASSERT_TRUE(later->renderText());
        }
        auto dropped = std::make_unique<FontTexture>(24, c.mode, kFont);
        ASSERT_TRUE(dropped->loadFont());
        dropped->setText("never shown");
        ASSERT_TRUE(dropped->renderText());
        // Ending the wait uploads nothing by itself: the checks below still find the size known,
        // no texture name and the upload pending.
        waitForUploads(false);
        EXPECT_EQ(later->width, atOnce.width) << shown;
        EXPECT_EQ(later->height, atOnce.height) << shown;
        EXPECT_EQ(later->textureName, 0u) << shown;
        EXPECT_TRUE(later->uploadWaiting()) << shown;
        // Two entries, one for each FontTexture: the text that was changed while waiting replaced
        // its first entry, or the count would have grown by three.
        EXPECT_EQ(texturesWaitingForUpload(), waitingBefore + 2) << shown;
        // The same text again renders nothing new while it waits.
        ASSERT_TRUE(later->renderText());
        EXPECT_TRUE(later->uploadWaiting());
        // One dropped while it waits leaves the queue with it.
        dropped.reset();
        EXPECT_EQ(texturesWaitingForUpload(), waitingBefore + 1) << shown;

        if (c.mode == 2) {
            bindTextureUnit0(later.get());  // a first draw
        } else {
            // The ten rounds are a bound: a text that never goes up fails the check below instead
            // of hanging the test.
            for (int i = 0; i < 10 && later->uploadWaiting(); ++i)
                uploadWaitingTextures(1.0);
        }
        EXPECT_FALSE(later->uploadWaiting()) << shown;
        ASSERT_NE(later->textureName, 0u) << shown;
        // Compared as a plain condition, so a mismatch prints the text and not two arrays of
        // bytes.
        EXPECT_TRUE(textureBytes(*later) == expected) << shown;
    }
}

// Mode 3 lies outside the modes 0 to 2: the font still opens and only the rendering fails. With
// the missing file the opening fails already, and rendering afterwards must fail too, leaving
// width and texture at 0.
TEST_F(TextTest, BadModeAndMissingFontFailWithTheirLines) {
    FontTexture badMode(20, 3, kFont);
    ASSERT_TRUE(badMode.loadFont());
    testing::internal::CaptureStdout();
    EXPECT_FALSE(badMode.renderText());
    // Searching backward from position 0 can match only at the start, so this tests the prefix and
    // leaves the rest of the line open. Reading the output also ends the capture, which has to
    // happen before the next one begins.
    EXPECT_EQ(testing::internal::GetCapturedStdout().rfind("TTF_OpenFont: ", 0), 0u);

    FontTexture missing(20, 2, "assets/fonts/none.ttf");
    testing::internal::CaptureStdout();
    EXPECT_FALSE(missing.loadFont());
    EXPECT_FALSE(missing.renderText());
    EXPECT_EQ(testing::internal::GetCapturedStdout().rfind("TTF_OpenFont: ", 0), 0u);
    EXPECT_EQ(missing.width, 0);
    EXPECT_EQ(missing.textureName, 0u);
}

TEST_F(TextTest, TextSpriteIsAsLargeAsItsPixels) {
    resetGlobalData();  // a test run before this one in the process may have loaded the fonts
    Text text;
    ASSERT_TRUE(text.initialize());
    // No "Font_Menu" here: the font "0" does not open, and the text stays empty and inert.
    EXPECT_FALSE(text.getFontTexture()->loaded);
    // Sizes set by hand take the place of a rendered text. The sprite's scale is half of them,
    // with the odd width rounded up: 101 gives 51 and 30 gives 15.
    text.getFontTexture()->width = 101;
    text.getFontTexture()->height = 30;
    text.draw();
    EXPECT_EQ(text.getSprite()->scale, (Vector2{51.0f, 15.0f}));
    EXPECT_TRUE(text.getSprite()->mScreenSpace);
}

class ParticleTest : public gfxtest::GraphicsTest {
protected:
    void SetUp() override {
        GraphicsTest::SetUp();
        // A skip in the base SetUp returns only from that function, so without this check the
        // texture would be loaded with no graphics set up.
        if (IsSkipped())
            return;
        emitter = std::make_unique<ParticleEmitter>(getTexture("assets/textures/Particle_Soft.png", false));
    }
    void TearDown() override {
        // TearDown runs for a skipped test too, where the reset does nothing. Otherwise the
        // emitter has to go before the base class takes down what it was built on.
        emitter.reset();
        GraphicsTest::TearDown();
    }
    std::unique_ptr<ParticleEmitter> emitter;
};

TEST_F(ParticleTest, DefaultsEmitThreeOnTheFirstUpdateAndEveryTwoSeconds) {
    emitter->postLoad();
    emitter->load();
    ASSERT_TRUE(emitter->isLoaded());
    engine.mDeltaTime = 0.5;
    emitter->update();
    EXPECT_EQ(emitter->particleCount(), 3u);
    // Four updates of 0.5 make up the two seconds after the first emission, so exactly one more
    // group of three is due.
    for (int i = 0; i < 4; ++i)
        emitter->update();
    EXPECT_EQ(emitter->particleCount(), 6u);
    for (const Particle& p : emitter->records()) {
        EXPECT_EQ(p.x, 0.0f) << "no offset range: at the emitter";
        EXPECT_EQ(p.lifespan, 15.0f);
        EXPECT_GE(p.startSize, 2.0f);
        EXPECT_LE(p.startSize, 3.0f);
    }
}

// Forty seconds at three particles every two seconds make 60. The earliest have outlived their 15
// seconds by then and are still counted, so the count is of records and not of living particles.
// The second call must change nothing.
TEST_F(ParticleTest, WarmUpEmitsForItsTimeOnce) {
    emitter->load();
    emitter->warmUp();
    EXPECT_EQ(emitter->particleCount(), 60u);
    EXPECT_FLOAT_EQ(emitter->clock(), 40.0f);
    EXPECT_FLOAT_EQ(emitter->furthestClock(), 40.0f);
    emitter->warmUp();
    EXPECT_EQ(emitter->particleCount(), 60u);
}

TEST_F(ParticleTest, EmissionStopsAtTheBuffersRoomAndReusesOnlyDeadParticles) {
    // Without warm-up time the five places stay free for the emit() calls below.
    emitter->warmUpTime = 0.0f;
    emitter->setMaxParticleCount(5);
    emitter->load();
    ASSERT_TRUE(emitter->isLoaded());
    emitter->emit(8);
    EXPECT_EQ(emitter->particleCount(), 5u);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    // The clock has not moved, so all five particles are still alive and none of their places may
    // be taken. The glGetError checks would show a write beyond the buffers.
    emitter->emit(3);
    EXPECT_EQ(emitter->particleCount(), 5u);
    emitter->draw();
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST_F(ParticleTest, RunningBackwardPastTheStartWrapsToTheLastFadeOut) {
    emitter->postLoad();
    emitter->load();
    engine.mDeltaTime = 0.5;
    for (int i = 0; i < 8; ++i)
        emitter->update();
    emitter->setDirection(1);
    // Eight updates went four seconds forward and at most four go two seconds back, so the wrap
    // must come by the two-second mark and not at zero. Stopping at the first wrap keeps the wrap
    // count at 1.
    for (int i = 0; i < 4 && !emitter->isRewinding(); ++i)
        emitter->update();
    EXPECT_TRUE(emitter->isRewinding());
    EXPECT_EQ(emitter->wrapCount(), 1);
    const std::size_t count = emitter->particleCount();
    // Direction 2 holds time: the clock must stay exactly equal, and nothing may be born.
    emitter->setDirection(2);
    const float held = emitter->clock();
    emitter->update();
    EXPECT_EQ(emitter->clock(), held);
    EXPECT_EQ(emitter->particleCount(), count);
}

TEST_F(ParticleTest, OwnedEmitterSpawnsAtItsOwnerAndRunsInItsScenesTime) {
    Entity owner;
    owner.position = Vector2{100.0f, 50.0f};
    emitter->position = Vector2{5.0f, 0.0f};
    emitter->mOwner = &owner;
    emitter->postLoad();
    emitter->load();
    ASSERT_TRUE(emitter->isLoaded());
    engine.mDeltaTime = 0.5;

    // Each emission is born where the owner is then; particles already born stay put.
    emitter->update();
    owner.position = Vector2{-30.0f, 20.0f};
    for (int i = 0; i < 4; ++i)
        emitter->update();
    ASSERT_EQ(emitter->particleCount(), 6u);
    for (std::size_t i = 0; i < 6; ++i) {
        // The owner's position plus the emitter's own (5, 0): the first three at (105, 50), the
        // three born after the move at (-25, 20).
        const Vector2 expected = i < 3 ? Vector2{105.0f, 50.0f} : Vector2{-25.0f, 20.0f};
        EXPECT_EQ((Vector2{emitter->records()[i].x, emitter->records()[i].y}), expected) << i;
    }

    // In a scene the owner's scene decides the direction, whatever the emitter was given. The
    // steps stay above spawnInterval, where running backward would wrap.
    Scene scene;
    owner.scene = &scene;
    engine.mDeltaTime = 0.25;
    struct Step {
        std::int32_t sceneDirection;
        float clockChange;
    };
    // The clock starts at 2.5 and goes to 2.25, stays there, then returns to 2.5. It never passes
    // the furthest time already reached, so no emission is due.
    for (const Step step : {Step{1, -0.25f}, Step{2, 0.0f}, Step{0, 0.25f}}) {
        scene.mLastTimeDirection = step.sceneDirection;
        // The emitter is told something other than its scene each time, so its own setting could
        // not produce the expected change.
        emitter->setDirection(step.sceneDirection == 0 ? 1 : 0);
        const float before = emitter->clock();
        emitter->update();
        EXPECT_FLOAT_EQ(emitter->clock() - before, step.clockChange) << step.sceneDirection;
        EXPECT_EQ(emitter->particleCount(), 6u) << "no birth off the forward frontier";
    }
    // The emitter outlives this test's body and the owner does not, so the pointer is cleared
    // before the owner is destroyed.
    emitter->mOwner = nullptr;
}

TEST_F(ParticleTest, WithoutATextureItSaysSoAndStaysInert) {
    ParticleEmitter bare;
    testing::internal::CaptureStderr();
    bare.load();
    // The whole output is compared, so load() must print this line once and nothing else. The
    // calls after it must leave the emitter without particles.
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "Fail to Load, mesh/texture/shader is nullptr\n");
    bare.update();
    bare.emit(3);
    EXPECT_EQ(bare.particleCount(), 0u);
}

} // namespace
