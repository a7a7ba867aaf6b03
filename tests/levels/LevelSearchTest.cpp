// The level search on tiny levels whose shortest solutions are known by hand, and its quick
// play against the real frame rate.
#include "LevelSearch.h"
#include "data/ArcText.h"
#include "gameplay/objects/DeadlockDetector.h"
#include "gameplay/objects/Door.h"
#include "gameplay/objects/MissileSpawner.h"
#include "gameplay/objects/PressurePlate.h"
#include "kit/LevelKit.h"
#include "objects/ObjectLevel.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

namespace {

struct Known {
    const char* what;
    const char* map;
    int shortest;           // -1: no solution
    const char* solution;   // the only shortest solution ("" when several or none)
    int backwardChanges;    // least backward moves that change the board, over the shortest solutions
};

const Known kKnown[] = {
    {"a walk", "#####\n#P.G#\n#####", 2, "RR", 0},
    // The hole refuses the player: the box must go down it first, then it is floor.
    {"a box down a hole first", "######\n#PBOG#\n######", 3, "RRR", 0},
    {"the same hole without its box", "######\n#P.OG#\n######", -1, "", 0},
    // Pushed twice, the box stands before the goal; a step down under the passage runs time
    // back and the box with it, under the passage, where it is pushed up out of the way.
    {"a backward step that rewinds the box", "######\n###.##\n#PB..G\n###.##\n######", 6, "RRDURR", 1},
    // In a corridor the box always stands between the player and the goal: pushed up to the
    // goal it bars it, and walking back only rewinds it towards the start. No solution.
    {"a box against the goal", "#######\n#P.B.G#\n#######", -1, "", 0},
};

class KnownLevel : public ::testing::TestWithParam<Known> {};

TEST_P(KnownLevel, SearchFindsTheShortestSolution) {
    const Known& known = GetParam();
    levelsearch::Options options;
    const levelsearch::Report report =
        levelsearch::searchLevel(testkit::levelElementFromMap(known.map), known.shortest, options);
    ASSERT_TRUE(report.built) << report.error;
    EXPECT_TRUE(report.complete) << report.error;
    EXPECT_TRUE(report.deadKnown);
    EXPECT_EQ(report.shortest, known.shortest);
    if (known.solution[0] != '\0') {
        EXPECT_EQ(report.solution, known.solution);
        EXPECT_EQ(report.shortestSolutions, 1.0);
    }
    EXPECT_EQ(report.backwardChangesMin, known.backwardChanges);
    EXPECT_EQ(report.replays, 0u) << "undo gave back another state";
}

INSTANTIATE_TEST_SUITE_P(Levels, KnownLevel, ::testing::ValuesIn(kKnown), [](const auto& test) {
    std::string name;
    for (char c : std::string(test.param.what))
        name += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
    return name;
});

TEST(LevelSearch, DeadStatesAreThoseFromWhichTheGoalIsOutOfReach) {
    levelsearch::Options options;
    // Two pushes fill the hole; nothing can go wrong, so nothing is dead.
    const auto fine = levelsearch::searchLevel(testkit::levelElementFromMap("######\n#PBOG#\n######"), 3, options);
    EXPECT_TRUE(fine.deadKnown);
    EXPECT_EQ(fine.dead, 0u);
    // The box must be lined up under the hole: pushed right past it, or into the top row away
    // from it, it can no longer be brought back under the hole.
    const char* map = "#########\n###G#####\n###O#####\n#...B...#\n#P......#\n#########";
    const auto boxes = levelsearch::searchLevel(testkit::levelElementFromMap(map), 11, options);
    ASSERT_TRUE(boxes.deadKnown);
    EXPECT_GT(boxes.dead, 0u);
    EXPECT_LT(boxes.dead, boxes.withinPar);
    EXPECT_EQ(boxes.shortest, 11);
}

TEST(LevelSearch, RemovalNamesTheObjectsThatLeaveTheParAsItIs) {
    levelsearch::Options options;
    // The box below lies out of every way and is noise; the box before the hole fills it, and
    // without the hole the first box bars the corridor to the goal.
    const char* map = "#######\n#PBO.G#\n#....B#\n#######";
    const DataElement scene = testkit::levelElementFromMap(map);
    const auto report = levelsearch::searchLevel(scene, 0, options);
    ASSERT_EQ(report.shortest, 4);
    std::vector<std::string> names;
    int noise = 0, needed = 0;
    for (const auto& result : levelsearch::checkRemovals(scene, report.shortest, options)) {
        EXPECT_TRUE(result.error.empty()) << result.what << ": " << result.error;
        names.push_back(result.what.substr(0, result.what.find(' ')));
        (result.shortest == report.shortest ? noise : needed) += 1;
    }
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"box", "box", "hole"}));
    EXPECT_EQ(noise, 1);
    EXPECT_EQ(needed, 2);
    // A portal pair goes as one, and so does a door with the plates that name it.
    DataElement portals = testkit::levelElementFromMap("#########\n#PB1#1OG#\n#########");
    std::vector<std::string> pairs;
    for (const auto& removal : levelsearch::removals(portals))
        pairs.push_back(removal.what.substr(0, removal.what.find(' ')));
    std::sort(pairs.begin(), pairs.end());
    EXPECT_EQ(pairs, (std::vector<std::string>{"box", "hole", "portal"}));
}

TEST(LevelSearch, DeadStatesWithinADepthBound) {
    // The box pushed right past the hole's column is lost: within a bound the search still
    // counts such states dead, and says to which depth it looked.
    const char* map = "#########\n###G#####\n###O#####\n#...B...#\n#P......#\n#########";
    levelsearch::Options options;
    const auto whole = levelsearch::searchLevel(testkit::levelElementFromMap(map), 11, options);
    ASSERT_TRUE(whole.deadKnown);
    options.maxDepth = 16;
    const auto bounded = levelsearch::searchLevel(testkit::levelElementFromMap(map), 11, options);
    EXPECT_FALSE(bounded.deadKnown);
    EXPECT_EQ(bounded.deadHorizon, 16);
    EXPECT_EQ(bounded.withinPar, whole.withinPar);
    // A bound can only hide ways to the goal, never find more of them.
    EXPECT_GE(bounded.dead, whole.dead);
    EXPECT_LT(bounded.dead, bounded.withinPar);
}

// A box detector on a cell of the map (column, row from the bottom).
void addBoxDetector(DataElement& level, int column, int row) {
    objects::addAt(level, DeadlockDetector::kClassName, column, row, {{"detectBox", "true"}});
}

TEST(LevelSearch, TellsTheDeadStatesInWhichTheUndoPromptShows) {
    // A push left is for good: against the left wall the box is lost. Pushed once, it stands
    // under the hole, a cell every solution passes.
    const char* map = "#########\n####G####\n####O####\n#...B.P.#\n#.......#\n#########";
    levelsearch::Options options;
    options.maxDepth = 14;
    options.groupRules = true;
    const DataElement plain = testkit::levelElementFromMap(map);
    const auto without = levelsearch::searchLevel(plain, 7, options);
    ASSERT_GT(without.dead, 0u);
    EXPECT_EQ(without.deadTold, 0u);
    EXPECT_TRUE(without.firstPrompt.empty());
    ASSERT_FALSE(without.deadBoxCells.empty());
    EXPECT_EQ(without.deadBoxCells.front().first, "1,2");

    DataElement atTheWall = plain;
    addBoxDetector(atTheWall, 1, 2);
    const auto told = levelsearch::searchLevel(atTheWall, 7, options);
    EXPECT_EQ(told.dead, without.dead);
    EXPECT_EQ(told.deadTold, without.deadBoxCells.front().second);
    EXPECT_EQ(told.falseAlarms, 0u);
    EXPECT_EQ(told.firstPrompt, "LLLL");

    // The wall cell is the rule that tells the most, and once told it is listed no more.
    ASSERT_FALSE(without.groupCandidates.empty());
    EXPECT_EQ(without.groupCandidates.front(), std::make_pair(std::string("box:1,2"), without.deadBoxCells.front().second));
    for (const auto& [rule, count] : told.groupCandidates)
        EXPECT_NE(rule, "box:1,2");

    DataElement underTheHole = plain;
    addBoxDetector(underTheHole, 4, 2);
    const auto lie = levelsearch::searchLevel(underTheHole, 7, options);
    EXPECT_GT(lie.falseAlarms, 0u);

    // Searched whole with a par of one move, most states lie past the par: the lie is counted
    // there too, where a player who wanders meets it.
    const auto late = levelsearch::searchLevel(underTheHole, 1, levelsearch::Options());
    ASSERT_TRUE(late.deadKnown);
    EXPECT_GT(late.falseAlarmsPastPar, 0u);
}

TEST(LevelSearch, FindsTwoBoxesThatAreLostOnlyTogether) {
    // Either box alone against the left wall leaves the other for the hole; side by side there
    // (the wall above the second) neither moves again. No one cell is dead, the pair is.
    const char* map = "#########\n####G####\n####O####\n#..B.BP.#\n#.......#\n#########";
    levelsearch::Options options;
    options.groupRules = true;
    const DataElement plain = testkit::levelElementFromMap(map);
    const auto without = levelsearch::searchLevel(plain, 6, options);
    ASSERT_TRUE(without.deadKnown);
    ASSERT_GT(without.dead, 0u);
    EXPECT_TRUE(without.deadBoxCells.empty());
    ASSERT_EQ(without.groupCandidates.size(), 1u);
    EXPECT_EQ(without.groupCandidates.front(), std::make_pair(std::string("box:1,2+box:2,2"), without.dead));

    // The game's group rule fires in exactly those states.
    DataElement grouped = plain;
    for (int column : {1, 2})
        objects::addAt(grouped, DeadlockDetector::kClassName, column, 2,
                       {{"detectMultiBoxes", "true"}, {"groupTags", "1"}});
    const auto told = levelsearch::searchLevel(grouped, 6, options);
    EXPECT_EQ(told.deadTold, without.dead);
    EXPECT_EQ(told.falseAlarms, 0u);
    EXPECT_TRUE(told.groupCandidates.empty());
}

TEST(LevelSearch, FindsABoxLostOnlyWithNothingLeftToRewind) {
    // A box in the top row leaves it only by rewinding a push up; a push left runs time back and
    // takes the last push from its history. Pushed up and then left, the box beside the start
    // has nothing left to rewind and stays up there, away from the hole, for good; pushed right
    // instead it can still be rewound down. Only the still box there is lost.
    const char* map = "#######\n#P....#\n#..B..#\n#.....#\n##O####\n##G####\n#######";
    levelsearch::Options options;
    options.groupRules = true;
    const DataElement plain = testkit::levelElementFromMap(map);
    const auto without = levelsearch::searchLevel(plain, 11, options);
    ASSERT_TRUE(without.deadKnown);
    std::size_t still = 0, listed = 0;
    for (const auto& [rule, count] : without.groupCandidates) {
        EXPECT_NE(rule, "box:2,5") << "a box there may still be rewound";
        still += rule == "stillbox:2,5" ? count : 0;
        listed += count;
    }
    ASSERT_GT(still, 0u);
    // Every dead state any rule could tell is told by one of those listed.
    EXPECT_EQ(without.deadTellable, listed);

    DataElement stillDetector = plain;
    objects::addAt(stillDetector, DeadlockDetector::kClassName, 2, 5, {{"detectBox", "true"}, {"checkBoxNoHistory", "true"}});
    const auto told = levelsearch::searchLevel(stillDetector, 11, options);
    EXPECT_EQ(told.deadTold, still);
    EXPECT_EQ(told.falseAlarms, 0u);
    EXPECT_EQ(told.deadTellable, listed - still);

    DataElement anyBox = plain;
    addBoxDetector(anyBox, 2, 5);
    EXPECT_GT(levelsearch::searchLevel(anyBox, 11, options).falseAlarms, 0u);
}

TEST(LevelSearch, ListsEveryShortestSolution) {
    // Round the pillar either way: two shortest walks.
    levelsearch::Options options;
    options.listSolutions = 10;
    const auto report = levelsearch::searchLevel(testkit::levelElementFromMap("#####\n#..G#\n#.#.#\n#P..#\n#####"), 0, options);
    EXPECT_EQ(report.shortestSolutions, 2.0);
    EXPECT_EQ(report.solutions, (std::vector<std::string>{"RRUU", "UURR"}));
}

TEST(LevelSearch, QuickPlayFindsWhatTheRealFrameRateFinds) {
    // A portal passage and a box rewound: the glides and spins the quick play cuts short.
    const char* map = "##########\n#....#...#\n#.B..#...#\n#P..1#1OG#\n#....#...#\n##########";
    levelsearch::Options quick, real;
    quick.maxDepth = real.maxDepth = 6;
    real.realFrames = true;
    const auto a = levelsearch::searchLevel(testkit::levelElementFromMap(map), 6, quick);
    const auto b = levelsearch::searchLevel(testkit::levelElementFromMap(map), 6, real);
    ASSERT_TRUE(a.built && b.built);
    EXPECT_GT(a.states, 20u);
    EXPECT_EQ(a.states, b.states);
    EXPECT_EQ(a.withinPar, b.withinPar);
    EXPECT_EQ(a.shortest, b.shortest);
    EXPECT_EQ(a.solution, b.solution);
}

// Levels with a missile spawner firing right and a plate opening a door, each with its shortest
// solutions known by hand. The search reaches most firing turns again after an undo, so a missile
// fired again must play as the first firing did, and every solution found must play from a
// fresh start as found.
struct MissileKnown {
    const char* what;
    const char* map;
    int spawnerColumn, spawnerRow, interval;
    int plateColumn, plateRow, doorColumn, doorRow;
    int shortest;
    std::vector<std::string> solutions;  // every shortest solution, sorted
};

TEST(LevelSearch, MissileLevelsOfKnownAnswer) {
    const MissileKnown levels[] = {
        // Fired in the second turn, the missile pushes the box onto the plate and the door opens
        // at once: either way up to the door, the player walks through it in the third turn.
        {"the missile's first push opens the door",
         "#######\n"
         "#.B.###\n"
         "#..DG##\n"
         "#P.####\n"
         "#######",
         1, 3, 2, 3, 3, 3, 2, 4, {"RURR", "URRR"}},
    };
    for (const MissileKnown& known : levels) {
        SCOPED_TRACE(known.what);
        DataElement scene = testkit::levelElementFromMap(known.map);
        objects::addAt(scene, MissileSpawner::kClassName, known.spawnerColumn, known.spawnerRow,
                       {{"stepsInterval", std::to_string(known.interval)}, {"missileDirection", "1.000000,0.000000"}});
        const int door = objects::idAt(scene, Door::kClassName, known.doorColumn, known.doorRow);
        ASSERT_NE(door, 0);
        objects::addAt(scene, PressurePlate::kClassName, known.plateColumn, known.plateRow,
                       {{"entToInteractID", std::to_string(door)}});
        levelsearch::Options options;
        options.listSolutions = 10;
        const auto report = levelsearch::searchLevel(scene, known.shortest, options);
        ASSERT_TRUE(report.built) << report.error;
        EXPECT_TRUE(report.error.empty()) << report.error;
        EXPECT_EQ(report.shortest, known.shortest);
        EXPECT_EQ(report.solutions, known.solutions);
        EXPECT_EQ(report.replays, 0u) << "undo gave back another state";
        DataElement root;
        root.addChild(new DataElement(scene));
        const std::string text = arcToText(root);
        for (const std::string& solution : report.solutions) {
            std::string error;
            EXPECT_EQ(levelsearch::playSolution(text, solution, options, error), known.shortest) << solution << ": " << error;
        }
    }
}

TEST(LevelSearch, StoredMovesArePlayedToTheGoal) {
    levelsearch::Options options;
    std::string error;
    DataElement root;
    root.addChild(new DataElement(testkit::levelElementFromMap("######\n###.##\n#PB..G\n###.##\n######")));
    const std::string text = arcToText(root);
    EXPECT_EQ(levelsearch::playSolution(text, "RRDURR", options, error), 6) << error;
    EXPECT_EQ(levelsearch::playSolution(text, "RRDUR", options, error), -1);
    EXPECT_EQ(levelsearch::playSolution(text, "RRDURRL", options, error), -1);
    EXPECT_NE(error.find("early"), std::string::npos);
}

} // namespace
