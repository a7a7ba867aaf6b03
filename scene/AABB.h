// An axis-aligned box mask: half-extents around the owner's position plus the mask's offset,
// recomputed every frame. Picking uses it; a non-collidable owner's box holds no point.
#pragma once
#include "scene/CollisionMask.h"

class AABB : public CollisionMask {
public:
    static constexpr const char* kClassName = "AABB";

    AABB();
    AABB(Entity* owner, Vector2 offset);

    // The mask's rows, then "minimumPoint", "maximumPoint", "width", "height".
    static const PropertyTable& properties();
    const PropertyTable& getProperties() const override;
    Serializable* clone() const override;
    const char* className() const override;

    void updateBounds() override;
    bool hasShape() const override { return true; }
    // Edges included; false while the owner is not collidable.
    bool containsPoint(Vector2 point) const override;
    // Overlapping now, or meeting within this frame while the other moves relative to this one
    // (the relative velocity is the other's offset minus this one's).
    bool intersects(const CollisionMask& other) const override;

    Vector2 minimumPoint;
    Vector2 maximumPoint;
    std::int32_t width = 0;   // half-extents
    std::int32_t height = 0;
};
