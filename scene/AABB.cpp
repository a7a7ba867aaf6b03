/*
 * Keeps a box as its minimum and maximum corners and answers point and box queries from them.
 * updateBounds derives the corners from the owner's position, the offset and the half-extents, so
 * it has to run after any of these change and before a query. The box query treats each axis
 * separately through overlapTimes and then looks for a moment common to both.
 */
#include "scene/AABB.h"

#include "core/Engine.h"
#include "data/TypeRegistry.h"
#include "scene/Entity.h"

#include <algorithm>
#include <limits>

namespace {

const TypeRegistration<AABB> gAABBType(TypeFamily::CollisionMask);

// When, over [0, duration], an interval [aMin, aMax] moving at `speed` overlaps [bMin, bMax]:
// entry and exit times; false when it never does.
bool overlapTimes(float aMin, float aMax, float bMin, float bMax, float speed, float& entry, float& exit) {
    // Without motion the axis overlaps at all times or at no time. Infinite times leave the
    // decision to the other axis.
    if (speed == 0.0f) {
        if (aMax < bMin || aMin > bMax)
            return false;
        entry = -std::numeric_limits<float>::infinity();
        exit = std::numeric_limits<float>::infinity();
        return true;
    }
    // Moving [10, 12] at -2 towards [0, 4] gives 6 and 3; a negative speed reverses the order, so
    // they are swapped into entry 3, exit 6.
    float first = (bMin - aMax) / speed;
    float last = (bMax - aMin) / speed;
    if (first > last)
        std::swap(first, last);
    entry = first;
    exit = last;
    return true;
}

} // namespace

AABB::AABB() : AABB(nullptr, Vector2()) {}

AABB::AABB(Entity* owner, Vector2 offset) : CollisionMask(owner, offset) {
    num_of_vertices = 2;
    scale = Vector2();
    minimumPoint = owner ? owner->position + offset : offset;
    maximumPoint = minimumPoint;
}

const PropertyTable& AABB::properties() {
    static const PropertyTable table = mergeProperties(CollisionMask::properties(), {
        propertyRow<&AABB::minimumPoint>("minimumPoint"),
        propertyRow<&AABB::maximumPoint>("maximumPoint"),
        propertyRow<&AABB::width>("width"),
        propertyRow<&AABB::height>("height"),
    });
    return table;
}

const PropertyTable& AABB::getProperties() const {
    return properties();
}

Serializable* AABB::clone() const {
    return new AABB();
}

const char* AABB::className() const {
    return kClassName;
}

void AABB::updateBounds() {
    const Vector2 centre = mOwner ? mOwner->position + position : position;
    const Vector2 half(static_cast<float>(width), static_cast<float>(height));
    minimumPoint = centre - half;
    maximumPoint = centre + half;
}

bool AABB::containsPoint(Vector2 point) const {
    if (mOwner && !mOwner->isCollidable)
        return false;
    return minimumPoint.x <= point.x && point.x <= maximumPoint.x && minimumPoint.y <= point.y &&
           point.y <= maximumPoint.y;
}

bool AABB::intersects(const CollisionMask& other) const {
    if (mOwner && !mOwner->isCollidable)
        return false;
    const auto* box = dynamic_cast<const AABB*>(&other);
    if (!box)
        return false;
    // Without an engine the frame lasts 0, so only boxes touching already count.
    const float frameTime = gEngine ? static_cast<float>(gEngine->mDeltaTime * gEngine->mTimeScale) : 0.0f;
    // The other box moves relative to this one; it meets it when the per-axis overlap times
    // share a moment within the frame.
    const Vector2 velocity = box->position - position;
    float entryX = 0.0f, exitX = 0.0f, entryY = 0.0f, exitY = 0.0f;
    if (!overlapTimes(box->minimumPoint.x, box->maximumPoint.x, minimumPoint.x, maximumPoint.x, velocity.x, entryX,
                      exitX) ||
        !overlapTimes(box->minimumPoint.y, box->maximumPoint.y, minimumPoint.y, maximumPoint.y, velocity.y, entryY,
                      exitY))
        return false;
    const float entry = std::max(entryX, entryY);
    const float exit = std::min(exitX, exitY);
    // With x times 3 to 6 and y times 5 to 9 the boxes share 5 to 6, so they meet only in a frame
    // of at least 5. A negative exit means they have already parted.
    return entry <= exit && exit >= 0.0f && entry <= frameTime;
}
