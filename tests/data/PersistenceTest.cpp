// GlobalData tunables and the UserData save file, on temporary folders.
#include "TreeShape.h"

#include "data/DataElement.h"
#include "data/GlobalData.h"
#include "data/Scramble.h"
#include "data/UserData.h"

#include "core/Files.h"

#include "kit/TestKit.h"
#include "platform/FileSystem.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

namespace {

// The tunable's name becomes the element's name, and its text goes into a "value" parameter. A
// null value leaves that parameter out, which is a different case from an empty text.
void addEntry(DataElement& root, const std::string& name, const char* value) {
    DataElement* element = root.createChild();
    element->name = name;
    if (value)
        element->setParam("value", value);
}

// An entry without "value" returned "" where the caller asked for its own default.
TEST(GlobalDataTest, LaterEntriesWinAndEntriesWithoutValueKeepTheDefault) {
    testkit::TempDir dir;
    DataElement root;
    addEntry(root, "GD1_Font_Menu", "first.ttf");
    addEntry(root, "GD1_Editor_PanSpeed", nullptr);
    // The same name appears twice in one file, with another entry between the two; the later one
    // has to win.
    addEntry(root, "GD1_Font_Menu", "second.ttf");
    addEntry(root, "GD1_Speed", "2.5");
    addEntry(root, "GD1_Layer", "12");
    addEntry(root, "GD1_Broken", "fast");
    ASSERT_TRUE(root.saveFile(dir.file("GlobalData.arc"), false));
    ASSERT_TRUE(loadGlobalData(dir.file("GlobalData.arc")));

    EXPECT_EQ(getGlobal("GD1_Font_Menu", "0"), "second.ttf");
    EXPECT_EQ(getGlobal("GD1_Editor_PanSpeed", "0"), "0");
    EXPECT_EQ(getGlobalFloat("GD1_Editor_PanSpeed", 3.5f), 3.5f);
    // Names are compared with their case: the lower-case spelling counts as absent and gives the
    // caller's default.
    EXPECT_EQ(getGlobal("gd1_font_menu", "0"), "0");
    EXPECT_EQ(getGlobal("GD1_Missing", "dflt"), "dflt");

    EXPECT_EQ(getGlobalFloat("GD1_Speed"), 2.5f);
    EXPECT_EQ(getGlobalInt("GD1_Layer", 3), 12);
    EXPECT_EQ(getGlobalInt("GD1_Missing", 3), 3);
    testing::internal::CaptureStdout();
    // A value that is no number gives the caller's default and one line of output. The entry
    // without a value, asked for next, gives its default silently, so the captured text holds one
    // line and not two.
    EXPECT_EQ(getGlobalFloat("GD1_Broken", 1.5f), 1.5f);
    EXPECT_EQ(getGlobalInt("GD1_Editor_PanSpeed", 4), 4);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "Bad number in data: \"GD1_Broken\" holds \"fast\"\n");

    // A second file adds and overwrites; nothing is removed.
    DataElement more;
    addEntry(more, "GD1_Font_Menu", "third.ttf");
    ASSERT_TRUE(more.saveFile(dir.file("More.arc"), false));
    ASSERT_TRUE(loadGlobalData(dir.file("More.arc")));
    EXPECT_EQ(getGlobal("GD1_Font_Menu", "0"), "third.ttf");
    // This name is not in the second file, so its value must still be the one from the first load.
    EXPECT_EQ(getGlobal("GD1_Speed", "0"), "2.5");
}

TEST(GlobalDataTest, BrokenEmptyOrMissingFilesChangeNothing) {
    testkit::TempDir dir;
    DataElement empty;
    // A root without children can be saved, but loading it counts as a failure, just like a broken
    // or missing file.
    ASSERT_TRUE(empty.saveFile(dir.file("empty.arc"), false));
    dir.write("broken.arc", "not a data file");
    // Each says so in one line naming the file; the game then runs on every default.
    for (const char* name : {"broken.arc", "empty.arc", "missing.arc"}) {
        testing::internal::CaptureStdout();
        EXPECT_FALSE(loadGlobalData(dir.file(name)));
        const std::string said = testing::internal::GetCapturedStdout();
        // Searching backwards from position 0 can match only at the start, so this checks that the
        // line begins with the expected words; the reason in the brackets is left open.
        EXPECT_EQ(said.rfind("GlobalData not loaded: " + dir.file(name) + " (", 0), 0u) << said;
        EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << said;
    }
    EXPECT_EQ(getGlobal("not a data file", "0"), "0");
}

// A file a tunable names stays in the game folder, as the caller composes its path: a name
// that would leave is said once and reads as no file; a sub-folder or '\\' is kept, and a
// missing tunable still gives its default.
TEST(GlobalDataTest, AFileNameThatWouldLeaveTheGameFolderReadsAsNoFile) {
    // The path is judged after prefix, value and suffix are joined. "/Arrow" is accepted behind
    // "assets/sprites/" because the joined path no longer starts at the root, while "../../../x"
    // goes two folders down and three up, and so ends outside. "a/../../b.png" fails the same way,
    // with one down and two up.
    const struct {
        const char* key;
        const char* value;  // null: not in the file
        const char* prefix;
        const char* suffix;
        std::string file;   // "" when refused
    } cases[] = {
        {"GD2_Sub", "assets/sprites/editor/GridOverlay.png", "", "", "assets/sprites/editor/GridOverlay.png"},
        {"GD2_Backslash", "assets\\sound\\Box.wav", "", "", "assets\\sound\\Box.wav"},
        {"GD2_Piece", "Trail/Arrow", "assets/sprites/", ".dds", "assets/sprites/Trail/Arrow.dds"},
        {"GD2_PieceRooted", "/Arrow", "assets/sprites/", ".dds", "assets/sprites//Arrow.dds"},
        {"GD2_Missing", nullptr, "assets/sprites/", ".dds", "assets/sprites/0.dds"},
        {"GD2_Empty", "", "", "", ""},
        {"GD2_Absolute", "/etc/passwd", "", "", ""},
        {"GD2_Up", "../../x.png", "", "", ""},
        {"GD2_Through", "a/../../b.png", "", "", ""},
        {"GD2_BackUp", "..\\..\\x.png", "", "", ""},
        {"GD2_BackRooted", "\\etc\\passwd", "", "", ""},
        {"GD2_PieceUp", "../../../x", "assets/sprites/", ".dds", ""},
        {"GD2_Control", "a\nb.png", "", "", ""},
    };
    testkit::TempDir dir;
    DataElement root;
    // A null value adds no entry, so GD2_Missing is absent from the file and falls back to "0",
    // giving "assets/sprites/0.dds". GD2_Empty is written with an empty text and gives no file.
    for (const auto& c : cases)
        if (c.value)
            addEntry(root, c.key, c.value);
    ASSERT_TRUE(root.saveFile(dir.file("GlobalData.arc"), false));
    ASSERT_TRUE(loadGlobalData(dir.file("GlobalData.arc")));
    for (const auto& c : cases) {
        // Each name is asked for twice: the answer must stay the same, but a refusal may be
        // reported only the first time.
        for (int ask = 0; ask < 2; ++ask) {
            testing::internal::CaptureStdout();
            EXPECT_EQ(getGlobalFile(c.key, c.prefix, c.suffix), c.file) << c.key;
            const std::string said = testing::internal::GetCapturedStdout();
            // A message is due on the first ask, and only if a value that is not empty was
            // refused. An empty value also reads as no file, but without a word.
            const bool told = ask == 0 && c.file.empty() && c.value && *c.value;
            // The message quotes the joined path, not just the value from the file, so the
            // expected text is built from all three pieces.
            EXPECT_EQ(said, told ? "GlobalData " + std::string(c.key) + " \"" + messageQuote(std::string(c.prefix) + c.value + c.suffix) +
                                       "\" refused: it is not a file inside the game folder\n"
                                 : "")
                << c.key;
        }
    }
}

// A bad value is read again at every level start: it is said once until the tunables are read
// again.
TEST(GlobalDataTest, ABadValueIsSaidOnceUntilTheFileIsReadAgain) {
    testkit::TempDir dir;
    DataElement root;
    addEntry(root, "GD3_Broken", "fast");
    addEntry(root, "GD3_Angle", "inf");
    ASSERT_TRUE(root.saveFile(dir.file("GlobalData.arc"), false));
    // The second load reads the same file again, and that alone must make the same two messages
    // appear once more.
    for (int load = 0; load < 2; ++load) {
        ASSERT_TRUE(loadGlobalData(dir.file("GlobalData.arc")));
        testing::internal::CaptureStdout();
        for (int ask = 0; ask < 3; ++ask) {
            EXPECT_EQ(getGlobalFloat("GD3_Broken", 1.5f), 1.5f);
            // The float and the int reader share the record of what was said, so asking for the
            // same bad value as another type adds no second line.
            EXPECT_EQ(getGlobalInt("GD3_Broken", 2), 2);
            // A caller's own complaint about a value goes through the same record: it is printed
            // once per load, however often it is made.
            tellAboutGlobal("GD3_Angle", "GD3_Angle is no finite angle");
        }
        // Nine calls per load, three in each of three rounds, come down to two lines, in the order
        // in which the complaints were first made.
        EXPECT_EQ(testing::internal::GetCapturedStdout(),
                  "Bad number in data: \"GD3_Broken\" holds \"fast\"\nGD3_Angle is no finite angle\n");
    }
}

// The start-up reads one name before the window, without a word and without the table.
TEST(GlobalDataTest, PeekReadsOneNameQuietlyAndLeavesTheTable) {
    // Values from earlier loads stay in the table, so it is emptied first; otherwise the last
    // check could not tell whether the peek had added anything.
    resetGlobalData();
    testkit::TempDir dir;
    DataElement root;
    addEntry(root, "GD1_Logo", "first.png");
    addEntry(root, "GD1_Logo", "second.png");
    addEntry(root, "GD1_NoValue", nullptr);
    ASSERT_TRUE(root.saveFile(dir.file("GlobalData.arc"), false));
    dir.write("broken.arc", "not a data file");
    const struct {
        const char* file;
        const char* name;
        const char* value;
    } cases[] = {
        {"GlobalData.arc", "GD1_Logo", "second.png"},
        {"GlobalData.arc", "GD1_NoValue", ""},
        {"GlobalData.arc", "GD1_Missing", ""},
        {"broken.arc", "GD1_Logo", ""},
        {"missing.arc", "GD1_Logo", ""},
    };
    for (const auto& c : cases) {
        testing::internal::CaptureStdout();
        // With a repeated name the last entry wins, as it does in the table. An absent name, an
        // entry without a value and an unreadable file all give the same empty text, so the caller
        // cannot tell them apart.
        EXPECT_EQ(peekGlobal(dir.file(c.file), c.name), c.value) << c.file << " " << c.name;
        EXPECT_EQ(testing::internal::GetCapturedStdout(), "") << c.file;
    }
    // The caller's default comes back although the name was read from the file several times, so
    // the peek put nothing into the table.
    EXPECT_EQ(getGlobal("GD1_Logo", "0"), "0");
}

// Gives each test a save location of its own by pointing APPDATA at a temporary folder, which is
// empty at first, so load() starts without a save unless the test writes one.
class UserDataTest : public ::testing::Test {
protected:
    std::string savePath() const { return dir.file("Fernwick/FernwickData.arc"); }
    // The save file as the next run sees it.
    std::string savedShape() const {
        DataElement root;
        root.loadFile(savePath(), false);
        return treeShape(root);
    }
    testkit::TempDir dir;
    // This member must stay below dir: members are built in the order they are declared, and this
    // one needs the folder's path.
    testkit::ScopedEnv appData{"APPDATA", dir.path()};
};

TEST_F(UserDataTest, FirstRunCreatesTheFolderAndTheNextRunRestoresTheLevel) {
    UserData first;
    testing::internal::CaptureStdout();
    first.load();
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "Directory does not exist, creating one now\n");
    // Making the folder is not the same as having progress: with no save to read, the object stays
    // unloaded but can be used for recording.
    EXPECT_FALSE(first.isLoaded());
    EXPECT_TRUE(platform::isDirectory(dir.file("Fernwick")));
    first.recordLevel("001");
    // Recording writes the file at once, with no separate save step. The shape shows a root
    // without name or parameters and one element called "Data:", colon included. Each level is a
    // key with the value Y, next to currentLevel.
    EXPECT_EQ(savedShape(), "()[Data:(001=Y,currentLevel=001,)[]]");

    // A second object on the same path plays the next run: all it knows comes from the file.
    UserData next;
    next.load();
    EXPECT_TRUE(next.isLoaded());
    EXPECT_EQ(next.getCurrentLevel(), "001");
    EXPECT_TRUE(next.hasLevel("001"));
    EXPECT_FALSE(next.hasLevel("002"));
}

TEST_F(UserDataTest, TheFurthestLevelMovesOnlyForward) {
    struct Step {
        const char* level;
        const char* furthest;
    };
    // Levels are compared as numbers, not as text: "9" would sort after "010", but 9 is less than
    // 10, so the furthest level stays. "hub" is no number and never moves it. The last name is too
    // large for a 64-bit integer and must still count as further than 10.
    const Step steps[] = {{"005", "005"}, {"003", "005"}, {"010", "010"}, {"9", "010"},
                          {"hub", "010"}, {"99999999999999999999999", "99999999999999999999999"}};
    UserData data;
    data.load();
    for (const Step& step : steps) {
        data.recordLevel(step.level);
        // A new object reads the file after every step, so the check covers what was saved and not
        // just what data holds in memory.
        UserData reread;
        reread.load();
        EXPECT_EQ(reread.getCurrentLevel(), step.furthest) << step.level;
        // A level that does not move the furthest one is still remembered as visited.
        EXPECT_TRUE(reread.hasLevel(step.level)) << step.level;
    }
}

TEST_F(UserDataTest, BestMovesAreStoredOnlyAfterALevelWasRecorded) {
    UserData data;
    data.load();
    // Before any level is recorded this call has no effect: nothing is kept in memory and no file
    // appears.
    data.setBestMoves("001", true);
    EXPECT_FALSE(data.getBestMoves("001"));
    EXPECT_FALSE(platform::pathExists(savePath()));

    data.recordLevel("001");
    EXPECT_FALSE(data.getBestMoves("001"));  // no second element yet
    data.setBestMoves("001", true);
    data.setBestMoves("002", false);
    // The results go into a second element after "Data:", as 1 or 0. A false result is stored as
    // 002=0, so the file tells it apart from a level without a result.
    EXPECT_EQ(savedShape(), "()[Data:(001=Y,currentLevel=001,)[]PlayerBestMoves:(001=1,002=0,)[]]");

    UserData reread;
    reread.load();
    EXPECT_TRUE(reread.getBestMoves("001"));
    EXPECT_FALSE(reread.getBestMoves("002"));
    // For the caller, a level without a result reads the same as one stored as false.
    EXPECT_FALSE(reread.getBestMoves("003"));
}

TEST_F(UserDataTest, ASaveWrittenElsewhereReadsTrueAsWithinPar) {
    DataElement root;
    root.createChild()->name = "Data:";
    root.children[0]->setParam("currentLevel", "004");
    root.createChild()->name = "PlayerBestMoves:";
    // The game itself writes 1 here; the word "true" has to be understood as well.
    root.children[1]->setParam("004", "true");
    // The save is placed before load() has run, and it is load() that would otherwise make the
    // folder.
    ASSERT_TRUE(platform::createDirectories(dir.file("Fernwick")));
    ASSERT_TRUE(root.saveFile(savePath(), false));
    UserData data;
    data.load();
    EXPECT_TRUE(data.getBestMoves("004"));
}

TEST_F(UserDataTest, DeleteForgetsEverything) {
    UserData data;
    data.load();
    data.recordLevel("002");
    testing::internal::CaptureStdout();
    data.deleteSave();
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "File Found\nFile deleted\n");
    EXPECT_FALSE(platform::pathExists(savePath()));
    // The same object is asked, not a new one, so deleting has to clear the progress in memory
    // along with the file.
    EXPECT_FALSE(data.hasLevel("002"));
    EXPECT_EQ(data.getCurrentLevel(), "");
    EXPECT_FALSE(data.isLoaded());
}

TEST_F(UserDataTest, ABrokenSaveIsKeptAsideAndNotWrittenOver) {
    // A save with real progress, then damaged: a stray byte before its last marker, so the
    // element and all its parameters parse before the error.
    UserData before;
    before.load();
    before.recordLevel("007");
    std::string plain = dir.read("Fernwick/FernwickData.arc");
    // The file on disk is scrambled. Applying the function a second time undoes it, so the same
    // call gives the plain text here and the scrambled form again below.
    scrambleInPlace(plain);
    // The last marker takes up the final five bytes, so inserting at size() - 5 puts the stray
    // byte directly in front of it.
    plain.insert(plain.size() - 5, "X");
    std::string cut = plain;
    scrambleInPlace(cut);
    dir.write("Fernwick/FernwickData.arc", cut);

    UserData data;
    testing::internal::CaptureStdout();
    data.load();
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_NE(out.find("kept as " + savePath() + ".bak"), std::string::npos) << out;
    EXPECT_FALSE(data.isLoaded());
    // The backup holds the scrambled bytes exactly as they were on disk, not a decoded or repaired
    // form.
    EXPECT_EQ(dir.read("Fernwick/FernwickData.arc.bak"), cut);

    // The next level starts a clean document; the broken file stays beside it.
    data.recordLevel("001");
    // Level 007 was parsed before the error, yet it must not show up here: what was read from a
    // damaged file is dropped as a whole.
    EXPECT_EQ(savedShape(), "()[Data:(001=Y,currentLevel=001,)[]]");
    EXPECT_EQ(dir.read("Fernwick/FernwickData.arc.bak"), cut);
}

// Every way a save can be damaged: one line naming the reason and the backup, no progress,
// the damaged bytes kept as they were, and the next level recorded into a clean save.
TEST_F(UserDataTest, EveryDamagedSaveIsKeptAsideInOneLine) {
    UserData before;
    testing::internal::CaptureStdout();
    before.load();
    before.recordLevel("007");
    before.setBestMoves("007", true);
    testing::internal::GetCapturedStdout();
    const std::string good = dir.read("Fernwick/FernwickData.arc");
    // With more than 40 bytes, a tenth is at least 4, so no cut is empty and the four shortened
    // saves all differ in length.
    ASSERT_GT(good.size(), 40u);
    std::string random;
    // The bytes come from a formula, so every run tests the same data: 13, then 110, and so on. 97
    // shares no factor with 251, so the first 251 bytes are all different values, zero among them,
    // and then the sequence repeats.
    for (int i = 0; i < 300; ++i)
        random += static_cast<char>((i * 97 + 13) % 251);
    const struct {
        const char* what;
        std::string bytes;
    } cases[] = {
        {"empty", ""},
        {"random bytes", random},
        {"plain text", "currentLevel=007\n"},
        {"cut to a tenth", good.substr(0, good.size() / 10)},
        {"cut in half", good.substr(0, good.size() / 2)},
        {"cut before its last marker", good.substr(0, good.size() - 5)},
        {"one byte short", good.substr(0, good.size() - 1)},
    };
    for (const auto& c : cases) {
        dir.write("Fernwick/FernwickData.arc", c.bytes);
        UserData data;
        testing::internal::CaptureStdout();
        data.load();
        const std::string out = testing::internal::GetCapturedStdout();
        // Counting line breaks makes sure that one damaged save gives one message, whichever way
        // the reading failed.
        EXPECT_EQ(std::count(out.begin(), out.end(), '\n'), 1) << c.what << ": " << out;
        EXPECT_EQ(out.find("Save file could not be read ("), 0u) << c.what << ": " << out;
        EXPECT_NE(out.find("kept as " + savePath() + ".bak\n"), std::string::npos) << c.what << ": " << out;
        EXPECT_FALSE(data.isLoaded()) << c.what;
        EXPECT_FALSE(data.hasLevel("007")) << c.what;
        EXPECT_EQ(dir.read("Fernwick/FernwickData.arc.bak"), c.bytes) << c.what;
        data.recordLevel("001");
        EXPECT_EQ(savedShape(), "()[Data:(001=Y,currentLevel=001,)[]]") << c.what;
        // The backup is removed so that the next case finds the plain .bak name free; with one
        // already there, its bytes would go to .bak2 instead.
        platform::removeFile(dir.file("Fernwick/FernwickData.arc.bak"));
    }
}

TEST_F(UserDataTest, ASecondBrokenSaveKeepsTheFirstBackup) {
    ASSERT_TRUE(platform::createDirectories(dir.file("Fernwick")));
    for (const char* bytes : {"first broken", "second broken", "third broken"}) {
        dir.write("Fernwick/FernwickData.arc", bytes);
        UserData data;
        testing::internal::CaptureStdout();
        data.load();
        testing::internal::GetCapturedStdout();
        // Recording puts a clean save in place of the broken one. The next round overwrites it
        // with broken bytes, so each load finds new damage while the earlier backups are still
        // there.
        data.recordLevel("002");
    }
    EXPECT_EQ(dir.read("Fernwick/FernwickData.arc.bak"), "first broken");
    // Numbering starts with 2 at the second backup; the first has no number. An existing backup is
    // never overwritten, so the oldest damage stays under the plain name.
    EXPECT_EQ(dir.read("Fernwick/FernwickData.arc.bak2"), "second broken");
    EXPECT_EQ(dir.read("Fernwick/FernwickData.arc.bak3"), "third broken");
    EXPECT_EQ(savedShape(), "()[Data:(002=Y,currentLevel=002,)[]]");
}

// A data home that is a file: the folder is named with the reason once, the run keeps its
// progress in memory and nothing is written.
TEST(UserDataPathTest, AFolderThatCannotBeMadeIsNamedOnceAndNothingIsWritten) {
    testkit::TempDir dir;
    dir.write("home", "a file, not a folder");
    // APPDATA names an ordinary file, so no folder can be made beneath it, on the first call or on
    // later ones.
    testkit::ScopedEnv appData("APPDATA", dir.file("home"));
    UserData data;
    testing::internal::CaptureStdout();
    data.load();
    data.recordLevel("001");
    data.recordLevel("002");
    data.setBestMoves("001", true);
    const std::string out = testing::internal::GetCapturedStdout();
    // Four calls meet the same obstacle and print one line between them.
    EXPECT_EQ(out, "Save folder " + dir.file("home") + "/Fernwick could not be made (Not a directory); progress will "
                   "not be kept\n");
    EXPECT_TRUE(data.hasLevel("002"));
    EXPECT_EQ(dir.read("home"), "a file, not a folder");
    EXPECT_FALSE(platform::pathExists(dir.file("home/Fernwick/FernwickData.arc")));
}

TEST_F(UserDataTest, AFirstElementWithoutCurrentLevelIsNoProgress) {
    DataElement root;
    root.createChild()->name = "Other";
    ASSERT_TRUE(platform::createDirectories(dir.file("Fernwick")));
    ASSERT_TRUE(root.saveFile(savePath(), false));
    UserData data;
    data.load();
    // The file itself reads without error; being loaded means that progress was found in it, not
    // merely that it could be parsed.
    EXPECT_FALSE(data.isLoaded());
    data.recordLevel("003");
    // The progress goes into a "Data:" of its own, first; the other element stays as it was.
    EXPECT_EQ(savedShape(), "()[Data:(003=Y,currentLevel=003,)[]Other()[]]");
}

// The test main gives every test its own data home: no test reaches the player's save.
TEST(UserDataPathTest, EveryTestSavesUnderItsOwnTemporaryHome) {
    const std::string home = platform::environmentVariable("HOME");
    const std::string temp = std::filesystem::temp_directory_path().string();
    // The separator is part of the later comparisons with home, so a neighbouring folder whose
    // name merely begins the same way would not pass.
    ASSERT_EQ(home.rfind(temp + "/fernwick-test-", 0), 0u) << home;
    UserData data;
    testing::internal::CaptureStdout();
    // The output is captured and dropped because resolving the path may report a folder being
    // made, which is of no interest here.
    data.resolvePath();
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(data.getSavePath().rfind(home + "/", 0), 0u) << data.getSavePath();
    for (const char* name : {"XDG_DATA_HOME", "XDG_CACHE_HOME", "XDG_CONFIG_HOME"})
        EXPECT_EQ(platform::environmentVariable(name).rfind(home + "/", 0), 0u) << name;
}

// Nowhere to save: said once, and the run keeps its progress in memory.
TEST(UserDataPathTest, WithoutAnyDataFolderNothingIsWrittenAndThePlayerIsTold) {
    // A variable set to an empty text counts as not set, so all three places are ruled out.
    testkit::ScopedEnv appData("APPDATA", "");
    testkit::ScopedEnv xdg("XDG_DATA_HOME", "");
    testkit::ScopedEnv home("HOME", "");
    UserData data;
    testing::internal::CaptureStdout();
    data.load();
    data.recordLevel("001");
    // Ending a level does two things at once: it stores the result for 001 and moves the current
    // level on to 002. Both must work in memory alone.
    data.recordLevelEnd("001", true, "002");
    const std::string said = testing::internal::GetCapturedStdout();
    EXPECT_EQ(said, "No folder for the save (none of APPDATA, XDG_DATA_HOME and HOME is set); progress will not be "
                    "kept\n");
    // An empty path is how the object shows that it has nowhere to save.
    EXPECT_EQ(data.getSavePath(), "");
    EXPECT_EQ(data.getCurrentLevel(), "002");
    EXPECT_TRUE(data.getBestMoves("001"));
}

TEST(UserDataPathTest, WithoutAppDataTheXdgFolderIsUsed) {
    testkit::TempDir dir;
    // APPDATA comes first and is used when it holds a path; emptying it lets the search go on to
    // XDG_DATA_HOME.
    testkit::ScopedEnv appData("APPDATA", "");
    testkit::ScopedEnv xdg("XDG_DATA_HOME", dir.file("xdg"));
    UserData data;
    testing::internal::CaptureStdout();
    data.resolvePath();
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(data.getSavePath(), dir.file("xdg/Fernwick/FernwickData.arc"));
}

} // namespace
