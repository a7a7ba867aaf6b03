/*
 * Registers a collision mask type whose property table is its base's with no rows added, built
 * once on first use; a clone is a new default mask.
 */
#include "scene/Polygons.h"

#include "data/TypeRegistry.h"

namespace {

const TypeRegistration<Polygons> gPolygonsType(TypeFamily::CollisionMask);

} // namespace

Polygons::Polygons() : CollisionMask(nullptr, Vector2()) {}

const PropertyTable& Polygons::properties() {
    static const PropertyTable table = mergeProperties(CollisionMask::properties(), {});
    return table;
}

const PropertyTable& Polygons::getProperties() const {
    return properties();
}

Serializable* Polygons::clone() const {
    return new Polygons();
}

const char* Polygons::className() const {
    return kClassName;
}
