// Measures how far the player's taps on a touch screen land from five targets and stores the
// mean offset as the engine's touch compensation (window pixels, y down, as the input subtracts
// it), in the running engine and in "config.cfg" ("touchXComp", "touchYComp"). Reached from the
// settings page; returns to the main menu one second after the fifth tap, or at once when any
// other key or button is let go (then the previous compensation is restored).
#pragma once
#include "core/MathTypes.h"
#include "scene/Scene.h"

#include <cstdint>
#include <string>
#include <vector>

class Sprite;

class TouchCalibrationScene : public Scene {
public:
    static constexpr const char* kClassName = "TouchCalibrationScene";

    TouchCalibrationScene();
    ~TouchCalibrationScene() override;

    const char* className() const override { return kClassName; }
    // The target and the three texts.
    void load() override;
    // Starts over at "0/5" with the compensation saved and cleared.
    void enter() override;
    void exit() override;
    void update() override;
    void render() override;
    void onInput(Event event);

    // The compensation, in window pixels with y down, that cancels a mean tap offset given in
    // virtual units with y up.
    static Vector2 compensationFor(Vector2 meanOffset);

    Sprite* mTargetSprite = nullptr;     // owned: the X
    Sprite* mCounterText = nullptr;      // owned: "n/5", then "Calibration Complete."
    Sprite* mExitHintText = nullptr;     // owned
    Sprite* mInstructionText = nullptr;  // owned
    Vector2 mSavedCompensation;          // the engine's compensation at enter
    float mDoneTimer = 0.0f;             // gameplay seconds since the fifth tap
    std::uint32_t mTapCount = 0;
    bool mComplete = false;              // a tap completed the set; the next update evaluates
    std::vector<Vector2> mTargets{{0.0f, 0.0f}, {320.0f, 180.0f}, {-320.0f, -180.0f}, {-320.0f, 180.0f},
                                  {320.0f, -180.0f}};
    std::vector<Vector2> mOffsets;       // tap position - target centre, one per counted tap

private:
    void setCounter(const std::string& text);
    void leave(bool restoreCompensation);
};
