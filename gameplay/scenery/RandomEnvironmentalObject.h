// An ambient prop: hidden for a while, then shown at a random offset around its home, playing
// its "Forward" or "Reverse" animation once by the direction time last ran, then hidden again.
#pragma once
#include "scene/GridEntity.h"

enum RandomPropState : std::int32_t {
    RandomPropStateShown = 0,
    RandomPropStateWaiting = 1,
};

class RandomEnvironmentalObject : public GridEntity {
public:
    static constexpr const char* kClassName = "RandomEnvironmentalObject";

    RandomEnvironmentalObject();

    // The Entity rows, then "timeInterval", "minPosX", "maxPosX", "minPosY", "maxPosY".
    static const PropertyTable& properties();
    const PropertyTable& getProperties() const override;
    RandomEnvironmentalObject* clone() const override;
    const char* className() const override;

    // Draws a new wait, takes the current position as home, hides, listens to its animation.
    void start() override;
    void stop() override;
    void update() override;
    // Only while shown.
    void draw() override;
    KeptDraw keptDraw(DrawKey&, std::size_t) const override { return KeptDraw::No; }

    void appear();
    void randomizePosition();
    void onAnimationFinished(Event event);

    float timeInterval = 3.0f;   // seconds between appearances; replaced at start
    float minPosX = -10.0f;
    float maxPosX = 10.0f;
    float minPosY = -10.0f;
    float maxPosY = 10.0f;
    float mWaitTimer = 0.0f;
    bool mActive = false;
    std::int32_t mState = RandomPropStateShown;
    Vector2 mHome;
};
