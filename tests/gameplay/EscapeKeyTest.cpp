// The engine's Escape key in a level: it closes an open hint window and does nothing else yet.
#include "core/Input.h"
#include "gameplay/level/GridScene.h"
#include "gameplay/objects/Player.h"
#include "kit/LevelKit.h"
#include "platform/Keys.h"

#include <gtest/gtest.h>

namespace {

class EscapeKey : public testkit::LevelFixture {
protected:
    void SetUp() override {
        LevelFixture::SetUp();
        gInput.subscribe(EventKey, &engine, &Engine::onInput);
    }
    void TearDown() override {
        gInput.unsubscribe(EventKey, &engine);
        LevelFixture::TearDown();
    }
    void tapEscape() {
        testkit::pressKey(vk::Escape);
        frames(2);
        testkit::releaseKey(vk::Escape);
        frames(2);
    }
};

TEST_F(EscapeKey, ClosesTheHintWindowAndNeverFreezesTheLevel) {
    GridScene& scene = startMap("P...\n....");
    scene.toggleHintMenu();
    ASSERT_TRUE(scene.isHintMenuVisible());
    tapEscape();
    EXPECT_FALSE(scene.isHintMenuVisible());
    tapEscape();  // no hint window: no pause either, while there is no pause menu to leave it
    EXPECT_FALSE(engine.mPaused);
    step('R');
    EXPECT_EQ(player().mMoveCount, 1);
}

} // namespace

namespace {

TEST_F(EscapeKey, PauseIconWithoutAPauseSceneLeavesTheLevelRunning) {
    startMap("P...\n....");
    // The pause icon, bottom right of the virtual screen.
    pointAt(Vector2(640.0f - 1.45f * 32.0f, 1.25f * 40.0f - 360.0f));
    frames(2);
    pressButton();
    frames(2);
    releaseButton();
    frames(2);
    EXPECT_FALSE(engine.mPaused);
    step('R');
    EXPECT_EQ(player().mMoveCount, 1);
}

} // namespace
