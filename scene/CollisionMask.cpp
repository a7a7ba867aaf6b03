/*
 * Provides the base collision mask: an offset from an owning entity, a scale and a debug drawing.
 * The base has no shape, so both of its queries answer false and derived masks override them.
 * debugDraw places the mask through the owner and the owner's scene camera, then draws its mesh
 * with the collision shader.
 */
#include "scene/CollisionMask.h"

#include "core/Engine.h"
#include "data/TypeRegistry.h"
#include "graphics/Graphic.h"
#include "graphics/Mesh.h"
#include "graphics/Shader.h"
#include "scene/Entity.h"
#include "scene/Scene.h"

#include <chrono>

namespace {

const TypeRegistration<CollisionMask> gCollisionMaskType(TypeFamily::CollisionMask);

// The local time of day in seconds with milliseconds; the collision shader's "time".
float localTimeOfDay() {
    using namespace std::chrono;
    // Only the remainder below one second is used, so a clock at 250 ms past the second adds 0.25
    // to the whole seconds.
    const auto milliseconds = duration_cast<std::chrono::milliseconds>(system_clock::now().time_since_epoch()).count();
    return static_cast<float>(secondsOfDay()) + static_cast<float>(milliseconds % 1000) / 1000.0f;
}

} // namespace

CollisionMask::CollisionMask() : CollisionMask(nullptr, Vector2()) {}

CollisionMask::CollisionMask(Entity* owner, Vector2 offset)
    : position(offset), mOwner(owner), mMesh(SquareMesh), mShader(debugCollisionShader) {}

CollisionMask::~CollisionMask() = default;

const PropertyTable& CollisionMask::properties() {
    static const PropertyTable table = mergeProperties({}, {
        propertyRow<&CollisionMask::position>("position"),
        propertyRow<&CollisionMask::num_of_vertices>("num_of_vertices"),
        propertyRow<&CollisionMask::scale>("scale"),
    });
    return table;
}

const PropertyTable& CollisionMask::getProperties() const {
    return properties();
}

Serializable* CollisionMask::clone() const {
    return new CollisionMask();
}

const char* CollisionMask::className() const {
    return kClassName;
}

bool CollisionMask::containsPoint(Vector2 point) const {
    static_cast<void>(point);
    return false;
}

bool CollisionMask::intersects(const CollisionMask& other) const {
    static_cast<void>(other);
    return false;
}

void CollisionMask::debugDraw() {
    // Without GL resources (no context yet) there is nothing to draw with.
    if (!mMesh || !mShader || !mShader->loaded || !mMesh->uploaded)
        return;
    mShader->use();
    // Without an owner the offset itself serves as the position, with no camera and a zoom of 1.
    Vector2 translation = position;
    float zoom = 1.0f;
    if (mOwner) {
        translation = mOwner->position + position;
        if (const Scene* ownerScene = mOwner->scene) {
            // Moves from world to camera space: owner at x 100, offset 5 and camera at 80 give 25.
            translation = translation - ownerScene->cameraPos;
            zoom = ownerScene->cameraZoom;
        }
    }
    // Mirroring is done by negating the scale on that axis, so the stored scale stays unchanged.
    const Vector2 scaled(scale.x * (reflectX ? -1.0f : 1.0f), scale.y * (reflectY ? -1.0f : 1.0f));
    mShader->setMatrix(composeTransform(translation, zoom, scaled, Vector2(), mCos, mSin));
    mShader->setTime(localTimeOfDay());
    // The outline size comes from the owner; a mask without one sets none here.
    if (mOwner)
        mShader->setOutlineSize(mOwner->mOutlineSize, mOwner->mOutlineSize);
    mMesh->draw();
}
