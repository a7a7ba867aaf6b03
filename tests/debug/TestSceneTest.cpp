// The test scene and its player, made from data as the game makes them.
#include "kit/SceneKit.h"
#include "kit/TestKit.h"

#include "data/DataElement.h"
#include "data/GlobalData.h"
#include "data/ObjectReader.h"
#include "data/ObjectWriter.h"
#include "debug/TestScene.h"
#include "graphics/AnimatedSprite.h"
#include "platform/Keys.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

namespace {

class TestSceneFixture : public testkit::SceneFixture {
protected:
    void SetUp() override {
        SceneFixture::SetUp();
        // Asset paths such as assets/data/TestScene.arc are relative to the game folder, so this
        // has to be set before readShipped runs.
        engine.mGameDir = std::string(FERNWICK_GAME_DIR) + "/";
    }
    void TearDown() override {
        SceneFixture::TearDown();
        scene.reset();
    }
    // The shipped test scene, read as the loading scene reads a level.
    void readShipped() {
        DataElement document;
        EXPECT_TRUE(document.loadFile("assets/data/TestScene.arc", true));
        // A root of another class makes the cast give null and leaves the scene empty, which the
        // ASSERT after each readShipped call reports.
        if (!document.children.empty())
            scene.reset(dynamic_cast<TestScene*>(createSceneFromNode(*document.children.front())));
    }

    std::unique_ptr<TestScene> scene;  // outlives the fixture's exit of the current scene
};

TEST_F(TestSceneFixture, TheShippedSceneHoldsItsPlayerInTheGridAndWalksWithD) {
    readShipped();
    ASSERT_NE(scene, nullptr);
    EXPECT_NE(scene->mLoadedScene, nullptr) << "assets/data/GridScene.arc was read";
    TestPlayer* player = nullptr;
    for (Entity* entity : scene->mEntities)
        if (auto* found = dynamic_cast<TestPlayer*>(entity))
            player = found;
    ASSERT_NE(player, nullptr);
    const std::vector<Entity*> cell = scene->getEntitiesAt(player->gridPos);
    EXPECT_NE(std::find(cell.begin(), cell.end(), player), cell.end()) << "the player is filed in its cell";
    scene->load();
    enter(*scene);
    const float x = player->position.x;
    testkit::pressKey('D');
    // 60 frames of 1/60 s make one second. The 2.5 units allowed cover one frame of walking more
    // or less, as 100 / 60 is about 1.67.
    for (int i = 0; i < 60; ++i)
        frame();
    testkit::releaseKey('D');
    frame();
    EXPECT_NEAR(player->position.x - x, 100.0f, 2.5f) << "100 units a second";
    EXPECT_EQ(player->mDirection, 0);
    EXPECT_EQ(player->graphic->mTimeFlag, 0);
    // V shows the explosion and C the player again; both sprites stay the player's.
    testkit::pressKey('V');
    frame();
    testkit::releaseKey('V');
    // Pointers are compared: the graphic has to be the very sprite the player keeps, not a copy of
    // it.
    EXPECT_EQ(player->graphic, player->mExplosionSprite);
    testkit::pressKey('C');
    frame();
    testkit::releaseKey('C');
    EXPECT_EQ(player->graphic, player->mNormalSprite);
    frame();
}

TEST_F(TestSceneFixture, APlayerWithoutASheetAndAPolygonReadFromData) {
    // A player whose graphic is a plain sprite crashed in its set-up.
    TestPlayer prototype;
    DataElement element;
    // The type name given last is what createEntityFromNode makes the object from, so this player
    // is built from data just as one in a scene file is.
    serializeObject(element, prototype.getProperties(), prototype, "TestPlayer");
    auto player = std::unique_ptr<Entity>(dynamic_cast<Entity*>(createEntityFromNode(element)));
    ASSERT_NE(player, nullptr);
    player->initialize();
    // The set-up found no animated sprite in the graphic, so the member stays null.
    EXPECT_EQ(dynamic_cast<TestPlayer*>(player.get())->mNormalSprite, nullptr);

    TestPolygon polygon;
    DataElement written;
    serializeObject(written, polygon.getProperties(), polygon, "TestPolygon");
    auto copy = std::unique_ptr<Entity>(dynamic_cast<Entity*>(createEntityFromNode(written)));
    ASSERT_NE(copy, nullptr);
    EXPECT_STREQ(copy->className(), "Entity") << "a copy of a test polygon is a plain entity";
}

TEST_F(TestSceneFixture, F6WritesTheSceneAndSwitchesToItsCopyWithoutKeepingTheOldCopy) {
    testkit::TempDir folder;
    // Read while mGameDir is still the shipped folder. It is changed right after, so that F6
    // writes into the temporary folder and leaves the shipped file alone.
    readShipped();
    ASSERT_NE(scene, nullptr);
    engine.mGameDir = folder.path() + "/";
    scene->load();
    enter(*scene);
    TestPlayer* player = dynamic_cast<TestPlayer*>(scene->mEntities.front());
    ASSERT_NE(player, nullptr);
    // The event goes straight to onKey and no frame runs between the two presses, so each copy
    // stays pending in mNextScene, where it can be examined before any switch.
    Event f6(EventKey);
    f6.key.code = vk::F1 + 5;
    f6.key.status = KeyPressed;
    player->onKey(f6);
    Scene* first = engine.mNextScene;
    ASSERT_NE(first, nullptr);
    EXPECT_NE(dynamic_cast<TestScene*>(first), nullptr);
    EXPECT_FALSE(folder.read("TestScene.arc").empty());
    player->onKey(f6);
    EXPECT_NE(engine.mNextScene, first);
    EXPECT_EQ(scene->mNextTestScene, engine.mNextScene) << "the first copy was freed, not leaked";
    // Points the pending switch at the fixture's own scene, so the next frame does not enter the
    // copy.
    engine.mNextScene = scene.get();
    frame();
}

} // namespace
