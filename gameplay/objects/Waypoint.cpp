/*
 * A tagged marker that opts out of row layering; its play-time draw is empty, so the graphic shows
 * only through drawInEditor, which accepts a missing one.
 */
#include "gameplay/objects/Waypoint.h"

#include "data/TypeRegistry.h"
#include "graphics/Graphic.h"

namespace {

const TypeRegistration<Waypoint> gWaypointType(TypeFamily::Entity);

} // namespace

Waypoint::Waypoint() {
    dynamicLayer = false;
}

Waypoint* Waypoint::clone() const {
    return new Waypoint();
}

const char* Waypoint::className() const {
    return kClassName;
}

void Waypoint::initialize() {
    addTag("Waypoint");
}

void Waypoint::drawInEditor() {
    if (graphic)
        graphic->draw();
}
