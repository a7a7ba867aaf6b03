/*
 * Reads the engine's frame time in three forms, each 0 while there is no engine.
 */
#include "gameplay/level/FrameTime.h"

#include "core/Engine.h"

float scaledFrameTime() {
    return gEngine ? static_cast<float>(gEngine->mDeltaTime * gEngine->mTimeScale) : 0.0f;
}

float rawFrameTime() {
    return gEngine ? static_cast<float>(gEngine->mDeltaTime) : 0.0f;
}

float frameStep() {
    if (!gEngine)
        return 0.0f;
    const auto scale = static_cast<float>(gEngine->mTimeScale);
    // The scale counts twice: at 0.5, a frame of 0.02 gives 0.005.
    return scale * static_cast<float>(gEngine->mDeltaTime * gEngine->mTimeScale);
}
