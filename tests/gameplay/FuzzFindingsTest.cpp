// Damaged levels the level fuzzer found: each is refused in one line by the loading scene and
// the player stays where they were. The inputs are kept in fuzz/regressions/level/.
#include "gameplay/GridScene.h"
#include "kit/LevelKit.h"
#include "menus/PreLoader.h"
#include "scene/Grid.h"

#include <gtest/gtest.h>

namespace {

class DamagedLevel : public testkit::LevelFixture {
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
    // Loads the level through the loading scene; answers what it printed.
    std::string load(const std::string& name, DataElement scene) {
        DataElement root;
        root.addChild(new DataElement(std::move(scene)));
        folder.write("assets/data/levels/.keep", "");
        EXPECT_TRUE(root.saveFile(folder.file("assets/data/levels/" + name + ".arc"), false));
        engine.loadLevel(name);
        frame();
        testing::internal::CaptureStdout();
        while (engine.mPreLoader && engine.mPreLoader->mFrameCount < 61 && engine.mCurrentScene == engine.mPreLoader)
            frame();
        const std::string said = testing::internal::GetCapturedStdout();
        frame();
        return said;
    }

    testkit::TempDir folder;
    Scene menu;
};

DataElement withGrid(std::string_view map, const char* key, const char* value) {
    DataElement scene = testkit::levelElementFromMap(map);
    for (DataElement* child : scene.children)
        if (child->name == "grid")
            child->setParam(key, value);
    return scene;
}

// Two billion columns asked for 48 GB of cell lists and ended the game; a hundred million rows
// ran out of memory.
TEST_F(DamagedLevel, AGridTooLargeToMakeIsRefusedInOneLine) {
    const struct {
        const char* key;
        const char* value;
        const char* said;
    } cases[] = {
        {"column", "2000000000", "its grid of 2000000000 x 1 cells is too large"},
        {"row", "100000000", "its grid of 3 x 100000000 cells is too large"},
    };
    for (const auto& c : cases) {
        // Without a sound device the level's sounds complain as they are made; the refusal is
        // the last line.
        const std::string said = load(c.key, withGrid("P.G", c.key, c.value));
        const std::string line = "Level not loaded: assets/data/levels/" + std::string(c.key) + ".arc (" + c.said + ")\n";
        EXPECT_TRUE(said.ends_with(line)) << said;
        EXPECT_EQ(engine.mCurrentScene, &menu);
        EXPECT_TRUE(PreLoader::levelSceneCache().empty());
    }
    // The largest grid still made is far beyond any level: a 1024 x 1024 board loads.
    const std::string said = load("large", withGrid("P.G", "row", "1024"));
    EXPECT_EQ(said.find("Level not loaded"), std::string::npos) << said;
}

TEST(GridSize, AGridBeyondTheLimitMakesNoCellsAndLeavesTheLayersAlone) {
    Scene scene;
    const std::uint32_t layers = scene.maxLayer;
    Grid grid;
    grid.column = 1u << 11;
    grid.row = 1u << 10;
    EXPECT_FALSE(grid.hasPlayableSize());
    grid.layout(&scene, Vector2());
    EXPECT_TRUE(grid.getEntitiesAt(Vector2(0, 0)).empty());
    EXPECT_EQ(scene.maxLayer, layers);
}

} // namespace
