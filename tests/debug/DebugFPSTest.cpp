// The frame-time overlay: the engine times its five sections through it, and the overlay shows
// them in name order against the frame time, with their total and the entity count.
#include "DebugKit.h"

#include "core/Input.h"

#include <gtest/gtest.h>

#include <sstream>
#include <vector>

namespace {

std::vector<std::string> linesOf(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

class DebugFPSTest : public debugtest::ConsoleScene {
protected:
    void SetUp() override {
        debugtest::ConsoleScene::SetUp();
        enter(scene);
    }
    Scene scene;
    Entity first, second;
};

TEST_F(DebugFPSTest, ShowsTheFiveSectionsInNameOrderWithTheEntityCount) {
    scene.addEntity(&first);
    scene.addEntity(&second);
    fps().mVisible = true;
    frame(0.02);
    const std::vector<std::string> lines = linesOf(fps().text());
    ASSERT_EQ(lines.size(), 8u) << fps().text();
    EXPECT_EQ(lines[0], "Frame Rate    50.00fps");
    const char* const sections[] = {"DbgCon U/R    ", "Input Update    ", "Scene Render ", "Scene Update ",
                                    "Switch Scene  "};
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(lines[1 + i].rfind(std::string(sections[i]) + " ", 0), 0u) << lines[1 + i];
    // The fake clock stands still inside a frame: every section took no time.
    EXPECT_EQ(lines[1], "DbgCon U/R     0.00%");
    EXPECT_EQ(lines[6], "--Total usage:   0.00%");
    EXPECT_EQ(lines[7], "Entity Count:   2       ");
    EXPECT_TRUE(fps().mTimings.empty());
    scene.removeEntity(&first);
    scene.removeEntity(&second);
}

TEST_F(DebugFPSTest, SharesAreOfTheTimeSinceThePreviousFrame) {
    fps().mTimings.clear();  // those of the frame that entered the scene
    fps().mFrameTime = 0.02;
    fps().mFrameRate = 50.0;
    fps().mSectionStart = testkit::FakeClock::now;
    testkit::FakeClock::now += 5000000;  // 5 ms of 20
    fps().endTiming("Scene Update ", 1000000000LL);
    fps().mSectionStart = testkit::FakeClock::now;
    testkit::FakeClock::now += 1000000;
    fps().endTiming("Scene Update ", 1000000000LL);  // a second entry of a name is not kept
    fps().mVisible = true;
    fps().draw();
    const std::vector<std::string> lines = linesOf(fps().text());
    ASSERT_GE(lines.size(), 3u);
    EXPECT_EQ(lines[1], "Scene Update  25.00%");
    EXPECT_EQ(lines[2], "--Total usage:   25.00%");
}

TEST_F(DebugFPSTest, HiddenItKeepsTheFirstTimingsAndCtrlPShowsThem) {
    frame();
    EXPECT_EQ(fps().mTimings.size(), 5u);
    EXPECT_TRUE(fps().text().empty());
    testkit::pressKey(vk::Control);
    testkit::pressKey('P');  // Ctrl pressed in the same frame: nothing
    testkit::releaseKey('P');
    testkit::releaseKey(vk::Control);
    frame();
    EXPECT_FALSE(fps().mVisible);
    chord('P');
    EXPECT_TRUE(fps().mVisible);
    EXPECT_EQ(linesOf(fps().text()).size(), 8u);
}

TEST_F(DebugFPSTest, WithoutASceneTheEntityLineIsMissing) {
    engine.mCurrentScene = nullptr;
    fps().mTimings.clear();
    fps().mVisible = true;
    fps().draw();
    EXPECT_EQ(linesOf(fps().text()).size(), 2u);
    engine.mCurrentScene = &scene;
}

} // namespace
