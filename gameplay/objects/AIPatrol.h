// A walker that goes one cell per turn along its direction and turns where it stands on a
// Waypoint, looking along the four directions for the next one. Walls, open holes and boxes
// stop it. A forward turn walks along its direction, a backward turn against it. It steps on
// the level's EventTimeDirection, which the level announces once after every turn's step;
// nothing of it is undone.
#pragma once
#include "scene/GridEntity.h"

#include <cstdint>

class AIPatrol : public GridEntity {
public:
    static constexpr const char* kClassName = "AIPatrol";

    AIPatrol* clone() const override;
    const char* className() const override;

    // Tags; the glide target is where it stands.
    void initialize() override;
    // Listens to the level's turns.
    void start() override;
    void stop() override;
    // Glides toward mPatrolTarget.
    void update() override;
    bool tryMove(Vector2 direction) override;
    void placeOnCell(Vector2 cell, Vector2 direction) override;
    // One step of the turn held in mTurnDirection (the argument is not used).
    void stepToWaypoint(Vector2 waypoint) override;
    // Turns toward the next waypoint in line; false when none is found.
    bool chooseDirectionAtWaypoint();
    // A turn was stepped: its direction becomes the patrol's and its sprite's, then one step.
    void onTimeDirection(Event event);

    Vector2 mPatrolTarget;
    Vector2 mPatrolDirection{1.0f, 0.0f};
    std::uint8_t mTurnOrder = 0;

private:
    bool hasWaypointAt(Vector2 cell) const;

    Scene* mSubscribedScene = nullptr;
};
