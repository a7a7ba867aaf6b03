// "config.cfg": read once at start-up, rewritten one key at a time; and the engine's own keys.
#include "audio/AudioSettings.h"
#include "core/ConfigText.h"
#include "core/Engine.h"
#include "core/Files.h"
#include "core/GameHooks.h"
#include "core/Input.h"
#include "core/Window.h"
#include "audio/Sound.h"
#include "platform/FileSystem.h"
#include "platform/Keys.h"
#include "platform/NativeWindow.h"
#include "scene/Scene.h"

#include <algorithm>
#include <cstdio>
#include <iterator>
#include <string_view>

namespace {

// Reads the settings text into the engine's members, the audio volumes and the window's size,
// writes single settings back, and answers key releases. Loading and saving share one reader,
// which tells a missing file (empty text) from an unreadable one (failure): loading falls back to
// defaults, saving gives up. The number helpers return nothing for an absent or unusable value, so
// each member keeps what it held. Key releases go from mouse buttons to Escape to F1, and what
// none of these takes reaches the game's hooks.
const char* const kConfigFile = "config.cfg";

// The settings text; false when the file exists but cannot be read, so that nobody writes
// one key over settings they could not see.
bool readConfigText(std::string& text) {
    text.clear();
    const std::string path = (gEngine ? gEngine->getGameDir() : std::string()) + kConfigFile;
    // A missing file counts as success with empty text, so a first save can create it.
    if (!platform::pathExists(path))
        return true;
    platform::FileHandle file;
    std::int64_t size = 0;
    if (!file.openRead(path) || !file.size(size))
        return false;
    text.resize(static_cast<std::size_t>(size));
    // An empty file is a success too, without a read; a failed read may leave text half filled,
    // which is why loadConfig clears it again.
    return size == 0 || file.readAll(text.data(), text.size());
}

void reportBadValue(const std::string& key, const std::string& value) {
    std::printf("config.cfg: '%s%s' is not a usable number; keeping the default\n", key.c_str(),
                messageQuote(value).c_str());
}

// Absent and unusable both come back as nullopt, but only the unusable value is reported.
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
    // Checked as a long, before the cast to int can cut anything off: 16384 passes, 0 and 16385
    // are refused.
    if (!number || *number <= 0 || *number > 16384) {
        reportBadValue(key, *value);
        return std::nullopt;
    }
    return static_cast<int>(*number);
}

// Lines that hold no setting's "key=" anywhere (keys are found anywhere in the text) are named in
// one line: a damaged or mistyped file used to change nothing without a word.
void reportUnknownLines(const std::string& text) {
    // A key newly read in loadConfig belongs here as well, or its line is reported as holding no
    // setting.
    static const char* const known[] = {"fullscreen=", "width=",         "height=",    "sfxvolume=",
                                        "musicvolume=", "vsync=",        "postprocessing=", "touchXComp=",
                                        "touchYComp=", "debug=",         "debugdraw=", "cheats=",
                                        "editor=",     "inputrecording=", "inputrecordingfile=", "presentationmode="};
    std::size_t unknown = 0, first = 0, number = 0;
    std::string firstLine;
    // With "width=800\n\nfoo\n" the lines are 1 known, 2 blank, 3 unknown, so the report says one
    // line, the first being 3. The final line feed leaves start at text.size(), so no empty fourth
    // line is counted.
    for (std::size_t start = 0; start < text.size();) {
        std::size_t end = text.find('\n', start);
        if (end == std::string::npos)
            end = text.size();
        std::string_view line(text.data() + start, end - start);
        start = end + 1;
        // Counted before blank lines are skipped, so the number matches what a text editor shows.
        ++number;
        if (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        if (line.find_first_not_of(" \t") == std::string_view::npos)
            continue;
        if (std::any_of(std::begin(known), std::end(known),
                        [line](const char* key) { return line.find(key) != std::string_view::npos; }))
            continue;
        if (++unknown == 1) {
            first = number;
            firstLine = std::string(line);
        }
    }
    if (unknown > 0)
        std::printf("config.cfg: %zu line(s) hold no setting and change nothing, the first line %zu: '%s'\n", unknown,
                    first, messageQuote(firstLine).c_str());
}

} // namespace

void Engine::loadConfig() {
    std::string text;
    if (!readConfigText(text)) {
        std::printf("config.cfg could not be read; using the default settings\n");
        text.clear();
    }
    // These two are reset on every load, while cheats, editor and presentation mode are only ever
    // switched on below.
    mDebug = false;
    mDebugDraw = false;
    reportUnknownLines(text);

    if (config::contains(text, "fullscreen=true")) {
        enterFullscreen();
    } else {
        std::optional<int> width = sizeSetting(text, "width=");
        std::optional<int> height = sizeSetting(text, "height=");
        // Both sizes are needed: a width alone, or one beside a refused height, leaves the window
        // as it is.
        if (width && height) {
            int screenWidth = 0, screenHeight = 0, x = 0, y = 0;
            platform::getScreenSize(screenWidth, screenHeight);
            // Kept for the message, since fitToScreen overwrites the sizes in place.
            const int askedWidth = *width, askedHeight = *height;
            if (fitToScreen(*width, *height, screenWidth, screenHeight))
                std::printf("config.cfg: a %d x %d window does not fit the %d x %d screen; it opens at %d x %d\n",
                            askedWidth, askedHeight, screenWidth, screenHeight, *width, *height);
            // Placed after the fitting, because the position depends on the final size.
            windowedPlace(*width, *height, screenWidth, screenHeight, x, y);
            platform::moveWindow(x, y, *width, *height);
            platform::showWindow();
            if (mWindow)
                mWindow->onResize();
            // The members take the fitted size, not the one asked for in the file.
            mWidth = *width;
            mHeight = *height;
        }
    }
    // Out-of-range volumes are pulled in, not refused: 1.5 becomes 1 and -0.2 becomes 0.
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
    // Unlike the switches around it, this one follows the file both ways: without "vsync=true" it
    // is off.
    mVsync = config::contains(text, "vsync=true");
    platform::setSwapInterval(mVsync ? 1 : 0);
    if (config::contains(text, "editor=true"))
        mEditorAllowed = true;
    // With neither text present the current value stays; with both, true wins.
    if (config::contains(text, "postprocessing=true"))
        mPostProcessing = true;
    else if (config::contains(text, "postprocessing=false"))
        mPostProcessing = false;
    // The check keeps a second load from making a second recorder over the first.
    if (config::contains(text, "inputrecording=true") && !mInputRecorder)
        gameHooks().createInputRecorder(*this);
    if (config::contains(text, "presentationmode=true"))
        mPresentationMode = true;
    // Only a real carriage return before the line feed is dropped; with plain line feeds the
    // value keeps its last character.
    if (std::optional<std::string> file = config::findLineValue(text, "inputrecordingfile="); file && !file->empty())
        mRecordingFile = *file;
    loadTunables();
}

// Rereads the file and changes one key in its text, so the other settings survive. The running
// engine's members are not touched.
void Engine::setConfigValue(const std::string& key, const std::string& value) {
    std::string text;
    if (!readConfigText(text)) {
        std::printf("config.cfg could not be read; '%s' was not saved\n", key.c_str());
        return;
    }
    replaceFile(kConfigFile, config::withValue(text, key, value), true);
}

void Engine::onInput(Event event) {
    // Acts on release alone, so a key held down triggers its action once.
    if (event.kind != EventKey || event.key.status != KeyReleased)
        return;
    const int code = event.key.code;
    if (code == vk::LeftButton || code == vk::RightButton) {
        // The click animation's end brings the cursor back to idle through onCursorAnimationDone.
        playCursorClick();
        return;
    }
    if (code == vk::Escape) {
        // Tested before mPaused, so while pausing is disallowed Escape does not leave a pause
        // either.
        if (!mPauseAllowed)
            return;
        if (mPaused) {
            // The hook decides what going back means; mPaused is not cleared here.
            gameHooks().pauseBack(*this);
            if (mScrollCloseSound)
                mScrollCloseSound->play(0.0f, false);
            return;
        }
        // Only a scene that can be paused pauses, and only with a pause scene to resume from.
        if (!mCurrentScene || mCurrentScene->closeHintWindow() || !mCurrentScene->allowsEscapePause() ||
            !gameHooks().pauseScene(*this))
            return;
        // Set before the announcement, so a subscriber that reads mPaused while handling the event
        // already sees the pause.
        mPaused = true;
        Event pause(EventPause);
        pause.pause.paused = 1;
        announce(pause);
        if (mScrollOpenSound)
            mScrollOpenSound->play(0.0f, false);
        return;
    }
    // F1 ends here even without debug, so the game's hooks do not receive it.
    if (code == vk::F1) {
        if (mDebug)
            toggleFullscreen();
        return;
    }
    // The game's keys: the input recorder's, the editor's and the level jumps.
    gameHooks().onKey(*this, code);
}
