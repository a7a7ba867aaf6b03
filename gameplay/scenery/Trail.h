// Base of the pieces a trail lays over the grid (path pieces and plate rings): grid entities
// made and placed by their TrailSystem, never stored, never tagged, never colliding.
#pragma once
#include "scene/GridEntity.h"

class Trail : public GridEntity {
public:
    static constexpr const char* kClassName = "Trail";

    const char* className() const override { return kClassName; }
    // Re-layers the piece by the row it was just placed on.
    void afterStep() override { setBaseLayer(mBaseLayer); }
};
