// A level's frame drawn with the fill shortcuts (the kept sky and board with what moves drawn
// over them, the clears left out, the backdrop's clear rows skipped, the post pass left out at
// rest) against the same frame drawn in full, while the sky turns, the camera moves, the sun's
// animation runs and a kept piece moves, with post-processing on and off; and a level's first
// frame with its sky drawn ahead, as the loading screen draws it, against the same frame whole.
#include "GraphicsFixture.h"

#include "audio/AudioSystem.h"
#include "core/Engine.h"
#include "data/GlobalData.h"
#include "gameplay/level/GridScene.h"
#include "gameplay/scenery/SunMoon.h"
#include "kit/LevelKit.h"
#include "menus/PreLoader.h"
#include "scene/Entity.h"
#include "scene/Scene.h"

#include <GL/glew.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace gfxtest {
namespace {

// The fragments `draw` writes (the work llvmpipe's fill does).
template <class Draw>
GLuint fragmentsOf(Draw draw) {
    GLuint query = 0, fragments = 0;
    glGenQueries(1, &query);
    glBeginQuery(GL_SAMPLES_PASSED, query);
    draw();
    glEndQuery(GL_SAMPLES_PASSED);
    glGetQueryObjectuiv(query, GL_QUERY_RESULT, &fragments);
    glDeleteQueries(1, &query);
    return fragments;
}

struct FrameCase {
    const char* level;
    bool postProcessing;
};

// A level's window, with post-processing when the case asks for it.
class LevelCaseTest : public LevelWindowTest, public ::testing::WithParamInterface<FrameCase> {
protected:
    void SetUp() override {
        GraphicsTest::SetUp();
        if (opened && GetParam().postProcessing)
            enablePostProcessing();
    }

    // The frame just shown (the software swap keeps it in the back buffer).
    std::vector<unsigned char> shown() {
        std::vector<unsigned char> pixels(1280 * 720 * 4);
        glFinish();
        glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
        glReadBuffer(GL_BACK);
        glReadPixels(0, 0, 1280, 720, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
        if (engine.mPostProcessing && engine.mPostResourcesCreated)
            glBindFramebuffer(GL_FRAMEBUFFER, engine.mPostFramebuffer);
        return pixels;
    }
};

class LevelFrame : public LevelCaseTest {
protected:
    void SetUp() override {
        LevelCaseTest::SetUp();
        if (!opened)
            return;
        openLevel(GetParam().level);
        if (HasFatalFailure())
            return;
        frames(60, 1.0 / 60.0);
    }

    // The same moment drawn with and without the shortcuts (no time passes). Into a texture, as
    // with post-processing, the colours are equal; drawn into the window (without
    // post-processing, or straight while its effects rest) a few filtered pixels round one step
    // apart from the same draws into a texture (the kept pictures are textures).
    // The same moment drawn once more with every shortcut off.
    std::vector<unsigned char> fullFrame() {
        engine.mFillShortcuts = false;
        frames(1, 0.0);
        std::vector<unsigned char> full = shown();
        engine.mFillShortcuts = true;
        return full;
    }

    void expectTheSameFrame(const char* when) {
        engine.mFillShortcuts = true;
        std::vector<unsigned char> intoTexture;
        if (GetParam().postProcessing) {
            engine.mSceneStraightToWindow = false;
            frames(2, 0.0);
            intoTexture = shown();
            engine.mSceneStraightToWindow = true;
        }
        frames(2, 0.0);
        const std::vector<unsigned char> fast = shown();
        const std::vector<unsigned char> full = fullFrame();
        if (GetParam().postProcessing) {
            const Difference exact = compare(intoTexture, full);
            EXPECT_EQ(exact.differing, 0) << when << ", drawn into the post-processing texture";
        }
        const Difference rounded = compare(fast, full);
        EXPECT_LE(rounded.largest, 1) << when;
        EXPECT_LE(rounded.differing, 1280 * 720 / 1000) << when;
    }

    struct Difference {
        int differing = 0;
        int largest = 0;
    };
    static Difference compare(const std::vector<unsigned char>& a, const std::vector<unsigned char>& b) {
        Difference difference;
        for (std::size_t i = 0; i < a.size(); i += 4) {
            int most = 0;
            for (std::size_t c = 0; c < 3; ++c)
                most = std::max(most, std::abs(a[i + c] - b[i + c]));
            difference.differing += most > 0 ? 1 : 0;
            difference.largest = std::max(difference.largest, most);
        }
        return difference;
    }

};

TEST_P(LevelFrame, ShortcutsDrawTheFullPictureWhileTheSkyTurnsAndTheCameraMoves) {
    if (!opened)
        return;
    ASSERT_NE(level->mSunMoon, nullptr);
    expectTheSameFrame("settled");
    level->mSunMoon->stepForward();
    frames(5, 1.0 / 60.0);
    expectTheSameFrame("turning forward");
    frames(30, 1.0 / 60.0);
    level->mSunMoon->stepBackward();
    frames(3, 1.0 / 60.0);
    expectTheSameFrame("turning back");
    level->cameraPos = level->cameraPos + Vector2(37.0f, -21.0f);
    level->cameraZoom *= 0.8f;
    expectTheSameFrame("camera moved");
    frames(40, 1.0 / 60.0);
    expectTheSameFrame("clouds and sun on");
    // A piece of the kept board moves: drawn anew at once, kept again once it rests.
    Entity* wall = nullptr;
    for (Entity* entity : level->mEntities)
        if (std::string(entity->className()) == "Wall" && entity->isVisible && entity->graphic)
            wall = entity;
    ASSERT_NE(wall, nullptr);
    wall->position = wall->position + Vector2(23.0f, 11.0f);
    expectTheSameFrame("a kept wall moved");
    frames(20, 1.0 / 60.0);
    expectTheSameFrame("the moved wall kept again");
}

// While the sky changes in frames running (a cutscene's zoom) it keeps its gradient alone, which
// the camera does not move, and draws the pattern over the copy; once it rests, the pattern goes
// over the kept gradient. Each of those frames shows the full picture (into the post pass's
// texture the same bytes) and writes no more than the frame drawn whole, where drawing both
// into the kept picture and copying it wrote a screen more.
TEST_P(LevelFrame, ZoomingSkyDrawsItsPatternOverTheKeptGradient) {
    if (!opened)
        return;
    ASSERT_NE(level->mSunMoon, nullptr);
    for (const bool intoTexture : {false, true}) {
        if (intoTexture && !GetParam().postProcessing)
            continue;
        engine.mSceneStraightToWindow = !intoTexture;
        for (int i = 0; i < 4; ++i) {
            level->cameraZoom *= 1.01f;
            frames(1, 0.0);
        }
        level->cameraZoom *= 1.01f;
        struct Shown {
            const char* when;
            std::vector<unsigned char> pixels;
            GLuint fragments;
        };
        std::vector<Shown> shortcut;
        for (const char* when : {"zooming", "resting", "kept again"}) {
            const GLuint fragments = fragmentsOf([this] { frames(1, 0.0); });
            shortcut.push_back(Shown{when, shown(), fragments});
        }
        std::vector<unsigned char> full;
        const GLuint whole = fragmentsOf([&] { full = fullFrame(); });
        for (const Shown& frame : shortcut) {
            const Difference difference = compare(frame.pixels, full);
            if (intoTexture) {
                EXPECT_EQ(difference.differing, 0) << frame.when << ", drawn into the post-processing texture";
            } else {
                EXPECT_LE(difference.largest, 1) << frame.when;
                EXPECT_LE(difference.differing, 1280 * 720 / 1000) << frame.when;
            }
            EXPECT_LE(frame.fragments, whole + 1280u * 720u / 4u) << frame.when << ", drawn whole " << whole;
        }
    }
    engine.mSceneStraightToWindow = true;
}

// In a level start's last second only the fade runs: the plain program's tint darkens the frame
// as the whole pass does.
TEST_P(LevelFrame, FadingPassDarkensTheFrameAsTheWholePass) {
    if (!opened || !GetParam().postProcessing)
        return;
    for (const float alpha : {0.1f, 0.45f, 0.97f}) {
        engine.mAlpha = alpha;
        frames(2, 0.0);
        const std::vector<unsigned char> fast = shown();
        const std::vector<unsigned char> full = fullFrame();
        const Difference difference = compare(fast, full);
        EXPECT_LE(difference.largest, 1) << alpha;
        EXPECT_LE(difference.differing, 1280 * 720 / 1000) << alpha;
    }
    engine.mAlpha = 1.0f;
}

// A level's first frame (it enters and draws for the first time), with the sky drawn ahead of it
// as the loading screen draws it or not: the same picture, and the sky's gradient and pattern,
// two full-screen draws, left out of it. With post-processing the level-start effect runs, as
// in the game, so the frame goes through the post pass.
class LevelFirstFrame : public LevelCaseTest {
protected:
    struct Frame {
        std::vector<unsigned char> pixels;
        GLuint fragments = 0;  // written in the frame, the post pass's included
    };

    void SetUp() override {
        LevelCaseTest::SetUp();
        if (!opened)
            return;
        ASSERT_TRUE(loadGlobalData("assets/data/GlobalData.arc"));
        createAudioSystem();
    }

    Frame firstFrame(bool skyAhead) {
        Frame frame;
        level = buildLevel(GetParam().level);
        if (!level)
            return frame;
        engine.mNextScene = level.get();
        gShaderTime = gPostTime = 0.0f;
        if (GetParam().postProcessing) {
            engine.mSaturation = 1.0f;
            engine.mRippleIntensity = engine.mBarrelPower = engine.mVignettePower = 0.0f;
            engine.startLevelEffects();
        }
        if (skyAhead) {
            EXPECT_FALSE(level->drawSkyAhead()) << "the gradient first";
            EXPECT_TRUE(level->drawSkyAhead()) << "then the pattern";
        }
        frame.fragments = fragmentsOf([this] { frames(1, 1.0 / 60.0); });
        frame.pixels = shown();
        engine.mNextScene = nullptr;
        frames(1, 1.0 / 60.0);
        level.reset();
        return frame;
    }
};

TEST_P(LevelFirstFrame, CopiesTheSkyDrawnAheadAndShowsTheSamePicture) {
    if (!opened)
        return;
    const Frame whole = firstFrame(false);
    const Frame ahead = firstFrame(true);
    ASSERT_EQ(whole.pixels.size(), ahead.pixels.size());
    EXPECT_TRUE(whole.pixels == ahead.pixels);
    // The gradient and the pattern each cover all but a row or two of the screen.
    EXPECT_GE(whole.fragments, ahead.fragments + 1280u * 720u * 3u / 2u);
}

INSTANTIATE_TEST_SUITE_P(Levels, LevelFirstFrame,
                         ::testing::Values(FrameCase{"001", true}, FrameCase{"013", true}, FrameCase{"013", false}),
                         [](const ::testing::TestParamInfo<FrameCase>& param) {
                             return std::string("Level") + param.param.level + (param.param.postProcessing ? "Post" : "Plain");
                         });

// Through the loading screen, as the game starts a level: the sky is drawn ahead, so the level's
// first frame draws no more than its second.
class LevelThroughTheLoadingScreen : public LevelWindowTest {
protected:
    void TearDown() override {
        if (opened) {
            engine.mNextScene = nullptr;
            frames(1, 1.0 / 60.0);
            PreLoader::releaseAll();
            delete engine.mPreLoader;
            engine.mPreLoader = nullptr;
        }
        LevelWindowTest::TearDown();
    }
};

TEST_F(LevelThroughTheLoadingScreen, TheFirstFrameDrawsNoMoreThanTheSecond) {
    if (!opened)
        return;
    enablePostProcessing();
    ASSERT_TRUE(loadGlobalData("assets/data/GlobalData.arc"));
    createAudioSystem();
    engine.loadLevel("001");
    int loading = 0;
    for (; loading < 200 && !dynamic_cast<GridScene*>(engine.mNextScene); ++loading)
        frames(1, 1.0 / 60.0);
    ASSERT_LT(loading, 200) << "the level was never requested";
    const GLuint first = fragmentsOf([this] { frames(1, 1.0 / 60.0); });
    ASSERT_NE(dynamic_cast<GridScene*>(engine.mCurrentScene), nullptr);
    const GLuint second = fragmentsOf([this] { frames(1, 1.0 / 60.0); });
    EXPECT_LE(first, second + 1280u * 720u / 4u) << "second frame " << second;
}

// A damaged sky tunable is read again by the sky drawn ahead, the level's own sky and the sky of
// every restart: it was said at each of them, six times for two levels started and restarted.
TEST_F(LevelThroughTheLoadingScreen, ADamagedSkyTunableIsSaidOnce) {
    if (!opened)
        return;
    ASSERT_TRUE(loadGlobalData("assets/data/GlobalData.arc"));
    testkit::loadShippedGlobals("scenery.txt", {{"SunMoon_StartAngleDegree", "inf"}});
    createAudioSystem();
    testing::internal::CaptureStdout();
    for (const std::string name : {"001", "002"}) {
        engine.loadLevel(name);
        for (int i = 0; i < 300 && !(engine.mCurrentScene && engine.mCurrentScene->mName == name); ++i)
            frames(1, 1.0 / 60.0);
        auto* started = dynamic_cast<GridScene*>(engine.mCurrentScene);
        if (!started || started->mName != name)
            break;
        frames(2, 1.0 / 60.0);
        started->restartLevel();
        frames(2, 1.0 / 60.0);
    }
    const std::string said = testing::internal::GetCapturedStdout();
    ASSERT_EQ(engine.mCurrentScene ? engine.mCurrentScene->mName : "", "002") << said;
    const std::string line = "SunMoon_StartAngleDegree is no finite angle; the sky starts at 0\n";
    std::size_t count = 0;
    for (std::size_t at = said.find(line); at != std::string::npos; at = said.find(line, at + 1))
        count += 1;
    EXPECT_EQ(count, 1u) << said;
}

// At rest the player's idle animation and the sun's and moon's change a picture every quarter of
// a second: drawn over the kept board, each frame writes about as much as the next. Taken into
// the kept board once they had rested ten frames, each change drew the whole board and kept it
// again in the frame after, a screen more in those frames.
using LevelAtRest = LevelWindowTest;

TEST_F(LevelAtRest, FramesDrawAboutAlikeWhilePicturesAnimate) {
    if (!opened)
        return;
    openLevel("001");
    ASSERT_FALSE(HasFatalFailure());
    frames(120, 1.0 / 60.0);
    GLuint least = ~0u, most = 0;
    for (int i = 0; i < 90; ++i) {
        const GLuint written = fragmentsOf([this] { frames(1, 1.0 / 60.0); });
        least = std::min(least, written);
        most = std::max(most, written);
    }
    EXPECT_LE(most, least + 1280u * 720u / 2u) << "least " << least;
}

INSTANTIATE_TEST_SUITE_P(Levels, LevelFrame,
                         ::testing::Values(FrameCase{"003", true}, FrameCase{"003", false}, FrameCase{"012", true},
                                           FrameCase{"012", false}, FrameCase{"002", true}, FrameCase{"013", true}),
                         [](const ::testing::TestParamInfo<FrameCase>& param) {
                             return std::string("Level") + param.param.level + (param.param.postProcessing ? "Post" : "Plain");
                         });

} // namespace
} // namespace gfxtest
