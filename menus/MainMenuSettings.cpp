// The main menu's settings page, its reset confirmation and restart notice: volumes that change
// at once, fullscreen, post-processing and vertical sync, each written to "config.cfg" at once;
// deleting the saved progress; the way to the touch calibration.
#include "audio/AudioSettings.h"
#include "audio/Sound.h"
#include "core/Engine.h"
#include "data/GlobalData.h"
#include "menus/CachedSounds.h"
#include "menus/MainMenu.h"
#include "menus/MenuLayout.h"
#include "platform/FileSystem.h"
#include "platform/NativeWindow.h"
#include "platform/audio/Fmod.h"
#include "scene/GameUIButton.h"
#include "scene/GameUISlider.h"

#include <algorithm>
#include <cstdio>
#include <string>

namespace {

using menulayout::characters;
using menulayout::global;

// The leading space belongs to the label. The page is built, switched and compared through this
// one function, so refreshSwitchLabels finds a difference only when the state itself differs.
const char* onOff(bool on) {
    return on ? " On" : " Off";
}

const char* trueFalse(bool on) {
    return on ? "true" : "false";
}

// The value 0.5 becomes "0.500000". snprintf stops at the buffer's size, so a longer number would
// be cut short instead of written past its end.
std::string sixDecimals(float value) {
    char text[32];
    std::snprintf(text, sizeof text, "%f", static_cast<double>(value));
    return text;
}

// Both volume handlers call this first, so moving a slider also lifts a mute on the master group.
// Without an FMOD system or a master group it does nothing.
void unmuteMaster() {
    FMOD::ChannelGroup* master = nullptr;
    if (gAudioSettings.mFmodSystem && gAudioSettings.mFmodSystem->getMasterChannelGroup(&master) == FMOD::FMOD_OK &&
        master)
        master->setMute(false);
}

const char* const kResetQuestion = "Reset Saved Data?";

} // namespace

// The order of the buttons and sliders is a contract with settingsButton: Back is 0, the sliders
// are 1 and 2, then come fullscreen 3, post-processing 4 and vertical sync 5. Another widget added
// before the switches would make their handlers reject every press, because the sender would no
// longer match.
void MainMenu::buildSettingsPage() {
    const float bx = global("MainMenu_BG_X");
    const float oy = global("MainMenu_OTHER_Y");
    const float th = global("MainMenu_MenuTxt_Height");
    const float s = mButtonScale * global("MainMenu_OTHER_Width");
    // Rows count downwards from y0 in steps of 3.5 s. Row 6, the last, lies at oy + 10 s - 21 s =
    // oy - 11 s, which leaves room for Back at oy - 17 s.
    const float y0 = oy + 10 * s;
    const float row = 3.5f * s;
    // Width and left shift both grow with the text's length: "Music:" has 6 characters, so it gets
    // width 60 and moves 5 * 6 = 30 left of bx. The trailing space in "FullScreen: " counts as a
    // character too.
    auto rowText = [&](const char* text, float shift, int index) {
        const float n = characters(text);
        addText(mSettingsWindow, 10 * n, 0.5f * th, bx - shift * n, y0 - row * static_cast<float>(index), text);
    };
    auto rowButton = [&](const char* label, float x, int index, std::int32_t buttonId) {
        addButton(mSettingsWindow, s, s, x, y0 - row * static_cast<float>(index), label, 5, buttonId, Vector2(),
                  Vector2(18 * characters(label), 0.9f * th));
    };

    addText(mSettingsWindow, 15 * characters("Settings"), 0.5f * th, bx - 0.5f * characters("Settings"), oy + 17 * s,
            "Settings");
    addButton(mSettingsWindow, s, s, bx, oy - 17 * s, "Back", 5, 0, Vector2(), Vector2(30 * characters("Back"), th));

    rowText("SoundEffect:", 7.5f, 0);
    mSfxSlider = mSettingsWindow.addObject<GameUISlider>(4 * s, s, bx + 235 - 6.5f * s, y0);
    // The slider starts at the volume in use, so opening the page does not show a position that
    // contradicts what is heard.
    mSfxSlider->mValue = gAudioSettings.mSfxVolume;
    rowText("Music:", 5.0f, 1);
    mMusicSlider = mSettingsWindow.addObject<GameUISlider>(4 * s, s, bx + 235 - 6.5f * s, y0 - row);
    mMusicSlider->mValue = gAudioSettings.mMusicVolume;

    rowText("FullScreen: ", 6.5f, 2);
    // Without an engine the label reads " Off", and onFullscreenToggled ignores the press.
    rowButton(onOff(gEngine && gEngine->mFullscreen), bx + 6 * s, 2, 14);
    rowText("Post-Processing Effect: ", 8.2f, 3);
    rowButton(onOff(mPostProcessingSetting), bx + 6 * s, 3, 16);
    rowText("V-Sync Effect: ", 7.0f, 4);
    rowButton(onOff(mVsyncSetting), bx + 6 * s, 4, 17);
    rowButton("Reset Saved Data", bx - 0.5f * characters("Reset Saved Data"), 5, 19);
    rowButton("Touch Calibration", bx - 0.5f * characters("Touch Calibration"), 6, 35);
}

// "Yes" must stay the first widget and "No" the second: onResetConfirmed accepts only the window's
// front object, and onResetPressed preselects index 1.
void MainMenu::buildResetPage() {
    const float qx = global("PauseMenu_QuitMenu_X"), qy = global("PauseMenu_QuitMenu_Y");
    // Button size and gaps are all multiples of u, so the whole question scales with the quit
    // window's configured width.
    const float u = 0.055f * global("PauseMenu_QuitMenu_Width");
    const float n = characters(kResetQuestion);
    mResetText = addText(mResetWindow, 7.5f * n, 1.5f * n, qx, qy + 3 * u, kResetQuestion);
    addButton(mResetWindow, u, u, qx - 8 * u, qy - 2 * u, "Yes", 4, 18, Vector2(), Vector2())
        ->placeLabelBeside(1.3f * u, 1.1f * u);
    addButton(mResetWindow, u, u, qx + 3 * u, qy - 2 * u, "No", 7, 10, Vector2(), Vector2())
        ->placeLabelBeside(1.3f * u, 1.1f * u);
}

void MainMenu::buildRestartNoticePage() {
    const float qx = global("PauseMenu_QuitMenu_X"), qy = global("PauseMenu_QuitMenu_Y");
    const float tx = global("MainMenu_MenuTxt_X"), ty = global("MainMenu_MenuTxt_Y");
    const float th = global("MainMenu_MenuTxt_Height");
    const float s = mButtonScale * global("PauseMenu_QuitMenu_Width");
    const char* notice = "This requires restarting the game.";
    addText(mRestartNoticeWindow, 7.5f * characters(notice), 0.25f * th, qx, qy + 6 * s, notice);
    // The word centred under the notice (the button's own place lies tx left of its word).
    addButton(mRestartNoticeWindow, 2 * s, 2 * s, qx - tx, qy - 4 * s, "Okay", 5, 10, Vector2(tx, ty),
              Vector2(25 * characters("Okay"), th));
}

void MainMenu::refreshSwitchLabels() {
    // Each switch names the state it stands for, also when something else changed it (F1).
    const bool states[] = {gEngine && gEngine->mFullscreen, mPostProcessingSetting, mVsyncSetting};
    // Entry i of states belongs to the widget at position 3 + i, so the array has to keep the
    // page's order. A label that already matches is left alone.
    for (std::size_t i = 0; i < std::size(states); ++i)
        if (GameUIButton* button = settingsButton(3 + i); button && button->mLabel.text() != onOff(states[i]))
            button->setLabel(onOff(states[i]));
}

// Gives null for a position past the end and for a widget that is no button, such as the slider at
// 1. Callers therefore compare or test the result before they use it.
GameUIButton* MainMenu::settingsButton(std::size_t position) {
    if (position >= mSettingsWindow.mObjects.size())
        return nullptr;
    return dynamic_cast<GameUIButton*>(mSettingsWindow.mObjects[position]);
}

// The new kind volume must already be stored in gAudioSettings. Each sound is handed its own
// unchanged mVolume, so that setVolume works out the loudness again from both.
void MainMenu::reapplyVolumes(bool music) {
    forEachCachedSound([music](SoundBase& sound) {
        // A sound not loaded yet keeps its own volume: giving it 0 silenced it for the run.
        if (sound.mIsMusic == music && sound.mLoaded)
            sound.setVolume(sound.mVolume);
    });
}

void MainMenu::onSfxVolumeChanged(Event event) {
    unmuteMaster();
    // A value outside the range is pulled to its nearest end, so 1.2 is stored as 1. This has to
    // come before reapplyVolumes, which would otherwise apply the old volume.
    gAudioSettings.mSfxVolume = std::clamp(event.sliderChanged.value, 0.0f, 1.0f);
    reapplyVolumes(false);
}

void MainMenu::onMusicVolumeChanged(Event event) {
    unmuteMaster();
    gAudioSettings.mMusicVolume = std::clamp(event.sliderChanged.value, 0.0f, 1.0f);
    reapplyVolumes(true);
}

// Changing the volume and saving it are separate: onSfxVolumeChanged makes the new value audible,
// and the config is written only once the slider is let go.
void MainMenu::saveSfxVolume(Event event) {
    if (event.sliderReleased.released)
        Engine::setConfigValue("sfxvolume", sixDecimals(event.sliderReleased.value));
}

void MainMenu::saveMusicVolume(Event event) {
    if (event.sliderReleased.released)
        Engine::setConfigValue("musicvolume", sixDecimals(event.sliderReleased.value));
}

// Both the id and the sender have to match, and mActionTaken lets only one switch act in a frame,
// so a press delivered twice cannot turn the setting on and straight off again.
void MainMenu::onFullscreenToggled(Event event) {
    GameUIButton* button = settingsButton(3);
    if (event.gameUIButton.id != 14 || event.gameUIButton.sender != button || mActionTaken || !gEngine)
        return;
    // Read before toggleFullscreen runs, so the label and the config both get the state being
    // switched to.
    const bool on = !gEngine->mFullscreen;
    button->setLabel(onOff(on));
    Engine::setConfigValue("fullscreen", trueFalse(on));
    gEngine->toggleFullscreen();
    mActionTaken = true;
}

void MainMenu::onPostProcessingToggled(Event event) {
    GameUIButton* button = settingsButton(4);
    if (event.gameUIButton.id != 16 || event.gameUIButton.sender != button || mActionTaken)
        return;
    // The running pass stays as it is until a restart; the setting switches each press.
    mPostProcessingSetting = !mPostProcessingSetting;
    button->setLabel(onOff(mPostProcessingSetting));
    Engine::setConfigValue("postprocessing", trueFalse(mPostProcessingSetting));
    mActionTaken = true;
    // Another page is only asked for here; the settings widgets stay bound until the next update.
    openPage(PageRestartNotice);
}

void MainMenu::onVsyncToggled(Event event) {
    GameUIButton* button = settingsButton(5);
    if (event.gameUIButton.id != 17 || event.gameUIButton.sender != button || mActionTaken)
        return;
    mVsyncSetting = !mVsyncSetting;
    button->setLabel(onOff(mVsyncSetting));
    Engine::setConfigValue("vsync", trueFalse(mVsyncSetting));
    // An interval of 1 makes each buffer swap wait for a vertical blank, 0 does not wait. It takes
    // effect at once, although the restart notice follows.
    platform::setSwapInterval(mVsyncSetting ? 1 : 0);
    if (gEngine)
        gEngine->mVsync = mVsyncSetting;  // the swap interval has changed already
    mActionTaken = true;
    openPage(PageRestartNotice);
}

void MainMenu::onResetPressed(Event event) {
    if (event.gameUIButton.id != 19)
        return;
    // An earlier failed attempt may have left "Could not delete!" in this text, so the question is
    // put back before the page shows.
    if (mResetText)
        mResetText->setText(kResetQuestion);
    // The question deletes progress: it starts on "No", so two quick Enters do not wipe it.
    mPageSelections[selectionSlot(PageReset)] = 1;
    openPage(PageReset);
}

// Only the "Yes" button of the reset window passes the checks. On success the player returns to
// the settings page; on failure the reset window stays open with the reason.
void MainMenu::onResetConfirmed(Event event) {
    if (event.gameUIButton.id != 18 || mResetWindow.mObjects.empty() ||
        event.gameUIButton.sender != mResetWindow.mObjects.front() || mActionTaken || !gEngine)
        return;
    // Set before the deletion is tried, so the failing path also blocks a second attempt in the
    // same frame.
    mActionTaken = true;
    UserData& save = gEngine->mUserData;
    save.deleteSave();
    // A save file still there was not deleted: say so instead of returning as if it were.
    if (const std::string& path = save.getSavePath(); !path.empty() && platform::pathExists(path)) {
        std::printf("Saved data could not be deleted: %s\n", path.c_str());
        if (mResetText)
            mResetText->setText("Could not delete!");
        return;
    }
    mResetWindow.isVisible = false;
    openPage(PageSettings);
}

// Only names the scene to go to next; the switch itself is left to the engine.
void MainMenu::onTouchCalibrationPressed(Event event) {
    if (event.gameUIButton.id == 35 && gEngine)
        gEngine->mNextScene = gEngine->mTouchCalibrationScene;
}
