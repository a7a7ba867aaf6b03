// The level search's player: an engine that is never started, the level its current scene, time
// on a fake clock, played with the real keys; and the state the search compares, as a key, as a
// hash of everything an undo must give back, and as readable lines.
#pragma once
#include "LevelSearch.h"

#include "core/Engine.h"
#include "gameplay/level/GridScene.h"
#include "gameplay/objects/Player.h"

#include <cstddef>
#include <string>
#include <vector>

namespace levelsearch {

class Runner {
public:
    Runner(const DataElement& sceneElement, const Options& options);
    ~Runner();
    Runner(const Runner&) = delete;
    Runner& operator=(const Runner&) = delete;

    bool ready() const { return mLevel && mLevel->mPlayer && mLevel->mPlayer->mInputEnabled; }
    Player* player() const { return mLevel ? mLevel->mPlayer : nullptr; }
    GridScene& level() const { return *mLevel; }

    // One frame of the fake clock.
    void frame();

    // Frames until the player may move again.
    void settle();

    // One move through its key: whether it was accepted, and whether it reached the goal. A move
    // onto the goal is left mid-glide (the level would end after it), ready to be undone.
    bool move(char letter, bool& goal);

    // An undo through its key ('Z').
    void undo();

    // The level rebuilt from its data, as 'R' does.
    void restart();

    // The state: the player's cell and every time-bound object's cell, flags and history.
    // With `withHistory` false, only what the board shows (for telling what a move changed).
    std::string key(bool withHistory, bool withPlayer = true) const;

    // The state with everything an undo must give back as well: each object's undo logs, every
    // missile made, the player's move count and past cells. Hashed; compared after each undo.
    std::size_t deepHash() const;

    // The moves played since the level last started ('Z' an undo).
    const std::string& played() const { return mPlayed; }

    // What deepHash covers (and the tags the rules read), one readable line per object, for
    // telling what an inexact undo left different.
    std::vector<std::string> describe() const;

private:
    Options mOptions;
    Engine mEngine;
    Engine* mPreviousEngine = nullptr;
    GridScene* mLevel = nullptr;
    double mFrameSeconds = 0.1;
    std::string mPlayed;
};

} // namespace levelsearch
