// A cell linked to a partner portal: a mover that steps in leaves from the partner's cell,
// one cell further in the same direction. The movers apply that rule themselves by reading
// mPartner; the portal links itself to its partner, idles, and plays its sound a little after
// the player went through.
#pragma once
#include "scene/GridEntity.h"

#include <memory>

class SoundBase;

class Portal : public GridEntity {
public:
    static constexpr const char* kClassName = "Portal";

    // Releases the sound.
    ~Portal() override;

    // The Entity rows, then "entToInteractID", "_SEPARATOR_", "portalSnd", "portalSnd_delay".
    static const PropertyTable& properties();
    const PropertyTable& getProperties() const override;
    Portal* clone() const override;
    const char* className() const override;
    void postLoad() override;

    void initialize() override;
    // Links the partner named by entToInteractID (and it back when it has none yet).
    void start() override;
    void stop() override;
    // Plays the pending sound once its delay has passed.
    void update() override;

    std::int32_t mSeparatorValue = 0;
    std::shared_ptr<SoundBase> portalSnd;
    float portalSnd_delay = 0.0f;     // seconds of frame time
    bool mSoundPlaying = false;
    bool mSoundPending = false;       // the player passed through; the sound is due
    float mSoundTimer = 0.0f;
    Portal* mPartner = nullptr;       // null leads nowhere
    std::int32_t entToInteractID = 0; // id of the partner, 0 for none

private:
    void playIdleFromRandomFrame();
};
