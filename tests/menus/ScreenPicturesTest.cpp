// Screens not shown hold no pictures: the main menu, the map and the pause menu let their
// textures go when they are left (or, made at start-up, before they first show), and a switch
// back to one waits, the last frame kept on screen, until its pictures are up again (that a
// picture read again draws the same is SplashPictures').
#include "MenuFixture.h"

#include "core/Engine.h"
#include "core/Event.h"
#include "editor/Editor.h"
#include "gameplay/level/GridScene.h"
#include "graphics/Sprite.h"
#include "graphics/Texture.h"
#include "menus/MainMenu.h"
#include "menus/Overworld.h"
#include "menus/PauseScene.h"
#include "platform/Keys.h"
#include "scene/Scene.h"

#include <GL/glew.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <thread>
#include <vector>

namespace {

class ScreenPictures : public menutest::WindowedMenuFixture {
protected:
    // The large pictures of a screen's set (those a set lets go) that `shown` does not hold, and
    // how many of them are up.
    static std::size_t largeUp(const PictureSet& set, std::size_t& large, const PictureSet* shown = nullptr) {
        std::size_t up = 0;
        large = 0;
        for (const std::shared_ptr<Texture>& texture : set.pictures()) {
            if (static_cast<std::size_t>(texture->width) * static_cast<std::size_t>(texture->height) * 4 <
                    PictureSet::kSmallestLetGo ||
                (shown && shown->holds(texture.get())))
                continue;
            large += 1;
            if (texture->loaded && !texture->uploadWaiting() && texture->textureName != 0)
                up += 1;
        }
        return up;
    }
    static std::size_t largeUp(const Scene* scene, std::size_t& large) { return largeUp(scene->mPictures, large); }
};

TEST_F(ScreenPictures, ALeftScreenLetsItsPicturesGoAndIsShownAgainTheSameOnceTheyAreUp) {
    Scene* mainMenu = engine.mMainMenu;
    Scene* map = engine.mOverworld;
    frames(1);
    ASSERT_EQ(engine.mCurrentScene, engine.mSplashScreen);
    // As at start-up: the screens not shown first let their pictures go.
    engine.letGoOfHiddenScreens();
    std::size_t large = 0;
    EXPECT_EQ(largeUp(mainMenu, large), 0u);
    EXPECT_GT(large, 3u) << "the main menu's backdrop, clouds, mountains and logo";
    EXPECT_EQ(largeUp(map, large), 0u);
    EXPECT_GT(large, 5u);
    // The pages' own pictures are not the closed map's: its first showing does not wait for them.
    for (const PictureSet& page : static_cast<Overworld*>(map)->mPagePictures) {
        std::size_t pageLarge = 0;
        EXPECT_EQ(largeUp(page, pageLarge), 0u);
        EXPECT_GT(pageLarge, 0u) << "the page's map";
        for (const std::shared_ptr<Texture>& texture : page.pictures())
            EXPECT_FALSE(map->mPictures.holds(texture.get())) << texture->filename;
    }

    switchTo(mainMenu);
    EXPECT_EQ(largeUp(mainMenu, large), large) << "every picture up before the menu shows";

    // To the map: the menu's pictures go (all but those the map shows too), the map's come.
    engine.mNextScene = map;
    frames(1);
    EXPECT_TRUE(engine.switchWaits());
    EXPECT_EQ(engine.mCurrentScene, mainMenu) << "the switch waits for the map's pictures";
    std::size_t menuLarge = 0;
    EXPECT_EQ(largeUp(mainMenu, menuLarge), 0u) << "the menu lets go at once, not after the map is up";
    switchTo(map);
    EXPECT_EQ(largeUp(map, large), large);
    EXPECT_EQ(largeUp(mainMenu, menuLarge), 0u);
    for (const PictureSet& page : static_cast<Overworld*>(map)->mPagePictures) {
        std::size_t pageLarge = 0;
        EXPECT_EQ(largeUp(page, pageLarge), 0u) << "a page's pictures come only when it opens";
    }
    for (const std::shared_ptr<Texture>& texture : mainMenu->mPictures.pictures()) {
        if (!texture->loaded) {
            EXPECT_EQ(texture->textureName, 0u) << texture->filename << ": its GL texture is handed back";
        }
    }

    // Back: the map goes, the menu comes back.
    switchTo(mainMenu);
    EXPECT_EQ(largeUp(map, large), 0u);
    EXPECT_EQ(largeUp(mainMenu, menuLarge), menuLarge);
}

// A level left for the menus leaves as soon as the switch starts waiting (its entities and the
// sounds only they held go before the menu's pictures come up); asked for again meanwhile, it
// comes back whole.
TEST_F(ScreenPictures, ALevelLeftForTheMenusLeavesWhileTheSwitchWaitsAndCanComeBackWhole) {
    frames(1);
    engine.letGoOfHiddenScreens();
    GridScene& played = startMap("PB.G");
    ASSERT_EQ(engine.mCurrentScene, &played);
    const std::size_t entities = played.mEntities.size();
    ASSERT_GT(entities, 0u);

    engine.mNextScene = engine.mMainMenu;
    frames(1);
    ASSERT_TRUE(engine.switchWaits());
    EXPECT_EQ(engine.mCurrentScene, &played);
    EXPECT_TRUE(played.mEntities.empty()) << "left at the switch's first frame";

    switchTo(&played);
    EXPECT_EQ(engine.mCurrentScene, &played);
    EXPECT_EQ(played.mEntities.size(), entities) << "entered afresh";
    EXPECT_NE(played.mPlayer, nullptr);
    EXPECT_EQ(played.mBoxes.size(), 1u);

    switchTo(engine.mMainMenu);
    EXPECT_TRUE(played.mEntities.empty());
    switchTo(&played);
    EXPECT_EQ(played.mEntities.size(), entities) << "left once, entered once";
}

// The editor's key does nothing to a level already left: imported, it came in empty over the
// editor's own level, and the switch went to the editor in place of the menu.
TEST_F(ScreenPictures, TheEditorKeyLeavesALevelAlreadyLeftForTheMenus) {
    frames(1);
    engine.letGoOfHiddenScreens();
    GridScene& played = startMap("PB.G");
    engine.mEditorAllowed = true;
    engine.mNextScene = engine.mMainMenu;
    frames(1);
    ASSERT_TRUE(engine.switchWaits());
    ASSERT_TRUE(played.mEntities.empty());

    testkit::pressKey(vk::Control);
    frames(1);
    engine.onInput(Event::makeKey(vk::F1 + 10, KeyReleased));  // Ctrl+F11, as the engine hears it
    testkit::releaseKey(vk::Control);
    EXPECT_EQ(engine.mEditor, nullptr);
    switchTo(engine.mMainMenu);
    EXPECT_EQ(engine.mCurrentScene, engine.mMainMenu);
    delete engine.mEditor;
    engine.mEditor = nullptr;
}

// A switch that waits has the driver take its stores again by clears into framebuffers of the
// engine's own; the frame's target is bound back as it was, also the first time, which makes
// them: with the post pass off, every frame after drew into a 1 x 1 picture and the window
// showed the level's last frame for good.
TEST_F(ScreenPictures, AfterASwitchThatWaitsTheFramesDrawIntoTheWindowAgain) {
    engine.mPostProcessing = false;
    frames(1);
    engine.letGoOfHiddenScreens();
    startMap("PB.G");
    engine.mNextScene = engine.mMainMenu;
    frames(1);
    ASSERT_TRUE(engine.switchWaits());
    switchTo(engine.mMainMenu);
    frames(2);
    GLint draw = -1;
    glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &draw);
    EXPECT_EQ(draw, 0);
}

TEST_F(ScreenPictures, ThePauseMenuHasItsPicturesOnlyWhilePaused) {
    engine.letGoOfHiddenScreens();
    startMap("P...\n....");
    const Scene* pauseMenu = &pause();
    std::size_t large = 0;
    // Those the level shows too (its windows') may be up.
    const std::size_t upBefore = largeUp(pauseMenu->mPictures, large);
    std::size_t howToPlayLarge = 0;
    EXPECT_EQ(largeUp(pause().mHowToPlayPictures, howToPlayLarge), 0u);
    EXPECT_GT(howToPlayLarge, 0u) << "the how-to-play scroll";

    engine.mPauseAllowed = true;
    engine.requestPause();
    for (int i = 0; i < 600 && !engine.pauseShown(); ++i) {
        frames(1);
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    ASSERT_TRUE(engine.pauseShown());
    EXPECT_EQ(largeUp(pauseMenu->mPictures, large), large) << "every picture of the pause up before it shows";
    frames(30);
    EXPECT_EQ(largeUp(pause().mHowToPlayPictures, howToPlayLarge), 0u) << "not before its button is chosen";

    // Chosen, its pictures come; pressed, the window opens once they are up.
    tap(vk::Down);
    tap(vk::Down);
    tap(vk::Enter);
    for (int i = 0; i < 600 && !pause().mHowToPlayWindow.isVisible; ++i) {
        frames(1);
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    ASSERT_TRUE(pause().mHowToPlayWindow.isVisible);
    EXPECT_EQ(largeUp(pause().mHowToPlayPictures, howToPlayLarge), howToPlayLarge);

    engine.endPauseForLevelLoad();
    frames(2);
    EXPECT_LE(largeUp(pauseMenu->mPictures, large), upBefore) << "let go again once the pause ends";
    EXPECT_EQ(largeUp(pause().mHowToPlayPictures, howToPlayLarge), 0u);
}

TEST_F(ScreenPictures, AHintPagesPictureIsHeldOnlyWhileItsPageShows) {
    engine.letGoOfHiddenScreens();
    engine.loadLevel("009");
    for (int i = 0; i < 600 && !(engine.mCurrentScene && engine.mCurrentScene->mName == "009"); ++i)
        frames(1);
    auto* scene = dynamic_cast<GridScene*>(engine.mCurrentScene);
    ASSERT_NE(scene, nullptr);
    frames(2);
    LevelHud& hud = scene->mHud;
    ASSERT_EQ(hud.mHintPages.size(), 8u) << "009 teaches every hint";
    const auto up = [](const Sprite* page) {
        return page->texture->loaded && !page->texture->uploadWaiting() && page->texture->textureName != 0;
    };
    for (const Sprite* page : hud.mHintPages)
        EXPECT_FALSE(page->texture->loaded) << page->texture->filename << ": not read with the level";

    // Opened: the page shown is read (while the scroll opens), the others are not.
    const auto until = [&](const auto& done) {
        for (int i = 0; i < 600 && !done(); ++i) {
            frames(1);
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
    };
    hud.toggleHintMenu();
    until([&] { return hud.mHintOpened && up(hud.mHintPage); });
    ASSERT_TRUE(hud.mHintOpened);
    const Sprite* first = hud.mHintPage;
    for (const Sprite* page : hud.mHintPages)
        EXPECT_EQ(up(page), page == first) << page->texture->filename;

    // Turned: the next page comes, the one before goes.
    hud.previousHintPage();
    until([&] { return up(hud.mHintPage); });
    EXPECT_TRUE(up(hud.mHintPage));
    EXPECT_FALSE(first->texture->loaded);
    EXPECT_EQ(first->texture->textureName, 0u) << "its GL texture handed back";

    // Closed: none is held.
    hud.toggleHintMenu();
    until([&] { return !hud.isHintMenuVisible(); });
    ASSERT_FALSE(hud.isHintMenuVisible());
    frames(1);
    for (const Sprite* page : hud.mHintPages)
        EXPECT_FALSE(page->texture->loaded) << page->texture->filename;
}

// The start-up makes its screens while uploads wait (their pictures sized from their files, their
// texts rendered but not uploaded) and uploads as the splash shows: each screen then draws as one
// made the plain way, its texts included.
TEST_F(ScreenPictures, ScreensMadeAsTheStartUpMakesThemDrawAsThoseMadePlainly) {
    // Frames of no time (that still draw): the screens move with the clock, and a switch waits
    // for its pictures a number of frames that depends on the machine.
    engine.mTargetFps = 0;
    const auto stillFrames = [this](int count) {
        for (int i = 0; i < count; ++i)
            frame(0.0);
    };
    const auto drawn = [&](Scene* scene, bool page) {
        engine.mNextScene = scene;
        for (int i = 0; i < 600 && engine.mCurrentScene != scene; ++i) {
            stillFrames(1);
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        EXPECT_EQ(engine.mCurrentScene, scene);
        if (page) {
            // The map's first tab opens its page: its contents show once their pictures are up.
            testkit::pressKey(vk::Enter);
            stillFrames(1);
            testkit::releaseKey(vk::Enter);
            for (int i = 0; i < 40; ++i) {
                stillFrames(1);
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
            }
        }
        stillFrames(2);
        std::vector<std::uint8_t> pixels = windowPixels();
        // The page's particles spawn at truly random points over its map: the map is left out,
        // the texts around it (the hint above, the labels) are compared.
        if (page)
            for (int y = 100; y < 620; ++y)
                std::fill_n(pixels.begin() + (y * 1280 + 40) * 4, (910 - 40) * 4, std::uint8_t{0});
        return pixels;
    };
    const auto screens = [&](bool asAtStartUp) {
        engine.mNextScene = nullptr;
        stillFrames(1);
        engine.deleteFrontEndScenes();
        // The same moments both times: the clouds start where the shared generator puts them.
        gRandomSeed = 1;
        engine.mElapsedTime = 0.0f;
        gShaderTime = 0.0f;
        waitForUploads(asAtStartUp);
        engine.createFrontEndScenes();
        engine.letGoOfHiddenScreens();
        waitForUploads(false);
        if (asAtStartUp) {
            EXPECT_GT(texturesWaitingForUpload(), 10u) << "the texts wait with their uploads";
        }
        // They go up while the splash shows.
        for (int i = 0; i < 200 && texturesWaitingForUpload() > 0; ++i) {
            stillFrames(1);
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        EXPECT_EQ(texturesWaitingForUpload(), 0u);
        std::vector<std::vector<std::uint8_t>> pictures;
        pictures.push_back(drawn(engine.mMainMenu, false));
        pictures.push_back(drawn(engine.mTouchCalibrationScene, false));
        pictures.push_back(drawn(engine.mOverworld, false));
        pictures.push_back(drawn(engine.mOverworld, true));
        return pictures;
    };
    const std::vector<std::vector<std::uint8_t>> plain = screens(false);
    const std::vector<std::vector<std::uint8_t>> startUp = screens(true);
    const char* const names[] = {"main menu", "calibration", "map tabs", "map page"};
    // Alike to the byte but for rounding: how many frames a switch waited changes what the kept
    // screen drew again and how (in boxes or whole), which may round a channel by one or two; a
    // text rendered or placed otherwise would differ by far more.
    for (std::size_t i = 0; i < plain.size(); ++i) {
        ASSERT_EQ(plain[i].size(), startUp[i].size());
        int largest = 0;
        for (std::size_t k = 0; k < plain[i].size(); ++k)
            largest = std::max(largest, std::abs(int(plain[i][k]) - int(startUp[i][k])));
        EXPECT_LE(largest, 2) << names[i];
    }
}

} // namespace
