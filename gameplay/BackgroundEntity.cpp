#include "gameplay/BackgroundEntity.h"

#include "data/TypeRegistry.h"
#include "graphics/Graphic.h"
#include "scene/CollisionMask.h"
#include "scene/Scene.h"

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
