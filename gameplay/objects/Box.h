// A box the player pushes one cell at a time. It pushes a row of boxes ahead of it, is stopped
// by walls, closed doors and claimed cells, passes through portals and drops into a hole,
// which then becomes floor. It is bound to time: a push right or up happens only in a forward
// turn and a push left or down only in a backward one, so a forward turn adds one record to
// its history (the push, or a still record) and a backward turn consumes one (rewinding along
// it when nothing else moved the box). Three undo logs, one entry per turn, rebuild that
// history when the player undoes a move.
#pragma once
#include "scene/GridEntity.h"

#include <cstdint>
#include <memory>
#include <vector>

class SoundBase;

class TrailSystem;

class Box : public GridEntity {
public:
    static constexpr const char* kClassName = "Box";

    // Unloads and releases its sounds.
    ~Box() override;

    // The Entity rows, then "pushSnd", "volume", "_SEPARATOR_", "box_dropSnd", "box_dropSnd_delay".
    static const PropertyTable& properties();
    const PropertyTable& getProperties() const override;
    Box* clone() const override;
    const char* className() const override;
    // Owners, initialize, then loads both sounds.
    void postLoad() override;

    // History (once) and the tag "Box".
    void initialize() override;
    // Base scale and angle, glide target; joins the level's box list.
    void registerWithScene() override;
    // Makes this play's trail (queued in the level) from the box's history.
    void start() override;
    // Subscribes its undo to the level's player.
    void lateStart() override;
    // Clears the history, restores the base layer, leaves the player's undo.
    void stop() override;
    // Glide, portal passage, drop-sound delay.
    void update() override;
    // The box, then its trail's idle ring while it has one.
    void draw() override;
    // Two parts: the box, then the ring, which is kept only while it is not shown (the ring is
    // one sprite the boxes share, placed and animated as each draws it).
    std::size_t keptParts() const override { return 2; }
    KeptDraw keptDraw(DrawKey& key, std::size_t part) const override;
    bool drawBounds(const std::int32_t viewport[4], std::int32_t bounds[4], std::size_t part,
                    bool narrow) const override;
    void drawPart(std::size_t part) override;
    bool showsRing() const;
    // The grid move of this turn's decision.
    void afterStep() override;
    // The push rule: whether the box (and any row it pushes) moved.
    bool tryMove(Vector2 direction) override;
    // A still record.
    void stepForward() override;
    // Rewinds along the newest record.
    void stepBackward() override;
    // Asked by a rewinding box of each box in the cell it rewinds into.
    bool resolveAfterMove() override;

    void onUndo(Event event);

    // The forward exit test behind a portal whose partner stands on `partnerCell`.
    bool tryPortalExit(Vector2 partnerCell, Vector2 direction);
    bool tryPortalExitBack(Vector2 partnerCell, Vector2 direction);
    bool tryMoveBack(Vector2 direction);
    // Every move decision ends here: claims the cell, marks the box handled, answers ok.
    bool commitMove(Vector2 cell, bool ok, Vector2 direction);
    Vector2 pushLogDirection(Vector2 direction) const;  // the undo log's entry for a push
    // A "Box" or "Player" stands on the cell, or a mover claimed it.
    bool isCellOccupied(Vector2 cell) const;
    Entity* getBoxAt(Vector2 cell) const;
    void checkFillHole(Vector2 cell);
    void checkLeaveHole();
    void fillHole(Entity* hole);
    void leaveHole(Entity* hole);
    void logInHole();
    void playPushSound();
    void playDropSound();

    TrailSystem* mTrail = nullptr;  // owned: made at every start, deleted once out of the scene

    std::vector<Vector2> mCellLog;       // undo log: the cell at the start of each logged turn
    std::vector<Vector2> mDirectionLog;  // the history record's direction, or the pop marker (1, 1)
    std::vector<bool> mInHoleLog;        // tagged "BoxInHole" at the start of that turn
    Entity* mHole = nullptr;             // the hole last dropped into, not owned
    bool mLayerRefreshPending = false;
    bool mLastMoveResult = false;        // this frame's answer, given again when asked twice
    std::shared_ptr<SoundBase> pushSnd;
    bool mPushPlaying = true;
    float volume = 0.25f;                // stored only
    std::int32_t mSeparatorValue = 0;
    float mMoveTimer = 0.0f;             // scaled seconds since the last move decision
    float mTeleportDelay = 0.1f;         // each half of the portal passage
    bool mTeleportStart = false;
    bool mTeleporting = false;
    bool mTeleportSpin = false;
    float mBaseAngle = 0.0f;
    Vector2 mPortalEntryPosition;
    Vector2 mPortalExitPosition;
    Vector2 mPortalExitCell;
    std::shared_ptr<SoundBase> box_dropSnd;
    float box_dropSnd_delay = 0.0f;      // unscaled seconds between filling a hole and its sound
    bool mDropPlaying = false;
    bool mDropPending = false;
    float mDropTimer = 0.0f;
    std::shared_ptr<SoundBase> mPortalSound;  // the level's portal sound, found once
    bool mPortalSoundSearched = false;

private:
    // One entry in each undo log; the log direction of a push d is computed by the caller.
    void logTurn(Vector2 cell, Vector2 direction);
    void pushState(Vector2 direction);
    void pushStateNoDirection();
    // Pops the newest history record.
    void dropNewestRecord();
    // The verdicts of the grid cell's entities for a move into `target`; false when one refuses.
    // Sets `portalPassed` when the box went on through a portal (the caller answers true at once)
    // and `anyVerdict` when some entity gave one.
    enum class Rule { Push, Rewind };
    bool cellVerdicts(Vector2 target, Vector2 direction, Rule rule, bool& anyVerdict, bool& portalPassed,
                      std::vector<const Entity*>& portalsMet);
    bool portalExit(Vector2 partnerCell, Vector2 direction, Rule rule, std::vector<const Entity*>& portalsMet);
    // The verdict of a wall or of a box in a hole standing in `target` (the same for every move
    // rule); false when the entity is neither.
    bool standingVerdict(Entity& entity, Vector2 target, Vector2 direction, bool& allTrue);
    // The chain of boxes standing in `target` this frame: false when one of them stays in the way.
    bool chainAllows(Vector2 target, Vector2 direction, Rule rule);
    bool rewindFrom(Vector2 direction, std::vector<const Entity*>& portalsMet);
    bool pushTo(Vector2 direction, std::vector<const Entity*>& portalsMet);
    void startPortalPassage(const Entity& entryPortal);
    void playPortalSound();
    // Keeps the replayed history in step with the newest log entry: applies it, or takes back
    // the newest entry, whose direction was `direction`.
    void replayNewestEntry();
    void revertReplayed(Vector2 direction);
    // The replayed history again from the whole logs (when they are out of step).
    void replayWholeLog();
    Entity* mUndoSource = nullptr;   // the player whose EventUndo lateStart subscribed to
    bool mDeciding = false;          // a move decision of this box is under way
    bool mLoggedThisTurn = false;    // the undo logs hold this turn's entry already
    bool mStillRecordThisTurn = false;  // this turn's step pushed a still record
    // The history the undo logs describe (each entry pushes a record, each pop marker takes the
    // newest off), kept as the logs grow so that an undo need not replay every logged turn: a
    // stack linked through the log entries that pushed its records.
    std::vector<std::int32_t> mReplayLinks;  // per log entry: the stack's top before it (-1 empty)
    std::int32_t mReplayTop = -1;            // the log entry of the newest record, -1 none
    std::size_t mReplayDepth = 0;            // records on the stack
    // How many of the oldest history records are, field for field, those an undo would rebuild
    // from the replayed history: an undo keeps them and remakes only the rest.
    std::size_t mRecordsAsReplayed = 0;
};

// The log direction of a push: the reverse of d, except the pop marker for left and down.
Vector2 boxLogDirection(Vector2 direction);
