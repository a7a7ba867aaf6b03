/*
 * Moves the crane by a fixed step per frame and counts frames to know when to wrap. stepForward
 * and stepBackward only choose the direction, which lasts until the other is called; start must
 * run first, as both wraps are measured from the position it saves.
 */
#include "gameplay/scenery/Crane.h"

#include "data/TypeRegistry.h"
#include "graphics/Graphic.h"

namespace {

const TypeRegistration<Crane> gCraneType(TypeFamily::Entity);

} // namespace

const PropertyTable& Crane::properties() {
    static const PropertyTable table = mergeProperties(Entity::properties(), {
        propertyRow<&Crane::veloX>("veloX"),
        propertyRow<&Crane::interval>("interval"),
    });
    return table;
}

const PropertyTable& Crane::getProperties() const {
    return properties();
}

Crane* Crane::clone() const {
    return new Crane();
}

const char* Crane::className() const {
    return kClassName;
}

void Crane::start() {
    mStartPosition = position;
}

void Crane::update() {
    GridEntity::update();
    if (mForward) {
        position.x += veloX;
        mFrameCounter += 1.0f;
        if (mFrameCounter >= interval) {
            position = mStartPosition;
            mFrameCounter = 0.0f;
        }
    } else {
        position.x -= veloX;
        mFrameCounter -= 1.0f;
        // Wraps to the far end: with start x 10, veloX 2 and interval 100, a count of 0 drops to
        // -1, becomes 100, and x becomes 210.
        if (mFrameCounter < 0.0f) {
            mFrameCounter = interval;
            position = Vector2(mStartPosition.x + veloX * interval, mStartPosition.y);
        }
    }
}

void Crane::stepForward() {
    mForward = true;
    if (graphic)
        graphic->mTimeFlag = 0;
}

void Crane::stepBackward() {
    mForward = false;
    if (graphic)
        graphic->mTimeFlag = 1;
}
