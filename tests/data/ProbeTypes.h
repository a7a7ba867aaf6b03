// Small Serializable classes that stand in for the game's entities, scenes, graphics, masks,
// grid and resources in the data tests. Registered in the type registries under names no game
// class uses.
#pragma once
#include "core/MathTypes.h"
#include "data/DataElement.h"
#include "data/Serializable.h"

#include <memory>
#include <string>
#include <vector>

// A stand-in for a texture or mesh: shared, read through the resource hooks.
class ProbeResource : public Serializable {
public:
    static constexpr const char* kClassName = "ProbeResource";
    static const PropertyTable& properties();
    // The static function serves callers that have no object, such as a derived class merging its
    // base's table; this override gives the same table through a Serializable reference.
    const PropertyTable& getProperties() const override { return properties(); }
    // Makes a default object: none of this one's field values are carried over. The result is a
    // raw pointer from new, which somebody has to take over. The other classes here do the same.
    Serializable* clone() const override { return new ProbeResource(); }
    const char* className() const override { return kClassName; }

    std::string file;
    // The same value the read hook falls back to when an element gives no "quality".
    float quality = 1.0f;
};

class ProbeGraphic : public Serializable {
public:
    static constexpr const char* kClassName = "ProbeGraphic";
    static const PropertyTable& properties();
    const PropertyTable& getProperties() const override { return properties(); }
    Serializable* clone() const override { return new ProbeGraphic(); }
    const char* className() const override { return kClassName; }

    Color color;
    Vector2 scale{1.0f, 1.0f};
    // Shared with the resource cache, and possibly with mesh: when both name the same file, the
    // hooks hand out one object for the two.
    std::shared_ptr<ProbeResource> texture;
    std::shared_ptr<ProbeResource> mesh;
};

class ProbeMask : public Serializable {
public:
    static constexpr const char* kClassName = "ProbeMask";
    static const PropertyTable& properties();
    const PropertyTable& getProperties() const override { return properties(); }
    Serializable* clone() const override { return new ProbeMask(); }
    const char* className() const override { return kClassName; }

    float radius = 0.0f;
};

// A class with another base before Serializable, as the game's entities have.
struct ProbeOtherBase {
    // Gives this base its own virtual table, so in an entity or scene the Serializable part
    // normally lies at a different address than the whole object. Going between the two types
    // needs a real cast, not a reinterpreted pointer.
    virtual ~ProbeOtherBase() = default;
    int otherState = 7;
};

class ProbeEntity : public ProbeOtherBase, public Serializable {
public:
    static constexpr const char* kClassName = "ProbeEntity";
    ProbeEntity() = default;
    // The entity owns graphic and mask through raw pointers; a copied entity would delete them a
    // second time.
    ProbeEntity(const ProbeEntity&) = delete;
    ProbeEntity& operator=(const ProbeEntity&) = delete;
    // Both pointers must come from new and have no other owner. Null is fine, as delete ignores
    // it, and sound is released by its own shared pointer.
    ~ProbeEntity() override {
        delete graphic;
        delete mask;
    }
    static const PropertyTable& properties();
    const PropertyTable& getProperties() const override { return properties(); }
    Serializable* clone() const override { return new ProbeEntity(); }
    const char* className() const override { return kClassName; }
    // Counts instead of setting a flag, so a second call on the same object shows up as 2.
    void postLoad() override { ++postLoads; }

    Vector2 position;
    bool isVisible = true;
    std::uint32_t layer = 10;
    std::string label;
    ProbeGraphic* graphic = nullptr;
    ProbeMask* mask = nullptr;
    std::shared_ptr<ProbeResource> sound;
    // Target of all three "_SEPARATOR_" rows, which therefore overwrite one another here on
    // reading.
    std::int32_t separator = 0;
    int postLoads = 0;
};

// Ownership, the copy ban and the postLoad counter come from ProbeEntity. The table, clone and
// class name must be overridden again, or a door would be handled as a plain entity.
class ProbeDoor : public ProbeEntity {
public:
    static constexpr const char* kClassName = "ProbeDoor";
    static const PropertyTable& properties();
    const PropertyTable& getProperties() const override { return properties(); }
    Serializable* clone() const override { return new ProbeDoor(); }
    const char* className() const override { return kClassName; }

    // Stored under the key "isOpen", after the entity's own rows have been merged in.
    bool open = false;
};

// Adds no rows: its table equals its base's.
class ProbeWall : public ProbeEntity {
public:
    static constexpr const char* kClassName = "ProbeWall";
    static const PropertyTable& properties();
    const PropertyTable& getProperties() const override { return properties(); }
    Serializable* clone() const override { return new ProbeWall(); }
    const char* className() const override { return kClassName; }
};

// Held by value in the scene; has no registry entry.
class ProbeGrid : public Serializable {
public:
    static constexpr const char* kClassName = "ProbeGrid";
    static const PropertyTable& properties();
    const PropertyTable& getProperties() const override { return properties(); }
    Serializable* clone() const override { return new ProbeGrid(); }
    const char* className() const override { return kClassName; }
    void postLoad() override { ++postLoads; }

    std::uint32_t columns = 0;
    Vector2 cellSize{64.0f, 64.0f};
    int postLoads = 0;
};

class ProbeScene : public ProbeOtherBase, public Serializable {
public:
    static constexpr const char* kClassName = "ProbeScene";
    ProbeScene() = default;
    // A copy would hold the same entity pointers and delete them again.
    ProbeScene(const ProbeScene&) = delete;
    ProbeScene& operator=(const ProbeScene&) = delete;
    // Deleting through ProbeEntity pointers also destroys doors and walls completely, because the
    // destructor is virtual; each entity then frees its graphic and mask. A pointer must stand in
    // the list only once.
    ~ProbeScene() override {
        for (ProbeEntity* entity : entities)
            delete entity;
    }
    static const PropertyTable& properties();
    const PropertyTable& getProperties() const override { return properties(); }
    Serializable* clone() const override { return new ProbeScene(); }
    const char* className() const override { return kClassName; }
    void rememberSource(const DataElement& element) override {
        sourcePath = element.getSourcePath();
        sourceElement = element;
    }

    float cameraZoom = 1.0f;
    std::vector<ProbeEntity*> entities;
    // Part of the scene itself, so it is never null and needs no delete.
    ProbeGrid grid;
    // The starting text tells a scene that never got rememberSource from one whose element has an
    // empty path.
    std::string sourcePath = "unset";
    DataElement sourceElement;
};

// One member of every value kind.
class ProbeValues : public Serializable {
public:
    static constexpr const char* kClassName = "ProbeValues";
    static const PropertyTable& properties();
    const PropertyTable& getProperties() const override { return properties(); }
    Serializable* clone() const override { return new ProbeValues(); }
    const char* className() const override { return kClassName; }

    bool flag = false;
    std::uint32_t count = 0;
    float speed = 0.0f;
    double precise = 0.0;
    // Points at a string literal by default; the class does not free what it points to.
    const char* tag = "tag";
    std::int32_t offset = 0;
    Vector2 where;
    std::string text;
    Color tint;
    Vertex corner;
    // Starts as the identity matrix, as the defaults test expects.
    Matrix3 transform;
    Vector4 rgba;
};

// Resource hooks over a small cache keyed by "file", as the game's data caches share files.
namespace probe {
void installResourceHooks();
void removeResourceHooks();
// Recognised by its address, so it must not be replaced while objects still hold the earlier one.
// It is neither in the cache nor counted below.
extern std::shared_ptr<ProbeResource> gBuiltinSquare;
// Goes up once per distinct file since the hooks were installed; repeated reads of a file leave it
// alone.
extern int gResourcesMade;
} // namespace probe
