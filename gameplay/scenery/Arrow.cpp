/*
 * Shows, follows and pulses the marker its trail places beside a box. The trail must give it a
 * target and call setup before place or hideUnlessFading has any effect, since both return without
 * a graphic or a target. From then on update copies the target's position plus the stored offset
 * each frame. The fade steps are worked out here but applied elsewhere.
 */
#include "gameplay/scenery/Arrow.h"

#include "data/GlobalData.h"
#include "gameplay/level/FrameTime.h"
#include "gameplay/scenery/TrailConfig.h"
#include "graphics/Mesh.h"
#include "graphics/ResourceCache.h"
#include "graphics/Shader.h"
#include "graphics/Sprite.h"

namespace {

constexpr float kHalfPi = 1.57079633f;

} // namespace

Arrow::Arrow() {
    isCollidable = false;
    // Placed by its trail, never stepped in time itself: out of the level's timed list, which
    // every turn walks whole (three of these per box made it most of that list).
    isQuillrun = false;
    isVisible = false;
    layer = static_cast<std::uint32_t>(getGlobalInt("Trail_Arrow_Layer", 0));
}

void Arrow::setup(const BoxTrailConfig& config) {
    if (mIsSetUp)
        return;
    auto* sprite = new Sprite(getTexture(config.arrowSpriteFile, true), SquareMesh, basicShader);
    setGraphic(sprite);
    sprite->scale = config.arrowScale;
    sprite->color = config.arrowColor;

    mMaxAlpha = 1.0f;
    mMaxScale = config.arrowScale;
    mMinAlpha = getGlobalFloat("Trail_ArrowEmpHisDis_MinAlpha", 0.0f);
    const float minMod = getGlobalFloat("Trail_ArrowEmpHisDisMinScale_Mod", 0.0f);
    mMinScale = Vector2(mMaxScale.x * minMod, mMaxScale.y * minMod);
    mFadeSteps = getGlobalFloat("Trail_ArrowEmpHisDis_Step", 0.0f);
    // A count of 0 (or less) from data divided by zero and left the steps infinite; fade over
    // one turn instead.
    const float steps = mFadeSteps >= 1.0f ? mFadeSteps : 1.0f;
    // Dividing the whole range by the turn count makes the fade end on the minimum: from alpha 1
    // to 0.2 over 4 turns, each step is 0.2.
    mAlphaStep = (mMaxAlpha - mMinAlpha) / steps;
    mScaleStep = Vector2((mMaxScale.x - mMinScale.x) / steps, (mMaxScale.y - mMinScale.y) / steps);

    mPulseSpeed = getGlobalInt("Trail_ArrowPulsate_Speed", 0);
    const float maxMod = getGlobalFloat("Trail_ArrowPulsateMaxScale_Mod", 0.0f);
    const float pulseMinMod = getGlobalFloat("Trail_ArrowPulsateMinScale_Mod", 0.0f);
    // The pulse limits are multiples of the configured scale: a width of 20 with factors 1.2 and
    // 0.8 swings between 24 and 16.
    mPulseMaxScale = Vector2(sprite->scale.x * maxMod, sprite->scale.y * maxMod);
    mPulseMinScale = Vector2(sprite->scale.x * pulseMinMod, sprite->scale.y * pulseMinMod);
    mIsSetUp = true;
}

void Arrow::setAngle(float radians) {
    if (auto* sprite = dynamic_cast<Sprite*>(graphic)) {
        sprite->angle = radians;
        sprite->refreshRotation();
    }
}

void Arrow::place(Vector2 offset, Vector2 direction) {
    if (!graphic || !mTarget)
        return;
    // Cleared first because the sprite may still hold the quarter turn of an earlier upward push.
    setAngle(0.0f);
    isVisible = true;
    mOffset = offset;
    position = mTarget->position + mOffset;
    if (direction == Vector2(0.0f, -1.0f))
        setAngle(kHalfPi);
}

void Arrow::hideUnlessFading() {
    if (!graphic || !mTarget)
        return;
    setAngle(0.0f);
    if (!mFading)
        isVisible = false;
}

void Arrow::update() {
    GridEntity::update();
    if (!isVisible || !mTarget)
        return;
    position = mTarget->position + mOffset;
    if (!mPulsating || !graphic)
        return;
    Vector2& s = graphic->scale;
    // Either axis reaching a limit turns both around; between the limits the current direction is
    // kept.
    if (s.x >= mPulseMaxScale.x || s.y >= mPulseMaxScale.y)
        mGrowing = false;
    else if (s.x <= mPulseMinScale.x || s.y <= mPulseMinScale.y)
        mGrowing = true;
    const float rate = static_cast<float>(static_cast<std::uint32_t>(mPulseSpeed)) * scaledFrameTime();
    const Vector2 goal = mGrowing ? mPulseMaxScale : mPulseMinScale;
    // Within one rate of the goal the value lands exactly on it, so the limit test above sees it
    // next frame and reverses: with goal 24 and rate 0.5, 23.7 becomes 24.
    for (auto [value, target] : {std::pair<float*, float>{&s.x, goal.x}, std::pair<float*, float>{&s.y, goal.y}}) {
        if (target - rate > *value)
            *value += rate;
        else if (*value > target + rate)
            *value -= rate;
        else
            *value = target;
    }
}
