// Patrols: one step per turn (on the level's turn event), turning at waypoints, and what stops them.
#include "ObjectLevel.h"

#include "gameplay/objects/AIPatrol.h"
#include "gameplay/level/GridScene.h"
#include "gameplay/objects/Waypoint.h"
#include "kit/LevelKit.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Plays one small level per table row and compares the cell and direction in which its patrol
// ends. The text map is used twice: a copy with the patrol and waypoint letters turned to floor
// builds the level, then the original letters tell where to add those objects. Each turn sets the
// time direction first and then runs frames, so the patrol acts on the direction of that turn.
struct PatrolCase {
    const char* name;
    const char* map;                          // 'A' patrol (facing right), 'W' waypoint
    std::vector<bool> turns;                  // true forward
    // Column first, then row counted up from the bottom line; a direction of (0, -1) therefore
    // points down the map.
    Vector2 expectedCell;
    Vector2 expectedDirection;
};

class PatrolRules : public testkit::LevelFixture, public ::testing::WithParamInterface<PatrolCase> {};

TEST_P(PatrolRules, WalksAsTheRulesSay) {
    const PatrolCase& c = GetParam();
    // The kit's map knows no patrols or waypoints: those cells are floor, added here.
    std::vector<std::string> lines;
    // Without a further line break the substring runs to the end of the text. A break at the very
    // end leaves nothing over, so it adds no empty line and does not disturb the row count.
    for (std::string_view rest = c.map; !rest.empty();) {
        const std::size_t end = rest.find('\n');
        lines.emplace_back(rest.substr(0, end));
        rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
    }
    std::string plain;
    for (const std::string& line : lines) {
        std::string copy = line;
        // 'X' stands for a patrol and a waypoint on the same cell, so both checks below accept it.
        for (char& ch : copy)
            if (ch == 'A' || ch == 'W' || ch == 'X')
                ch = '.';
        plain += copy + "\n";
    }
    DataElement element = testkit::levelElementFromMap(plain);
    const int rows = static_cast<int>(lines.size());
    // Lines are read from the top but rows count from the bottom: in a map of three lines, the
    // line with index 1 is row 3 - 1 - 1 = 1.
    for (int i = 0; i < rows; ++i) {
        for (int column = 0; column < static_cast<int>(lines[static_cast<std::size_t>(i)].size()); ++column) {
            const char ch = lines[static_cast<std::size_t>(i)][static_cast<std::size_t>(column)];
            if (ch == 'A' || ch == 'X')
                objects::addAt(element, AIPatrol::kClassName, column, rows - 1 - i);
            if (ch == 'W' || ch == 'X')
                objects::addAt(element, Waypoint::kClassName, column, rows - 1 - i);
        }
    }
    // The objects must be in the element by now, because the level is read from it.
    start(testkit::readLevel(element));
    std::vector<AIPatrol*> patrols = all<AIPatrol>();
    ASSERT_EQ(patrols.size(), 1u);
    for (bool forward : c.turns) {
        // 0 is forward and 1 backward. The two frames give one step: two forward turns take the
        // first row's patrol from column 1 to column 3.
        level->mTimeDirection = forward ? 0 : 1;
        frames(2);
    }
    EXPECT_EQ(patrols.front()->gridPos, c.expectedCell) << c.name;
    EXPECT_EQ(patrols.front()->mPatrolDirection, c.expectedDirection) << c.name;
}

// In the last row the patrol starts at (1, 1) with waypoints both to the right and above. It keeps
// to the right for two turns, turns up at (3, 1) and reaches (3, 3) after two more.
INSTANTIATE_TEST_SUITE_P(
    Table, PatrolRules,
    ::testing::Values(
        PatrolCase{"walks right each forward turn", "#P####\n#A...#\n######\n", {true, true}, {3, 1}, {1, 0}},
        PatrolCase{"walks back in a backward turn", "#P####\n#..A.#\n######\n", {false}, {2, 1}, {1, 0}},
        PatrolCase{"a wall next stops it", "#P###\n#A#.#\n#####\n", {true, true}, {1, 1}, {1, 0}},
        PatrolCase{"the grid's edge stops it", "P..A\n", {true}, {3, 0}, {1, 0}},
        PatrolCase{"an open hole stops it", "#P###\n#AO.#\n#####\n", {true}, {1, 1}, {1, 0}},
        PatrolCase{"a box stops it", "#P####\n#AB..#\n######\n", {true}, {1, 1}, {1, 0}},
        PatrolCase{"turns down toward the only waypoint below", "#P###\n#X..#\n#...#\n#W..#\n#####\n", {true},
                   {1, 2}, {0, -1}},
        PatrolCase{"scans past a wall to a waypoint and is refused", "#P####\n#X#.W#\n######\n", {true}, {1, 1},
                   {1, 0}},
        PatrolCase{"no waypoint in line: stays", "#P###\n#X..#\n#####\n", {true}, {1, 1}, {1, 0}},
        PatrolCase{"backward at a waypoint stores the reverse", "#P####\n#W..X#\n######\n", {false}, {3, 1},
                   {1, 0}},
        PatrolCase{"goes round a corner of waypoints", "#P###\n#W.W#\n#...#\n#X.W#\n#####\n",
                   {true, true, true, true}, {3, 3}, {0, 1}}));

} // namespace
