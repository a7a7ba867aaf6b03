/*
 * Drives a puzzle level by key presses and hand-stepped frames, then turns what stands on the
 * board into bytes, a hash or text that can be compared. The constructor builds the scene and runs
 * it until the player stands still. After that a move, an undo or a restart runs frames until the
 * player rests again, except that a move onto the goal stops short of that. The three readers of
 * the state walk the same entity list and change nothing. The clock and the global engine pointer
 * are shared between runners, so runners may nest but must end in reverse order.
 */
#include "LevelRunner.h"

#include "core/Input.h"
#include "data/ObjectReader.h"
#include "gameplay/objects/AIPatrol.h"
#include "gameplay/objects/Box.h"
#include "gameplay/objects/Door.h"
#include "gameplay/level/GridScene.h"
#include "gameplay/objects/Hole.h"
#include "gameplay/objects/Missile.h"
#include "gameplay/objects/MissileSpawner.h"
#include "gameplay/objects/Player.h"
#include "gameplay/objects/PressurePlate.h"
#include "platform/Keys.h"
#include "scene/BufferList.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <set>
#include <sstream>
#include <utility>

namespace levelsearch {

namespace {

// Any letter other than R, L and U presses Down, 'Z' included, so a caller whose strings may hold
// 'Z' has to send it to undo() itself.
int keyOf(char move) {
    switch (move) {
    case 'R': return vk::Right;
    case 'L': return vk::Left;
    case 'U': return vk::Up;
    default: return vk::Down;
    }
}

// Nanoseconds, since the constructor sets the counter frequency to 1000000000. It is never set
// back: a second runner goes on from the time the first one left.
std::int64_t gClock = 0;
std::int64_t readClock() { return gClock; }
void noSleep(std::int64_t) {}

// Appends the four raw bytes in the machine's own order. That is enough for keys compared within
// one process, but not for keys stored or sent elsewhere.
void putInt(std::string& key, std::int32_t value) {
    key.append(reinterpret_cast<const char*>(&value), sizeof value);
}

// Cells are whole numbers; rounding keeps a glide's float noise out of the key.
void putCell(std::string& key, Vector2 cell) {
    // Rounding goes to the nearest cell: 2.9999 and 3.0001 both give 3, where a plain cast would
    // give 2 and 3 and split one state in two.
    putInt(key, static_cast<std::int32_t>(std::lround(cell.x)));
    putInt(key, static_cast<std::int32_t>(std::lround(cell.y)));
}

void putFlag(std::string& key, bool value) {
    key.push_back(value ? '1' : '0');
}


} // namespace

// Puts this runner's engine in gEngine before the scene is made and keeps the old pointer for the
// destructor. When no GridScene comes of the element, the runner still exists, but ready() is
// false and player() is null; level() must not be called then.
Runner::Runner(const DataElement& sceneElement, const Options& options) : mOptions(options) {
    mPreviousEngine = gEngine;
    gEngine = &mEngine;
    mEngine.mReadCounter = &readClock;
    mEngine.mSleepUntil = &noSleep;
    mEngine.mCounterFrequency = 1000000000LL;
    // The quick play: frames of a tenth of a second pass the move delay in four frames and
    // let a box glide arrive in one; only the player's glide goes by distance per frame, so
    // it is placed at its target before each frame.
    mFrameSeconds = options.realFrames ? 1.0 / 60.0 : 0.1;
    mEngine.mTargetFps = 1.0 / mFrameSeconds;
    if (!options.gameDir.empty())
        mEngine.mGameDir = options.gameDir + "/";
    // The factory returns a general type. An object of another class is deleted here, since mLevel
    // is the one pointer the destructor frees.
    Serializable* made = createSceneFromNode(sceneElement);
    mLevel = dynamic_cast<GridScene*>(made);
    if (!mLevel) {
        delete made;
        return;
    }
    mLevel->load();
    // The level is handed over as the next scene, so at least one frame has to run before settle()
    // can judge the player.
    mEngine.mNextScene = mLevel;
    frame();
    settle();
    // An opening cutscene holds the player until its lines are read; Space reads on.
    for (int i = 0; i < 200 && player() && !player()->mInputEnabled; ++i) {
        // Down, one frame, up, then twenty more frames: each press is seen as a separate one, with
        // 2.1 seconds of quick play between presses. After 200 presses the loop gives up, and
        // ready() reports the player still held.
        gInput.onKeyDown(vk::Space);
        frame();
        gInput.onKeyUp(vk::Space);
        for (int f = 0; f < 20; ++f)
            frame();
    }
    settle();
}

// The scene is left while its engine is still installed, and both scene pointers are cleared
// before the level is deleted, because mEngine outlives this body and would otherwise hold a
// dangling pointer. gEngine goes back last, so destructors that run with the level still find this
// engine.
Runner::~Runner() {
    if (mEngine.mCurrentScene)
        mEngine.mCurrentScene->exit();
    mEngine.mCurrentScene = nullptr;
    mEngine.mNextScene = nullptr;
    delete mLevel;
    gEngine = mPreviousEngine;
}

// The clock moves before the update, so the update sees exactly one frame's worth of new time:
// 100000000 ticks in quick play, 16666667 with real frames.
void Runner::frame() {
    gClock += static_cast<std::int64_t>(std::llround(mFrameSeconds * 1e9));
    mEngine.update();
}

// Runs frames until the player is at rest, at most 2000 of them, so a level that never comes to
// rest cannot hang the search. Reaching the limit is not reported.
void Runner::settle() {
    for (int i = 0; i < 2000; ++i) {
        Player* walker = player();
        if (!walker)
            return;
        // Each condition covers another way to be busy: the delay between moves, the walk to the
        // target, a glide, a teleport and a portal's spin. A key sent while one of them holds
        // could be refused for its timing and not for the board.
        if (walker->mMoveTimer >= walker->mMoveDelay && Vector2::isEqual(walker->position, walker->mTargetPosition) &&
            !walker->mGlideToCell && !walker->mTeleporting && !walker->mPortalSpin)
            return;
        if (!mOptions.realFrames)
            walker->position = walker->mTargetPosition;
        frame();
    }
}

// Compares the move count before and after two frames to tell whether the level took the key. A
// refused move returns false and leaves no letter in the played string.
bool Runner::move(char letter, bool& goal) {
    Player* found = player();
    if (!found)
        return false;
    Player& walker = *found;
    const std::int32_t before = walker.mMoveCount;
    const int key = keyOf(letter);
    gInput.onKeyDown(key);
    frame();  // the held key reaches the player after this frame's update
    gInput.onKeyUp(key);
    frame();  // the time step
    // Read before settling, since settling would let the level end and take away the state that an
    // undo needs.
    goal = walker.mReachedGoal != nullptr || walker.mLevelEnding;
    const bool accepted = walker.mMoveCount != before;
    if (accepted)
        mPlayed.push_back(letter);
    if (!goal)
        settle();
    return accepted;
}

// The key is pressed and released before the first frame, unlike a move, whose key is held through
// one. The 'Z' is recorded whether or not there was a move to take back, so R followed by an undo
// reads "RZ".
void Runner::undo() {
    mPlayed.push_back('Z');
    gInput.onKeyDown('Z');
    gInput.onKeyUp('Z');
    frame();
    frame();
    settle();
}

// The played string starts empty again, to match a level whose history is gone too.
void Runner::restart() {
    mPlayed.clear();
    mLevel->restartLevel();
    frame();
    settle();
}

// Gathers one byte string per object, sorts them and joins them. The move count is left out on
// purpose: the same board reached after 6 or 10 moves should be one state, provided the recorded
// histories agree as well.
std::string Runner::key(bool withHistory, bool withPlayer) const {
    std::string key;
    if (withPlayer && player())
        putCell(key, player()->gridPos);
    std::vector<std::string> boxes;
    // These keep their ids, because a door or a plate is tied to particular partners and two of
    // them cannot be exchanged the way boxes can.
    std::vector<std::pair<std::int32_t, std::string>> others;
    for (Entity* entity : mLevel->mEntities) {
        std::string part;
        if (auto* box = dynamic_cast<Box*>(entity)) {
            putCell(part, box->gridPos);
            putFlag(part, box->isCollidable);
            putFlag(part, hasTag("BoxInHole", box->tags));
            // The records belong to the state because two boards that look alike can still answer
            // an undo differently.
            if (withHistory && box->mEntityBuffer)
                for (const BufferRecord* record : box->mEntityBuffer->records()) {
                    putCell(part, record->gridPos);
                    // The buffer's kind says which record class it holds, and the cast is valid
                    // just for that kind. A new kind needs its own branch here.
                    if (box->mEntityBuffer->mKind == RecordMove)
                        putCell(part, static_cast<const MoveRecord*>(record)->direction);
                }
            boxes.push_back(std::move(part));
            continue;
        }
        if (auto* hole = dynamic_cast<Hole*>(entity)) {
            putFlag(part, hole->isCollidable);
            putFlag(part, hasTag("FilledHole", hole->tags));
        } else if (auto* door = dynamic_cast<Door*>(entity)) {
            putFlag(part, door->mOpen);
            putFlag(part, hasTag("OpenedDoor", door->tags));  // what the rules read
            putFlag(part, door->isCollidable);
        } else if (auto* plate = dynamic_cast<PressurePlate*>(entity)) {
            putFlag(part, plate->mLastPressed);
            if (withHistory && plate->mEntityBuffer)
                for (const BufferRecord* record : plate->mEntityBuffer->records())
                    if (plate->mEntityBuffer->mKind == RecordStep)
                        putFlag(part, static_cast<const StepRecord*>(record)->isStepped);
        } else if (auto* spawner = dynamic_cast<MissileSpawner*>(entity)) {
            // The turn counters do not show on the board, so they would make a move look like a
            // change if they were added without history.
            if (withHistory) {
                putInt(part, spawner->mTurn);
                putInt(part, spawner->mHighestTurn);
            }
            for (const Missile* missile : spawner->mMissiles) {
                // Un-fired by an undo, a missile waits in the spawner as if never made.
                const bool waiting = !missile->mActive && !missile->isVisible &&
                                     (!missile->mEntityBuffer || missile->mEntityBuffer->empty());
                if (waiting)
                    continue;
                putFlag(part, missile->mActive);
                putFlag(part, missile->isVisible);
                // The cell of a missile neither active nor visible has no meaning for the board.
                // The two flags before it tell whether a cell follows, so the bytes stay
                // unambiguous.
                if (missile->mActive || missile->isVisible)
                    putCell(part, missile->gridPos);
                if (withHistory && missile->mEntityBuffer)
                    for (const BufferRecord* record : missile->mEntityBuffer->records()) {
                        putCell(part, record->gridPos);
                        if (missile->mEntityBuffer->mKind == RecordMoveVisible) {
                            const auto* moved = static_cast<const MoveVisibleRecord*>(record);
                            putCell(part, moved->direction);
                            putFlag(part, moved->visible);
                        }
                    }
            }
        } else if (auto* patrol = dynamic_cast<AIPatrol*>(entity)) {
            putCell(part, patrol->gridPos);
            part.push_back(static_cast<char>(patrol->mTurnOrder));
        } else {
            continue;
        }
        others.emplace_back(entity->id, std::move(part));
    }
    // Boxes are alike: the same boxes on the same cells are one state whichever is which.
    std::sort(boxes.begin(), boxes.end());
    // Sorting makes the key independent of the order in which the level lists its entities.
    std::sort(others.begin(), others.end());
    for (const std::string& part : boxes) {
        // The length in front keeps neighbouring parts from running together. Without history a
        // box takes 10 bytes, two four-byte coordinates and two flags, so with its length it adds
        // 14; the player's cell adds 8 at the front.
        putInt(key, static_cast<std::int32_t>(part.size()));
        key += part;
    }
    for (const auto& [id, part] : others) {
        putInt(key, id);
        putInt(key, static_cast<std::int32_t>(part.size()));
        key += part;
    }
    return key;
}

// Begins with the full key and appends the logs in entity order. Boxes are not sorted here, so two
// states with equal keys may hash apart; a hash should be compared with one taken for the same
// path. Equal hashes make equal states very likely, not certain.
std::size_t Runner::deepHash() const {
    std::string deep = key(true);
    auto cells = [&](const std::vector<Vector2>& list) {
        // Each list is preceded by its length, so that an item moving from the end of one log to
        // the start of the next changes the hash.
        putInt(deep, static_cast<std::int32_t>(list.size()));
        for (Vector2 cell : list)
            putCell(deep, cell);
    };
    auto flags = [&](const std::vector<bool>& list) {
        putInt(deep, static_cast<std::int32_t>(list.size()));
        for (bool flag : list)
            putFlag(deep, flag);
    };
    if (const Player* walker = player()) {
        putInt(deep, walker->mMoveCount);
        cells(walker->mPositionHistory);
    }
    for (Entity* entity : mLevel->mEntities) {
        if (auto* box = dynamic_cast<Box*>(entity)) {
            cells(box->mCellLog);
            cells(box->mDirectionLog);
            flags(box->mInHoleLog);
        } else if (auto* plate = dynamic_cast<PressurePlate*>(entity)) {
            flags(plate->mPressedLog);
            flags(plate->mBackwardLog);
        } else if (auto* spawner = dynamic_cast<MissileSpawner*>(entity)) {
            putInt(deep, spawner->mTurn);
            putInt(deep, spawner->mHighestTurn);
            cells(spawner->mStepLog);
            for (const Missile* missile : spawner->mMissiles) {
                // Un-fired by an undo, a missile is kept for its firing turn to re-use: it
                // stands for no missile at all, as in the key.
                if (!missile->mActive && missile->mCellLog.empty())
                    continue;
                putFlag(deep, missile->mActive);
                putFlag(deep, missile->isVisible);
                putCell(deep, missile->gridPos);
                // A missing buffer is written as -1, which keeps it apart from an empty one,
                // written as 0.
                putInt(deep, missile->mEntityBuffer ? static_cast<std::int32_t>(missile->mEntityBuffer->size()) : -1);
                cells(missile->mCellLog);
                cells(missile->mDirectionLog);
                flags(missile->mVisibleLog);
                flags(missile->mShownLog);
                flags(missile->mLeftSpawnerLog);
            }
        }
    }
    return std::hash<std::string>{}(deep);
}

// The lines come in entity order and share one stream, which take() empties after each object.
std::vector<std::string> Runner::describe() const {
    std::vector<std::string> lines;
    std::ostringstream out;
    auto cell = [&](Vector2 at) { out << std::lround(at.x) << "," << std::lround(at.y); };
    auto cells = [&](const char* name, const std::vector<Vector2>& list) {
        out << " " << name << "[";
        for (std::size_t i = 0; i < list.size(); ++i) {
            out << (i ? " " : "");
            cell(list[i]);
        }
        out << "]";
    };
    auto flags = [&](const char* name, const std::vector<bool>& list) {
        out << " " << name << "[";
        for (bool flag : list)
            out << (flag ? '1' : '0');
        out << "]";
    };
    auto tagged = [&](const Entity& entity) {
        // A tag an entity carries twice (read from data, then given again) counts once.
        out << " tags";
        // The set also sorts the tags, so two entities that gained the same tags in another order
        // print the same line.
        for (const std::string& tag : std::set<std::string>(entity.tags.begin(), entity.tags.end()))
            out << " " << tag;
        out << " collidable " << entity.isCollidable;
    };
    auto take = [&]() {
        lines.push_back(out.str());
        out.str("");
    };
    if (const Player* walker = player()) {
        out << "player ";
        cell(walker->gridPos);
        out << " moves " << walker->mMoveCount;
        cells("past", walker->mPositionHistory);
        take();
    }
    for (const Entity* entity : mLevel->mEntities) {
        if (const auto* box = dynamic_cast<const Box*>(entity)) {
            out << "box " << box->id << " ";
            cell(box->gridPos);
            tagged(*box);
            out << " records[";
            if (box->mEntityBuffer)
                for (const BufferRecord* record : box->mEntityBuffer->records()) {
                    out << " ";
                    cell(record->gridPos);
                    out << ">";
                    cell(static_cast<const MoveRecord*>(record)->direction);
                }
            out << " ]";
            cells("cellLog", box->mCellLog);
            cells("directionLog", box->mDirectionLog);
            flags("inHoleLog", box->mInHoleLog);
        } else if (const auto* hole = dynamic_cast<const Hole*>(entity)) {
            out << "hole " << hole->id;
            tagged(*hole);
        } else if (const auto* door = dynamic_cast<const Door*>(entity)) {
            out << "door " << door->id << " open " << door->mOpen;
            tagged(*door);
        } else if (const auto* plate = dynamic_cast<const PressurePlate*>(entity)) {
            out << "plate " << plate->id << " pressed " << plate->mLastPressed << " records[";
            if (plate->mEntityBuffer)
                for (const BufferRecord* record : plate->mEntityBuffer->records())
                    out << (static_cast<const StepRecord*>(record)->isStepped ? '1' : '0');
            out << "]";
            flags("pressedLog", plate->mPressedLog);
            flags("backwardLog", plate->mBackwardLog);
        } else if (const auto* spawner = dynamic_cast<const MissileSpawner*>(entity)) {
            out << "spawner " << spawner->id << " turn " << spawner->mTurn << " highest " << spawner->mHighestTurn;
            cells("stepLog", spawner->mStepLog);
            for (const Missile* missile : spawner->mMissiles) {
                if (!missile->mActive && missile->mCellLog.empty())
                    continue;
                // Finishes the line before this missile: the spawner's for the first, the previous
                // missile's after that. The last missile is taken at the end of the loop, so a
                // spawner with two missiles gives three lines.
                take();
                out << "missile of " << spawner->id << " active " << missile->mActive << " visible "
                    << missile->isVisible << " ";
                cell(missile->gridPos);
                out << " records " << (missile->mEntityBuffer ? missile->mEntityBuffer->size() : 0);
                cells("cellLog", missile->mCellLog);
                cells("directionLog", missile->mDirectionLog);
                flags("visibleLog", missile->mVisibleLog);
                flags("shownLog", missile->mShownLog);
                flags("leftSpawnerLog", missile->mLeftSpawnerLog);
            }
        } else if (const auto* patrol = dynamic_cast<const AIPatrol*>(entity)) {
            out << "patrol " << patrol->id << " ";
            cell(patrol->gridPos);
            out << " order " << static_cast<int>(patrol->mTurnOrder);
        } else {
            continue;
        }
        take();
    }
    return lines;
}

} // namespace levelsearch
