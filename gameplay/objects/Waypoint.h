// A cell marker for the patrol walkers, tagged "Waypoint"; drawn only in the editor.
#pragma once
#include "scene/GridEntity.h"

class Waypoint : public GridEntity {
public:
    static constexpr const char* kClassName = "Waypoint";

    Waypoint();

    Waypoint* clone() const override;
    const char* className() const override;
    void initialize() override;
    // Nothing in play.
    void draw() override {}
    KeptDraw keptDraw(DrawKey&, std::size_t) const override { return KeptDraw::Still; }
    // The editor's view: the graphic when there is one.
    void drawInEditor() override;
};
