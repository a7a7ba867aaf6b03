// Spawners and missiles: firing turns, flight, rewind, what stops a missile, and undo.
#include "ObjectLevel.h"

#include "gameplay/objects/Box.h"
#include "gameplay/objects/DeadlockDetector.h"
#include "gameplay/objects/Door.h"
#include "gameplay/level/GridScene.h"
#include "gameplay/objects/Missile.h"
#include "gameplay/objects/MissileSpawner.h"
#include "gameplay/objects/Player.h"
#include "gameplay/objects/PressurePlate.h"
#include "graphics/Sprite.h"
#include "kit/LevelKit.h"
#include "scene/BufferList.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

class MissileLevel : public testkit::LevelFixture {
protected:
    // The map with a spawner on the cell, firing right.
    void startWithSpawner(const char* map, int column, int row, int interval, const char* direction = "1.000000,0.000000") {
        DataElement element = testkit::levelElementFromMap(map);
        objects::addAt(element, MissileSpawner::kClassName, column, row,
                       {{"stepsInterval", std::to_string(interval)}, {"missileDirection", direction}});
        start(testkit::readLevel(element));
        spawner = at<MissileSpawner>(column, row);
        ASSERT_NE(spawner, nullptr);
    }
    // One turn of the level without a player move.
    void turn(bool forward) {
        level->mTimeDirection = forward ? 0 : 1;
        frames(2);
    }
    // The map with a spawner on (1, 1) firing right once, in the first forward turn.
    Missile& fireOnce(const char* map) {
        startWithSpawner(map, 1, 1, 1);
        turn(true);
        spawner->stepsInterval = 100;
        return missile(0);
    }
    Missile& missile(std::size_t index) {
        EXPECT_GT(spawner->mMissiles.size(), index);
        return *spawner->mMissiles.at(index);
    }

    MissileSpawner* spawner = nullptr;
};

TEST_F(MissileLevel, FiresOnNewMultiplesOfItsInterval) {
    startWithSpawner("#P########\n"
                     "#S.......#\n"
                     "##########\n",
                     1, 1, 2);
    struct Turn {
        bool forward;
        int turn, highest;
        std::size_t missiles;
        float firstColumn;
    };
    const Turn turns[] = {
        {true, 1, 1, 0, 0}, {true, 2, 2, 1, 2}, {true, 3, 3, 1, 3}, {true, 4, 4, 2, 4},
        {false, 3, 4, 2, 3}, {false, 2, 4, 2, 2}, {true, 3, 4, 2, 3}, {true, 4, 4, 2, 4},
        {true, 5, 5, 2, 5}, {true, 6, 6, 3, 6},
    };
    for (const Turn& t : turns) {
        turn(t.forward);
        EXPECT_EQ(spawner->mTurn, t.turn);
        EXPECT_EQ(spawner->mHighestTurn, t.highest);
        ASSERT_EQ(spawner->mMissiles.size(), t.missiles) << "at turn " << t.turn;
        if (t.missiles > 0) {
            EXPECT_EQ(missile(0).gridPos.x, t.firstColumn) << "at turn " << t.turn;
        }
    }
    EXPECT_EQ(missile(1).gridPos.x, 4.0f);  // fired at turn 4, flown two cells
}

TEST_F(MissileLevel, UndoOfTheFiringTurnUnfiresTheSameMissile) {
    startWithSpawner("#P######\n"
                     "#S.....#\n"
                     "########\n",
                     1, 1, 1);
    turn(true);
    ASSERT_EQ(spawner->mMissiles.size(), 1u);
    Missile* fired = spawner->mMissiles.front();
    EXPECT_EQ(fired->gridPos, Vector2(2.0f, 1.0f));
    step('Z');
    EXPECT_EQ(spawner->mTurn, 0);
    EXPECT_EQ(spawner->mHighestTurn, 0);
    EXPECT_FALSE(fired->mActive);
    EXPECT_FALSE(fired->isVisible);
    EXPECT_TRUE(fired->mEntityBuffer->empty());
    EXPECT_EQ(fired->gridPos, Vector2(1.0f, 1.0f));
    turn(true);
    ASSERT_EQ(spawner->mMissiles.size(), 1u);
    EXPECT_EQ(spawner->mMissiles.front(), fired);
    EXPECT_TRUE(fired->mActive);
    EXPECT_EQ(fired->gridPos, Vector2(2.0f, 1.0f));
}

// An interval of 0 used to divide the turn count by zero; it now fires every turn.
TEST_F(MissileLevel, IntervalZeroFiresEveryTurn) {
    startWithSpawner("#P#####\n"
                     "#S....#\n"
                     "#######\n",
                     1, 1, 0);
    turn(true);
    turn(true);
    EXPECT_EQ(spawner->mMissiles.size(), 2u);
}

// The art faces right: a missile fired left is drawn mirrored, one fired up or down turned.
TEST_F(MissileLevel, TheMissileIsDrawnFacingTheWayItFlies) {
    const struct {
        const char* direction;
        bool mirrored;
        float angle;
    } cases[] = {{"1.000000,0.000000", false, 0.0f}, {"-1.000000,0.000000", true, 0.0f},
                 {"0.000000,1.000000", false, 1.5707964f}, {"0.000000,-1.000000", false, -1.5707964f}};
    for (const auto& c : cases) {
        startWithSpawner("#######\n"
                         "#..S..#\n"
                         "#..P..#\n"
                         "#.....#\n"
                         "#######\n",
                         3, 3, 1, c.direction);
        turn(true);
        const auto* picture = dynamic_cast<const Sprite*>(missile(0).graphic);
        ASSERT_NE(picture, nullptr);
        EXPECT_EQ(picture->reflectX, c.mirrored) << c.direction;
        EXPECT_FLOAT_EQ(picture->angle, c.angle) << c.direction;
        closeLevel();
    }
}

TEST_F(MissileLevel, WallStopsAndHidesTheMissileUntilTimeRunsBack) {
    Missile& shot = fireOnce("#P##\n"
                             "#S.#\n"
                             "####\n");
    ASSERT_EQ(shot.gridPos, Vector2(2.0f, 1.0f));
    turn(true);
    EXPECT_EQ(shot.gridPos, Vector2(2.0f, 1.0f));
    EXPECT_FALSE(shot.isVisible);
    EXPECT_EQ(shot.mEntityBuffer->size(), 2u);
    turn(false);
    EXPECT_EQ(shot.gridPos, Vector2(2.0f, 1.0f));
    EXPECT_TRUE(shot.isVisible);
    turn(false);  // back into the spawner, waiting unseen
    EXPECT_EQ(shot.gridPos, Vector2(1.0f, 1.0f));
    EXPECT_FALSE(shot.isVisible);
    turn(false);
    turn(true);
    turn(true);  // the waiting turns used up, it leaves again
    EXPECT_EQ(shot.gridPos, Vector2(2.0f, 1.0f));
    EXPECT_TRUE(shot.isVisible);
}

TEST_F(MissileLevel, ACellThePlayerClaimedStopsTheMissile) {
    startWithSpawner("######\n"
                     "#S...#\n"
                     "#..P.#\n"
                     "######\n",
                     1, 2, 1);
    turn(true);
    spawner->stepsInterval = 100;
    Missile& shot = missile(0);
    ASSERT_EQ(shot.gridPos, Vector2(2.0f, 2.0f));
    step('U');  // the player moves into (3, 2), the missile's next cell
    EXPECT_EQ(player().gridPos, Vector2(3.0f, 2.0f));
    EXPECT_EQ(shot.gridPos, Vector2(2.0f, 2.0f));
    EXPECT_FALSE(shot.isVisible);
}

TEST_F(MissileLevel, MissilePushesABoxAndVanishesWhenItCannot) {
    Missile& shot = fireOnce("#P#####\n"
                             "#S.B.##\n"
                             "#######\n");
    turn(true);
    Box* box = at<Box>(4, 1);
    ASSERT_NE(box, nullptr) << "pushed one cell on";
    EXPECT_EQ(shot.gridPos, Vector2(3.0f, 1.0f));
    EXPECT_TRUE(shot.isVisible);
    turn(true);  // the box meets the wall
    EXPECT_EQ(at<Box>(4, 1), box);
    EXPECT_EQ(shot.gridPos, Vector2(3.0f, 1.0f));
    EXPECT_FALSE(shot.isVisible);
}

// The undo prompt tells a box a missile pushed onto a lost cell in the turn it lands there.
TEST_F(MissileLevel, ABoxAMissilePushesOntoADetectorRaisesThePromptInThatTurn) {
    DataElement element = testkit::levelElementFromMap("#P#####\n"
                                                       "#S.B.##\n"
                                                       "#######\n");
    objects::addAt(element, MissileSpawner::kClassName, 1, 1,
                   {{"stepsInterval", "1"}, {"missileDirection", "1.000000,0.000000"}});
    objects::addAt(element, DeadlockDetector::kClassName, 4, 1, {{"detectBox", "true"}});
    start(testkit::readLevel(element));
    spawner = at<MissileSpawner>(1, 1);
    ASSERT_NE(spawner, nullptr);
    turn(true);  // fired
    spawner->stepsInterval = 100;
    EXPECT_FALSE(level->mDeadlocked);
    turn(true);  // the missile pushes the box onto the detector
    ASSERT_NE(at<Box>(4, 1), nullptr);
    EXPECT_TRUE(level->mDeadlocked);
    turn(false);  // time run back takes the box off it
    EXPECT_EQ(at<Box>(4, 1), nullptr);
    EXPECT_FALSE(level->mDeadlocked);
}

// A frame of a quarter of a second (a stall, or a slow machine) lands the missile and the box
// it pushes on their cells: the glide of ten times the frame time of the rest used to carry both
// two and a half times the way, past the cells and back and forth.
TEST_F(MissileLevel, ALongFrameLandsTheMissileAndTheBoxOnTheirCells) {
    Missile& shot = fireOnce("#P#####\n"
                             "#S.B..#\n"
                             "#######\n");
    Box* box = at<Box>(3, 1);
    ASSERT_NE(box, nullptr);
    level->mTimeDirection = 0;
    for (double seconds : {0.25, 0.25, 0.5}) {
        frames(1, seconds);
        EXPECT_EQ(shot.position, level->grid.cellToWorld(3, 1)) << seconds << " s";
        EXPECT_EQ(box->position, level->grid.cellToWorld(4, 1)) << seconds << " s";
    }
}

// A box a missile pushes takes one history record per forward turn, as every box does (the
// still record of its own step used to stay under the push), so running time back brings it home.
TEST_F(MissileLevel, ABoxPushedByAMissileKeepsOneRecordPerTurnAndComesHome) {
    fireOnce("#P#######\n"
             "#S.B....#\n"
             "#########\n");
    Box* box = at<Box>(3, 1);
    ASSERT_NE(box, nullptr);
    for (int i = 0; i < 3; ++i)
        turn(true);
    EXPECT_EQ(box->gridPos, Vector2(6.0f, 1.0f));
    EXPECT_EQ(box->mEntityBuffer->size(), 4u) << "one record for each of the four forward turns";
    for (int i = 0; i < 4; ++i)
        turn(false);
    EXPECT_EQ(box->gridPos, Vector2(3.0f, 1.0f));
    EXPECT_EQ(box->mEntityBuffer->size(), 0u);
}

// Fired, run back into its spawner and further back: undoing the last backward turn leaves the
// missile waiting in the spawner, still fired, and the next forward turns bring it out again (it
// used to be un-fired, and since its firing turn had passed, it stayed inside for good).
TEST_F(MissileLevel, UndoWhileTheMissileWaitsInItsSpawnerKeepsItFired) {
    Missile& shot = fireOnce("#P#####\n"
                             "#S....#\n"
                             "#######\n");
    EXPECT_EQ(shot.gridPos, Vector2(2.0f, 1.0f));
    turn(false);
    turn(false);
    EXPECT_EQ(shot.gridPos, Vector2(1.0f, 1.0f));
    step('Z');
    EXPECT_TRUE(shot.mActive);
    EXPECT_FALSE(shot.isVisible);
    turn(true);
    EXPECT_EQ(shot.gridPos, Vector2(2.0f, 1.0f)) << "out of the spawner again";
    EXPECT_TRUE(shot.isVisible);
    turn(true);
    EXPECT_EQ(shot.gridPos, Vector2(3.0f, 1.0f));
    EXPECT_EQ(spawner->mMissiles.size(), 1u);
}

// A turn fired, undone and fired again plays as the turn fired once; and the missile a detour of
// this sort leaves un-fired in its spawner is no missile there. Each case plays its turns plainly
// and with the detour ('F' a turn without a move, 'Z' an undo, else the player's move).
TEST_F(MissileLevel, AFiringUndoneLeavesTheTurnsAfterItAsTheyWere) {
    struct Case {
        const char* what;
        const char* plain;
        const char* detour;
    };
    // The spawner fires every turn; the second missile fired and un-fired waits in its cell when
    // the player steps down into it: the first missile, going back, is stopped by the player's
    // claim there as it is without the detour (it used to count the waiting one as a missile
    // standing in the cell, and went in).
    const Case claims[] = {{"the player's claim on the spawner's cell", "FD", "FFZD"}};
    for (const Case& c : claims) {
        SCOPED_TRACE(c.what);
        for (const char* turns : {c.plain, c.detour}) {
            closeLevel();
            startWithSpawner("########\n"
                             "#P.....#\n"
                             "#S.....#\n"
                             "########\n",
                             1, 1, 1);
            for (const char* t = turns; *t; ++t)
                *t == 'F' ? turn(true) : step(*t);
            EXPECT_EQ(player().gridPos, Vector2(1.0f, 1.0f)) << turns;
            EXPECT_EQ(missile(0).gridPos, Vector2(2.0f, 1.0f)) << turns;
            EXPECT_TRUE(missile(0).isVisible) << turns;
        }
    }
    // Fired again after an undo, the missile pushes the box onto the plate in its firing turn,
    // before the plate is weighed, as the first firing does (it used to step after the plates,
    // and the door opened a turn late).
    const Case plates[] = {{"the box pushed onto the plate", "F", "FZF"}};
    for (const Case& c : plates) {
        SCOPED_TRACE(c.what);
        for (const char* turns : {c.plain, c.detour}) {
            closeLevel();
            DataElement element = testkit::levelElementFromMap("#P....D#\n"
                                                               "#.B....#\n"
                                                               "########\n");
            objects::addAt(element, MissileSpawner::kClassName, 1, 1, {{"stepsInterval", "1"}});
            objects::addAt(element, PressurePlate::kClassName, 3, 1,
                           {{"entToInteractID", std::to_string(objects::idAt(element, Door::kClassName, 6, 2))}});
            start(testkit::readLevel(element));
            for (const char* t = turns; *t; ++t)
                *t == 'F' ? turn(true) : step(*t);
            const PressurePlate* plate = at<PressurePlate>(3, 1);
            const Door* door = at<Door>(6, 2);
            ASSERT_TRUE(plate && door);
            EXPECT_NE(at<Box>(3, 1), nullptr) << turns;
            EXPECT_TRUE(plate->mLastPressed) << turns;
            EXPECT_TRUE(door->mOpen) << turns;
        }
    }
}

// Undo after any mix of turns leaves missiles, the box they push and the player where playing
// only the turns that remain leaves them: each undo takes back exactly one turn. The second
// level is played with the player's own moves, which claim cells on the lane: a missile that
// vanished against the player flies on when the player steps away, and a backward turn then
// brings it back still seen (its undo used to hide it again, and one blocked going back lost a
// record it had kept).
struct UndoCase {
    const char* map;
    int column, row, interval;
    const char* letters;  // 'F' and 'B' turns without a move, or the player's moves
    const char* name;
    const char* direction = "1.000000,0.000000";
};

class MissileUndo : public MissileLevel, public ::testing::WithParamInterface<UndoCase> {};

TEST_P(MissileUndo, UndoMatchesPlayingOnlyTheTurnsThatRemain) {
    const UndoCase& c = GetParam();
    struct Seen {
        std::vector<std::vector<int>> missiles;  // active: column, row, visible, history directions
        std::vector<int> box;
        Vector2 player;
        bool operator==(const Seen&) const = default;
    };
    const auto look = [this] {
        Seen seen;
        for (Missile* shot : spawner->mMissiles) {
            if (!shot->mActive)
                continue;
            std::vector<int> state{static_cast<int>(shot->gridPos.x), static_cast<int>(shot->gridPos.y),
                                   shot->isVisible ? 1 : 0};
            for (const BufferRecord* record : shot->mEntityBuffer->records()) {
                const auto* move = static_cast<const MoveVisibleRecord*>(record);
                state.push_back(static_cast<int>(move->direction.x) * 3 + static_cast<int>(move->direction.y));
                state.push_back(move->visible ? 1 : 0);
            }
            seen.missiles.push_back(state);
        }
        for (Box* box : all<Box>()) {
            seen.box = {static_cast<int>(box->gridPos.x), static_cast<int>(box->gridPos.y)};
            for (const BufferRecord* record : box->mEntityBuffer->records()) {
                const auto* move = static_cast<const MoveRecord*>(record);
                seen.box.push_back(static_cast<int>(move->direction.x) * 3 + static_cast<int>(move->direction.y));
            }
        }
        seen.player = player().gridPos;
        return seen;
    };
    // A turn without a move, or the player's move; answers whether a turn was played.
    const auto play = [this](char letter) {
        if (letter == 'F' || letter == 'B') {
            turn(letter == 'F');
            return true;
        }
        const std::int32_t before = player().mMoveCount;
        step(letter);
        return player().mMoveCount != before;
    };
    const auto restartWith = [&](const std::string& turns) {
        closeLevel();
        startWithSpawner(c.map, c.column, c.row, c.interval, c.direction);
        for (char t : turns)
            play(t);
    };
    const std::string letters = c.letters;
    std::uint32_t seed = 12345;
    const auto next = [&seed] {
        seed = seed * 1664525u + 1013904223u;
        return seed >> 16;
    };
    for (int run = 0; run < 12; ++run) {
        std::string kept;  // the turns that stand after the undos so far
        restartWith("");
        for (int op = 0; op < 24; ++op) {
            const std::uint32_t roll = next() % 10;
            if (roll < 3 && !kept.empty()) {
                step('Z');
                kept.pop_back();
                const Seen undone = look();
                const std::string turns = kept;
                restartWith(turns);
                ASSERT_EQ(undone, look()) << "run " << run << ", turns " << turns;
            } else {
                // Forward turns (and moves) twice as often as backward ones, so missiles fly far.
                const char letter = letters.size() == 2 ? (roll < 7 ? 'F' : 'B') : letters[next() % letters.size()];
                if (play(letter))
                    kept.push_back(letter);
            }
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Levels, MissileUndo,
                         ::testing::Values(
                             UndoCase{"#P#########\n"
                                      "#S..B...#.#\n"
                                      "###########\n",
                                      1, 1, 3, "FB", "Turns"},
                             UndoCase{"##########\n"
                                      "#...#....#\n"
                                      "#S.B..O..#\n"
                                      "#P.......#\n"
                                      "##########\n",
                                      1, 2, 2, "RURULD", "PlayerMoves"},
                             // Fired left, the missile pushes the box left in forward turns: the
                             // box's undo rebuilt a history a record shorter than the one played.
                             UndoCase{"#P#######\n"
                                      "#...B..S#\n"
                                      "#########\n",
                                      7, 1, 2, "FB", "FiredLeft", "-1.000000,0.000000"}),
                         [](const auto& test) { return std::string(test.param.name); });

struct DoorCase {
    const char* map;
    Vector2 expected;
    bool visible;
};

class MissileDoors : public MissileLevel, public ::testing::WithParamInterface<DoorCase> {};

TEST_P(MissileDoors, DoorsStopTheMissileAlsoBehindAnExitPortal) {
    const DoorCase& c = GetParam();
    startWithSpawner(c.map, 1, 1, 1);
    turn(true);

    spawner->stepsInterval = 100;
    turn(true);
    frames(30);
    Missile& shot = missile(0);
    EXPECT_EQ(shot.gridPos, c.expected) << c.map;
    EXPECT_EQ(shot.isVisible, c.visible) << c.map;
}

INSTANTIATE_TEST_SUITE_P(Cases, MissileDoors,
                         ::testing::Values(
                             // A closed door ahead.
                             DoorCase{"#P######\n#S.D...#\n########\n", {2, 1}, false},
                             // Through the portal pair and on.
                             DoorCase{"#P######\n#S1.1..#\n########\n", {6, 1}, true},
                             // A closed door behind the exit portal used to let it through.
                             DoorCase{"#P######\n#S.11D.#\n########\n", {2, 1}, false}));

TEST_F(MissileLevel, MissileFiredDownRewindsLikeOneFiredRight) {
    startWithSpawner("#P##\n"
                     "#S.#\n"
                     "#..#\n"
                     "#..#\n"
                     "####\n",
                     1, 3, 1, "0.000000,-1.000000");
    turn(true);
    spawner->stepsInterval = 100;
    turn(true);
    Missile& shot = missile(0);
    EXPECT_EQ(shot.gridPos, Vector2(1.0f, 1.0f));
    EXPECT_EQ(shot.mEntityBuffer->size(), 2u);
    turn(false);
    EXPECT_EQ(shot.gridPos, Vector2(1.0f, 2.0f));
    EXPECT_EQ(shot.mEntityBuffer->size(), 1u);
}

} // namespace
