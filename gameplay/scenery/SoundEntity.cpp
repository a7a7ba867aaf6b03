/*
 * Gives a level an entity whose first sound starts when time first moves. The property table binds
 * the sound and delay fields to their stored names, postLoad then readies BGM_00, and
 * registerWithScene puts the entity on the level's list. From there each time step, forward or
 * backward, ends in playSound0, where mSound0Playing keeps later steps from starting the sound
 * again.
 */
#include "gameplay/scenery/SoundEntity.h"

#include "audio/SoundBase.h"
#include "data/TypeRegistry.h"
#include "gameplay/level/GridScene.h"
#include "gameplay/scenery/LevelSound.h"
#include "gameplay/scenery/SoundCue.h"
#include "platform/audio/Fmod.h"

namespace {

const TypeRegistration<SoundEntity> gSoundEntityType(TypeFamily::Entity);

} // namespace

SoundEntity::~SoundEntity() = default;

const PropertyTable& SoundEntity::properties() {
    // Built on the first call and shared by all instances. The five separator rows bind to one and
    // the same member, so they hold no separate values.
    static const PropertyTable table = mergeProperties(Entity::properties(), {
        resourceRow<&SoundEntity::BGM_00>("BGM_00", PropertyKindSound),
        propertyRow<&SoundEntity::BGM_00_delay>("BGM_00_delay"),
        propertyRow<&SoundEntity::mSeparator>("_SEPARATOR_"),
        resourceRow<&SoundEntity::BGM_01>("BGM_01", PropertyKindSound),
        propertyRow<&SoundEntity::BGM_01_delay>("BGM_01_delay"),
        propertyRow<&SoundEntity::mSeparator>("_SEPARATOR_"),
        resourceRow<&SoundEntity::BGM_02>("BGM_02", PropertyKindSound),
        propertyRow<&SoundEntity::BGM_02_delay>("BGM_02_delay"),
        propertyRow<&SoundEntity::mSeparator>("_SEPARATOR_"),
        resourceRow<&SoundEntity::BGM_03>("BGM_03", PropertyKindSound),
        propertyRow<&SoundEntity::BGM_03_delay>("BGM_03_delay"),
        propertyRow<&SoundEntity::mSeparator>("_SEPARATOR_"),
        resourceRow<&SoundEntity::BGM_04>("BGM_04", PropertyKindSound),
        propertyRow<&SoundEntity::BGM_04_delay>("BGM_04_delay"),
        propertyRow<&SoundEntity::mSeparator>("_SEPARATOR_"),
    });
    return table;
}

const PropertyTable& SoundEntity::getProperties() const {
    return properties();
}

// The new entity has default fields: no sounds, zero delays and mSound0Playing false.
SoundEntity* SoundEntity::clone() const {
    return new SoundEntity();
}

const char* SoundEntity::className() const {
    return kClassName;
}

void SoundEntity::postLoad() {
    Entity::postLoad();
    loadIfSet(BGM_00.get());
}

// In a scene that is no GridScene the entity joins no list.
void SoundEntity::registerWithScene() {
    if (auto* level = dynamic_cast<GridScene*>(scene))
        level->mSoundEntities.push_back(this);
}

void SoundEntity::stop() {
    if (BGM_00 && BGM_00->mChannel)
        BGM_00->mChannel->stop();
}

// The flag takes startSound's result, so after a false one the next step tries again.
void SoundEntity::playSound0() {
    if (BGM_00 && !mSound0Playing)
        mSound0Playing = startSound(BGM_00.get(), true);
}
