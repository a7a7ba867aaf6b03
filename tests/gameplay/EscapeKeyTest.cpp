// The engine's Escape key in a level: it closes an open hint window and does nothing else yet.
#include "core/Input.h"
#include "gameplay/GridScene.h"
#include "gameplay/Player.h"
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
