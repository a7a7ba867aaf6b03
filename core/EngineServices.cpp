// The small services of the engine that the rest of the game calls.
#include "core/Engine.h"

#include "audio/Sound.h"
#include "core/Files.h"
#include "core/GameHooks.h"
#include "platform/audio/Fmod.h"
#include "core/Window.h"
#include "data/GlobalData.h"
#include "platform/Clock.h"
#include "platform/NativeWindow.h"

#include <algorithm>
#include <cstdio>

void Engine::loadTunables() {
    loadGlobalData("assets/data/GlobalData.arc");
}

// Lifts a running pause without asking mPauseAllowed. The flag is cleared before the event goes
// out, so a handler that checks it during delivery already finds the game unpaused.
void Engine::endPauseForLevelLoad() {
    if (!mPaused)
        return;
    mPaused = false;
    Event event(EventPause);
    event.pause.paused = 0;
    announce(event);
}

void Engine::loadLevel(const std::string& name) {
    // A name from data (a goal, the save) that would leave the levels folder is never opened.
    if (!isSafeFileName(name)) {
        std::printf("Level not loaded: the name \"%s\" is not a level name\n", messageQuote(name).c_str());
        return;
    }
    // The pause ends even when the hook then returns null; in that case mNextScene keeps its
    // earlier value.
    endPauseForLevelLoad();
    if (Scene* loader = gameHooks().makeLevelLoader(*this, name))
        mNextScene = loader;
}

// Spare room sets the corner, held within 0 to 256 on each axis: an 800-wide window gets x = 256
// on a 1920-wide screen and 200 on a 1000-wide one; a window larger than the screen starts at 0.
void Engine::windowedPlace(int width, int height, int screenWidth, int screenHeight, int& x, int& y) {
    x = std::clamp(screenWidth - width, 0, 256);
    y = std::clamp(screenHeight - height, 0, 256);
}

bool Engine::fitToScreen(int& width, int& height, int screenWidth, int screenHeight) {
    if (screenWidth <= 0 || screenHeight <= 0 || (width <= screenWidth && height <= screenHeight))
        return false;
    // The tighter side decides; the other keeps the aspect (rounded down, at least one pixel).
    if (static_cast<long long>(width) * screenHeight >= static_cast<long long>(height) * screenWidth) {
        // 1600x1200 on 1280x1024 comes here, as 1638400 >= 1536000, and becomes 1280x960. The
        // height is worked out first because it divides by the old width.
        height = std::max(1, static_cast<int>(static_cast<long long>(height) * screenWidth / width));
        width = screenWidth;
    } else {
        width = std::max(1, static_cast<int>(static_cast<long long>(width) * screenHeight / height));
        height = screenHeight;
    }
    return true;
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
        // One call may not bring the returned count across zero, so it repeats until it does; the
        // mCursorShown check above keeps repeated requests from moving the count further.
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
    // The window is placed only after fullscreen is left, and onResize runs last, once the
    // windowed size is set.
    if (!mFullscreen) {
        int screenWidth = 0, screenHeight = 0, x = 0, y = 0;
        platform::getScreenSize(screenWidth, screenHeight);
        windowedPlace(mWidth, mHeight, screenWidth, screenHeight, x, y);
        platform::moveWindow(x, y, mWidth, mHeight);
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
    // Lines gather in memory up to 512 bytes, so shorter text waits for a later line or a direct
    // flushLog call.
    if (mLogBuffer.size() >= 512)
        flushLog();
}

void Engine::flushLog() {
    // Writing the file logs a line itself; the guard keeps that from recursing.
    if (mLogBusy || mLogBuffer.empty())
        return;
    mLogBusy = true;
    writeFile("log.txt", mLogBuffer, WriteAppend, true);
    // Clearing also drops the success line that writeFile logged into this same buffer; otherwise
    // each flush would leave a line for the next.
    mLogBuffer.clear();
    mLogBusy = false;
}

// Local time counted from midnight: 13:05:09 gives (13 * 60 + 5) * 60 + 9 = 47109.
std::int32_t secondsOfDay() {
    platform::LocalTime now = platform::localTime();
    return (now.hour * 60 + now.minute) * 60 + now.second;
}

void Engine::onDropFiles(const std::string& droppedPath) {
    gameHooks().onDropFiles(*this, droppedPath);
}
