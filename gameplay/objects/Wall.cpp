/*
 * Registers the wall under the entity family and keeps its target position on its own position,
 * set at initialize and again when it joins the scene; every push is refused.
 */
#include "gameplay/objects/Wall.h"

#include "data/TypeRegistry.h"
#include "gameplay/objects/Hole.h"

namespace {

const TypeRegistration<Wall> gWallType(TypeFamily::Entity);

} // namespace

Wall* Wall::clone() const {
    return new Wall();
}

const char* Wall::className() const {
    return kClassName;
}

void Wall::postLoad() {
    postLoadAndInitialize(*this);
}

void Wall::initialize() {
    addTag("Wall");
    mTargetPosition = position;
}

void Wall::registerWithScene() {
    mTargetPosition = position;
}

bool Wall::tryMove(Vector2 direction) {
    static_cast<void>(direction);
    return false;
}
