#include "gameplay/objects/MissileSpawner.h"

#include "data/GlobalData.h"
#include "data/TypeRegistry.h"
#include "gameplay/level/GridScene.h"
#include "gameplay/objects/Hole.h"
#include "gameplay/objects/Missile.h"
#include "gameplay/objects/Player.h"
#include "graphics/AnimatedSprite.h"

#include <algorithm>
#include <string>

namespace {

const TypeRegistration<MissileSpawner> gMissileSpawnerType(TypeFamily::Entity);

const Vector2 kBackwardMarker(1.0f, 1.0f);

} // namespace

MissileSpawner::~MissileSpawner() {
    for (Missile* missile : mMissiles) {
        if (missile->scene)
            missile->scene->removeEntity(missile);
        delete missile;
    }
}

const PropertyTable& MissileSpawner::properties() {
    static const PropertyTable table = mergeProperties(Entity::properties(), {
        propertyRow<&MissileSpawner::missileDirection>("missileDirection"),
        propertyRow<&MissileSpawner::stepsInterval>("stepsInterval"),
    });
    return table;
}

const PropertyTable& MissileSpawner::getProperties() const {
    return properties();
}

MissileSpawner* MissileSpawner::clone() const {
    return new MissileSpawner();
}

const char* MissileSpawner::className() const {
    return kClassName;
}

void MissileSpawner::postLoad() {
    postLoadAndInitialize(*this);
}

void MissileSpawner::initialize() {
    addTag("MissileSpawner");
}

void MissileSpawner::registerWithScene() {
    if (graphic)
        mBaseScale = graphic->scale;
    Missile::face(graphic, missileDirection);
    mTargetPosition = position;
    if (auto* level = dynamic_cast<GridScene*>(scene))
        level->mMissileSpawners.push_back(this);
}

void MissileSpawner::lateStart() {
    auto* level = dynamic_cast<GridScene*>(scene);
    if (!level || !level->mPlayer || mUndoSource)
        return;
    level->mPlayer->subscribe(EventUndo, this, &MissileSpawner::onUndo);
    mUndoSource = level->mPlayer;
}

void MissileSpawner::stop() {
    if (dynamicLayer)
        layer = mBaseLayer;
    if (mUndoSource) {
        mUndoSource->unsubscribe(EventUndo, this);
        mUndoSource = nullptr;
    }
}

std::int32_t MissileSpawner::interval() const {
    return std::max<std::int32_t>(1, stepsInterval);
}

void MissileSpawner::stepForward() {
    ++mTurn;
    if (mTurn > mHighestTurn) {
        mHighestTurn = mTurn;
        if (mTurn % interval() == 0) {
            fire(static_cast<std::size_t>(mTurn / interval()));
            if (auto* picture = dynamic_cast<AnimatedSprite*>(graphic))
                picture->playAnimation("Shoot", 0);
        }
    }
    logTurn(Vector2());
}

void MissileSpawner::fire(std::size_t index) {
    if (mMissiles.size() >= index) {
        // Fired again after an undo, it takes its first step here as a new one does: left to the
        // missiles' walk, it stepped after the plates, so a box it pushed off a plate left the
        // plate pressed, where the first firing of that turn had let it rise.
        Missile* missile = mMissiles[index - 1];
        missile->mActive = true;
        missile->stepForward();
        return;
    }
    auto* missile = new Missile();
    mMissiles.push_back(missile);
    missile->initialize();
    missile->scene = scene;
    missile->mSpawner = this;
    missile->mDirection = missileDirection;
    Missile::face(missile->graphic, missileDirection);
    missile->mSpawnCell = gridPos;
    missile->gridPos = gridPos;
    missile->position = position;
    missile->mTargetPosition = position;
    // Unseen inside the spawner until its first step shows it, as one un-fired by an undo waits:
    // a missile fired again then begins its turn as the first one did.
    missile->isVisible = false;
    missile->layer = static_cast<std::uint32_t>(std::max(0, getGlobalInt("Missile_Layer", 0)));
    if (scene)
        scene->addEntity(missile);
    missile->lateStart();
    missile->stepForward();
}

void MissileSpawner::stepBackward() {
    --mTurn;
    logTurn(kBackwardMarker);
}

void MissileSpawner::logTurn(Vector2 marker) {
    mStepLog.push_back(marker);
    mTurnLog.push_back(mTurn);
    mHighestTurnLog.push_back(mHighestTurn);
    mHandledThisTurn = true;
}

void MissileSpawner::onUndo(Event) {
    if (mStepLog.empty())
        return;
    mStepLog.pop_back();
    mTurnLog.pop_back();
    mHighestTurnLog.pop_back();
    mTurn = mTurnLog.empty() ? 0 : mTurnLog.back();
    mHighestTurn = mHighestTurnLog.empty() ? 0 : mHighestTurnLog.back();
}
