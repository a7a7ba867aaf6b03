// The front end under test: the game's built assets and tunables through a link in a folder of
// the test's own (the game folder, so "config.cfg" is written there; the save file goes to the
// data home the kit gives every test), the engine's keys subscribed, and the front-end scenes
// made as the start-up makes them. Everything is deleted again when the test ends.
#pragma once
#include "core/Window.h"
#include "kit/LevelKit.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

class MainMenu;
class PauseScene;
class Scene;
class SplashScreen;
class TouchCalibrationScene;

namespace menutest {

class MenuFixture : public testkit::LevelFixture {
protected:
    void SetUp() override;
    void TearDown() override;

    // The engine's front end, as the start-up makes it (the splash screen is requested).
    void makeFrontEnd();
    // A real window for tests that need loaded pictures and animations; false without a display.
    bool openWindow();
    // A sound system without a device, so sounds load and channels play.
    void startSound();

    // A key tapped: pressed in one frame, released in the next, each followed by a frame.
    void tap(int key);
    // Frames until `scene` is current (a screen that let its pictures go waits for them; the
    // decodes take real time, so a waiting frame sleeps), then two more.
    void switchTo(Scene* scene);
    // A click of the left button at a point of the virtual screen.
    void clickAt(Vector2 point);
    std::string config() const { return folder.read("config.cfg"); }
    // Every byte (RGBA) of the window's 1280 x 720 pixels as the last frame left them, bottom row first.
    static std::vector<std::uint8_t> windowPixels();

    MainMenu& menu() const;
    PauseScene& pause() const;
    SplashScreen& splash() const;
    TouchCalibrationScene& calibration() const;

    testkit::TempDir folder;
    std::filesystem::path previousDirectory;
    Window window;
    bool windowOpen = false;
    bool soundStarted = false;
};

// The front end with a real window, for tests that draw; skipped without a display.
class WindowedMenuFixture : public MenuFixture {
protected:
    void SetUp() override {
        MenuFixture::SetUp();
        if (!openWindow())
            GTEST_SKIP() << "no display";
        beforeFrontEnd();
        makeFrontEnd();
    }
    // What the engine's start-up makes before the scenes that a test needs too.
    virtual void beforeFrontEnd() {}
};

} // namespace menutest
