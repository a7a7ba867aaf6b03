/*
 * Builds the property tables that tie data keys to the probe classes' members, registers six of
 * those classes by family, and supplies the hooks that read shared resources. Each table is a
 * function-local static, built on the first call and then shared by all objects of its class. The
 * hooks resolve resource elements through one cache keyed by file name, so rows naming the same
 * file get the same object. installResourceHooks has to run before data with such resources is
 * read, and removeResourceHooks undoes it; both empty the cache.
 */
#include "ProbeTypes.h"

#include "data/ResourceHooks.h"
#include "data/TypeRegistry.h"

#include <map>

const PropertyTable& ProbeResource::properties() {
    static const PropertyTable table = {
        propertyRow<&ProbeResource::file>("file"),
        propertyRow<&ProbeResource::quality>("quality"),
    };
    return table;
}

const PropertyTable& ProbeGraphic::properties() {
    static const PropertyTable table = {
        propertyRow<&ProbeGraphic::color>("color"),
        propertyRow<&ProbeGraphic::scale>("scale"),
        resourceRow<&ProbeGraphic::texture>("texture", PropertyKindTexture),
        resourceRow<&ProbeGraphic::mesh>("mesh", PropertyKindMesh),
    };
    return table;
}

const PropertyTable& ProbeMask::properties() {
    static const PropertyTable table = {propertyRow<&ProbeMask::radius>("radius")};
    return table;
}

const PropertyTable& ProbeEntity::properties() {
    // The keys are those of the data, so mask is stored under "collisionMask". The three separator
    // rows share one key and one member, and therefore end up in a single parameter.
    static const PropertyTable table = {
        propertyRow<&Serializable::id>("id"),
        propertyRow<&ProbeEntity::position>("position"),
        propertyRow<&ProbeEntity::isVisible>("isVisible"),
        objectRow<&ProbeEntity::graphic>("graphic", PropertyKindGraphic),
        objectRow<&ProbeEntity::mask>("collisionMask", PropertyKindCollisionMask),
        propertyRow<&ProbeEntity::layer>("layer"),
        propertyRow<&ProbeEntity::label>("label"),
        propertyRow<&ProbeEntity::separator>("_SEPARATOR_"),
        propertyRow<&ProbeEntity::separator>("_SEPARATOR_"),
        propertyRow<&ProbeEntity::separator>("_SEPARATOR_"),
        resourceRow<&ProbeEntity::sound>("sound", PropertyKindSound),
    };
    return table;
}

const PropertyTable& ProbeDoor::properties() {
    // Calling the base's function here builds the entity table first if nobody has asked for it
    // yet, so the merge never sees an unbuilt table.
    static const PropertyTable table =
        mergeProperties(ProbeEntity::properties(), {propertyRow<&ProbeDoor::open>("isOpen")});
    return table;
}

const PropertyTable& ProbeWall::properties() {
    static const PropertyTable table = mergeProperties(ProbeEntity::properties(), {});
    return table;
}

const PropertyTable& ProbeGrid::properties() {
    static const PropertyTable table = {
        propertyRow<&ProbeGrid::columns>("columns"),
        propertyRow<&ProbeGrid::cellSize>("cellSize"),
    };
    return table;
}

const PropertyTable& ProbeScene::properties() {
    // Each row needs its own builder because the members are held differently: a plain value, a
    // list of pointers, and an object inside the scene.
    static const PropertyTable table = {
        propertyRow<&ProbeScene::cameraZoom>("cameraZoom"),
        entityListRow<&ProbeScene::entities>("entityContainer"),
        embeddedRow<&ProbeScene::grid>("grid"),
    };
    return table;
}

const PropertyTable& ProbeValues::properties() {
    // Read left to right, two rows to a line; the printer test expects its output in this order.
    static const PropertyTable table = {
        propertyRow<&ProbeValues::flag>("flag"),       propertyRow<&ProbeValues::count>("count"),
        propertyRow<&ProbeValues::speed>("speed"),     propertyRow<&ProbeValues::precise>("precise"),
        propertyRow<&ProbeValues::tag>("tag"),         propertyRow<&ProbeValues::offset>("offset"),
        propertyRow<&ProbeValues::where>("where"),     propertyRow<&ProbeValues::text>("text"),
        propertyRow<&ProbeValues::tint>("tint"),       propertyRow<&ProbeValues::corner>("corner"),
        propertyRow<&ProbeValues::transform>("transform"), propertyRow<&ProbeValues::rgba>("rgba"),
    };
    return table;
}

namespace {
const TypeRegistration<ProbeEntity> gProbeEntityType(TypeFamily::Entity);
const TypeRegistration<ProbeDoor> gProbeDoorType(TypeFamily::Entity);
const TypeRegistration<ProbeWall> gProbeWallType(TypeFamily::Entity);
const TypeRegistration<ProbeScene> gProbeSceneType(TypeFamily::Scene);
const TypeRegistration<ProbeGraphic> gProbeGraphicType(TypeFamily::Graphic);
const TypeRegistration<ProbeMask> gProbeMaskType(TypeFamily::CollisionMask);

std::map<std::string, std::shared_ptr<ProbeResource>>& cache() {
    static std::map<std::string, std::shared_ptr<ProbeResource>> resources;
    return resources;
}

// A cached resource per file; the second element naming a file is not read.
std::shared_ptr<Serializable> readCached(const DataElement& child) {
    if (child.name == "SquareMesh")
        return probe::gBuiltinSquare;
    const std::string file = child.getParam("file", "");
    if (file.empty())
        return nullptr;
    // For a new file, operator[] inserts an empty pointer, and slot refers to that map entry, so
    // the assignment below fills the cache itself.
    auto& slot = cache()[file];
    // The first element decides the quality: after file "a" with quality 0.5, a second "a" with
    // quality 2 returns the same object, still at 0.5, and the counter stays at 1.
    if (!slot) {
        slot = std::make_shared<ProbeResource>();
        slot->file = file;
        slot->quality = std::stof(child.getParam("quality", "1"));
        ++probe::gResourcesMade;
    }
    return slot;
}

// Compares addresses, not contents, so another resource with equal fields still gets null.
const char* builtinName(const Serializable& resource) {
    return &resource == probe::gBuiltinSquare.get() ? "SquareMesh" : nullptr;
}
} // namespace

namespace probe {

std::shared_ptr<ProbeResource> gBuiltinSquare = std::make_shared<ProbeResource>();
int gResourcesMade = 0;

void installResourceHooks() {
    cache().clear();
    gResourcesMade = 0;
    for (PropertyKind kind : {PropertyKindTexture, PropertyKindMesh, PropertyKindSound})
        setResourceHooks(kind, ResourceHooks{&readCached, &builtinName});
}

void removeResourceHooks() {
    for (PropertyKind kind : {PropertyKindTexture, PropertyKindMesh, PropertyKindSound})
        setResourceHooks(kind, ResourceHooks{});
    // Drops only the cache's own references; a graphic or entity still holding a resource keeps it
    // alive. The counter is left as it is.
    cache().clear();
}

} // namespace probe
