#include "graphics/Graphic.h"

#include "core/Engine.h"
#include "scene/Scene.h"

// The entity class comes with the scenes; until it is there no graphic can have an owner.
#if __has_include("scene/Entity.h")
#include "scene/Entity.h"
#define FERNWICK_HAS_ENTITY 1
#endif

const PropertyTable& Graphic::properties() {
    static const PropertyTable table;
    return table;
}

Graphic::View Graphic::currentView() const {
    View view;
    const Scene* scene = gEngine ? gEngine->mCurrentScene : nullptr;
    if (!scene || mScreenSpace)
        return view;
    view.cameraPosition = scene->cameraPos;
    view.zoom = scene->cameraZoom;
    return view;
}

Matrix3 composeTransform(Vector2 translation, float zoom, Vector2 scaled, Vector2 origin, float cosine, float sine) {
    const float kx = zoom / 640.0f;
    const float ky = zoom / 360.0f;
    Matrix3 result;
    result.m[0] = kx * cosine * scaled.x;
    result.m[1] = ky * sine * scaled.x;
    result.m[2] = 0.0f;
    result.m[3] = -kx * sine * scaled.y;
    result.m[4] = ky * cosine * scaled.y;
    result.m[5] = 0.0f;
    result.m[6] = kx * (translation.x - cosine * origin.x + sine * origin.y);
    result.m[7] = ky * (translation.y - sine * origin.x - cosine * origin.y);
    result.m[8] = 1.0f;
    return result;
}

#ifdef FERNWICK_HAS_ENTITY
Vector2 ownerPosition(const Entity& owner) {
    return owner.position;
}

float ownerOutlineSize(const Entity& owner) {
    return owner.mOutlineSize;
}

Scene* ownerScene(const Entity& owner) {
    return owner.scene;
}
#else
Vector2 ownerPosition(const Entity&) {
    return {};
}

float ownerOutlineSize(const Entity&) {
    return 0.0f;
}

Scene* ownerScene(const Entity&) {
    return nullptr;
}
#endif
