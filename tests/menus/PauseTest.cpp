// The pause menu over a level: Escape (after closing an open hint window) and the HUD's icon
// open it; resuming waits for the scroll to roll shut, or ends at once when it cannot roll;
// confirmations, how to play and the return to the main menu; level hot keys while paused; the
// menu drawn in the same space its buttons are hit-tested in.
#include "MenuFixture.h"

#include "core/Input.h"
#include "editor/Editor.h"
#include "gameplay/objects/Player.h"
#include "graphics/AnimatedSprite.h"
#include "menus/MainMenu.h"
#include "menus/PauseScene.h"
#include "menus/PreLoader.h"
#include "platform/Keys.h"
#include "scene/GameUIButton.h"

#include <gtest/gtest.h>

namespace {

using menutest::MenuFixture;

const char* const kMap = "P...\n....";

class Pause : public MenuFixture {
protected:
    void SetUp() override {
        MenuFixture::SetUp();
        makeFrontEnd();
    }
    GridScene& play() { return startMap(kMap); }
    void activate(GameUIWindow& page, std::size_t i) {
        page.mObjects.at(i)->activate();
        frame();
    }
};

TEST_F(Pause, EscapeClosesTheHintWindowFirstThenPausesAndResumes) {
    GridScene& scene = play();
    scene.toggleHintMenu();
    tap(vk::Escape);
    EXPECT_FALSE(scene.isHintMenuVisible());
    EXPECT_FALSE(engine.mPaused);
    tap(vk::Escape);
    ASSERT_TRUE(engine.mPaused);
    EXPECT_EQ(pause().mState, PauseStateMenu);
    EXPECT_TRUE(pause().mMenuWindow.isVisible);
    step('R');
    EXPECT_EQ(player().mMoveCount, 0) << "the level stands still while paused";
    // Without its pictures the scroll cannot roll shut: the pause ends at once instead of never.
    const auto* scroll = dynamic_cast<AnimatedSprite*>(pause().mMenuWindow.graphic);
    ASSERT_TRUE(scroll);
    ASSERT_FALSE(scroll->isReady());
    tap(vk::Escape);
    EXPECT_FALSE(engine.mPaused);
    step('R');
    EXPECT_EQ(player().mMoveCount, 1);
}

TEST_F(Pause, TheHudIconPausesAndTheMenuKeysWork) {
    play();
    // The pause icon, bottom right of the virtual screen.
    clickAt(Vector2(640.0f - 1.45f * 32.0f, 1.25f * 40.0f - 360.0f));
    ASSERT_TRUE(engine.mPaused);
    tap(vk::Up);
    EXPECT_EQ(*pause().mCurrentSelection, 3u) << "Up from the first entry wraps to Quit Game";
    tap(vk::Down);
    tap(vk::Down);
    tap(vk::Enter);  // Return To Menu
    EXPECT_EQ(pause().mState, PauseStateReturnConfirm);
    EXPECT_EQ(pause().mCurrentSelection, &pause().mWindowSelections[2]) << "its own entry, not how to play's";
    tap(vk::Left);
    EXPECT_EQ(*pause().mCurrentSelection, 1u);
    tap(vk::Escape);  // a confirmation returns to the menu at once
    EXPECT_EQ(pause().mState, PauseStateMenu);
    EXPECT_TRUE(engine.mPaused);
    tap(vk::Down);  // How To Play
    tap(vk::Enter);
    EXPECT_EQ(pause().mState, PauseStateHowToPlay);
    tap(vk::Down);
    EXPECT_EQ(*pause().mCurrentSelection, 0u) << "arrows do nothing on the page";
    tap(vk::Escape);
    EXPECT_EQ(pause().mState, PauseStateMenu);
    EXPECT_FALSE(pause().mHowToPlayWindow.isVisible);
}

TEST_F(Pause, ReturnToMenuEndsThePauseAndTheNextPauseOpensAgain) {
    GridScene& scene = play();
    tap(vk::Escape);
    activate(pause().mMenuWindow, 1);
    activate(pause().mReturnConfirmWindow, 1);  // "Yes"
    EXPECT_FALSE(engine.mPaused);
    EXPECT_EQ(engine.mNextScene, engine.mMainMenu);
    frame();
    EXPECT_EQ(engine.mCurrentScene, engine.mMainMenu);
    tap(vk::Escape);
    EXPECT_FALSE(engine.mPaused) << "the main menu does not pause";
    engine.mNextScene = &scene;
    frame();
    tap(vk::Escape);
    EXPECT_TRUE(engine.mPaused);
    EXPECT_TRUE(pause().mMenuWindow.isVisible);
    EXPECT_FALSE(pause().mReturnConfirmWindow.isVisible);
}

TEST_F(Pause, QuitAsksFirst) {
    play();
    tap(vk::Escape);
    activate(pause().mMenuWindow, 3);
    EXPECT_EQ(pause().mState, PauseStateQuitConfirm);
    activate(pause().mQuitConfirmWindow, 0);  // "No"
    EXPECT_EQ(pause().mState, PauseStateMenu);
    EXPECT_FALSE(engine.mQuit);
    activate(pause().mMenuWindow, 3);
    activate(pause().mQuitConfirmWindow, 1);
    EXPECT_TRUE(engine.mQuit);
}

TEST_F(Pause, ALevelHotKeyWhilePausedLoadsTheLevelUnpaused) {
    play();
    tap(vk::Escape);
    ASSERT_TRUE(engine.mPaused);
    testkit::pressKey(vk::Shift);
    frame();
    tap('1');
    testkit::releaseKey(vk::Shift);
    EXPECT_FALSE(engine.mPaused);
    EXPECT_FALSE(pause().mMenuWindow.isVisible);
    ASSERT_NE(engine.mPreLoader, nullptr);
    for (int i = 0; i < 80 && engine.mCurrentScene == engine.mPreLoader; ++i)
        frame();
    EXPECT_NE(engine.mCurrentScene, static_cast<Scene*>(engine.mPreLoader)) << "the loading screen ran to its level";
    EXPECT_EQ(engine.mCurrentScene->mName, "001");
}

TEST_F(Pause, EscapeOnTheEndTitleGoesToTheMainMenu) {
    engine.loadLevel("end");
    for (int i = 0; i < 125; ++i)
        frame();
    tap(vk::Escape);
    EXPECT_FALSE(engine.mPaused) << "only a level pauses";
    frame();
    EXPECT_EQ(engine.mCurrentScene, engine.mMainMenu);
}

// F11 on a paused level opens the editor as from a running one: the pause closes first (the
// editor used to sit under the pause menu, never updated, deaf to Escape).
TEST_F(Pause, TheEditorKeyClosesThePauseFirst) {
    GridScene& played = play();
    engine.mEditorAllowed = true;
    tap(vk::Escape);
    ASSERT_TRUE(engine.mPaused);
    testkit::pressKey(vk::F1 + 10);
    testkit::releaseKey(vk::F1 + 10);
    EXPECT_FALSE(engine.mPaused);
    EXPECT_FALSE(pause().mMenuWindow.isVisible);
    ASSERT_NE(engine.mEditor, nullptr);
    EXPECT_EQ(engine.mNextScene, engine.mEditor);
    EXPECT_EQ(engine.mSceneBeforeEditor, &played);
    engine.mNextScene = &played;
    delete engine.mEditor;
    engine.mEditor = nullptr;
}

// Escape closes what is on top and nothing more, on every page of the main menu and the pause.
TEST_F(Pause, EscapeGoesBackOneStep) {
    engine.mNextScene = engine.mMainMenu;
    frame();
    frame();
    const struct {
        MainMenuPage from, under, to;
    } pages[] = {
        {PageHowToPlay, PageMain, PageMain},         {PageSettings, PageMain, PageMain},
        {PageCredits, PageMain, PageMain},           {PageQuit, PageMain, PageMain},
        {PageReset, PageSettings, PageSettings},     {PageRestartNotice, PageSettings, PageSettings},
        {PageMain, PageMain, PageMain},
    };
    for (const auto& p : pages) {
        menu().backToMainPage();
        frame();
        if (p.under != PageMain) {
            menu().openPage(p.under);
            frame();
        }
        menu().openPage(p.from);
        frame();
        tap(vk::Escape);
        EXPECT_EQ(menu().mPage, p.to) << p.from;
        EXPECT_EQ(menu().mCurrentWindow, menu().windowOf(p.to)) << p.from;
        EXPECT_FALSE(p.from != p.to && menu().windowOf(p.from)->isVisible) << p.from << " closed";
    }

    play();
    const struct {
        int opener;  // the menu row opened first, or -1
        PauseMenuState to;
    } states[] = {{2, PauseStateMenu}, {3, PauseStateMenu}, {1, PauseStateMenu}};
    for (const auto& s : states) {
        tap(vk::Escape);
        ASSERT_TRUE(engine.mPaused);
        frame();
        activate(pause().mMenuWindow, static_cast<std::size_t>(s.opener));
        for (int i = 0; i < 60; ++i)
            frame();
        tap(vk::Escape);
        for (int i = 0; i < 60; ++i)
            frame();
        EXPECT_TRUE(engine.mPaused) << "row " << s.opener << ": the pause stays";
        EXPECT_EQ(pause().mState, s.to) << "row " << s.opener;
        tap(vk::Escape);  // and from the menu itself: resumed
        for (int i = 0; i < 60 && engine.mPaused; ++i)
            frame();
        EXPECT_FALSE(engine.mPaused) << "row " << s.opener;
    }
}

// With the pictures: the scroll rolls open and shut, and the pause lasts until it has.
class PauseWithArt : public menutest::WindowedMenuFixture {
protected:
    GridScene& play() { return startMap(kMap); }
};

TEST_F(PauseWithArt, ResumeWaitsForTheScrollToRollShut) {
    play();
    auto* scroll = dynamic_cast<AnimatedSprite*>(pause().mMenuWindow.graphic);
    ASSERT_TRUE(scroll && scroll->isReady() && scroll->hasAnimation("Closing"));
    tap(vk::Escape);
    ASSERT_TRUE(engine.mPaused);
    EXPECT_FALSE(pause().mMenuWindow.visible) << "the buttons show once it has opened";
    for (int i = 0; i < 30; ++i)
        frame();
    EXPECT_TRUE(pause().mMenuWindow.visible);
    tap(vk::Escape);
    EXPECT_TRUE(engine.mPaused) << "still rolling shut";
    int frames = 0;
    while (engine.mPaused && frames < 60) {
        frame();
        ++frames;
    }
    EXPECT_FALSE(engine.mPaused);
    EXPECT_GT(frames, 3);
}

// Records where the level's camera stands while the pause menu is drawn.
class CameraProbe : public PauseScene {
public:
    void render() override {
        seen = gEngine->mCurrentScene->cameraPos;
        zoom = gEngine->mCurrentScene->cameraZoom;
        PauseScene::render();
    }
    Vector2 seen{-1, -1};
    float zoom = 0.0f;
};

TEST_F(PauseWithArt, TheMenuIsDrawnWithoutTheLevelCamera) {
    GridScene& scene = play();
    CameraProbe probe;
    probe.enter();
    PauseScene* real = engine.mPauseScene;
    engine.mPauseScene = &probe;
    scene.cameraPos = Vector2(300, -40);
    scene.cameraZoom = 1.5f;
    engine.mPaused = true;
    frame();
    EXPECT_FLOAT_EQ(probe.seen.x, 0.0f);
    EXPECT_FLOAT_EQ(probe.seen.y, 0.0f);
    EXPECT_FLOAT_EQ(probe.zoom, 1.0f);
    EXPECT_FLOAT_EQ(scene.cameraPos.x, 300.0f) << "given back afterwards";
    EXPECT_FLOAT_EQ(scene.cameraZoom, 1.5f);
    engine.mPaused = false;
    probe.exit();
    engine.mPauseScene = real;
}

} // namespace
