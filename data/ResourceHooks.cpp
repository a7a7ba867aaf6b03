/*
 * Keeps one set of hooks for each of the four resource kinds, in statics shared by the setter and
 * the getter.
 */
#include "data/ResourceHooks.h"

namespace {

ResourceHooks& hooksOf(PropertyKind kind) {
    static ResourceHooks mesh, shader, texture, sound, none;
    switch (kind) {
    case PropertyKindMesh: return mesh;
    case PropertyKindShader: return shader;
    case PropertyKindTexture: return texture;
    case PropertyKindSound: return sound;
    // Cleared on each lookup, so hooks set for another kind are gone at the next one.
    default: return none = ResourceHooks{};
    }
}

} // namespace

void setResourceHooks(PropertyKind kind, const ResourceHooks& hooks) {
    hooksOf(kind) = hooks;
}

const ResourceHooks& resourceHooks(PropertyKind kind) {
    return hooksOf(kind);
}
