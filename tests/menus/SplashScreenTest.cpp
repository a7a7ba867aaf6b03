// The splash screen's timeline on a fake clock: the logos' fades, the skips of Enter and Space,
// the one switch to the main menu, Escape never pausing while it runs, and its pictures let go
// at its end and drawn the same when it shows again.
#include "MenuFixture.h"

#include "core/Input.h"
#include "graphics/Texture.h"
#include "menus/SplashScreen.h"
#include "platform/Keys.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <memory>
#include <thread>
#include <vector>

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

class SplashPictures : public menutest::WindowedMenuFixture {
protected:
    void beforeFrontEnd() override { engine.mTargetFps = 0; }
    void runUntil(float t) {
        while (splash().mElapsed + 0.05f < t)
            frame(0.1);
    }
    std::vector<std::uint8_t> drawn() {
        frame(0.0);
        return windowPixels();
    }
    // The frames at the middle of each picture's showing, from the splash's enter to its end.
    std::vector<std::vector<std::uint8_t>> playThrough() {
        std::vector<std::vector<std::uint8_t>> pictures;
        for (float t : {1.5f, 4.0f, 7.5f}) {
            runUntil(t);
            EXPECT_TRUE(splash().mLogoSprite.texture && splash().mLogoSprite.texture->textureName != 0) << t;
            pictures.push_back(drawn());
        }
        // The main menu let its pictures go while the splash showed again: the switch waits
        // for them to decode and go up.
        for (int i = 0; i < 400 && engine.mCurrentScene == engine.mSplashScreen; ++i) {
            frame(0.1);
            if (engine.switchWaits())
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        EXPECT_EQ(engine.mCurrentScene, engine.mMainMenu);
        return pictures;
    }
};

TEST_F(SplashPictures, LetGoAtItsEndAndDrawnTheSameWhenItShowsAgain) {
    frame(0.1);
    ASSERT_EQ(engine.mCurrentScene, engine.mSplashScreen);
    const auto first = playThrough();
    const std::shared_ptr<Texture> pictures[] = {splash().mLogo1Texture, splash().mLogo2Texture,
                                                 splash().mInputHintTexture, splash().mLogo4Texture};
    for (const auto& picture : pictures) {
        ASSERT_TRUE(picture);
        EXPECT_FALSE(picture->loaded) << picture->filename;
        EXPECT_EQ(picture->textureName, 0u) << picture->filename;
        EXPECT_GT(picture->width, 0) << "the size stays: " << picture->filename;
    }
    engine.mNextScene = engine.mSplashScreen;
    frame(0.1);
    ASSERT_EQ(engine.mCurrentScene, engine.mSplashScreen);
    const auto again = playThrough();
    ASSERT_EQ(again.size(), first.size());
    for (std::size_t i = 0; i < first.size(); ++i) {
        EXPECT_TRUE(again[i] == first[i]) << "picture " << i;
        if (i > 0) {
            EXPECT_FALSE(first[i] == first[i - 1]) << "each picture shows: " << i;
        }
    }
}

} // namespace
