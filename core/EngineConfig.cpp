// "config.cfg": read once at start-up, rewritten one key at a time; and the engine's own keys.
#include "audio/AudioSettings.h"
#include "core/ConfigText.h"
#include "core/Engine.h"
#include "core/Files.h"
#include "core/Input.h"
#include "core/Window.h"
#include "audio/Sound.h"
#include "debug/InputRecorder.h"
#include "editor/Editor.h"
#include "menus/MainMenu.h"
#include "menus/PauseScene.h"
#include "platform/audio/Fmod.h"
#include "platform/FileSystem.h"
#include "platform/Keys.h"
#include "platform/NativeWindow.h"

#include <algorithm>
#include <cstdio>

namespace {

const char* const kConfigFile = "config.cfg";

// The settings text; false when the file exists but cannot be read, so that nobody writes
// one key over settings they could not see.
bool readConfigText(std::string& text) {
    text.clear();
    const std::string path = (gEngine ? gEngine->getGameDir() : std::string()) + kConfigFile;
    if (!platform::pathExists(path))
        return true;
    platform::FileHandle file;
    std::int64_t size = 0;
    if (!file.openRead(path) || !file.size(size))
        return false;
    text.resize(static_cast<std::size_t>(size));
    return size == 0 || file.readAll(text.data(), text.size());
}

void reportBadValue(const std::string& key, const std::string& value) {
    // A long value is cut: one line, not a screenful.
    std::printf("config.cfg: '%s%.80s%s' is not a usable number; keeping the default\n", key.c_str(), value.c_str(),
                value.size() > 80 ? "..." : "");
}

std::optional<float> floatSetting(const std::string& text, const std::string& key) {
    std::optional<std::string> value = config::findValue(text, key);
    if (!value)
        return std::nullopt;
    std::optional<float> number = config::parseLeadingFloat(*value);
    if (!number)
        reportBadValue(key, *value);
    return number;
}

// Window sizes: a positive number no larger than any screen.
std::optional<int> sizeSetting(const std::string& text, const std::string& key) {
    std::optional<std::string> value = config::findValue(text, key);
    if (!value)
        return std::nullopt;
    std::optional<long> number = config::parseLeadingInteger(*value);
    if (!number || *number <= 0 || *number > 16384) {
        reportBadValue(key, *value);
        return std::nullopt;
    }
    return static_cast<int>(*number);
}

} // namespace

void Engine::loadConfig() {
    std::string text;
    if (!readConfigText(text)) {
        std::printf("config.cfg could not be read; using the default settings\n");
        text.clear();
    }
    mDebug = false;
    mDebugDraw = false;

    if (config::contains(text, "fullscreen=true")) {
        enterFullscreen();
    } else {
        std::optional<int> width = sizeSetting(text, "width=");
        std::optional<int> height = sizeSetting(text, "height=");
        if (width && height) {
            int screenWidth = 0, screenHeight = 0, x = 0, y = 0;
            platform::getScreenSize(screenWidth, screenHeight);
            const int askedWidth = *width, askedHeight = *height;
            if (fitToScreen(*width, *height, screenWidth, screenHeight))
                std::printf("config.cfg: a %d x %d window does not fit the %d x %d screen; it opens at %d x %d\n",
                            askedWidth, askedHeight, screenWidth, screenHeight, *width, *height);
            windowedPlace(*width, *height, screenWidth, screenHeight, x, y);
            platform::moveWindow(x, y, *width, *height);
            platform::showWindow();
            if (mWindow)
                mWindow->onResize();
            mWidth = *width;
            mHeight = *height;
        }
    }
    if (std::optional<float> volume = floatSetting(text, "sfxvolume="))
        gAudioSettings.mSfxVolume = std::clamp(*volume, 0.0f, 1.0f);
    if (std::optional<float> compensation = floatSetting(text, "touchYComp="))
        mTouchYComp = *compensation;
    if (std::optional<float> compensation = floatSetting(text, "touchXComp="))
        mTouchXComp = *compensation;
    if (std::optional<float> volume = floatSetting(text, "musicvolume="))
        gAudioSettings.mMusicVolume = std::clamp(*volume, 0.0f, 1.0f);
    if (config::contains(text, "debug=true"))
        mDebug = true;
    if (config::contains(text, "cheats=true"))
        mCheats = true;
    if (config::contains(text, "debugdraw=true"))
        mDebugDraw = true;
    mVsync = config::contains(text, "vsync=true");
    platform::setSwapInterval(mVsync ? 1 : 0);
    if (config::contains(text, "editor=true"))
        mEditorAllowed = true;
    if (config::contains(text, "postprocessing=true"))
        mPostProcessing = true;
    else if (config::contains(text, "postprocessing=false"))
        mPostProcessing = false;
    if (config::contains(text, "inputrecording=true") && !mInputRecorder)
        mInputRecorder = new InputRecorder();
    if (config::contains(text, "presentationmode=true"))
        mPresentationMode = true;
    // Only a real carriage return before the line feed is dropped; with plain line feeds the
    // value keeps its last character.
    if (std::optional<std::string> file = config::findLineValue(text, "inputrecordingfile="); file && !file->empty())
        mRecordingFile = *file;
    loadTunables();
}

void Engine::setConfigValue(const std::string& key, const std::string& value) {
    std::string text;
    if (!readConfigText(text)) {
        std::printf("config.cfg could not be read; '%s' was not saved\n", key.c_str());
        return;
    }
    replaceFile(kConfigFile, config::withValue(text, key, value), true);
}

void Engine::openEditor(bool importScene) {
    mSceneBeforeEditor = mCurrentScene;
    if (!mEditor)
        mEditor = new Editor();
    if (auto* menu = dynamic_cast<MainMenu*>(mMainMenu))
        if (std::shared_ptr<Sound> music = menu->getMusic(); music && music->mChannel)
            music->mChannel->stop();
    mNextScene = mEditor;
    if (importScene)
        mEditor->openScene(mSceneBeforeEditor);
}

void Engine::onInput(Event event) {
    if (event.kind != EventKey || event.key.status != KeyReleased)
        return;
    const int code = event.key.code;
    const bool shiftHeld = gInput.isHeld(vk::Shift);
    if (code == vk::LeftButton || code == vk::RightButton) {
        playCursorClick();
        return;
    }
    if (code == vk::Escape) {
        if (!mPauseAllowed)
            return;
        if (mPaused) {
            if (mPauseScene)
                mPauseScene->back();
            if (mScrollCloseSound)
                mScrollCloseSound->play(0.0f, false);
            return;
        }
        // Only a scene that can be paused pauses, and only with a pause scene to resume from.
        if (!mCurrentScene || mCurrentScene->closeHintWindow() || !mCurrentScene->allowsEscapePause() || !mPauseScene)
            return;
        mPaused = true;
        Event pause(EventPause);
        pause.pause.paused = 1;
        announce(pause);
        if (mScrollOpenSound)
            mScrollOpenSound->play(0.0f, false);
        return;
    }
    if (code == vk::F1) {
        if (mDebug)
            toggleFullscreen();
        return;
    }
    if (onRecorderKey(code))
        return;
    if (code == vk::F1 + 10) {  // F11
        if (mEditorAllowed && mCurrentScene != editorScene()) {
            // A paused level is left as a running one: the pause closes first, else the editor
            // sat under the pause menu, neither updated nor answering Escape.
            endPauseForLevelLoad();
            openEditor(gInput.isHeld(vk::Control));
        }
        else if (mSceneBeforeEditor)
            mNextScene = mSceneBeforeEditor;
        return;
    }
    if (shiftHeld && mCurrentScene != editorScene()) {
        static const struct {
            int key;
            const char* level;
        } kLevelKeys[] = {
            {'1', "001"}, {'2', "002"}, {'3', "003"}, {'4', "014"}, {'5', "013"}, {'6', "014"},
            {'7', "018"}, {'8', "008"}, {'9', "009"}, {'0', "010"}, {'P', "011"},
        };
        for (const auto& entry : kLevelKeys)
            if (entry.key == code) {
                loadLevel(entry.level);
                return;
            }
    }
}
