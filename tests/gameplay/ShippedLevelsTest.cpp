// The shipped levels: each reads as the loading scene reads it, and its stored solution, played
// with the real keys, walks the player onto the goal.
#include "gameplay/Box.h"
#include "gameplay/Goal.h"
#include "gameplay/GridScene.h"
#include "gameplay/Player.h"
#include "kit/LevelKit.h"
#include "platform/Keys.h"

#include <gtest/gtest.h>

#include <string>

namespace {

const std::string kLevels = std::string(FERNWICK_SOURCE_DIR) + "/assets/data/levels/";

class ShippedLevel : public testkit::LevelFixture, public ::testing::WithParamInterface<const char*> {};

TEST_P(ShippedLevel, StoredSolutionReachesTheGoal) {
    const std::string name = GetParam();
    GridScene* scene = testkit::readLevelText(testkit::readTextFile(kLevels + name + ".arc.txt"));
    ASSERT_NE(scene, nullptr);
    // Played as in the game: its files (an opening cutscene among them) come from the game folder.
    engine.mGameDir = std::string(FERNWICK_GAME_DIR) + "/";
    start(scene);
    // An opening cutscene holds the player until its lines are read; Space reads on.
    for (int i = 0; i < 200 && !player().mInputEnabled; ++i) {
        testkit::pressKey(vk::Space);
        frames(2);
        testkit::releaseKey(vk::Space);
        frames(20);
    }
    ASSERT_TRUE(player().mInputEnabled) << "the opening cutscene never handed the player back";
    std::string solution = testkit::readTextFile(kLevels + name + ".solution");
    ASSERT_FALSE(solution.empty());
    while (!solution.empty() && (solution.back() == '\n' || solution.back() == '\r'))
        solution.pop_back();

    std::vector<Goal*> goals = all<Goal>();
    ASSERT_EQ(goals.size(), 1u);
    for (std::size_t i = 0; i < solution.size(); ++i) {
        ASSERT_FALSE(player().mLevelEnding) << "the goal was reached early, before move " << i;
        step(solution[i]);
    }
    frames(30);
    EXPECT_EQ(player().gridPos, goals.front()->gridPos) << name;
    EXPECT_TRUE(player().mLevelEnding) << name;
    EXPECT_EQ(player().mMoveCount, static_cast<int>(solution.size()));
}

INSTANTIATE_TEST_SUITE_P(Levels, ShippedLevel, ::testing::Values("001", "002", "003"));

} // namespace
