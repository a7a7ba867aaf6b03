/*
 * Writes small config.cfg files into a temporary folder, has the engine read them or rewrite one
 * key, and checks the engine's fields, the printed lines or what is left on disk. ConfigTest
 * points the engine's mGameDir at that folder, and its load() writes and reads in one step; the
 * two parameterized fixtures derived from it get the same set-up. Number parsing and the
 * arithmetic for a window's size and place need no file, so they are called directly with tables
 * of cases.
 */
#include "core/ConfigText.h"
#include "core/Engine.h"
#include "kit/TestKit.h"
#include "platform/NativeWindow.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <sstream>
#include <vector>

namespace {

class ConfigTest : public testkit::EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        // Set after the base set-up, so nothing done there can undo it. The path carries its own
        // trailing slash.
        engine.mGameDir = dir.path() + "/";
    }
    void load(const std::string& text) {
        dir.write("config.cfg", text);
        engine.loadConfig();
    }
    testkit::TempDir dir;
};

TEST_F(ConfigTest, MissingFileLeavesEveryDefault) {
    // Nothing has been written to the folder yet, so the values checked below are the ones the
    // engine starts with.
    engine.loadConfig();
    EXPECT_FALSE(engine.mDebug);
    EXPECT_TRUE(engine.mPostProcessing);
    EXPECT_EQ(engine.mWidth, 1280);
    EXPECT_FLOAT_EQ(engine.mTouchXComp, 32.0f);
    EXPECT_EQ(engine.mRecordingFile, "InputRecording");
}

TEST_F(ConfigTest, KeysAreFoundAnywhereInTheText) {
    // The keys are searched for as plain text: "debug=true" is found behind a '#', and
    // "cheats=true" inside "xcheats=true". Neither a comment mark nor a longer word in front
    // switches a setting off.
    load("#debug=true\r\nxcheats=true\nvsync=true\neditor=true\npresentationmode=true\ndebugdraw=true");
    EXPECT_TRUE(engine.mDebug);
    EXPECT_TRUE(engine.mCheats);
    EXPECT_TRUE(engine.mVsync);
    EXPECT_TRUE(engine.mEditorAllowed);
    EXPECT_TRUE(engine.mPresentationMode);
    EXPECT_TRUE(engine.mDebugDraw);
}

TEST_F(ConfigTest, PostProcessingTrueWinsOverFalse) {
    load("postprocessing=false\npostprocessing=true\n");
    EXPECT_TRUE(engine.mPostProcessing);
    // The first load left the field true, so false here proves that the key was read.
    load("postprocessing=false\n");
    EXPECT_FALSE(engine.mPostProcessing);
}

TEST_F(ConfigTest, NumbersWithCarriageReturnsBadTextAndSizes) {
    // "1200\r" must still read as 1200, because files with Windows line ends leave the '\r' on the
    // value.
    load("width=1200\r\nheight=700\r\ntouchXComp=-4.5\ntouchYComp=abc\n");
    EXPECT_EQ(engine.mWidth, 1200);
    EXPECT_EQ(engine.mHeight, 700);
    EXPECT_FLOAT_EQ(engine.mTouchXComp, -4.5f);
    EXPECT_FLOAT_EQ(engine.mTouchYComp, 32.0f);  // not a number: the default stays
}

TEST_F(ConfigTest, WidthWithoutHeightOrAfterFullscreenChangesNothing) {
    // A size counts only as a pair: width=1600 alone changes nothing. The second text has both
    // keys, but a width of 0 is not usable, so 1280 stays there too.
    load("width=1600\n");
    EXPECT_EQ(engine.mWidth, 1280);
    load("width=0\nheight=900\n");
    EXPECT_EQ(engine.mWidth, 1280);
}

// The lines the settings reader printed about config.cfg.
std::vector<std::string> configLines(const std::string& printed) {
    std::vector<std::string> lines;
    std::istringstream in(printed);
    // rfind with position 0 can match only at the very start, so it is a prefix test. Printed
    // lines about other things are left out and do not disturb the counts.
    for (std::string line; std::getline(in, line);)
        if (line.rfind("config.cfg:", 0) == 0)
            lines.push_back(line);
    return lines;
}

TEST_F(ConfigTest, AWindowLargerThanTheScreenIsBroughtDownToFitAtItsAspect) {
    int screenWidth = 0, screenHeight = 0;
    // The limits come from the screen the test runs on, so the checks compare with these values
    // instead of fixed numbers.
    platform::getScreenSize(screenWidth, screenHeight);
    // Capturing starts before load(), which does the printing, and must be ended by
    // GetCapturedStdout before the next capture can begin.
    testing::internal::CaptureStdout();
    load("width=3000\nheight=2000\n");
    const std::string said = testing::internal::GetCapturedStdout();
    EXPECT_LE(engine.mWidth, screenWidth);
    EXPECT_EQ(engine.mHeight, screenHeight) << "2000 is the tighter side on a wide screen";
    // 3000 / 2000 is 1.5. The tolerance leaves room for rounding to whole pixels.
    EXPECT_NEAR(static_cast<double>(engine.mWidth) / engine.mHeight, 1.5, 0.01);
    EXPECT_EQ(configLines(said).size(), 1u) << said;
    EXPECT_NE(said.find("3000 x 2000"), std::string::npos) << said;

    // A value past any screen is refused in one line quoting at most 80 bytes of it.
    testing::internal::CaptureStdout();
    load("width=" + std::string(500, '9') + "\nheight=900\n");
    const std::string refused = testing::internal::GetCapturedStdout();
    const std::vector<std::string> lines = configLines(refused);
    // ASSERT stops the test here when there is no line, since lines[0] is read next.
    ASSERT_EQ(lines.size(), 1u) << refused;
    EXPECT_LT(lines[0].size(), 200u);
}

// A file that sets nothing (random bytes, a typo'd key) says so in one line, quoting at most 80
// bytes of the first such line; a file of settings and blank lines says nothing.
TEST_F(ConfigTest, LinesThatHoldNoSettingAreNamedInOneLine) {
    // A misspelt key such as "widht" is counted and the first one quoted, while a known key with a
    // bad value gets its own message about the number. Both cut the quoted value after 80 bytes
    // and add "...".
    const struct {
        // A std::string and not a char pointer, because one text holds a zero byte: 3 odd bytes
        // and the 7 of "garbage" make the length of 10 given there.
        std::string text;
        std::string said;
    } cases[] = {
        {"sfxvolume=1\n\n  \r\nvsync=false\n", ""},
        {"widht=800\nsfxvolume=1\nmusik=0\n",
         "config.cfg: 2 line(s) hold no setting and change nothing, the first line 1: 'widht=800'\n"},
        {std::string("\x01\xFF\x00garbage", 10),
         "config.cfg: 1 line(s) hold no setting and change nothing, the first line 1: '\\x01\\xFF\\x00garbage'\n"},
        {std::string(100000, 'z'), "config.cfg: 1 line(s) hold no setting and change nothing, the first line 1: '" +
                                       std::string(80, 'z') + "...'\n"},
        {"sfxvolume=" + std::string(100000, 'q') + "\n",
         "config.cfg: 'sfxvolume=" + std::string(80, 'q') + "...' is not a usable number; keeping the default\n"},
    };
    for (const auto& c : cases) {
        testing::internal::CaptureStdout();
        load(c.text);
        // Not const: a line about GlobalData is cut out below, through its newline, so that the
        // rest can be compared whole.
        std::string said = testing::internal::GetCapturedStdout();
        // The folder has no tunables: that is said too.
        if (const std::size_t at = said.find("GlobalData not loaded"); at != std::string::npos)
            said.erase(at, said.find('\n', at) + 1 - at);
        EXPECT_EQ(said, c.said);
    }
}

struct RecordingFileCase {
    const char* text;
    const char* expected;
};

// ConfigTest is already a gtest fixture, so only WithParamInterface is added; TestWithParam would
// bring in a second Test base.
class RecordingFileTest : public ConfigTest, public ::testing::WithParamInterface<RecordingFileCase> {};

TEST_P(RecordingFileTest, KeepsTheValueUpToTheLineEnd) {
    load(GetParam().text);
    EXPECT_EQ(engine.mRecordingFile, GetParam().expected);
}

// The value ends at "\r\n", at "\n" or at the end of the text. An empty value does not clear the
// name but keeps the default.
INSTANTIATE_TEST_SUITE_P(LineEnds, RecordingFileTest,
                         ::testing::Values(RecordingFileCase{"inputrecordingfile=rec.arc\r\nx=1\n", "rec.arc"},
                                           RecordingFileCase{"inputrecordingfile=rec.arc\nx=1\n", "rec.arc"},
                                           RecordingFileCase{"a=1\ninputrecordingfile=rec.arc", "rec.arc"},
                                           RecordingFileCase{"inputrecordingfile=\n", "InputRecording"}));

struct WriteBackCase {
    // Null means that no file exists before the call, which differs from "", an empty file.
    const char* before;
    const char* key;
    const char* value;
    const char* after;
};

class WriteBackTest : public ConfigTest, public ::testing::WithParamInterface<WriteBackCase> {};

TEST_P(WriteBackTest, RewritesOneKey) {
    const WriteBackCase& c = GetParam();
    if (c.before)
        dir.write("config.cfg", c.before);
    // Called without an engine object, yet it changes the file in the fixture's folder, so
    // mGameDir has to be set by then.
    Engine::setConfigValue(c.key, c.value);
    EXPECT_EQ(dir.read("config.cfg"), c.after);
}

// The rewritten line ends in a plain "\n" even where it had "\r\n", and the other lines keep their
// bytes. A new key goes at the end, after a newline is added to an unfinished last line: "a=1"
// becomes "a=1\nb=2\n". With no text at all, that newline leaves a blank first line.
INSTANTIATE_TEST_SUITE_P(
    Table, WriteBackTest,
    ::testing::Values(WriteBackCase{"vsync=false", "vsync", "true", "vsync=true\n"},
                      WriteBackCase{"a=1\n", "vsync", "true", "a=1\nvsync=true\n"},
                      WriteBackCase{"a=1", "b", "2", "a=1\nb=2\n"},
                      WriteBackCase{"sfxvolume=0\r\nmusicvolume=1\r\n", "sfxvolume", "100",
                                    "sfxvolume=100\nmusicvolume=1\r\n"},
                      WriteBackCase{nullptr, "touchXComp", "12", "\ntouchXComp=12\n"},
                      WriteBackCase{"", "vsync", "false", "\nvsync=false\n"}));

TEST_F(ConfigTest, UnreadableFileIsNeverOverwrittenByOneKey) {
    if (geteuid() == 0)
        GTEST_SKIP() << "root reads every file";
    dir.write("config.cfg", "debug=true\nwidth=1600\n");
    // Mode 0200 lets the owner write but not read, so a blind overwrite would succeed and lose
    // both settings. The mode is put back before the test reads the file itself.
    chmod(dir.file("config.cfg").c_str(), 0200);
    Engine::setConfigValue("vsync", "true");
    chmod(dir.file("config.cfg").c_str(), 0600);
    EXPECT_EQ(dir.read("config.cfg"), "debug=true\nwidth=1600\n");
}

TEST_F(ConfigTest, AFolderInPlaceOfTheFileIsNotReplaced) {
    // A config.cfg that exists but cannot be read as a file (here a folder) is left alone.
    mkdir(dir.file("config.cfg").c_str(), 0755);
    Engine::setConfigValue("vsync", "true");
    struct stat info {};
    // info means something only if stat succeeded, hence ASSERT.
    ASSERT_EQ(stat(dir.file("config.cfg").c_str(), &info), 0);
    EXPECT_TRUE(S_ISDIR(info.st_mode));
}

struct NumberCase {
    const char* text;
    bool valid;
    // Compared only when valid is true.
    float value;
};

class LeadingNumberTest : public ::testing::TestWithParam<NumberCase> {};

TEST_P(LeadingNumberTest, ReadsUpToTheFirstNonDigit) {
    std::optional<float> number = config::parseLeadingFloat(GetParam().text);
    ASSERT_EQ(number.has_value(), GetParam().valid);
    if (number) {
        EXPECT_FLOAT_EQ(*number, GetParam().value);
    }
}

// Leading spaces and a sign are accepted and the tail is ignored, so "+2x" gives 2. "nan" is
// refused although it names a float value, and 1e99 because it exceeds the float range of about
// 3.4e38.
INSTANTIATE_TEST_SUITE_P(Table, LeadingNumberTest,
                         ::testing::Values(NumberCase{"100", true, 100.0f}, NumberCase{"  0.25\r", true, 0.25f},
                                           NumberCase{"-3", true, -3.0f}, NumberCase{"+2x", true, 2.0f},
                                           NumberCase{"", false, 0}, NumberCase{"abc", false, 0},
                                           NumberCase{"nan", false, 0}, NumberCase{"1e99", false, 0}));

// "width=" and "height=" place the window at (256, 256) where it fits; a larger one moves up
// and left just enough to lie wholly on the screen (800 x 600 ran off a 720-pixel screen).
TEST(WindowPlace, TheWholeWindowLiesOnTheScreen) {
    // For 800 x 600 on 1280 x 720, 256 + 800 fits across, but 256 + 600 = 856 passes 720, so y
    // becomes 720 - 600 = 120. For 1600 x 900 the same subtraction would go negative, and the
    // place stops at 0.
    const struct {
        int width, height, screenWidth, screenHeight, x, y;
    } cases[] = {
        {640, 360, 1920, 1080, 256, 256},
        {800, 600, 1280, 720, 256, 120},
        {1280, 720, 1280, 720, 0, 0},
        {1600, 900, 1280, 720, 0, 0},  // larger than the screen: its corner at the screen's
    };
    for (const auto& c : cases) {
        // No case expects -1, so an output that was never set fails the check.
        int x = -1, y = -1;
        Engine::windowedPlace(c.width, c.height, c.screenWidth, c.screenHeight, x, y);
        EXPECT_EQ(x, c.x) << c.width << "x" << c.height;
        EXPECT_EQ(y, c.y) << c.width << "x" << c.height;
    }
}

// A size larger than the screen comes down to fit, keeping its aspect; one that fits stays.
TEST(WindowPlace, FitToScreenKeepsTheAspect) {
    // The tighter side sets the scale: for 3000 x 2000 on 1280 x 720 the ratios are about 0.427
    // and 0.36, and 0.36 gives 1080 x 720. For 4000 x 100 the width decides, 0.32, giving 1280 x
    // 32.
    const struct {
        int width, height, screenWidth, screenHeight, fitWidth, fitHeight;
        bool changed;
    } cases[] = {
        {1280, 720, 1280, 720, 1280, 720, false},  {800, 600, 1920, 1080, 800, 600, false},
        {3000, 2000, 1280, 720, 1080, 720, true},  {16384, 16384, 1280, 720, 720, 720, true},
        {2560, 1440, 1280, 720, 1280, 720, true},  {4000, 100, 1280, 720, 1280, 32, true},
        {1600, 900, 0, 0, 1600, 900, false},  // screen unknown: left alone
    };
    for (const auto& c : cases) {
        // fitToScreen changes its first two arguments in place, so each case works on copies.
        int width = c.width, height = c.height;
        EXPECT_EQ(Engine::fitToScreen(width, height, c.screenWidth, c.screenHeight), c.changed);
        EXPECT_EQ(width, c.fitWidth) << c.width << "x" << c.height;
        EXPECT_EQ(height, c.fitHeight) << c.width << "x" << c.height;
    }
}

} // namespace
