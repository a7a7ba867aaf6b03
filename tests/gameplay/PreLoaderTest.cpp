// The loading scene: the level is read in its 61st update, the scene of the level before is
// deleted then, the switch is requested from the 71st update on; a level that cannot be built
// is reported in one line and the player goes back where they came from; "end" reads nothing.
#include "core/Input.h"
#include "gameplay/GridScene.h"
#include "gameplay/Player.h"
#include "graphics/Sprite.h"
#include "kit/LevelKit.h"
#include "menus/PreLoader.h"
#include "platform/Keys.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

class LoadingScene : public testkit::LevelFixture {
protected:
    void SetUp() override {
        LevelFixture::SetUp();
        engine.mGameDir = folder.path() + "/";
        engine.mCurrentScene = &menu;
        engine.mNextScene = &menu;
    }
    void TearDown() override {
        if (engine.mCurrentScene && engine.mCurrentScene != &menu)
            engine.mCurrentScene->exit();
        engine.mCurrentScene = nullptr;
        engine.mNextScene = nullptr;
        PreLoader::releaseAll();
        delete engine.mPreLoader;
        engine.mPreLoader = nullptr;
        LevelFixture::TearDown();
    }
    void writeLevel(const std::string& name, std::string_view map) {
        DataElement root;
        root.addChild(new DataElement(testkit::levelElementFromMap(map)));
        folder.write("assets/data/levels/.keep", "");
        ASSERT_TRUE(root.saveFile(folder.file("assets/data/levels/" + name + ".arc"), false));
    }
    // Runs updates of the loader (it is the current scene) until `count` have run.
    void runLoader(std::uint32_t count) {
        while (engine.mPreLoader && engine.mPreLoader->mFrameCount < count && engine.mCurrentScene == engine.mPreLoader)
            frame();
    }

    testkit::TempDir folder;
    Scene menu;
};

TEST_F(LoadingScene, KeepsOneLevelAndSwitchesFromThe71stUpdate) {
    writeLevel("004", "P.G");
    writeLevel("005", "P..G");
    engine.loadLevel("004");
    frame();  // the loader becomes current and runs its first update
    PreLoader* first = engine.mPreLoader;
    runLoader(60);
    EXPECT_EQ(first->mLevelScene, nullptr);
    runLoader(61);
    ASSERT_NE(first->mLevelScene, nullptr);
    EXPECT_EQ(first->mLevelScene->mName, "004");
    runLoader(70);
    EXPECT_EQ(engine.mNextScene, first);
    runLoader(71);
    EXPECT_EQ(engine.mNextScene, first->mLevelScene);
    EXPECT_EQ(engine.mTimeState, 0);
    frame();
    Scene* level004 = engine.mCurrentScene;
    ASSERT_EQ(level004, first->mLevelScene);

    engine.loadLevel("005");
    frame();
    runLoader(61);
    const auto& cache = PreLoader::levelSceneCache();
    ASSERT_EQ(cache.size(), 1u);
    EXPECT_EQ(cache.begin()->first, "005");
    EXPECT_NE(cache.begin()->second, level004);
}

TEST_F(LoadingScene, LevelThatCannotBeBuiltSendsThePlayerBack) {
    folder.write("assets/data/levels/empty.arc", "");
    DataElement root;
    DataElement* scene = root.createChild();
    scene->name = "Scene";
    scene->setParam("typeHash", "12345");
    folder.write("assets/data/levels/.keep", "");
    ASSERT_TRUE(root.saveFile(folder.file("assets/data/levels/unknown.arc"), false));
    for (const char* name : {"missing", "empty", "unknown"}) {
        engine.loadLevel(name);
        frame();
        testing::internal::CaptureStdout();
        runLoader(61);
        const std::string said = testing::internal::GetCapturedStdout();
        EXPECT_NE(said.find("assets/data/levels/" + std::string(name) + ".arc"), std::string::npos) << said;
        EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << said;
        frame();
        EXPECT_EQ(engine.mCurrentScene, &menu) << name;
        EXPECT_TRUE(PreLoader::levelSceneCache().empty());
    }
}

TEST_F(LoadingScene, FailedLoadGoesBackToTheLevelBeingPlayed) {
    writeLevel("004", "PB.G");
    engine.loadLevel("004");
    frame();
    runLoader(71);
    frame();
    auto* level004 = dynamic_cast<GridScene*>(engine.mCurrentScene);
    ASSERT_NE(level004, nullptr);
    engine.loadLevel("014");
    frame();
    runLoader(61);
    frame();
    ASSERT_EQ(engine.mCurrentScene, level004);
    // The level is played afresh, not left empty.
    EXPECT_EQ(level004->mBoxes.size(), 1u);
    EXPECT_NE(level004->mPlayer, nullptr);
}

// Damaged level files of every kind: one line naming the file, the player back where they
// came from, the level not recorded in the save, the cache and the file as they were.
TEST_F(LoadingScene, DamagedLevelFilesAreRefusedInOneLine) {
    writeLevel("good", "P.B.G");
    const std::string good = folder.read("assets/data/levels/good.arc");
    writeLevel("ghost", "..B.G");
    std::string random;
    for (int i = 0; i < 500; ++i)
        random += static_cast<char>((i * 131 + 7) % 256);
    const struct {
        const char* name;
        std::string bytes;  // empty: as written above
    } cases[] = {
        {"empty", ""},
        {"random", random},
        {"text", "Scene grid row=3 column=5\nPlayer at 0,1\n"},
        {"cut10", good.substr(0, good.size() / 10)},
        {"cut50", good.substr(0, good.size() / 2)},
        {"cut90", good.substr(0, good.size() * 9 / 10)},
        {"cutlast", good.substr(0, good.size() - 1)},
        {"ghost", ""},
        {"missing", ""},  // a jump to a level that does not exist
    };
    engine.mUserData.load();
    engine.mUserData.recordLevel("003");
    const std::string save = testkit::readTextFile(engine.mUserData.getSavePath());
    for (const auto& c : cases) {
        const std::string name = c.name;
        if (name != "ghost" && name != "missing")
            folder.write("assets/data/levels/" + std::string(c.name) + ".arc", c.bytes);
        const std::string onDisk = folder.read("assets/data/levels/" + std::string(c.name) + ".arc");
        engine.loadLevel(c.name);
        frame();
        testing::internal::CaptureStdout();
        runLoader(61);
        std::string said = testing::internal::GetCapturedStdout();
        // Without a sound device the ghost level's sounds complain as they are made.
        for (std::size_t at; (at = said.find("FMOD Error: ")) != std::string::npos;)
            said.erase(at, said.find('\n', at) + 1 - at);
        EXPECT_EQ(said.rfind("Level not loaded: assets/data/levels/" + std::string(c.name) + ".arc (", 0), 0u) << said;
        EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << said;
        frame();
        EXPECT_EQ(engine.mCurrentScene, &menu) << c.name;
        EXPECT_TRUE(PreLoader::levelSceneCache().empty()) << c.name;
        EXPECT_FALSE(engine.mUserData.hasLevel(c.name)) << c.name;
        EXPECT_EQ(testkit::readTextFile(engine.mUserData.getSavePath()), save) << c.name;
        EXPECT_EQ(folder.read("assets/data/levels/" + std::string(c.name) + ".arc"), onDisk) << c.name;
    }
    // The file the damaged ones were cut from builds, and only then counts as reached.
    engine.loadLevel("good");
    frame();
    runLoader(61);
    ASSERT_NE(engine.mPreLoader, nullptr);
    EXPECT_NE(engine.mPreLoader->mLevelScene, nullptr);
    // Recorded in the frame after the build, which then does not wait for the disk.
    EXPECT_FALSE(engine.mUserData.hasLevel("good"));
    runLoader(62);
    EXPECT_TRUE(engine.mUserData.hasLevel("good"));
}

// The game started with a damaged level: nothing to go back to, so the player lands on the
// first level, as with a start level that has no file.
TEST_F(LoadingScene, DamagedStartLevelLandsOnTheFirstLevel) {
    writeLevel("001", "P.G");
    folder.write("assets/data/levels/777.arc", "not a level");
    engine.mCurrentScene = nullptr;
    engine.mNextScene = nullptr;
    engine.loadLevel("777");
    frame();
    testing::internal::CaptureStdout();
    runLoader(61);
    const std::string said = testing::internal::GetCapturedStdout();
    EXPECT_EQ(said, "Level not loaded: assets/data/levels/777.arc (Unrecognized keyword!); starting with level 001\n");
    for (int i = 0; i < 80 && !dynamic_cast<GridScene*>(engine.mCurrentScene); ++i)
        frame();
    auto* first = dynamic_cast<GridScene*>(engine.mCurrentScene);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->mName, "001");
    EXPECT_NE(first->mPlayer, nullptr);
}

// The level-complete window asks for the next level; that one is damaged: the player is back
// in the finished level, played afresh, and the window is gone with it.
TEST_F(LoadingScene, DamagedNextLevelClosesTheLevelCompleteWindow) {
    writeLevel("004", "P.G");
    folder.write("assets/data/levels/005.arc", "");
    engine.loadLevel("004");
    frame();
    runLoader(71);
    frame();
    auto* level004 = dynamic_cast<GridScene*>(engine.mCurrentScene);
    ASSERT_NE(level004, nullptr);
    level004->showLevelComplete("005");
    ASSERT_TRUE(level004->mLevelComplete.isShown());
    engine.loadLevel("005");
    frame();
    testing::internal::CaptureStdout();
    runLoader(61);
    testing::internal::GetCapturedStdout();
    frame();
    ASSERT_EQ(engine.mCurrentScene, level004);
    EXPECT_FALSE(level004->mLevelComplete.isShown());
    ASSERT_NE(level004->mPlayer, nullptr);
    frames(60);  // the move delay of the new player
    testkit::pressKey(vk::Right);
    frames(2);
    testkit::releaseKey(vk::Right);
    frames(60);
    EXPECT_EQ(level004->mPlayer->gridPos, Vector2(1, 0));
}

TEST_F(LoadingScene, EndTitleReadsNothingAndWaitsForAReleaseAfterFrame120) {
    engine.loadLevel("end");
    frame();
    PreLoader* loader = engine.mPreLoader;
    ASSERT_TRUE(loader->isEndTitle());
    EXPECT_LT(loader->mEndTitleSprite->color.w, 0.0f);
    runLoader(100);
    testkit::pressKey(vk::Enter);
    frame();
    testkit::releaseKey(vk::Enter);
    frame();
    EXPECT_EQ(engine.mCurrentScene, loader);  // too early: ignored
    runLoader(130);
    EXPECT_FLOAT_EQ(loader->mEndTitleSprite->color.w, 1.0f);
    testkit::pressKey(vk::Space);
    frame();
    testkit::releaseKey(vk::Space);
    frame();
    frame();
    EXPECT_EQ(engine.mCurrentScene, &menu);  // no main menu yet: back where the title came from
    EXPECT_TRUE(PreLoader::levelSceneCache().empty());
}

// Found by the level fuzzer: two billion columns asked for 48 GB of cell lists and ended the
// game; a hundred million rows ran out of memory. Such a level is refused in one line.
TEST_F(LoadingScene, AGridTooLargeToMakeIsRefusedInOneLine) {
    const struct {
        const char* key;
        const char* value;
        const char* said;
    } cases[] = {
        {"column", "2000000000", "its grid of 2000000000 x 1 cells is too large"},
        {"row", "100000000", "its grid of 3 x 100000000 cells is too large"},
        {"large", "1024", ""},  // the largest grid still made is far beyond any level
    };
    for (const auto& c : cases) {
        DataElement scene = testkit::levelElementFromMap("P.G");
        for (DataElement* child : scene.children)
            if (child->name == "grid")
                child->setParam(std::string(c.key) == "large" ? "row" : c.key, c.value);
        DataElement root;
        root.addChild(new DataElement(scene));
        folder.write("assets/data/levels/.keep", "");
        ASSERT_TRUE(root.saveFile(folder.file("assets/data/levels/" + std::string(c.key) + ".arc"), false));
        engine.loadLevel(c.key);
        frame();
        testing::internal::CaptureStdout();
        runLoader(61);
        const std::string said = testing::internal::GetCapturedStdout();
        frame();
        if (*c.said == '\0') {
            EXPECT_EQ(said.find("Level not loaded"), std::string::npos) << said;
            continue;
        }
        // Without a sound device the level's sounds complain as they are made; the refusal is
        // the last line.
        EXPECT_TRUE(said.ends_with("Level not loaded: assets/data/levels/" + std::string(c.key) + ".arc (" + c.said +
                                   ")\n"))
            << said;
        EXPECT_EQ(engine.mCurrentScene, &menu);
        EXPECT_TRUE(PreLoader::levelSceneCache().empty());
    }
}

} // namespace
