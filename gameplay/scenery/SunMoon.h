// The sky behind every puzzle level: a full-width quad drawn with the gradient shader whose
// top and bottom colours run through the day (dusk, noon, dusk, midnight), a pattern overlay,
// and a sun and a moon on opposite sides of an ellipse. After each forward step the sky turns
// forward for a short while, after each backward step backward. The level scene makes one on
// entry and steps it with its environment list; every setting is a "SunMoon_*" tunable.
#pragma once
#include "core/MathTypes.h"
#include "graphics/KeptFrame.h"
#include "scene/GridEntity.h"

#include <cstdint>
#include <vector>

class AnimatedSprite;
class Sprite;

class SunMoon : public GridEntity {
public:
    static constexpr const char* kClassName = "SunMoon";

    // Not colliding; keeps its layer.
    SunMoon();
    // Deletes the pattern, the sun and the moon (the background is the entity's graphic).
    ~SunMoon() override;

    const char* className() const override { return kClassName; }

    // Once: sprites, ellipse, start angle and the colour tables.
    void initialize() override;
    // Listens to the player's EventTimeDirection (announced after an undo).
    void start() override;
    void stop() override;
    // While a step's timer runs: one increment of angle and colour a frame.
    void update() override;
    // As the first draw of a level's frame, the gradient and pattern come from a framebuffer of
    // their own, drawn again only when something in them changed; the sun and moon go over them.
    void draw() override;
    bool drawsWholeScreen() const override;
    // Three parts: the sky (gradient and pattern, over the whole screen), the sun, the moon.
    std::size_t keptParts() const override { return 3; }
    KeptDraw keptDraw(DrawKey& key, std::size_t part) const override;
    bool drawBounds(const std::int32_t viewport[4], std::int32_t bounds[4], std::size_t part,
                    bool narrow) const override;
    void drawPart(std::size_t part) override;
    void stepForward() override;
    void stepBackward() override;
    void onPlayerTimeDirection(Event event);

    // The kept sky (gradient and pattern) drawn ahead of the level's first frame, a piece a
    // call (the gradient, then the pattern), by a sky that is never added to its scene; answers
    // whether it is whole. The caller makes the level's camera the one sprites are placed by.
    bool drawAhead();
    // Takes the kept sky `ahead` drew: the first frame copies it when it is what it would
    // draw, else draws it anew.
    void takeKeptSky(SunMoon& ahead);

    // Sun at angle + 180 degrees, moon at angle, clockwise on the ellipse.
    // The increments one step turns: those of mMaxTimer seconds at 60 frames a second.
    std::int32_t turnsPerStep() const;
    // Finishes the turns of the step before, then starts those of a step in the direction.
    void startTurning(bool forward);
    void turnOnce();
    void placeOnEllipse();
    void buildColorTables();
    void loadSkyColors();
    // One entry on, forward or back, wrapping around the table.
    void stepColorIndex();
    void applySkyColors();

    Vector2 mEllipseOrigin;
    Vector2 mEllipseScale;
    float mAngle = 0.0f;            // degrees, within [0, 360]
    float mIncrementalAngle = 0.0f; // degrees a frame while turning; 0 when data gave none usable
    float mStepTimer = 0.0f;        // seconds since the last step
    float mMaxTimer = 0.0f;         // the sky turns while mStepTimer < mMaxTimer
    std::int32_t mTurnsLeft = 0;    // increments of the last step not yet taken
    bool mForward = false;          // direction of the last step
    float mStepFraction = 0.0f;
    std::int32_t mStepsPerQuarter = 0;
    std::int32_t mColorCount = 0;
    std::int32_t mColorIndex = 0;
    bool mIsSetUp = false;
    std::vector<Vector3> mKeyColors;   // top and bottom of dusk, noon, dusk, midnight
    std::vector<Vector3> mColorSteps;  // per entry toward the next phase
    std::vector<Vector3> mTopColors;
    std::vector<Vector3> mBottomColors;
    Sprite* mPattern = nullptr;        // owned
    AnimatedSprite* mSun = nullptr;    // owned
    AnimatedSprite* mMoon = nullptr;   // owned

private:
    // The gradient and the pattern.
    void drawSky();
    void drawGradient();
    // Into the kept framebuffer when anything drawn changed, then copied into the frame; false
    // (nothing drawn) when the target is not one the copy reproduces exactly.
    bool drawKept();
    // The gradient's own inputs while its quad covers the screen (its pixels follow the screen's
    // rows, not the camera); false when it does not.
    bool gradientKey(DrawKey& key) const;
    bool isFirstDrawOfItsLevel() const;

    KeptFrame mKept;
    DrawKey mLastKey;       // the sky's key in the frame before
    DrawKey mKeptGradient;  // the gradient's key in the kept pixels (alone or under the pattern)
    int mAheadPieces = 0;  // of the kept sky drawn ahead
    bool hasSprites() const;
    bool levelHasPlayer() const;
    Announcer* mSubscribedPlayer = nullptr;
};
