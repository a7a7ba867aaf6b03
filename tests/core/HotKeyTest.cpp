/*
 * Drives the engine's hot keys through the real input path. The fixture subscribes the engine to
 * gInput's key events, so a key from the test kit reaches Engine::onInput at once, and the tests
 * read the outcome from the engine's flags and scene pointers. A level jump shows as the next
 * scene being the pre-loader.
 */
#include "core/Engine.h"
#include "core/Input.h"
#include "kit/TestKit.h"
#include "menus/PreLoader.h"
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
        // The engine is unsubscribed first, and the scene pointers are cleared because they point
        // at the fixture's own scene, which dies with it.
        gInput.unsubscribe(EventKey, &engine);
        PreLoader::releaseAll();
        delete engine.mPreLoader;
        engine.mPreLoader = nullptr;
        engine.mCurrentScene = engine.mNextScene = nullptr;
        EngineFixture::TearDown();
    }
    // A key tapped while Shift has been down for a frame.
    void tapWithShiftHeld(int code) {
        // The update between the two presses turns Shift from KeyPressed into KeyHeld, the state a
        // jump needs.
        testkit::pressKey(vk::Shift);
        gInput.updateKeyStates();
        testkit::pressKey(code);
        testkit::releaseKey(code);
        testkit::releaseKey(vk::Shift);
        gInput.updateKeyStates();
    }
    // The level the last jump asked for, or "" when none did.
    std::string requestedLevel() const {
        // A pre-loader alone proves nothing, as it may be left from an earlier jump; it must also
        // be the next scene.
        return engine.mPreLoader && engine.mNextScene == engine.mPreLoader ? engine.mPreLoader->mLevelName : "";
    }
    Scene current;
    // Declared before appData, whose initialiser reads its path.
    testkit::TempDir saveDir;
    testkit::ScopedEnv appData{"APPDATA", saveDir.path()};  // jumps record the level in the save
};

TEST_F(HotKeyTest, ShiftMustAlreadyBeHeldForALevelJump) {
    testkit::pressKey(vk::Shift);  // pressed in the same frame: still KeyPressed
    testkit::pressKey('1');
    testkit::releaseKey('1');
    EXPECT_EQ(requestedLevel(), "");
    testkit::releaseKey(vk::Shift);
    gInput.updateKeyStates();

    const std::pair<int, const char*> jumps[] = {{'1', "001"}, {'4', "014"}, {'6', "014"}, {'0', "010"}, {'P', "011"}};
    for (const auto& [key, level] : jumps) {
        tapWithShiftHeld(key);
        EXPECT_EQ(requestedLevel(), level) << static_cast<char>(key);
    }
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
    // With no earlier scene stored, the key left the next scene alone.
    engine.mSceneBeforeEditor = &earlier;
    testkit::pressKey(vk::F1 + 10);
    testkit::releaseKey(vk::F1 + 10);
    EXPECT_EQ(engine.mNextScene, &earlier);
}

} // namespace
