// The shape attached to an entity for picking it with the pointer and for overlap tests; it
// draws itself in the debug view. The puzzle rules work on cells and tags, not on masks. Masks
// are made from data through the collision-mask registry; the owning entity's post-load makes
// itself the owner. The base class has no shape; AABB is a box, Polygons a placeholder.
#pragma once
#include "core/MathTypes.h"
#include "data/Serializable.h"

#include <cstdint>
#include <memory>

class Entity;
class Mesh;
class Shader;

class CollisionMask : public Serializable {
public:
    static constexpr const char* kClassName = "CollisionMask";

    CollisionMask();
    CollisionMask(Entity* owner, Vector2 offset);
    // Releases its shares of the debug quad and shader.
    ~CollisionMask() override;

    // "position", "num_of_vertices", "scale".
    static const PropertyTable& properties();
    const PropertyTable& getProperties() const override;
    Serializable* clone() const override;
    const char* className() const override;

    // Recomputes the shape from the owner (every frame while it has a shape).
    virtual void updateBounds() {}
    virtual bool hasShape() const { return false; }
    // Whether a world point lies inside.
    virtual bool containsPoint(Vector2 point) const;
    virtual bool intersects(const CollisionMask& other) const;
    virtual bool extraTest() const { return false; }

    // A quad of size `scale` around the owner with the collision shader.
    void debugDraw();

    std::int32_t num_of_vertices = 0;  // stored and saved only
    Vector2 position;                  // offset from the owner
    Entity* mOwner = nullptr;
    Vector2 scale{1.0f, 1.0f};         // size of the debug quad
    bool reflectX = false;
    bool reflectY = false;
    std::shared_ptr<Mesh> mMesh;
    std::shared_ptr<Shader> mShader;
    float mSin = 0.0f;                 // the debug quad is never rotated
    float mCos = 1.0f;
};
