// The free walker of data-built scenes, in its small test level (WalkerLevel.arc.txt): whole
// unit steps by the held keys, walls that stop or let it slide, the scene's time direction,
// the speed's climb and fall, long frames, and walkers or walls without the graphics it reads.
#include "core/Input.h"
#include "data/ArcText.h"
#include "data/DataElement.h"
#include "data/ObjectReader.h"
#include "data/TypeRegistry.h"
#include "gameplay/objects/Wall.h"
#include "graphics/AnimatedSprite.h"
#include "graphics/Sprite.h"
#include "kit/LevelKit.h"
#include "kit/SceneKit.h"
#include "menus/OverworldPlayer.h"
#include "platform/Keys.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

class WalkerLevel : public testkit::SceneFixture {
protected:
    void SetUp() override {
        SceneFixture::SetUp();
        DataElement root;
        std::string error;
        ASSERT_TRUE(textToArc(testkit::readTextFile(std::string(FERNWICK_SOURCE_DIR) + "/tests/menus/WalkerLevel.arc.txt"),
                              root, error))
            << error;
        ASSERT_FALSE(root.children.empty());
        level.reset(dynamic_cast<Scene*>(createSceneFromNode(*root.children.front())));
        ASSERT_NE(level, nullptr);
        level->load();
        enter(*level);
        for (Entity* entity : level->mEntities)
            if (auto* found = dynamic_cast<OverworldPlayer*>(entity))
                walker = found;
        ASSERT_NE(walker, nullptr);
    }
    void TearDown() override {
        SceneFixture::TearDown();
        if (level) {
            std::vector<Entity*> entities = level->mEntities;
            level->removeAllEntities();
            for (Entity* entity : entities)
                delete entity;
        }
    }
    // The keys go down together; the first frame sees them pressed, the rest held.
    void walk(std::vector<int> keys, int frames, double seconds = 1.0 / 60.0) {
        for (int key : keys)
            testkit::pressKey(key);
        frame();
        for (int i = 0; i < frames; ++i)
            frame(seconds);
    }
    void stand() {
        for (int key : {int(vk::Left), int(vk::Right), int(vk::Up), int(vk::Down), int('A'), int('D'), int('W'), int('S')})
            if (gInput.isDown(key))
                testkit::releaseKey(key);
        frame();
    }

    std::unique_ptr<Scene> level;
    OverworldPlayer* walker = nullptr;
};

TEST_F(WalkerLevel, IsMadeFromItsTypeHashWithItsSpeeds) {
    EXPECT_STREQ(walker->className(), "OverworldPlayer");
    EXPECT_FLOAT_EQ(walker->speed, 200.0f);
    EXPECT_FLOAT_EQ(walker->accel, 10.0f);
    EXPECT_FLOAT_EQ(walker->maxSpeed, 400.0f);
    EXPECT_TRUE(hasTag("Player", walker->tags));
    auto* sprite = dynamic_cast<AnimatedSprite*>(walker->graphic);
    ASSERT_NE(sprite, nullptr);
    EXPECT_FALSE(sprite->timeDriven) << "its animation always plays forward";
    std::unique_ptr<Entity> copy(walker->clone());
    EXPECT_NE(dynamic_cast<OverworldPlayer*>(copy.get()), nullptr);
}

TEST_F(WalkerLevel, StepsWallsAndTheTimeDirection) {
    struct Case {
        const char* name;
        Vector2 from;
        std::vector<int> keys;
        int frames;
        Vector2 to;
        std::int32_t sceneDirection;  // the level's requested step after the last frame
        std::int32_t walkerDirection;
    };
    const Case cases[] = {
        // 200 x 1/60 = 3.33 units: three whole steps, the rest dropped.
        {"one frame right", {0, 0}, {vk::Right}, 1, {3, 0}, 0, 0},
        {"one frame left", {0, 0}, {'A'}, 1, {-3, 0}, 1, 1},
        {"right and down together", {0, 0}, {vk::Right, vk::Down}, 1, {3, -3}, 2, 3},
        // Head-on into the wall at x 80: the box (half width 32) stops at 48; time stays forward.
        {"into the wall", {0, 0}, {vk::Right}, 60, {48, 0}, 2, 0},
        // Down and right along the floor wall at y -80: slides right once it stands on it.
        {"sliding along the floor", {-150, -40}, {vk::Down, 'D'}, 20, {-150 + 60, -48}, 2, 0},
        // Already inside the wall: no step at all, and time idle.
        {"inside a wall", {100, 0}, {vk::Right}, 3, {100, 0}, 2, 3},
    };
    for (const Case& c : cases) {
        walker->position = c.from;
        walker->speed = 200.0f;
        walker->mTurnDirection = 2;
        level->cameraPos = c.from;
        walk(c.keys, c.frames);
        EXPECT_NEAR(walker->position.x, c.to.x, 1.0f) << c.name;
        EXPECT_FLOAT_EQ(walker->position.y, c.to.y) << c.name;
        EXPECT_EQ(walker->mTurnDirection, c.walkerDirection) << c.name;
        if (c.frames == 1) {
            EXPECT_EQ(level->mTimeDirection, c.sceneDirection) << c.name;
        }
        EXPECT_EQ(engine.mTimeState, c.walkerDirection) << c.name;
        stand();
    }
}

TEST_F(WalkerLevel, SpeedClimbsToItsLimitThenFallsBackAndStandingResetsIt) {
    walker->position = Vector2(0.0f, 300.0f);  // above the walls: nothing in the way
    walk({vk::Left}, 1);
    float fastest = 0.0f;
    bool fellBack = false;
    for (int i = 0; i < 21 * 60; ++i) {
        const float before = walker->speed;
        frame();
        fastest = std::max(fastest, walker->speed);
        fellBack = fellBack || (before > 400.0f && walker->speed == 200.0f);
    }
    EXPECT_GT(fastest, 400.0f);
    EXPECT_TRUE(fellBack) << "past maxSpeed the speed drops back to its base";
    walker->speed = 300.0f;
    stand();
    frame();
    EXPECT_FLOAT_EQ(walker->speed, 200.0f);
}

TEST_F(WalkerLevel, ALongFrameWalksOnlyAShortStep) {
    walker->position = Vector2(-300.0f, 300.0f);
    testkit::pressKey(vk::Right);
    frame();
    frame(30.0);  // a stall of half a minute
    EXPECT_LE(walker->position.x - -300.0f, 200.0f * OverworldPlayer::kLongestStep + 1.0f);
    EXPECT_GT(walker->position.x, -300.0f);
    stand();
}

TEST(OverworldPlayerGraphics, PlainSpriteNoGraphicAndBareWallsNeitherCrashNorPassThrough) {
    testkit::resetInput();
    OverworldPlayer alone;
    alone.setGraphic(new Sprite());
    alone.start();  // a plain sprite has no animation to play
    EXPECT_TRUE(hasTag("Player", alone.tags));
    alone.update();  // in no scene: nothing
    EXPECT_TRUE(alone.position == Vector2());
    alone.stop();

    Engine engine;
    Engine* previous = gEngine;
    gEngine = &engine;
    engine.mDeltaTime = 1.0 / 60.0;
    struct Case {
        const char* name;
        bool walkerDrawn;  // a plain sprite of half size 48, else no graphic (a point)
        bool wallDrawn;    // a sprite of half size (20, 60), else no graphic (a point)
        float stopsAt;
    };
    const Case cases[] = {
        {"point walker, drawn wall", false, true, 80.0f},
        {"drawn walker, point wall", true, false, 100.0f - 48.0f / 1.5f},
    };
    for (const Case& c : cases) {
        Scene room;
        auto* walker = new OverworldPlayer();
        auto* wall = new Wall();
        if (c.walkerDrawn) {
            auto* sprite = new Sprite();
            sprite->scale = Vector2(48.0f, 48.0f);
            walker->setGraphic(sprite);
        }
        if (c.wallDrawn) {
            auto* sprite = new Sprite();
            sprite->scale = Vector2(20.0f, 60.0f);
            wall->setGraphic(sprite);
        }
        walker->position = Vector2(0.0f, 10.0f);
        wall->position = Vector2(100.0f, 0.0f);
        room.addEntity(walker);
        room.addEntity(wall);
        gInput.mKeyStates[vk::Right] = KeyHeld;
        for (int i = 0; i < 60; ++i)
            walker->update();
        gInput.mKeyStates[vk::Right] = KeyUp;
        EXPECT_FLOAT_EQ(walker->position.x, c.stopsAt) << c.name;
        room.removeEntity(walker);
        room.removeEntity(wall);
        delete walker;
        delete wall;
    }
    gEngine = previous;
}

} // namespace
