// Cutscene scripts: lines to commands, and the timing of a short scene in a level (trigger,
// sleeps, moves, typed text, fast-forward, the locks it takes and gives back).
#include "SceneryKit.h"

#include "core/Input.h"
#include "gameplay/scenery/CutsceneObject.h"
#include "gameplay/scenery/CutsceneScript.h"
#include "gameplay/level/GridScene.h"
#include "gameplay/objects/Player.h"
#include "graphics/Sprite.h"
#include "platform/Keys.h"

#include <gtest/gtest.h>

#include <cctype>
#include <filesystem>
#include <fstream>

namespace {

CutsceneCommand command(CutsceneCommandKind kind) {
    CutsceneCommand made;
    made.kind = kind;
    return made;
}

CutsceneCommand sleepFor(float seconds) {
    CutsceneCommand made = command(CutsceneSleep);
    made.value = seconds;
    return made;
}

CutsceneCommand withNumber(CutsceneCommandKind kind, std::int32_t number, bool flag = false) {
    CutsceneCommand made = command(kind);
    made.number = number;
    made.flag = flag;
    return made;
}

CutsceneCommand animation(CutsceneCommandKind kind, std::int32_t number, const char* name, std::int32_t framerate,
                          bool loop, bool interrupt) {
    CutsceneCommand made = withNumber(kind, number, loop);
    made.text = name;
    made.framerate = framerate;
    made.interrupt = interrupt;
    return made;
}

CutsceneCommand moving(CutsceneCommandKind kind, std::int32_t number, Vector2 vector, float speed) {
    CutsceneCommand made = withNumber(kind, number);
    made.vector = vector;
    made.value = speed;
    return made;
}

CutsceneCommand valued(CutsceneCommandKind kind, std::int32_t number, float value, float speed = 0.0f) {
    CutsceneCommand made = withNumber(kind, number);
    made.value = value;
    made.speed = speed;
    return made;
}

CutsceneCommand text(const char* shown) {
    CutsceneCommand made = command(CutsceneText);
    made.text = shown;
    return made;
}

CutsceneCommand flagged(CutsceneCommandKind kind, bool flag) {
    CutsceneCommand made = command(kind);
    made.flag = flag;
    return made;
}

struct ParseCase {
    const char* name;
    const char* script;
    std::vector<CutsceneCommand> commands;
    bool replay = false;
};

void PrintTo(const ParseCase& c, std::ostream* out) {
    *out << c.name;
}

class ScriptLines : public ::testing::TestWithParam<ParseCase> {};

TEST_P(ScriptLines, BecomeCommands) {
    const ParseCase& c = GetParam();
    const CutsceneScript script = parseCutsceneScript(c.script);
    EXPECT_EQ(script.commands, c.commands) << c.name;
    EXPECT_EQ(script.replayAfterRestart, c.replay) << c.name;
}

INSTANTIATE_TEST_SUITE_P(
    Lines, ScriptLines,
    ::testing::Values(
        ParseCase{"sleep", "slp 1.5\n", {sleepFor(1.5f)}},
        ParseCase{"carriage return ends a number", "slp 2\r\nslp 0.25\r\n", {sleepFor(2.0f), sleepFor(0.25f)}},
        ParseCase{"play", "pla 5 Walk 12 1 0\n", {animation(CutscenePlay, 5, "Walk", 12, true, false)}},
        ParseCase{"portrait play", "ppa 2 Talk 8 0 1", {animation(CutscenePortraitPlay, 2, "Talk", 8, false, true)}},
        ParseCase{"move", "mov 7 200,0 100\n", {moving(CutsceneMoveEntity, 7, Vector2(200, 0), 100)}},
        ParseCase{"camera", "cam -50,25.5 80\n", {moving(CutsceneCamera, 0, Vector2(-50.0f, 25.5f), 80)}},
        ParseCase{"window, portrait, overlay", "tdw 1\ntpt 3 1\novr 0\n",
                  {flagged(CutsceneDialogWindow, true), withNumber(CutscenePortrait, 3, true),
                   flagged(CutsceneOverlay, false)}},
        ParseCase{"text with line breaks", "txt \"Hello|Fine day\"\n", {text("Hello\nFine day")}},
        ParseCase{"text without closing quote", "txt \"Open end\r\nslp 1\n", {text("Open end"), sleepFor(1.0f)}},
        ParseCase{"zoom and sounds", "cmz 1.5 2\nply 3 0.8\nstp 3\n",
                  {valued(CutsceneZoom, 0, 1.5f, 2.0f), valued(CutsceneSoundPlay, 3, 0.8f),
                   withNumber(CutsceneSoundStop, 3)}},
        ParseCase{"unknown keyword skipped", "xyz 1\nslp 1\n", {sleepFor(1.0f)}},
        // A blank line or a bare "alr" used to take the next line with it.
        ParseCase{"blank line keeps the next command", "slp 1\n\nslp 2\n", {sleepFor(1.0f), sleepFor(2.0f)}},
        ParseCase{"bare alr keeps the next command", "alr\nslp 2\n", {sleepFor(2.0f)}, true},
        // Portraits are 1 to 4; others indexed past the portrait array.
        ParseCase{"portrait out of range dropped", "tpt 0 1\ntpt 5 1\nppa 9 Talk 8 0 1\ntpt 4 0\n",
                  {withNumber(CutscenePortrait, 4, false)}},
        ParseCase{"malformed lines dropped", "mov 7 200 100\nslp soon\nply 3\ncmz 2\n", {}}),
    [](const ::testing::TestParamInfo<ParseCase>& param) {
        std::string name = param.param.name;
        for (char& ch : name)
            if (!std::isalnum(static_cast<unsigned char>(ch)))
                ch = '_';
        return name;
    });

TEST(ScriptSounds, SndLinesNameFilesByKey) {
    const CutsceneScript script = parseCutsceneScript("snd \"assets/sound/a.wav\" 3\nsnd \"b.wav\" 3\nslp 1\n");
    ASSERT_EQ(script.sounds.size(), 2u);
    EXPECT_EQ(script.sounds[0], (CutsceneSoundLoad{"assets/sound/a.wav", 3}));
    EXPECT_EQ(script.commands.size(), 1u);
}

// Malformed lines were dropped without a word: a designer's typo made a scene silently shorter.
// Lines of a known keyword that do not read are listed (the object says so in one line);
// other keywords, blank lines and "alr" stay unremarked.
TEST(ScriptProblems, LinesOfAKnownKeywordThatDoNotReadAreListed) {
    const CutsceneScript script = parseCutsceneScript("slp 1\n"
                                                      "slp x\n"
                                                      "\n"
                                                      "alr\n"
                                                      "tpt 9 1\n"
                                                      "zzz anything\n"
                                                      "snd \"a.wav\"\n"
                                                      "cmz\n"
                                                      "txt \"fine\"\n");
    EXPECT_EQ(script.badLines, (std::vector<std::size_t>{2, 5, 7, 8}));
    EXPECT_EQ(script.commands.size(), 2u);
}

class Cutscene : public scenerytest::SceneryLevel {
protected:
    // The player walks right from (0,1) into the scene's area around (2,1); entity 7 is a wall.
    CutsceneObject& startScene(const std::string& script, int triggerTimes = 1, const std::string& portrait = "") {
        engine.mGameDir = folder.path() + "/";
        std::ofstream(folder.file("scene.txt")) << script;
        startMap("......\n"
                 "P.....\n"
                 "....#.");
        player().id = 42;
        mover = level->getEntitiesAt(Vector2(4, 0)).front();
        mover->id = 7;
        scene = new CutsceneObject();
        scene->cutsceneFile = "scene.txt";
        scene->playerID = 42;
        scene->triggerTimes = triggerTimes;
        scene->position = level->grid.cellToWorld(2, 1);
        scene->setGraphic(new Sprite());
        scene->graphic->scale = Vector2(40.0f, 40.0f);
        scene->portrait1 = portrait;
        scene->loadGraphics();
        level->addEntity(scene);
        return *scene;
    }
    void TearDown() override {
        if (scene && level) {
            level->removeEntity(scene);
            delete scene;
        }
        SceneryLevel::TearDown();
    }
    void tap(int key) {
        testkit::pressKey(key);
        frames(1);
        testkit::releaseKey(key);
        frames(1);
    }
    CutsceneObject* scene = nullptr;
    Entity* mover = nullptr;
};

TEST_F(Cutscene, ShortScriptRunsInTimeAndGivesTheControlsBack) {
    CutsceneObject& s = startScene("ovr 1\nmov 7 200,0 100\nslp 1\ntdw 1\ntxt \"Hi\"\ntdw 0\n");
    const Vector2 start = mover->position;
    play("RR");
    ASSERT_TRUE(s.mRunning);
    EXPECT_FALSE(level->mHudEnabled);
    EXPECT_FALSE(player().mInputEnabled);
    EXPECT_EQ(s.mSleepDuration, 1.0f);

    frames(60);  // the sleep ends: the window comes up and the text types
    EXPECT_TRUE(s.mTypewriter);
    EXPECT_TRUE(s.mDialogShown);
    frames(120);
    // The move runs its whole vector; it used to stop halfway.
    EXPECT_NEAR(mover->position.x, start.x + 200.0f, 0.01f);
    EXPECT_EQ(s.mShownText, "Hi");
    EXPECT_TRUE(s.mRunning);

    tap(vk::Space);
    EXPECT_FALSE(s.mRunning);
    EXPECT_TRUE(level->mHudEnabled);
    EXPECT_TRUE(player().mInputEnabled);
    EXPECT_EQ(s.mPlayCount, 1);
}

// A script's zoom is relative to the level's own view, and a zoom of 0 (which collapsed
// every sprite and divided picking by zero) is refused in one line.
TEST_F(Cutscene, ZoomIsRelativeToTheLevelsViewAndZeroIsRefused) {
    CutsceneObject& s = startScene("cmz 2 100\nslp 1\ncmz 0 100\nslp 1\ncmz 1 100\nslp 1\n");
    level->cameraZoom = 0.5f;  // as a level fitted to a large board
    testing::internal::CaptureStdout();
    play("RR");
    ASSERT_TRUE(s.mRunning);
    frames(30);
    EXPECT_FLOAT_EQ(level->cameraZoom, 1.0f);
    frames(60);
    EXPECT_FLOAT_EQ(level->cameraZoom, 1.0f);
    frames(60);
    const std::string said = testing::internal::GetCapturedStdout();
    EXPECT_NE(said.find("Cutscene zoom 0 ignored"), std::string::npos) << said;
    EXPECT_FLOAT_EQ(level->cameraZoom, 0.5f);
}

TEST_F(Cutscene, SpaceShowsTheWholeTextThenGoesOn) {
    CutsceneObject& s = startScene("txt \"A long line of text\"\nslp 5\n");
    play("RR");
    ASSERT_TRUE(s.mTypewriter);
    frames(3);
    EXPECT_LT(s.mShownText.size(), s.mFullText.size());
    tap(vk::Space);
    EXPECT_EQ(s.mShownText, "A long line of text");
    tap(vk::Space);
    EXPECT_FALSE(s.mTypewriter);
    EXPECT_EQ(s.mSleepDuration, 5.0f);
}

TEST_F(Cutscene, HoldingEnterRunsSixTimesFaster) {
    CutsceneObject& s = startScene("slp 3\n");
    play("RR");
    testkit::pressKey(vk::Enter);
    frames(65);  // the press frame, then a second of holding
    EXPECT_EQ(s.mSpeedFactor, 6.0f);
    EXPECT_EQ(engine.mVignetteTarget, 2.25f);
    frames(30);
    EXPECT_FALSE(s.mRunning);
    EXPECT_EQ(engine.mVignetteTarget, 0.0f);  // the end takes the vignette back
    testkit::releaseKey(vk::Enter);
}

TEST_F(Cutscene, PlaysOncePerEntryUpToTriggerTimes) {
    CutsceneObject& s = startScene("slp 0.1\n", 2);
    for (const char* walk : {"RR", "RL", "RL"}) {
        play(walk);
        frames(30);
    }
    EXPECT_EQ(s.mPlayCount, 2);
}

TEST_F(Cutscene, RestartedLevelSkipsTheSceneUnlessAlr) {
    CutsceneObject& s = startScene("slp 0.1\n", 5);
    level->mRestarted = true;
    play("RR");
    EXPECT_EQ(s.mPlayCount, 0);
    s.mReplayAfterRestart = true;
    play("L");
    play("R");
    EXPECT_EQ(s.mPlayCount, 1);
}

// Bad lines and bad files of a cutscene: one line each, and the scene runs what is left and
// gives the controls back. A pause of no time or of forever locked the walker with the HUD
// hidden; names outside the game folder were opened.
TEST_F(Cutscene, BadPausesAndNamesAreRefusedInOneLineAndTheSceneGoesOn) {
    const struct {
        const char* what;
        std::string script;  // the file's text, or a name for cutsceneFile when it starts with '@'
        const char* said;
    } cases[] = {
        {"no pause", "slp 0\ntxt \"Hi\"\n", "Cutscene script scene.txt: 1 line(s) not understood and left out, the first line 1"},
        {"negative", "slp -2\ntxt \"Hi\"\n", "Cutscene script scene.txt: 1 line(s) not understood and left out, the first line 1"},
        {"not a number", "slp nan\ntxt \"Hi\"\n", "Cutscene script scene.txt: 1 line(s) not understood and left out, the first line 1"},
        {"infinite", "slp inf\ntxt \"Hi\"\n", "Cutscene script scene.txt: 1 line(s) not understood and left out, the first line 1"},
        {"forever", "txt \"Hi\"\nslp 1e30\n", "Cutscene script scene.txt: 1 line(s) not understood and left out, the first line 2"},
        {"sound outside", "snd \"../../../../etc/passwd\" 1\nply 1 1\ntxt \"Hi\"\n",
         "Cutscene script scene.txt: 1 line(s) not understood and left out, the first line 1"},
        {"script outside", "@../../../../etc/passwd", "Cutscene script \"../../../../etc/passwd\" refused: it is not a file inside the game folder"},
        {"folder", "@scenes", "Cutscene script scenes is empty or not a file; the cutscene ends at once"},
        {"portrait outside", "!../../../../etc/passwd.png",
         "Picture \"../../../../etc/passwd.png\" refused: it is not a file inside the game folder"},
    };
    for (const auto& c : cases) {
        std::filesystem::create_directories(folder.file("scenes"));
        // '@' names the script file, '!' a portrait picture.
        const bool named = c.script.front() == '@' || c.script.front() == '!';
        testing::internal::CaptureStdout();
        CutsceneObject& s = startScene(named ? "tdw 0\n" : c.script, 1, c.script.front() == '!' ? c.script.substr(1) : "");
        if (c.script.front() == '@') {
            s.cutsceneFile = c.script.substr(1);
            s.parseScript();
        }
        std::string said = testing::internal::GetCapturedStdout();
        // Without a sound device the level's sounds complain as they are made.
        for (std::size_t at; (at = said.find("FMOD Error: ")) != std::string::npos;)
            said.erase(at, said.find('\n', at) + 1 - at);
        EXPECT_EQ(said, std::string(c.said) + "\n") << c.what;
        play("RR");
        frames(180);
        if (s.mRunning)
            tap(vk::Space);
        frames(2);
        EXPECT_FALSE(s.mRunning) << c.what;
        EXPECT_TRUE(level->mHudEnabled) << c.what;
        EXPECT_TRUE(player().mInputEnabled) << c.what;
        level->removeEntity(scene);
        delete scene;
        scene = nullptr;
        closeLevel();
    }
}

} // namespace
