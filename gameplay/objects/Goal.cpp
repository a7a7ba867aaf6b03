/*
 * Lets the player onto the exit, plays its two sounds and spins its sprite. tryEnter asks
 * canEnter, starts the first sound and arms the second, which update plays once enough scaled time
 * has passed. The scene's time-direction event sets which way update turns the sprite.
 * completeLevel is a separate call that hands levelToLoad to the level.
 */
#include "gameplay/objects/Goal.h"

#include "audio/Sound.h"
#include "core/Engine.h"
#include "core/Files.h"
#include "data/GlobalData.h"
#include "data/TypeRegistry.h"
#include "gameplay/level/GridScene.h"
#include "gameplay/scenery/LevelSound.h"
#include "graphics/ResourceCache.h"
#include "graphics/Sprite.h"

#include <algorithm>

namespace {

const TypeRegistration<Goal> gGoalType(TypeFamily::Entity);

} // namespace

Goal::~Goal() = default;

const PropertyTable& Goal::properties() {
    static const PropertyTable table = mergeProperties(Entity::properties(), {
        propertyRow<&Goal::levelToLoad>("levelToLoad"),
        propertyRow<&Goal::volume>("volume"),
        resourceRow<&Goal::sound>("sound", PropertyKindSound),
        resourceRow<&Goal::secondSound>("secondSound", PropertyKindSound),
        propertyRow<&Goal::secondSoundDelay>("secondSoundDelay"),
    });
    return table;
}

const PropertyTable& Goal::getProperties() const {
    return properties();
}

Goal* Goal::clone() const {
    return new Goal();
}

const char* Goal::className() const {
    return kClassName;
}

void Goal::postLoad() {
    Entity::postLoad();
    // The next level's name comes from the level file: one that would leave the levels folder
    // leads nowhere, so the level still ends and nothing outside is played or saved.
    mRefusedLevel.clear();
    if (!levelToLoad.empty() && !isSafeFileName(levelToLoad)) {
        mRefusedLevel = std::move(levelToLoad);
        // A moved-from string has no guaranteed content, so it is emptied explicitly.
        levelToLoad.clear();
    }
    // Whatever the level names, every goal ends on the same sound.
    secondSound = getSound(getGlobalFile("End_Point"), false);
    loadIfSet(sound.get());
    loadIfSet(secondSound.get());
}

void Goal::registerWithScene() {
    addTag("Goal");
    mTargetPosition = position;
}

void Goal::start() {
    if (!scene)
        return;
    scene->subscribe(EventTimeDirection, this, &Goal::onTurnDirection);
    mSubscribedScene = scene;
}

void Goal::stop() {
    // Unsubscribes from the scene that start used, even if the scene field has changed since.
    // Clearing the pointer makes a second stop skip this.
    if (mSubscribedScene) {
        mSubscribedScene->unsubscribe(EventTimeDirection, this);
        mSubscribedScene = nullptr;
    }
    if (dynamicLayer)
        layer = mBaseLayer;
}

void Goal::update() {
    // Without an engine the frame time is zero, so neither the spin nor the sound delay advances.
    const float scale = gEngine ? static_cast<float>(gEngine->mTimeScale) : 1.0f;
    const float frame = gEngine ? static_cast<float>(gEngine->mDeltaTime) : 0.0f;
    if (auto* picture = dynamic_cast<Sprite*>(graphic)) {
        picture->angle += mSpinSpeed * scale * (frame * scale);
        picture->refreshRotation();
    }
    if (!mSecondSoundPending)
        return;
    mSecondSoundTimer += frame * scale;
    // With a delay of 0.5 and scaled frames of 0.2 the timer reaches 0.2, 0.4, then 0.6, and the
    // sound is due on the third update. A zero delay is met on the first. If the sound is already
    // playing it is not restarted, and the request is dropped.
    if (secondSoundDelay <= mSecondSoundTimer) {
        mSecondSoundTimer = 0.0f;
        mSecondSoundPending = false;
        mSecondSoundPlaying = secondSound && secondSound->isPlaying();
        if (secondSound && !mSecondSoundPlaying)
            secondSound->play(secondSound->mVolume, false);
    }
}

bool Goal::canEnter(Vector2 cell, const std::vector<Entity*>& leaving) const {
    if (!scene)
        return true;
    std::vector<Entity*> here = scene->getEntitiesAt(cell);
    // Works on a local copy, so the grid keeps its entities. With the goal and a box just pushed
    // off the cell, removing the box leaves one entity and entry is allowed; a box that stays
    // leaves two, and its tag refuses entry.
    std::erase_if(here, [&leaving](Entity* entity) {
        return std::find(leaving.begin(), leaving.end(), entity) != leaving.end();
    });
    if (here.size() <= 1)
        return true;
    for (const Entity* entity : here)
        if (hasTag("Box", entity->tags) || hasTag("Wall", entity->tags))
            return false;
    return true;
}

bool Goal::tryEnter(const std::vector<Entity*>& leaving) {
    if (!canEnter(gridPos, leaving))
        return false;
    // A first sound still playing is left to finish, but the second is armed either way.
    mSoundPlaying = sound && sound->isPlaying();
    if (sound && !mSoundPlaying)
        sound->play(sound->mVolume, false);
    mSecondSoundPending = true;
    return true;
}

void Goal::completeLevel() {
    if (auto* level = dynamic_cast<GridScene*>(scene))
        level->showLevelComplete(levelToLoad);
}

// Direction 0 spins at -1 and 1 at +1; other values keep the current spin.
void Goal::onTurnDirection(Event event) {
    if (event.timeDirection.direction == 0)
        mSpinSpeed = -1.0f;
    else if (event.timeDirection.direction == 1)
        mSpinSpeed = 1.0f;
}
