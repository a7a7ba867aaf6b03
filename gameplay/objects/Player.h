// The walker the user moves over the level, one cell per accepted move. Held arrow keys (or
// W, A, S, D) become move attempts decided by the votes of the target cell's entities (boxes
// are pushed, walls, closed doors and open holes refuse, goals are entered, portals lead on);
// an accepted move asks the level for one time step, forward for right or up, backward for
// left or down. 'Z' starts the level-wide undo (EventUndo, then EventTurnEnded, on the player).
// It glides between cells, plays its walk, fall, idle and level-end animations, and ends the
// level through the goal once its "NextLevel" animation has played.
#pragma once
#include "scene/GridEntity.h"

#include <memory>
#include <string>
#include <vector>

class AnimatedSprite;
class Goal;
class GridScene;
class SoundBase;

class Player : public GridEntity {
public:
    static constexpr const char* kClassName = "Player";

    Player();
    // Releases the step sound.
    ~Player() override;

    // The Entity rows, then "sound", "volume", "frequency".
    static const PropertyTable& properties();
    const PropertyTable& getProperties() const override;
    Player* clone() const override;
    const char* className() const override;
    // Owners of graphic and mask; loads the step sound.
    void postLoad() override;

    void initialize() override;
    // Subscribes keys, animation ends and its own undo; becomes the level's player.
    void start() override;
    void stop() override;
    // Glide, portal spin and jump, level end, idle animations.
    void update() override;
    // The move rule; answers whether the move was accepted.
    bool tryMove(Vector2 direction) override;

    // The exit test behind a portal whose partner stands on `exitPortalCell`; commits on success.
    bool tryPortalExit(Vector2 exitPortalCell, Vector2 direction);
    // Claims the cell; on acceptance counts, records and moves the player. Answers the verdict.
    bool commitMove(Vector2 targetCell, bool accepted, Vector2 direction);
    // Right or up: time forward (0); left or down: backward (1); other directions change nothing.
    void setFacingAndTimeDirection(Vector2 direction);
    void playWalkAnimation(Vector2 direction);
    void playFallAnimation(Vector2 direction);

    void onKey(Event event);
    // The oldest press kept while no move could be taken, once one can (the move delay has run
    // out): the level calls it after its update, where held keys make their attempts.
    void takeKeptPress();
    // EventUndo, then EventTurnEnded on the player, then the level's deadlock reset.
    void undoLastMove();
    void onAnimationFinished(Event event);
    void onLevelEndAnimationFinished(Event event);
    // Takes back the last accepted move of the player itself.
    void onUndo(Event event);

    // The graphic as an animated sprite, or null.
    AnimatedSprite* sprite() const;

    bool mInputEnabled = true;        // keys are taken
    bool mIdleTimerRunning = true;    // mIdleTimer advances
    bool mReady = true;               // set by every update, cleared by every move attempt
    std::vector<std::string> mIdleAnimations;
    bool mRelayerPending = false;     // the layer follows the row at the next arrival
    float mIdleTimer = 0.0f;
    std::int32_t mIdleIndex = 0;
    bool mIdleAnnounced = false;      // EventPlayerAnimation (idle) sent since the last walk
    float volume = 0.0f;              // stored only
    float frequency = 1.0f;           // stored only
    std::shared_ptr<SoundBase> sound; // the step sound
    std::vector<Vector2> mPositionHistory;  // the cell each accepted move left, newest last
    bool mNoClip = false;             // every move is accepted
    float mMoveTimer = 0.0f;          // seconds since the last move attempt
    float mMoveDelay = 0.35f;         // least time between two attempts
    bool mFalling = false;            // a fall animation plays
    bool mGlideToCell = false;        // after the border, glide on to mCellTarget
    Vector2 mCellTarget;              // world position of the target cell's centre
    bool mTeleporting = false;        // gliding into the entry portal
    bool mPortalSpin = false;         // spinning through a portal
    Vector2 mTeleportPosition;        // where the player reappears at the exit portal
    Vector2 mTeleportTarget;          // glide target right after that jump
    bool mLevelEnding = false;        // "NextLevel" plays; no more moves
    Goal* mReachedGoal = nullptr;     // the goal entered by an accepted move
    std::int32_t mMoveCount = 0;      // +1 per accepted move, -1 per undone move
    float mIdleDelay = 12.0f;
    bool mIdlePlaying = false;
    float mBaseAngle = 0.0f;          // the sprite's angle at start, restored by an undo
    // Move keys (and 'Z' after them) pressed while no move could be taken, oldest first.
    std::vector<int> mKeptPresses;
    static constexpr std::size_t kMaxKeptPresses = 32;

private:
    GridScene* level() const;
    // Ready and the move delay has run out.
    bool mayAttemptMove() const;
    void keepPress(int code);
    bool portalExit(Vector2 exitPortalCell, Vector2 direction, std::vector<const Entity*>& portalsMet);
    // Ends a glide or portal passage at once (an undo jumped the player back).
    void stopGliding();
    // The portal spin ends with the sprite's own angle and width.
    void endPortalSpin();
    void announceCue(std::int32_t cue);
    void playNamed(const std::string& name);
};
