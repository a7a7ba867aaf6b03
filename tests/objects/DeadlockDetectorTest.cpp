// Deadlock detectors: the rules, the groups and the group texts.
#include "ObjectLevel.h"

#include "gameplay/objects/DeadlockDetector.h"
#include "gameplay/objects/Door.h"
#include "gameplay/level/GridScene.h"
#include "kit/LevelKit.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

namespace {

// Checks detectors in two ways: group texts are parsed by a bare detector, and the rules run on
// small levels built from a map and a list of detectors with settings. The settings go into the
// level's data before it is read, then the flags are cleared and the detectors are evaluated in
// list order. That order matters, because in a group that passes the first detector fires and the
// later one does not. The last test adds a real push, to bring the box's history into play.
TEST(DeadlockGroupTags, TextsGiveTheseGroups) {
    struct Case {
        std::vector<std::string> texts;
        std::set<int> groups;
    };
    // Commas and spaces both separate numbers, and a minus sign is kept. Reading ends at what does
    // not fit: "1;;2" gives only 1, and "x1" gives nothing. Texts given one after another add up,
    // so "2,3" and then "3" leave groups 2 and 3.
    const Case cases[] = {
        {{"1,2,3"}, {1, 2, 3}}, {{"4 5"}, {4, 5}}, {{"1;;2"}, {1}}, {{"x1"}, {}}, {{""}, {}},
        {{"-2"}, {-2}},         {{"2,3", "3"}, {2, 3}}, {{"10,0"}, {10, 0}},
    };
    for (const Case& c : cases) {
        DeadlockDetector detector;
        for (const std::string& text : c.texts)
            detector.parseGroupTags(text);
        std::set<int> found;
        for (const auto& [number, evaluated] : detector.mGroups) {
            found.insert(number);
            // Parsing only lists a group; its evaluated mark still has to be false.
            EXPECT_FALSE(evaluated);
        }
        EXPECT_EQ(found, c.groups) << c.texts.front();
    }
}

using Params = objects::Params;

// One level, its detectors (by cell, with their settings), and which of them fire in one
// evaluation in list order.
struct RuleCase {
    const char* name;
    const char* map;
    // Each entry is a cell (column, row) followed by setting names and their values as text.
    std::vector<std::pair<std::pair<int, int>, std::vector<std::pair<const char*, std::string>>>> detectors;
    std::vector<bool> fired;
};

class DeadlockRules : public testkit::LevelFixture, public ::testing::WithParamInterface<RuleCase> {};

TEST_P(DeadlockRules, FireAsTheRulesSay) {
    const RuleCase& c = GetParam();
    DataElement element = testkit::levelElementFromMap(c.map);
    for (const auto& [where, settings] : c.detectors) {
        const int id = objects::addAt(element, DeadlockDetector::kClassName, where.first, where.second);
        // The new element is taken to be the last child. The id check guards this, since otherwise
        // the settings would land on another entity.
        DataElement* added = element.findChild("entityContainer")->children.back();
        ASSERT_EQ(added->getParam("id", ""), std::to_string(id));
        for (const auto& [key, value] : settings)
            added->setParam(key, value);
    }
    start(testkit::readLevel(element));
    // Clears what starting the level may have left, so the results come from the single evaluation
    // below.
    DeadlockDetector::resetAll(level->mDeadlockDetectors);
    level->mDeadlocked = false;
    std::vector<bool> fired;
    // The list holds plain entities and the cast is unchecked, so nothing but detectors may be in
    // it.
    for (Entity* entity : level->mDeadlockDetectors)
        static_cast<DeadlockDetector*>(entity)->checkDeadlock();
    // The flags are read in a second pass, after the last detector has been evaluated, so they
    // show the final state of the whole list.
    for (Entity* entity : level->mDeadlockDetectors)
        fired.push_back(static_cast<DeadlockDetector*>(entity)->mFired);
    EXPECT_EQ(fired, c.fired) << c.name;
    const bool any = std::find(c.fired.begin(), c.fired.end(), true) != c.fired.end();
    EXPECT_EQ(level->mDeadlocked, any) << c.name;
    // The return value tells whether a detector had fired before the flags were cleared, so this
    // call has to come after they are read.
    EXPECT_EQ(DeadlockDetector::resetAll(level->mDeadlockDetectors), any) << c.name;
    for (Entity* entity : level->mDeadlockDetectors)
        EXPECT_FALSE(static_cast<DeadlockDetector*>(entity)->mFired);
}

const char* const kRow = "#####\n#PB.#\n#####\n";   // player (1, 1), box (2, 1), floor (3, 1)
const char* const kDoors = "######\n#PD.D#\n######\n"; // doors (2, 1) and (4, 1), both closed

// A group needs all its members: with the box on (2, 1) and none on (3, 1), neither detector
// fires. Membership goes by the tag and not by the rule, so the player-rule member of group 3, on
// a cell without a box, holds its group back. In group 7 both tests pass, yet only the first
// detector fires. For doors, leaving out dMDAPCheckIsDoorOpen asks for closed ones.
INSTANTIATE_TEST_SUITE_P(
    Table, DeadlockRules,
    ::testing::Values(
        RuleCase{"player on the cell", kRow, {{{1, 1}, {{"detectPlayer", "true"}}}}, {true}},
        RuleCase{"player elsewhere", kRow, {{{3, 1}, {{"detectPlayer", "true"}}}}, {false}},
        RuleCase{"box on the cell", kRow, {{{2, 1}, {{"detectBox", "true"}}}}, {true}},
        RuleCase{"box never pushed counts with checkBoxNoHistory", kRow,
                 {{{2, 1}, {{"detectBox", "true"}, {"checkBoxNoHistory", "true"}}}}, {true}},
        RuleCase{"one of two group boxes", kRow,
                 {{{2, 1}, {{"detectMultiBoxes", "true"}, {"groupTags", "1"}}},
                  {{3, 1}, {{"detectMultiBoxes", "true"}, {"groupTags", "1"}}}},
                 {false, false}},
        RuleCase{"group of box and player: first in list order fires", kRow,
                 {{{1, 1}, {{"detectMultiBoxAndPlayer", "true"}, {"dMBAPDetectPlayer", "true"}, {"groupTags", "7"}}},
                  {{2, 1}, {{"detectMultiBoxAndPlayer", "true"}, {"dMBAPDetectBox", "true"}, {"groupTags", "7"}}}},
                 {true, false}},
        RuleCase{"a group member set to another rule still counts", kRow,
                 {{{2, 1}, {{"detectMultiBoxes", "true"}, {"groupTags", "3"}}},
                  {{1, 1}, {{"detectPlayer", "false"}, {"groupTags", "3"}}}},
                 {false, false}},
        RuleCase{"rule 4 without its tests never passes", kRow,
                 {{{1, 1}, {{"detectMultiBoxAndPlayer", "true"}}}}, {false}},
        RuleCase{"no group listed never fires by a group rule", kRow,
                 {{{2, 1}, {{"detectMultiBoxes", "true"}, {"groupTags", ""}}}}, {false}},
        RuleCase{"closed doors with the closed state", kDoors,
                 {{{2, 1}, {{"detectMultiDoorsAndPlayer", "true"}, {"dMDAPDetectDoor", "true"}}},
                  {{4, 1}, {{"detectMultiDoorsAndPlayer", "true"}, {"dMDAPDetectDoor", "true"}}}},
                 {true, false}},
        RuleCase{"closed doors with the open state", kDoors,
                 {{{2, 1}, {{"detectMultiDoorsAndPlayer", "true"}, {"dMDAPDetectDoor", "true"},
                            {"dMDAPCheckIsDoorOpen", "true"}}}},
                 {false}},
        RuleCase{"door rule on a cell without a door", kDoors,
                 {{{3, 1}, {{"detectMultiDoorsAndPlayer", "true"}, {"dMDAPDetectDoor", "true"}}}}, {false}}));

class DeadlockHistory : public testkit::LevelFixture {};

TEST_F(DeadlockHistory, PushedBoxDoesNotCountWhileItsPushIsRecorded) {
    DataElement element = testkit::levelElementFromMap("######\n#PB..#\n######\n");
    objects::addAt(element, DeadlockDetector::kClassName, 3, 1);
    DataElement* added = element.findChild("entityContainer")->children.back();
    added->setParam("detectBox", "true");
    added->setParam("checkBoxNoHistory", "true");
    start(testkit::readLevel(element));
    auto* detector = at<DeadlockDetector>(3, 1);
    ASSERT_NE(detector, nullptr);
    // The box goes from column 2 to column 3. The table has a box that was never pushed under the
    // same two settings, and there the detector fires; the recorded push is what makes the
    // difference here.
    step('R');  // the box onto the detector's cell
    ASSERT_NE(cell(3, 1).size(), 1u);
    detector->checkDeadlock();
    EXPECT_FALSE(detector->mFired);
    added = nullptr;
}

} // namespace
