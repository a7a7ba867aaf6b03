// The loading scene: the level is read in its 61st update, the scene of the level before is
// deleted then, the switch is requested from the 71st update on; a level that cannot be built
// is reported in one line and the player goes back where they came from; "end" reads nothing.
#include "core/Files.h"
#include "core/Input.h"
#include "data/Serializable.h"
#include "data/UserData.h"
#include "gameplay/level/GridScene.h"
#include "gameplay/objects/Player.h"
#include "graphics/Sprite.h"
#include "kit/LevelKit.h"
#include "menus/PreLoader.h"
#include "platform/Keys.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <set>
#include <sstream>

#include <sys/inotify.h>
#include <unistd.h>

namespace {

class LoadingScene : public testkit::LevelFixture {
protected:
    void SetUp() override {
        LevelFixture::SetUp();
        engine.mGameDir = folder.path() + "/";
        engine.mCurrentScene = &menu;
        engine.mNextScene = &menu;
    }
    void TearDown() override {
        if (engine.mCurrentScene && engine.mCurrentScene != &menu)
            engine.mCurrentScene->exit();
        engine.mCurrentScene = nullptr;
        engine.mNextScene = nullptr;
        PreLoader::releaseAll();
        delete engine.mPreLoader;
        engine.mPreLoader = nullptr;
        LevelFixture::TearDown();
    }
    void writeLevel(const std::string& name, std::string_view map) {
        DataElement root;
        root.addChild(new DataElement(testkit::levelElementFromMap(map)));
        folder.write("assets/data/levels/.keep", "");
        ASSERT_TRUE(root.saveFile(folder.file("assets/data/levels/" + name + ".arc"), false));
    }
    // Runs updates of the loader (it is the current scene) until `count` have run.
    void runLoader(std::uint32_t count) {
        while (engine.mPreLoader && engine.mPreLoader->mFrameCount < count && engine.mCurrentScene == engine.mPreLoader)
            frame();
    }

    testkit::TempDir folder;
    Scene menu;
};

TEST_F(LoadingScene, KeepsOneLevelAndSwitchesFromThe71stUpdate) {
    writeLevel("004", "P.G");
    writeLevel("005", "P..G");
    engine.loadLevel("004");
    frame();  // the loader becomes current and runs its first update
    PreLoader* first = engine.mPreLoader;
    runLoader(60);
    EXPECT_EQ(first->mLevelScene, nullptr);
    runLoader(61);
    ASSERT_NE(first->mLevelScene, nullptr);
    EXPECT_EQ(first->mLevelScene->mName, "004");
    runLoader(70);
    EXPECT_EQ(engine.mNextScene, first);
    runLoader(71);
    EXPECT_EQ(engine.mNextScene, first->mLevelScene);
    EXPECT_EQ(engine.mTimeState, 0);
    frame();
    Scene* level004 = engine.mCurrentScene;
    ASSERT_EQ(level004, first->mLevelScene);

    engine.loadLevel("005");
    frame();
    runLoader(61);
    const auto& cache = PreLoader::levelSceneCache();
    ASSERT_EQ(cache.size(), 1u);
    EXPECT_EQ(cache.begin()->first, "005");
    EXPECT_NE(cache.begin()->second, level004);
}

TEST_F(LoadingScene, LevelThatCannotBeBuiltSendsThePlayerBack) {
    folder.write("assets/data/levels/empty.arc", "");
    DataElement root;
    DataElement* scene = root.createChild();
    scene->name = "Scene";
    scene->setParam("typeHash", "12345");
    folder.write("assets/data/levels/.keep", "");
    ASSERT_TRUE(root.saveFile(folder.file("assets/data/levels/unknown.arc"), false));
    for (const char* name : {"missing", "empty", "unknown"}) {
        engine.loadLevel(name);
        frame();
        testing::internal::CaptureStdout();
        runLoader(61);
        const std::string said = testing::internal::GetCapturedStdout();
        EXPECT_NE(said.find("assets/data/levels/" + std::string(name) + ".arc"), std::string::npos) << said;
        EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << said;
        frame();
        EXPECT_EQ(engine.mCurrentScene, &menu) << name;
        EXPECT_TRUE(PreLoader::levelSceneCache().empty());
    }
}

TEST_F(LoadingScene, FailedLoadGoesBackToTheLevelBeingPlayed) {
    writeLevel("004", "PB.G");
    engine.loadLevel("004");
    frame();
    runLoader(71);
    frame();
    auto* level004 = dynamic_cast<GridScene*>(engine.mCurrentScene);
    ASSERT_NE(level004, nullptr);
    engine.loadLevel("014");
    frame();
    runLoader(61);
    frame();
    ASSERT_EQ(engine.mCurrentScene, level004);
    // The level is played afresh, not left empty.
    EXPECT_EQ(level004->mBoxes.size(), 1u);
    EXPECT_NE(level004->mPlayer, nullptr);
}

// Damaged level files of every kind: one line naming the file, the player back where they
// came from, the level not recorded in the save, the cache and the file as they were.
TEST_F(LoadingScene, DamagedLevelFilesAreRefusedInOneLine) {
    writeLevel("good", "P.B.G");
    const std::string good = folder.read("assets/data/levels/good.arc");
    writeLevel("ghost", "..B.G");
    std::string random;
    for (int i = 0; i < 500; ++i)
        random += static_cast<char>((i * 131 + 7) % 256);
    const struct {
        const char* name;
        std::string bytes;  // empty: as written above
    } cases[] = {
        {"empty", ""},
        {"random", random},
        {"text", "Scene grid row=3 column=5\nPlayer at 0,1\n"},
        {"cut10", good.substr(0, good.size() / 10)},
        {"cut50", good.substr(0, good.size() / 2)},
        {"cut90", good.substr(0, good.size() * 9 / 10)},
        {"cutlast", good.substr(0, good.size() - 1)},
        {"ghost", ""},
        {"missing", ""},  // a jump to a level that does not exist
    };
    engine.mUserData.load();
    engine.mUserData.recordLevel("003");
    const std::string save = testkit::readTextFile(engine.mUserData.getSavePath());
    for (const auto& c : cases) {
        const std::string name = c.name;
        if (name != "ghost" && name != "missing")
            folder.write("assets/data/levels/" + std::string(c.name) + ".arc", c.bytes);
        const std::string onDisk = folder.read("assets/data/levels/" + std::string(c.name) + ".arc");
        engine.loadLevel(c.name);
        frame();
        testing::internal::CaptureStdout();
        runLoader(61);
        std::string said = testing::internal::GetCapturedStdout();
        // Without a sound device the ghost level's sounds complain as they are made.
        for (std::size_t at; (at = said.find("FMOD Error: ")) != std::string::npos;)
            said.erase(at, said.find('\n', at) + 1 - at);
        EXPECT_EQ(said.rfind("Level not loaded: assets/data/levels/" + std::string(c.name) + ".arc (", 0), 0u) << said;
        EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << said;
        frame();
        EXPECT_EQ(engine.mCurrentScene, &menu) << c.name;
        EXPECT_TRUE(PreLoader::levelSceneCache().empty()) << c.name;
        EXPECT_FALSE(engine.mUserData.hasLevel(c.name)) << c.name;
        EXPECT_EQ(testkit::readTextFile(engine.mUserData.getSavePath()), save) << c.name;
        EXPECT_EQ(folder.read("assets/data/levels/" + std::string(c.name) + ".arc"), onDisk) << c.name;
    }
    // The file the damaged ones were cut from builds, and only then counts as reached.
    engine.loadLevel("good");
    frame();
    runLoader(61);
    ASSERT_NE(engine.mPreLoader, nullptr);
    EXPECT_NE(engine.mPreLoader->mLevelScene, nullptr);
    // Recorded in the frame after the build, which then does not wait for the disk.
    EXPECT_FALSE(engine.mUserData.hasLevel("good"));
    runLoader(62);
    EXPECT_TRUE(engine.mUserData.hasLevel("good"));
}

// The game started with a damaged level: nothing to go back to, so the player lands on the
// first level, as with a start level that has no file.
TEST_F(LoadingScene, DamagedStartLevelLandsOnTheFirstLevel) {
    writeLevel("001", "P.G");
    folder.write("assets/data/levels/777.arc", "not a level");
    engine.mCurrentScene = nullptr;
    engine.mNextScene = nullptr;
    engine.loadLevel("777");
    frame();
    testing::internal::CaptureStdout();
    runLoader(61);
    const std::string said = testing::internal::GetCapturedStdout();
    EXPECT_EQ(said, "Level not loaded: assets/data/levels/777.arc (Unrecognized keyword!); starting with level 001\n");
    for (int i = 0; i < 80 && !dynamic_cast<GridScene*>(engine.mCurrentScene); ++i)
        frame();
    auto* first = dynamic_cast<GridScene*>(engine.mCurrentScene);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->mName, "001");
    EXPECT_NE(first->mPlayer, nullptr);
}

// The level-complete window asks for the next level; that one is damaged: the player is back
// in the finished level, played afresh, and the window is gone with it.
TEST_F(LoadingScene, DamagedNextLevelClosesTheLevelCompleteWindow) {
    writeLevel("004", "P.G");
    folder.write("assets/data/levels/005.arc", "");
    engine.loadLevel("004");
    frame();
    runLoader(71);
    frame();
    auto* level004 = dynamic_cast<GridScene*>(engine.mCurrentScene);
    ASSERT_NE(level004, nullptr);
    level004->showLevelComplete("005");
    ASSERT_TRUE(level004->mLevelComplete.isShown());
    engine.loadLevel("005");
    frame();
    testing::internal::CaptureStdout();
    runLoader(61);
    testing::internal::GetCapturedStdout();
    frame();
    ASSERT_EQ(engine.mCurrentScene, level004);
    EXPECT_FALSE(level004->mLevelComplete.isShown());
    ASSERT_NE(level004->mPlayer, nullptr);
    frames(60);  // the move delay of the new player
    testkit::pressKey(vk::Right);
    frames(2);
    testkit::releaseKey(vk::Right);
    frames(60);
    EXPECT_EQ(level004->mPlayer->gridPos, Vector2(1, 0));
}

TEST_F(LoadingScene, EndTitleReadsNothingAndWaitsForAReleaseAfterFrame120) {
    engine.loadLevel("end");
    frame();
    PreLoader* loader = engine.mPreLoader;
    ASSERT_TRUE(loader->isEndTitle());
    EXPECT_LT(loader->mEndTitleSprite->color.w, 0.0f);
    runLoader(100);
    testkit::pressKey(vk::Enter);
    frame();
    testkit::releaseKey(vk::Enter);
    frame();
    EXPECT_EQ(engine.mCurrentScene, loader);  // too early: ignored
    runLoader(130);
    EXPECT_FLOAT_EQ(loader->mEndTitleSprite->color.w, 1.0f);
    testkit::pressKey(vk::Space);
    frame();
    testkit::releaseKey(vk::Space);
    frame();
    frame();
    EXPECT_EQ(engine.mCurrentScene, &menu);  // no main menu yet: back where the title came from
    EXPECT_TRUE(PreLoader::levelSceneCache().empty());
}

// Found by the level fuzzer: two billion columns asked for 48 GB of cell lists and ended the
// game; a hundred million rows ran out of memory. Such a level is refused in one line.
TEST_F(LoadingScene, AGridTooLargeToMakeIsRefusedInOneLine) {
    const struct {
        const char* key;
        const char* value;
        const char* said;
    } cases[] = {
        {"column", "2000000000", "its grid of 2000000000 x 1 cells is too large"},
        {"row", "100000000", "its grid of 3 x 100000000 cells is too large"},
        {"large", "1024", ""},  // the largest grid still made is far beyond any level
    };
    for (const auto& c : cases) {
        DataElement scene = testkit::levelElementFromMap("P.G");
        for (DataElement* child : scene.children)
            if (child->name == "grid")
                child->setParam(std::string(c.key) == "large" ? "row" : c.key, c.value);
        DataElement root;
        root.addChild(new DataElement(scene));
        folder.write("assets/data/levels/.keep", "");
        ASSERT_TRUE(root.saveFile(folder.file("assets/data/levels/" + std::string(c.key) + ".arc"), false));
        engine.loadLevel(c.key);
        frame();
        testing::internal::CaptureStdout();
        runLoader(61);
        const std::string said = testing::internal::GetCapturedStdout();
        frame();
        if (*c.said == '\0') {
            EXPECT_EQ(said.find("Level not loaded"), std::string::npos) << said;
            continue;
        }
        // Without a sound device the level's sounds complain as they are made; the refusal is
        // the last line.
        EXPECT_TRUE(said.ends_with("Level not loaded: assets/data/levels/" + std::string(c.key) + ".arc (" + c.said +
                                   ")\n"))
            << said;
        EXPECT_EQ(engine.mCurrentScene, &menu);
        EXPECT_TRUE(PreLoader::levelSceneCache().empty());
    }
}

// The element of the first entity of the class in a level element, or null.
DataElement* entityElement(DataElement& scene, const char* className) {
    for (DataElement* child : scene.children)
        if (child->name == "entityContainer")
            for (DataElement* entity : child->children)
                if (entity->name == className)
                    return entity;
    return nullptr;
}

// The lines of `said` that are not in `usual` (what any level of this fixture prints: no sound
// device, no tunables, no sprite sheets).
std::string unusualLines(const std::string& said, const std::string& usual) {
    std::multiset<std::string> known;
    std::istringstream usualLines(usual);
    for (std::string line; std::getline(usualLines, line);)
        known.insert(line);
    std::string out;
    std::istringstream lines(said);
    for (std::string line; std::getline(lines, line);) {
        if (line.starts_with("FMOD Error: "))
            continue;
        if (const auto found = known.find(line); found != known.end())
            known.erase(found);
        else
            out += line + "\n";
    }
    return out;
}

// Damaged level files that the reader used to take in silence, blow up on, or follow out of
// the game folder. Each gives one line; a level that still stands plays to its end, one that
// does not sends the player back; the next level then plays to its end as well, and nothing
// outside the levels folder is played or saved.
TEST_F(LoadingScene, DamagedLevelsGiveOneLineAndPlayGoesOn) {
    writeLevel("next", "P.G\n..B");
    // A level outside the levels folder that a goal could lead to.
    folder.write("tmp/.keep", "");
    {
        DataElement outside;
        outside.addChild(new DataElement(testkit::levelElementFromMap("P.G")));
        ASSERT_TRUE(outside.saveFile(folder.file("tmp/x.arc"), false));
    }
    const auto setGoal = [](const std::string& next) {
        return [next](DataElement& scene) { entityElement(scene, "Goal")->setParam("levelToLoad", next); };
    };
    const std::string longName(100000, 'x');
    const struct {
        const char* name;
        const char* map;
        std::function<void(DataElement&)> damage;
        std::string said;  // the one line holds this
        bool stands;       // the level is built and played
    } cases[] = {
        {"deep", "P.G",
         [](DataElement& scene) {
             DataElement* at = entityElement(scene, "Wall") ? entityElement(scene, "Wall") : entityElement(scene, "Goal");
             for (int i = 0; i < 300; ++i)
                 at = at->createChild(), at->name = "nest";
         },
         "Level not loaded: assets/data/levels/deep.arc (The elements nest more than 256 deep!)", false},
        {"goalpath", "P.G", setGoal("../../../tmp/x"), "goal leading to no level name: 2 (\"../../../tmp/x\")", true},
        {"goallong", "P.G", setGoal(longName), "goal leading to no level name: 2 (\"" + longName.substr(0, 80) + "...\")",
         true},
        {"picture", "P.G",
         [](DataElement& scene) {
             DataElement* graphic = entityElement(scene, "Goal")->createChild();
             graphic->name = "graphic";
             graphic->setParam("typeHash", typeHashOf("Sprite"));
             DataElement* texture = graphic->createChild();
             texture->name = "texture";
             texture->setParam("typeHash", typeHashOf("Texture"));
             texture->setParam("filename", "../../../../etc/passwd.png");
         },
         "Picture \"../../../../etc/passwd.png\" refused: it is not a file inside the game folder", true},
        {"geometry", "P.G",
         [](DataElement& scene) {
             DataElement* graphic = entityElement(scene, "Goal")->createChild();
             graphic->name = "graphic";
             graphic->setParam("typeHash", typeHashOf("Sprite"));
             DataElement* shader = graphic->createChild();
             shader->name = "shader";
             shader->setParam("typeHash", typeHashOf("Shader"));
             shader->setParam("vtxShaderFilename", "assets/shaders/basicShader.vs");
             shader->setParam("geometryFilename", "/etc/passwd");
             shader->setParam("fragShaderFilename", "assets/shaders/basicShader.fs");
         },
         "Shader \"/etc/passwd\" refused: it is not a file inside the game folder", true},
        {"lonelyportal", "P.G\n1..", nullptr, "portal without a partner: 1", true},
        {"selfportal", "P.G\n1..",
         [](DataElement& scene) { entityElement(scene, "Portal")->setParam("entToInteractID", "1"); },
         "portal that is its own partner: 1", true},
        {"wallportal", "P.G\n1.#",
         [](DataElement& scene) {
             entityElement(scene, "Portal")->setParam("entToInteractID", entityElement(scene, "Wall")->getParam("id", ""));
         },
         "portal whose partner is no portal: 1 (4)", true},
        {"twoplayers", "P.G\nP..", nullptr, "2 players", true},
        {"sameids", "P.G",
         [](DataElement& scene) { entityElement(scene, "Goal")->setParam("id", entityElement(scene, "Player")->getParam("id", "")); },
         "id given more than once: 1 (2 times)", true},
        {"outside", "P.GB",
         [](DataElement& scene) { entityElement(scene, "Box")->setParam("position", "5000.000000,5000.000000"); },
         "object outside the grid: Box 3", true},
    };
    engine.mUserData.load();
    engine.mUserData.recordLevel("003");
    const auto loadAndSay = [this](const std::string& name) {
        engine.loadLevel(name);
        frame();
        testing::internal::CaptureStdout();
        testing::internal::CaptureStderr();
        runLoader(71);
        frame();
        std::string said = testing::internal::GetCapturedStdout();
        return said + testing::internal::GetCapturedStderr();
    };
    const std::string usual = loadAndSay("next");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        DataElement scene = testkit::levelElementFromMap(c.map);
        if (c.damage)
            c.damage(scene);
        DataElement root;
        root.addChild(new DataElement(scene));
        ASSERT_TRUE(root.saveFile(folder.file("assets/data/levels/" + std::string(c.name) + ".arc"), false));

        for (const std::string& name : {std::string(c.name), std::string("next")}) {
            Scene* before = engine.mCurrentScene;
            const std::string said = unusualLines(loadAndSay(name), usual);
            const bool damaged = name == c.name;
            if (damaged) {
                EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << said;
                EXPECT_NE(said.find(c.said), std::string::npos) << said;
                EXPECT_LT(said.size(), 400u) << said;
            } else {
                EXPECT_EQ(said, "");
            }
            auto* playing = dynamic_cast<GridScene*>(engine.mCurrentScene);
            if (damaged && !c.stands) {
                EXPECT_EQ(engine.mCurrentScene, before) << "back where the player came from";
                continue;
            }
            ASSERT_NE(playing, nullptr) << name;
            ASSERT_EQ(playing->mName, name);
            frames(60);  // the move delay of the new player
            for (int move = 0; move < 4 && !playing->mLevelComplete.isShown(); ++move) {
                testkit::pressKey(vk::Right);
                frames(2);
                testkit::releaseKey(vk::Right);
                frames(120);
            }
            EXPECT_TRUE(playing->mLevelComplete.isShown()) << name;
            if (damaged && std::string(c.name).starts_with("goal")) {
                EXPECT_EQ(playing->mNextLevel, "") << "a goal outside the levels folder leads nowhere";
            }
        }
    }
    const std::string save = testkit::readTextFile(engine.mUserData.getSavePath());
    EXPECT_EQ(save.find("tmp"), std::string::npos);
    EXPECT_EQ(save.find("xxxxxxxx"), std::string::npos);
    EXPECT_TRUE(engine.mUserData.hasLevel("next"));
}

// A name from data that would leave the levels folder never reaches a loader: one line, and
// the player stays where they are.
TEST_F(LoadingScene, LevelNamesOutsideTheLevelsFolderAreNeverLoaded) {
    folder.write("assets/data/x.arc", "");
    for (const std::string& name : {std::string("../x"), std::string("/etc/passwd"), std::string("a\nb"),
                                   std::string(100000, 'y')}) {
        testing::internal::CaptureStdout();
        engine.loadLevel(name);
        const std::string said = testing::internal::GetCapturedStdout();
        EXPECT_EQ(said, "Level not loaded: the name \"" + messageQuote(name) + "\" is not a level name\n");
        EXPECT_EQ(engine.mNextScene, &menu);
        EXPECT_EQ(engine.mPreLoader, nullptr);
    }
}

// The level's end is one write of the save: its par result and the next level together (a stop
// between two writes kept the star without the next level).
TEST_F(LoadingScene, ALevelsEndIsOneWriteOfTheSave) {
    writeLevel("004", "P.G");
    writeLevel("next", "P.G");
    engine.mUserData.load();
    engine.loadLevel("004");
    frame();
    runLoader(71);
    frame();
    auto* level004 = dynamic_cast<GridScene*>(engine.mCurrentScene);
    ASSERT_NE(level004, nullptr);
    const std::string saveFolder = engine.mUserData.getSavePath().substr(0, engine.mUserData.getSavePath().rfind('/'));
    const int watch = inotify_init1(IN_NONBLOCK);
    ASSERT_GE(watch, 0);
    ASSERT_GE(inotify_add_watch(watch, saveFolder.c_str(), IN_MOVED_TO), 0);
    level004->showLevelComplete("next");
    int writes = 0;
    alignas(inotify_event) char events[4096];
    for (ssize_t got; (got = read(watch, events, sizeof events)) > 0;)
        for (char* at = events; at < events + got;) {
            const auto* event = reinterpret_cast<const inotify_event*>(at);
            if (event->len > 0 && std::string(event->name) == "FernwickData.arc")
                ++writes;
            at += sizeof(inotify_event) + event->len;
        }
    close(watch);
    EXPECT_EQ(writes, 1);
    DataElement saved;
    ASSERT_TRUE(saved.loadFile(engine.mUserData.getSavePath(), false));
    const DataElement* progress = saved.findChild("Data:");
    const DataElement* results = saved.findChild("PlayerBestMoves:");
    ASSERT_NE(progress, nullptr);
    ASSERT_NE(results, nullptr);
    EXPECT_NE(progress->findParam("next"), nullptr);
    EXPECT_NE(results->findParam("004"), nullptr);
}

} // namespace
