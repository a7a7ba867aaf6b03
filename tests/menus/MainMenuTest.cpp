// The main menu: its pages and their keyboard and pointer navigation, the music that plays on
// across returns, and the menu's own sounds at their own volume.
#include "MenuFixture.h"

#include "audio/AudioSettings.h"
#include "audio/Sound.h"
#include "core/Input.h"
#include "graphics/Sprite.h"
#include "menus/MainMenu.h"
#include "menus/PreLoader.h"
#include "platform/audio/Fmod.h"
#include "platform/Keys.h"
#include "scene/GameUIButton.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace {

using menutest::MenuFixture;

class Menu : public MenuFixture {
protected:
    void SetUp() override {
        MenuFixture::SetUp();
        makeFrontEnd();
        engine.mNextScene = engine.mMainMenu;
        frame();
        frame();  // the first update binds the main page
    }
    std::uint32_t selected() const { return *menu().mCurrentSelection; }
    // Where a text button's label is: its hit box.
    static Vector2 labelOf(GameUIWindow& page, std::size_t i) {
        const auto& widget = static_cast<const GameUIButton&>(*page.mObjects.at(i));
        return widget.position + widget.mLabelOffset;
    }
};

TEST_F(Menu, KeysMoveThroughThePages) {
    struct Step {
        int key;
        MainMenuPage page;
        std::uint32_t selection;
    };
    // From the main page: Down five times wraps; Settings by Enter; Escape back; Quit opens on
    // "No" whatever was chosen there before; Escape on the main page does nothing.
    const Step steps[] = {
        {vk::Down, PageMain, 1},      {vk::Down, PageMain, 2},    {vk::Down, PageMain, 3},
        {vk::Down, PageMain, 4},      {vk::Down, PageMain, 0},    {vk::Up, PageMain, 4},
        {vk::Enter, PageQuit, 0},     {vk::Right, PageQuit, 1},   {vk::Up, PageQuit, 1},
        {vk::Escape, PageMain, 4},    {vk::Enter, PageQuit, 0},   {vk::Enter, PageMain, 4},
        {vk::Up, PageMain, 3},        {vk::Up, PageMain, 2},      {vk::Space, PageSettings, 0},
        {'S', PageSettings, 1},       {vk::Escape, PageMain, 2},  {vk::Up, PageMain, 1},
        {vk::Enter, PageHowToPlay, 0}, {vk::Down, PageHowToPlay, 0}, {vk::Enter, PageMain, 1},
        {vk::Escape, PageMain, 1},
    };
    for (const Step& step : steps) {
        tap(step.key);
        EXPECT_EQ(menu().mPage, step.page) << step.key;
        EXPECT_EQ(menu().mCurrentWindow, menu().windowOf(step.page)) << step.key;
        EXPECT_EQ(selected(), step.selection) << step.key;
    }
    EXPECT_FALSE(engine.mPaused);
    EXPECT_FALSE(engine.mQuit);
}

// The logo bobs as far at any frame rate: it moved a fixed step a frame, so it reached 2.4 times
// as far at 144 frames a second as at 60.
TEST_F(Menu, TheLogoBobsAsFarAtAnyFrameRate) {
    const float start = menu().mTitleLogoSprite->position.y;
    std::vector<float> reaches;
    for (const int fps : {10, 30, 60, 144}) {
        engine.mElapsedTime = 0.0f;
        menu().mTitleLogoSprite->position.y = start;
        float low = start, high = start;
        for (int i = 0; i < 7 * fps; ++i) {  // a whole period and more
            frame(1.0 / fps);
            low = std::min(low, menu().mTitleLogoSprite->position.y);
            high = std::max(high, menu().mTitleLogoSprite->position.y);
        }
        reaches.push_back(high - low);
    }
    for (const float reach : reaches)
        EXPECT_NEAR(reach, reaches[2], 0.7f) << "each frame rate against 60";
    EXPECT_GT(reaches[2], 10.0f) << "it bobs";
}

TEST_F(Menu, QuitYesEndsTheGame) {
    for (int key : {vk::Up, vk::Enter, vk::Left, vk::Enter})
        tap(key);
    EXPECT_TRUE(engine.mQuit);
}

TEST_F(Menu, RestartNoticeHasItsOwnSelectionAndEmptyPagesDoNotWrap) {
    // The notice's page value (7) lay past the seven selections.
    EXPECT_EQ(MainMenu::selectionSlot(PageRestartNotice), 6u);
    menu().mPage = PageRestartNotice;
    menu().mRestartNoticeWindow.isVisible = true;
    menu().switchPage();
    EXPECT_EQ(menu().mCurrentSelection, &menu().mPageSelections[6]);
    tap(vk::Down);
    EXPECT_EQ(selected(), 0u) << "one button: Down stays on it";

    GameUIWindow empty(10, 10, 0, 0, 1, true);
    menu().mCurrentWindow = &empty;
    menu().selectPrevious();
    menu().selectNext();
    EXPECT_EQ(selected(), 0u) << "no widgets: no index to move to";
    menu().mCurrentWindow = &menu().mRestartNoticeWindow;
}

TEST_F(Menu, PointerSelectsAndClicksOnlyTheCurrentPage) {
    clickAt(labelOf(menu().mMainWindow, 3));  // "Credits"
    EXPECT_EQ(menu().mPage, PageCredits);
    // A main-page button under the credits page is drawn but does not react.
    clickAt(labelOf(menu().mMainWindow, 2));
    EXPECT_EQ(menu().mPage, PageCredits);
    clickAt(labelOf(menu().mCreditsWindow, 0));  // "Back"
    EXPECT_EQ(menu().mPage, PageMain);
}

TEST_F(Menu, PlayGameOpensTheLevelSelectMapWithTheLevelStartLook) {
    ASSERT_NE(engine.mOverworld, nullptr);
    tap(vk::Enter);
    EXPECT_EQ(engine.mTimeState, 0);
    EXPECT_FLOAT_EQ(engine.mRippleTarget, 0.075f);
    EXPECT_EQ(engine.mNextScene, engine.mOverworld);
    frame();
    ASSERT_EQ(engine.mCurrentScene, engine.mOverworld);
    // Enter opens the first page on "001", Enter again starts it.
    tap(vk::Enter);
    tap(vk::Enter);
    ASSERT_NE(engine.mPreLoader, nullptr);
    EXPECT_EQ(engine.mNextScene, static_cast<Scene*>(engine.mPreLoader));
    EXPECT_EQ(engine.mPreLoader->mLevelName, "001");
}

class MenuWithSound : public MenuFixture {
protected:
    void SetUp() override {
        MenuFixture::SetUp();
        startSound();
        gAudioSettings.mSfxVolume = 0.0f;  // a player who starts with the effects off
        makeFrontEnd();
        engine.mNextScene = engine.mMainMenu;
        frame();
    }
    void TearDown() override {
        gAudioSettings.mSfxVolume = 1.0f;
        MenuFixture::TearDown();
    }
};

TEST_F(MenuWithSound, OwnSoundsKeepTheirVolumeAndTheMusicPlaysOnAcrossReturns) {
    // Giving them the effects volume as their own counted it twice, and 0 silenced them.
    ASSERT_TRUE(menu().mPressSound && menu().mPressSound->mLoaded);
    EXPECT_FLOAT_EQ(menu().mPressSound->mVolume, 0.5f);
    EXPECT_FLOAT_EQ(menu().mSelectSound->mVolume, 0.5f);
    gAudioSettings.mSfxVolume = 1.0f;

    std::shared_ptr<Sound> music = menu().getMusic();
    ASSERT_TRUE(music && music->mChannel && music->isPlaying());
    FMOD::Channel* playing = music->mChannel;
    engine.mNextScene = engine.mTouchCalibrationScene;
    frame();
    engine.mNextScene = engine.mMainMenu;
    frame();
    EXPECT_EQ(music->mChannel, playing) << "not started over";
    EXPECT_TRUE(music->isPlaying());
    // A level that left it running backward: forward again.
    playing->setFrequency(-44100.0f);
    menu().exit();
    menu().enter();
    float frequency = 0.0f;
    playing->getFrequency(&frequency);
    EXPECT_GT(frequency, 0.0f);
}

} // namespace
