// The debug console and the frame-time overlay as drawn at 1280 x 720: their text stands inside
// their backgrounds, none of it under the panels or past the screen's edge.
#include "GraphicsFixture.h"

#include "debug/DebugConsole.h"
#include "debug/DebugFPS.h"
#include "kit/LevelKit.h"
#include "scene/Scene.h"

#include <GL/glew.h>
#include <gtest/gtest.h>

#include <iostream>
#include <string>
#include <vector>

namespace {

class DebugToolsDrawTest : public gfxtest::GraphicsTest {
protected:
    void SetUp() override {
        GraphicsTest::SetUp();
        if (IsSkipped())
            return;
        testkit::loadShippedGlobals("debug.txt", {{"Font_Menu", "assets/fonts/DejaVuSans.ttf"}});
        engine.mCurrentScene = &scene;
    }
    void TearDown() override {
        engine.mCurrentScene = nullptr;
        GraphicsTest::TearDown();
    }
    // Bright (text) pixels in a rectangle of window pixels, y down, both corners included.
    int brightPixels(int left, int top, int right, int bottom) const {
        const int width = right - left + 1;
        const int height = bottom - top + 1;
        std::vector<gfxtest::Pixel> pixels(static_cast<std::size_t>(width * height));
        glFinish();
        glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
        glReadBuffer(GL_BACK);
        glReadPixels(left, 719 - bottom, width, height, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
        int count = 0;
        for (const gfxtest::Pixel& pixel : pixels)
            count += pixel.r > 180 && pixel.g > 180 && pixel.b > 180 ? 1 : 0;
        return count;
    }
    Scene scene;
};

TEST_F(DebugToolsDrawTest, ConsoleTextWrapsInsideItsBackgroundBesideThePanels) {
    std::streambuf* realOutput = std::cout.rdbuf();
    {
        DebugConsole console;
        ASSERT_TRUE(console.initialize());
        const std::string words = "the quick brown fox jumps over the lazy dog and";
        for (int i = 0; i < 9; ++i)
            std::cout << "line " << i << ": " << words << " " << words << " " << words << "\n";
        console.mOpen = true;
        console.update();
        // The console spans window x 5 to 745, the history panel starts at 752.
        EXPECT_GT(brightPixels(5, 430, 745, 712), 500);
        EXPECT_EQ(brightPixels(746, 430, 751, 712), 0);
        EXPECT_EQ(brightPixels(0, 430, 4, 712), 0);
    }
    EXPECT_EQ(std::cout.rdbuf(), realOutput);
}

TEST_F(DebugToolsDrawTest, OverlayTextStaysOffTheScreensEdge) {
    DebugFPS overlay;
    ASSERT_TRUE(overlay.initialize());
    overlay.mVisible = true;
    for (int frame = 0; frame < 2; ++frame) {  // the second draw wraps by the first one's text
        overlay.mFrameRate = 60.0;
        overlay.mFrameTime = 1.0 / 60.0;
        for (const char* name : {"Switch Scene  ", "Scene Update ", "Input Update    ", "Scene Render ", "DbgCon U/R    "})
            overlay.mTimings[name] = 0.001;
        clear();
        overlay.draw();
    }
    EXPECT_GT(brightPixels(0, 0, 300, 200), 200);
    EXPECT_EQ(brightPixels(0, 0, 3, 200), 0);
}

} // namespace
