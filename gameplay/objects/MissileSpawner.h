// Counts the level's turns and fires a Missile on every new turn that is a multiple of its
// "stepsInterval". Only a turn higher than any reached before fires, so walking back and forth
// fires nothing new while the missiles themselves rewind. Undo restores the counters from its
// logs; a missile un-fired by undo is fired again, as the same object, when its turn comes.
#pragma once
#include "scene/GridEntity.h"

#include <vector>

class Missile;

class MissileSpawner : public GridEntity {
public:
    static constexpr const char* kClassName = "MissileSpawner";

    // Deletes its missiles (taking any still in a scene out of it first).
    ~MissileSpawner() override;

    // The Entity rows, then "missileDirection", "stepsInterval".
    static const PropertyTable& properties();
    const PropertyTable& getProperties() const override;
    MissileSpawner* clone() const override;
    const char* className() const override;
    // Owners, then initialize once more.
    void postLoad() override;

    void initialize() override;
    void registerWithScene() override;
    void lateStart() override;
    void stop() override;
    void stepForward() override;
    void stepBackward() override;
    void onUndo(Event event);

    // stepsInterval, but at least 1: an interval of 0 divided the turn count by zero.
    std::int32_t interval() const;

    std::vector<Vector2> mStepLog;        // (0, 0) forward, (1, 1) backward; only its length counts
    std::vector<std::int32_t> mTurnLog;
    std::vector<std::int32_t> mHighestTurnLog;
    std::vector<Missile*> mMissiles;      // owned, in firing order
    Vector2 missileDirection{1.0f, 0.0f};
    std::int32_t mTurn = 0;
    std::int32_t stepsInterval = 4;
    std::int32_t mHighestTurn = 0;

private:
    void fire(std::size_t index);
    void logTurn(Vector2 marker);

    Entity* mUndoSource = nullptr;
};
