// The level-select map without a window: the level table as data, locks, stars and which
// spots may start for a few saves, page turns at both edges of every page, keys, clicks and
// the band of tabs, the music's direction, starting a level through the loading scene, and the
// progress a player sees after finishing a level and coming back through the main menu.
#include "MapKit.h"

#include "audio/AudioSystem.h"
#include "audio/Sound.h"
#include "core/Input.h"
#include "data/DataElement.h"
#include "data/GlobalData.h"
#include "gameplay/objects/Goal.h"
#include "gameplay/level/GridScene.h"
#include "gameplay/level/LevelComplete.h"
#include "gameplay/objects/Player.h"
#include "graphics/AnimatedSprite.h"
#include "graphics/ResourceCache.h"
#include "graphics/Sprite.h"
#include "menus/PreLoader.h"
#include "platform/Keys.h"
#include "platform/audio/Fmod.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <sstream>

namespace {

using maptest::MapFixture;
using Icon = Overworld::SpotIcon;

// Opens a page from the closed map as the keys would.
void open(Overworld& map, std::int8_t page) {
    std::int8_t requested = page;
    map.openPage(requested);
}

TEST_F(MapFixture, EverySpotLiesOnItsPageInsideTheWalkableBounds) {
    loadMap();
    // No picture without a window: the spots are laid out for the table's own size, said once.
    EXPECT_NE(loadOutput.find("Overworld_Map_1.png"), std::string::npos) << loadOutput;
    std::size_t lines = 0;
    std::istringstream said(loadOutput);
    for (std::string line; std::getline(said, line);)
        lines += line.find("Overworld") != std::string::npos;
    EXPECT_EQ(lines, 1u) << loadOutput;

    ASSERT_EQ(map.mLevelPositions.size(), 27u);
    for (const Overworld::Spot& spot : Overworld::levelTable()) {
        const std::int32_t number = std::stoi(spot.level);
        const std::int32_t page = Overworld::pageOfLevel(spot.level);
        EXPECT_EQ(page, (number + 9) / 10) << spot.level;
        const std::array<float, 4> bounds = Overworld::pageBounds(page);
        const Vector2 at = map.mLevelPositions[spot.level];
        EXPECT_TRUE(at.x <= bounds[0] && at.x >= bounds[2] && at.y <= bounds[1] && at.y >= bounds[3])
            << spot.level << " at (" << at.x << ", " << at.y << ") lies outside page " << page;
    }
    EXPECT_EQ(Overworld::pageOfLevel("010"), 1);
    EXPECT_EQ(Overworld::pageOfLevel("011"), 2);
    EXPECT_EQ(Overworld::pageOfLevel("end"), 0);
    // 001 at pixel (280, 250) of the left page (centre -160, half size 426.67 x 240).
    EXPECT_NEAR(map.mLevelPositions["001"].x, -160.0f - 426.66666f + 2.0f * 426.66666f * 280.0f / 1600.0f, 1e-3f);
    EXPECT_NEAR(map.mLevelPositions["001"].y, -240.0f + 480.0f * (900.0f - 250.0f) / 900.0f, 1e-3f);
}

TEST_F(MapFixture, LocksStarsAndSelectionFollowTheSave) {
    struct Expect {
        const char* level;
        Icon icon;
        bool selectable;
    };
    struct Case {
        const char* name;
        std::function<void(Engine&)> progress;
        std::vector<Expect> spots;
    };
    const Case cases[] = {
        {"fresh save", [](Engine&) {},
         {{"001", Icon::None, true}, {"002", Icon::Lock, false}, {"003", Icon::Lock, false}, {"004", Icon::Lock, false}}},
        {"after 001",
         [](Engine& e) {
             e.mUserData.recordLevel("001");
             e.mUserData.setBestMoves("001", false);
             e.mUserData.recordLevel("002");
         },
         {{"001", Icon::None, true}, {"002", Icon::None, true}, {"003", Icon::Lock, false}}},
        {"after 001 within par",
         [](Engine& e) {
             e.mUserData.recordLevel("001");
             e.mUserData.setBestMoves("001", true);
             e.mUserData.recordLevel("002");
         },
         {{"001", Icon::Star, true}, {"002", Icon::None, true}, {"003", Icon::Lock, false}}},
        // Debug and cheats keep the locks but open every level that has a file, and no other.
        {"debug", [](Engine& e) { e.mDebug = true; },
         {{"002", Icon::Lock, true}, {"003", Icon::Lock, true}, {"004", Icon::Lock, false}, {"027", Icon::Lock, false}}},
        {"cheats", [](Engine& e) { e.mCheats = true; }, {{"003", Icon::Lock, true}, {"011", Icon::Lock, false}}},
    };
    loadMap();
    for (const Case& c : cases) {
        testkit::TempDir save;
        testkit::ScopedEnv home("APPDATA", save.path());
        engine.mUserData = UserData();
        engine.mUserData.load();
        engine.mDebug = engine.mCheats = false;
        c.progress(engine);
        for (const Expect& spot : c.spots) {
            EXPECT_EQ(map.iconOf(spot.level), spot.icon) << c.name << ": " << spot.level;
            EXPECT_EQ(map.isSelectable(spot.level), spot.selectable) << c.name << ": " << spot.level;
        }
    }
    engine.mDebug = engine.mCheats = false;
}

TEST_F(MapFixture, EnterOpensPageOneOnTheFirstSpotAndStartsItsLevel) {
    loadMap();
    enter(map);
    EXPECT_EQ(map.mOpenPage, 0);
    tap(vk::Enter);
    ASSERT_EQ(map.mOpenPage, 1);
    EXPECT_TRUE(map.mAvatar->position == map.mLevelPositions["001"]);
    frame();
    EXPECT_EQ(map.mSelectedLevel, "001");

    tap(vk::Enter);
    ASSERT_NE(engine.mPreLoader, nullptr);
    EXPECT_EQ(engine.mPreLoader->mLevelName, "001");
    EXPECT_EQ(engine.mTimeState, 0);
    Scene* level = runToLevel();
    ASSERT_NE(level, nullptr);
    EXPECT_EQ(level->mName, "001");
}

TEST_F(MapFixture, ASpotWithoutALevelFileNeverStartsNorEntersTheSave) {
    engine.mDebug = true;
    engine.mCheats = true;
    loadMap();
    enter(map);
    tap(vk::Enter);
    map.mAvatar->position = map.mLevelPositions["004"];
    frame();
    ASSERT_EQ(map.mSelectedLevel, "004");
    tap(vk::Enter);
    click(map.mLevelPositions["004"]);
    EXPECT_EQ(engine.mPreLoader, nullptr);
    // A jump key to a level not made yet is not recorded either.
    engine.loadLevel("014");
    EXPECT_FALSE(engine.mUserData.hasLevel("004"));
    EXPECT_FALSE(engine.mUserData.hasLevel("014"));
    EXPECT_EQ(engine.mUserData.getCurrentLevel(), "");
    engine.mDebug = engine.mCheats = false;
}

TEST_F(MapFixture, ResumeStartsTheFurthestLevelAndHidesWhenItsFileIsGone) {
    engine.mUserData.recordLevel("003");
    engine.mUserData.recordLevel("001");  // played again: the furthest stays 003
    loadMap();
    enter(map);
    EXPECT_FLOAT_EQ(map.mResumeText->position.x + map.mResumeText->scale.x, 624.0f);  // in view, clear of the edge
    click(map.mResumeText->position);
    ASSERT_NE(engine.mPreLoader, nullptr);
    EXPECT_EQ(engine.mPreLoader->mLevelName, "003");

    engine.mNextScene = &map;
    frame();
    removeLevel("003");
    map.exit();
    map.enter();
    EXPECT_GT(map.mResumeText->position.x, 640.0f + map.mResumeText->scale.x) << "off the view";
}

TEST_F(MapFixture, PagesTurnAtBothSideEdges) {
    struct Case {
        std::int8_t page;
        int key;
        std::int8_t landsOn;
        float x;  // where the avatar stands right after
    };
    const float left[] = {-544.0f, -387.87878f, -246.15385f}, right[] = {246.15385f, 387.87878f, 544.0f};
    const Case cases[] = {
        {1, vk::Right, 2, left[1] + 48.0f}, {2, vk::Left, 1, right[0] - 48.0f}, {2, vk::Right, 3, left[2] + 48.0f},
        {3, vk::Left, 2, right[1] - 48.0f}, {1, vk::Left, 1, left[0]},          {3, vk::Right, 3, right[2]},
    };
    loadMap();
    enter(map);
    for (const Case& c : cases) {
        open(map, c.page);
        const std::array<float, 4> bounds = Overworld::pageBounds(c.page);
        map.mAvatar->position = Vector2(c.key == vk::Right ? bounds[0] - 2.0f : bounds[2] + 2.0f, 50.0f);
        map.mVelocity = Vector2();
        testkit::pressKey(c.key);
        frame();  // the key walks from the frame of its press: 5 units, past the edge
        testkit::releaseKey(c.key);
        EXPECT_EQ(map.mOpenPage, c.landsOn) << "from page " << int(c.page);
        EXPECT_NEAR(map.mAvatar->position.x, c.x, 1e-3f) << "from page " << int(c.page);
        if (c.landsOn != c.page) {
            EXPECT_FLOAT_EQ(map.mAvatar->position.y, 0.0f);
        }
        frame();
        map.mVelocity = Vector2();
    }
}

TEST_F(MapFixture, ClicksWalkTheAvatarAndOutsideTheBandCloseOnlyAnOpenPage) {
    loadMap();
    enter(map);
    // Above the tabs on the closed map: nothing opens (it used to open and close in one click).
    click(Vector2(0.0f, 320.0f));
    EXPECT_EQ(map.mOpenPage, 0);
    click(Vector2(300.0f, 0.0f));
    ASSERT_EQ(map.mOpenPage, 3);

    const Vector2 start = map.mAvatar->position, target(300.0f, 100.0f);
    click(target);
    EXPECT_TRUE(map.mWalkTarget == target);
    for (int i = 0; i < 120 && (map.mWalkTarget.x != 0.0f || map.mWalkTarget.y != 0.0f); ++i)
        frame();
    for (int i = 0; i < 60; ++i)
        frame();
    const float missed = std::hypot(map.mAvatar->position.x - target.x, map.mAvatar->position.y - target.y);
    // The target is dropped within two frames' walk of it; the avatar then coasts under the
    // friction (300 / 60 x 0.9 / 0.1 = 45 units at most).
    EXPECT_LT(missed, 2.0f * 300.0f / 60.0f + 45.0f) << "from (" << start.x << ", " << start.y << ")";

    // A target on the avatar itself in a frame of no time: no distance to divide by.
    map.mWalkTarget = map.mAvatar->position;
    engine.mDeltaTime = 0.0;
    map.update();
    EXPECT_TRUE(std::isfinite(map.mAvatar->position.x) && std::isfinite(map.mAvatar->position.y));
    EXPECT_TRUE(map.mWalkTarget == Vector2());

    click(Vector2(0.0f, -300.0f));
    EXPECT_EQ(map.mOpenPage, 0) << "below the band an open page closes";
}

// A walk to a point and a key held ends in the same place at any frame rate: the step is the
// frame's share and never passes the point (at 10 frames a second a click slid 45-130 units
// past it, out of the spot's reach).
TEST_F(MapFixture, WalksEndInTheSamePlaceAtEveryFrameRate) {
    loadMap();
    enter(map);
    click(Vector2(300.0f, 0.0f));
    ASSERT_EQ(map.mOpenPage, 3);
    const Vector2 start(0.0f, 0.0f), target(250.0f, 110.0f);
    std::vector<Vector2> keyEnds;
    for (const int fps : {10, 20, 30, 60, 144}) {
        const double frameTime = 1.0 / fps;
        map.mAvatar->position = start;
        map.mVelocity = Vector2();
        map.mWalkTarget = target;
        for (int i = 0; i < 4 * fps; ++i)
            frame(frameTime);
        EXPECT_NEAR(map.mAvatar->position.x, target.x, 0.01f) << fps << " fps";
        EXPECT_NEAR(map.mAvatar->position.y, target.y, 0.01f) << fps << " fps";
        EXPECT_TRUE(map.mWalkTarget == Vector2()) << fps << " fps: arrived";

        // Right held for half a second, then let go: it walks, then glides to a stop.
        map.mAvatar->position = start;
        map.mVelocity = Vector2();
        testkit::pressKey(vk::Right);
        for (int i = 0; i < fps / 2; ++i)
            frame(frameTime);
        testkit::releaseKey(vk::Right);
        for (int i = 0; i < 3 * fps; ++i)
            frame(frameTime);
        keyEnds.push_back(map.mAvatar->position);
    }
    for (const Vector2& end : keyEnds) {
        EXPECT_NEAR(end.x, keyEnds.front().x, 1.0f);
        EXPECT_NEAR(end.y, 0.0f, 1e-3f);
    }
    // 300 a second for half a second, and the glide's 300 / (60 ln(1 / 0.9)) after it.
    EXPECT_NEAR(keyEnds.front().x, 150.0f + 300.0f / (60.0f * std::log(1.0f / 0.9f)), 2.0f);
}

TEST_F(MapFixture, ClickingTheSelectedSpotStartsItsLevel) {
    loadMap();
    enter(map);
    tap(vk::Enter);
    frame();
    const Vector2 spot = map.mLevelPositions["001"];
    click(Vector2(spot.x + 60.0f, spot.y));  // beside the spot: a walk, no start
    EXPECT_EQ(engine.mPreLoader, nullptr);
    map.mAvatar->position = spot;
    map.mVelocity = Vector2();
    frame();
    click(Vector2(spot.x + 20.0f, spot.y - 20.0f));
    ASSERT_NE(engine.mPreLoader, nullptr);
    EXPECT_EQ(engine.mPreLoader->mLevelName, "001");
}

TEST_F(MapFixture, EscapeClosesThePageThenLeavesForTheMainMenu) {
    loadMap();
    enter(map);
    tap(vk::Enter);
    ASSERT_EQ(map.mOpenPage, 1);
    tap(vk::Escape);
    EXPECT_EQ(map.mOpenPage, 0);
    EXPECT_EQ(engine.mNextScene, &map);
    engine.mTimeState = 2;
    tap(vk::Escape);
    EXPECT_EQ(engine.mNextScene, &mainMenu);
    EXPECT_EQ(engine.mTimeState, 0);
    EXPECT_FLOAT_EQ(engine.mAlpha, 0.1f);
    frame();
    engine.mNextScene = &map;
    frame();
    click(map.mBackText->position);
    EXPECT_EQ(engine.mNextScene, &mainMenu);
}

TEST_F(MapFixture, EnterOpensTheTabLeftHighlightedByAClosedPage) {
    loadMap();
    enter(map);
    tap(vk::Right);
    tap(vk::Right);
    tap(vk::Enter);
    ASSERT_EQ(map.mOpenPage, 3);
    tap(vk::Escape);
    ASSERT_EQ(map.mOpenPage, 0);
    frame();
    EXPECT_EQ(map.mHighlightedTab, 3);
    tap(vk::Space);
    EXPECT_EQ(map.mOpenPage, 3) << "the highlighted tab, not page 1";
    tap(vk::Escape);
    tap(vk::Left);
    tap(vk::Enter);
    EXPECT_EQ(map.mOpenPage, 2) << "the arrows move on from it";
}

TEST_F(MapFixture, KeysOnTheClosedMapMoveTheRequestedTab) {
    loadMap();
    enter(map);
    const std::pair<int, std::int8_t> steps[] = {{vk::Right, 2}, {'D', 3}, {vk::Right, 3}, {vk::Left, 2},
                                                 {'A', 1},       {vk::Left, 1}};
    for (const auto& [key, tab] : steps) {
        tap(key);
        EXPECT_EQ(map.mRequestedPage, tab);
    }
    tap(vk::Right);
    tap(vk::Space);
    EXPECT_EQ(map.mOpenPage, 2);
    EXPECT_NEAR(map.mAvatar->position.x, -387.87878f + 48.0f, 1e-3f);
}

TEST_F(MapFixture, TheMenuMusicRunsTheWayTheAvatarWalks) {
    ASSERT_TRUE(createAudioSystem(FMOD::FMOD_INIT_NO_DEVICE));
    // The music named as the shipped tunables name it (a name out of the game folder is refused),
    // read from the built game folder.
    struct BackTo {
        std::filesystem::path folder;
        ~BackTo() { std::filesystem::current_path(folder); }
    } back{std::filesystem::current_path()};
    std::filesystem::current_path(FERNWICK_GAME_DIR);
    DataElement globals;
    DataElement* music = globals.createChild();
    music->name = "SplashScreen_Music";
    music->setParam("value", "assets/sound/Music/MenuMusic.wav");
    ASSERT_TRUE(globals.saveFile(gameDir.file("globals.arc"), false));
    ASSERT_TRUE(loadGlobalData("globals.arc"));
    loadMap();
    enter(map);
    const std::shared_ptr<Sound> tune = getSound(getGlobal("SplashScreen_Music", "0"), true);
    ASSERT_TRUE(tune && tune->mChannel) << "the map starts the menu music when it is silent";
    auto frequency = [&]() {
        float f = 0.0f;
        tune->mChannel->getFrequency(&f);
        return f;
    };
    EXPECT_GT(frequency(), 0.0f);
    tap(vk::Enter);
    const std::pair<int, bool> walks[] = {{vk::Left, false}, {vk::Up, true}, {'S', false}, {'D', true}};
    for (const auto& [key, forward] : walks) {
        hold(key, 3);
        EXPECT_EQ(frequency() > 0.0f, forward) << static_cast<char>(key);
        frame();  // released: the direction stays until the next walk
        EXPECT_EQ(frequency() > 0.0f, forward) << static_cast<char>(key);
    }
    map.mAvatar->position = map.mLevelPositions["001"];
    frame();
    tap(vk::Enter);
    bool playing = true;
    tune->mChannel->isPlaying(&playing);
    EXPECT_FALSE(playing) << "a level start stops the menu music";
    clearResourceCaches();
    closeAudioSystem();
}

TEST_F(MapFixture, FinishingALevelOpensTheNextSpotThroughTheMainMenu) {
    DataElement globals;
    DataElement* par = globals.createChild();
    par->name = "001";
    par->setParam("value", "2");
    ASSERT_TRUE(globals.saveFile(gameDir.file("pars.arc"), false));
    ASSERT_TRUE(loadGlobalData("pars.arc"));
    loadMap();
    enter(map);
    tap(vk::Enter);
    frame();
    tap(vk::Enter);
    auto* level = dynamic_cast<GridScene*>(runToLevel());
    ASSERT_NE(level, nullptr);
    ASSERT_NE(level->mPlayer, nullptr);
    const Player& walker = *level->mPlayer;
    auto settle = [&]() {
        for (int i = 0; i < 600 && !(walker.mMoveTimer >= walker.mMoveDelay &&
                                     Vector2::isEqual(walker.position, walker.mTargetPosition));
             ++i)
            frame();
    };
    for (int move = 0; move < 2; ++move) {
        settle();
        testkit::pressKey(vk::Right);
        frame();
        testkit::releaseKey(vk::Right);
        frame();
    }
    settle();
    Goal* goal = nullptr;
    for (Entity* entity : level->mEntities)
        if (auto* found = dynamic_cast<Goal*>(entity))
            goal = found;
    ASSERT_NE(goal, nullptr);
    ASSERT_TRUE(level->mPlayer->gridPos == goal->gridPos)
        << level->mPlayer->gridPos.x << "," << level->mPlayer->gridPos.y << " goal " << goal->gridPos.x << " moves "
        << level->mPlayer->mMoveCount << " input " << level->mPlayer->mInputEnabled;
    // The goal opens the window once the walker's end animation is over (drawn only with a window).
    level->showLevelComplete(goal->levelToLoad);
    EXPECT_TRUE(engine.mUserData.hasLevel("002")) << "recorded as the window opens";

    frame();
    tap(vk::Down);   // the main-menu button
    tap(vk::Enter);  // "Return to main menu?"
    frame();
    tap(vk::Right);  // "Yes"
    tap(vk::Enter);
    EXPECT_EQ(engine.mNextScene, &mainMenu);
    frame();
    engine.mNextScene = &map;  // "Play Game"
    frame();
    EXPECT_EQ(map.iconOf("001"), Icon::Star);
    EXPECT_EQ(map.iconOf("002"), Icon::None);
    EXPECT_TRUE(map.isSelectable("002"));
    EXPECT_EQ(map.iconOf("003"), Icon::Lock);
    EXPECT_EQ(engine.mUserData.getCurrentLevel(), "002");
    EXPECT_FLOAT_EQ(map.mResumeText->position.x + map.mResumeText->scale.x, 624.0f);  // in view, clear of the edge
}

} // namespace
