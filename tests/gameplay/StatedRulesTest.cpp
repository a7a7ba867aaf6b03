// The rules as the design states them, each on a tiny level: only an accepted move reaches the
// goal, a box on the goal can be pushed off it, and a closed door stops a box coming out of a
// portal.
#include "gameplay/objects/Box.h"
#include "gameplay/objects/Door.h"
#include "gameplay/objects/Goal.h"
#include "gameplay/level/GridScene.h"
#include "gameplay/objects/Hole.h"
#include "gameplay/objects/Player.h"
#include "kit/LevelKit.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

Vector2 cellAt(int column, int row) {
    return Vector2(static_cast<float>(column), static_cast<float>(row));
}

class StatedRules : public testkit::LevelFixture {
protected:
    void TearDown() override {
        for (Entity* entity : added) {
            if (entity->scene)
                entity->scene->removeEntity(entity);
            delete entity;
        }
        added.clear();
        LevelFixture::TearDown();
    }
    // An entity made here and put on the cell of the running level (the map has no letter for it).
    template <class T>
    T* addOn(int column, int row) {
        auto* entity = new T();
        entity->position = level->grid.cellToWorld(static_cast<std::uint32_t>(column), static_cast<std::uint32_t>(row));
        entity->mTargetPosition = entity->position;
        level->addEntity(entity);
        entity->lateStart();
        added.push_back(entity);
        return entity;
    }
    std::vector<Entity*> added;
};

struct SharedGoalCase {
    const char* name;
    bool door;  // a closed door shares the goal's cell, else an open hole
};

class GoalSharingItsCell : public StatedRules, public ::testing::WithParamInterface<SharedGoalCase> {};

// The goal shares its cell with a closed door or an open hole: the move is refused and the level
// goes on (it used to end all the same). Once the door is open, the same move ends it.
TEST_P(GoalSharingItsCell, ARefusedMoveDoesNotReachTheGoal) {
    startMap("PG.");
    Door* door = GetParam().door ? addOn<Door>(1, 0) : nullptr;
    if (!GetParam().door)
        addOn<Hole>(1, 0);
    frames(2);
    step('R');
    frames(60);
    EXPECT_EQ(player().gridPos, cellAt(0, 0)) << GetParam().name;
    EXPECT_EQ(player().mReachedGoal, nullptr) << GetParam().name;
    EXPECT_FALSE(player().mLevelEnding) << GetParam().name;
    if (!door)
        return;
    door->setOpen(true);
    step('R');
    frames(60);
    EXPECT_EQ(player().gridPos, cellAt(1, 0));
    EXPECT_TRUE(player().mLevelEnding);
}

INSTANTIATE_TEST_SUITE_P(Cells, GoalSharingItsCell,
                         ::testing::Values(SharedGoalCase{"closed door", true}, SharedGoalCase{"open hole", false}),
                         [](const auto& test) { return std::string(test.param.door ? "ClosedDoor" : "OpenHole"); });

struct BoxOnGoalCase {
    const char* name;
    const char* map;  // the first push puts the box on the goal, the second pushes at it
    int boxColumn, playerColumn;
    bool levelEnds;
};

class BoxOnTheGoal : public StatedRules, public ::testing::WithParamInterface<BoxOnGoalCase> {};

// A box pushed onto the goal is pushed off it by the next push, and the player steps onto the goal
// (the push used to be held because the goal refused while the box stood there). With a wall
// behind, neither moves.
TEST_P(BoxOnTheGoal, TheNextPushMovesItOffAndThePlayerOn) {
    const BoxOnGoalCase& c = GetParam();
    startMap(c.map);
    step('R');
    Box* box = at<Box>(2, 0);
    ASSERT_NE(box, nullptr) << c.name << ": the box stands on the goal";
    EXPECT_FALSE(player().mLevelEnding);
    step('R');
    EXPECT_EQ(box->gridPos, cellAt(c.boxColumn, 0)) << c.name;
    EXPECT_EQ(player().gridPos, cellAt(c.playerColumn, 0)) << c.name;
    frames(60);
    EXPECT_EQ(player().mLevelEnding, c.levelEnds) << c.name;
}

INSTANTIATE_TEST_SUITE_P(Pushes, BoxOnTheGoal,
                         ::testing::Values(BoxOnGoalCase{"Room", "PBG..", 3, 2, true},
                                           BoxOnGoalCase{"WallBehind", "PBG#", 2, 1, false}),
                         [](const auto& test) { return std::string(test.param.name); });

// A box pushed into a portal whose far side is a closed door's cell stays where it is, and so does
// the player (the box used to come out into the door's cell).
TEST_F(StatedRules, AClosedDoorStopsABoxComingOutOfAPortal) {
    startMap("PB1.1D.");
    step('R');
    Box* box = at<Box>(1, 0);
    ASSERT_NE(box, nullptr) << "the box left its cell";
    EXPECT_EQ(player().gridPos, cellAt(0, 0));
    EXPECT_EQ(player().mMoveCount, 0);
    EXPECT_EQ(at<Box>(5, 0), nullptr);
}

} // namespace
