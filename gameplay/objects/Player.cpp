#include "gameplay/objects/Player.h"

#include "audio/SoundBase.h"
#include "core/Engine.h"
#include "core/Input.h"
#include "data/TypeRegistry.h"
#include "gameplay/objects/Door.h"
#include "gameplay/objects/Goal.h"
#include "gameplay/level/GridScene.h"
#include "gameplay/scenery/LevelSound.h"
#include "gameplay/objects/Portal.h"
#include "gameplay/scenery/SoundEmitter.h"
#include "graphics/AnimatedSprite.h"
#include "platform/Keys.h"
#include "platform/audio/Fmod.h"
#include "scene/Grid.h"

#include <algorithm>
#include <cmath>

namespace {

const TypeRegistration<Player> gPlayerType(TypeFamily::Entity);

constexpr float kGlideStep = 10.0f;                // world units per axis per frame at 60 fps
constexpr float kEaseStep = 0.1f;                  // of the remaining way per frame at 60 fps
constexpr float kFramesPerSecond = 60.0f;          // the rate the glide's steps are given for
constexpr float kSpinStep = 3.14159265f / 18.0f;   // 10 degrees per frame through a portal
constexpr float kIdleDelay = 12.0f;
constexpr float kIdlePlayingDelay = 1000.0f;
constexpr std::int32_t kCueWalk = 0;
constexpr std::int32_t kCueBump = 5;

const Vector2 kRight(1.0f, 0.0f);
const Vector2 kLeft(-1.0f, 0.0f);
const Vector2 kUp(0.0f, 1.0f);
const Vector2 kDown(0.0f, -1.0f);

float scaledFrameTime() {
    return gEngine ? static_cast<float>(gEngine->mDeltaTime * gEngine->mTimeScale) : 0.0f;
}

// A step of `length` toward the target, landing on it when the rest is no longer than that.
float approach(float value, float target, float length) {
    if (target - length - kArrivalDistance > value)
        return value + length;
    if (value > target + length + kArrivalDistance)
        return value - length;
    return target;
}

bool directionForKey(int code, Vector2& direction) {
    switch (code) {
    case vk::Left:
    case 'A':
        direction = kLeft;
        return true;
    case vk::Up:
    case 'W':
        direction = kUp;
        return true;
    case vk::Right:
    case 'D':
        direction = kRight;
        return true;
    case vk::Down:
    case 'S':
        direction = kDown;
        return true;
    default:
        return false;
    }
}

std::uint32_t cellIndex(float value) {
    return static_cast<std::uint32_t>(std::max(0.0f, std::trunc(value)));
}

// The tag that decides an entity's vote on a player's move, or null for none.
const char* votingTag(const Entity& entity) {
    for (const char* tag : {"Box", "Wall", "Door", "Hole", "Goal", "Portal"})
        if (hasTag(tag, entity.tags))
            return tag;
    return nullptr;
}

bool is(const char* tag, const char* name) {
    return tag && std::string_view(tag) == name;
}

} // namespace

Player::Player() = default;

Player::~Player() = default;

const PropertyTable& Player::properties() {
    static const PropertyTable table = mergeProperties(Entity::properties(), {
        resourceRow<&Player::sound>("sound", PropertyKindSound),
        propertyRow<&Player::volume>("volume"),
        propertyRow<&Player::frequency>("frequency"),
    });
    return table;
}

const PropertyTable& Player::getProperties() const {
    return properties();
}

Player* Player::clone() const {
    return new Player();
}

const char* Player::className() const {
    return kClassName;
}

void Player::postLoad() {
    Entity::postLoad();
    loadIfSet(sound.get());
}

AnimatedSprite* Player::sprite() const {
    return dynamic_cast<AnimatedSprite*>(graphic);
}

GridScene* Player::level() const {
    return dynamic_cast<GridScene*>(scene);
}

void Player::initialize() {
    addTag("Player");
    for (const char* tag : {"Wall", "Box", "FilledHole", "Hole", "Door"})
        mInteractTags.emplace_back(tag);
    if (AnimatedSprite* picture = sprite()) {
        picture->timeDriven = false;
        picture->playAnimation("Idle", 0);
    }
    for (const char* name : {"Fan", "Scratch", "Attention"})
        mIdleAnimations.emplace_back(name);
}

void Player::start() {
    mTargetPosition = position;
    gInput.subscribe(EventKey, this, &Player::onKey);
    if (AnimatedSprite* picture = sprite()) {
        picture->subscribe(EventAnimationEnded, this, &Player::onAnimationFinished);
        picture->subscribe(EventAnimationEnded, this, &Player::onLevelEndAnimationFinished);
        mBaseAngle = picture->angle;
    }
    if (graphic)
        mBaseScale = graphic->scale;
    subscribe(EventUndo, this, &Player::onUndo);
    if (GridScene* levelScene = level())
        levelScene->mPlayer = this;
    mTargetPosition = position;
    mMoveCount = 0;
}

void Player::stop() {
    gInput.unsubscribe(EventKey, this);
    if (AnimatedSprite* picture = sprite())
        picture->unsubscribe(EventAnimationEnded, this);
    unsubscribe(EventUndo, this);
    GridEntity::stop();
}

void Player::announceCue(std::int32_t cue) {
    Event event(EventPlayerCue);
    event.playerCue.cue = cue;
    announce(event);
}

void Player::playNamed(const std::string& name) {
    if (AnimatedSprite* picture = sprite())
        picture->playAnimation(name, 0);
}

// ---- keys ----

void Player::onKey(Event event) {
    if ((gEngine && gEngine->mPaused) || !mInputEnabled)
        return;
    const int code = event.key.code;
    Vector2 direction;
    if (event.key.status == KeyPressed) {
        // A press the held repeat of this frame cannot take (the move delay runs, or presses
        // made before it still wait) is kept: it used to be lost when the key was let go before
        // the delay ended, so brisk typing dropped moves.
        if (directionForKey(code, direction) && (!mKeptPresses.empty() || !mayAttemptMove()))
            keepPress(code);
        return;
    }
    if (event.key.status == KeyHeld) {
        if (directionForKey(code, direction) && mKeptPresses.empty() && mayAttemptMove())
            tryMove(direction);
        return;
    }
    if (event.key.status != KeyReleased)
        return;
    // Ctrl+Z pages the open debug console; it used to undo a move as well.
    if (gEngine && gEngine->debugConsoleClaimsKey(code))
        return;
    if (code == 'C') {
        if (gInput.isHeld('N') && gEngine && gEngine->mCheats)
            mNoClip = !mNoClip;
    } else if (code == 'Z') {
        // An undo typed after moves that still wait comes after them; one released in the frame
        // of a move attempt (not ready) waits a frame instead of being dropped.
        if (!mKeptPresses.empty() || !mReady)
            keepPress(code);
        else
            undoLastMove();
    }
}

bool Player::mayAttemptMove() const {
    return mReady && mMoveTimer >= mMoveDelay;
}

void Player::keepPress(int code) {
    if (mKeptPresses.size() < kMaxKeptPresses)
        mKeptPresses.push_back(code);
}

void Player::takeKeptPress() {
    if (mKeptPresses.empty())
        return;
    // Keys are not taken while paused, without input or once the level is won.
    if ((gEngine && gEngine->mPaused) || !mInputEnabled || mLevelEnding || mReachedGoal) {
        mKeptPresses.clear();
        return;
    }
    const int code = mKeptPresses.front();
    Vector2 direction;
    if (directionForKey(code, direction)) {
        if (!mayAttemptMove())
            return;
        mKeptPresses.erase(mKeptPresses.begin());
        tryMove(direction);
    } else if (mReady) {
        mKeptPresses.erase(mKeptPresses.begin());
        undoLastMove();
    }
}

void Player::undoLastMove() {
    announce(Event(EventUndo));
    announce(Event(EventTurnEnded));
    if (GridScene* levelScene = level())
        levelScene->resetDeadlockDetectors();
}

// ---- the move rule ----

bool Player::tryMove(Vector2 direction) {
    mIdleTimer = 0.0f;
    mMoveTimer = 0.0f;
    mReady = false;
    if (!scene || !scene->getGrid())
        return false;
    Vector2 target = gridPos + direction;
    bool accepted = false;
    if (isInsideGrid(target)) {
        const std::vector<Entity*> here = scene->getEntitiesAt(target);
        // A refusal that no push can change is found first: the boxes of the cell used to be
        // pushed while voting even when a later entity of the same cell then refused the move,
        // so a box moved away from a player who stayed. A portal in the cell decides on its own.
        // A goal refuses regardless only for what no push can move (a wall): one refusing because
        // of a box standing on it used to hold the push too, so a box pushed onto the goal could
        // never be pushed off it again.
        std::vector<Entity*> boxesHere;
        for (Entity* entity : here)
            if (is(votingTag(*entity), "Box"))
                boxesHere.push_back(entity);
        bool refusedRegardless = false;
        bool portalHere = false;
        for (const Entity* entity : here) {
            const char* tag = votingTag(*entity);
            if (is(tag, "Portal"))
                portalHere = true;
            else if ((is(tag, "Wall") || is(tag, "Door") || is(tag, "Hole")) && entity->isCollidable)
                refusedRegardless = true;
            else if (is(tag, "Goal") && entity->isCollidable)
                if (const auto* goal = dynamic_cast<const Goal*>(entity); goal && !goal->canEnter(goal->gridPos, boxesHere))
                    refusedRegardless = true;
        }
        const bool holdPushes = refusedRegardless && !portalHere && !mNoClip;

        bool anyNo = false;
        std::vector<Entity*> movedBoxes;
        Goal* goalHere = nullptr;
        for (Entity* entity : here) {
            const char* tag = votingTag(*entity);
            if (is(tag, "Box")) {
                const bool moved = !holdPushes && entity->tryMove(direction);
                if (moved)
                    movedBoxes.push_back(entity);
                anyNo |= !moved && entity->isCollidable;
            } else if (is(tag, "Wall") || is(tag, "Door")) {
                if (entity->isCollidable) {
                    announceCue(kCueBump);
                    anyNo = true;
                }
            } else if (is(tag, "Hole")) {
                if (entity->isCollidable) {
                    announceCue(kCueBump);
                    playFallAnimation(direction);
                    anyNo = true;
                }
            } else if (is(tag, "Goal")) {
                // Decided once the cell's pushes are known (below).
                if (auto* goal = dynamic_cast<Goal*>(entity))
                    goalHere = goal;
            } else if (is(tag, "Portal")) {
                auto* portal = dynamic_cast<Portal*>(entity);
                if (portal && portal->mPartner && tryPortalExit(portal->mPartner->gridPos, direction)) {
                    mTeleporting = true;
                    mPortalSpin = true;
                    mTargetPosition = gridNeighbourPosition(*scene->getGrid(), portal->gridPos, direction, -0.5f);
                    if (portal->portalSnd)
                        portal->mSoundPending = true;
                    return true;
                }
                anyNo = true;
                playFallAnimation(direction);
            }
        }
        // The boxes pushed out of the goal's cell no longer stand on it.
        const bool goalOpen = goalHere && goalHere->canEnter(goalHere->gridPos, movedBoxes);
        if (goalHere && !goalOpen)
            anyNo |= goalHere->isCollidable;
        accepted = mNoClip || !anyNo;
        // Only an accepted move reaches the goal: one refused by a closed door or an open hole
        // sharing the goal's cell used to end the level all the same.
        if (accepted && goalOpen && goalHere->tryEnter(movedBoxes))
            mReachedGoal = goalHere;
    }
    if (!accepted) {
        target = gridPos;
        mMoveTimer = mMoveDelay;
    }
    return commitMove(target, accepted, direction);
}

bool Player::tryPortalExit(Vector2 exitPortalCell, Vector2 direction) {
    std::vector<const Entity*> portalsMet;
    return portalExit(exitPortalCell, direction, portalsMet);
}

bool Player::portalExit(Vector2 exitPortalCell, Vector2 direction, std::vector<const Entity*>& portalsMet) {
    mReady = false;
    const Vector2 exitCell = exitPortalCell + direction;
    if (!isInsideGrid(exitCell))
        return false;
    bool anyNo = false;
    Goal* goalHere = nullptr;
    std::vector<Entity*> movedBoxes;
    for (Entity* entity : scene->getEntitiesAt(exitCell)) {
        const char* tag = votingTag(*entity);
        if (is(tag, "Box")) {
            const bool moved = entity->tryMove(direction);
            if (moved)
                movedBoxes.push_back(entity);
            anyNo |= !moved && entity->isCollidable;
        } else if (is(tag, "Wall") || is(tag, "Hole") || is(tag, "Door")) {
            anyNo |= entity->isCollidable;
        } else if (is(tag, "Goal")) {
            goalHere = dynamic_cast<Goal*>(entity);
        } else if (is(tag, "Portal")) {
            auto* portal = dynamic_cast<Portal*>(entity);
            // A loop of portals used to send this test round without end; a portal met a second
            // time in one test refuses.
            const bool metBefore = std::find(portalsMet.begin(), portalsMet.end(), entity) != portalsMet.end();
            if (portal && portal->mPartner && !metBefore) {
                portalsMet.push_back(entity);
                if (portalExit(portal->mPartner->gridPos, direction, portalsMet))
                    return true;
            }
            anyNo = true;
        }
    }
    const bool goalOpen = goalHere && goalHere->canEnter(goalHere->gridPos, movedBoxes);
    if (goalHere && !goalOpen)
        anyNo |= goalHere->isCollidable;
    if (!mNoClip && anyNo)
        return false;
    // A goal entered through a portal used to accept the move without ending the level.
    if (goalOpen && goalHere->tryEnter(movedBoxes))
        mReachedGoal = goalHere;
    commitMove(exitCell, true, direction);
    mTeleportPosition = gridNeighbourPosition(*scene->getGrid(), exitPortalCell, direction, 0.5f);
    mTeleportTarget = mTargetPosition;
    return true;
}

bool Player::commitMove(Vector2 targetCell, bool accepted, Vector2 direction) {
    if (GridScene* levelScene = level())
        levelScene->mClaimedCells.push_back(targetCell);
    if (accepted) {
        Grid& grid = *scene->getGrid();
        ++mMoveCount;
        mPositionHistory.push_back(gridPos);
        mTargetPosition = gridNeighbourPosition(grid, targetCell, direction, -0.5f);
        mCellTarget = grid.cellToWorld(cellIndex(targetCell.x), cellIndex(targetCell.y));
        mGlideToCell = true;
        grid.moveEntity(this, cellIndex(targetCell.x), cellIndex(targetCell.y));
        if (direction == kUp || direction == kDown)
            mRelayerPending = true;
        setFacingAndTimeDirection(direction);
        playWalkAnimation(direction);
    } else {
        onMoveBlocked();
    }
    mHandledThisTurn = true;
    return accepted;
}

void Player::setFacingAndTimeDirection(Vector2 direction) {
    std::int32_t d = 0;
    if (direction == kRight || direction == kUp)
        d = 0;
    else if (direction == kLeft || direction == kDown)
        d = 1;
    else
        return;
    if (scene) {
        scene->mLastTimeDirection = d;
        scene->mTimeDirection = d;
    }
    if (graphic)
        graphic->mTimeFlag = d;
    mTurnDirection = d;
    if (gEngine)
        gEngine->mTimeState = d;
    if (auto* level = dynamic_cast<GridScene*>(scene); level && level->mSoundEmitter) {
        level->mSoundEmitter->mMusicDirection = d;
        level->mSoundEmitter->replayMusic();
    }
}

// ---- animation and sound ----

void Player::playWalkAnimation(Vector2 direction) {
    Event walk(EventPlayerAnimation);
    walk.playerAnimation.sender = this;
    walk.playerAnimation.idle = 0;
    announce(walk);
    announceCue(kCueWalk);
    if (sound) {
        if (sound->mChannel)
            sound->mChannel->stop();
        sound->play(sound->mVolume, false);
    }
    const char* name = nullptr;
    if (direction == kRight)
        name = "Right";
    else if (direction == kUp)
        name = "Up";
    else if (direction == kDown)
        name = "Down";
    else if (direction == kLeft)
        name = "Left";
    if (name) {
        if (AnimatedSprite* picture = sprite()) {
            picture->reflectX = false;
            picture->reflectY = false;
            if (mMoveTimer == 0.0f)
                picture->playAnimation(name, 0);
        }
    }
    mIdleTimer = 0.0f;
    mIdleDelay = kIdleDelay;
    mIdlePlaying = false;
    mIdleAnnounced = false;
}

void Player::playFallAnimation(Vector2 direction) {
    if (mFalling)
        return;
    mFalling = true;
    if (direction == kRight)
        playNamed("FallingRight");
    else if (direction == kUp)
        playNamed("FallingBack");
    else if (direction == kDown)
        playNamed("FallingFront");
    else if (direction == kLeft)
        playNamed("FallingLeft");
    mIdleTimer = 0.0f;
    mIdleDelay = kIdleDelay;
    mIdlePlaying = false;
}

void Player::onAnimationFinished(Event event) {
    if (event.animationEnded.sender == sprite() && event.animationEnded.wrapped == 0)
        playNamed("Idle");
    mFalling = false;
    if (mIdlePlaying) {
        mIdleTimer = 0.0f;
        mIdleDelay = kIdleDelay;
        mIdlePlaying = false;
    }
}

void Player::onLevelEndAnimationFinished(Event event) {
    if (!mLevelEnding || event.animationEnded.sender != sprite() || event.animationEnded.wrapped != 0 ||
        !mReachedGoal)
        return;
    Goal* goal = mReachedGoal;
    // Once: a later one-shot animation of the sprite must not end the level again.
    mReachedGoal = nullptr;
    goal->completeLevel();
}

// ---- every frame ----

void Player::update() {
    GridEntity::update();
    const float frame = scaledFrameTime();
    if (mIdleTimerRunning)
        mIdleTimer += frame;
    mReady = true;
    mMoveTimer += frame;

    if (mLevelEnding) {
        mReady = false;
    } else if (!Vector2::isEqual(position, mTargetPosition)) {
        if (mPortalSpin) {
            if (auto* picture = dynamic_cast<Sprite*>(graphic)) {
                const float sign = mTeleporting ? -1.0f : 1.0f;
                picture->angle += sign * kSpinStep;
                picture->scale.x += sign * 10.0f;
                picture->refreshRotation();
            }
        }
        // The steps are those of a frame at 60 fps, scaled by the frame's time: taken per frame, a
        // slow frame rate left the player far behind its cell, and its last eased steps stopped
        // a few float steps short of the target, so a goal never ended the level.
        const float frames = frame * kFramesPerSecond;
        if (mMoveTimer <= mMoveDelay) {
            position.x = approach(position.x, mTargetPosition.x, kGlideStep * frames);
            position.y = approach(position.y, mTargetPosition.y, kGlideStep * frames);
        } else {
            position = glideToward(position, mTargetPosition, kEaseStep * frames);
        }
    } else if (mTeleporting) {
        position = mTeleportPosition;
        mTargetPosition = mTeleportTarget;
        mMoveTimer = 0.0f;
        mTeleporting = false;
        mRelayerPending = true;
    } else if (mPortalSpin && mMoveTimer > mMoveDelay) {
        // The frames spent spinning in and out differ with the frame rate: the sprite's own
        // angle and width come back exactly instead of keeping the difference.
        endPortalSpin();
    } else if (mGlideToCell) {
        if (mRelayerPending) {
            setBaseLayer(mBaseLayer);
            mRelayerPending = false;
        }
        mTargetPosition = mCellTarget;
        mGlideToCell = false;
    } else if (mReachedGoal) {
        mLevelEnding = true;
        AnimatedSprite* picture = sprite();
        if (picture && picture->playsToAnEnd("NextLevel")) {
            playNamed("NextLevel");
        } else {
            // A sheet that is missing or refused has no end to wait for: the level used to
            // stay unfinished with the player locked on the goal.
            Goal* goal = mReachedGoal;
            mReachedGoal = nullptr;
            goal->completeLevel();
        }
    }

    if (mIdleTimer > mIdleDelay) {
        if (!mIdleAnnounced) {
            Event idle(EventPlayerAnimation);
            idle.playerAnimation.sender = this;
            idle.playerAnimation.idle = 1;
            announce(idle);
            mIdleAnnounced = true;
        }
        mIdleTimer = 0.0f;
        mIdleDelay = kIdlePlayingDelay;
        mIdlePlaying = true;
        if (!mIdleAnimations.empty()) {
            const std::string& name = mIdleAnimations[static_cast<std::size_t>(mIdleIndex) % mIdleAnimations.size()];
            if (name == "Fan")
                announceCue(2);
            else if (name == "Scratch")
                announceCue(3);
            else if (name == "Attention")
                announceCue(4);
            playNamed(name);
            mIdleIndex += 1;
            if (static_cast<std::size_t>(mIdleIndex) >= mIdleAnimations.size())
                mIdleIndex = 0;
        }
    }
}

// ---- undo ----

void Player::stopGliding() {
    mGlideToCell = false;
    mTeleporting = false;
    mRelayerPending = false;
    mReachedGoal = nullptr;
    if (mPortalSpin)
        endPortalSpin();
}

void Player::endPortalSpin() {
    mPortalSpin = false;
    if (graphic)
        graphic->scale = mBaseScale;
    if (auto* picture = dynamic_cast<Sprite*>(graphic)) {
        picture->angle = mBaseAngle;
        picture->refreshRotation();
    }
}

void Player::onUndo(Event event) {
    static_cast<void>(event);
    mIdleTimer = 0.0f;
    playNamed("Idle");
    if (mPositionHistory.empty() || !scene || !scene->getGrid())
        return;
    mMoveCount -= 1;
    const Vector2 cell = mPositionHistory.back();
    mPositionHistory.pop_back();

    Event turn(EventTimeDirection);
    turn.timeDirection.direction = (cell.x < gridPos.x || cell.y < gridPos.y) ? 1 : 0;
    announce(turn);

    Grid& grid = *scene->getGrid();
    grid.moveEntity(this, cellIndex(cell.x), cellIndex(cell.y));
    position = mTargetPosition = grid.cellToWorld(cellIndex(cell.x), cellIndex(cell.y));
    // The glide of the undone move used to go on after the jump back: its second stage took the
    // player into the undone cell again, and a goal reached by it still ended the level.
    stopGliding();

    Door::reopenForUndoneMover(*scene, cell);
    setBaseLayer(mBaseLayer);
}
