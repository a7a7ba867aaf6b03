// The campaign as shipped: levels 001 to 027, each leading to the next and the last to the end
// title; each level's stored solution, typed with the real keys at the game's frame rate,
// reaches the goal in exactly its par, and the exhaustive search shows that no shorter
// solution exists. The level hot keys reach levels that exist.
#include "LevelSearch.h"

#include "core/Engine.h"
#include "core/Input.h"
#include "data/ArcText.h"
#include "data/DataElement.h"
#include "gameplay/objects/Goal.h"
#include "gameplay/level/GridScene.h"
#include "gameplay/level/LevelHud.h"
#include "gameplay/objects/Player.h"
#include "kit/LevelKit.h"
#include "menus/PreLoader.h"
#include "platform/Keys.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

namespace {

const std::string kLevels = std::string(FERNWICK_SOURCE_DIR) + "/assets/data/levels/";
const std::string kPars = std::string(FERNWICK_SOURCE_DIR) + "/assets/data/globals/objects.txt";
constexpr int kCampaignLength = 27;
constexpr int kLateLevels = 19;  // the first of the last third

std::string levelName(int number) {
    std::string name = std::to_string(number);
    return std::string(name.size() < 3 ? 3 - name.size() : 0, '0') + name;
}

std::vector<std::string> campaign() {
    std::vector<std::string> names;
    for (int i = 1; i <= kCampaignLength; ++i)
        names.push_back(levelName(i));
    return names;
}

std::string trimmed(std::string text) {
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r' || text.back() == ' '))
        text.pop_back();
    return text;
}

// The search's notes on its first inexact restores: the moves and what differed.
std::string inexactNotes(const levelsearch::Report& report) {
    std::string text;
    for (const std::string& note : report.inexact)
        text += "\n  " + note;
    return text;
}

// The par stored for the level, 0 when none or not a number.
int parOf(const std::string& level) {
    DataElement root;
    std::string error;
    if (!textToArc(testkit::readTextFile(kPars), root, error))
        return 0;
    int par = 0;
    for (const DataElement* element : root.children)
        if (element->name == level) {
            const std::string text = element->getParam("value", "");
            par = text.find_first_not_of("0123456789") == std::string::npos && !text.empty() ? std::stoi(text) : 0;
        }
    return par;
}

// Calls `visit` with each entity element of the level's text.
template <typename Visit>
void forEachEntity(const std::string& text, Visit visit) {
    DataElement root;
    std::string error;
    if (!textToArc(text, root, error) || root.children.empty())
        return;
    for (const DataElement* part : root.children.front()->children)
        if (part->name == "entityContainer")
            for (const DataElement* entity : part->children)
                visit(*entity);
}

// The levelToLoad of every goal in the level's text.
std::vector<std::string> goalTargets(const std::string& text) {
    std::vector<std::string> targets;
    forEachEntity(text, [&](const DataElement& entity) {
        if (entity.name == "Goal")
            targets.push_back(entity.getParam("levelToLoad", ""));
    });
    return targets;
}

class CampaignLevel : public testkit::LevelFixture, public ::testing::WithParamInterface<std::string> {};

TEST_P(CampaignLevel, LeadsToTheNextLevelAndHasAPar) {
    const std::string name = GetParam();
    const std::string text = testkit::readTextFile(kLevels + name + ".arc.txt");
    ASSERT_FALSE(text.empty()) << name << " is missing";
    const int number = std::stoi(name);
    const std::string next = number == kCampaignLength ? "end" : levelName(number + 1);
    EXPECT_EQ(goalTargets(text), std::vector<std::string>{next});
    EXPECT_GT(parOf(name), 0) << name << " has no par";
}

// A layer above the scene's "maxLayer" is never drawn: levels 003 and 009-027 once had floors
// on 119 under a maxLayer of 110, and showed the sky through every floor cell.
TEST_P(CampaignLevel, EveryEntityStandsOnALayerTheSceneDraws) {
    const std::string name = GetParam();
    DataElement root;
    std::string error;
    ASSERT_TRUE(textToArc(testkit::readTextFile(kLevels + name + ".arc.txt"), root, error)) << error;
    ASSERT_FALSE(root.children.empty());
    const DataElement& scene = *root.children.front();
    const long maxLayer = std::stol(scene.getParam("maxLayer", "100"));
    for (const DataElement* part : scene.children) {
        if (part->name != "entityContainer")
            continue;
        for (const DataElement* entity : part->children)
            EXPECT_LE(std::stol(entity->getParam("layer", "0")), maxLayer)
                << name << ": " << entity->name << " " << entity->getParam("id", "");
    }
}

TEST_P(CampaignLevel, StoredSolutionTypedWithTheRealKeysTakesExactlyThePar) {
    const std::string name = GetParam();
    GridScene* scene = testkit::readLevelText(testkit::readTextFile(kLevels + name + ".arc.txt"));
    ASSERT_NE(scene, nullptr);
    start(scene);
    const std::string solution = trimmed(testkit::readTextFile(kLevels + name + ".solution"));
    ASSERT_FALSE(solution.empty());
    for (std::size_t i = 0; i < solution.size(); ++i) {
        ASSERT_FALSE(player().mLevelEnding) << name << ": the goal was reached early, before move " << i;
        step(solution[i]);
    }
    frames(30);
    EXPECT_TRUE(player().mLevelEnding) << name;
    EXPECT_EQ(player().mMoveCount, parOf(name)) << name;
}

TEST_P(CampaignLevel, NoSolutionIsShorterThanThePar) {
    const std::string name = GetParam();
    const int par = parOf(name);
    ASSERT_GT(par, 0);
    levelsearch::Options options;
    options.maxDepth = par;
    options.stopAtShortest = true;
    const auto start = std::chrono::steady_clock::now();
    const levelsearch::Report report =
        levelsearch::searchLevelText(testkit::readTextFile(kLevels + name + ".arc.txt"), par, options);
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    ASSERT_TRUE(report.built) << report.error;
    ASSERT_TRUE(report.error.empty()) << name << ": " << report.error;
    EXPECT_EQ(report.shortest, par) << name << ": shortest found " << report.solution;
    // Every undo of the search gives back the state it left, histories and undo logs included.
    EXPECT_EQ(report.replays, 0u) << name << ": undo gave back another state" << inexactNotes(report);
    std::printf("%s: par %d proven over %zu states in %.2f s (%zu replays)\n", name.c_str(), par, report.states,
                seconds, report.replays);
    if (std::stoi(name) >= kLateLevels) {
        // The last third tests what the campaign taught: long, with one insight (a shortest
        // solution or two), and time run back on purpose.
        EXPECT_GE(par, 25) << name;
        EXPECT_LE(report.shortestSolutions, 2.0) << name;
        EXPECT_GE(report.backwardChangesMin, 2) << name;
    }
}

// Each box, hole, spawner, patrol, portal pair and door with its plates is needed: without it
// the level has another par, or none.
TEST_P(CampaignLevel, EveryPuzzleObjectChangesTheParWhenTakenOut) {
    const std::string name = GetParam();
    const int par = parOf(name);
    ASSERT_GT(par, 0);
    DataElement root;
    std::string error;
    ASSERT_TRUE(textToArc(testkit::readTextFile(kLevels + name + ".arc.txt"), root, error)) << error;
    ASSERT_FALSE(root.children.empty());
    levelsearch::Options options;
    for (const auto& result : levelsearch::checkRemovals(*root.children.front(), par, options)) {
        EXPECT_TRUE(result.error.empty()) << name << " without " << result.what << ": " << result.error;
        EXPECT_NE(result.shortest, par) << name << ": without " << result.what << " the par stays, by "
                                        << result.solution;
    }
}

std::size_t commonPrefix(const std::string& a, const std::string& b) {
    std::size_t n = 0;
    while (n < a.size() && n < b.size() && a[n] == b[n])
        ++n;
    return n;
}

// A level whose answer is another's with a few moves added is that level again.
TEST(Campaign, NoTwoSolutionsShareMoreThanHalfAsABeginningOrAnEnd) {
    std::vector<std::pair<std::string, std::string>> solutions;
    for (const std::string& name : campaign())
        solutions.emplace_back(name, trimmed(testkit::readTextFile(kLevels + name + ".solution")));
    for (std::size_t i = 0; i < solutions.size(); ++i)
        for (std::size_t j = i + 1; j < solutions.size(); ++j) {
            const std::string& a = solutions[i].second;
            const std::string& b = solutions[j].second;
            const std::size_t shorter = std::min(a.size(), b.size());
            const std::string ra(a.rbegin(), a.rend()), rb(b.rbegin(), b.rend());
            EXPECT_LE(2 * commonPrefix(a, b), shorter) << solutions[i].first << " and " << solutions[j].first << " begin alike";
            EXPECT_LE(2 * commonPrefix(ra, rb), shorter) << solutions[i].first << " and " << solutions[j].first << " end alike";
        }
}

// A hint page that teaches an object shows from the level that first has it on, never before.
TEST(Campaign, HintPagesFollowTheObjectsMet) {
    const std::pair<const char*, const char*> taught[] = {{"Hole", "third_hint"},
                                                          {"Portal", "fourth_hint"},
                                                          {"PressurePlate", "fifth_hint"},
                                                          {"MissileSpawner", "seventh_hint"},
                                                          {"DeadlockDetector", "second_hint"}};
    std::vector<std::string> met;
    for (const std::string& name : campaign()) {
        forEachEntity(testkit::readTextFile(kLevels + name + ".arc.txt"), [&](const DataElement& entity) {
            if (std::find(met.begin(), met.end(), entity.name) == met.end())
                met.push_back(entity.name);
        });
        const std::vector<std::string> pages = LevelHud::hintPageKeys(std::stoi(name));
        for (const auto& [type, page] : taught) {
            const bool shown = std::find(pages.begin(), pages.end(), page) != pages.end();
            const bool seen = std::find(met.begin(), met.end(), type) != met.end();
            EXPECT_EQ(shown, seen) << name << ": the page " << page << " and the " << type << "s met so far";
        }
    }
}

// The pars rise to the end: the last nine levels take 25 moves or more, the last the most.
TEST(Campaign, TheLastLevelHasTheLongestPar) {
    int longest = 0;
    for (int i = 1; i < kCampaignLength; ++i)
        longest = std::max(longest, parOf(levelName(i)));
    const int last = parOf(levelName(kCampaignLength));
    EXPECT_GE(last, 40);
    EXPECT_GT(last, longest);
}

// The finale holds the most to think about: more states within its par than any other level
// within its own. Each other level is searched to its par with room for one state fewer than
// the finale has there, so one that reaches as many stops short and fails.
TEST(Campaign, TheLastLevelHasTheMostStatesWithinItsPar) {
    const std::string last = levelName(kCampaignLength);
    levelsearch::Options options;
    options.stopAtShortest = true;
    options.maxDepth = parOf(last);
    ASSERT_GT(options.maxDepth, 0);
    const auto finale = levelsearch::searchLevelText(testkit::readTextFile(kLevels + last + ".arc.txt"),
                                                     options.maxDepth, options);
    ASSERT_TRUE(finale.error.empty()) << last << ": " << finale.error;
    ASSERT_GT(finale.withinPar, 0u);
    options.maxStates = finale.withinPar - 1;
    for (int i = 1; i < kCampaignLength; ++i) {
        const std::string name = levelName(i);
        options.maxDepth = parOf(name);
        ASSERT_GT(options.maxDepth, 0) << name;
        const auto report =
            levelsearch::searchLevelText(testkit::readTextFile(kLevels + name + ".arc.txt"), options.maxDepth, options);
        EXPECT_TRUE(report.error.empty()) << name << " has as many states within its par as " << last << " ("
                                          << finale.withinPar << "): " << report.error;
        EXPECT_LT(report.withinPar, finale.withinPar) << name;
    }
}

// The finale's dead ends are many and told: a third or more of its states within par are dead,
// its detectors fire in every one of them and in no state from which the goal can still be
// reached. Its whole space is searched, so that "dead" is exact.
TEST(Campaign, TheLastLevelTellsItsManyDeadStates) {
    const std::string last = levelName(kCampaignLength);
    levelsearch::Options options;
    const auto report =
        levelsearch::searchLevelText(testkit::readTextFile(kLevels + last + ".arc.txt"), parOf(last), options);
    ASSERT_TRUE(report.error.empty()) << last << ": " << report.error;
    ASSERT_TRUE(report.deadKnown) << last;
    EXPECT_EQ(report.replays, 0u) << last << ": undo gave back another state" << inexactNotes(report);
    EXPECT_GE(3 * report.dead, report.withinPar) << last;
    EXPECT_EQ(report.deadTold, report.dead) << last << ": a dead end the undo prompt does not tell";
    EXPECT_EQ(report.falseAlarms, 0u) << last << ": a detector fires where the goal is still in reach";
    EXPECT_EQ(report.falseAlarmsPastPar, 0u) << last << ": a detector fires past the par where the goal is in reach";
}

// Every level with detectors but 027 (above), whose whole spaces the search finishes:
// that space is searched again and no detector may fire in a state from which the goal can still
// be reached, within the par or past it (a player who wanders is not told to undo). 006's, 019's,
// 020's, 021's, 022's, 023's, 024's, 025's and 026's detectors tell every dead state.
TEST(Campaign, DetectorsFireOnlyInDeadStatesWithinTheParOrPastIt) {
    for (const char* name : {"006", "019", "020", "021", "022", "023", "024", "025", "026"}) {
        levelsearch::Options options;
        const auto report = levelsearch::searchLevelText(testkit::readTextFile(kLevels + name + ".arc.txt"),
                                                         parOf(name), options);
        ASSERT_TRUE(report.error.empty()) << name << ": " << report.error;
        ASSERT_TRUE(report.deadKnown) << name;
        EXPECT_GT(report.deadTold, 0u) << name;
        EXPECT_EQ(report.deadTold, report.dead) << name << ": a dead end the undo prompt does not tell";
        EXPECT_EQ(report.falseAlarms, 0u) << name << ": a detector fires where the goal is still in reach";
        EXPECT_EQ(report.falseAlarmsPastPar, 0u) << name << ": a detector fires past the par where the goal is in reach";
    }
}

INSTANTIATE_TEST_SUITE_P(Campaign, CampaignLevel, ::testing::ValuesIn(campaign()),
                         [](const auto& test) { return "Level" + test.param; });

// Shift with a digit or P: the loading scene builds the level the key names from the game folder.
class LevelHotKeys : public testkit::LevelFixture {
protected:
    void SetUp() override {
        LevelFixture::SetUp();
        engine.mGameDir = std::string(FERNWICK_GAME_DIR) + "/";
        gInput.subscribe(EventKey, &engine, &Engine::onInput);
        engine.mCurrentScene = engine.mNextScene = &menu;
    }
    void TearDown() override {
        gInput.unsubscribe(EventKey, &engine);
        if (engine.mCurrentScene && engine.mCurrentScene != &menu)
            engine.mCurrentScene->exit();
        engine.mCurrentScene = engine.mNextScene = nullptr;
        PreLoader::releaseAll();
        delete engine.mPreLoader;
        engine.mPreLoader = nullptr;
        LevelFixture::TearDown();
    }
    Scene menu;
    testkit::TempDir saveDir;
    testkit::ScopedEnv appData{"APPDATA", saveDir.path()};
};

TEST_F(LevelHotKeys, EachKeyReachesTheLevelItNames) {
    const std::pair<int, const char*> keys[] = {{'1', "001"}, {'2', "002"}, {'3', "003"}, {'4', "014"},
                                                {'5', "013"}, {'6', "014"}, {'7', "018"}, {'8', "008"},
                                                {'9', "009"}, {'0', "010"}, {'P', "011"}};
    for (const auto& [key, named] : keys) {
        testkit::pressKey(vk::Shift);
        gInput.updateKeyStates();
        testkit::pressKey(key);
        testkit::releaseKey(key);
        testkit::releaseKey(vk::Shift);
        gInput.updateKeyStates();
        ASSERT_NE(engine.mPreLoader, nullptr);
        PreLoader* loader = engine.mPreLoader;
        for (int i = 0; i < 100 && !loader->mLevelScene; ++i)
            frame();
        ASSERT_NE(loader->mLevelScene, nullptr) << named << (loader->mFailed ? ": the level did not build" : ": not loaded yet") << " frames " << loader->mFrameCount;
        EXPECT_EQ(loader->mLevelScene->mName, named);
        auto* built = dynamic_cast<GridScene*>(loader->mLevelScene);
        ASSERT_NE(built, nullptr) << named;
        // Back to the menu before the next key, as a player would come from it.
        engine.mCurrentScene->exit();
        engine.mCurrentScene = engine.mNextScene = &menu;
    }
}

} // namespace
