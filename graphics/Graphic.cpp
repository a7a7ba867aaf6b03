/*
 * Supplies what drawables share: an empty base property table, the camera that applies to them,
 * and the matrix that places them on screen.
 */
#include "graphics/Graphic.h"

#include "core/Engine.h"
#include "scene/Scene.h"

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

// Column-major, with 640 and 360 as half the virtual screen: at zoom 1 and no origin, translation
// (640, 360) gives m[6] = m[7] = 1, the top right corner.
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
