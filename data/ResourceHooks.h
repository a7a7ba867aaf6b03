// Where the resource caches plug into the object reader and writer. Meshes, shaders, textures
// and sounds named in data come from the data resource caches, which live with the graphics and
// audio code; that code fills these hooks at start-up. Until it does, resource members are
// written as usual and left unchanged when read.
#pragma once
#include "data/PropertyEntry.h"

#include <memory>

class DataElement;
class Serializable;

struct ResourceHooks {
    // The object a resource member takes when read from `child` (the child element named by the
    // row's key): the data cache's shared object, a built-in mesh, or a new object; null leaves
    // the member empty.
    std::shared_ptr<Serializable> (*readMember)(const DataElement& child) = nullptr;
    // Meshes: "SquareMesh" or "TriangleMesh" for the two built-ins (written as an empty child of
    // that name), null for any other resource.
    const char* (*builtinName)(const Serializable& resource) = nullptr;
};

// `kind` is PropertyKindMesh, PropertyKindShader, PropertyKindTexture or PropertyKindSound.
void setResourceHooks(PropertyKind kind, const ResourceHooks& hooks);
const ResourceHooks& resourceHooks(PropertyKind kind);
