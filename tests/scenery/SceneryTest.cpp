// The shared random sequences, clouds, backdrops and animated props.
#include "SceneryKit.h"

#include "core/Engine.h"
#include "gameplay/scenery/BackgroundEntity.h"
#include "gameplay/scenery/Cloud.h"
#include "gameplay/scenery/EnvironmentProp.h"
#include "gameplay/level/GridScene.h"
#include "gameplay/level/RandomValue.h"
#include "audio/Sound.h"
#include "graphics/AnimatedSprite.h"

#include <gtest/gtest.h>

namespace {

TEST(RandomValue, SeedZeroGivesTheDocumentedSequence) {
    gRandomSeed = 0;
    // Each call makes the seed (seed x 33797 + 1) % 1024 and scales it: 0 gives 1, then 33798 %
    // 1024 gives 6.
    EXPECT_FLOAT_EQ(randomValue(3.0f), 3.0f * 1.0f / 1024.0f);
    EXPECT_EQ(gRandomSeed, 1);
    EXPECT_FLOAT_EQ(randomValue(3.0f), 3.0f * 6.0f / 1024.0f);
    EXPECT_EQ(gRandomSeed, 6);
    gRandomSeed = 0;
    // The whole-number form scales too: 100 x 1 / 1024 is cut to 0.
    EXPECT_EQ(randomValue(100u), 0u);
}

TEST(RandomValue, NegativeIntermediateStaysNonNegative) {
    gRandomSeed = 70000;  // 70000 x 33797 + 1 wraps negative
    const float value = randomValue(1.0f);
    // The remainder keeps the sign of the wrapped product, so the seed itself may be negative;
    // only the returned value has to lie from 0 to below 1.
    EXPECT_LE(gRandomSeed, 0);
    EXPECT_GE(gRandomSeed, -1023);
    EXPECT_GE(value, 0.0f);
    EXPECT_LT(value, 1.0f);
}

TEST(RandomHashRange, StaysInRangeAndAdvancesTheState) {
    // Starts just below the sign bit, so the 64 calls cross 0x80000000, where a signed remainder
    // would turn negative. The state grows by one a call: 0x7FFFFFF0 + 64 = 0x80000030.
    std::uint32_t state = 0x7FFFFFF0u;
    for (int i = 0; i < 64; ++i) {
        const std::int32_t value = randomHashRange(state, 800);
        EXPECT_GE(value, 0);
        EXPECT_LT(value, 800);
    }
    EXPECT_EQ(state, 0x80000030u);
}

struct WrapCase {
    bool left;
    float x;
    float xAfter;  // after one frame without drift
};

class CloudWrap : public ::testing::TestWithParam<WrapCase> {};

TEST_P(CloudWrap, ReentersAtTheOtherEdge) {
    const WrapCase& c = GetParam();
    Cloud cloud;
    cloud.mLeftDirection = c.left;
    cloud.position.x = c.x;
    cloud.update();  // no engine: no drift, only the wrap
    EXPECT_FLOAT_EQ(cloud.position.x, c.xAfter);
    EXPECT_GE(cloud.position.y, 0.0f);
    EXPECT_LT(cloud.position.y, 800.0f);
}

// Both edges are inclusive: 800 wraps going right and -800 going left, while 799.9 and -799 stay.
// A cloud moving left from beyond the right edge, at 900, is brought back to 800.
INSTANTIATE_TEST_SUITE_P(Edges, CloudWrap,
                         ::testing::Values(WrapCase{false, 799.9f, 799.9f}, WrapCase{false, 800.0f, -800.0f},
                                           WrapCase{true, 900.0f, 800.0f}, WrapCase{true, -800.0f, 800.0f},
                                           WrapCase{true, -799.0f, -799.0f}));

// In a level the scene calls afterStep only on a time step, so a drift there left every cloud
// standing while the player stood still.
using Clouds = scenerytest::SceneryLevel;

TEST_F(Clouds, DriftInALevelWithoutSteps) {
    startMap("P..");
    auto* cloud = new Cloud();
    cloud->position = Vector2(0.0f, 100.0f);
    level->addEntity(cloud);
    frames(30, 1.0 / 60.0);
    // 30 frames at 1/60 s are 0.5 s, so 250 units mean a drift of 500 units a second.
    EXPECT_NEAR(cloud->position.x, 250.0f, 1.0f);
    level->removeEntity(cloud);
    delete cloud;
}

struct LayerCase {
    std::uint32_t layersFromEnd;
    std::uint32_t maxLayer;
    std::uint32_t layer;
};

class BackdropLayer : public ::testing::TestWithParam<LayerCase> {};

TEST_P(BackdropLayer, SitsFromTheBack) {
    const LayerCase& c = GetParam();
    Scene scene;
    scene.maxLayer = c.maxLayer;
    BackgroundEntity backdrop;
    backdrop.layersFromEnd = c.layersFromEnd;
    scene.addEntity(&backdrop);
    // The layer is counted back from the scene's maxLayer, so the backdrop has to be in the scene
    // before start.
    backdrop.start();
    EXPECT_EQ(backdrop.layer, c.layer);
    backdrop.setLayer(3);  // ignored inside a scene
    EXPECT_EQ(backdrop.layer, c.layer);
    // Once out of the scene, the backdrop takes the layer it is given.
    scene.removeEntity(&backdrop);
    backdrop.setLayer(3);
    EXPECT_EQ(backdrop.layer, 3u);
}

// 100 - 5 gives 95. An offset of 150 exceeds maxLayer and would wrap below zero in unsigned
// arithmetic; the expected layer is 100, as for no offset.
INSTANTIATE_TEST_SUITE_P(Layers, BackdropLayer,
                         ::testing::Values(LayerCase{5, 100, 95}, LayerCase{0, 100, 100}, LayerCase{150, 100, 100}));

TEST(EnvironmentPropSound, OnlyALoopWrapArmsTheSound) {
    EnvironmentProp prop;
    prop.type = 1;
    // The sound is never loaded, as the test reads only the pending flags. Type 1 selects the
    // frog, so the fish must stay unarmed.
    prop.frog_sound = std::make_shared<Sound>("frog.ogg", 0, false);
    Event event(EventAnimationEnded);
    event.animationEnded.wrapped = 0;
    prop.onAnimationEnded(event);
    EXPECT_FALSE(prop.mFrog.pending);
    event.animationEnded.wrapped = 1;
    prop.onAnimationEnded(event);
    EXPECT_TRUE(prop.mFrog.pending);
    EXPECT_FALSE(prop.mFish.pending);
}

TEST(EnvironmentPropSound, StepsSetTheSpriteDirection) {
    EnvironmentProp prop;
    prop.setGraphic(new AnimatedSprite());
    // Backward comes first, so the forward step has to overwrite a 1 and cannot pass on a flag
    // that was 0 already.
    prop.stepBackward();
    EXPECT_EQ(prop.graphic->mTimeFlag, 1);
    prop.stepForward();
    EXPECT_EQ(prop.graphic->mTimeFlag, 0);
}

} // namespace
