/*
 * Gives a hole its "Hole" tag and its loading steps, which other entities can share.
 */
#include "gameplay/objects/Hole.h"

#include "data/TypeRegistry.h"

namespace {

const TypeRegistration<Hole> gHoleType(TypeFamily::Entity);

} // namespace

Hole::Hole() {
    isQuillrun = false;
}

Hole* Hole::clone() const {
    return new Hole();
}

const char* Hole::className() const {
    return kClassName;
}

void Hole::postLoad() {
    postLoadAndInitialize(*this);
}

void Hole::initialize() {
    addTag("Hole");
}

void postLoadAndInitialize(Entity& entity) {
    // The qualified name bypasses virtual dispatch; a plain postLoad call on a hole would come
    // back here without end.
    entity.Entity::postLoad();
    entity.initialize();
}
