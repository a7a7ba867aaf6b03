// The level's exit. The player may step onto it unless a box or a wall shares its cell; doing
// so plays the goal sound and, after the player's arrival animation, opens the level-complete
// window for the next level. Its sprite turns one way while time runs forward and the other
// way while it runs backward.
#pragma once
#include "scene/GridEntity.h"

#include <memory>
#include <string>
#include <vector>

class SoundBase;

class Goal : public GridEntity {
public:
    static constexpr const char* kClassName = "Goal";

    ~Goal() override;

    // The Entity rows, then "levelToLoad", "volume", "sound", "secondSound", "secondSoundDelay".
    static const PropertyTable& properties();
    const PropertyTable& getProperties() const override;
    Goal* clone() const override;
    const char* className() const override;
    // Owners; the second sound is always GlobalData "End_Point"; loads both sounds. A
    // levelToLoad that is no level name (a path, "..", a control character, too long) moves to
    // mRefusedLevel, so the level still ends and leads nowhere.
    void postLoad() override;

    void initialize() override {}
    // Tag "Goal"; the glide target is where it stands.
    void registerWithScene() override;
    // Follows the level's EventTimeDirection.
    void start() override;
    void stop() override;
    void lateStart() override {}
    // Turns the sprite; plays the second sound once its delay has passed.
    void update() override;
    void afterStep() override {}
    // Its graphic loads itself when read.
    void loadGraphics() override {}

    // Whether the player may step on; when it may, the goal sound plays and the second is armed.
    // `leaving`: entities of the cell that move out in this turn (boxes just pushed off it).
    bool tryEnter(const std::vector<Entity*>& leaving = {});
    // The cell holds at most one entity, or none of its entities is a "Box" or "Wall"; those in
    // `leaving` are not counted.
    bool canEnter(Vector2 cell, const std::vector<Entity*>& leaving = {}) const;
    // Opens the level-complete window for levelToLoad (in a level scene only).
    void completeLevel();
    void onTurnDirection(Event event);

    std::string levelToLoad;
    float mSpinSpeed = -1.0f;          // radians per second: -1 after a forward step, +1 backward
    bool mSoundPlaying = false;
    float volume = 0.0f;               // stored only
    std::shared_ptr<SoundBase> sound;
    bool mSecondSoundPlaying = false;
    std::shared_ptr<SoundBase> secondSound;
    bool mSecondSoundPending = false;
    float secondSoundDelay = 0.0f;     // seconds of scaled frame time
    float mSecondSoundTimer = 0.0f;
    std::string mRefusedLevel;         // the levelToLoad the data gave and postLoad refused

private:
    Scene* mSubscribedScene = nullptr;  // where start subscribed
};
