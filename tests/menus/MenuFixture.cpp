/*
 * Runs the front end's screens in a temporary folder that links to the shipped assets, with a
 * window and sound only when a test asks for them. SetUp readies the folder and the tunables,
 * makeFrontEnd creates the scenes, and switchTo, tap and clickAt then move through them frame by
 * frame. What was started is remembered in flags, so TearDown undoes just that.
 */
#include "MenuFixture.h"

#include "audio/AudioSystem.h"
#include "core/Input.h"
#include "data/GlobalData.h"
#include "graphics/RenderState.h"
#include "graphics/ResourceCache.h"
#include "menus/MainMenu.h"
#include "menus/PauseScene.h"
#include "menus/PreLoader.h"
#include "menus/SplashScreen.h"
#include "menus/TouchCalibrationScene.h"

#include <GL/glew.h>

#include <chrono>
#include <thread>

namespace menutest {

void MenuFixture::SetUp() {
    LevelFixture::SetUp();
    // A link, not a copy: a write below assets would change the shipped files.
    std::filesystem::create_directory_symlink(std::string(FERNWICK_GAME_DIR) + "/assets", folder.file("assets"));
    previousDirectory = std::filesystem::current_path();
    // The relative asset path below resolves against this directory, so the link must exist first.
    std::filesystem::current_path(folder.path());
    engine.mGameDir = folder.path() + "/";
    ASSERT_TRUE(loadGlobalData("assets/data/GlobalData.arc")) << "build the fernwick_assets target first";
    gInput.subscribe(EventKey, &engine, &Engine::onInput);
}

void MenuFixture::TearDown() {
    // The current scene leaves while it still exists; the front end is deleted just after.
    if (engine.mCurrentScene)
        engine.mCurrentScene->exit();
    engine.mCurrentScene = nullptr;
    engine.mNextScene = nullptr;
    engine.deleteFrontEndScenes();
    gInput.unsubscribe(EventKey, &engine);
    LevelFixture::TearDown();
    // The engine's latest loading scene, as its shutdown deletes it.
    PreLoader::releaseAll();
    delete engine.mPreLoader;
    engine.mPreLoader = nullptr;
    resetRenderState();
    clearDataResourceCaches();
    clearResourceCaches();
    if (soundStarted)
        closeAudioSystem();
    if (windowOpen) {
        // Fonts and default resources go before the window they were loaded under.
        closeAllFonts();
        releaseDefaultResources();
        window.release();
    }
    // The working directory belongs to the whole process, so later tests would inherit it.
    std::filesystem::current_path(previousDirectory);
}

void MenuFixture::makeFrontEnd() {
    engine.createFrontEndScenes();
}

bool MenuFixture::openWindow() {
    // On failure windowOpen keeps its value, so TearDown does not release a window that never
    // opened.
    if (!testkit::openTestWindow(window))
        return false;
    windowOpen = true;
    engine.mWindow = &window;
    engine.mInitialised = true;
    engine.mPostProcessing = false;
    window.setViewport(1280, 720);
    resetRenderState();
    loadDefaultResources();
    return true;
}

std::vector<std::uint8_t> MenuFixture::windowPixels() {
    std::vector<std::uint8_t> pixels(1280 * 720 * 4);
    glFinish();
    glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
    // Reads the back buffer, so call this before a swap, which leaves its contents undefined. Rows
    // come bottom first.
    glReadBuffer(GL_BACK);
    glReadPixels(0, 0, 1280, 720, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    return pixels;
}

void MenuFixture::startSound() {
    soundStarted = createAudioSystem(FMOD::FMOD_INIT_NO_DEVICE);
    ASSERT_TRUE(soundStarted);
}

void MenuFixture::switchTo(Scene* scene) {
    engine.mNextScene = scene;
    // Gives up after 600 frames; the sleep gives a waiting switch real time, at most 600 x 5 ms =
    // 3 s.
    for (int i = 0; i < 600 && engine.mCurrentScene != scene; ++i) {
        frames(1);
        if (engine.switchWaits())
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    ASSERT_EQ(engine.mCurrentScene, scene);
    frames(2);
}

// A frame runs while the key is down, unlike a press and release between two frames.
void MenuFixture::tap(int key) {
    testkit::pressKey(key);
    frame();
    testkit::releaseKey(key);
    frame();
}

void MenuFixture::clickAt(Vector2 point) {
    pointAt(point);
    frame();
    pressButton();
    frame();
    releaseButton();
    frame();
    frame();
}

// The cast is unchecked and the pointer must be set: call makeFrontEnd first, as for the accessors
// below.
MainMenu& MenuFixture::menu() const {
    return *static_cast<MainMenu*>(engine.mMainMenu);
}

PauseScene& MenuFixture::pause() const {
    return *engine.mPauseScene;
}

SplashScreen& MenuFixture::splash() const {
    return *static_cast<SplashScreen*>(engine.mSplashScreen);
}

TouchCalibrationScene& MenuFixture::calibration() const {
    return *static_cast<TouchCalibrationScene*>(engine.mTouchCalibrationScene);
}

} // namespace menutest
