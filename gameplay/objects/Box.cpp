#include "gameplay/objects/Box.h"

#include "audio/Sound.h"
#include "core/Engine.h"
#include "data/TypeRegistry.h"
#include "gameplay/objects/Door.h"
#include "gameplay/level/GridScene.h"
#include "gameplay/scenery/LevelSound.h"
#include "gameplay/objects/Player.h"
#include "gameplay/objects/Portal.h"
#include "gameplay/scenery/TrailSystem.h"
#include "graphics/AnimatedSprite.h"
#include "graphics/ResourceCache.h"
#include "platform/audio/Fmod.h"
#include "scene/BufferList.h"
#include "scene/Grid.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>

namespace {

const TypeRegistration<Box> gBoxType(TypeFamily::Entity);

constexpr float kSpinStep = 3.14159265f / 18.0f;  // 10 degrees a frame through a portal
constexpr float kSinkDepth = 20.0f;               // a box in a hole is drawn this much lower
const Vector2 kPopMarker(1.0f, 1.0f);

bool isLeftOrDown(Vector2 d) {
    return d == Vector2(0.0f, -1.0f) || d == Vector2(-1.0f, 0.0f);
}

float scaledFrameTime() {
    return gEngine ? static_cast<float>(gEngine->mDeltaTime * gEngine->mTimeScale) : 0.0f;
}

// Set while a box decides a move: through portals a row of boxes can come back to a box that
// is still deciding, which then asked the next box again without end.
class DecidingGuard {
public:
    explicit DecidingGuard(bool& flag) : mFlag(flag) { mFlag = true; }
    ~DecidingGuard() { mFlag = false; }
    DecidingGuard(const DecidingGuard&) = delete;
    DecidingGuard& operator=(const DecidingGuard&) = delete;

private:
    bool& mFlag;
};

} // namespace

Vector2 boxLogDirection(Vector2 direction) {
    if (isLeftOrDown(direction))
        return kPopMarker;
    return Vector2(-direction.x, -direction.y);
}

Box::~Box() {
    discardTrail(mTrail);
}

const PropertyTable& Box::properties() {
    static const PropertyTable table = mergeProperties(Entity::properties(), {
        resourceRow<&Box::pushSnd>("pushSnd", PropertyKindSound),
        propertyRow<&Box::volume>("volume"),
        propertyRow<&Box::mSeparatorValue>("_SEPARATOR_"),
        resourceRow<&Box::box_dropSnd>("box_dropSnd", PropertyKindSound),
        propertyRow<&Box::box_dropSnd_delay>("box_dropSnd_delay"),
    });
    return table;
}

const PropertyTable& Box::getProperties() const {
    return properties();
}

Box* Box::clone() const {
    return new Box();
}

const char* Box::className() const {
    return kClassName;
}

void Box::postLoad() {
    Entity::postLoad();
    initialize();
    loadIfSet(pushSnd.get());
    loadIfSet(box_dropSnd.get());
}

void Box::initialize() {
    if (!mEntityBuffer) {
        mEntityBuffer = new BufferList();
        mEntityBuffer->configure(RecordMove, sizeof(MoveRecord));
    }
    addTag("Box");
    for (const char* tag : {"Wall", "Box", "Player", "Hole"})
        mInteractTags.emplace_back(tag);
}

void Box::registerWithScene() {
    if (graphic)
        mBaseScale = graphic->scale;
    if (auto* picture = dynamic_cast<Sprite*>(graphic))
        mBaseAngle = picture->angle;
    mTargetPosition = position;
    if (auto* level = dynamic_cast<GridScene*>(scene))
        level->mBoxes.push_back(this);
}

void Box::start() {
    auto* level = dynamic_cast<GridScene*>(scene);
    if (!level)
        return;
    // A trail is set up once; coming back into the level makes a new one.
    discardTrail(mTrail);
    mTrail = new TrailSystem();
    mTrail->setupForBox(this, level, mEntityBuffer);
    level->mEntitiesToAdd.push_back(mTrail);
}

void Box::draw() {
    drawPart(0);
    drawPart(1);
}

bool Box::showsRing() const {
    const BoxTrailConfig* config = mTrail ? mTrail->boxConfig() : nullptr;
    return isVisible && config && config->ring && config->idleTurns != 0 && config->ringFrameCount > 0;
}

void Box::drawPart(std::size_t part) {
    if (part == 0) {
        GridEntity::draw();
        return;
    }
    if (!showsRing())
        return;
    BoxTrailConfig* config = mTrail->boxConfig();
    const auto shown = std::min<std::int64_t>(config->idleTurns, config->ringFrameCount);
    config->ring->position = position;
    config->ring->playAnimation(std::to_string(shown), 0u);
    config->ring->update();
    config->ring->draw();
}

Entity::KeptDraw Box::keptDraw(DrawKey& key, std::size_t part) const {
    if (part == 0)
        return GridEntity::keptDraw(key, 0);
    return showsRing() ? KeptDraw::No : KeptDraw::Still;
}

bool Box::drawBounds(const std::int32_t viewport[4], std::int32_t bounds[4], std::size_t part, bool narrow) const {
    if (part == 0)
        return GridEntity::drawBounds(viewport, bounds, 0, narrow);
    bounds[0] = bounds[1] = bounds[2] = bounds[3] = 0;
    return !showsRing();
}

void Box::lateStart() {
    auto* level = dynamic_cast<GridScene*>(scene);
    if (!level || !level->mPlayer)
        return;
    Player* player = level->mPlayer;
    player->subscribe(EventUndo, this, &Box::onUndo);
    mUndoSource = player;
}

void Box::stop() {
    if (mEntityBuffer)
        mEntityBuffer->clear();
    mRecordsAsReplayed = 0;
    if (dynamicLayer)
        layer = mBaseLayer;
    if (mUndoSource) {
        mUndoSource->unsubscribe(EventUndo, this);
        mUndoSource = nullptr;
    }
}

// ---- move decisions ----

Vector2 Box::pushLogDirection(Vector2 direction) const {
    // A push left or down in a forward turn keeps the turn's still entry (see commitMove).
    return mStillRecordThisTurn && isLeftOrDown(direction) ? Vector2() : boxLogDirection(direction);
}

bool Box::tryMove(Vector2 direction) {
    std::vector<const Entity*> portalsMet;
    return pushTo(direction, portalsMet);
}

bool Box::pushTo(Vector2 direction, std::vector<const Entity*>& portalsMet) {
    mMoveTimer = 0.0f;
    if (mHandledThisTurn)
        return mLastMoveResult;
    if (mDeciding)
        return false;
    DecidingGuard guard(mDeciding);
    const Vector2 target = gridPos + direction;
    bool allowed = false;
    if (isInsideGrid(target)) {
        bool anyVerdict = false, portalPassed = false;
        const bool allTrue = cellVerdicts(target, direction, Rule::Push, anyVerdict, portalPassed, portalsMet);
        if (portalPassed)
            return true;
        const auto* level = dynamic_cast<GridScene*>(scene);
        if (!allTrue)
            allowed = false;
        else if (anyVerdict)
            allowed = true;
        else
            allowed = !(level && level->isCellClaimed(target)) && chainAllows(target, direction, Rule::Push);
    }
    if (allowed) {
        logTurn(gridPos, pushLogDirection(direction));
        return commitMove(target, true, direction);
    }
    mMoveTimer = mTeleportDelay;
    commitMove(gridPos, false, direction);
    return false;
}

bool Box::cellVerdicts(Vector2 target, Vector2 direction, Rule rule, bool& anyVerdict, bool& portalPassed,
                       std::vector<const Entity*>& portalsMet) {
    bool allTrue = true;
    for (Entity* entity : scene->getEntitiesAt(target)) {
        const std::vector<std::string>& entityTags = entity->tags;
        if (standingVerdict(*entity, target, direction, allTrue)) {
            anyVerdict = true;
        } else if (hasTag("Door", entityTags)) {
            anyVerdict = true;
            allTrue = false;
        } else if (hasTag("Portal", entityTags)) {
            auto* portal = dynamic_cast<Portal*>(entity);
            if (portal && portal->mPartner && portalExit(portal->mPartner->gridPos, direction, rule, portalsMet)) {
                startPortalPassage(*entity);
                portalPassed = true;
                return true;
            }
            anyVerdict = true;
            allTrue = false;
        }
    }
    return allTrue;
}

bool Box::standingVerdict(Entity& entity, Vector2 target, Vector2 direction, bool& allTrue) {
    if (hasTag("Wall", entity.tags)) {
        allTrue &= !entity.isCollidable;
        return true;
    }
    if (!hasTag("BoxInHole", entity.tags))
        return false;
    // A box in a hole is floor; a box standing on it must move on with this one.
    if (isCellOccupied(target)) {
        Entity* onTop = getBoxAt(target);
        if (onTop && !onTop->tryMove(direction))
            allTrue &= !onTop->isCollidable;
    }
    return true;
}

bool Box::chainAllows(Vector2 target, Vector2 direction, Rule rule) {
    for (Entity* entity : getEntitiesAtCell(target)) {
        auto* other = dynamic_cast<Box*>(entity);
        if (!other || other == this)
            continue;
        if (rule == Rule::Push) {
            if (other->isCollidable && !other->tryMove(direction))
                return false;
        } else if (!other->resolveAfterMove() && other->isCollidable) {
            return false;
        }
    }
    return true;
}

bool Box::tryPortalExit(Vector2 partnerCell, Vector2 direction) {
    std::vector<const Entity*> portalsMet;
    return portalExit(partnerCell, direction, Rule::Push, portalsMet);
}

bool Box::tryPortalExitBack(Vector2 partnerCell, Vector2 direction) {
    std::vector<const Entity*> portalsMet;
    return portalExit(partnerCell, direction, Rule::Rewind, portalsMet);
}

bool Box::portalExit(Vector2 partnerCell, Vector2 direction, Rule rule, std::vector<const Entity*>& portalsMet) {
    if (mHandledThisTurn)
        return mLastMoveResult;
    const Vector2 exitCell = partnerCell + direction;
    if (!isInsideGrid(exitCell))
        return false;
    if (rule == Rule::Rewind && Vector2::isEqual(exitCell, gridPos))
        return false;
    bool anyVerdict = false;
    bool allTrue = true;
    for (Entity* entity : scene->getEntitiesAt(exitCell)) {
        const std::vector<std::string>& entityTags = entity->tags;
        if (standingVerdict(*entity, exitCell, direction, allTrue)) {
            anyVerdict = true;
        } else if (hasTag("Door", entityTags)) {
            // A closed door stops a box coming out of a portal either way; going forward it used
            // to let the box into the door's cell (the missile was mended the same way).
            anyVerdict = true;
            allTrue = false;
        } else if (hasTag("Portal", entityTags)) {
            auto* portal = dynamic_cast<Portal*>(entity);
            // A loop of portals used to send this test round without end; a portal met a second
            // time in one test refuses.
            const bool metBefore = std::find(portalsMet.begin(), portalsMet.end(), entity) != portalsMet.end();
            if (portal && portal->mPartner && !metBefore) {
                portalsMet.push_back(entity);
                if (portalExit(portal->mPartner->gridPos, direction, Rule::Push, portalsMet))
                    return true;
            }
            anyVerdict = true;
            allTrue = false;
        }
    }
    if (!allTrue)
        return false;
    if (!anyVerdict) {
        const auto* level = dynamic_cast<GridScene*>(scene);
        if ((level && level->isCellClaimed(exitCell)) || !chainAllows(exitCell, direction, rule))
            return false;
    }
    logTurn(gridPos, rule == Rule::Push ? pushLogDirection(direction) : kPopMarker);
    commitMove(exitCell, true, direction);
    if (const Grid* grid = scene->getGrid())
        mPortalExitPosition = grid->cellToWorld(static_cast<std::uint32_t>(partnerCell.x),
                                                static_cast<std::uint32_t>(partnerCell.y));
    mPortalExitCell = exitCell;
    return true;
}

void Box::startPortalPassage(const Entity& entryPortal) {
    mTeleportStart = true;
    mTeleporting = true;
    mTeleportSpin = true;
    if (const Grid* grid = scene->getGrid())
        mPortalEntryPosition = grid->cellToWorld(static_cast<std::uint32_t>(entryPortal.gridPos.x),
                                                 static_cast<std::uint32_t>(entryPortal.gridPos.y));
}

bool Box::tryMoveBack(Vector2 direction) {
    std::vector<const Entity*> portalsMet;
    return rewindFrom(direction, portalsMet);
}

bool Box::rewindFrom(Vector2 direction, std::vector<const Entity*>& portalsMet) {
    mMoveTimer = 0.0f;
    if (mHandledThisTurn)
        return mLastMoveResult;
    if (mDeciding)
        return false;
    DecidingGuard guard(mDeciding);
    const Vector2 target = gridPos + direction;
    auto stayAndConsume = [&](Vector2 cell) {
        mMoveTimer = mTeleportDelay;
        dropNewestRecord();
        logTurn(gridPos, kPopMarker);
        commitMove(cell, false, direction);
        return false;
    };
    if (Vector2::isEqual(target, gridPos))
        return stayAndConsume(target);  // a still record
    if (!isInsideGrid(target))
        return stayAndConsume(gridPos);

    bool anyVerdict = false, portalPassed = false;
    const bool allTrue = cellVerdicts(target, direction, Rule::Rewind, anyVerdict, portalPassed, portalsMet);
    if (portalPassed)
        return true;
    bool allowed = allTrue;
    if (allTrue && !anyVerdict) {
        const auto* level = dynamic_cast<GridScene*>(scene);
        allowed = !(level && level->isCellClaimed(target)) && chainAllows(target, direction, Rule::Rewind);
    }
    if (!allowed)
        return stayAndConsume(gridPos);
    logTurn(gridPos, kPopMarker);
    return commitMove(target, true, direction);
}

bool Box::resolveAfterMove() {
    if (mHandledThisTurn)
        return mLastMoveResult;
    // A box that does not move out of the way answers false and leaves its turn to the level's
    // own step. It used to log (and, in a covered hole, drop a record) here as well, so that the
    // step logged the same turn a second time and its undo fell one turn behind the others.
    const bool inHole = hasTag("BoxInHole", tags);
    if (!inHole && !hasTag("Box", tags))
        return false;
    if (inHole && isCellOccupied(gridPos))
        return false;
    const MoveRecord* newest = mEntityBuffer ? mEntityBuffer->backAs<MoveRecord>() : nullptr;
    return newest ? tryMoveBack(newest->direction) : false;
}

bool Box::commitMove(Vector2 cell, bool ok, Vector2 direction) {
    mTargetCell = cell;
    if (ok) {
        playPushSound();
        if (hasTag("Box", tags))
            checkFillHole(cell);
        else if (hasTag("BoxInHole", tags))
            checkLeaveHole();
        if (direction.x == 0.0f && (direction.y == 1.0f || direction.y == -1.0f))
            mLayerRefreshPending = true;
        if (isLeftOrDown(direction)) {
            // Pushed left or down in a forward turn (by a missile), the box stays pushed and keeps
            // its turn's still record; dropping it left the history a turn short of the undo's
            // rebuild, and of time.
            if (!mStillRecordThisTurn)
                dropNewestRecord();
        } else {
            // Pushed after its own still step of this turn (a missile's push comes later in the
            // turn): the push takes the still record's place. It used to add a second record, so
            // going back the box lagged a turn and never came home.
            if (mStillRecordThisTurn)
                dropNewestRecord();
            pushState(Vector2(-direction.x, -direction.y));
        }
        mStillRecordThisTurn = false;
    }
    if (auto* level = dynamic_cast<GridScene*>(scene)) {
        level->mClaimedCells.push_back(cell);
        level->leaveFrameCopy(this);
    }
    mHandledThisTurn = true;
    mLastMoveResult = ok;
    return ok;
}

bool Box::isCellOccupied(Vector2 cell) const {
    for (Entity* entity : scene->getEntitiesAt(cell))
        if (hasTag("Box", entity->tags) || hasTag("Player", entity->tags))
            return true;
    const auto* level = dynamic_cast<GridScene*>(scene);
    return level && level->isCellClaimed(cell);
}

Entity* Box::getBoxAt(Vector2 cell) const {
    for (Entity* entity : scene->getEntitiesAt(cell))
        if (hasTag("Box", entity->tags))
            return entity;
    return nullptr;
}

// ---- turn steps ----

void Box::stepForward() {
    pushStateNoDirection();
    mStillRecordThisTurn = true;
    logTurn(gridPos, Vector2());
}

void Box::stepBackward() {
    const bool inHole = hasTag("BoxInHole", tags);
    if (!inHole && !hasTag("Box", tags))
        return;
    if (inHole && isCellOccupied(gridPos)) {
        // A covered box stays in its hole.
        dropNewestRecord();
        logTurn(gridPos, kPopMarker);
        return;
    }
    const MoveRecord* newest = mEntityBuffer ? mEntityBuffer->backAs<MoveRecord>() : nullptr;
    if (newest)
        tryMoveBack(newest->direction);
    else
        logTurn(gridPos, kPopMarker);
}

void Box::afterStep() {
    if (const Grid* grid = scene ? scene->getGrid() : nullptr) {
        const auto column = static_cast<std::uint32_t>(std::max(0.0f, std::trunc(mTargetCell.x)));
        const auto row = static_cast<std::uint32_t>(std::max(0.0f, std::trunc(mTargetCell.y)));
        mTargetPosition = grid->cellToWorld(column, row);
        scene->getGrid()->moveEntity(this, column, row);
    }
    if (mLayerRefreshPending) {
        setBaseLayer(mBaseLayer);
        mLayerRefreshPending = false;
    }
}

// ---- holes ----

void Box::checkFillHole(Vector2 cell) {
    const Grid* grid = scene ? scene->getGrid() : nullptr;
    if (!grid)
        return;
    for (Entity* hole : grid->getEntitiesAt(cell)) {
        if (!hasTag("Hole", hole->tags))
            continue;
        mHole = hole;
        fillHole(hole);
        if (box_dropSnd)
            mDropPending = true;
    }
}

void Box::checkLeaveHole() {
    const Grid* grid = scene ? scene->getGrid() : nullptr;
    if (!grid)
        return;
    for (Entity* filled : grid->getEntitiesAt(gridPos))
        if (hasTag("FilledHole", filled->tags))
            leaveHole(filled);
}

void Box::fillHole(Entity* hole) {
    mLayerRefreshPending = true;
    hole->removeTag("Hole");
    hole->addTag("FilledHole");
    removeTag("Box");
    auto* level = dynamic_cast<GridScene*>(scene);
    if (level)
        std::erase(level->mBoxes, static_cast<Entity*>(this));
    mBaseLayer += 1;
    if (graphic)
        graphic->origin.y += kSinkDepth;
    if (auto* picture = dynamic_cast<AnimatedSprite*>(graphic))
        picture->playAnimation("BoxInHole", 0);
    addTag("BoxInHole");
    if (level)
        level->mBoxesInHoles.push_back(this);
}

void Box::leaveHole(Entity* hole) {
    mLayerRefreshPending = true;
    if (hole) {
        hole->addTag("Hole");
        hole->removeTag("FilledHole");
    }
    addTag("Box");
    auto* level = dynamic_cast<GridScene*>(scene);
    if (level)
        level->mBoxes.push_back(this);
    removeTag("BoxInHole");
    if (auto* picture = dynamic_cast<AnimatedSprite*>(graphic))
        picture->playAnimation("Box", 0);
    if (mBaseLayer > 0)
        mBaseLayer -= 1;
    if (graphic)
        graphic->origin.y -= kSinkDepth;
    if (level)
        std::erase(level->mBoxesInHoles, static_cast<Entity*>(this));
}

// ---- history and undo ----

void Box::logTurn(Vector2 cell, Vector2 direction) {
    // One entry per turn: a box asked again later in the same turn (a row pushed by a rewinding
    // box) overwrites its entry instead of adding a second one that one undo would not take back.
    if (mLoggedThisTurn && !mDirectionLog.empty()) {
        if (mReplayLinks.size() == mDirectionLog.size())
            revertReplayed(mDirectionLog.back());
        mDirectionLog.back() = direction;
        replayNewestEntry();
        return;
    }
    mCellLog.push_back(cell);
    mDirectionLog.push_back(direction);
    replayNewestEntry();
    logInHole();
    mLoggedThisTurn = true;
}

void Box::replayNewestEntry() {
    if (mReplayLinks.size() + 1 != mDirectionLog.size() || mCellLog.size() != mDirectionLog.size()) {
        replayWholeLog();
        return;
    }
    const auto entry = static_cast<std::int32_t>(mReplayLinks.size());
    mReplayLinks.push_back(mReplayTop);
    if (mDirectionLog.back() == kPopMarker) {
        if (mReplayTop >= 0) {
            mReplayTop = mReplayLinks[static_cast<std::size_t>(mReplayTop)];
            --mReplayDepth;
            mRecordsAsReplayed = std::min(mRecordsAsReplayed, mReplayDepth);
        }
    } else {
        mReplayTop = entry;
        ++mReplayDepth;
    }
}

void Box::revertReplayed(Vector2 direction) {
    if (mReplayLinks.empty())
        return;
    const std::int32_t before = mReplayLinks.back();
    mReplayLinks.pop_back();
    if (!(direction == kPopMarker)) {
        --mReplayDepth;
        mRecordsAsReplayed = std::min(mRecordsAsReplayed, mReplayDepth);
    } else if (before >= 0) {
        ++mReplayDepth;
    }
    mReplayTop = before;
}

void Box::replayWholeLog() {
    mReplayLinks.clear();
    mReplayTop = -1;
    mReplayDepth = 0;
    mRecordsAsReplayed = 0;
    const std::size_t entries = std::min(mCellLog.size(), mDirectionLog.size());
    for (std::size_t i = 0; i < entries; ++i) {
        mReplayLinks.push_back(mReplayTop);
        if (mDirectionLog[i] == kPopMarker) {
            if (mReplayTop >= 0) {
                mReplayTop = mReplayLinks[static_cast<std::size_t>(mReplayTop)];
                --mReplayDepth;
            }
        } else {
            mReplayTop = static_cast<std::int32_t>(i);
            ++mReplayDepth;
        }
    }
}

void Box::logInHole() {
    if (hasTag("BoxInHole", tags))
        mInHoleLog.push_back(true);
    else if (hasTag("Box", tags))
        mInHoleLog.push_back(false);
}

void Box::dropNewestRecord() {
    if (!mEntityBuffer)
        return;
    mEntityBuffer->popBack();
    mRecordsAsReplayed = std::min(mRecordsAsReplayed, mEntityBuffer->size());
}

void Box::pushState(Vector2 direction) {
    if (!mEntityBuffer)
        return;
    auto* record = static_cast<MoveRecord*>(mEntityBuffer->push());
    writeStateHead();
    if (mEntityBuffer->mKind == RecordMove)
        record->direction = direction;
}

void Box::pushStateNoDirection() {
    pushState(Vector2());
}

void Box::onUndo(Event event) {
    static_cast<void>(event);
    if (mCellLog.empty())
        return;
    const Vector2 cell = mCellLog.back();
    const Vector2 undoneDirection = mDirectionLog.back();
    const bool wasInHole = !mInHoleLog.empty() && mInHoleLog.back();
    mCellLog.pop_back();
    mDirectionLog.pop_back();
    if (!mInHoleLog.empty())
        mInHoleLog.pop_back();
    mLoggedThisTurn = false;

    Grid* grid = scene ? scene->getGrid() : nullptr;
    const auto column = static_cast<std::uint32_t>(std::max(0.0f, cell.x));
    const auto row = static_cast<std::uint32_t>(std::max(0.0f, cell.y));
    if (grid) {
        grid->moveEntity(this, column, row);
        position = mTargetPosition = grid->cellToWorld(column, row);
    }
    // Back in a doorway it left in the undone turn: the door closed behind it then and opens
    // again (the plate's undo, which follows, keeps an occupied doorway open). It used to stay
    // shut with the box standing in it.
    if (scene)
        Door::reopenForUndoneMover(*scene, cell);
    // A portal passage in flight would otherwise aim the box at a portal of the undone turn.
    if (mTeleportStart || mTeleporting || mTeleportSpin) {
        mTeleportStart = mTeleporting = mTeleportSpin = false;
        if (graphic)
            graphic->scale = mBaseScale;
        if (auto* picture = dynamic_cast<Sprite*>(graphic)) {
            picture->angle = mBaseAngle;
            picture->refreshRotation();
        }
    }

    if (hasTag("Box", tags) && wasInHole)
        checkFillHole(cell);
    else if (hasTag("BoxInHole", tags) && !wasInHole)
        leaveHole(mHole);

    // The history is rebuilt from what the remaining log entries describe. Replaying the whole
    // logs here made every undo cost as much as the turns played before it.
    if (mReplayLinks.size() == mCellLog.size() + 1 && mCellLog.size() == mDirectionLog.size())
        revertReplayed(undoneDirection);
    else
        replayWholeLog();
    // Only the records above those that already hold what the rebuild would write are made anew.
    if (!mEntityBuffer) {
        mEntityBuffer = new BufferList();
        mEntityBuffer->configure(RecordMove, sizeof(MoveRecord));
    }
    mRecordsAsReplayed = std::min({mRecordsAsReplayed, mEntityBuffer->size(), mReplayDepth});
    while (mEntityBuffer->size() > mRecordsAsReplayed)
        mEntityBuffer->popBack();
    std::vector<std::size_t> newest;  // log entries of the records to make, newest first
    std::int32_t entry = mReplayTop;
    for (std::size_t i = mRecordsAsReplayed; i < mReplayDepth && entry >= 0; ++i) {
        newest.push_back(static_cast<std::size_t>(entry));
        entry = mReplayLinks[static_cast<std::size_t>(entry)];
    }
    for (auto made = newest.rbegin(); made != newest.rend(); ++made) {
        const Vector2 recordCell = mCellLog[*made];
        auto* record = static_cast<MoveRecord*>(mEntityBuffer->push());
        record->gridPos = recordCell;
        if (grid)
            record->position = grid->cellToWorld(static_cast<std::uint32_t>(std::max(0.0f, recordCell.x)),
                                                 static_cast<std::uint32_t>(std::max(0.0f, recordCell.y)));
        record->direction = mDirectionLog[*made];
    }
    mRecordsAsReplayed = mEntityBuffer->size();

    setBaseLayer(mBaseLayer);
    announce(Event(EventTurnEnded));
}

// ---- every frame ----

void Box::update() {
    const float frame = scaledFrameTime();
    mMoveTimer += frame;
    if (mTeleportStart) {
        mTargetPosition = mPortalEntryPosition;
        mTeleportStart = false;
    }
    // The jump and the restore run whether or not the glide has arrived: a long frame lands the
    // glide on the entry portal at once, and the passage then never went on to the exit.
    const bool gliding = !Vector2::isEqual(position, mTargetPosition);
    if (gliding && mTeleportSpin) {
        if (auto* picture = dynamic_cast<Sprite*>(graphic)) {
            const float sign = mTeleporting ? -1.0f : 1.0f;
            picture->angle += sign * kSpinStep;
            picture->scale.x += sign * 10.0f;
            picture->refreshRotation();
        }
    }
    if (mTeleporting && mMoveTimer > mTeleportDelay) {
        playPortalSound();
        position = mPortalExitPosition;
        if (const Grid* grid = scene ? scene->getGrid() : nullptr)
            mTargetPosition = grid->cellToWorld(static_cast<std::uint32_t>(std::max(0.0f, mPortalExitCell.x)),
                                                static_cast<std::uint32_t>(std::max(0.0f, mPortalExitCell.y)));
        mMoveTimer = 0.0f;
        setBaseLayer(mBaseLayer);
        mTeleporting = false;
    } else if (mTeleportSpin && !mTeleporting && mMoveTimer > mTeleportDelay) {
        if (graphic)
            graphic->scale = mBaseScale;
        if (auto* picture = dynamic_cast<Sprite*>(graphic)) {
            picture->angle = mBaseAngle;
            picture->refreshRotation();
        }
        mTeleportSpin = false;
    }
    if (gliding) {
        // A tenth of a second or more of frame time used to carry the box past its target.
        const float scale = gEngine ? static_cast<float>(gEngine->mTimeScale) : 1.0f;
        const float rawFrame = gEngine ? static_cast<float>(gEngine->mDeltaTime) : 0.0f;
        position = glideToward(position, mTargetPosition, scale * (rawFrame * scale) * 10.0f);
    }
    mLastMoveResult = false;
    mLoggedThisTurn = false;
    mStillRecordThisTurn = false;
    if (mDropPending) {
        mDropTimer += gEngine ? static_cast<float>(gEngine->mDeltaTime) : 0.0f;
        if (box_dropSnd_delay <= mDropTimer) {
            mDropTimer = 0.0f;
            mDropPending = false;
            playDropSound();
        }
    }
}

// ---- sounds ----

void Box::playPushSound() {
    if (!pushSnd)
        return;
    mPushPlaying = pushSnd->isPlaying();
    if (!mPushPlaying)
        mPushPlaying = pushSnd->play(pushSnd->mVolume, false);
}

void Box::playDropSound() {
    if (!box_dropSnd)
        return;
    if (mDropPlaying && box_dropSnd->mChannel)
        box_dropSnd->mChannel->stop();
    mDropPlaying = box_dropSnd->play(box_dropSnd->mVolume, box_dropSnd->mSoundLoop);
    if (mDropPlaying)
        playForwardAtStoredPan(box_dropSnd.get());
}

void Box::playPortalSound() {
    if (!mPortalSound && !mPortalSoundSearched) {
        mPortalSoundSearched = true;
        const std::string wanted = scene ? scene->mPortalSoundName : std::string();
        for (const auto& [name, cached] : dataResourceCache().sounds) {
            if (cached && !cached->mIsMusic && !wanted.empty() && cached->mFile == wanted) {
                mPortalSound = cached;
                mPortalSound->load();
                break;
            }
        }
    }
    if (mPortalSound)
        mPortalSound->play(mPortalSound->mVolume, false);
}
