// The loading scene: the level is read in its 61st update, the scene of the level before is
// deleted then, the switch is requested from the 71st update on; a level that cannot be built
// is reported in one line and the player goes back where they came from; "end" reads nothing.
#include "core/Input.h"
#include "gameplay/GridScene.h"
#include "graphics/Sprite.h"
#include "kit/LevelKit.h"
#include "menus/PreLoader.h"
#include "platform/Keys.h"

#include <gtest/gtest.h>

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

} // namespace
