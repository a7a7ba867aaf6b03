// Pressure plates: the door follows the plate going forward, backward and through undo.
#include "ObjectLevel.h"

#include "audio/AudioSystem.h"
#include "audio/Sound.h"
#include "gameplay/objects/Box.h"
#include "gameplay/objects/Door.h"
#include "gameplay/level/GridScene.h"
#include "gameplay/objects/Hole.h"
#include "gameplay/objects/Player.h"
#include "gameplay/objects/PressurePlate.h"
#include "gameplay/scenery/Trail.h"
#include "gameplay/scenery/TrailSystem.h"
#include "kit/LevelKit.h"
#include "platform/audio/Fmod.h"
#include "platform/audio/SoundFile.h"
#include "scene/BufferList.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace {

std::vector<bool> history(const PressurePlate& plate) {
    std::vector<bool> flags;
    for (const BufferRecord* record : plate.mEntityBuffer->records())
        flags.push_back(static_cast<const StepRecord*>(record)->isStepped);
    return flags;
}

class PlateLevel : public testkit::LevelFixture {
protected:
    // The map with a plate on (plateColumn, plateRow) wired to the door standing on (doorColumn, doorRow).
    void startWithPlate(const char* map, int plateColumn, int plateRow, int doorColumn, int doorRow) {
        DataElement element = testkit::levelElementFromMap(map);
        const int doorId = objects::idAt(element, Door::kClassName, doorColumn, doorRow);
        ASSERT_NE(doorId, 0);
        objects::addAt(element, PressurePlate::kClassName, plateColumn, plateRow,
                       {{"entToInteractID", std::to_string(doorId)}});
        start(testkit::readLevel(element));
        plate = at<PressurePlate>(plateColumn, plateRow);
        door = at<Door>(doorColumn, doorRow);
        ASSERT_NE(plate, nullptr);
        ASSERT_NE(door, nullptr);
    }

    PressurePlate* plate = nullptr;
    Door* door = nullptr;
};

TEST_F(PlateLevel, PressedReleasedPressedAgainThenUndone) {
    startWithPlate("########\n"
                   "#.....D#\n"
                   "#P.....#\n"
                   "########\n",
                   2, 1, 6, 2);
    struct Turn {
        char move;
        bool doorOpen;
        std::vector<bool> records;
    };
    const Turn turns[] = {
        {'R', true, {true}},           // onto the plate
        {'U', false, {true, false}},   // off it, forward
        {'L', true, {true}},           // back in time to the pressed turn
        {'D', false, {}},              // before the first turn, nothing on the plate
        {'R', true, {true}},           // onto it again
        {'Z', false, {}},              // undone: the turn before had nothing recorded
    };
    for (const Turn& turn : turns) {
        step(turn.move);
        EXPECT_EQ(door->mOpen, turn.doorOpen) << "after " << turn.move;
        EXPECT_EQ(hasTag("OpenedDoor", door->tags), turn.doorOpen) << "after " << turn.move;
        EXPECT_EQ(history(*plate), turn.records) << "after " << turn.move;
    }
}

TEST_F(PlateLevel, UndoOfThreeForwardTurnsKeepsTwoRecords) {
    startWithPlate("#####\n"
                   "#P.D#\n"
                   "#####\n",
                   2, 1, 3, 1);
    plate->recordTurn(true);
    plate->recordTurn(false);
    plate->recordTurn(true);
    ASSERT_TRUE(door->mOpen);
    step('Z');
    EXPECT_EQ(history(*plate), (std::vector<bool>{true, false}));
    EXPECT_FALSE(door->mOpen);
    EXPECT_EQ(plate->mPressedLog.size(), 2u);

    plate->recordTurn(true);
    step('Z');
    step('Z');
    step('Z');
    EXPECT_TRUE(history(*plate).empty());
    EXPECT_TRUE(plate->mPressedLog.empty());
    EXPECT_FALSE(door->mOpen);
}

TEST_F(PlateLevel, BoxKeepsThePlatePressedWhileTimeRunsBack) {
    startWithPlate("##########\n"
                   "#.......D#\n"
                   "#.PB.....#\n"
                   "##########\n",
                   4, 1, 8, 2);
    step('R');  // the box onto the plate
    EXPECT_TRUE(door->mOpen);
    step('U');  // the box stands still
    step('L');  // back in time; the box is still on the plate
    EXPECT_TRUE(door->mOpen);
    EXPECT_EQ(history(*plate), (std::vector<bool>{true}));
    step('L');  // the box rewinds its push and leaves the plate
    EXPECT_FALSE(door->mOpen);
    EXPECT_TRUE(history(*plate).empty());
    step('Z');  // the box is back on the plate
    EXPECT_TRUE(door->mOpen);
    EXPECT_EQ(history(*plate), (std::vector<bool>{true}));
}

// The plate's undo no longer acts on its door before the other objects have undone theirs:
// the announcer calls the plate first when it has the lower address.
TEST_F(PlateLevel, UndoLeavesTheDoorOpenWhenThePlayerReturnsToTheDoorway) {
    startWithPlate("######\n"
                   "#P.D.#\n"
                   "######\n",
                   2, 1, 3, 1);
    step('R');  // onto the plate: open
    step('R');  // into the doorway: released, held open by the player
    step('L');  // back onto the plate (a backward turn): pressed
    ASSERT_TRUE(door->mOpen);
    ASSERT_EQ(player().gridPos, Vector2(2.0f, 1.0f));

    plate->onUndo(Event(EventUndo));  // first, as a lower address would have it
    EXPECT_TRUE(door->mOpen) << "the doorway is still empty here";
    player().onUndo(Event(EventUndo));
    player().announce(Event(EventTurnEnded));
    EXPECT_EQ(player().gridPos, Vector2(3.0f, 1.0f));
    EXPECT_TRUE(door->mOpen) << "the player stands in the doorway again";
    EXPECT_TRUE(hasTag("OpenedDoor", door->tags));
}

// Stepping onto the plate, undoing and stepping on again plays the stepped sound again: the undo
// used to leave the plate counting as pressed with nobody on it, so the second press was mute.
TEST_F(PlateLevel, APressAfterAnUndoIsHeard) {
    ASSERT_TRUE(createAudioSystem(FMOD::FMOD_INIT_NO_DEVICE));
    testkit::TempDir folder;
    std::vector<float> samples(22050, 0.25f);
    const std::string file = folder.file("stepped.tone");
    ASSERT_TRUE(platform::writeSoundFile(file, samples.data(), static_cast<std::int64_t>(samples.size()), 1, 44100,
                                         platform::SoundFileFormat::WavFloat));
    {
        startWithPlate("######\n"
                       "#P..D#\n"
                       "######\n",
                       2, 1, 4, 1);
        auto stepped = std::make_shared<Sound>(file, 0, false);
        stepped->load();
        plate->steppedSnd = stepped;
        step('R');
        ASSERT_TRUE(stepped->isPlaying());
        stepped->mChannel->stop();
        step('Z');
        EXPECT_FALSE(plate->mLastPressed) << "nobody is on the plate";
        EXPECT_FALSE(door->mOpen);
        step('R');
        EXPECT_TRUE(stepped->isPlaying()) << "the second press is mute";
        EXPECT_TRUE(door->mOpen);
        plate->steppedSnd.reset();
        stepped.reset();
    }
    closeAudioSystem();
}

TEST_F(PlateLevel, PlateWithoutDoorStillRecords) {
    DataElement element = testkit::levelElementFromMap("#####\n"
                                                       "#P..#\n"
                                                       "#####\n");
    objects::addAt(element, PressurePlate::kClassName, 2, 1, {{"entToInteractID", "777"}});
    start(testkit::readLevel(element));
    auto* lonely = at<PressurePlate>(2, 1);
    ASSERT_NE(lonely, nullptr);
    step('R');
    step('R');
    EXPECT_EQ(history(*lonely), (std::vector<bool>{true, false}));
    EXPECT_FALSE(lonely->mLastPressed);
}

// A box pushed onto the plate going back, and a further step back with the box still on it:
// each rewind empties the history and records the press in its place, so one pressed turn is
// remembered and one ring drawn. A forward step undone used to bring back the pressed record the
// second rewind had dropped: two rings for one pressed turn.
TEST_F(PlateLevel, UndoAfterAPressRecordedGoingBackKeepsOneRecord) {
    startWithPlate("######\n"
                   "#...D#\n"
                   "#.BP.#\n"
                   "#....#\n"
                   "######\n",
                   1, 2, 4, 3);
    play("LD");  // the box onto the plate, then the player down, the box staying
    ASSERT_EQ(history(*plate), (std::vector<bool>{true}));
    step('R');
    step('Z');
    EXPECT_EQ(history(*plate), (std::vector<bool>{true}));
    EXPECT_TRUE(door->mOpen);
    ASSERT_NE(plate->mTrail, nullptr);
    int rings = 0;
    for (const Trail* piece : plate->mTrail->mPieces)
        rings += piece->isVisible ? 1 : 0;
    EXPECT_EQ(rings, 1) << "one ring for the one pressed turn";
}

// The door held open by the boxes in its doorway once the plate was let go: going back, a row
// pushed left swaps the box in the doorway for the next one, and a further step back rewinds that
// one out, so the door shuts. Undoing the step brings the box back into the doorway, and the door
// opens again as it does for the player (it used to stay shut with the box standing in it).
TEST_F(PlateLevel, UndoBringsABoxBackIntoItsDoorwayAndTheDoorOpens) {
    startWithPlate("#######\n"
                   "#..D..#\n"
                   "#.B.B.#\n"
                   "#P._..#\n"
                   "#######\n",
                   3, 1, 3, 3);
    play("URRDURDURULD");
    ASSERT_NE(at<Box>(3, 3), nullptr);
    ASSERT_TRUE(door->mOpen);
    ASSERT_EQ(history(*plate), (std::vector<bool>{false, true, false, false}));
    step('D');  // the box in the doorway rewinds its push up, and the released plate shuts the door
    ASSERT_EQ(at<Box>(3, 3), nullptr);
    ASSERT_FALSE(door->mOpen);
    step('Z');
    EXPECT_NE(at<Box>(3, 3), nullptr);
    EXPECT_TRUE(door->mOpen);
    EXPECT_TRUE(hasTag("OpenedDoor", door->tags));
}

// Undo after any mix of moves leaves the player, the boxes, holes, plates and doors (and the
// histories of boxes and plates, which later backward turns read) where playing only the moves
// that remain leaves them: each undo takes back exactly one turn. In the first level a box
// pushed onto the plate in a backward turn empties the plate's history, which records the press
// instead; the undo of a later turn used to rebuild the dropped record under it as well, so
// the plate remembered a turn too many. The second level mixes in a hole, portals and a row
// of two boxes.
struct PlateUndoCase {
    const char* name;
    const char* map;
    int plateColumn, plateRow, doorColumn, doorRow;
};

class PlateUndo : public PlateLevel, public ::testing::WithParamInterface<PlateUndoCase> {};

TEST_P(PlateUndo, UndoMatchesPlayingOnlyTheTurnsThatRemain) {
    const PlateUndoCase& c = GetParam();
    const auto look = [this] {
        std::vector<std::string> seen;
        const auto cell = [](Vector2 at) {
            return std::to_string(static_cast<int>(at.x)) + "," + std::to_string(static_cast<int>(at.y));
        };
        seen.push_back("player " + cell(player().gridPos));
        for (Box* box : all<Box>()) {
            std::string line = "box " + cell(box->gridPos) + (hasTag("BoxInHole", box->tags) ? " in hole" : "");
            for (const BufferRecord* record : box->mEntityBuffer->records())
                line += " " + cell(static_cast<const MoveRecord*>(record)->direction);
            seen.push_back(line);
        }
        for (Hole* hole : all<Hole>())
            seen.push_back("hole " + cell(hole->gridPos) + (hasTag("FilledHole", hole->tags) ? " filled" : ""));
        for (PressurePlate* each : all<PressurePlate>()) {
            std::string line = "plate " + cell(each->gridPos) + (each->mLastPressed ? " pressed" : "");
            for (bool flag : history(*each))
                line += flag ? " 1" : " 0";
            seen.push_back(line);
        }
        for (Door* each : all<Door>())
            seen.push_back("door " + cell(each->gridPos) + (each->mOpen ? " open" : "") +
                           (hasTag("OpenedDoor", each->tags) ? " tagged open" : ""));
        return seen;
    };
    const auto restartWith = [&](const std::string& moves) {
        closeLevel();
        startWithPlate(c.map, c.plateColumn, c.plateRow, c.doorColumn, c.doorRow);
        for (char move : moves)
            step(move);
    };
    std::uint32_t seed = 2024;
    const auto next = [&seed] {
        seed = seed * 1664525u + 1013904223u;
        return seed >> 16;
    };
    for (int run = 0; run < 100; ++run) {
        std::string kept;  // the accepted moves that stand after the undos so far
        restartWith("");
        for (int op = 0; op < 24; ++op) {
            if (next() % 10 < 3 && !kept.empty()) {
                step('Z');
                kept.pop_back();
                const std::vector<std::string> undone = look();
                restartWith(kept);
                ASSERT_EQ(undone, look()) << "run " << run << ", moves that remain " << kept;
            } else {
                const char move = "RULD"[next() % 4];
                const std::int32_t before = player().mMoveCount;
                step(move);
                if (player().mMoveCount != before)
                    kept.push_back(move);
            }
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Levels, PlateUndo,
                         ::testing::Values(
                             PlateUndoCase{"BoxOntoThePlateGoingBack",
                                           "######\n"
                                           "#....#\n"
                                           "#P..D#\n"
                                           "#_B..#\n"
                                           "######\n",
                                           1, 1, 4, 2},
                             PlateUndoCase{"BoxesInTheDoorway",
                                           "#######\n"
                                           "#..D..#\n"
                                           "#.B.B.#\n"
                                           "#P._..#\n"
                                           "#######\n",
                                           3, 1, 3, 3},
                             PlateUndoCase{"TwoBoxesAHoleAndPortals",
                                           "########\n"
                                           "#1..D.O#\n"
                                           "#.B.B..#\n"
                                           "#P._..1#\n"
                                           "########\n",
                                           3, 1, 4, 3}),

                         [](const auto& test) { return std::string(test.param.name); });

} // namespace
