// The turn rules of the level: the player's move table, time direction and steps, box rows,
// walls and holes, rewinds, undo, portals, doors, goals, restart, and the mended faults.
#include "gameplay/objects/Box.h"
#include "gameplay/objects/Door.h"
#include "gameplay/objects/Goal.h"
#include "gameplay/level/GridScene.h"
#include "gameplay/objects/Hole.h"
#include "gameplay/objects/Player.h"
#include "gameplay/objects/Portal.h"
#include "gameplay/level/RandomValue.h"
#include "kit/LevelKit.h"
#include "menus/PreLoader.h"
#include "platform/Keys.h"
#include "scene/BufferList.h"

#include <gtest/gtest.h>

namespace {

using testkit::LevelFixture;

Vector2 cellAt(int column, int row) {
    return Vector2(static_cast<float>(column), static_cast<float>(row));
}

class TurnRules : public LevelFixture {
protected:
    // Counts the level's EventTimeDirection announcements and their directions.
    void listen() {
        directions.clear();
        level->subscribe(EventTimeDirection, &recorder, [this](Observer*, Event event) {
            directions.push_back(event.timeDirection.direction);
        });
    }
    Observer recorder;
    std::vector<int> directions;
};

struct MoveCase {
    const char* name;
    const char* map;  // the player moves right from P
    bool accepted;
};

class PlayerMoveTable : public TurnRules, public ::testing::WithParamInterface<MoveCase> {};

TEST_P(PlayerMoveTable, RightMoveIntoCell) {
    const MoveCase& c = GetParam();
    startMap(c.map);
    const Vector2 from = player().gridPos;
    step('R');
    EXPECT_EQ(player().gridPos, c.accepted ? from + Vector2(1.0f, 0.0f) : from) << c.name;
    EXPECT_EQ(player().mMoveCount, c.accepted ? 1 : 0) << c.name;
    EXPECT_EQ(player().mPositionHistory.size(), c.accepted ? 1u : 0u) << c.name;
}

INSTANTIATE_TEST_SUITE_P(Cells, PlayerMoveTable,
                         ::testing::Values(MoveCase{"empty", "P..", true}, MoveCase{"edge of the grid", ".P", false},
                                           MoveCase{"wall", "P#.", false}, MoveCase{"open wall", "Pw.", true},
                                           MoveCase{"box then floor", "PB.", true},
                                           MoveCase{"box against wall", "PB#", false},
                                           MoveCase{"loose box against wall", "Pb#", true},
                                           MoveCase{"closed door", "PD.", false}, MoveCase{"open hole", "PO.", false},
                                           MoveCase{"goal", "PG.", true}, MoveCase{"lone portal", "P1.", false},
                                           MoveCase{"three boxes, room", "PBBB.", true},
                                           MoveCase{"three boxes, wall", "PBBB#", false}),
                         [](const ::testing::TestParamInfo<MoveCase>& test) {
                             std::string name = test.param.name;
                             for (char& ch : name)
                                 if (!std::isalnum(static_cast<unsigned char>(ch)))
                                     ch = '_';
                             return name;
                         });

TEST_F(TurnRules, EachAcceptedMoveRunsExactlyOneStepInItsDirection) {
    startMap("....\n.P..\n....");
    listen();
    const std::pair<char, int> moves[] = {{'R', 0}, {'U', 0}, {'L', 1}, {'D', 1}};
    for (auto [letter, direction] : moves) {
        directions.clear();
        step(letter);
        EXPECT_EQ(directions, std::vector<int>{direction}) << letter;
        EXPECT_EQ(level->mLastTimeDirection, direction);
        EXPECT_EQ(level->mTimeDirection, 2);
        EXPECT_EQ(engine.mTimeState, direction);
    }
    directions.clear();
    step('U');  // refused by the top edge: no step at all
    step('U');
    EXPECT_EQ(directions.size(), 1u);
}

TEST_F(TurnRules, PushedBoxRecordsAndRewindsAlongItsHistory) {
    startMap("P.B..\n.....");
    Box* box = at<Box>(2, 1);
    step('R');  // not pushed: a still record
    ASSERT_EQ(box->mEntityBuffer->size(), 1u);
    EXPECT_EQ(box->mDirectionLog.back(), Vector2(0.0f, 0.0f));
    step('R');  // pushed right: the reverse direction
    EXPECT_EQ(box->gridPos, cellAt(3, 1));
    EXPECT_EQ(box->mEntityBuffer->backAs<MoveRecord>()->direction, Vector2(-1.0f, 0.0f));
    EXPECT_EQ(box->mDirectionLog.back(), Vector2(-1.0f, 0.0f));
    step('D');  // a backward turn: the box rewinds into the cell the player left
    EXPECT_EQ(box->gridPos, cellAt(2, 1));
    EXPECT_EQ(box->mEntityBuffer->size(), 1u);
    step('L');  // consumes the still record without moving
    EXPECT_EQ(box->gridPos, cellAt(2, 1));
    EXPECT_EQ(box->mEntityBuffer->size(), 0u);
    EXPECT_EQ(box->mCellLog.size(), 4u);
}

TEST_F(TurnRules, BoxFillsHoleAndLeavesItOnTheRewind) {
    startMap("PBO.");
    Box* box = at<Box>(1, 0);
    Hole* hole = at<Hole>(2, 0);
    step('R');
    EXPECT_TRUE(hasTag("BoxInHole", box->tags));
    EXPECT_FALSE(hasTag("Box", box->tags));
    EXPECT_TRUE(hasTag("FilledHole", hole->tags));
    EXPECT_FALSE(hasTag("Hole", hole->tags));
    EXPECT_EQ(std::count(level->mBoxesInHoles.begin(), level->mBoxesInHoles.end(), box), 1);
    EXPECT_EQ(std::count(level->mBoxes.begin(), level->mBoxes.end(), box), 0);
    step('R');  // the player walks over the filled hole
    EXPECT_EQ(player().gridPos, cellAt(2, 0));
    step('L');  // uncovered again: the still record of the last turn goes, the box stays
    EXPECT_TRUE(hasTag("BoxInHole", box->tags));
    step('L');  // its push record: it rewinds out of the hole, which opens again
    EXPECT_TRUE(hasTag("Box", box->tags));
    EXPECT_TRUE(hasTag("Hole", hole->tags));
    EXPECT_EQ(box->gridPos, cellAt(1, 0));
}

TEST_F(TurnRules, UndoAfterEachKindOfTurnRestoresCellsTagsListsAndHistory) {
    startMap("P.BO.\n.....");
    Box* box = at<Box>(2, 1);
    Hole* hole = at<Hole>(3, 1);
    struct Snapshot {
        Vector2 player, box;
        bool inHole;
        std::size_t history;
        int moves;
    };
    std::vector<Snapshot> seen;
    auto snap = [&] {
        return Snapshot{player().gridPos, box->gridPos, hasTag("BoxInHole", box->tags), box->mEntityBuffer->size(),
                        player().mMoveCount};
    };
    seen.push_back(snap());
    for (char letter : std::string("RRRDL")) {  // walk, push, push into the hole, back, back
        step(letter);
        seen.push_back(snap());
    }
    for (std::size_t i = seen.size() - 1; i > 0; --i) {
        step('Z');
        const Snapshot now = snap();
        const Snapshot& before = seen[i - 1];
        EXPECT_EQ(now.player, before.player) << "undo " << i;
        EXPECT_EQ(now.box, before.box) << "undo " << i;
        EXPECT_EQ(now.inHole, before.inHole) << "undo " << i;
        EXPECT_EQ(now.history, before.history) << "undo " << i;
        EXPECT_EQ(now.moves, before.moves) << "undo " << i;
        EXPECT_EQ(hasTag("Hole", hole->tags), !now.inHole) << "undo " << i;
    }
    EXPECT_TRUE(box->mCellLog.empty());
    step('Z');  // nothing left: nothing changes
    EXPECT_EQ(player().mMoveCount, 0);
}

// The history a box's undo logs describe: each entry adds a record, a pop marker takes the
// newest one off.
std::vector<std::pair<Vector2, Vector2>> describedHistory(const Box& box) {
    std::vector<std::pair<Vector2, Vector2>> history;
    for (std::size_t i = 0; i < box.mCellLog.size(); ++i) {
        if (box.mDirectionLog[i] == Vector2(1.0f, 1.0f)) {
            if (!history.empty())
                history.pop_back();
        } else {
            history.emplace_back(box.mCellLog[i], box.mDirectionLog[i]);
        }
    }
    return history;
}

std::vector<std::pair<Vector2, Vector2>> heldHistory(const Box& box) {
    std::vector<std::pair<Vector2, Vector2>> history;
    for (const BufferRecord* record : box.mEntityBuffer->records())
        history.emplace_back(record->gridPos, static_cast<const MoveRecord*>(record)->direction);
    return history;
}

TEST_F(TurnRules, UndoLeavesTheHistoryTheRemainingLogsDescribe) {
    // An undo keeps the records that already match and remakes only the rest; undos between
    // pushes, rewinds, a drop into the hole and still turns must still leave exactly the history
    // the logs describe, record for record.
    startMap(".......\nP.B.O..\n.......");
    Box* box = at<Box>(2, 1);
    int undos = 0;
    for (char letter : std::string("RRZRRUDZLRRZZRRRLZDULLZZRZLLRRZ")) {
        step(letter);
        if (letter != 'Z')
            continue;
        ++undos;
        EXPECT_EQ(heldHistory(*box), describedHistory(*box)) << "undo " << undos;
    }
    EXPECT_FALSE(box->mEntityBuffer->empty());
}

TEST_F(TurnRules, BoxThatChangesListDuringItsStepDoesNotMakeTheNextBoxSkipItsTurn) {
    // The first box starts over an open hole that the player may cross; pushed off it and then
    // rewound into it in a backward turn, it fills the hole and leaves mBoxes during its own step,
    // which used to make the walk pass over the box behind it in the list.
    startMap("PX...\n....B");
    Box* first = at<Box>(1, 1);
    Box* second = at<Box>(4, 0);
    ASSERT_EQ(level->mBoxes, (std::vector<Entity*>{first, second}));
    step('R');
    ASSERT_EQ(first->gridPos, cellAt(2, 1));
    step('D');
    EXPECT_EQ(first->gridPos, cellAt(1, 1));
    EXPECT_TRUE(hasTag("BoxInHole", first->tags));
    EXPECT_EQ(second->mCellLog.size(), 2u);
    EXPECT_EQ(second->mEntityBuffer->size(), 0u);
    // One undo takes back one turn of each box.
    step('Z');
    EXPECT_EQ(first->gridPos, cellAt(2, 1));
    EXPECT_EQ(second->mCellLog.size(), 1u);
    EXPECT_EQ(second->mEntityBuffer->size(), 1u);
}

TEST_F(TurnRules, RemovedEntityLeavesItsKindListAndIsNotStepped) {
    startMap("P..B.");
    Box* box = at<Box>(3, 0);
    level->removeEntity(box);
    EXPECT_EQ(std::count(level->mBoxes.begin(), level->mBoxes.end(), box), 0);
    const std::size_t logged = box->mCellLog.size();
    step('R');
    EXPECT_EQ(box->mCellLog.size(), logged);
    EXPECT_EQ(box->scene, nullptr);
}

TEST_F(TurnRules, PortalLoopIsRefusedInsteadOfRecursingWithoutEnd) {
    // The entry leads to Y, whose exit cell holds Z, which leads to Y again.
    startMap("PB1.23");
    Portal* entry = at<Portal>(2, 0);
    Portal* y = at<Portal>(4, 0);
    Portal* z = at<Portal>(5, 0);
    entry->mPartner = y;
    z->mPartner = y;
    step('R');  // the box into the loop: refused
    EXPECT_EQ(at<Box>(1, 0), all<Box>().front());
    EXPECT_EQ(player().gridPos, cellAt(0, 0));
    EXPECT_EQ(player().mMoveCount, 0);
    level->removeEntity(all<Box>().front());
    step('R');  // the player to the portal's cell: refused too
    step('R');
    EXPECT_EQ(player().gridPos, cellAt(1, 0));
}

TEST_F(TurnRules, PortalLeadsPlayerAndBoxToThePartnersFarSide) {
    startMap("PB1#1..");
    Box* box = at<Box>(1, 0);
    step('R');  // the box goes through first
    EXPECT_EQ(box->gridPos, cellAt(5, 0));
    step('R');  // then the player, pushing the box on at the far side
    EXPECT_EQ(player().gridPos, cellAt(5, 0));
    EXPECT_EQ(box->gridPos, cellAt(6, 0));
    step('L');  // backward through the portal again; the box rewinds one cell behind
    EXPECT_EQ(player().gridPos, cellAt(1, 0));
    EXPECT_EQ(box->gridPos, cellAt(5, 0));
}

TEST_F(TurnRules, GoalReachedThroughPortalEndsTheLevel) {
    startMap("P1#1G");
    step('R');
    EXPECT_EQ(player().gridPos, cellAt(4, 0));
    frames(30);
    EXPECT_TRUE(player().mLevelEnding);
}

TEST_F(TurnRules, UndoDuringTheGlideStopsIt) {
    startMap("P.G");
    step('R');
    testkit::pressKey(vk::Right);
    frame();
    testkit::releaseKey(vk::Right);  // the move onto the goal; its glide has only begun
    frame();
    ASSERT_NE(player().mReachedGoal, nullptr);
    step('Z');
    frames(60);
    EXPECT_EQ(player().gridPos, cellAt(1, 0));
    EXPECT_EQ(player().position, level->grid.cellToWorld(1, 0));
    EXPECT_FALSE(player().mLevelEnding);
}

TEST_F(TurnRules, DoorStaysOpenWhileItsDoorwayHoldsSomething) {
    startMap("PD.");
    Door* door = at<Door>(1, 0);
    door->setOpen(true);
    EXPECT_TRUE(hasTag("OpenedDoor", door->tags));
    step('R');
    door->setOpen(false);  // the player stands in the doorway
    EXPECT_TRUE(door->mOpen);
    step('R');
    door->setOpen(false);
    EXPECT_FALSE(door->mOpen);
    EXPECT_TRUE(hasTag("Door", door->tags));
    step('L');  // refused by the closed door
    EXPECT_EQ(player().gridPos, cellAt(2, 0));
}

TEST_F(TurnRules, GoalCanEnterAndSpinFollowTime) {
    startMap("PG.\n...");
    Goal* goal = at<Goal>(1, 1);
    ASSERT_NE(goal, nullptr);
    EXPECT_TRUE(goal->canEnter(goal->gridPos));
    step('D');
    EXPECT_EQ(goal->mSpinSpeed, 1.0f);
    step('R');
    EXPECT_EQ(goal->mSpinSpeed, -1.0f);
}

// Holding a key keeps the repeat of one move every 0.35 s, the first in the frame of the press.
// A press made while the move delay runs is kept and taken in the first frame the delay allows;
// presses made one after another are taken in turn, and an undo typed after them comes last.
TEST_F(TurnRules, PressesDuringTheMoveDelayAreKeptAndTakenInTurn) {
    startMap("..........\n..........\n..........\nP.........\n..........");
    const double frameSeconds = 1.0 / 60.0;
    // Held: moves at the press and then every 0.35 s (22 frames of 1/60 s, as the timer adds up).
    testkit::pressKey(vk::Right);
    std::vector<int> moveFrames;
    for (int i = 0; i < 50; ++i) {
        const int before = player().mMoveCount;
        tick();
        if (player().mMoveCount != before)
            moveFrames.push_back(i);
    }
    testkit::releaseKey(vk::Right);
    EXPECT_EQ(moveFrames, (std::vector<int>{0, 22, 44}));
    settle();

    // Up tapped twice while the delay of a right move runs, then 'Z': right, up, up, then undo.
    const Vector2 from = player().gridPos;
    step('R');
    testkit::pressKey(vk::Right);
    tick();
    testkit::releaseKey(vk::Right);
    for (int i = 0; i < 6; ++i)
        tick();
    for (int key : {static_cast<int>(vk::Up), static_cast<int>(vk::Up), static_cast<int>('Z')}) {
        testkit::pressKey(key);
        testkit::releaseKey(key);
        tick();
    }
    EXPECT_EQ(player().gridPos, from + Vector2(2.0f, 0.0f)) << "the kept presses wait for the delay";
    frames(static_cast<int>(1.2 / frameSeconds));
    EXPECT_EQ(player().mMoveCount, 6) << "three held, two right, two up, one undone";
    EXPECT_EQ(player().gridPos, from + Vector2(2.0f, 1.0f));
    EXPECT_TRUE(player().mKeptPresses.empty());

    // While input is off (a window or a cutscene holds it), presses are dropped, not kept.
    settle();
    player().mInputEnabled = false;
    testkit::pressKey(vk::Up);
    testkit::releaseKey(vk::Up);
    frames(30);
    player().mInputEnabled = true;
    frames(30);
    EXPECT_EQ(player().gridPos, from + Vector2(2.0f, 1.0f));
}

// At 20 frames a second a move up the middle column (world x 0) glides on to the goal and ends
// the level: the eased last stage used to stop a few float steps short, and the comparison of
// an x of 0 with 0 never came true.
TEST_F(TurnRules, GlideToATargetOnAnAxisOfTheWorldArrivesAtLowFrameRates) {
    for (double fps : {20.0, 10.0}) {
        frameTime = 1.0 / fps;
        closeLevel();
        startMap(".G.\n.P.\n...");
        ASSERT_EQ(player().position.x, 0.0f);
        step('U');
        frames(static_cast<int>(fps));
        EXPECT_EQ(player().position, level->grid.cellToWorld(1, 2)) << fps << " fps";
        EXPECT_TRUE(player().mLevelEnding) << fps << " fps: the player stands on the goal for ever";
    }
}

TEST_F(TurnRules, RestartRebuildsTheLevelInPlace) {
    startMap("PB..");
    step('R');
    Box* old = at<Box>(2, 0);
    ASSERT_NE(old, nullptr);
    testkit::pressKey('R');
    testkit::releaseKey('R');
    frames(2);
    EXPECT_TRUE(level->mRestarted);
    EXPECT_EQ(player().gridPos, cellAt(0, 0));
    ASSERT_NE(at<Box>(1, 0), nullptr);
    EXPECT_EQ(at<Box>(2, 0), nullptr);
    EXPECT_EQ(level->mBoxes.size(), 1u);
    EXPECT_EQ(player().mMoveCount, 0);
}

TEST(RandomValue, FollowsTheSharedSequence) {
    gRandomSeed = 0;
    EXPECT_FLOAT_EQ(randomValue(3.0f), 3.0f * 1.0f / 1024.0f);
    EXPECT_FLOAT_EQ(randomValue(3.0f), 3.0f * 6.0f / 1024.0f);
    gRandomSeed = -5;  // a negative intermediate keeps its sign; the value stays non-negative
    EXPECT_GE(randomValue(10u), 0u);
}

} // namespace
