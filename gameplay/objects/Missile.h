// A projectile fired by a MissileSpawner: one cell per forward turn in its spawner's direction,
// through portals, pushing boxes, and it vanishes when blocked. Each backward turn retraces its
// last move; run back past its firing it waits inside the spawner until time comes forward
// again. Three logs, one entry per turn, rebuild its history on undo. Only spawners make
// missiles, at run time; level files never hold them.
#pragma once
#include "scene/GridEntity.h"

#include <vector>

class Graphic;
class MissileSpawner;

class Missile : public GridEntity {
public:
    static constexpr const char* kClassName = "Missile";

    Missile* clone() const override;
    const char* className() const override;

    // History (once), the tag "Missile" and its sprite (once).
    void initialize() override;
    // Base scale, glide target; joins the level's missile list.
    void registerWithScene() override;
    // Subscribes its undo to the level's player.
    void lateStart() override;
    // Clears the history, restores the base layer, leaves the player's undo.
    void stop() override;
    // Glide and portal spin.
    void update() override;
    // The grid move of this turn's decision.
    void afterStep() override;
    // The forward move along `direction`.
    bool tryMove(Vector2 direction) override;
    void stepForward() override;
    void stepBackward() override;

    // The backward move along the recorded direction.
    bool stepBack(Vector2 recorded);
    // Every decision ends here: history, claimed cell, handled flag; answers the verdict.
    bool arriveAt(Vector2 cell, bool accepted, Vector2 direction, bool forward);
    bool canExitPortal(Vector2 exitPortalCell, Vector2 direction);
    bool canExitPortalBack(Vector2 exitPortalCell, Vector2 direction);
    bool isMissileAt(Vector2 cell) const;
    void onUndo(Event event);
    // Turns a picture drawn facing right to face `direction` (a spawner's, a missile's).
    static void face(Graphic* picture, Vector2 direction);

    std::vector<Vector2> mCellLog;       // the cell at each logged turn
    // The record added, (1, 1) for a record removed, or (2, 2) for a turn that kept the history
    // as it was (a backward move that was blocked).
    std::vector<Vector2> mDirectionLog;
    std::vector<bool> mVisibleLog;
    // Per logged turn: whether the missile was seen when the turn began, which its undo gives
    // back (a backward move keeps what it showed, so the newest record's flag can differ).
    std::vector<bool> mShownLog;
    // Per logged turn: it began by dropping the record the missile waited on in its spawner.
    std::vector<bool> mLeftSpawnerLog;
    MissileSpawner* mSpawner = nullptr;
    Vector2 mDirection;
    bool mActive = true;                 // takes part in time steps
    Vector2 mSpawnCell;
    bool mRelayerPending = false;
    bool mLeavingSpawner = false;        // this turn's step dropped the waiting record
    bool mLastMoveResult = false;
    float mMoveTimer = 0.0f;
    bool mTeleportStart = false;
    bool mTeleporting = false;
    bool mPortalSpin = false;
    Vector2 mPortalEntryPosition;
    Vector2 mPortalExitPosition;
    Vector2 mPortalExitCell;

private:
    enum class Rule { Forward, Backward };
    // The first vote of the cell's entities: 1 yes, 0 no, -1 none; `committed` when a portal
    // carried the missile on (the move is then already made).
    int cellVote(Vector2 target, Vector2 direction, Rule rule, bool entering, bool& committed, int depth);
    // The claimed-cell and box test of a cell nobody voted on.
    bool freeCellAllows(Vector2 target, Vector2 direction, Rule rule);
    // The grid move of boxes this missile pushed.
    void settlePushedBoxes();
    bool exitPortal(Vector2 exitPortalCell, Vector2 direction, Rule rule, int depth);
    void pushHistoryRecord(Vector2 direction, bool visible);
    void logTurn(Vector2 cell, Vector2 direction, bool visible);
    Vector2 cellWorld(Vector2 cell) const;

    Entity* mUndoSource = nullptr;
};
