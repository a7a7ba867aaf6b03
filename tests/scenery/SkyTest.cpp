// The sky: angle and colour index after steps forward and backward, with wrap-around, and the
// colour tables at the key angles.
#include "SceneryKit.h"

#include "gameplay/level/GridScene.h"
#include "gameplay/objects/Player.h"
#include "gameplay/scenery/SunMoon.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

class Sky : public scenerytest::SceneryLevel {
protected:
    // A level with the sky made as the level's entry makes it, with these tunables.
    SunMoon& startSky(float startAngle, float increment = 3.0f, float seconds = 0.24f) {
        scenerytest::loadSceneryGlobals({{"SunMoon_StartAngleDegree", std::to_string(startAngle)},
                                         {"SunMoon_IncrementalAngleDegree", std::to_string(increment)},
                                         {"SunMoon_MaxTimer", std::to_string(seconds)}});
        startMap(".....\n"
                 "..P..\n"
                 ".....");
        sky = new SunMoon();
        level->mEntitiesToAdd.push_back(sky);
        level->mEnvironment.push_back(sky);
        frames(1);
        return *sky;
    }
    void TearDown() override {
        if (sky && level) {
            level->removeEntity(sky);
            delete sky;
        }
        SceneryLevel::TearDown();
    }
    SunMoon* sky = nullptr;
};

TEST_F(Sky, StandsStillUntilTheFirstStep) {
    SunMoon& s = startSky(45.0f);
    frames(30);
    EXPECT_FLOAT_EQ(s.mAngle, 45.0f);
    EXPECT_EQ(s.mColorIndex, 15);
    EXPECT_EQ(s.mColorCount, 120);
}

struct StepCase {
    const char* moves;
    float startAngle;
    float angle;       // after the moves and their frames
    int colorIndex;
};

class SkySteps : public Sky, public ::testing::WithParamInterface<StepCase> {};

// One step turns the sky by 3 degrees a frame for 0.24 s: 15 frames, 45 degrees.
TEST_P(SkySteps, TurnsWithTheTimeDirection) {
    const StepCase& c = GetParam();
    SunMoon& s = startSky(c.startAngle);
    play(c.moves);
    frames(30);
    EXPECT_NEAR(s.mAngle, c.angle, 1e-3) << c.moves;
    EXPECT_EQ(s.mColorIndex, c.colorIndex) << c.moves;
    EXPECT_GE(s.mAngle, 0.0f);
    EXPECT_LE(s.mAngle, 360.0f);
}

INSTANTIATE_TEST_SUITE_P(Moves, SkySteps,
                         ::testing::Values(StepCase{"R", 45.0f, 90.0f, 30}, StepCase{"L", 45.0f, 0.0f, 0},
                                           StepCase{"RL", 45.0f, 45.0f, 15}, StepCase{"U", 330.0f, 15.0f, 5},
                                           StepCase{"D", 30.0f, 345.0f, 115}, StepCase{"RR", 300.0f, 30.0f, 10}));

TEST_F(Sky, AnglesWrapWithinAFrame) {
    SunMoon& s = startSky(359.0f, 3.0f, 1.0f / 60.0f);
    s.stepForward();
    frames(1);
    EXPECT_NEAR(s.mAngle, 2.0f, 1e-3);
    s.mAngle = 1.0f;
    s.stepBackward();
    frames(1);
    EXPECT_NEAR(s.mAngle, 358.0f, 1e-3);
}

// A step that comes before the last one has finished turning (an undo right after a move) lets
// that one end first: every step turns the sky by one step's angle, so the same moves always
// leave the same time of day.
TEST_F(Sky, AStepThatComesEarlyLetsTheLastOneFinishFirst) {
    SunMoon& s = startSky(90.0f);
    s.stepForward();
    frames(5);
    s.stepBackward();
    frames(30);
    EXPECT_NEAR(s.mAngle, 90.0f, 1e-3);
    EXPECT_EQ(s.mColorIndex, 30);
}

// The same steps turn the sky to the same angle and colour at 10, 20, 30 and 60 frames a second
// and through a stutter (counted in frames, a step's turn followed the frame rate).
TEST_F(Sky, EveryStepTurnsTheSameAtAnyFrameRate) {
    for (double fps : {60.0, 30.0, 20.0, 10.0, 0.0}) {
        SunMoon& s = startSky(45.0f, 3.0f, 0.25f);
        for (bool forward : {true, true, false, true}) {
            forward ? s.stepForward() : s.stepBackward();
            if (fps > 0.0) {
                frames(static_cast<int>(0.4 * fps), 1.0 / fps);
            } else {
                frames(2);
                frames(1, 0.2);  // a stutter in the middle of the turn
                frames(5);
            }
        }
        EXPECT_NEAR(s.mAngle, 45.0f + 2.0f * 45.0f, 1e-3) << fps << " fps";
        EXPECT_EQ(s.mColorIndex, 15 + 2 * 15) << fps << " fps";
        level->removeEntity(sky);
        delete sky;
        sky = nullptr;
        closeLevel();
    }
}

TEST_F(Sky, UndoTurnsTheSkyTheAnnouncedWay) {
    SunMoon& s = startSky(45.0f);
    Event event(EventTimeDirection);
    event.timeDirection.direction = 1;
    player().announce(event);
    frames(30);
    EXPECT_NEAR(s.mAngle, 0.0f, 1e-3);
}

TEST_F(Sky, KeyAnglesShowTheKeyColours) {
    SunMoon& s = startSky(90.0f);
    EXPECT_EQ(s.mColorIndex, 30);
    EXPECT_FLOAT_EQ(s.mTopColors[30].x, s.mKeyColors[2].x);    // noon top
    EXPECT_FLOAT_EQ(s.mBottomColors[0].z, s.mKeyColors[1].z);  // dusk bottom
    EXPECT_FLOAT_EQ(s.mTopColors[90].y, s.mKeyColors[6].y);    // midnight top
    // The last entry lies one step short of dusk again.
    EXPECT_NEAR(s.mTopColors[119].x, s.mKeyColors[0].x + (s.mKeyColors[6].x - s.mKeyColors[0].x) / 30.0f, 1e-5);
}

struct BadSetting {
    float startAngle;
    float increment;
    int colorIndex;
};

class SkySettings : public Sky, public ::testing::WithParamInterface<BadSetting> {};

// An increment of 0 divided by zero and one above 90 left the tables empty; a start angle at
// the end of the cycle indexed past them.
TEST_P(SkySettings, OutOfRangeSettingsKeepTheIndexInTheTables) {
    const BadSetting& c = GetParam();
    SunMoon& s = startSky(c.startAngle, c.increment);
    EXPECT_EQ(s.mColorIndex, c.colorIndex);
    ASSERT_GT(s.mColorCount, 0);
    EXPECT_EQ(static_cast<int>(s.mTopColors.size()), s.mColorCount);
    s.stepForward();
    frames(20);
    EXPECT_GE(s.mColorIndex, 0);
    EXPECT_LT(s.mColorIndex, s.mColorCount);
}

INSTANTIATE_TEST_SUITE_P(Settings, SkySettings,
                         ::testing::Values(BadSetting{360.0f, 3.0f, 0}, BadSetting{-3.0f, 3.0f, 119},
                                           BadSetting{45.0f, 0.0f, 0}, BadSetting{180.0f, 120.0f, 2},
                                           BadSetting{45.0f, 1e-7f, 0}));

// Found by the tunables fuzzer: a start angle of 1e36 degrees (or not a number) made a colour
// entry no int holds, and a step of 1e-7 degrees asked for tables of billions of entries.
class SkyAngles : public Sky, public ::testing::WithParamInterface<float> {};

TEST_P(SkyAngles, AnglesNoTableCanHoldStartTheSkyInsideItsTables) {
    SunMoon& s = startSky(GetParam());
    EXPECT_GE(s.mColorIndex, 0);
    EXPECT_LT(s.mColorIndex, s.mColorCount);
}

INSTANTIATE_TEST_SUITE_P(Huge, SkyAngles, ::testing::Values(1e36f, -1e36f, std::nanf("")));

} // namespace
