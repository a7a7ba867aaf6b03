/*
 * Drives Engine::update() with a fake clock and checks which scene, frame and pause calls come out
 * and in what order. RecordingScene and FrameListener add a line to the shared gLog for each call
 * they record, and SetUp empties it, so a test can compare a whole sequence. Where exact ticks
 * matter the tests set FakeClock::now themselves; elsewhere they use advance(). Scenes and
 * listeners are locals, so the tests detach them from the engine before returning. The log buffer
 * and moveToward are checked here as well.
 */
#include "core/Engine.h"
#include "kit/TestKit.h"
#include "scene/Scene.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

std::vector<std::string> gLog;

struct RecordingScene : Scene {
    std::string tag;
    explicit RecordingScene(std::string t) : tag(std::move(t)) {}
    void enter() override {
        // Logs which scene is current while enter() runs. The cast holds because the tests here
        // hand the engine only RecordingScene objects.
        gLog.push_back(tag + ".enter current=" + (gEngine->mCurrentScene ? static_cast<RecordingScene*>(gEngine->mCurrentScene)->tag : "none"));
    }
    void exit() override { gLog.push_back(tag + ".exit"); }
    void update() override { gLog.push_back(tag + ".update"); }
};

struct FrameListener : Observer {
    // The line ends in the frame time, so tests match it by the prefix "frame ".
    void onFrame(Event event) { gLog.push_back("frame " + std::to_string(event.frame.frameTime)); }
};

class EngineLoopTest : public testkit::EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        gLog.clear();
    }
};

TEST_F(EngineLoopTest, FrameRunsOnlyAfterOneSixtiethOfASecond) {
    RecordingScene scene("s");
    engine.mNextScene = &scene;
    const std::int64_t frame = 1000000000LL / 60;  // 16666666 ticks
    // One tick short of a frame: nothing may run, and mLastCounter must stay at 0 so the waiting
    // time is not lost.
    testkit::FakeClock::now = frame - 1;
    engine.update();
    EXPECT_TRUE(gLog.empty());
    EXPECT_EQ(engine.mLastCounter, 0);
    testkit::FakeClock::now = frame;
    engine.update();
    EXPECT_EQ(gLog, (std::vector<std::string>{"s.enter current=none", "s.update"}));
    EXPECT_EQ(engine.mLastCounter, frame);
    EXPECT_NEAR(engine.mDeltaTime, 0.016666, 1e-6);
    EXPECT_NEAR(engine.mElapsedTime, 0.016666, 1e-6);
    // A late frame is not made up for: the next one is due a whole frame after it started.
    testkit::FakeClock::now = 3 * frame;
    // Two frame lengths have passed but only one update runs. The next is then due at 4 * frame,
    // so one tick earlier adds nothing and the log holds enter and two updates.
    engine.update();
    testkit::FakeClock::now = 4 * frame - 1;
    engine.update();
    EXPECT_EQ(gLog.size(), 3u);
    // The scene dies before the fixture's engine does, so both pointers to it are cleared.
    engine.mNextScene = nullptr;
    engine.mCurrentScene = nullptr;
}

TEST_F(EngineLoopTest, SleepsUntilTheNextFrameIsDueAndThenRunsIt) {
    RecordingScene scene("s");
    engine.mNextScene = &scene;
    testkit::FakeClock::now = 1000000;  // 1 ms after the last frame
    engine.update();
    // The fake clock records what the engine asks for without waiting. The value is an absolute
    // tick, 16666666, and not the 15666666 ticks still left.
    ASSERT_EQ(testkit::FakeClock::sleeps.size(), 1u);
    EXPECT_EQ(testkit::FakeClock::sleeps[0], 1000000000LL / 60);  // the frame's own deadline, not earlier
    EXPECT_TRUE(gLog.empty());
    testkit::FakeClock::now = testkit::FakeClock::sleeps[0];  // woken on time: the frame runs, no spin
    engine.update();
    EXPECT_EQ(testkit::FakeClock::sleeps.size(), 1u);
    EXPECT_EQ(gLog, (std::vector<std::string>{"s.enter current=none", "s.update"}));
    engine.mNextScene = nullptr;
    engine.mCurrentScene = nullptr;
}

TEST_F(EngineLoopTest, SceneSwitchHappensAtTheNextFrameToTheLastRequest) {
    RecordingScene first("a"), second("b"), third("c");
    FrameListener listener;
    engine.subscribe(EventFrame, &listener, &FrameListener::onFrame);
    engine.mNextScene = &first;
    // 1/59 s is a little more than the 1/60 s a frame needs and well under two, so each call makes
    // one frame due.
    advance(1.0 / 59);
    gLog.clear();
    engine.mNextScene = &second;
    engine.mNextScene = &third;  // the last request wins
    advance(1.0 / 59);
    ASSERT_GE(gLog.size(), 3u);
    EXPECT_EQ(gLog[0], "a.exit");
    EXPECT_EQ(gLog[1], "c.enter current=a");  // the old scene is still current during enter
    EXPECT_EQ(gLog[2].rfind("frame ", 0), 0u);  // the frame event comes after the switch
    EXPECT_EQ(gLog[3], "c.update");
    // Setting it back to the current scene cancels a pending switch.
    gLog.clear();
    engine.mNextScene = &first;
    engine.mNextScene = &third;
    advance(1.0 / 59);
    // Only the frame event and the update remain: no exit or enter is logged.
    EXPECT_EQ(gLog.size(), 2u);
    // No scene: the old one exits and frames only poll input from then on.
    gLog.clear();
    engine.mNextScene = nullptr;
    advance(1.0 / 59);
    advance(1.0 / 59);
    EXPECT_EQ(gLog, (std::vector<std::string>{"c.exit"}));
    engine.unsubscribe(EventFrame, &listener);
}

TEST_F(EngineLoopTest, ShaderTimeRunsInTheLastDirection) {
    RecordingScene scene("s");
    engine.mNextScene = &scene;
    // A global that outlives each test, so it is set to a known start.
    gShaderTime = 0.0f;
    engine.mTimeState = 2;  // idle from the start: forward
    advance(0.02);
    EXPECT_GT(gShaderTime, 0.0f);
    engine.mTimeState = 1;
    // The first step back may only undo the forward one, so a second is needed to get below zero.
    advance(0.02);
    advance(0.02);
    EXPECT_LT(gShaderTime, 0.0f);
    float before = gShaderTime;
    engine.mTimeState = 2;  // idle keeps running backward
    advance(0.02);
    EXPECT_LT(gShaderTime, before);
    // One more frame lets the engine exit the scene while it still exists.
    engine.mNextScene = nullptr;
    advance(0.02);
}

TEST(MoveTowardTest, StepsAndSnaps) {
    EXPECT_FLOAT_EQ(moveToward(0.0f, 1.0f, 0.25f), 0.25f);
    EXPECT_FLOAT_EQ(moveToward(1.0f, 0.0f, 0.25f), 0.75f);
    // 0.9 + 0.25 would overshoot to 1.15, so the result stops at the target.
    EXPECT_FLOAT_EQ(moveToward(0.9f, 1.0f, 0.25f), 1.0f);
    EXPECT_FLOAT_EQ(moveToward(0.5f, 0.5f, 0.0f), 0.5f);
}

TEST_F(EngineLoopTest, PauseRequestOnlyWhenAllowedAndNotPaused) {
    struct PauseListener : Observer {
        int count = 0;
        void onPause(Event) { ++count; }
    } listener;
    engine.subscribe(EventPause, &listener, &PauseListener::onPause);
    engine.mPauseAllowed = false;
    engine.requestPause();
    EXPECT_FALSE(engine.mPaused);
    engine.mPauseAllowed = true;
    engine.requestPause();
    engine.requestPause();
    EXPECT_TRUE(engine.mPaused);
    // Of three requests, the first was not allowed and the third came when already paused, so the
    // listener hears of one.
    EXPECT_EQ(listener.count, 1);
    engine.unsubscribe(EventPause, &listener);
}

TEST_F(EngineLoopTest, LogWritesTimestampedLinesOnlyWithDebug) {
    testkit::TempDir dir;
    engine.mGameDir = dir.path() + "/";
    engine.log("not kept");
    EXPECT_TRUE(engine.mLogBuffer.empty());
    engine.mDebug = true;
    engine.log("");
    EXPECT_TRUE(engine.mLogBuffer.empty());
    engine.log("hello");
    EXPECT_NE(engine.mLogBuffer.find(": hello\n"), std::string::npos);
    EXPECT_NE(engine.mLogBuffer.find("   "), std::string::npos);
    // The short line waits in the buffer; nothing has reached the file yet.
    EXPECT_FALSE(dir.read("log.txt").size());
    engine.log(std::string(600, 'x'));  // past 512 bytes the whole buffer is written
    // Writing the file may itself log a success message, so the buffer may hold that line instead
    // of being empty.
    EXPECT_TRUE(engine.mLogBuffer.empty() || engine.mLogBuffer.find("Successfully wrote file") != std::string::npos);
    EXPECT_NE(dir.read("log.txt").find(": hello\n"), std::string::npos);
}

} // namespace
