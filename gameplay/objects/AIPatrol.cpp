/*
 * Turn events drive the logic, frame updates the picture. A turn event stores the direction, picks
 * a heading if the patrol stands on a waypoint, and moves it on the grid at once through tryMove
 * and placeOnCell; update then closes the gap between position and mPatrolTarget. mPatrolDirection
 * is kept in the forward sense, so backward turns negate it both when reading and when storing it.
 * start needs a scene to subscribe to.
 */
#include "gameplay/objects/AIPatrol.h"

#include "core/Engine.h"
#include "data/TypeRegistry.h"
#include "graphics/Graphic.h"
#include "scene/Grid.h"
#include "scene/Scene.h"

namespace {

const TypeRegistration<AIPatrol> gAIPatrolType(TypeFamily::Entity);

} // namespace

AIPatrol* AIPatrol::clone() const {
    return new AIPatrol();
}

const char* AIPatrol::className() const {
    return kClassName;
}

void AIPatrol::initialize() {
    addTag("AIPatrol");
    for (const char* tag : {"Waypoint", "Wall", "Box", "Hole"})
        mInteractTags.emplace_back(tag);
    // Keeps update still until the first step sets another target.
    mPatrolTarget = position;
}

void AIPatrol::start() {
    // Its own update never sees a turn: the level sets its direction back to idle before the
    // entities update. The event after each step carries the turn's direction instead.
    if (scene && !mSubscribedScene) {
        scene->subscribe(EventTimeDirection, this, &AIPatrol::onTimeDirection);
        mSubscribedScene = scene;
    }
}

void AIPatrol::stop() {
    GridEntity::stop();
    // Unsubscribes from the remembered scene, whatever `scene` holds by now; clearing it lets a
    // later start subscribe again.
    if (mSubscribedScene) {
        mSubscribedScene->unsubscribe(EventTimeDirection, this);
        mSubscribedScene = nullptr;
    }
}

void AIPatrol::onTimeDirection(Event event) {
    const std::int32_t direction = event.timeDirection.direction;
    if (direction != 0 && direction != 1)
        return;
    mTurnDirection = direction;
    if (graphic)
        graphic->mTimeFlag = direction;
    stepToWaypoint(Vector2());
}

void AIPatrol::update() {
    Entity::update();
    if (Vector2::isEqual(position, mPatrolTarget))
        return;
    // The time scale counts twice: a 0.016 s frame gives 0.16 at scale 1 and 0.64 at scale 2.
    const float k = gEngine ? static_cast<float>(gEngine->mTimeScale *
                                                 static_cast<float>(gEngine->mDeltaTime * gEngine->mTimeScale)) * 10.0f
                            : 0.0f;
    // At most the whole way: a long frame used to carry the patrol past its cell.
    position = glideToward(position, mPatrolTarget, k);
}

bool AIPatrol::hasWaypointAt(Vector2 cell) const {
    Grid* levelGrid = scene ? scene->getGrid() : nullptr;
    if (!levelGrid)
        return false;
    for (Entity* entity : levelGrid->getEntitiesAt(cell))
        if (hasTag("Waypoint", entity->tags))
            return true;
    return false;
}

void AIPatrol::stepToWaypoint(Vector2) {
    // With no further waypoint in line the patrol stands still this turn and keeps its direction.
    if (hasWaypointAt(gridPos) && !chooseDirectionAtWaypoint())
        return;
    const Vector2 walk = mTurnDirection == 0 ? mPatrolDirection : Vector2(-mPatrolDirection.x, -mPatrolDirection.y);
    tryMove(walk);
}

bool AIPatrol::chooseDirectionAtWaypoint() {
    // A zero direction would keep the scan below on one cell.
    if (Vector2::isEqual(mPatrolDirection, Vector2()))
        return false;
    const bool forward = mTurnDirection == 0;
    const Vector2 c = forward ? mPatrolDirection : Vector2(-mPatrolDirection.x, -mPatrolDirection.y);
    // Ahead, the two sides, then back: (1, 0) tries (1, 0), (0, -1), (0, 1), (-1, 0). Walls do not
    // end a scan; tryMove meets them later.
    const Vector2 candidates[] = {c, Vector2(-c.y, -c.x), Vector2(c.y, c.x), Vector2(-c.x, -c.y)};
    for (const Vector2& d : candidates) {
        Vector2 cell = gridPos;
        while (true) {
            cell = cell + d;
            if (hasWaypointAt(cell)) {
                // Going backward with (0, 1) found, (0, -1) is stored, and stepToWaypoint negates
                // it back to (0, 1).
                mPatrolDirection = forward ? d : Vector2(-d.x, -d.y);
                return true;
            }
            if (!isInsideGrid(cell))
                break;
        }
    }
    return false;
}

bool AIPatrol::tryMove(Vector2 direction) {
    const Vector2 target = gridPos + direction;
    bool allowed = isInsideGrid(target);
    if (allowed && scene) {
        for (Entity* entity : scene->getEntitiesAt(target)) {
            const std::vector<std::string>& entityTags = entity->tags;
            // A hole filled by a box passes, since Box::fillHole takes away both the "Hole" and
            // the "Box" tag.
            if (hasTag("Wall", entityTags) || hasTag("Hole", entityTags) || hasTag("Box", entityTags)) {
                allowed = false;
                break;
            }
        }
    }
    if (!allowed) {
        onMoveBlocked();
        return false;
    }
    placeOnCell(target, direction);
    return true;
}

void AIPatrol::placeOnCell(Vector2 cell, Vector2) {
    Grid* levelGrid = scene ? scene->getGrid() : nullptr;
    if (!levelGrid)
        return;
    // The cell must not be negative, as the conversion to unsigned would be undefined; tryMove
    // checks the grid's bounds first.
    const auto column = static_cast<std::uint32_t>(cell.x);
    const auto row = static_cast<std::uint32_t>(cell.y);
    levelGrid->moveEntity(this, column, row);
    mPatrolTarget = levelGrid->cellToWorld(column, row);
}
