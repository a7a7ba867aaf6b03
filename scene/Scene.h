// Base of every scene: what the engine's frame loop drives (enter, exit, load, update,
// render) and the camera that world-space drawing goes through.
#pragma once
#include "core/Announcer.h"
#include "core/MathTypes.h"
#include "core/Observer.h"

#include <cstdint>
#include <string>

class Scene : public Observer, public Announcer {
public:
    Scene() = default;
    ~Scene() override = default;

    virtual void initialize() {}
    virtual void postInitialize() {}
    // Loads the scene's own resources.
    virtual void load() {}
    virtual void clear() {}
    // Called when the scene becomes current (the engine still names the old one meanwhile).
    virtual void enter() {}
    // Called on the scene being left, and on the current scene at shutdown.
    virtual void exit() {}
    virtual void lateStart() {}
    virtual void stepForward() { mTimeDirection = 2; }
    virtual void stepBackward() { mTimeDirection = 2; }
    // Once per frame on the current scene, after EventFrame.
    virtual void update() {}
    // Once per frame after the update, with colour and depth cleared.
    virtual void render() {}

    Vector2 cameraPos;
    float cameraZoom = 1.0f;
    std::uint32_t maxLayer = 100;
    bool showCursor = false;
    std::int32_t mTimeDirection = 2;      // 0 forward, 1 backward requested, 2 idle
    std::int32_t mLastTimeDirection = 0;
    std::string mName;
};
