// One ring over a pressure plate: its trail shows one per turn since the plate was first
// stepped on. It plays "Start" when it is made or newly shown and falls back to "Idle".
#pragma once
#include "gameplay/scenery/Trail.h"

#include <string>

class PressurePlateTrail : public Trail {
public:
    static constexpr const char* kClassName = "PressurePlateTrail";

    // Not colliding, on the "Trail_PPTrail_Layer" layer.
    PressurePlateTrail();

    const char* className() const override { return kClassName; }

    // Once: the ring sheet "assets/sprites/" + name + ".dds", playing "Start".
    void setup(const std::string& spriteName);
    // Listens for the end of its own "Start".
    void start() override;
    void stop() override;
    // A one-shot of its own sprite ended: "Idle".
    void onAnimationEnded(Event event);

    bool mIsSetUp = false;

private:
    Announcer* mSubscribedSprite = nullptr;  // the sprite start subscribed to
};
