#include "gameplay/objects/Missile.h"

#include "core/Engine.h"
#include "gameplay/level/GridScene.h"
#include "gameplay/objects/Player.h"
#include "gameplay/objects/Portal.h"
#include "graphics/AnimatedSprite.h"
#include "graphics/Mesh.h"
#include "graphics/ResourceCache.h"
#include "graphics/Shader.h"
#include "scene/BufferList.h"
#include "scene/Grid.h"

#include <algorithm>

namespace {

const Vector2 kPopMarker(1.0f, 1.0f);
const Vector2 kKeptMarker(2.0f, 2.0f);
constexpr float kSpinStep = 3.14159265f / 18.0f;  // 10 degrees a frame through a portal
constexpr int kPortalDepth = 8;                    // portals leading into portals, at most

// The angle that turns a right-facing picture up or down; left is a mirror instead.
float facingAngle(Vector2 direction) {
    return direction.y > 0.0f ? 1.57079633f : direction.y < 0.0f ? -1.57079633f : 0.0f;
}

float scaledFrameTime() {
    return gEngine ? static_cast<float>(gEngine->mDeltaTime * gEngine->mTimeScale) : 0.0f;
}

} // namespace

Missile* Missile::clone() const {
    return new Missile();
}

const char* Missile::className() const {
    return kClassName;
}

void Missile::initialize() {
    if (!mEntityBuffer) {
        mEntityBuffer = new BufferList();
        mEntityBuffer->configure(RecordMoveVisible, sizeof(MoveVisibleRecord));
    }
    addTag("Missile");
    if (!graphic) {
        auto* picture = new AnimatedSprite(getTexture("assets/sprites/MissileSpawner.dds", false), SquareMesh,
                                           basicShader, true);
        picture->scale = Vector2(50.0f, 50.0f);
        picture->load();
        setGraphic(picture);
        picture->mOwner = this;
    }
}

void Missile::registerWithScene() {
    if (graphic)
        mBaseScale = graphic->scale;
    mTargetPosition = position;
    if (auto* level = dynamic_cast<GridScene*>(scene))
        level->mMissiles.push_back(this);
}

void Missile::lateStart() {
    auto* level = dynamic_cast<GridScene*>(scene);
    if (!level || !level->mPlayer || mUndoSource)
        return;
    level->mPlayer->subscribe(EventUndo, this, &Missile::onUndo);
    mUndoSource = level->mPlayer;
}

void Missile::stop() {
    if (mEntityBuffer)
        mEntityBuffer->clear();
    if (dynamicLayer)
        layer = mBaseLayer;
    if (mUndoSource) {
        mUndoSource->unsubscribe(EventUndo, this);
        mUndoSource = nullptr;
    }
}

Vector2 Missile::cellWorld(Vector2 cell) const {
    Grid* levelGrid = scene ? scene->getGrid() : nullptr;
    if (!levelGrid)
        return position;
    return levelGrid->cellToWorld(static_cast<std::uint32_t>(cell.x), static_cast<std::uint32_t>(cell.y));
}

void Missile::pushHistoryRecord(Vector2 direction, bool visible) {
    auto* record = static_cast<MoveVisibleRecord*>(mEntityBuffer->push());
    record->position = position;
    record->gridPos = gridPos;
    record->direction = direction;
    record->visible = visible;
    isVisible = visible;
}

void Missile::logTurn(Vector2 cell, Vector2 direction, bool visible) {
    mCellLog.push_back(cell);
    mDirectionLog.push_back(direction);
    mVisibleLog.push_back(visible);
    mShownLog.push_back(isVisible);
    mLeftSpawnerLog.push_back(mLeavingSpawner);
    mLeavingSpawner = false;
}

void Missile::face(Graphic* picture, Vector2 direction) {
    // The art faces right: a missile flying left was drawn flying backwards.
    auto* sprite = dynamic_cast<Sprite*>(picture);
    if (!sprite)
        return;
    sprite->reflectX = direction.x < 0.0f;
    sprite->angle = facingAngle(direction);
    sprite->refreshRotation();
}

bool Missile::isMissileAt(Vector2 cell) const {
    if (!scene)
        return false;
    // A missile un-fired by an undo waits in its spawner's cell as if never made: counted, it let
    // a missile run back into the cell the player was walking into, which after a fresh start
    // (where that missile does not exist yet) blocks it.
    for (Entity* entity : scene->getEntitiesAt(cell))
        if (hasTag("Missile", entity->tags))
            if (const auto* missile = dynamic_cast<const Missile*>(entity); !missile || missile->mActive)
                return true;
    return false;
}

void Missile::stepForward() {
    if (!mActive)
        return;
    if (Vector2::isEqual(gridPos, mSpawnCell) && !mEntityBuffer->empty()) {
        mEntityBuffer->popBack();
        if (mEntityBuffer->empty()) {
            mLeavingSpawner = true;
            tryMove(mDirection);
            return;
        }
        mTargetCell = gridPos;
        logTurn(gridPos, kPopMarker, false);
        mHandledThisTurn = true;
        return;
    }
    tryMove(mDirection);
}

void Missile::stepBackward() {
    if (!mActive)
        return;
    if (Vector2::isEqual(gridPos, mSpawnCell)) {
        logTurn(gridPos, Vector2(), false);  // before the record hides it: the log keeps what it showed
        pushHistoryRecord(Vector2(), false);
        mTargetCell = gridPos;
        mHandledThisTurn = true;
        return;
    }
    if (auto* newest = mEntityBuffer->backAs<MoveVisibleRecord>())
        stepBack(newest->direction);
}

int Missile::cellVote(Vector2 target, Vector2 direction, Rule rule, bool entering, bool& committed, int depth) {
    committed = false;
    if (!scene)
        return -1;
    for (Entity* entity : scene->getEntitiesAt(target)) {
        const std::vector<std::string>& entityTags = entity->tags;
        if (hasTag("Wall", entityTags))
            return entity->isCollidable ? 0 : 1;
        // A closed door behind an exit portal used to let the missile through going forward.
        if (hasTag("Door", entityTags))
            return 0;
        if (hasTag("Portal", entityTags)) {
            auto* portal = dynamic_cast<Portal*>(entity);
            if (portal && portal->mPartner && depth < kPortalDepth) {
                // Behind an exit, a further portal is always taken as a forward exit.
                const Rule exitRule = entering ? rule : Rule::Forward;
                if (exitPortal(portal->mPartner->gridPos, direction, exitRule, depth + 1)) {
                    if (entering) {
                        mTeleportStart = true;
                        mTeleporting = true;
                        mPortalSpin = true;
                        mPortalEntryPosition = cellWorld(target);
                    }
                    committed = true;
                    return 1;
                }
            }
            return 0;
        }
    }
    return -1;
}

bool Missile::freeCellAllows(Vector2 target, Vector2 direction, Rule rule) {
    auto* level = dynamic_cast<GridScene*>(scene);
    if (level && level->isCellClaimed(target))
        return isMissileAt(target);
    for (Entity* entity : getEntitiesAtCell(target)) {
        auto* box = dynamic_cast<GridEntity*>(entity);
        if (!box || !hasTag("Box", entity->tags))
            continue;
        if (rule == Rule::Forward) {
            if (box->isCollidable && !box->tryMove(direction))
                return false;
            settlePushedBoxes();
        } else if (!box->resolveAfterMove() && box->isCollidable) {
            return false;
        }
    }
    return true;
}

void Missile::settlePushedBoxes() {
    // Boxes make their grid move in the level's after-step walk, which has already run when
    // the missiles fly; a box a missile pushed stayed in its old cell under the missile.
    auto* level = dynamic_cast<GridScene*>(scene);
    if (!level)
        return;
    for (const std::vector<Entity*>* list : {&level->mBoxes, &level->mBoxesInHoles}) {
        const std::vector<Entity*> boxes = *list;
        for (Entity* entity : boxes) {
            auto* box = dynamic_cast<GridEntity*>(entity);
            if (box && box->mHandledThisTurn && !(box->gridPos == box->mTargetCell))
                box->afterStep();
        }
    }
}

bool Missile::tryMove(Vector2 direction) {
    if (mHandledThisTurn)
        return mLastMoveResult;
    mMoveTimer = 0.0f;
    const Vector2 target = gridPos + direction;
    bool accepted = false;
    if (isInsideGrid(target)) {
        bool committed = false;
        const int vote = cellVote(target, direction, Rule::Forward, true, committed, 0);
        if (committed)
            return true;
        accepted = vote == -1 ? freeCellAllows(target, direction, Rule::Forward) : vote == 1;
    }
    if (accepted) {
        logTurn(gridPos, Vector2(-direction.x, -direction.y), true);
        return arriveAt(target, true, direction, true);
    }
    mMoveTimer = 0.0f;
    logTurn(gridPos, Vector2(), false);
    return arriveAt(gridPos, false, direction, true);
}

bool Missile::stepBack(Vector2 recorded) {
    if (mHandledThisTurn)
        return mLastMoveResult;
    mMoveTimer = 0.0f;
    if (Vector2::isEqual(recorded, Vector2())) {
        logTurn(gridPos, kPopMarker, false);
        return arriveAt(gridPos, false, recorded, false);
    }
    const Vector2 target = gridPos + recorded;
    bool accepted = false;
    bool committed = false;
    if (isInsideGrid(target)) {
        logTurn(gridPos, kPopMarker, false);
        const int vote = cellVote(target, recorded, Rule::Backward, true, committed, 0);
        if (committed)
            return true;
        accepted = vote == -1 ? freeCellAllows(target, recorded, Rule::Backward) : vote == 1;
    } else {
        logTurn(gridPos, kPopMarker, false);
    }
    // Blocked, the missile keeps its record (it tries again next backward turn): the log must
    // not say a record went, or the undo's replay drops one the play kept.
    if (!accepted)
        mDirectionLog.back() = kKeptMarker;
    return arriveAt(accepted ? target : gridPos, accepted, recorded, false);
}

bool Missile::canExitPortal(Vector2 exitPortalCell, Vector2 direction) {
    return exitPortal(exitPortalCell, direction, Rule::Forward, 0);
}

bool Missile::canExitPortalBack(Vector2 exitPortalCell, Vector2 direction) {
    return exitPortal(exitPortalCell, direction, Rule::Backward, 0);
}

bool Missile::exitPortal(Vector2 exitPortalCell, Vector2 direction, Rule rule, int depth) {
    const Vector2 exitCell = exitPortalCell + direction;
    if (!isInsideGrid(exitCell))
        return false;
    bool committed = false;
    const int vote = cellVote(exitCell, direction, rule, false, committed, depth);
    if (committed)
        return true;
    const bool accepted = vote == -1 ? freeCellAllows(exitCell, direction, rule) : vote == 1;
    if (!accepted)
        return false;
    const bool forward = rule == Rule::Forward;
    // A backward pass through a portal logs its removal before the commit; the forward one the
    // record it adds.
    if (forward)
        logTurn(gridPos, Vector2(-direction.x, -direction.y), true);
    arriveAt(exitCell, true, direction, forward);
    mPortalExitPosition = cellWorld(exitPortalCell);
    mPortalExitCell = exitCell;
    return true;
}

bool Missile::arriveAt(Vector2 cell, bool accepted, Vector2 direction, bool forward) {
    mTargetCell = cell;
    if (accepted) {
        if (direction.y != 0.0f)
            mRelayerPending = true;
        if (forward)
            pushHistoryRecord(Vector2(-direction.x, -direction.y), true);
        else
            mEntityBuffer->popBack();
    } else if (Vector2::isEqual(direction, Vector2())) {
        mEntityBuffer->popBack();
        const auto* newest = mEntityBuffer->backAs<MoveVisibleRecord>();
        isVisible = newest && newest->visible;
    } else if (forward) {
        pushHistoryRecord(Vector2(), false);
    }
    if (auto* level = dynamic_cast<GridScene*>(scene)) {
        level->mClaimedCells.push_back(cell);
        std::erase(level->mFrameEntities, static_cast<Entity*>(this));
    }
    mHandledThisTurn = true;
    mLastMoveResult = accepted;
    return accepted;
}

void Missile::afterStep() {
    mTargetPosition = cellWorld(mTargetCell);
    if (Grid* levelGrid = scene ? scene->getGrid() : nullptr)
        levelGrid->moveEntity(this, static_cast<std::uint32_t>(mTargetCell.x), static_cast<std::uint32_t>(mTargetCell.y));
    if (mRelayerPending) {
        setBaseLayer(mBaseLayer);
        mRelayerPending = false;
    }
    if (mEntityBuffer->empty())
        pushHistoryRecord(Vector2(), false);
}

void Missile::update() {
    Entity::update();
    const float step = scaledFrameTime();
    mMoveTimer += step;
    if (mTeleportStart) {
        mTargetPosition = mPortalEntryPosition;
        mTeleportStart = false;
    }
    // The jump and the restore run whether or not the glide has arrived (a long frame lands it on
    // the entry portal at once); the glide takes at most the whole way (it used to overshoot).
    const bool gliding = !Vector2::isEqual(position, mTargetPosition);
    auto* picture = dynamic_cast<Sprite*>(graphic);
    if (gliding && picture && mTeleporting) {
        picture->angle -= kSpinStep;
        picture->scale.x = std::max(0.0f, picture->scale.x - 10.0f);
        picture->refreshRotation();
    } else if (gliding && picture && mPortalSpin) {
        picture->angle += kSpinStep;
        picture->scale.x = std::min(mBaseScale.x, picture->scale.x + 10.0f);
        picture->refreshRotation();
    }
    if (mTeleporting && mMoveTimer > 0.0f) {
        position = mPortalExitPosition;
        mTargetPosition = cellWorld(mPortalExitCell);
        mMoveTimer = 0.0f;
        mTeleporting = false;
    } else if (mPortalSpin && !mTeleporting && mMoveTimer > 0.0f) {
        if (picture) {
            picture->scale = mBaseScale;
            picture->angle = facingAngle(mDirection);
            picture->refreshRotation();
        }
        mPortalSpin = false;
    }
    if (!Vector2::isEqual(position, mTargetPosition))
        position = glideToward(position, mTargetPosition, 10.0f * step);
    mLastMoveResult = false;
}

void Missile::onUndo(Event) {
    if (mCellLog.empty())
        return;
    const Vector2 cell = mCellLog.back();
    const bool shown = mShownLog.empty() || mShownLog.back();
    mCellLog.pop_back();
    mDirectionLog.pop_back();
    mVisibleLog.pop_back();
    if (!mShownLog.empty())
        mShownLog.pop_back();
    if (!mLeftSpawnerLog.empty())
        mLeftSpawnerLog.pop_back();
    if (Grid* levelGrid = scene ? scene->getGrid() : nullptr)
        levelGrid->moveEntity(this, static_cast<std::uint32_t>(cell.x), static_cast<std::uint32_t>(cell.y));
    position = cellWorld(cell);
    mTargetPosition = position;

    struct LoggedTurn {
        Vector2 cell, direction;
        bool visible;
    };
    // The replay also does what the steps did without a log entry of their own: the record the
    // missile waits on in its spawner (pushed after a step that emptied the history) and its
    // drop when the missile leaves again. Without them a missile back in its spawner came out of
    // an undo with no history, un-fired although its firing turn stood, and stayed there.
    std::vector<LoggedTurn> replay;
    for (std::size_t i = 0; i < mCellLog.size(); ++i) {
        if (i < mLeftSpawnerLog.size() && mLeftSpawnerLog[i] && !replay.empty())
            replay.pop_back();
        if (Vector2::isEqual(mDirectionLog[i], kKeptMarker))
            continue;
        if (Vector2::isEqual(mDirectionLog[i], kPopMarker)) {
            if (!replay.empty())
                replay.pop_back();
            if (replay.empty())
                replay.push_back({mSpawnCell, Vector2(), false});
        } else {
            replay.push_back({mCellLog[i], mDirectionLog[i], mVisibleLog[i]});
        }
    }
    auto* rebuilt = new BufferList();
    rebuilt->configure(RecordMoveVisible, sizeof(MoveVisibleRecord));
    for (const LoggedTurn& entry : replay) {
        auto* record = static_cast<MoveVisibleRecord*>(rebuilt->push());
        record->position = cellWorld(entry.cell);
        record->gridPos = entry.cell;
        record->direction = entry.direction;
        record->visible = entry.visible;
    }
    delete mEntityBuffer;
    mEntityBuffer = rebuilt;
    // Only the undo of its firing turn (the first logged) leaves it without history: un-fired.
    if (rebuilt->empty()) {
        mActive = false;
        // Un-fired, it waits unseen inside the spawner instead of standing on top of it.
        isVisible = false;
    } else {
        // What it showed when the undone turn began: after a backward move that is not the newest
        // record's flag (one back from a cell it had vanished in, it is still seen).
        isVisible = shown;
    }
    setBaseLayer(mBaseLayer);
}
