#include "gameplay/scenery/TrailSystem.h"

#include "audio/SoundBase.h"
#include "data/GlobalData.h"
#include "gameplay/scenery/Arrow.h"
#include "gameplay/scenery/BoxTrail.h"
#include "gameplay/level/GridScene.h"
#include "gameplay/objects/Portal.h"
#include "gameplay/objects/PressurePlate.h"
#include "gameplay/scenery/PressurePlateTrail.h"
#include "graphics/AnimatedSprite.h"
#include "graphics/Mesh.h"
#include "graphics/ResourceCache.h"
#include "graphics/Shader.h"
#include "platform/audio/Fmod.h"
#include "scene/BufferList.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace {

// The most frames the box ring's sheet may have.
constexpr std::int32_t kMaxRingFrames = 256;

const Vector2 kFromLeft(-1.0f, 0.0f);   // pushed right
const Vector2 kFromBelow(0.0f, -1.0f);  // pushed up

Vector4 globalColor(const std::string& prefix) {
    return Vector4(getGlobalFloat(prefix + "_R"), getGlobalFloat(prefix + "_G"), getGlobalFloat(prefix + "_B"),
                   getGlobalFloat(prefix + "_A"));
}

Vector2 globalVector(const std::string& prefix) {
    return Vector2(getGlobalFloat(prefix + "_X"), getGlobalFloat(prefix + "_Y"));
}

// Shape of a path piece from its push and the next older push (none for the oldest).
int shapeFor(Vector2 direction, const Vector2* older) {
    if (!older) {
        if (direction == kFromLeft)
            return 0;
        return direction == kFromBelow ? 1 : -1;
    }
    if (*older == kFromLeft)
        return direction == kFromLeft ? 2 : (direction == kFromBelow ? 3 : -1);
    if (*older == kFromBelow)
        return direction == kFromLeft ? 4 : (direction == kFromBelow ? 5 : -1);
    return -1;
}

// The cell layout used without a scene (the pieces are still placed).
const Grid& noGrid() {
    static const Grid grid;
    return grid;
}

void stopChannel(SoundBase* sound) {
    if (sound && sound->mChannel)
        sound->mChannel->stop();
}

} // namespace

BoxTrailConfig BoxTrailConfig::fromGlobals() {
    BoxTrailConfig config;
    config.spriteFile = getGlobalFile("Trail_BoxTrailSprite_Name", "assets/sprites/", ".dds");
    config.color = globalColor("Trail_BoxTrailColor");
    config.scale = globalVector("Trail_BoxTrailScale");
    config.arrowSpriteFile = getGlobalFile("Trail_ArrowSprite_Name", "assets/sprites/", ".dds");
    config.arrowColor = globalColor("Trail_ArrowColor");
    config.arrowScale = globalVector("Trail_ArrowScale");
    return config;
}

TrailSystem::TrailSystem() {
    isCollidable = false;
    // Placed by its trail, never stepped in time itself: out of the level's timed list, which
    // every turn walks whole (three of these per box made it most of that list).
    isQuillrun = false;
}

TrailSystem::~TrailSystem() {
    release();
}

bool TrailSystem::setupForBox(GridEntity* owner, GridScene* level, BufferList* history) {
    if (mIsSetUp)
        return true;
    mBoxConfig = std::make_unique<BoxTrailConfig>(BoxTrailConfig::fromGlobals());
    BoxTrailConfig& config = *mBoxConfig;

    auto* arrow = new Arrow();
    arrow->setup(config);
    arrow->mTarget = owner;
    config.arrow = arrow;
    if (level)
        level->mEntitiesToAdd.push_back(arrow);

    auto* ring = new AnimatedSprite(
        getTexture(getGlobalFile("Trail_BoxRingSprite_Name", "assets/sprites/", ".png"), true), SquareMesh,
        basicShader, true);
    ring->mOwner = this;
    ring->scale = globalVector("Trail_BoxRingScale");
    ring->color = globalColor("Trail_BoxRingColor");
    std::int32_t columns = getGlobalInt("Trail_BoxRingSprite_Col");
    // Every ring frame is an animation of its own: two billion of them kept a box from ever
    // starting. No ring sheet comes near the bound.
    if (columns > kMaxRingFrames) {
        tellAboutGlobal("Trail_BoxRingSprite_Col", "Trail_BoxRingSprite_Col is more than " +
                                                       std::to_string(kMaxRingFrames) + "; the box ring shows no frames");
        columns = 0;
    }
    ring->loadWithGrid(columns, getGlobalInt("Trail_BoxRingSprite_Row"));
    config.ring = ring;
    config.ringFrameCount = columns;
    // Frame lists alone have no settings, and playing such a name showed "Default" instead;
    // each ring frame is a still (frame rate 0) that replaces the last at once.
    for (std::int32_t i = 0; i < columns; ++i)
        ring->addAnimation(std::to_string(i + 1), {static_cast<std::uint32_t>(i)}, false, true, 0);

    mOwner = owner;
    mScene = level;
    mHistory = history;
    mMode = TrailModeBox;
    subscribeToOwner();
    if (level)
        level->mTrails.push_back(this);
    mIsSetUp = true;
    return true;
}

bool TrailSystem::setupForPlate(const std::string& spriteName, Vector4 color, Vector4 steppedColor,
                                Vector2 originalScale, Vector2 offsetScale, Vector2 platePosition, Vector2 offsetPos,
                                Vector2 steppedOffsetPos, float visibleNum, GridEntity* owner, GridScene* level,
                                BufferList* history) {
    if (mIsSetUp)
        return true;
    mPlateConfig = std::make_unique<PlateTrailConfig>();
    PlateTrailConfig& config = *mPlateConfig;
    config.spriteName = spriteName;
    config.color = color;
    config.steppedColor = steppedColor;
    config.originalScale = originalScale;
    config.offsetScale = offsetScale;
    config.platePosition = platePosition;
    config.offsetPos = offsetPos;
    config.steppedOffsetPos = steppedOffsetPos;
    config.visibleNum = visibleNum;
    config.alphaStep = 1.0f / (visibleNum + 1.0f);
    mOwner = owner;
    mScene = level;
    mHistory = history;
    mMode = TrailModePlate;
    subscribeToOwner();
    if (level)
        level->mTrails.push_back(this);
    mIsSetUp = true;
    return true;
}

void TrailSystem::subscribeToOwner() {
    if (!mOwner)
        return;
    mOwner->subscribe(EventTurnEnded, this, &TrailSystem::onOwnerTurnEnded);
    mSubscribedOwner = mOwner;
}

void TrailSystem::stop() {
    release();
    GridEntity::stop();
}

void TrailSystem::release() {
    if (mSubscribedOwner)
        mSubscribedOwner->unsubscribe(EventTurnEnded, this);
    mSubscribedOwner = nullptr;
    // Pieces still in a scene leave it first, so no list or cell of it keeps them once deleted.
    while (!mPieces.empty()) {
        Trail* piece = mPieces.back();
        mPieces.pop_back();
        if (piece->scene)
            piece->scene->removeEntity(piece);
        delete piece;
    }
    mPiecesUsed = 0;
    if (mBoxConfig) {
        // Nobody else deletes the arrow or the ring; left alone they outlived every level.
        if (Arrow* arrow = mBoxConfig->arrow) {
            if (arrow->scene)
                arrow->scene->removeEntity(arrow);
            if (mScene)
                std::erase(mScene->mEntitiesToAdd, static_cast<Entity*>(arrow));
            delete arrow;
        }
        delete mBoxConfig->ring;
    }
    mBoxConfig.reset();
    mPlateConfig.reset();
}

void TrailSystem::stepForward() {
    if (mMode == TrailModeBox && mBoxConfig)
        rebuildBoxTrail();
    else if (mMode == TrailModePlate && mPlateConfig)
        rebuildPlateTrail();
}

void TrailSystem::stepBackward() {
    stepForward();
}

void TrailSystem::onOwnerTurnEnded(Event event) {
    static_cast<void>(event);
    stepForward();
}

Vector2 TrailSystem::cellToWorld(Vector2 cell) const {
    const Grid& grid = mScene ? mScene->grid : noGrid();
    return Vector2(static_cast<float>(grid.width) * cell.x + grid.originPos.x + grid.worldPosOffset.x,
                   static_cast<float>(grid.height) * cell.y + grid.originPos.y + grid.worldPosOffset.y);
}

Vector2 TrailSystem::passPortals(Vector2 cell, Vector2 direction) const {
    if (!mScene)
        return cell;
    // Partners whose exit leads straight back into the entry sent this walk round for ever;
    // a portal already passed ends the chain.
    std::vector<const Portal*> passed;
    for (;;) {
        const Portal* through = nullptr;
        for (Entity* entity : mScene->grid.getEntitiesAt(cell)) {
            auto* portal = dynamic_cast<Portal*>(entity);
            if (portal && portal->mPartner && hasTag("Portal", portal->tags)) {
                through = portal;
                break;
            }
        }
        if (!through || std::find(passed.begin(), passed.end(), through) != passed.end())
            return cell;
        passed.push_back(through);
        cell = through->mPartner->gridPos + direction;
    }
}

void TrailSystem::fileInCell(GridEntity& piece, Vector2 cell) const {
    // Pieces enter the scene at the world origin, so the scene filed them in the cell there; only
    // gridPos moved after that, the old cell kept the piece, and removal erased it from the cell
    // of its gridPos instead, leaving a pointer that dangled once the trail deleted its pieces.
    Grid* grid = piece.scene ? piece.scene->getGrid() : nullptr;
    if (grid) {
        if (grid->isInside(piece.gridPos))
            grid->removeFromCell(&piece, static_cast<std::uint32_t>(piece.gridPos.x),
                                 static_cast<std::uint32_t>(piece.gridPos.y));
        if (grid->isInside(cell)) {
            piece.gridPos = Vector2();
            grid->moveEntity(&piece, static_cast<std::uint32_t>(cell.x), static_cast<std::uint32_t>(cell.y));
        }
    }
    piece.gridPos = cell;
}

void TrailSystem::rebuildBoxTrail() {
    // Kept up to date from what changed since the last rebuild: rebuilding from the whole history
    // at every step and undo made a turn cost as much as every box's turns played before it.
    BoxTrailConfig& config = *mBoxConfig;
    const BufferList* history = mHistory && mHistory->mKind == RecordMove ? mHistory : nullptr;
    const std::size_t size = history ? history->size() : 0;
    // A history changes only at its newest end: the newest record still there that the last
    // rebuild read keeps every older one.
    std::size_t kept = std::min(mSeen.size(), size);
    while (kept > 0 && mSeen[kept - 1].serial != history->serialAt(kept - 1))
        --kept;
    mSeen.resize(kept);
    std::uint32_t moves = kept > 0 ? mSeen.back().moves : 0u;
    std::uint32_t idle = kept > 0 ? mSeen.back().idleTurns : 0u;
    const std::size_t keptMoves = moves;
    mMoves.resize(keptMoves);
    for (std::size_t i = kept; i < size; ++i) {
        const auto* move = static_cast<const MoveRecord*>(history->records()[i]);
        if (move->direction == Vector2()) {
            idle += moves > 0 ? 1u : 0u;
        } else {
            mMoves.push_back(move->direction);
            ++moves;
        }
        mSeen.push_back({history->serialAt(i), moves, idle});
    }
    config.idleTurns = idle;

    mPiecesUsed = 0;
    if (mMoves.empty()) {
        // With no push shown now and after a rebuild that found none and no still turn before
        // it, every assignment below would repeat what that rebuild made.
        if (mAtRest)
            return;
        mAtRest = config.lastIdleTurns == 0;
        fadeArrow();
        if (config.arrow)
            config.arrow->hideUnlessFading();
        hideUnusedPieces();
        return;
    }
    mAtRest = false;

    while (mPieces.size() < mMoves.size()) {
        auto* piece = new BoxTrail();
        mPieces.push_back(piece);
        piece->setup(config);
        if (mScene)
            mScene->addEntity(piece);
    }

    // Pieces are laid from the box back, piece k showing the k-th push from the oldest. Once a
    // push the last rebuild showed lands where its piece already lies, the older pieces lie where
    // the same walk put them before.
    Vector2 cell = mOwner ? mOwner->gridPos : Vector2();
    Vector2 newestCell;
    for (std::size_t k = mMoves.size(); k-- > 0;) {
        const Vector2 d = mMoves[k];
        cell = passPortals(cell + d, d);
        if (k + 1 == mMoves.size())
            newestCell = cell;
        auto* piece = static_cast<BoxTrail*>(mPieces[k]);
        if (k < keptMoves && piece->gridPos == cell)
            break;
        piece->setPiece(shapeFor(d, k > 0 ? &mMoves[k - 1] : nullptr));
        fileInCell(*piece, cell);
        if (piece->graphic)
            piece->graphic->position = cellToWorld(cell);
        piece->isVisible = true;
        piece->afterStep();
    }
    if (config.arrow) {
        const Grid& grid = mScene ? mScene->grid : noGrid();
        const Vector2 d = mMoves.back();
        Arrow& arrow = *config.arrow;
        fileInCell(arrow, newestCell);
        arrow.place(Vector2(static_cast<float>(grid.width) * d.x, static_cast<float>(grid.height) * d.y), d);
        arrow.afterStep();
    }
    mPiecesUsed = static_cast<std::int32_t>(mMoves.size());
    fadeArrow();
    hideUnusedPieces();
}

void TrailSystem::fadeArrow() {
    BoxTrailConfig& config = *mBoxConfig;
    const std::uint32_t previous = config.lastIdleTurns;
    const std::uint32_t now = config.idleTurns;
    config.lastIdleTurns = now;
    Arrow* arrow = config.arrow;
    if (!arrow)
        return;
    if (now == 0 && previous == 0) {
        arrow->mFading = false;
        arrow->mPulsating = true;
        return;
    }
    if (static_cast<float>(previous) > arrow->mFadeSteps || !arrow->graphic)
        return;
    Graphic& sprite = *arrow->graphic;
    if (arrow->mPulsating)
        sprite.scale = arrow->mMaxScale;
    arrow->mPulsating = false;
    arrow->mFading = true;
    if (previous < now) {
        arrow->isVisible = true;
        if (sprite.color.w > arrow->mMinAlpha && sprite.scale.x > arrow->mMinScale.x &&
            sprite.scale.y > arrow->mMinScale.y) {
            sprite.color.w -= arrow->mAlphaStep;
            sprite.scale.x -= arrow->mScaleStep.x;
            sprite.scale.y -= arrow->mScaleStep.y;
        }
    } else if (now < previous) {
        arrow->isVisible = true;
        sprite.color.w = std::min(sprite.color.w + arrow->mAlphaStep, arrow->mMaxAlpha);
        sprite.scale.x = std::min(sprite.scale.x + arrow->mScaleStep.x, arrow->mMaxScale.x);
        sprite.scale.y = std::min(sprite.scale.y + arrow->mScaleStep.y, arrow->mMaxScale.y);
        if (sprite.color.w >= arrow->mMaxAlpha || sprite.scale.x >= arrow->mMaxScale.x ||
            sprite.scale.y >= arrow->mMaxScale.y)
            arrow->mPulsating = true;
    }
}

void TrailSystem::rebuildPlateTrail() {
    PlateTrailConfig& config = *mPlateConfig;
    auto* plate = dynamic_cast<PressurePlate*>(mOwner);
    std::vector<const StepRecord*> records;
    if (mHistory && mHistory->mKind == RecordStep)
        for (const BufferRecord* record : mHistory->records())
            records.push_back(static_cast<const StepRecord*>(record));
    std::size_t leading = 0;
    while (leading < records.size() && !records[leading]->isStepped)
        ++leading;
    mLeadingCount = static_cast<std::int32_t>(leading);
    const auto count = static_cast<std::uint32_t>(records.size() - leading);
    mPiecesUsed = 0;

    if (count == 0) {
        if (plate && plate->ringContinousSnd) {
            plate->mRingPlaying = false;
            stopChannel(plate->ringContinousSnd.get());
        }
        config.lastCount = 0;
        hideUnusedPieces();
        return;
    }

    while (mPieces.size() < count) {
        auto* piece = new PressurePlateTrail();
        mPieces.push_back(piece);
        piece->setup(config.spriteName);
        if (mScene)
            mScene->addEntity(piece);
        fileInCell(*piece, mOwner ? mOwner->gridPos : Vector2());
        piece->afterStep();
    }

    const auto rings = static_cast<float>(count);
    Vector2 scale(config.originalScale.x + config.offsetScale.x * rings,
                  config.originalScale.y + config.offsetScale.y * rings);
    float fade = 1.0f - config.alphaStep * rings;
    const bool newestStepped = records.back()->isStepped;
    const Vector2 at = config.platePosition + (newestStepped ? config.steppedOffsetPos : config.offsetPos);
    for (std::size_t i = leading; i < records.size(); ++i) {
        Trail* piece = mPieces[static_cast<std::size_t>(mPiecesUsed)];
        if (Graphic* sprite = piece->graphic) {
            Vector4 colour = records[i]->isStepped ? config.steppedColor : config.color;
            colour.w *= fade;
            sprite->color = colour;
            sprite->position = at;
            sprite->scale = scale;
        }
        piece->isVisible = true;
        if (i + 1 == records.size() && config.lastCount < count)
            if (auto* sprite = dynamic_cast<AnimatedSprite*>(piece->graphic))
                sprite->playAnimation("Start", 0u);
        scale = Vector2(scale.x - config.offsetScale.x, scale.y - config.offsetScale.y);
        fade += config.alphaStep;
        ++mPiecesUsed;
    }

    if (config.lastCount == 0 && count == 1 && plate) {
        if (plate->ringOnceSnd)
            plate->ringOnceSnd->play(plate->ringOnceSnd->mVolume, plate->ringOnceSnd->mSoundLoop);
        if (plate->ringContinousSnd)
            plate->mRingPending = true;
    }
    config.lastCount = count;
    hideUnusedPieces();
}

void TrailSystem::hideUnusedPieces() {
    while (mPiecesUsed < static_cast<std::int32_t>(mPieces.size())) {
        Trail* piece = mPieces[static_cast<std::size_t>(mPiecesUsed)];
        if (!piece->isVisible)
            return;
        piece->isVisible = false;
        ++mPiecesUsed;
    }
}

void discardTrail(TrailSystem*& trail) {
    if (!trail)
        return;
    // A trail still waiting in its level's add queue has no scene yet; the level it was made
    // for holds that queue.
    Scene* level = trail->scene ? trail->scene : trail->mScene;
    if (level)
        std::erase(level->mEntitiesToAdd, static_cast<Entity*>(trail));
    if (trail->scene)
        trail->scene->removeEntity(trail);
    delete trail;
    trail = nullptr;
}
