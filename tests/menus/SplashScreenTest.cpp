// The splash screen's timeline on a fake clock: the logos' fades, the skips of Enter and Space,
// the one switch to the main menu, and Escape never pausing while it runs.
#include "MenuFixture.h"

#include "core/Input.h"
#include "menus/SplashScreen.h"
#include "platform/Keys.h"

#include <gtest/gtest.h>

namespace {

using menutest::MenuFixture;

class Splash : public MenuFixture {
protected:
    void SetUp() override {
        MenuFixture::SetUp();
        makeFrontEnd();
        frame(0.1);  // enters the splash screen, which reads 0 on its first update
    }
    // Frames of 0.1 s until the clock reads `t` (within the frame's rounding).
    void runUntil(float t) {
        while (splash().mElapsed + 0.05f < t)
            frame(0.1);
    }
    // A key released in the next frame, as the window would send it.
    void releaseInNextFrame(int key) {
        testkit::pressKey(key);
        frame(0.1);
        testkit::releaseKey(key);
        frame(0.1);
    }
};

TEST_F(Splash, TimelineWithoutInputSwitchesOnceAfterTenSeconds) {
    ASSERT_EQ(engine.mCurrentScene, engine.mSplashScreen);
    EXPECT_FALSE(engine.mPauseAllowed);
    struct Stage {
        float t;
        const char* picture;
        float alpha;
    };
    const Stage stages[] = {
        {1.0f, "logo 1", 1.0f}, {2.5f, "logo 1", 0.5f}, {4.0f, "logo 2", 1.0f},
        {5.5f, "logo 2", 0.5f}, {8.0f, "hint", 2.0f},   {9.5f, "hint", 0.5f},
    };
    for (const Stage& stage : stages) {
        runUntil(stage.t);
        const std::string shown = splash().mLogoSprite.texture == splash().mLogo1Texture   ? "logo 1"
                                  : splash().mLogoSprite.texture == splash().mLogo2Texture ? "logo 2"
                                  : splash().mLogoSprite.texture == splash().mInputHintTexture ? "hint"
                                                                                                : "?";
        EXPECT_EQ(shown, stage.picture) << stage.t;
        EXPECT_NEAR(splash().mLogoSprite.color.w, stage.alpha, 0.06f) << stage.t;
    }
    runUntil(9.9f);
    EXPECT_EQ(engine.mNextScene, engine.mSplashScreen);
    frame(0.1);
    frame(0.1);  // past 10 s: the switch is requested
    EXPECT_TRUE(splash().mDone);
    EXPECT_EQ(engine.mNextScene, engine.mMainMenu);
    frame(0.1);
    EXPECT_EQ(engine.mCurrentScene, engine.mMainMenu);
    EXPECT_FALSE(engine.mPauseAllowed) << "the main menu does not pause either";
}

TEST_F(Splash, SkipsOnlyWhereTheyMayAndNeverTheFirstLogo) {
    struct Case {
        float at;          // when the key is released
        float afterwards;  // the clock then
    };
    const Case cases[] = {
        {0.5f, 0.6f},   // the first logo cannot be skipped
        {4.0f, 6.0f},   // during the second logo: to its end
        {5.5f, 5.6f},   // its fade-out: ignored
        {7.0f, 11.0f},  // during the hint: past the end
    };
    for (const Case& c : cases) {
        splash().enter();
        frame(0.1);
        runUntil(c.at - 0.1f);
        releaseInNextFrame(c.at < 3.0f ? vk::Enter : vk::Space);
        EXPECT_NEAR(splash().mElapsed, c.afterwards, 0.06f) << c.at;
    }
    frame(0.1);
    EXPECT_EQ(engine.mNextScene, engine.mMainMenu);
}

TEST_F(Splash, DebugBuildsSkipAtOnceAndEscapeNeverPauses) {
    engine.mDebug = true;
    runUntil(0.5f);
    tap(vk::Escape);
    EXPECT_FALSE(engine.mPaused);
    releaseInNextFrame(vk::Enter);
    frame(0.1);
    EXPECT_EQ(engine.mNextScene, engine.mMainMenu);
    frame(0.1);
    EXPECT_EQ(engine.mCurrentScene, engine.mMainMenu);
}

} // namespace
