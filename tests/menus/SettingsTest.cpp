// The settings page: each control changes the running game and "config.cfg" at once and switches
// back on a second press; a restart reads the settings as they were left; the saved progress is
// deleted only after asking, and a failed delete says so.
#include "MenuFixture.h"

#include "audio/AudioSettings.h"
#include "audio/Sound.h"
#include "graphics/ResourceCache.h"
#include "menus/MainMenu.h"
#include "platform/Keys.h"
#include "scene/GameUIButton.h"
#include "scene/GameUISlider.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

using menutest::MenuFixture;

// Drives the settings page through its own controls and compares what each step leaves in the
// engine's fields, in the labels and in the text of "config.cfg". Set-up goes by way of the main
// menu, so a test begins with the settings window current. An action on a control takes effect in
// the following frame, which is why activations are paired with a frame before anything is
// checked. The audio volumes and gEngine are globals that outlive a test, so they are put back
// after use.
class Settings : public MenuFixture {
protected:
    void SetUp() override {
        MenuFixture::SetUp();
        makeFrontEnd();
        // The scene switch is only requested here; the frame carries it out, so the menu is the
        // running scene before its handler is called.
        engine.mNextScene = engine.mMainMenu;
        frame();
        Event settings(EventGameUIButton);
        settings.gameUIButton.id = 10;
        menu().onSettingsPressed(settings);
        frame();
        // A fatal failure in SetUp keeps the test body from running, so no test presses controls
        // on the wrong window.
        ASSERT_EQ(menu().mCurrentWindow, &menu().mSettingsWindow);
    }
    void TearDown() override {
        // The next test relies on full volume: the slider test expects its slider to start at 1.0.
        gAudioSettings.mSfxVolume = 1.0f;
        gAudioSettings.mMusicVolume = 1.0f;
        MenuFixture::TearDown();
    }
    GameUIButton& control(std::size_t position) {
        // Positions index the window's object list, so reordering the page's objects changes what
        // the tests press. at() throws past the end, but the cast is unchecked: the position must
        // hold a button.
        return static_cast<GameUIButton&>(*menu().mSettingsWindow.mObjects.at(position));
    }
    // Presses a settings button as Enter does, then lets the page change take effect.
    void press(std::size_t position) {
        control(position).activate();
        frame();
    }
    std::string label(std::size_t position) { return control(position).mLabel.text(); }
    // Closes the restart notice that some switches open. It has to be gone before the next
    // settings button is pressed, and both page checks are fatal only inside this helper.
    void okay() {
        ASSERT_EQ(menu().mPage, PageRestartNotice);
        menu().mRestartNoticeWindow.mObjects.at(0)->activate();
        frame();
        ASSERT_EQ(menu().mPage, PageSettings);
    }
};

TEST_F(Settings, DraggingTheEffectsSliderChangesTheVolumeAndTheReleaseWritesIt) {
    GameUISlider& slider = *menu().mSfxSlider;
    EXPECT_FLOAT_EQ(slider.mValue, 1.0f);
    // The points used fit a value of 0.5 + offset / (2 * width): half a width left of the middle
    // gives 0.5 - 0.25 = 0.25, and the middle itself gives 0.5.
    pointAt(Vector2(slider.position.x - 0.5f * slider.size.x, slider.position.y));
    frame();
    pressButton();
    frame();
    frame();
    EXPECT_NEAR(gAudioSettings.mSfxVolume, 0.25f, 0.01f);
    EXPECT_EQ(config().find("sfxvolume="), std::string::npos) << "only the release writes";
    pointAt(Vector2(slider.position.x, slider.position.y));
    frame();
    EXPECT_NEAR(gAudioSettings.mSfxVolume, 0.5f, 0.01f);
    releaseButton();
    frame();
    char written[32];
    // The text is built from the volume actually reached, since the drag is only near 0.5. Exactly
    // 0.5 would read "sfxvolume=0.500000"; the line break in the pattern makes the whole number
    // match.
    std::snprintf(written, sizeof written, "sfxvolume=%f\n", static_cast<double>(gAudioSettings.mSfxVolume));
    EXPECT_NE(config().find(written), std::string::npos) << config();
}

TEST_F(Settings, AVolumeChangeLeavesSoundsNotLoadedYetAtTheirOwnVolume) {
    // No sound system here: nothing loads, as for a sound whose file is still to come.
    std::shared_ptr<Sound> later = getSound("assets/sound/Level/Goal.wav", false);
    ASSERT_FALSE(later->mLoaded);
    Event change(EventSliderChanged);
    change.sliderChanged.value = 0.3f;
    menu().onSfxVolumeChanged(change);
    EXPECT_FLOAT_EQ(gAudioSettings.mSfxVolume, 0.3f);
    // Both ways of wrongly applying the change would show here: the new volume itself would give
    // 0.3, and scaling by it 0.5 * 0.3 = 0.15.
    EXPECT_FLOAT_EQ(later->mVolume, 0.5f);
    change.sliderChanged.value = 7.0f;
    menu().onMusicVolumeChanged(change);
    EXPECT_FLOAT_EQ(gAudioSettings.mMusicVolume, 1.0f) << "clamped";
}

TEST_F(Settings, EachSwitchWritesItsKeyAndSwitchesBack) {
    struct Case {
        std::size_t position;
        const char* key;
        bool restartNotice;
    };
    const Case cases[] = {{3, "fullscreen", false}, {4, "postprocessing", true}, {5, "vsync", true}};
    ASSERT_EQ(label(3), " Off");
    ASSERT_EQ(label(4), " On");
    ASSERT_EQ(label(5), " Off");
    for (const Case& c : cases) {
        const bool was = label(c.position) == " On";
        // Two presses end where they began. For "vsync", which starts off, the loop expects true
        // and then false, so the engine checks after the loops see the starting values again.
        for (bool on : {!was, was}) {
            press(c.position);
            EXPECT_EQ(label(c.position), on ? " On" : " Off") << c.key;
            EXPECT_NE(config().find(std::string(c.key) + "=" + (on ? "true" : "false")), std::string::npos)
                << c.key << "\n" << config();
            // The notice comes on both presses, also on the one that restores the old value.
            if (c.restartNotice)
                okay();
        }
    }
    EXPECT_FALSE(engine.mFullscreen);
    EXPECT_FALSE(engine.mVsync);
    EXPECT_TRUE(engine.mPostProcessing) << "the running pass waits for a restart";
}

TEST_F(Settings, OneActionPerFrame) {
    control(3).activate();
    // If both activations counted, fullscreen would go on and off again within the frame; finding
    // it on shows that the second was dropped.
    control(3).activate();
    frame();
    EXPECT_TRUE(engine.mFullscreen);
    EXPECT_NE(config().find("fullscreen=true"), std::string::npos);
}

TEST_F(Settings, ARestartShowsTheSettingsAsTheyWereLeft) {
    press(3);
    press(4);
    okay();
    Event released(EventSliderReleased);
    released.sliderReleased.released = 1;
    released.sliderReleased.value = 0.25f;
    menu().saveMusicVolume(released);

    Engine restarted;
    // The second engine shares the directory, so it reads the "config.cfg" the first one wrote.
    restarted.mGameDir = engine.mGameDir;
    Engine* running = gEngine;
    // The global is swapped before the config is loaded and the second menu is built. The inner
    // scope destroys that menu before the first engine is put back, so it lives entirely under the
    // restarted one.
    gEngine = &restarted;
    restarted.loadConfig();
    {
        MainMenu again;
        EXPECT_EQ(static_cast<GameUIButton&>(*again.mSettingsWindow.mObjects.at(3)).mLabel.text(), " On");
        EXPECT_EQ(static_cast<GameUIButton&>(*again.mSettingsWindow.mObjects.at(4)).mLabel.text(), " Off");
        EXPECT_FLOAT_EQ(again.mMusicSlider->mValue, 0.25f);
    }
    gEngine = running;
}

TEST_F(Settings, ResetAsksFirstThenTheSaveFileIsGone) {
    engine.mUserData.load();
    engine.mUserData.recordLevel("003");
    const std::string save = engine.mUserData.getSavePath();
    ASSERT_TRUE(std::filesystem::exists(save));
    press(6);
    EXPECT_EQ(menu().mPage, PageReset);
    EXPECT_TRUE(std::filesystem::exists(save)) << "asked, not done";
    EXPECT_EQ(*menu().mCurrentSelection, 1u) << "the question starts on \"No\"";
    // Enter takes the selected answer, index 1, so a hasty second press leaves the file alone.
    tap(vk::Enter);
    EXPECT_EQ(menu().mPage, PageSettings);
    EXPECT_TRUE(std::filesystem::exists(save)) << "two quick Enters keep the progress";
    press(6);
    menu().mResetWindow.mObjects.at(0)->activate();  // "Yes"
    frame();
    EXPECT_FALSE(std::filesystem::exists(save));
    EXPECT_EQ(menu().mPage, PageSettings);
    EXPECT_FALSE(menu().mResetWindow.isVisible);
    // The reset also empties the progress held in memory, not just the file.
    EXPECT_TRUE(engine.mUserData.getCurrentLevel().empty());
}

TEST_F(Settings, AResetThatFailsSaysSo) {
    engine.mUserData.load();
    engine.mUserData.recordLevel("003");
    const std::string save = engine.mUserData.getSavePath();
    // Something the game cannot delete stands where the save file was.
    std::filesystem::remove(save);
    // A directory that is not empty resists a plain delete. The file had to go first, because a
    // directory cannot be created over it.
    std::filesystem::create_directories(save + "/kept");
    press(6);
    menu().mResetWindow.mObjects.at(0)->activate();
    frame();
    // The page stays on the question so that the failure text can be read; "No" is then the way
    // back.
    EXPECT_EQ(menu().mPage, PageReset);
    EXPECT_EQ(menu().mResetText->text(), "Could not delete!");
    // Nothing changed: the level to resume and the unlocks stay.
    EXPECT_EQ(engine.mUserData.getCurrentLevel(), "003");
    EXPECT_TRUE(engine.mUserData.hasLevel("003"));
    menu().mResetWindow.mObjects.at(1)->activate();  // "No"
    frame();
    EXPECT_EQ(menu().mPage, PageSettings);
    press(6);
    EXPECT_EQ(menu().mResetText->text(), "Reset Saved Data?") << "asks afresh";
}

TEST_F(Settings, TouchCalibrationIsReachedFromTheLastButton) {
    press(7);
    EXPECT_EQ(engine.mNextScene, engine.mTouchCalibrationScene);
}

} // namespace
