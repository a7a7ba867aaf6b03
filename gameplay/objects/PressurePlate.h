// A switch on the floor: while a box or the player stands on it, the door it names is open;
// released, the door closes unless its doorway is occupied. Each forward turn records whether
// it was pressed; a backward turn restores the previous turn's state (kept pressed while
// something stands on it). Two logs, one entry per turn, rebuild that history on undo.
#pragma once
#include "scene/GridEntity.h"

#include <memory>
#include <string>
#include <vector>

class SoundBase;

class TrailSystem;

class PressurePlate : public GridEntity {
public:
    static constexpr const char* kClassName = "PressurePlate";

    // Deletes its trail; its sounds stay loaded in the cache for the others that share them.
    ~PressurePlate() override;

    // The Entity rows, then "entToInteractID", the sounds, "volume", the eight trail rows and
    // the ring rows with their "_SEPARATOR_" rows.
    static const PropertyTable& properties();
    const PropertyTable& getProperties() const override;
    PressurePlate* clone() const override;
    const char* className() const override;
    // Owners, initialize once more, then loads the four sounds.
    void postLoad() override;

    // History (once) and the tag "PressurePlate".
    void initialize() override;
    // Joins the level's plate list.
    void registerWithScene() override;
    void start() override;
    // Finds its door; subscribes its undo to the level's player.
    void lateStart() override;
    // Clears the history, restores the base layer, leaves the player's events.
    void stop() override;
    // The continuous ring's delay.
    void update() override;
    void stepForward() override;
    void stepBackward() override;

    // Something that holds a plate down stands on its cell ("Box" or "Player").
    bool isPressedNow() const;
    void recordTurn(bool pressed);
    void rewindTurn(bool pressedNow);
    void onUndo(Event event);
    // The door takes the undone state once every object has undone its own turn.
    void onTurnEnded(Event event);
    // Applies a door state left by an undo; nothing when none is waiting.
    void settleUndo();
    void playRingSound();

    std::int32_t mSeparatorValue = 0;
    Entity* mTargetDoor = nullptr;      // the entity named by entToInteractID
    std::vector<bool> mPressedLog;      // pressed state after each turn, newest last
    std::vector<bool> mBackwardLog;     // whether that turn went backward
    std::int32_t entToInteractID = 0;
    std::shared_ptr<SoundBase> steppedSnd;
    std::shared_ptr<SoundBase> liftedSnd;
    std::shared_ptr<SoundBase> ringOnceSnd;
    std::shared_ptr<SoundBase> ringContinousSnd;
    float ringContinousSnd_delay = 2.0f;
    bool mRingPlaying = false;
    bool mRingPending = false;          // set by the trail when it shows its first ring
    float mRingTimer = 0.0f;
    bool mLastPressed = false;          // the state last applied to the door
    float volume = 0.25f;               // stored only
    TrailSystem* mTrail = nullptr;      // owned: made at every start, deleted once out of the scene
    std::string trailSpriteName = "PressurePlateVFX_SS";
    Vector4 trailColor{0.5f, 0.3f, 0.1f, 0.8f};
    Vector4 trailSteppedColor{0.0f, 1.0f, 1.0f, 1.0f};
    Vector2 trailOriginalScale{30.0f, 24.0f};
    Vector2 trailOffsetScale{15.0f, 15.0f};
    Vector2 trailOffsetPos{-3.0f, 16.0f};
    Vector2 trailSteppedOffsetPos{-3.0f, 5.0f};
    float trailVisibleNum = 5.0f;

private:
    class Door* door() const;
    // A new record of the state, the door following it, and the turn logged.
    void recordPressed(bool pressed, bool backward);
    void logState(bool pressed, bool backward);
    void playStateSound(bool pressed);
    void playStateAnimation(bool pressed);
    // Replaces the history by one record per flag, each at the plate's cell.
    void rebuildHistory(const std::vector<bool>& flags);

    Entity* mUndoSource = nullptr;      // the player lateStart subscribed to
    bool mUndoPending = false;          // an undo left a door state to apply
    bool mUndoState = false;
};
