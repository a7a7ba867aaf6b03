// The marker in the cell a box was last pushed from: it follows the gliding box at a fixed
// offset, pulses while the box keeps moving and fades a step for each turn the box stands
// still (its trail runs the fade on these members).
#pragma once
#include "scene/GridEntity.h"

#include <cstdint>

struct BoxTrailConfig;

class Arrow : public GridEntity {
public:
    static constexpr const char* kClassName = "Arrow";

    // Invisible, not colliding, on the "Trail_Arrow_Layer" layer.
    Arrow();

    const char* className() const override { return kClassName; }

    // Once: the arrow sprite (owned by the arrow, so its position is an offset) and the fade
    // and pulse settings from the config and the "Trail_Arrow*" tunables.
    void setup(const BoxTrailConfig& config);
    // Shows the arrow at the target's position + offset, turned a quarter for a push up.
    void place(Vector2 offset, Vector2 direction);
    // Unturned; hidden unless it is fading.
    void hideUnlessFading();
    // Follows the target; pulses.
    void update() override;
    void afterStep() override { setBaseLayer(mBaseLayer); }

    bool mIsSetUp = false;
    bool mPulsating = false;
    bool mGrowing = false;
    std::int32_t mPulseSpeed = 0;
    Vector2 mPulseMaxScale;
    Vector2 mPulseMinScale;
    bool mFading = false;
    float mMaxAlpha = 1.0f;
    Vector2 mMaxScale;
    float mMinAlpha = 0.0f;
    Vector2 mMinScale;
    float mFadeSteps = 0.0f;  // idle turns over which the arrow fades
    float mAlphaStep = 0.0f;
    Vector2 mScaleStep;
    Entity* mTarget = nullptr;  // the box, not owned
    Vector2 mOffset;

private:
    void setAngle(float radians);
};
