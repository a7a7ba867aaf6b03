// A level's frame drawn with the fill shortcuts (the kept sky, the clears left out, the
// backdrop's clear rows skipped) against the same frame drawn in full, while the sky turns,
// the camera moves and the sun's animation runs, with post-processing on and off.
#include "GraphicsFixture.h"

#include "audio/AudioSystem.h"
#include "core/Engine.h"
#include "data/DataElement.h"
#include "data/GlobalData.h"
#include "data/ObjectReader.h"
#include "gameplay/GridScene.h"
#include "gameplay/SunMoon.h"
#include "scene/Scene.h"

#include <GL/glew.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace gfxtest {
namespace {

struct FrameCase {
    const char* level;
    bool postProcessing;
};

class LevelFrame : public GraphicsTest, public ::testing::WithParamInterface<FrameCase> {
protected:
    void SetUp() override {
        GraphicsTest::SetUp();
        if (!opened)
            return;
        ASSERT_TRUE(loadGlobalData("assets/data/GlobalData.arc"));
        createAudioSystem();
        if (GetParam().postProcessing)
            enablePostProcessing();
        DataElement document;
        ASSERT_TRUE(document.loadFile(std::string("assets/data/levels/") + GetParam().level + ".arc", true));
        ASSERT_FALSE(document.children.empty());
        level.reset(dynamic_cast<GridScene*>(createSceneFromNode(*document.children.front())));
        ASSERT_NE(level, nullptr);
        level->mName = GetParam().level;
        level->load();
        engine.mNextScene = level.get();
        frames(60, 1.0 / 60.0);
    }

    void TearDown() override {
        if (level) {
            engine.mNextScene = nullptr;
            engine.runFrame();
            level.reset();
        }
        closeAudioSystem();
        resetGlobalData();
        GraphicsTest::TearDown();
    }

    void frames(int count, double seconds) {
        engine.mDeltaTime = seconds;
        for (int i = 0; i < count; ++i)
            engine.runFrame();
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

    // The same moment drawn twice (no time passes), with and without the shortcuts: colours
    // equal; without post-processing the window's own rows are drawn bottom-up, where the
    // pattern's filtered reads may round a few pixels of the kept sky one step apart.
    void expectTheSameFrame(const char* when) {
        engine.mFillShortcuts = true;
        frames(1, 0.0);
        frames(1, 0.0);
        const std::vector<unsigned char> fast = shown();
        engine.mFillShortcuts = false;
        frames(1, 0.0);
        const std::vector<unsigned char> full = shown();
        engine.mFillShortcuts = true;
        int differing = 0, largest = 0;
        for (std::size_t i = 0; i < fast.size(); i += 4) {
            int most = 0;
            for (std::size_t c = 0; c < 3; ++c)
                most = std::max(most, std::abs(fast[i + c] - full[i + c]));
            differing += most > 0 ? 1 : 0;
            largest = std::max(largest, most);
        }
        if (GetParam().postProcessing) {
            EXPECT_EQ(differing, 0) << when;
        } else {
            EXPECT_LE(largest, 1) << when;
            EXPECT_LE(differing, 400) << when;
        }
    }

    std::unique_ptr<GridScene> level;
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
}

INSTANTIATE_TEST_SUITE_P(Levels, LevelFrame,
                         ::testing::Values(FrameCase{"003", true}, FrameCase{"003", false}, FrameCase{"008", true},
                                           FrameCase{"008", false}, FrameCase{"002", true}),
                         [](const ::testing::TestParamInfo<FrameCase>& param) {
                             return std::string("Level") + param.param.level + (param.param.postProcessing ? "Post" : "Plain");
                         });

} // namespace
} // namespace gfxtest
