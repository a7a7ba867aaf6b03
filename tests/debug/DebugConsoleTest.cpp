// The debug console: what it captures reaches the real output at once and in order, goes to the
// log, and is cut into pages the developer pages through; its chord keys, camera keys and the
// keys it takes from the level.
#include "DebugKit.h"

#include "core/Input.h"
#include "gameplay/objects/Player.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

namespace {

using debugtest::ConsoleLevel;
using debugtest::ConsoleScene;

std::string numberedLines(int from, int to) {
    std::string text;
    for (int i = from; i <= to; ++i)
        text += "line " + std::to_string(i) + "\n";
    return text;
}

class DebugConsoleTest : public ConsoleScene {
protected:
    void SetUp() override {
        ConsoleScene::SetUp();
        enter(scene);
        // Without a font here the shown overlay prints that it cannot measure its text.
        console().mFps = nullptr;
    }
    void print(const std::string& text) { std::cout << text; }
    Scene scene;
};

struct PagingCase {
    int maxLine;
    int written;
    std::size_t pages;
    int leftInBuffer;
};

class ConsolePaging : public DebugConsoleTest, public ::testing::WithParamInterface<PagingCase> {};

TEST_P(ConsolePaging, CompletePagesHoldMaxLinePlusOneLines) {
    const PagingCase& c = GetParam();
    console().mMaxLine = c.maxLine;
    frame();  // "DebugConsole Loaded" and whatever start-up printed
    console().mPages.clear();
    console().mBuffer.clear();
    print(numberedLines(1, c.written));
    frame();
    EXPECT_EQ(console().mPages.size(), c.pages);
    EXPECT_EQ(console().mBuffer, numberedLines(c.written - c.leftInBuffer + 1, c.written));
    if (c.pages > 0 && c.pages < DebugConsole::kMaxPages) {
        EXPECT_EQ(console().mPages.front(), numberedLines(1, c.maxLine + 1));
    }
}

INSTANTIATE_TEST_SUITE_P(Table, ConsolePaging,
                         ::testing::Values(PagingCase{10, 25, 2, 3}, PagingCase{10, 11, 1, 0}, PagingCase{10, 10, 0, 10},
                                           PagingCase{0, 3, 3, 0},
                                           // 250 pages written: only the newest are kept.
                                           PagingCase{10, 250 * 11 + 4, DebugConsole::kMaxPages, 4}));

TEST_F(DebugConsoleTest, CtrlXShowsOlderPagesAndCtrlZNewerOnesUpToTheUnfinishedPage) {
    frame();
    console().mPages.clear();
    console().mBuffer.clear();
    print(numberedLines(1, 25));
    frame();
    chord('Q');
    ASSERT_TRUE(console().mOpen);
    EXPECT_EQ(console().shownText(), numberedLines(23, 25));
    const std::pair<int, std::string> steps[] = {
        {'X', numberedLines(12, 22)}, {'X', numberedLines(1, 11)}, {'X', numberedLines(1, 11)},
        {'Z', numberedLines(12, 22)}, {'Z', numberedLines(23, 25)}, {'Z', numberedLines(23, 25)},
    };
    for (const auto& [key, shown] : steps) {
        chord(key);
        EXPECT_EQ(console().shownText(), shown) << static_cast<char>(key);
    }
}

TEST_F(DebugConsoleTest, EveryLineReachesTheRealOutputAtOnceAndInOrder) {
    const std::size_t before = tools->realOutput().size();
    std::cout << "one\n";
    std::printf("two %d\n", 2);
    std::puts("three");
    std::cout << "four" << std::endl;
    std::fputs("five\n", stdout);
    // Before the frame ends: a program that dies now has already shown it all.
    EXPECT_EQ(tools->realOutput().substr(before), "one\ntwo 2\nthree\nfour\nfive\n");
    frame();
    EXPECT_NE(console().mBuffer.find("one\ntwo 2\nthree\nfour\nfive\n"), std::string::npos);
    EXPECT_NE(engine.mLogBuffer.find("one\ntwo 2\nthree\nfour\nfive\n"), std::string::npos);
    // Nothing is written twice.
    EXPECT_EQ(tools->realOutput().substr(before), "one\ntwo 2\nthree\nfour\nfive\n");
}

TEST_F(DebugConsoleTest, TextWithoutALineEndWaitsForTheNextPrint) {
    frame();
    console().mBuffer.clear();
    console().mMaxLine = 0;
    console().mPages.clear();
    print("half");
    frame();
    EXPECT_EQ(console().mBuffer, "half");
    EXPECT_TRUE(console().mPages.empty());
    print(" and the rest\n");
    frame();
    ASSERT_EQ(console().mPages.size(), 1u);
    EXPECT_EQ(console().mPages.back(), "half and the rest\n");
}

TEST_F(DebugConsoleTest, CtrlMustBeHeldBeforeQAndTheOverlayFollowsTheConsole) {
    console().mFps = &fps();
    testkit::pressKey(vk::Control);
    testkit::pressKey('Q');  // the same frame: Ctrl is only pressed, not held
    testkit::releaseKey('Q');
    testkit::releaseKey(vk::Control);
    frame();
    EXPECT_FALSE(console().mOpen);
    chord('Q');
    EXPECT_TRUE(console().mOpen);
    EXPECT_TRUE(fps().mVisible);
    chord('Q');
    EXPECT_FALSE(console().mOpen);
    EXPECT_FALSE(fps().mVisible);
}

TEST_F(DebugConsoleTest, HeldKeysMoveTheCameraAndClosingPutsItBack) {
    // The camera as it is when the console begins to follow the scene.
    Scene other;
    enter(other);
    scene.cameraPos = Vector2(10.0f, 20.0f);
    scene.cameraZoom = 1.5f;
    enter(scene);
    chord('Q');
    hold('L', 30);
    hold('I', 30);
    hold('U', 30);
    EXPECT_GT(scene.cameraPos.x, 10.0f + 50.0f);
    EXPECT_GT(scene.cameraPos.y, 20.0f + 50.0f);
    EXPECT_GT(scene.cameraZoom, 1.5f + 0.25f);
    chord('Q');
    EXPECT_EQ(scene.cameraPos, Vector2(10.0f, 20.0f));
    EXPECT_EQ(scene.cameraZoom, 1.5f);
    hold('J', 30);  // closed: the keys leave the camera alone
    EXPECT_EQ(scene.cameraPos, Vector2(10.0f, 20.0f));
}

TEST_F(DebugConsoleTest, MinimisedShowsOnlyTheStripAndTogglesOnlyWhileOpen) {
    chord('M');  // closed: nothing
    EXPECT_FALSE(console().mMinimized);
    chord('Q');
    chord('M');
    EXPECT_TRUE(console().mMinimized);
    EXPECT_EQ(console().shownText(), "Tray Minimized");
    chord('M');
    EXPECT_NE(console().shownText(), "Tray Minimized");
}

TEST_F(DebugConsoleTest, TogglingLiveUpdateLeavesTruthValuesAsNumbers) {
    chord('Q');
    chord('C');
    chord('V');
    EXPECT_NE(tools->realOutput().find("PropertyPanel LiveUpdate: true\n"), std::string::npos);
    EXPECT_NE(tools->realOutput().find("BufferPanel LiveUpdate: false\n"), std::string::npos);
    EXPECT_FALSE(std::cout.flags() & std::ios::boolalpha);
    std::cout << true << "\n";
    EXPECT_EQ(tools->realOutput().substr(tools->realOutput().size() - 2), "1\n");
}

TEST_F(DebugConsoleTest, TheOutputGoesBackToItsOwnBufferWhenTheConsoleGoes) {
    tools.reset();
    testing::internal::CaptureStdout();
    std::printf("after the console\n");
    std::fflush(stdout);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "after the console\n");
}

// In a level, Ctrl+Z pages the open console instead of also undoing a move.
TEST_F(ConsoleLevel, CtrlZPagesTheOpenConsoleWithoutUndoing) {
    startMap("P...\n....");
    step('R');
    ASSERT_EQ(player().mMoveCount, 1);
    chord('Q');
    chord('Z');
    frames(5);
    EXPECT_EQ(player().mMoveCount, 1);
    chord('Q');
    step('Z');
    EXPECT_EQ(player().gridPos, Vector2(0.0f, 1.0f));
}

} // namespace
