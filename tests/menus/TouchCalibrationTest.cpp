// The touch calibration: five taps give the mean offset as the compensation the input subtracts
// (window pixels, y down); a touch counts once; keys leave on their release and restore the
// compensation; mouse clicks and F1 do nothing.
#include "MenuFixture.h"

#include "core/Input.h"
#include "menus/TouchCalibrationScene.h"
#include "platform/Keys.h"
#include "platform/NativeWindow.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using menutest::MenuFixture;

class Calibration : public MenuFixture {
protected:
    void SetUp() override {
        MenuFixture::SetUp();
        makeFrontEnd();
        engine.mNextScene = engine.mTouchCalibrationScene;
        frame();
    }
    // A finger put down at a point of the virtual screen, held a frame and lifted, as the window
    // reports touch-made mouse messages (without a window the client area is the view).
    void touch(Vector2 at) {
        platform::Message message;
        message.extraInfo = platform::kTouchMouseSignature;
        message.type = platform::MessageType::MouseMove;
        message.x = static_cast<int>(std::lround(at.x + 640.0f));
        message.y = static_cast<int>(std::lround(360.0f - at.y));
        gInput.handleMouseMessage(message);
        message.type = platform::MessageType::ButtonDown;
        message.key = vk::LeftButton;
        gInput.handleMouseMessage(message);
        frame();
        frame();
        message.type = platform::MessageType::ButtonUp;
        gInput.handleMouseMessage(message);
        frame();
    }
};

TEST_F(Calibration, FiveTapsStoreTheirMeanOffsetInWindowPixels) {
    const Vector2 offsets[] = {{8, -4}, {12, -6}, {10, -8}, {9, -5}, {11, -7}};  // mean (10, -6)
    const std::vector<Vector2> targets = calibration().mTargets;
    for (std::size_t i = 0; i < 5; ++i) {
        touch(targets[i] + offsets[i]);
        EXPECT_EQ(calibration().mTapCount, i + 1) << "one touch, one tap";
    }
    EXPECT_FLOAT_EQ(engine.mTouchXComp, 10.0f);
    EXPECT_FLOAT_EQ(engine.mTouchYComp, 6.0f) << "y down in the window";
    EXPECT_NE(config().find("touchXComp=10\n"), std::string::npos) << config();
    EXPECT_NE(config().find("touchYComp=6\n"), std::string::npos);

    // The same touch now lands on its target.
    platform::Message move;
    move.extraInfo = platform::kTouchMouseSignature;
    move.type = platform::MessageType::MouseMove;
    move.x = static_cast<int>(targets[1].x + offsets[1].x + 640.0f);
    move.y = static_cast<int>(360.0f - (targets[1].y + offsets[1].y));
    gInput.handleMouseMessage(move);
    EXPECT_NEAR(gInput.getMouseWorldPosition().x, targets[1].x + 2.0f, 0.01f);
    EXPECT_NEAR(gInput.getMouseWorldPosition().y, targets[1].y, 0.01f);

    for (int i = 0; i < 70 && engine.mCurrentScene == engine.mTouchCalibrationScene; ++i)
        frame();
    EXPECT_EQ(engine.mCurrentScene, engine.mMainMenu) << "a second after the fifth tap";
    EXPECT_FLOAT_EQ(engine.mTouchXComp, 10.0f);
}

TEST_F(Calibration, TapsFarFromTheTargetAndMouseClicksDoNotCount) {
    touch(Vector2(97, 0));
    clickAt(Vector2(0, 0));
    EXPECT_EQ(calibration().mTapCount, 0u);
    touch(Vector2(95, 0));
    EXPECT_EQ(calibration().mTapCount, 1u);
}

TEST_F(Calibration, KeysLeaveOnTheirReleaseAndRestoreTheCompensation) {
    EXPECT_FLOAT_EQ(engine.mTouchXComp, 0.0f) << "measured without compensation";
    tap(vk::F1);
    EXPECT_EQ(engine.mCurrentScene, engine.mTouchCalibrationScene);
    testkit::pressKey(vk::Enter);
    frame();
    frame();
    EXPECT_EQ(engine.mCurrentScene, engine.mTouchCalibrationScene) << "a press or a held key stays";
    testkit::releaseKey(vk::Enter);
    frame();
    EXPECT_EQ(engine.mCurrentScene, engine.mMainMenu);
    EXPECT_FLOAT_EQ(engine.mTouchXComp, 32.0f);
    EXPECT_FLOAT_EQ(engine.mTouchYComp, 32.0f);
    frame();
    EXPECT_EQ(engine.mNextScene, engine.mMainMenu) << "the release did not press a menu button";
}

} // namespace
