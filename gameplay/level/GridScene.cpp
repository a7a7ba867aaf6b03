#include "gameplay/level/GridScene.h"

#include "audio/Sound.h"
#include "audio/StreamingSound.h"
#include "core/Engine.h"
#include "core/Input.h"
#include "data/GlobalData.h"
#include "data/ObjectReader.h"
#include "data/TypeRegistry.h"
#include "gameplay/objects/DeadlockDetector.h"
#include "gameplay/scenery/LevelSound.h"
#include "gameplay/objects/Player.h"
#include "gameplay/scenery/SunMoon.h"
#include "graphics/Mesh.h"
#include "graphics/ResourceCache.h"
#include "graphics/Shader.h"
#include "graphics/Sprite.h"
#include "scene/CollisionMask.h"
#include "scene/GridEntity.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>

namespace {

const TypeRegistration<GridScene> gGridSceneType(TypeFamily::Scene);

constexpr int kKeyR = 'R';

template <class Map>
void turnForward(Map& sounds) {
    for (auto& [name, sound] : sounds)
        setPlaybackDirection(sound.get(), true);
}

} // namespace

GridScene::GridScene() = default;

GridScene::~GridScene() {
    if (isCurrent())
        exit();
    mLevelComplete.stop();
    mHud.stop();
    removeAllEntities();
    Scene::clear();
    mPlayer = nullptr;
    deleteRetiredEntities();
    for (Entity* entity : mOwnedEntities)
        delete entity;
    mOwnedEntities.clear();
    std::erase(mEntitiesToAdd, static_cast<Entity*>(mSunMoon));
    delete mSunMoon;
    mSunMoon = nullptr;
    delete mSkyAhead;
    mSkyAhead = nullptr;
}

const PropertyTable& GridScene::properties() {
    static const PropertyTable table = mergeProperties(Scene::properties(), {
        embeddedRow<&GridScene::grid>("grid"),
        propertyRow<&GridScene::spriteScale>("spriteScale"),
    });
    return table;
}

const PropertyTable& GridScene::getProperties() const {
    return properties();
}

Scene* GridScene::clone() const {
    return new GridScene();
}

const char* GridScene::className() const {
    return kClassName;
}

void GridScene::postLoad() {
    mOwnedEntities.insert(mOwnedEntities.end(), mEntities.begin(), mEntities.end());
    Scene::postLoad();
}

void GridScene::load() {
    for (std::size_t i = 0; i < mEntities.size(); ++i)
        mEntities[i]->loadGraphics();
    grid.layout(this, Vector2());
    grid.centre();
    fitCameraToBoard();

    // A level without music names none; asking the cache for "0" would only print a load error.
    const std::string music = getGlobalFile("Game_Music");
    if (music != "0" && !music.empty())
        mGameMusic = getSound(music, true);

    mHud.load(*this);
    mLevelComplete.load();
}

void GridScene::clear() {
    removeAllEntities();
    Scene::clear();
}

void GridScene::enter() {
    // Leaving removed every entity; coming back (after a level that failed to load) plays the
    // level afresh instead of showing an empty grid.
    if (mLeft) {
        mLeft = false;
        rebuildFromSource();
        // The level-complete window or the undo prompt it was left with goes too.
        mDeadlocked = false;
        mHud.hideUndoPrompt();
        mLevelComplete.onRestarted();
    }
    if (gEngine)
        gEngine->setCursorAlpha(gEngine->mDebug ? 1.0f : 0.0f);
    setMusicDirection(true);
    makeSky();
    if (mSkyAhead) {
        mSunMoon->takeKeptSky(*mSkyAhead);
        delete mSkyAhead;
        mSkyAhead = nullptr;
    }
    Scene::enter();
    for (std::size_t i = 0; i < mEntities.size(); ++i)
        mEntities[i]->lateStart();
    if (!mSubscribed) {
        gInput.subscribe(EventKey, this, &GridScene::onInput);
        mSubscribed = true;
    }
    turnForward(resourceCache().sounds);
    turnForward(resourceCache().streamingSounds);
    turnForward(dataResourceCache().sounds);
    turnForward(dataResourceCache().streamingSounds);
    mLevelComplete.start();
    mHud.start();
}

void GridScene::exit() {
    mLevelComplete.stop();
    mHud.stop();
    removeAllEntities();
    gInput.unsubscribe(EventKey, this);
    mSubscribed = false;
    mLeft = true;
}

void GridScene::stepForward() {
    runStep(&Entity::stepForward, false);
}

void GridScene::stepBackward() {
    runStep(&Entity::stepBackward, true);
}

void GridScene::walk(const std::vector<Entity*>& list, void (Entity::*step)(), bool onlyUnhandled) {
    // A box that drops into a hole during its own step moves to the other list; walking the live
    // list by index then passed over the box that moved up into its place, so that box took no
    // step in the turn and its undo log lost step with everyone else's. A snapshot visits every
    // member; those that moved lists are handled by then and skipped by the next walk.
    mWalkSnapshot.assign(list.begin(), list.end());
    for (std::size_t i = 0; i < mWalkSnapshot.size(); ++i) {
        Entity* entity = mWalkSnapshot[i];
        if (entity->scene != this || (onlyUnhandled && entity->mHandledThisTurn))
            continue;
        (entity->*step)();
    }
}

void GridScene::walkAfterStep(const std::vector<Entity*>& list) {
    mWalkSnapshot.assign(list.begin(), list.end());
    for (std::size_t i = 0; i < mWalkSnapshot.size(); ++i) {
        Entity* entity = mWalkSnapshot[i];
        if (entity->scene == this && entity->mHandledThisTurn)
            entity->afterStep();
    }
}

void GridScene::runStep(void (Entity::*step)(), bool backward) {
    walk(mBoxes, step, true);
    walk(mBoxesInHoles, step, true);
    walk(mMissileSpawners, step, true);
    walkAfterStep(mTimedEntities);
    walk(mPressurePlates, step, true);
    walk(mTrails, step, true);
    walk(mMissiles, step, true);
    walkAfterStep(mMissiles);
    // After the missiles: a box a missile pushes onto a detector's cell stands there at the end
    // of the turn, and the detector tests the board as the turn leaves it.
    walk(mDeadlockDetectors, step, true);
    if (backward) {
        walk(mEnvironment, step, false);
        walk(mSoundEntities, step, false);
    } else {
        walk(mSoundEntities, step, false);
        walk(mEnvironment, step, false);
    }

    resetDeadlockDetectors();
    const std::int32_t direction = mTimeDirection;
    const bool stepped = direction == 0 || direction == 1;
    if (stepped) {
        Event event(EventTimeDirection);
        event.timeDirection.direction = direction;
        announce(event);
    }
    mTimeDirection = 2;
    if (stepped)
        mLastTimeDirection = direction;
}

void GridScene::setMusicDirection(bool forward) {
    setPlaybackDirection(mGameMusic.get(), forward);
}

void GridScene::update() {
    mHud.updateHudIcons();
    mLevelComplete.update();
    deleteRetiredEntities();
    if (!mEntitiesToAdd.empty())
        flushPendingAdds();
    flushPendingRemoves();

    if (mTimeDirection == 0) {
        setMusicDirection(true);
        stepForward();
    } else if (mTimeDirection == 1) {
        setMusicDirection(false);
        stepBackward();
    }

    for (std::size_t i = 0; i < mEntities.size(); ++i) {
        Entity* entity = mEntities[i];
        entity->update();
        if (entity->graphic)
            entity->graphic->update();
        entity->mHandledThisTurn = false;
    }
    mFrameEntities.assign(mTimedEntities.begin(), mTimedEntities.end());
    mLeavingFrameCopy.clear();
    mClaimedCells.clear();
    // A press kept during the move delay is tried where held keys try theirs: after the update,
    // so its claim and step belong to the next frame like any move's.
    if (mPlayer && mPlayer->scene == this)
        mPlayer->takeKeptPress();
    mHud.update(mHudEnabled && !mLevelComplete.isShown());
}

void GridScene::render() {
    Scene::render();
    if (gEngine && gEngine->mDebugDraw)
        grid.draw();
    // The menu is laid out on the virtual screen, whatever the level's camera does.
    const float zoom = cameraZoom;
    const Vector2 at = cameraPos;
    cameraZoom = 1.0f;
    cameraPos = Vector2();
    mHud.render(mHudEnabled && !mLevelComplete.isShown());
    mLevelComplete.render();
    cameraZoom = zoom;
    cameraPos = at;
}

Entity* GridScene::getEntityUnderMouse() {
    const Vector2 pointer = gInput.getMouseWorldPosition();
    const Vector2 world(cameraPos.x + pointer.x / cameraZoom, cameraPos.y + pointer.y / cameraZoom);
    for (Entity* entity : mEntities)
        if (entity->collisionMask && entity->collisionMask->containsPoint(world))
            return entity;
    std::uint32_t column = 0, row = 0;
    if (!grid.worldToCell(world, column, row))
        return nullptr;
    const std::vector<Entity*> here =
        grid.getEntitiesAt(Vector2(static_cast<float>(column), static_cast<float>(row)));
    for (Entity* entity : here)
        if (dynamic_cast<GridEntity*>(entity) &&
            (hasTag("Box", entity->tags) || hasTag("BoxInHole", entity->tags) || hasTag("PressurePlate", entity->tags)))
            return entity;
    return here.empty() ? nullptr : here.front();
}

std::vector<Entity*> GridScene::getEntitiesAt(Vector2 cell) {
    return grid.getEntitiesAt(cell);
}

void GridScene::removeAllEntities() {
    Scene::removeAllEntities();
    mFrameEntities.clear();
    mLeavingFrameCopy.clear();
    mBoxes.clear();
    mBoxesInHoles.clear();
    mPressurePlates.clear();
    mMissileSpawners.clear();
    mMissiles.clear();
    mEnvironment.clear();
    mDeadlockDetectors.clear();
    mTrails.clear();
    mClaimedCells.clear();
    mSoundEntities.clear();
}

void GridScene::addEntity(Entity* entity) {
    Scene::addEntity(entity);
    if (!entity)
        return;
    if (entity == mSunMoon) {
        // The sky is added after the level's entities but is drawn first at the very back, so
        // that the clouds there drift in front of it.
        std::vector<Entity*>& back = mLayerIndex[entity->layer];
        std::rotate(back.begin(), back.end() - 1, back.end());
    }
    grid.addEntityAtPosition(entity);
    if (auto* gridEntity = dynamic_cast<GridEntity*>(entity); gridEntity && gridEntity->dynamicLayer)
        gridEntity->setBaseLayer(gridEntity->layer);
}

void GridScene::removeEntity(Entity* entity) {
    Scene::removeEntity(entity);
    if (!entity)
        return;
    if (grid.isInside(entity->gridPos))
        grid.removeFromCell(entity, static_cast<std::uint32_t>(entity->gridPos.x),
                            static_cast<std::uint32_t>(entity->gridPos.y));
    // An entity taken out of the scene used to stay in its kind list and be stepped on with no
    // scene, and to be left there dangling once deleted.
    leaveKindLists(entity);
}

void GridScene::leaveKindLists(Entity* entity) {
    for (std::vector<Entity*>* list : {&mFrameEntities, &mBoxes, &mBoxesInHoles, &mPressurePlates, &mMissileSpawners,
                                       &mMissiles, &mEnvironment, &mDeadlockDetectors, &mTrails, &mSoundEntities})
        std::erase(*list, entity);
    std::erase(mLeavingFrameCopy, entity);
}

const std::vector<Entity*>& GridScene::getFrameEntities() const {
    if (!mLeavingFrameCopy.empty()) {
        const std::less<Entity*> order;
        std::sort(mLeavingFrameCopy.begin(), mLeavingFrameCopy.end(), order);
        std::erase_if(mFrameEntities, [this, order](Entity* entity) {
            return std::binary_search(mLeavingFrameCopy.begin(), mLeavingFrameCopy.end(), entity, order);
        });
        mLeavingFrameCopy.clear();
    }
    return mFrameEntities;
}

void GridScene::leaveFrameCopy(Entity* entity) {
    mLeavingFrameCopy.push_back(entity);
}

void GridScene::restartLevel() {
    removeAllEntities();
    // Started one by one as they were added, the entities could not see those added after them:
    // a portal whose partner came later in the list lost its link, so after R the box no longer
    // passed it. They start in list order once all are in, as on entering.
    mHoldStarts = true;
    rebuildFromSource();
    mHoldStarts = false;
    for (std::size_t i = 0; i < mEntities.size(); ++i)
        mEntities[i]->start();
    makeSky();
    mRestarted = true;
    for (std::size_t i = 0; i < mEntities.size(); ++i)
        mEntities[i]->lateStart();
    mDeadlocked = false;
    mHud.hideUndoPrompt();
    mLevelComplete.onRestarted();
}

bool GridScene::holdsPlayer() const {
    for (const std::vector<Entity*>* list : {&mEntities, &mEntitiesToAdd})
        for (const Entity* entity : *list)
            if (dynamic_cast<const Player*>(entity))
                return true;
    return false;
}

void GridScene::rebuildFromSource() {
    // The former entities may still be on the call stack (a key handler); they go at the next
    // update instead of now.
    mRetiredEntities.insert(mRetiredEntities.end(), mOwnedEntities.begin(), mOwnedEntities.end());
    mOwnedEntities.clear();
    mPlayer = nullptr;

    deserialise(mSourceElement, properties(), *this);
    for (std::size_t i = 0; i < mEntities.size(); ++i)
        mEntities[i]->loadGraphics();
    const std::uint32_t wantedLayer = 10u * (grid.row + 5u);
    if (maxLayer < wantedLayer)
        maxLayer = wantedLayer;
    postLoad();
    // The data's camera was read again with everything else.
    fitCameraToBoard();
}

Vector4 GridScene::boardAroundCamera() const {
    const Vector2 first = grid.originPos + grid.worldPosOffset - cameraPos;
    const auto w = static_cast<float>(grid.width), h = static_cast<float>(grid.height);
    return Vector4(first.x - 0.5f * w, first.y - 0.5f * h, first.x + (static_cast<float>(grid.column) - 0.5f) * w,
                   first.y + (static_cast<float>(grid.row) - 0.5f) * h);
}

Vector4 GridScene::boardOnScreen() const {
    const Vector4 board = boardAroundCamera();
    return Vector4(board.x * cameraZoom, board.y * cameraZoom, board.z * cameraZoom, board.w * cameraZoom);
}

void GridScene::fitCameraToBoard() {
    if (std::isfinite(cameraZoom) && cameraZoom > 0.0f) {
        mDesignZoom = cameraZoom;
    } else {
        std::printf("Level %s: camera zoom %g ignored; keeping %g\n", mName.c_str(), static_cast<double>(cameraZoom),
                    static_cast<double>(mDesignZoom));
    }
    const Vector4 board = boardAroundCamera();
    const float left = board.x, bottom = board.y, right = board.z, top = board.w;
    const Vector4 hud = LevelHud::iconArea();  // (left, bottom, right, top)
    constexpr float kMargin = 8.0f;
    // At zoom z the board may also rise on the screen (the camera goes down), as far as its
    // top row stays inside: the room above a board is often what clears the icons.
    const auto rise = [&](float z) {
        const float needed = hud.w + 0.5f - bottom * z;  // half a unit clear of rounding
        const float room = 360.0f - kMargin - top * z;
        const bool besideHud = left * z >= hud.z || right * z <= hud.x;
        return besideHud || needed <= 0.0f ? 0.0f : std::min(needed, std::max(room, 0.0f));
    };
    const auto fits = [&](float z) {
        const float up = rise(z);
        const bool onScreen = left * z >= kMargin - 640.0f && right * z <= 640.0f - kMargin &&
                              bottom * z + up >= kMargin - 360.0f && top * z + up <= 360.0f - kMargin;
        const bool underHud = left * z < hud.z && right * z > hud.x && bottom * z + up < hud.w && top * z + up > hud.y;
        return onScreen && !underHud;
    };
    float zoom = mDesignZoom;
    // Small steps down from the designer's zoom: the largest view that fits.
    for (int i = 0; i < 400 && !fits(zoom); ++i)
        zoom *= 0.99f;
    cameraPos.y -= rise(zoom) / zoom;
    cameraZoom = zoom;
}

void GridScene::makeSky() {
    // The former sky left the scene with everything else; it goes with the retired entities.
    if (mSunMoon)
        mRetiredEntities.push_back(mSunMoon);
    mSunMoon = new SunMoon();
    mEntitiesToAdd.push_back(mSunMoon);
    mEnvironment.push_back(mSunMoon);
}

bool GridScene::drawSkyAhead() {
    if (!gEngine || isCurrent() || mLeft)
        return true;
    if (!mSkyAhead) {
        mSkyAhead = new SunMoon();
        mSkyAhead->scene = this;
        mSkyAhead->initialize();
    }
    // Sprites are placed by the current scene's camera: this level's while its sky draws.
    Scene* shown = gEngine->mCurrentScene;
    gEngine->mCurrentScene = this;
    const bool done = mSkyAhead->drawAhead();
    gEngine->mCurrentScene = shown;
    return done;
}

void GridScene::deleteRetiredEntities() {
    for (Entity* entity : mRetiredEntities)
        delete entity;
    mRetiredEntities.clear();
}

void GridScene::resetDeadlockDetectors() {
    // A detector that fires raises the prompt itself; a reset in which none fired ends it.
    const bool fired = DeadlockDetector::resetAll(mDeadlockDetectors);
    if (!fired && mDeadlocked) {
        mDeadlocked = false;
        mHud.hideUndoPrompt();
    }
}

void GridScene::onInput(Event event) {
    if (event.kind != EventKey)
        return;
    if (mLevelComplete.onKey(event.key.code, event.key.status))
        return;
    if (mHud.onKey(event.key.code, event.key.status, isHudUsable()))
        return;
    if (event.key.status != KeyPressed)
        return;
    if (event.key.code == kKeyR && isHudUsable())
        restartLevel();
}

bool GridScene::isHudUsable() const {
    return !mLevelComplete.isShown() && !mHud.isHintMenuVisible() && !(gEngine && gEngine->mPaused) && mHudEnabled;
}

void GridScene::toggleHintMenu() {
    mHud.toggleHintMenu();
}

bool GridScene::closeHintWindow() {
    if (!isHintMenuVisible())
        return false;
    toggleHintMenu();
    return true;
}

bool GridScene::allowsEscapePause() const {
    return !mLevelComplete.isShown() && mHudEnabled;
}

void GridScene::showLevelComplete(const std::string& nextLevel) {
    mNextLevel = nextLevel;
    mLevelComplete.show(nextLevel);
    std::printf("Level %s complete in %d moves; next level: %s\n", mName.c_str(), mPlayer ? mPlayer->mMoveCount : 0,
                nextLevel.empty() ? "(none)" : nextLevel.c_str());
}

bool GridScene::isCellClaimed(Vector2 cell) const {
    for (const Vector2& claimed : mClaimedCells)
        if (Vector2::isEqual(cell, claimed))
            return true;
    return false;
}
