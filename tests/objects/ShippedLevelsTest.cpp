// The levels built on plates, missiles and detectors, and the late levels whose detectors warn of
// dead ends: each reads as the loading scene reads it, its stored solution, played with the real
// keys, walks the player onto the goal within the par that the objects' tunables give it without
// passing a dead end, and a wrong move into a dead end raises the undo prompt.
#include "data/ArcText.h"
#include "data/DataElement.h"
#include "gameplay/objects/Goal.h"
#include "gameplay/level/GridScene.h"
#include "gameplay/level/LevelComplete.h"
#include "gameplay/objects/Player.h"
#include "kit/LevelKit.h"

#include <gtest/gtest.h>

#include <string>

namespace {

const std::string kLevels = std::string(FERNWICK_SOURCE_DIR) + "/assets/data/levels/";
const std::string kObjectGlobals = std::string(FERNWICK_SOURCE_DIR) + "/assets/data/globals/objects.txt";

// The par text of the level as the objects' tunables store it ("" when missing).
std::string parOf(const std::string& level) {
    DataElement root;
    std::string error;
    if (!textToArc(testkit::readTextFile(kObjectGlobals), root, error))
        return "";
    std::string par;
    for (const DataElement* element : root.children)
        if (element->name == level)
            par = element->getParam("value", "");
    return par;
}

std::string trimmed(std::string text) {
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r'))
        text.pop_back();
    return text;
}

struct Shipped {
    const char* name;
    const char* deadEnd;  // moves that leave the level unsolvable ("" for none)
};

class ObjectLevel : public testkit::LevelFixture, public ::testing::WithParamInterface<Shipped> {
protected:
    void startLevel(const std::string& name) {
        GridScene* scene = testkit::readLevelText(testkit::readTextFile(kLevels + name + ".arc.txt"));
        ASSERT_NE(scene, nullptr);
        start(scene);
    }
};

TEST_P(ObjectLevel, StoredSolutionReachesTheGoalWithinPar) {
    const std::string name = GetParam().name;
    startLevel(name);
    const std::string solution = trimmed(testkit::readTextFile(kLevels + name + ".solution"));
    ASSERT_FALSE(solution.empty());
    std::vector<Goal*> goals = all<Goal>();
    ASSERT_EQ(goals.size(), 1u);
    for (std::size_t i = 0; i < solution.size(); ++i) {
        ASSERT_FALSE(player().mLevelEnding) << "the goal was reached early, before move " << i;
        step(solution[i]);
        EXPECT_FALSE(level->mDeadlocked) << name << ": the solution passes a dead end at move " << i;
    }
    frames(30);
    EXPECT_EQ(player().gridPos, goals.front()->gridPos) << name;
    EXPECT_TRUE(player().mLevelEnding) << name;
    const std::string par = parOf(name);
    ASSERT_FALSE(par.empty()) << name << " has no par";
    EXPECT_TRUE(LevelComplete::isWithinPar(player().mMoveCount, par)) << player().mMoveCount << " moves, par " << par;
}

TEST_P(ObjectLevel, DeadEndRaisesTheUndoPromptAndUndoClearsIt) {
    const std::string deadEnd = GetParam().deadEnd;
    if (deadEnd.empty())
        GTEST_SKIP() << "no dead end in this level";
    startLevel(GetParam().name);
    play(deadEnd);
    EXPECT_TRUE(level->mDeadlocked);
    step('Z');
    EXPECT_FALSE(level->mDeadlocked);
}

INSTANTIATE_TEST_SUITE_P(Levels, ObjectLevel,
                         ::testing::Values(Shipped{"004", ""}, Shipped{"005", ""}, Shipped{"006", "LLLL"},
                                           Shipped{"007", ""}, Shipped{"008", ""}, Shipped{"019", "LUL"},
                                           Shipped{"020", "ULLLLLUURRDD"}, Shipped{"021", "RUUL"},
                                           Shipped{"022", "LDD"}, Shipped{"023", "RURUUL"},
                                           Shipped{"024", "LLULULD"}, Shipped{"027", "LUURRRRRDL"}),
                         [](const auto& test) { return "Level" + std::string(test.param.name); });

TEST(ShippedPars, EveryShippedLevelHasANumericPar) {
    for (const char* name : {"001", "002", "003", "004", "005", "006", "007", "008"}) {
        const std::string par = parOf(name);
        EXPECT_FALSE(par.empty()) << name;
        EXPECT_EQ(par.find_first_not_of("0123456789"), std::string::npos) << name << ": " << par;
    }
}

} // namespace
