// A freely walking avatar for scenes built from data: it moves in whole units, faster the longer
// an arrow key (or W, A, S, D) is held, is stopped by entities tagged "Wall" or "Door" (sliding
// along them on the free axis), drags the scene's camera along and, like the grid player, turns
// the scene's time forward while it walks right or up and backward while it walks left or down.
// Made only by the entity registry from a level file; the level-select map does not use it.
#pragma once
#include "scene/Entity.h"

class OverworldPlayer : public Entity {
public:
    static constexpr const char* kClassName = "OverworldPlayer";
    // The longest frame one update walks; a longer one (a stall, a breakpoint) counts as this,
    // instead of thousands of unit steps each asking the scene for its obstacles.
    static constexpr float kLongestStep = 0.1f;

    OverworldPlayer() = default;

    // Entity's rows, then "speed", "accel", "maxSpeed".
    static const PropertyTable& properties();
    const PropertyTable& getProperties() const override;
    OverworldPlayer* clone() const override;
    const char* className() const override;

    // Tags itself "Player" and plays "Idle" forward on an animated graphic.
    void start() override;
    void stop() override;
    // Walks by the held keys; nothing outside a scene.
    void update() override;

    float mBaseSpeed = 200.0f;  // restored when standing still or past maxSpeed
    float maxSpeed = 400.0f;
    float speed = 200.0f;
    float accel = 10.0f;        // speed gained per second of walking

private:
    // Half extents of an entity's box: its graphic's scale, else its collision mask's, else none.
    static Vector2 extentOf(const Entity& entity);
    bool overlapsAny(Vector2 at, const std::vector<Entity*>& obstacles, const Entity*& hit) const;
};
