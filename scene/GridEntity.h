// An entity that lives in one cell of its scene's grid. By default it derives its draw layer
// from its row (base layer + 10 x row), so objects lower on the screen draw over those above.
// Every puzzle object, the trails and most scenery are grid entities.
#pragma once
#include "scene/Entity.h"

#include <string>
#include <vector>

class GridEntity : public Entity {
public:
    static constexpr const char* kClassName = "GridEntity";

    GridEntity();

    GridEntity* clone() const override;
    const char* className() const override;

    // With dynamicLayer: the layer goes back to the base layer (a plain store).
    void stop() override;
    // With dynamicLayer the value is the base layer; otherwise as Entity.
    void setLayer(std::uint32_t value) override;

    // A rewinding box asks this of each box in the cell it rewinds into.
    virtual bool resolveAfterMove() { return false; }
    // mBaseLayer := base, then the layer base + 10 x row.
    virtual void setBaseLayer(std::uint32_t base);
    virtual void placeOnCell(Vector2 cell, Vector2 direction) {
        static_cast<void>(cell);
        static_cast<void>(direction);
    }
    virtual void stepToWaypoint(Vector2 waypoint) { static_cast<void>(waypoint); }
    // The player and the patrol call it when a move is refused.
    virtual void onMoveBlocked() {}

    // Whether the cell lies inside the scene's grid.
    bool isInsideGrid(Vector2 cell) const;
    // The scene's frame entities whose gridPos is exactly the cell, in list order.
    std::vector<Entity*> getEntitiesAtCell(Vector2 cell) const;
    // Fills the head of the newest history record with position and gridPos.
    void writeStateHead();

    std::vector<std::string> mInteractTags;  // what the kind meets; nothing consults it
    Vector2 mBaseScale{50.0f, 0.0f};         // a graphic scale to restore
    Vector2 mTargetCell;                     // the cell a move is heading for
    std::uint32_t mBaseLayer = 0;            // the layer chosen in data
};
