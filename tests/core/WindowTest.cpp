// A real window under the X server (Xvfb in CI).
#include "core/Input.h"
#include "core/Window.h"
#include "kit/TestKit.h"
#include "platform/Keys.h"
#include "platform/NativeWindow.h"

#include <GL/glew.h>
#include <SDL.h>
#include <gtest/gtest.h>

namespace {

// Drives a live window through platform calls and queued SDL events, then checks its fields and
// the GL state. The fixture opens the window after the engine base is set up, points the engine at
// it and marks the engine initialised by hand, with post-processing off. Tests push events first
// and then call pumpMessages, which delivers them. Teardown releases the window before the base
// class takes the engine down.
class WindowTest : public testkit::EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        // GTEST_SKIP returns from SetUp, so the engine is not given a window that did not open;
        // TearDown still runs and calls release on it.
        if (!testkit::openTestWindow(window))
            GTEST_SKIP() << "no display";
        engine.mWindow = &window;
        engine.mInitialised = true;
        engine.mPostProcessing = false;
    }
    void TearDown() override {
        window.release();
        EngineFixture::TearDown();
    }
    Window window;
};

struct ViewportCase {
    int width, height;
    int viewportWidth, viewportHeight, x, y;
};

TEST_F(WindowTest, OpensAt1280x720TitledFernwick) {
    EXPECT_TRUE(window.mRunning);
    int width = 0, height = 0;
    platform::getClientSize(width, height);
    EXPECT_EQ(width, 1280);
    EXPECT_EQ(height, 720);
    EXPECT_EQ(platform::windowTitle(), "Fernwick");
    EXPECT_TRUE(platform::isGLContextCurrent());
    GLint major = 0;
    glGetIntegerv(GL_MAJOR_VERSION, &major);
    EXPECT_GE(major, 3);
}

// The picture keeps 16:9 and is centred. At 1920x1200 the width allows 1920 * 9 / 16 = 1080 rows,
// leaving bars of (1200 - 1080) / 2 = 60. A height of 0 still gives a 1x1 viewport, at x = (800 -
// 1) / 2 = 399.
TEST_F(WindowTest, LetterboxViewportForWindowSizes) {
    const ViewportCase cases[] = {
        {1280, 720, 1280, 720, 0, 0},    {1920, 1080, 1920, 1080, 0, 0}, {1920, 1200, 1920, 1080, 0, 60},
        {2560, 1080, 1920, 1080, 320, 0}, {800, 0, 1, 1, 399, 0},          {640, 720, 640, 360, 0, 180},
    };
    for (const ViewportCase& c : cases) {
        window.setViewport(c.width, c.height);
        EXPECT_EQ(window.mViewportWidth, c.viewportWidth) << c.width << "x" << c.height;
        EXPECT_EQ(window.mViewportHeight, c.viewportHeight) << c.width << "x" << c.height;
        EXPECT_EQ(window.mViewportX, c.x) << c.width << "x" << c.height;
        EXPECT_EQ(window.mViewportY, c.y) << c.width << "x" << c.height;
        GLint viewport[4] = {};
        glGetIntegerv(GL_VIEWPORT, viewport);
        EXPECT_EQ(viewport[0], c.x);
        EXPECT_EQ(viewport[2], c.viewportWidth);
    }
}

TEST_F(WindowTest, ResizeRefitsTheViewport) {
    platform::moveWindow(0, 0, 1920, 1200);
    // The new size may arrive some time after the move, so this polls for up to 20 * 10 ms.
    for (int i = 0; i < 20 && window.mClientHeight != 1200; ++i) {
        SDL_Delay(10);
        window.pumpMessages();
        window.onResize();
    }
    EXPECT_EQ(window.mClientWidth, 1920);
    EXPECT_EQ(window.mViewportHeight, 1080);
    EXPECT_EQ(window.mViewportY, 60);
}

TEST_F(WindowTest, KeyMessagesReachInputAndAltDoesNot) {
    testkit::KeyEventRecorder recorder;
    // SDL_PushEvent copies the event, so one struct can be refilled and pushed again.
    SDL_Event key{};
    key.type = SDL_KEYDOWN;
    key.key.keysym.sym = SDLK_d;
    SDL_PushEvent(&key);
    key.type = SDL_KEYUP;
    SDL_PushEvent(&key);
    key.type = SDL_KEYDOWN;
    key.key.keysym.sym = SDLK_LALT;
    SDL_PushEvent(&key);
    key.type = SDL_KEYUP;
    SDL_PushEvent(&key);
    // F10 is no system key here: the input recorder reads its file with it.
    key.type = SDL_KEYDOWN;
    key.key.keysym.sym = SDLK_F10;
    SDL_PushEvent(&key);
    key.type = SDL_KEYUP;
    SDL_PushEvent(&key);
    window.pumpMessages();
    EXPECT_EQ(recorder.events, (std::vector<std::pair<int, int>>{
                                   {'D', KeyPressed}, {'D', KeyReleased}, {vk::F10, KeyPressed}, {vk::F10, KeyReleased}}));
}

TEST_F(WindowTest, CloseRequestEndsTheLoop) {
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    SDL_PushEvent(&quit);
    window.pumpMessages();
    // A further pump must not set mRunning again.
    window.pumpMessages();
    EXPECT_FALSE(window.mRunning);
    window.release();
    window.release();  // twice is harmless
}

} // namespace
