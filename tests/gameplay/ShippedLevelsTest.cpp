// The shipped levels as a player meets them: each reads as the loading scene reads it, and its
// stored solution, played with the real keys, walks the player onto the goal in the same moves
// at any frame rate, typed briskly or as taps shorter than a frame; restarting a level again and
// again leaves nothing of the former entities behind.
#include "audio/AudioSystem.h"
#include "audio/SoundBase.h"
#include "gameplay/objects/Box.h"
#include "gameplay/objects/Goal.h"
#include "gameplay/level/GridScene.h"
#include "gameplay/level/LevelDamage.h"
#include "gameplay/objects/Player.h"
#include "gameplay/objects/PressurePlate.h"
#include "graphics/ResourceCache.h"
#include "graphics/Sprite.h"
#include "kit/LevelKit.h"
#include "platform/Keys.h"
#include "platform/NativeWindow.h"
#include "platform/audio/Fmod.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>

namespace {

const std::string kLevels = std::string(FERNWICK_SOURCE_DIR) + "/assets/data/levels/";
const char* const kShipped[] = {"001", "002", "003", "004", "005", "006", "007", "008"};

std::string solutionOf(const std::string& name) {
    std::string solution = testkit::readTextFile(kLevels + name + ".solution");
    while (!solution.empty() && (solution.back() == '\n' || solution.back() == '\r'))
        solution.pop_back();
    return solution;
}

int keyFor(char letter) {
    switch (letter) {
    case 'R': return vk::Right;
    case 'L': return vk::Left;
    case 'U': return vk::Up;
    default: return vk::Down;
    }
}

class ShippedLevelFixture : public testkit::LevelFixture {
protected:
    // Reads the level, enters it and reads through an opening cutscene with Space.
    void startShipped(const std::string& name) {
        // Played as in the game: its files (an opening cutscene among them) come from the game folder.
        engine.mGameDir = std::string(FERNWICK_GAME_DIR) + "/";
        GridScene* scene = testkit::readLevelText(testkit::readTextFile(kLevels + name + ".arc.txt"));
        ASSERT_NE(scene, nullptr);
        start(scene);
        EXPECT_EQ(describeLevelDamage(*scene), "") << name << " is damaged";
        readThroughCutscene();
    }
    void readThroughCutscene() {
        const int framesPerLine = std::max(2, static_cast<int>(0.33 / frameTime));
        for (int i = 0; i < 200 && !player().mInputEnabled; ++i) {
            testkit::pressKey(vk::Space);
            frames(2);
            testkit::releaseKey(vk::Space);
            frames(framesPerLine);
        }
        ASSERT_TRUE(player().mInputEnabled) << "the opening cutscene never handed the player back";
    }
    // Frames until the player stands on the goal and its level-end animation has begun (at most
    // `seconds` of play). Without a window the animation cannot run to its end, which opens the
    // level-complete window; that end is checked from outside, in the game.
    bool playUntilTheLevelEnds(double seconds) {
        for (int i = 0; i < static_cast<int>(seconds / frameTime); ++i) {
            if (player().mLevelEnding)
                return true;
            tick();
        }
        return player().mLevelEnding;
    }
    // Each key is pressed for `held` seconds (0: released before the next frame) and the next one
    // comes `pace` seconds after the last.
    void type(const std::string& letters, double pace, double held) {
        for (char letter : letters) {
            const int key = keyFor(letter);
            testkit::pressKey(key);
            double spent = 0.0;
            if (held > 0.0) {
                for (; spent < held; spent += frameTime)
                    tick();
            }
            testkit::releaseKey(key);
            for (; spent < pace - 1e-9; spent += frameTime)
                tick();
        }
    }
    void expectSpritesAtRest(const std::string& when) {
        if (auto* picture = dynamic_cast<Sprite*>(player().graphic)) {
            EXPECT_EQ(picture->scale, player().mBaseScale) << when;
            EXPECT_EQ(picture->angle, player().mBaseAngle) << when;
        }
        for (Box* box : all<Box>()) {
            if (auto* picture = dynamic_cast<Sprite*>(box->graphic)) {
                EXPECT_EQ(picture->scale, box->mBaseScale) << when;
                EXPECT_EQ(picture->angle, box->mBaseAngle) << when;
            }
        }
    }
    // Every box has come to rest on its cell.
    void expectBoxesOnTheirCells() {
        for (Box* box : all<Box>())
            EXPECT_EQ(box->position, level->grid.cellToWorld(static_cast<std::uint32_t>(box->gridPos.x),
                                                            static_cast<std::uint32_t>(box->gridPos.y)))
                << "a box short of its cell " << box->gridPos.x << "," << box->gridPos.y;
    }
    void expectCompletedOnTheGoal(const std::string& name, std::size_t moves) {
        std::vector<Goal*> goals = all<Goal>();
        ASSERT_EQ(goals.size(), 1u);
        EXPECT_TRUE(playUntilTheLevelEnds(20.0)) << name << ": the level never ended";
        EXPECT_EQ(player().gridPos, goals.front()->gridPos) << name;
        EXPECT_EQ(player().mMoveCount, static_cast<int>(moves)) << name;
    }
};

struct Pace {
    const char* level;
    int fps;
};

class ShippedLevel : public ShippedLevelFixture, public ::testing::WithParamInterface<Pace> {};

// Every move, glide, portal passage and the goal arrive at 10, 20, 30 and 60 frames a second.
TEST_P(ShippedLevel, StoredSolutionReachesTheGoalAtAnyFrameRate) {
    const std::string name = GetParam().level;
    frameTime = 1.0 / GetParam().fps;
    ASSERT_NO_FATAL_FAILURE(startShipped(name));
    const std::string solution = solutionOf(name);
    ASSERT_FALSE(solution.empty());
    for (std::size_t i = 0; i < solution.size(); ++i) {
        ASSERT_FALSE(player().mLevelEnding) << "the goal was reached early, before move " << i;
        const int before = player().mMoveCount;
        const std::int64_t startedAt = testkit::FakeClock::now;
        step(solution[i]);
        ASSERT_EQ(player().mMoveCount, before + 1) << name << ": move " << i << " (" << solution[i] << ") refused";
        // The glide (and a portal passage) has arrived, well within a second of play.
        const double took = static_cast<double>(testkit::FakeClock::now - startedAt) * 1e-9;
        EXPECT_TRUE(Vector2::isEqual(player().position, player().mTargetPosition) && !player().mGlideToCell &&
                    !player().mPortalSpin)
            << name << ": move " << i << " never arrived";
        EXPECT_LT(took, 1.0) << name << ": move " << i << " took " << took << " s to arrive";
        // A portal passage ends with every sprite's own width and angle.
        expectSpritesAtRest(name + ": after move " + std::to_string(i));
    }
    expectCompletedOnTheGoal(name, solution.size());
    frames(static_cast<int>(1.0 / frameTime));
    expectBoxesOnTheirCells();
}

std::vector<Pace> everyLevelAtEveryRate() {
    std::vector<Pace> cases;
    for (const char* level : kShipped)
        for (int fps : {10, 20, 30, 60})
            cases.push_back(Pace{level, fps});
    return cases;
}

INSTANTIATE_TEST_SUITE_P(Levels, ShippedLevel, ::testing::ValuesIn(everyLevelAtEveryRate()),
                         [](const auto& test) {
                             return "Level" + std::string(test.param.level) + "At" + std::to_string(test.param.fps) +
                                    "fps";
                         });

class TypedSolution : public ShippedLevelFixture, public ::testing::WithParamInterface<const char*> {};

// A player who types the solution at 0.2 s a key (faster than the move delay) gets every move,
// held for a tenth of a second or tapped between two frames, at 60 and at 20 frames a second.
TEST_P(TypedSolution, EveryKeyOfABriskTypingIsTaken) {
    const std::string name = GetParam();
    const std::string solution = solutionOf(name);
    struct Typing {
        int fps;
        double held;
    };
    for (const Typing typing : {Typing{60, 0.1}, Typing{60, 0.0}, Typing{20, 0.1}, Typing{20, 0.0}}) {
        SCOPED_TRACE(std::to_string(typing.fps) + " fps, keys held " + std::to_string(typing.held) + " s");
        frameTime = 1.0 / typing.fps;
        closeLevel();
        ASSERT_NO_FATAL_FAILURE(startShipped(name));
        type(solution, 0.2, typing.held);
        expectCompletedOnTheGoal(name, solution.size());
    }
}

INSTANTIATE_TEST_SUITE_P(Levels, TypedSolution, ::testing::ValuesIn(kShipped));

class RestartedLevel : public ShippedLevelFixture, public ::testing::WithParamInterface<const char*> {
protected:
    // Every entity the scene draws is one of its entities, listed once, in its own layer's bucket
    // (reading its layer is what the draw walk's call would touch of a freed entity).
    void expectDrawListsHoldOnlyLiveEntities() {
        std::size_t indexed = 0;
        for (const auto& [layer, bucket] : level->mLayerIndex) {
            for (Entity* entity : bucket) {
                ASSERT_EQ(std::count(level->mEntities.begin(), level->mEntities.end(), entity), 1)
                    << "layer " << layer << " draws an entity that is not in the scene";
                EXPECT_EQ(std::count(bucket.begin(), bucket.end(), entity), 1) << "listed twice in layer " << layer;
                EXPECT_EQ(entity->layer, layer);
            }
            indexed += bucket.size();
        }
        EXPECT_EQ(indexed, level->mEntities.size());
    }
    void restart() {
        testkit::pressKey('R');
        testkit::releaseKey('R');
        frames(3);
        readThroughCutscene();
        expectDrawListsHoldOnlyLiveEntities();
        if (platform::isGLContextCurrent())
            level->render();
    }
};

// R three times (and once more after a move): the game goes on drawing and playing; under
// AddressSanitizer a freed entity reached by the draw walk stops the test.
TEST_P(RestartedLevel, RestartThreeTimesKeepsDrawingAndPlaying) {
    const std::string name = GetParam();
    ASSERT_NO_FATAL_FAILURE(startShipped(name));
    for (int i = 0; i < 3; ++i)
        ASSERT_NO_FATAL_FAILURE(restart());
    const std::string solution = solutionOf(name);
    step(solution[0]);
    ASSERT_NO_FATAL_FAILURE(restart());
    EXPECT_EQ(player().mMoveCount, 0);
    settle();
    play(solution);
    expectCompletedOnTheGoal(name, solution.size());
}

INSTANTIATE_TEST_SUITE_P(Levels, RestartedLevel, ::testing::ValuesIn(kShipped));

// The sounds a level's objects share through the cache stay loaded when a restart retires
// their former owners: after R, stepping onto level 004's plate is heard.
class HeardLevel : public ShippedLevelFixture {
protected:
    // The sounds open by their names in the game folder, as the game runs there.
    void SetUp() override {
        ShippedLevelFixture::SetUp();
        previousFolder = std::filesystem::current_path();
        std::filesystem::current_path(FERNWICK_GAME_DIR);
        ASSERT_TRUE(createAudioSystem(FMOD::FMOD_INIT_NO_DEVICE));
    }
    void TearDown() override {
        ShippedLevelFixture::TearDown();
        // The cached sounds hold channels of this sound system: they go with it, as at shutdown.
        clearDataResourceCaches();
        clearResourceCaches();
        closeAudioSystem();
        std::filesystem::current_path(previousFolder);
    }
    std::filesystem::path previousFolder;
};

TEST_F(HeardLevel, PlateIsHeardAfterARestart) {
    ASSERT_NO_FATAL_FAILURE(startShipped("004"));
    for (int i = 0; i < 2; ++i) {
        testkit::pressKey('R');
        testkit::releaseKey('R');
        frames(3);
    }
    std::vector<PressurePlate*> plates = all<PressurePlate>();
    ASSERT_EQ(plates.size(), 1u);
    ASSERT_TRUE(plates.front()->steppedSnd);
    // The plate of 004 lies on the solution's path: walk until it is pressed.
    const std::string solution = solutionOf("004");
    for (char letter : solution) {
        step(letter);
        if (plates.front()->mLastPressed)
            break;
    }
    ASSERT_TRUE(plates.front()->mLastPressed) << "the solution never pressed the plate";
    EXPECT_TRUE(plates.front()->steppedSnd->mLoaded);
    EXPECT_TRUE(plates.front()->steppedSnd->isPlaying()) << "the plate's stepped sound is mute after the restart";
}

} // namespace
