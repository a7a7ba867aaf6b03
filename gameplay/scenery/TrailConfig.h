// The settings records of the two trail modes: box mode reads them from the "Trail_*" tunables,
// plate mode from the plate's own trail properties. The trail owns its record.
#pragma once
#include "core/MathTypes.h"

#include <cstdint>
#include <string>

class AnimatedSprite;
class Arrow;

struct BoxTrailConfig {
    std::string spriteFile;       // the path pieces' sheet: "assets/sprites/" + name + ".dds"
    Vector4 color;
    Vector2 scale;
    std::string arrowSpriteFile;  // the same form; either "" when the name was refused
    Vector4 arrowColor;
    Vector2 arrowScale;           // also the arrow's full size when it fades
    Arrow* arrow = nullptr;       // an entity of the scene
    AnimatedSprite* ring = nullptr;  // the idle ring the box positions, animates and draws
    std::int32_t ringFrameCount = 0; // ring animations are named "1" to this number
    std::uint32_t lastIdleTurns = 0;
    std::uint32_t idleTurns = 0;     // still turns newer than the first push

    // The "Trail_*" tunables (each "0" when missing).
    static BoxTrailConfig fromGlobals();
};

struct PlateTrailConfig {
    std::string spriteName;       // rings: "assets/sprites/" + name + ".dds"
    Vector4 color;                // a turn the plate was not stepped on
    Vector4 steppedColor;         // a turn it was
    Vector2 originalScale;
    Vector2 offsetScale;          // added per ring
    Vector2 platePosition;        // centre of the rings
    Vector2 offsetPos;            // while the newest turn is not stepped
    Vector2 steppedOffsetPos;     // while it is
    float visibleNum = 0.0f;      // rings that fade in before full opacity
    float alphaStep = 0.0f;       // 1 / (visibleNum + 1)
    std::uint32_t lastCount = 0;
};
