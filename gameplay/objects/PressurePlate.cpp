#include "gameplay/objects/PressurePlate.h"

#include "audio/SoundBase.h"
#include "core/Engine.h"
#include "core/Files.h"
#include "data/TypeRegistry.h"
#include "gameplay/objects/Door.h"
#include "gameplay/level/GridScene.h"
#include "gameplay/objects/Hole.h"
#include "gameplay/scenery/LevelSound.h"
#include "gameplay/objects/Player.h"
#include "gameplay/scenery/TrailSystem.h"
#include "graphics/AnimatedSprite.h"
#include "platform/audio/Fmod.h"
#include "scene/BufferList.h"
#include "scene/Grid.h"

namespace {

const TypeRegistration<PressurePlate> gPressurePlateType(TypeFamily::Entity);

} // namespace

// The sounds are shared through the cache with every plate naming the same files, the new
// plates of a restart among them: unloading them here silenced those (a restart left the plate
// mute). The cache keeps them loaded; the plate only lets go of them.
PressurePlate::~PressurePlate() {
    discardTrail(mTrail);
}

const PropertyTable& PressurePlate::properties() {
    static const PropertyTable table = mergeProperties(Entity::properties(), {
        propertyRow<&PressurePlate::entToInteractID>("entToInteractID"),
        resourceRow<&PressurePlate::steppedSnd>("steppedSnd", PropertyKindSound),
        resourceRow<&PressurePlate::liftedSnd>("liftedSnd", PropertyKindSound),
        propertyRow<&PressurePlate::volume>("volume"),
        propertyRow<&PressurePlate::trailSpriteName>("trailSpriteName"),
        propertyRow<&PressurePlate::trailColor>("trailColor"),
        propertyRow<&PressurePlate::trailSteppedColor>("trailSteppedColor"),
        propertyRow<&PressurePlate::trailOriginalScale>("trailOriginalScale"),
        propertyRow<&PressurePlate::trailOffsetScale>("trailOffsetScale"),
        propertyRow<&PressurePlate::trailOffsetPos>("trailOffsetPos"),
        propertyRow<&PressurePlate::trailSteppedOffsetPos>("trailSteppedOffsetPos"),
        propertyRow<&PressurePlate::trailVisibleNum>("trailVisibleNum"),
        propertyRow<&PressurePlate::mSeparatorValue>("_SEPARATOR_"),
        propertyRow<&PressurePlate::mSeparatorValue>("_SEPARATOR_"),
        propertyRow<&PressurePlate::mSeparatorValue>("_SEPARATOR_"),
        resourceRow<&PressurePlate::ringOnceSnd>("ringOnceSnd", PropertyKindSound),
        propertyRow<&PressurePlate::mSeparatorValue>("_SEPARATOR_"),
        resourceRow<&PressurePlate::ringContinousSnd>("ringContinousSnd", PropertyKindSound),
        propertyRow<&PressurePlate::ringContinousSnd_delay>("ringContinousSnd_delay"),
        propertyRow<&PressurePlate::mSeparatorValue>("_SEPARATOR_"),
    });
    return table;
}

const PropertyTable& PressurePlate::getProperties() const {
    return properties();
}

PressurePlate* PressurePlate::clone() const {
    return new PressurePlate();
}

const char* PressurePlate::className() const {
    return kClassName;
}

void PressurePlate::postLoad() {
    postLoadAndInitialize(*this);
    // The trail's sheet is named by the level: one that would leave the sprites' folder is not
    // opened, the plate keeps the usual one.
    if (!acceptsDataFile("assets/sprites/" + trailSpriteName + ".dds", "Picture"))
        trailSpriteName = "PressurePlateVFX_SS";
    loadIfSet(steppedSnd.get());
    loadIfSet(liftedSnd.get());
    loadIfSet(ringOnceSnd.get());
    loadIfSet(ringContinousSnd.get());
}

void PressurePlate::initialize() {
    if (!mEntityBuffer) {
        mEntityBuffer = new BufferList();
        mEntityBuffer->configure(RecordStep, sizeof(StepRecord));
    }
    addTag("PressurePlate");
}

void PressurePlate::registerWithScene() {
    if (auto* level = dynamic_cast<GridScene*>(scene))
        level->mPressurePlates.push_back(this);
}

void PressurePlate::start() {
    mTargetPosition = position;
    auto* level = dynamic_cast<GridScene*>(scene);
    if (!level)
        return;
    // A trail is set up once; coming back into the level makes a new one.
    discardTrail(mTrail);
    mTrail = new TrailSystem();
    mTrail->setupForPlate(trailSpriteName, trailColor, trailSteppedColor, trailOriginalScale, trailOffsetScale,
                          position, trailOffsetPos, trailSteppedOffsetPos, trailVisibleNum, this, level,
                          mEntityBuffer);
    level->mEntitiesToAdd.push_back(mTrail);
}

void PressurePlate::lateStart() {
    if (!mTargetDoor && entToInteractID != 0 && scene) {
        for (Entity* entity : scene->mEntities) {
            if (entity->id == entToInteractID) {
                mTargetDoor = entity;
                break;
            }
        }
    }
    auto* level = dynamic_cast<GridScene*>(scene);
    if (!level || !level->mPlayer || mUndoSource)
        return;
    level->mPlayer->subscribe(EventUndo, this, &PressurePlate::onUndo);
    level->mPlayer->subscribe(EventTurnEnded, this, &PressurePlate::onTurnEnded);
    mUndoSource = level->mPlayer;
}

void PressurePlate::stop() {
    if (mEntityBuffer)
        mEntityBuffer->clear();
    if (dynamicLayer)
        layer = mBaseLayer;
    if (mUndoSource) {
        mUndoSource->unsubscribe(EventUndo, this);
        mUndoSource->unsubscribe(EventTurnEnded, this);
        mUndoSource = nullptr;
    }
    // The continuous ring this plate started ends with it (a restart would leave it looping).
    if (mRingPlaying && ringContinousSnd && ringContinousSnd->mChannel)
        ringContinousSnd->mChannel->stop();
    mRingPlaying = false;
    mRingPending = false;
}

void PressurePlate::update() {
    Entity::update();
    if (!mRingPending)
        return;
    mRingTimer += gEngine ? static_cast<float>(gEngine->mDeltaTime) : 0.0f;
    if (mRingTimer >= ringContinousSnd_delay) {
        mRingTimer = 0.0f;
        mRingPending = false;
        playRingSound();
    }
}

void PressurePlate::playRingSound() {
    if (mRingPlaying || !ringContinousSnd)
        return;
    mRingPlaying = ringContinousSnd->play(ringContinousSnd->mVolume, ringContinousSnd->mSoundLoop);
    if (mRingPlaying)
        playForwardAtStoredPan(ringContinousSnd.get());
}

Door* PressurePlate::door() const {
    return dynamic_cast<Door*>(mTargetDoor);
}

bool PressurePlate::isPressedNow() const {
    if (!scene)
        return false;
    for (Entity* entity : scene->getEntitiesAt(gridPos))
        if (hasTag("Box", entity->tags) || hasTag("Player", entity->tags))
            return true;
    return false;
}

void PressurePlate::stepForward() {
    mHandledThisTurn = true;
    recordTurn(isPressedNow());
}

void PressurePlate::stepBackward() {
    mHandledThisTurn = true;
    rewindTurn(isPressedNow());
}

void PressurePlate::recordTurn(bool pressed) {
    recordPressed(pressed, false);
}

void PressurePlate::recordPressed(bool pressed, bool backward) {
    auto* record = static_cast<StepRecord*>(mEntityBuffer->push());
    record->position = position;
    record->gridPos = gridPos;
    record->isStepped = pressed;
    if (Door* target = door()) {
        if (pressed != mLastPressed)
            playStateSound(pressed);
        if (pressed && !target->mOpen) {
            target->open();
            target->mOpen = true;
        } else if (!pressed && target->mOpen && !target->isDoorwayBlocked(target->gridPos)) {
            target->close();
            target->mOpen = false;
        }
        mLastPressed = pressed;
    }
    logState(pressed, backward);
    playStateAnimation(pressed);
}

void PressurePlate::rewindTurn(bool pressedNow) {
    mEntityBuffer->popBack();
    auto* newest = mEntityBuffer->backAs<StepRecord>();
    if (!newest) {
        if (pressedNow) {
            // The press takes the place of the record just dropped. Logged as a backward turn,
            // the undo's replay drops that record too before it puts the press back; logged
            // as a forward one it kept it, and the plate remembered a turn too many.
            recordPressed(true, true);
            return;
        }
        if (Door* target = door()) {
            if (mLastPressed)
                playStateSound(false);
            target->setOpen(false);
            mLastPressed = false;
        }
        logState(false, true);
        playStateAnimation(false);
        return;
    }
    if (pressedNow)
        newest->isStepped = true;
    const bool state = newest->isStepped;
    if (Door* target = door()) {
        if (state != mLastPressed)
            playStateSound(state);
        target->setOpen(state);
        mLastPressed = state;
    }
    logState(state, true);
    playStateAnimation(state);
}

void PressurePlate::logState(bool pressed, bool backward) {
    mPressedLog.push_back(pressed);
    mBackwardLog.push_back(backward);
}

void PressurePlate::playStateSound(bool pressed) {
    SoundBase* chosen = pressed ? steppedSnd.get() : liftedSnd.get();
    if (chosen)
        chosen->play(chosen->mVolume, false);
}

void PressurePlate::playStateAnimation(bool pressed) {
    if (auto* picture = dynamic_cast<AnimatedSprite*>(graphic))
        picture->playAnimation(pressed ? "Pressed" : "NotPressed", false, true, 0, 0);
}

void PressurePlate::rebuildHistory(const std::vector<bool>& flags) {
    auto* rebuilt = new BufferList();
    rebuilt->configure(RecordStep, sizeof(StepRecord));
    Vector2 world = position;
    if (Grid* levelGrid = scene ? scene->getGrid() : nullptr)
        world = levelGrid->cellToWorld(static_cast<std::uint32_t>(gridPos.x), static_cast<std::uint32_t>(gridPos.y));
    for (bool flag : flags) {
        auto* record = static_cast<StepRecord*>(rebuilt->push());
        record->position = world;
        record->gridPos = gridPos;
        record->isStepped = flag;
    }
    delete mEntityBuffer;
    mEntityBuffer = rebuilt;
    if (mTrail)
        mTrail->mHistory = mEntityBuffer;
}

void PressurePlate::onUndo(Event) {
    if (mPressedLog.empty())
        return;
    mPressedLog.pop_back();
    mBackwardLog.pop_back();
    std::vector<bool> flags;
    bool state = false;
    if (!mPressedLog.empty()) {
        state = mPressedLog.back();
        for (std::size_t i = 0; i < mPressedLog.size(); ++i) {
            if (!mBackwardLog[i]) {
                flags.push_back(mPressedLog[i]);
                continue;
            }
            if (!flags.empty())
                flags.pop_back();
            if (mPressedLog[i]) {
                if (!flags.empty())
                    flags.pop_back();
                flags.push_back(true);
            }
        }
    }
    rebuildHistory(flags);
    playStateAnimation(state);
    // The undone turn's press is forgotten too (silently): it used to count on with nobody on
    // the plate, so the next press played no stepped sound.
    if (door())
        mLastPressed = state;
    // The door waits for the player's EventTurnEnded: undo handlers run in the order of the
    // subscribers' addresses, so whether a box or the player had already left the doorway
    // when the plate closed its door depended on where they were allocated.
    mUndoPending = door() != nullptr;
    mUndoState = state;
    announce(Event(EventTurnEnded));
}

void PressurePlate::onTurnEnded(Event) {
    settleUndo();
}

void PressurePlate::settleUndo() {
    if (!mUndoPending)
        return;
    mUndoPending = false;
    if (Door* target = door())
        target->setOpen(mUndoState);
}
