#include "scene/Entity.h"

#include "data/TypeRegistry.h"
#include "graphics/Graphic.h"
#include "graphics/Sprite.h"
#include "scene/BufferList.h"
#include "scene/CollisionMask.h"
#include "scene/Scene.h"

#include <algorithm>

namespace {

const TypeRegistration<Entity> gEntityType(TypeFamily::Entity);

PropertyEntry separatorRow() {
    return propertyRow<&Entity::mSeparator>("_SEPARATOR_");
}

} // namespace

Entity::Entity() = default;

Entity::~Entity() {
    delete graphic;
    delete collisionMask;
    delete mEntityBuffer;
    graphic = nullptr;
    collisionMask = nullptr;
    mEntityBuffer = nullptr;
    scene = nullptr;
}

const PropertyTable& Entity::properties() {
    static const PropertyTable table = [] {
        PropertyTable rows = mergeProperties({}, {
            propertyRow<&Serializable::id>("id"),
            propertyRow<&Entity::position>("position"),
            propertyRow<&Entity::gridPos>("gridPos"),
            propertyRow<&Entity::isVisible>("isVisible"),
            propertyRow<&Entity::isCollidable>("isCollidable"),
            propertyRow<&Entity::isQuillrun>("isQuillrun"),
            objectRow<&Entity::graphic>("graphic", PropertyKindGraphic),
            objectRow<&Entity::collisionMask>("collisionMask", PropertyKindCollisionMask),
            propertyRow<&Entity::layer>("layer"),
            propertyRow<&Entity::dynamicLayer>("dynamicLayer"),
        });
        // Twenty spacer rows set a derived class's own rows apart in the editor.
        for (int i = 0; i < 20; ++i)
            rows.push_back(separatorRow());
        return rows;
    }();
    return table;
}

const PropertyTable& Entity::getProperties() const {
    return properties();
}

Entity* Entity::clone() const {
    return new Entity();
}

const char* Entity::className() const {
    return kClassName;
}

void Entity::postLoad() {
    if (graphic)
        graphic->mOwner = this;
    if (collisionMask)
        collisionMask->mOwner = this;
}

void Entity::update() {
    if (collisionMask && collisionMask->hasShape())
        collisionMask->updateBounds();
}

void Entity::loadGraphics() {
    if (graphic)
        graphic->load();
}

void Entity::draw() {
    if (isVisible && graphic)
        graphic->draw();
}

Entity::KeptDraw Entity::keptDraw(DrawKey& key, std::size_t) const {
    if (!graphic)
        return KeptDraw::Still;
    return graphic->appendDrawKey(key) ? KeptDraw::Still : KeptDraw::No;
}

bool Entity::drawBounds(const std::int32_t viewport[4], std::int32_t bounds[4], std::size_t, bool narrow) const {
    bounds[0] = bounds[1] = bounds[2] = bounds[3] = 0;
    if (!graphic)
        return true;
    const auto* sprite = dynamic_cast<const Sprite*>(graphic);
    if (!sprite)
        return false;
    if (!sprite->viewportBounds(viewport, bounds, narrow))
        bounds[0] = bounds[1] = bounds[2] = bounds[3] = 0;
    return true;
}

void Entity::drawInEditor() {
    if (graphic)
        graphic->render();
}

void Entity::drawDebug() {
    if (graphic)
        graphic->drawOutline();
    if (collisionMask && collisionMask->hasShape())
        collisionMask->debugDraw();
}

bool Entity::tryMove(Vector2 direction) {
    static_cast<void>(direction);
    return true;
}

void Entity::setLayer(std::uint32_t value) {
    if (!scene) {
        layer = value;
        return;
    }
    // Only an entity the scene already draws moves between buckets. One whose hooks set its layer
    // while it was being added (a backdrop's start does) used to be filed here and then again by
    // the add, so its removal left one entry behind and the draw walk met it after it was freed.
    const std::uint32_t newLayer = std::min(value, scene->maxLayer);
    auto bucket = scene->mLayerIndex.find(layer);
    if (bucket != scene->mLayerIndex.end()) {
        auto found = std::find(bucket->second.begin(), bucket->second.end(), this);
        // Its own layer again moves it to the end of the bucket: drawn last there.
        if (found != bucket->second.end()) {
            bucket->second.erase(found);
            scene->mLayerIndex[newLayer].push_back(this);
        }
    }
    layer = newLayer;
}

void Entity::setGraphic(Graphic* newGraphic) {
    // The previous graphic is the entity's own; it used to be left behind, leaked.
    if (graphic != newGraphic)
        delete graphic;
    graphic = newGraphic;
    if (graphic) {
        graphic->mOwner = this;
        graphic->mScreenSpace = false;
    }
}

Graphic* Entity::takeGraphic() {
    Graphic* taken = graphic;
    graphic = nullptr;
    return taken;
}

void Entity::removeTag(const std::string& tag) {
    std::erase(tags, tag);
}

bool hasTag(const std::string& tag, const std::vector<std::string>& tags) {
    return std::find(tags.begin(), tags.end(), tag) != tags.end();
}
