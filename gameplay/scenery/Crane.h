// A scenery crane: sweeps along x by veloX per frame, jumping back to where it started after
// `interval` frames, and runs the sweep in reverse while time runs backward.
#pragma once
#include "gameplay/scenery/EnvironmentProp.h"

class Crane : public EnvironmentProp {
public:
    static constexpr const char* kClassName = "Crane";

    // The Entity rows (not the prop's), then "veloX" and "interval".
    static const PropertyTable& properties();
    const PropertyTable& getProperties() const override;
    Crane* clone() const override;
    const char* className() const override;

    // Remembers the start of the sweep.
    void start() override;
    void update() override;
    // Forward and backward sweeps; the sprite's time flag follows.
    void stepForward() override;
    void stepBackward() override;

    float mFrameCounter = 0.0f;  // frames into the current sweep
    float interval = 1000.0f;    // frames per sweep
    Vector2 mStartPosition;
    float veloX = 0.0f;          // x distance per frame
    bool mForward = true;
};
