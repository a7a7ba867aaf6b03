// A placeholder mask that level files may attach: it has a shape (so it updates and draws in
// the debug view) but holds no point and overlaps nothing, so its entity is never picked.
#pragma once
#include "scene/CollisionMask.h"

class Polygons : public CollisionMask {
public:
    static constexpr const char* kClassName = "Polygons";

    Polygons();

    // The CollisionMask table unchanged.
    static const PropertyTable& properties();
    const PropertyTable& getProperties() const override;
    Serializable* clone() const override;
    const char* className() const override;

    bool hasShape() const override { return true; }
};
