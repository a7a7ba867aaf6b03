#include "core/Engine.h"
#include "core/Input.h"
#include "kit/TestKit.h"
#include "platform/Keys.h"
#include "scene/Scene.h"

#include <gtest/gtest.h>

namespace {

class HotKeyTest : public testkit::EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        gInput.subscribe(EventKey, &engine, &Engine::onInput);
        engine.mCurrentScene = engine.mNextScene = &current;
    }
    void TearDown() override {
        gInput.unsubscribe(EventKey, &engine);
        engine.mCurrentScene = engine.mNextScene = nullptr;
        EngineFixture::TearDown();
    }
    // A key tapped while Shift has been down for a frame.
    void tapWithShiftHeld(int code) {
        testkit::pressKey(vk::Shift);
        gInput.updateKeyStates();
        testkit::pressKey(code);
        testkit::releaseKey(code);
        testkit::releaseKey(vk::Shift);
        gInput.updateKeyStates();
    }
    Scene current;
};

TEST_F(HotKeyTest, ShiftMustAlreadyBeHeldForALevelJump) {
    testing::internal::CaptureStdout();
    testkit::pressKey(vk::Shift);  // pressed in the same frame: still KeyPressed
    testkit::pressKey('1');
    testkit::releaseKey('1');
    std::string sameFrame = testing::internal::GetCapturedStdout();
    EXPECT_EQ(sameFrame.find("level 001"), std::string::npos);
    testkit::releaseKey(vk::Shift);
    gInput.updateKeyStates();

    testing::internal::CaptureStdout();
    tapWithShiftHeld('4');
    tapWithShiftHeld('6');
    tapWithShiftHeld('P');
    std::string jumps = testing::internal::GetCapturedStdout();
    EXPECT_NE(jumps.find("level 014"), std::string::npos);
    EXPECT_NE(jumps.rfind("level 014"), jumps.find("level 014"));  // '4' and '6' both
    EXPECT_NE(jumps.find("level 011"), std::string::npos);
}

TEST_F(HotKeyTest, OnlyReleasesAct) {
    engine.mDebug = true;
    bool before = engine.mFullscreen;
    testkit::pressKey(vk::F1);
    EXPECT_EQ(engine.mFullscreen, before);
    testkit::releaseKey(vk::F1);
    EXPECT_NE(engine.mFullscreen, before);
    engine.mDebug = false;
    testkit::pressKey(vk::F1);
    testkit::releaseKey(vk::F1);  // F1 without debug does nothing
    EXPECT_NE(engine.mFullscreen, before);
}

TEST_F(HotKeyTest, F11WithoutTheEditorReturnsOnlyWhereItCameFrom) {
    Scene earlier;
    testkit::pressKey(vk::F1 + 10);
    testkit::releaseKey(vk::F1 + 10);
    EXPECT_EQ(engine.mNextScene, &current);
    engine.mSceneBeforeEditor = &earlier;
    testkit::pressKey(vk::F1 + 10);
    testkit::releaseKey(vk::F1 + 10);
    EXPECT_EQ(engine.mNextScene, &earlier);
}

} // namespace
