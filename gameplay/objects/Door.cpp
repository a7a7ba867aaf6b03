/*
 * Switches a door between closed and open, keeping its tag, sound, picture and mOpen in step.
 * Requests go through setOpen, which ignores a repeated state and calls open or close for a real
 * change. The door starts closed: initialize adds the tag and start sets the picture.
 */
#include "gameplay/objects/Door.h"

#include "audio/SoundBase.h"
#include "data/TypeRegistry.h"
#include "gameplay/scenery/LevelSound.h"
#include "graphics/AnimatedSprite.h"
#include "scene/Scene.h"

#include <string>

namespace {

const TypeRegistration<Door> gDoorType(TypeFamily::Entity);

} // namespace

Door::~Door() = default;

const PropertyTable& Door::properties() {
    static const PropertyTable table = mergeProperties(Entity::properties(), {
        propertyRow<&Door::faceHorizontal>("faceHorizontal"),
        resourceRow<&Door::openSnd>("openSnd", PropertyKindSound),
        resourceRow<&Door::closeSnd>("closeSnd", PropertyKindSound),
        propertyRow<&Door::volume>("volume"),
    });
    return table;
}

const PropertyTable& Door::getProperties() const {
    return properties();
}

Door* Door::clone() const {
    return new Door();
}

const char* Door::className() const {
    return kClassName;
}

void Door::postLoad() {
    Entity::postLoad();
    loadIfSet(openSnd.get());
    loadIfSet(closeSnd.get());
}

void Door::initialize() {
    addTag("Door");
}

void Door::start() {
    playDoorAnimation("Close_Static", true, 0);
}

void Door::playDoorAnimation(const char* state, bool loop, std::int32_t framerate) {
    auto* picture = dynamic_cast<AnimatedSprite*>(graphic);
    if (!picture)
        return;
    // With faceHorizontal set, the state "Open" gives "Door_Front_Open"; with it clear,
    // "Door_Horizontal_Open".
    const std::string name = std::string(faceHorizontal ? "Door_Front_" : "Door_Horizontal_") + state;
    picture->playAnimation(name, loop, true, framerate, 0);
}

// Only closing looks at the doorway. A refused close leaves the door open and is not remembered,
// so the caller has to ask again once the cell is clear.
void Door::setOpen(bool openIt) {
    if (openIt) {
        if (!mOpen) {
            open();
            mOpen = true;
        }
    } else if (mOpen && !isDoorwayBlocked(gridPos)) {
        close();
        mOpen = false;
    }
}

void Door::open() {
    // The two tags are swapped, never held together, because other code tells the door's state
    // from them.
    removeTag("Door");
    addTag("OpenedDoor");
    playDoorSound(true);
    playDoorAnimation("Open", false, 12);
}

void Door::close() {
    removeTag("OpenedDoor");
    addTag("Door");
    playDoorSound(false);
    playDoorAnimation("Close", false, 12);
}

bool Door::isDoorwayBlocked(Vector2 cell) const {
    if (!scene)
        return false;
    for (Entity* entity : scene->getEntitiesAt(cell))
        if (hasTag("Box", entity->tags) || hasTag("Player", entity->tags))
            return true;
    return false;
}

void Door::reopenForUndoneMover(Scene& scene, Vector2 cell) {
    for (Entity* entity : scene.getEntitiesAt(cell)) {
        // Only a closed door carries "Door", so one that is already open is passed over. The
        // search ends at the first entity with the tag.
        if (!hasTag("Door", entity->tags))
            continue;
        if (auto* door = dynamic_cast<Door*>(entity))
            door->setOpen(true);
        break;
    }
}

void Door::playDoorSound(bool opening) {
    SoundBase* chosen = opening ? openSnd.get() : closeSnd.get();
    // The loudness is the sound's own mVolume, not the door's volume field.
    if (chosen)
        chosen->play(chosen->mVolume, false);
}
