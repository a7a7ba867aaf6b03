#include "gameplay/scenery/BackgroundEntity.h"

#include "core/Engine.h"
#include "data/TypeRegistry.h"
#include "graphics/Graphic.h"
#include "graphics/Mesh.h"
#include "graphics/RenderState.h"
#include "graphics/Sprite.h"
#include "graphics/Texture.h"
#include "scene/CollisionMask.h"
#include "scene/Scene.h"

#include <GL/glew.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

const TypeRegistration<BackgroundEntity> gBackgroundEntityType(TypeFamily::Entity);

} // namespace

BackgroundEntity::BackgroundEntity() {
    dynamicLayer = false;
}

const PropertyTable& BackgroundEntity::properties() {
    static const PropertyTable table = {
        propertyRow<&Serializable::id>("id"),
        propertyRow<&BackgroundEntity::position>("position"),
        propertyRow<&BackgroundEntity::gridPos>("gridPos"),
        propertyRow<&BackgroundEntity::isVisible>("isVisible"),
        propertyRow<&BackgroundEntity::isCollidable>("isCollidable"),
        propertyRow<&BackgroundEntity::isQuillrun>("isQuillrun"),
        objectRow<&BackgroundEntity::graphic>("graphic", PropertyKindGraphic),
        propertyRow<&BackgroundEntity::layer>("layer"),
        objectRow<&BackgroundEntity::collisionMask>("collisionMask", PropertyKindCollisionMask),
        propertyRow<&BackgroundEntity::layersFromEnd>("layersFromEnd"),
    };
    return table;
}

const PropertyTable& BackgroundEntity::getProperties() const {
    return properties();
}

BackgroundEntity* BackgroundEntity::clone() const {
    return new BackgroundEntity();
}

const char* BackgroundEntity::className() const {
    return kClassName;
}

void BackgroundEntity::start() {
    sitFromEnd();
    // The backdrop fills the window whatever the camera does: a level zooms and moves its
    // camera to fit its board, which left the hills hanging above the window's bottom.
    if (graphic)
        graphic->mScreenSpace = true;
}

void BackgroundEntity::setLayer(std::uint32_t value) {
    if (scene)
        sitFromEnd();
    else
        layer = value;
}

void BackgroundEntity::sitFromEnd() {
    const std::uint32_t back = scene->maxLayer;
    // More layers than the scene has: the very back, as Entity::setLayer's clamp gives it.
    Entity::setLayer(layersFromEnd > back ? back : back - layersFromEnd);
}

bool BackgroundEntity::shownBands(std::vector<std::pair<float, float>>& bands) {
    const auto* sprite = dynamic_cast<const Sprite*>(graphic);
    if (!sprite || !sprite->texture || sprite->texture->textureName == 0 || sprite->mesh != SquareMesh ||
        sprite->angle != 0.0f || sprite->reflectX || sprite->reflectY || sprite->origin.x != 0.0f ||
        sprite->origin.y != 0.0f || !sprite->mScreenSpace)
        return false;
    const Texture& texture = *sprite->texture;
    if (mMeasuredTexture == &texture) {
        bands = mShownBands;
        return !bands.empty();
    }
    mMeasuredTexture = &texture;
    mShownBands.clear();
    const std::int32_t width = texture.width, height = texture.height;
    if (width <= 0 || height <= 0)
        return false;
    std::vector<unsigned char> texels(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4);
    glBindTexture(GL_TEXTURE_2D, texture.textureName);
    gLastBoundTexture = nullptr;
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glGetTexImage(GL_TEXTURE_2D, 0, GL_RGBA, GL_UNSIGNED_BYTE, texels.data());
    std::vector<bool> shown(static_cast<std::size_t>(height), false);
    for (std::size_t i = 3; i < texels.size(); i += 4)
        if (texels[i] != 0)
            shown[i / 4 / static_cast<std::size_t>(width)] = true;
    // A pixel's filtered read takes the two rows around it, wrapping past either edge; so a run
    // of shown rows shows within a row and a half of itself, and half a row more to spare.
    const auto rows = static_cast<float>(height);
    for (std::int32_t row = 0; row < height;) {
        if (!shown[static_cast<std::size_t>(row)]) {
            ++row;
            continue;
        }
        const std::int32_t first = row;
        while (row < height && shown[static_cast<std::size_t>(row)])
            ++row;
        mShownBands.emplace_back((static_cast<float>(first) - 2.0f) / rows, (static_cast<float>(row) + 2.0f) / rows);
        if (first == 0)
            mShownBands.emplace_back((rows - 2.0f) / rows, 1.0f);
        if (row == height)
            mShownBands.emplace_back(0.0f, 2.0f / rows);
    }
    bands = mShownBands;
    return !bands.empty();
}

void BackgroundEntity::draw() {
    if (!graphic)
        return;
    std::vector<std::pair<float, float>> bands;
    if ((gEngine && !gEngine->mFillShortcuts) || glIsEnabled(GL_SCISSOR_TEST) || !shownBands(bands)) {
        graphic->draw();
        return;
    }
    const auto& sprite = static_cast<const Sprite&>(*graphic);
    const Vector2 at = sprite.position + (sprite.mOwner ? sprite.mOwner->position : Vector2());
    const float top = at.y + sprite.scale.y, tall = 2.0f * sprite.scale.y;
    GLint viewport[4] = {0, 0, 0, 0};
    glGetIntegerv(GL_VIEWPORT, viewport);
    // Window rows (from the bottom) of each band: the virtual screen is 720 high, y up from its
    // middle. Rounded outward by a row, then merged, so no pixel is drawn twice.
    std::vector<std::pair<GLint, GLint>> spans;
    for (const auto& [v0, v1] : bands) {
        auto pixelY = [&](float v) {
            return static_cast<float>(viewport[1]) + (top - v * tall + 360.0f) / 720.0f * static_cast<float>(viewport[3]);
        };
        spans.emplace_back(static_cast<GLint>(std::floor(pixelY(v1))) - 1, static_cast<GLint>(std::ceil(pixelY(v0))) + 1);
    }
    std::sort(spans.begin(), spans.end());
    std::vector<std::pair<GLint, GLint>> merged;
    for (const auto& span : spans) {
        if (!merged.empty() && span.first <= merged.back().second)
            merged.back().second = std::max(merged.back().second, span.second);
        else
            merged.push_back(span);
    }
    glEnable(GL_SCISSOR_TEST);
    for (const auto& [low, high] : merged) {
        glScissor(viewport[0], low, viewport[2], high - low);
        graphic->draw();
    }
    glDisable(GL_SCISSOR_TEST);
}
