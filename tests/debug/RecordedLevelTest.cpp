// A level played to the goal with the recorder on, written with F9, read back with F10 into the
// recorder of a game started afresh and replayed with F8, walks to the goal again.
#include "core/Input.h"
#include "debug/InputRecorder.h"
#include "gameplay/objects/Goal.h"
#include "gameplay/level/GridScene.h"
#include "gameplay/objects/Player.h"
#include "kit/LevelKit.h"
#include "platform/Keys.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

const std::string kLevels = std::string(FERNWICK_SOURCE_DIR) + "/assets/data/levels/";

class RecordedLevel : public testkit::LevelFixture {
protected:
    void SetUp() override {
        LevelFixture::SetUp();
        engine.mGameDir = dir.path() + "/";
        engine.mRecordingFile = "level.rec";
        gInput.subscribe(EventKey, &engine, &Engine::onInput);
    }
    void TearDown() override {
        engine.mInputRecorder = nullptr;
        gInput.unsubscribe(EventKey, &engine);
        LevelFixture::TearDown();
    }
    void tap(int key) {
        testkit::pressKey(key);
        testkit::releaseKey(key);
    }
    // The shipped level as the loading scene reads it; the one played before is dropped.
    void startLevel(const std::string& name) {
        GridScene* before = level;
        start(testkit::readLevelText(testkit::readTextFile(kLevels + name + ".arc.txt")));
        delete before;
    }
    Vector2 goalCell() {
        std::vector<Goal*> goals = all<Goal>();
        EXPECT_EQ(goals.size(), 1u);
        return goals.empty() ? Vector2() : goals.front()->gridPos;
    }

    testkit::TempDir dir;
};

TEST_F(RecordedLevel, APlayRecordedToTheGoalReplaysToTheGoal) {
    auto recorder = std::make_unique<InputRecorder>();
    engine.mInputRecorder = recorder.get();
    startLevel("003");
    tap(vk::F1 + 6);  // F7
    play("UURDLDRRRR");
    frames(30);
    ASSERT_TRUE(player().mLevelEnding);
    const int moves = player().mMoveCount;
    tap(vk::F1 + 6);
    tap(vk::F1 + 8);  // F9
    ASSERT_EQ(recorder->mState, RecorderIdle);

    // The game started again: a new recorder and the level as it first was.
    recorder = std::make_unique<InputRecorder>();
    engine.mInputRecorder = recorder.get();
    startLevel("003");
    ASSERT_FALSE(player().mLevelEnding);
    tap(vk::F10);
    ASSERT_FALSE(recorder->mEvents.empty());
    tap(vk::F1 + 7);  // F8
    for (int i = 0; i < 3000 && recorder->mState == RecorderPlaying; ++i)
        frame();
    EXPECT_EQ(recorder->mState, RecorderIdle);
    frames(30);
    EXPECT_EQ(player().gridPos, goalCell());
    EXPECT_TRUE(player().mLevelEnding);
    EXPECT_EQ(player().mMoveCount, moves);
}

} // namespace
