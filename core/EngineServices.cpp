// The small services of the engine that the rest of the game calls.
#include "core/Engine.h"
#include "audio/Sound.h"
#include "core/Files.h"
#include "platform/audio/Fmod.h"
#include "core/Window.h"
#include "data/GlobalData.h"
#include "menus/PreLoader.h"
#include "platform/Clock.h"
#include "platform/NativeWindow.h"

#include <cstdio>

void Engine::loadTunables() {
    loadGlobalData("assets/data/GlobalData.arc");
}

void Engine::loadLevel(const std::string& name) {
    // The loader records the level once its file has built.
    auto* loader = new PreLoader(this, name);
    // The previous loader may still be the current scene; it goes once it is not.
    PreLoader::retire(mPreLoader);
    mPreLoader = loader;
    loader->load();
    mNextScene = loader;
}

void Engine::requestPause() {
    if (!mPauseAllowed || mPaused)
        return;
    mPaused = true;
    Event event(EventPause);
    event.pause.paused = 1;
    announce(event);
}

void Engine::startLevelEffects() {
    mTimeState = 0;
    mAlpha = 0.1f;
    mRippleTarget = 0.075f;
}

void Engine::stopLevelMusic() {
    for (const std::shared_ptr<Sound>& music : mLevelMusic)
        if (music && music->mChannel)
            music->mChannel->stop();
    mNewLevel = true;
}

void Engine::showCursor(bool show) {
    if (show == mCursorShown)
        return;
    if (show) {
        while (platform::showSystemCursor(true) < 0) {
        }
    } else {
        while (platform::showSystemCursor(false) >= 0) {
        }
    }
    mCursorShown = show;
}

void Engine::toggleFullscreen() {
    mFullscreen = !mFullscreen;
    if (!mWindow)
        return;
    mWindow->setFullscreen(mFullscreen);
    if (!mFullscreen) {
        platform::moveWindow(256, 256, mWidth, mHeight);
        platform::showWindow();
        mWindow->onResize();
    }
}

void Engine::enterFullscreen() {
    if (mFullscreen)
        return;
    mFullscreen = true;
    if (mWindow)
        mWindow->setFullscreen(true);
}

void Engine::log(std::string message) {
    if (message.empty() || !mDebug)
        return;
    platform::LocalTime now = platform::localTime();
    char stamp[64];
    std::snprintf(stamp, sizeof stamp, "%d/%d/%d   %d:%d:%d: ", now.day, now.month, now.year, now.hour, now.minute,
                  now.second);
    mLogBuffer += stamp;
    mLogBuffer += message;
    mLogBuffer += '\n';
    if (mLogBuffer.size() >= 512)
        flushLog();
}

void Engine::flushLog() {
    // Writing the file logs a line itself; the guard keeps that from recursing.
    if (mLogBusy || mLogBuffer.empty())
        return;
    mLogBusy = true;
    writeFile("log.txt", mLogBuffer, WriteAppend, true);
    mLogBuffer.clear();
    mLogBusy = false;
}

std::int32_t secondsOfDay() {
    platform::LocalTime now = platform::localTime();
    return (now.hour * 60 + now.minute) * 60 + now.second;
}

void Engine::onDropFiles(const std::string& droppedPath) {
    // Dropped files go to the editor, which comes with the developer tools.
    if (!editorScene() || mCurrentScene != editorScene())
        return;
    (void)droppedPath;
}
