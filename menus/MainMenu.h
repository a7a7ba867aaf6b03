// The title screen: an animated backdrop (base picture, mountains, scrolling clouds, the title
// logo and the player character) under a stack of pages built from GameUIWindows: the main
// page with five buttons, how to play, settings, credits, the quit and reset confirmations and
// the restart notice. Keys, the pointer and the gamepad move a selection on the current page;
// a page change takes effect at the next update. Owns the menu music, which other scenes reach
// through getMusic. Made once by the engine at start-up and never left to a switch to delete.
// The settings page's handlers are in MainMenuSettings.cpp.
#pragma once
#include "scene/GameUIWindow.h"
#include "scene/Scene.h"

#include <array>
#include <cstdint>
#include <memory>

class AnimatedSprite;
class GameUIButton;
class GameUISlider;
class Sound;
class Sprite;

enum MainMenuPage : std::int32_t {
    PageMain = 0,
    PageHowToPlay = 1,
    PageSettings = 3,
    PageCredits = 4,
    PageQuit = 5,
    PageReset = 6,
    PageRestartNotice = 7,
};

class MainMenu : public Scene {
public:
    static constexpr const char* kClassName = "MainMenu";

    // Builds the windows, their pages, the sprites and the sounds.
    MainMenu();
    ~MainMenu() override;

    const char* className() const override { return kClassName; }
    // The music plays on (from where it was), the main page shows, the pointer too.
    void enter() override;
    // The music keeps playing into the next scene.
    void exit() override;
    void update() override;
    void render() override;

    std::shared_ptr<Sound> getMusic() const { return mMusic; }

    // Binds the widgets of the page in mPage.
    void switchPage();
    void onInput(Event event);
    // Move the current page's selection, wrapping; nothing on a page without widgets.
    void selectNext();
    void selectPrevious();
    // Escape: one step back (a settings question to the settings page, a page to the main one).
    void goBack();
    // The window of a page and the index of its selection in mPageSelections.
    GameUIWindow* windowOf(MainMenuPage page);
    static std::size_t selectionSlot(MainMenuPage page);

    // Button handlers; each acts only on its own id.
    void onPlayPressed(Event event);
    void onHowToPlayPressed(Event event);
    void onSettingsPressed(Event event);
    void onCreditsPressed(Event event);
    void onQuitPressed(Event event);
    void onQuitConfirmed(Event event);
    void onBackPressed(Event event);
    // Settings (MainMenuSettings.cpp).
    void onSfxVolumeChanged(Event event);
    void onMusicVolumeChanged(Event event);
    void saveSfxVolume(Event event);
    void saveMusicVolume(Event event);
    void onFullscreenToggled(Event event);
    void onPostProcessingToggled(Event event);
    void onVsyncToggled(Event event);
    void onResetPressed(Event event);
    void onResetConfirmed(Event event);
    void onTouchCalibrationPressed(Event event);

    // Shows the page's window and binds the page at the next update.
    void openPage(MainMenuPage page);
    // Every page but the main one hidden; the main page bound at the next update.
    void backToMainPage();
    // "Play Game": the level-select map.
    void goToLevelSelect();

    Sprite* mBaseSprite = nullptr;          // owned
    Sprite* mCloudSprite = nullptr;         // owned; scrolls left, drawn twice side by side
    Sprite* mMountainsSprite = nullptr;     // owned; bobs up and down
    Sprite* mTitleLogoSprite = nullptr;     // owned; drifts
    Sprite* mButtonPlate = nullptr;         // owned; under the main page's buttons
    AnimatedSprite* mCharacterSprite = nullptr;  // owned; "Idle"
    GameUIWindow mMainWindow;
    GameUIWindow mHowToPlayWindow;
    GameUIWindow mSettingsWindow;
    GameUIWindow mCreditsWindow;
    GameUIWindow mQuitWindow;
    GameUIWindow mResetWindow;
    GameUIWindow mRestartNoticeWindow;
    GameUIWindow* mCurrentWindow = nullptr; // the page bound and navigated
    std::shared_ptr<Sound> mMusic;
    float mButtonScale = 0.0f;
    // Selected widget of each page, in the order main, quit, how to play, settings, credits,
    // reset, restart notice (see selectionSlot); kept between visits.
    std::array<std::uint32_t, 7> mPageSelections{0, 1, 0, 0, 0, 0, 0};
    std::uint32_t* mCurrentSelection = nullptr;
    bool mPointerOverButton = false;        // during one update
    MainMenuPage mPage = PageMain;          // the page to bind
    bool mActionTaken = false;              // a settings action ran in this frame
    bool mRebindPending = true;             // the next update binds mPage
    std::shared_ptr<Sound> mSelectSound;
    std::shared_ptr<Sound> mPressSound;
    GameUISlider* mSfxSlider = nullptr;     // owned by mSettingsWindow
    GameUISlider* mMusicSlider = nullptr;
    // What the settings page shows and writes for post-processing and vertical sync. The running
    // pass keeps its state until a restart, but a second press in the same run switches back.
    bool mPostProcessingSetting = true;
    bool mVsyncSetting = false;
    GameUIText* mResetText = nullptr;       // owned by mResetWindow; says so when a reset failed

private:
    void buildMainPage();
    void buildQuitPage();
    void buildHowToPlayPage();
    void buildSettingsPage();
    void buildCreditsPage();
    void buildResetPage();
    void buildRestartNoticePage();
    void buildBackdrop();
    // A button with its label, icon, id, label offset and label scale.
    GameUIButton* addButton(GameUIWindow& window, float width, float height, float x, float y, const char* label,
                            std::int32_t icon, std::int32_t buttonId, Vector2 labelOffset, Vector2 labelScale);
    GameUIText* addText(GameUIWindow& window, float width, float height, float x, float y, const char* text);
    // The settings button at a position of the settings page (fullscreen 3, post-processing 4,
    // vertical sync 5).
    GameUIButton* settingsButton(std::size_t position);
    // The switches' labels from the states they name.
    void refreshSwitchLabels();
    void subscribeButton(std::size_t position, void (MainMenu::*handler)(Event));
    void playSelectSound();
    void playPressSound();
    // Every cached sound of one kind takes its own volume again under the new kind volume.
    static void reapplyVolumes(bool music);

    bool mGamepadWasConnected = false;
    bool mSubscribedSliders = false;
};
