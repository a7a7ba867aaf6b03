/*
 * Ties a portal to its partner and times its sound. start() resolves the partner's id to a raw,
 * non-owning pointer by searching the scene. From then on update() does nothing of its own until
 * mSoundPending is set, then accumulates frame time until the sound is due.
 */
#include "gameplay/objects/Portal.h"

#include "audio/SoundBase.h"
#include "core/Engine.h"
#include "data/TypeRegistry.h"
#include "gameplay/scenery/LevelSound.h"
#include "gameplay/level/RandomValue.h"
#include "graphics/AnimatedSprite.h"
#include "platform/audio/Fmod.h"
#include "scene/Scene.h"

namespace {

const TypeRegistration<Portal> gPortalType(TypeFamily::Entity);

} // namespace

Portal::~Portal() {
    mPartner = nullptr;
}

const PropertyTable& Portal::properties() {
    static const PropertyTable table = mergeProperties(Entity::properties(), {
        propertyRow<&Portal::entToInteractID>("entToInteractID"),
        propertyRow<&Portal::mSeparatorValue>("_SEPARATOR_"),
        resourceRow<&Portal::portalSnd>("portalSnd", PropertyKindSound),
        propertyRow<&Portal::portalSnd_delay>("portalSnd_delay"),
    });
    return table;
}

const PropertyTable& Portal::getProperties() const {
    return properties();
}

Portal* Portal::clone() const {
    return new Portal();
}

const char* Portal::className() const {
    return kClassName;
}

void Portal::postLoad() {
    Entity::postLoad();
    loadIfSet(portalSnd.get());
}

void Portal::initialize() {
    addTag("Portal");
}

void Portal::start() {
    mTargetPosition = position;
    Portal* partner = nullptr;
    if (entToInteractID != 0 && scene) {
        for (Entity* entity : scene->mEntities)
            if (entity->id == entToInteractID) {
                // The first entity with the id ends the search; if it is not a Portal the cast
                // gives null and no link is made.
                partner = dynamic_cast<Portal*>(entity);
                break;
            }
    }
    mPartner = partner;
    // A link the partner already holds is not replaced.
    if (mPartner && !mPartner->mPartner)
        mPartner->mPartner = this;
    // The scene holds one name, so the last portal started with a sound sets it.
    if (portalSnd && scene)
        scene->mPortalSoundName = portalSnd->mFile;
    playIdleFromRandomFrame();
}

void Portal::stop() {
    playIdleFromRandomFrame();
}

void Portal::playIdleFromRandomFrame() {
    if (auto* picture = dynamic_cast<AnimatedSprite*>(graphic))
        picture->playAnimation("Normal", randomValue(100u));
}

void Portal::update() {
    Entity::update();
    if (!mSoundPending)
        return;
    // With a delay of 0.5 and frames of 0.2 seconds, the sum passes 0.4 and the sound starts on
    // the third frame, at 0.6.
    mSoundTimer += gEngine ? static_cast<float>(gEngine->mDeltaTime) : 0.0f;
    if (mSoundTimer < portalSnd_delay)
        return;
    // Cleared before the sound is checked, so a portal without one also drops the request instead
    // of retrying every frame.
    mSoundTimer = 0.0f;
    mSoundPending = false;
    if (!portalSnd)
        return;
    if (mSoundPlaying && portalSnd->mChannel)
        portalSnd->mChannel->stop();
    mSoundPlaying = portalSnd->play(portalSnd->mVolume, false);
    playForwardAtStoredPan(portalSnd.get());
    mSoundPlaying = true;
}
