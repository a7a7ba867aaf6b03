// An immovable obstacle, tagged "Wall"; it blocks while its isCollidable is set.
#pragma once
#include "scene/GridEntity.h"

class Wall : public GridEntity {
public:
    static constexpr const char* kClassName = "Wall";

    Wall* clone() const override;
    const char* className() const override;
    // As a hole's: a loaded wall carries "Wall" twice.
    void postLoad() override;
    void initialize() override;
    void registerWithScene() override;
    // Nothing moves a wall.
    bool tryMove(Vector2 direction) override;
};
