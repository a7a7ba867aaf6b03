// An animated scenery prop on the level grid (a frog or a fish): its animation follows the
// level's time direction and it plays its sound again, a delay after each loop of the
// animation, backward while time runs backward. Cranes build on it. Joins the level's
// environment list, which every time step goes through.
#pragma once
#include "gameplay/scenery/SoundCue.h"
#include "scene/GridEntity.h"

#include <cstdint>
#include <memory>

class SoundBase;

class EnvironmentProp : public GridEntity {
public:
    static constexpr const char* kClassName = "EnvironmentProp";

    // Takes part in time; keeps its layer.
    EnvironmentProp();
    // Lets go of its sounds; the cache keeps them loaded for the others that share them.
    ~EnvironmentProp() override;

    // The Entity rows, then "type", "_SEPARATOR_", "frog_sound", "frog_delay", "_SEPARATOR_",
    // "fish_sound", "fish_delay".
    static const PropertyTable& properties();
    const PropertyTable& getProperties() const override;
    EnvironmentProp* clone() const override;
    const char* className() const override;
    // Owners, then the sound of its type.
    void postLoad() override;

    // Joins the level's mEnvironment, which is stepped whatever the handled flag says.
    void registerWithScene() override;
    // "Forward" from a random frame, so props of one kind do not move in step.
    void start() override;
    void stop() override;
    // The sound of its type, once its delay after a loop has run out.
    void update() override;
    void stepForward() override;
    void stepBackward() override;
    // A looping animation wrapped: the sound stops and is armed again.
    void onAnimationEnded(Event event);

    std::int32_t type = 0;  // 1 frog, 2 fish, anything else silent
    std::shared_ptr<SoundBase> frog_sound;
    float frog_delay = 0.0f;
    SoundCue mFrog;
    std::shared_ptr<SoundBase> fish_sound;
    float fish_delay = 0.0f;
    SoundCue mFish;

private:
    SoundBase* typeSound() const;
    Announcer* mSubscribedSprite = nullptr;
};
