// A gap in the floor: tagged "Hole" while open; a box that drops in turns the tag into
// "FilledHole" and back when it leaves. Not time-bound, so it never takes a time step.
#pragma once
#include "scene/GridEntity.h"

class Hole : public GridEntity {
public:
    static constexpr const char* kClassName = "Hole";

    Hole();

    Hole* clone() const override;
    const char* className() const override;
    // Owners of graphic and mask, then initialize once more, so a loaded hole carries its tag
    // twice (tag tests use hasTag; removing a tag removes every copy).
    void postLoad() override;
    void initialize() override;
};

// Owners of graphic and mask, then the entity's own initialize: the post-load of holes and
// walls (and of the plates and spawners built later).
void postLoadAndInitialize(Entity& entity);
