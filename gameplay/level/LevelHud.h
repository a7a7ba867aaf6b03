// The level's HUD: the four icons in the bottom-right corner (undo, hint, restart, pause) with
// their hover, click and the undo icon's deadlock pulse; the undo prompt that fades in while the
// level is deadlocked; and the paged hint window with the level's hint pictures. The level
// scene holds one, drives its hooks from its own and forwards its keys.
#pragma once
#include "core/Observer.h"
#include "graphics/PictureSet.h"
#include "scene/GameUIWindow.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class GridScene;
class Sound;
class Sprite;

class LevelHud : public Observer {
public:
    // The GlobalData keys of the level's hint pictures, first to newest.
    static std::vector<std::string> hintPageKeys(std::int32_t levelNumber);
    static bool hasHints(std::int32_t levelNumber);  // a page of its own, not the empty one
    // The level number from its name ("004" is 4); 0 when the name is not a number.
    static std::int32_t levelNumber(const std::string& levelName);
    // The four icon images for the keyboard or the gamepad, in the order hint, pause, restart, undo.
    static std::vector<std::string> iconImages(bool gamepad);
    // "Press B to undo." with a gamepad, "Tap Z to undo." without.
    static const char* undoPrompt(bool gamepad);

    // The hint window from its GlobalData layout; nothing is loaded yet.
    LevelHud();
    // Stops, then deletes the prompt, the dimmer and the hint pages.
    ~LevelHud() override;
    LevelHud(const LevelHud&) = delete;
    LevelHud& operator=(const LevelHud&) = delete;

    // Icons, undo prompt, hint window and pages, pointer sounds (the level's load).
    void load(GridScene& level);
    // Starts the hint window (the level's enter); stop undoes it and its subscriptions.
    void start();
    void stop();
    // The icon images follow the gamepad's connection (first in every level update).
    void updateHudIcons();
    // The pointer pass over the icons; the hint window's pass while it shows; the prompt's text
    // when the gamepad came or went in this frame. `iconsActive`: the HUD is enabled and the
    // level-complete window hidden.
    void update(bool iconsActive);
    // The prompt while deadlocked, the icons when `iconsShown`, the hint window when it shows.
    void render(bool iconsShown);
    // Left/Right/A/D turn pages while the window shows; 'T' toggles (opening only when
    // `hudUsable`); a left-button release outside the open window closes it. Answers whether
    // the key was used.
    bool onKey(std::int32_t code, std::int32_t status, bool hudUsable);
    void toggleHintMenu();
    bool isHintMenuVisible() const { return mHintWindow.visible; }
    // Fully transparent again (a reset without a firing detector, a restart).
    void hideUndoPrompt();
    // The corner the icons take on the 1280 x 720 virtual screen, the undo icon's pulse
    // included, as (left, bottom, right, top); the level keeps its board out of it.
    static Vector4 iconArea();

    // Opens on the newest page; arrows and counter as the page count says.
    void setPages(std::int32_t levelNumber);
    void nextHintPage();
    void previousHintPage();

    void onHintMenuOpened(Event event);
    void onHintMenuClosed(Event event);
    void onNextHintPressed(Event event);
    void onPreviousHintPressed(Event event);

    std::vector<std::string> mPageKeys;
    std::int32_t mHintPageIndex = 0;
    bool mShowNextHint = false;
    bool mShowPreviousHint = false;
    std::string mCounterText = "1 / 1";
    bool mNoHints = false;            // "No hints available." shows (a level without pages)

    bool mHudGamepadIcons = false;    // the icons show the gamepad images
    bool mHintOpened = false;         // the window finished opening
    GameUIWindow mHintWindow;
    std::shared_ptr<Sprite> mHintIcon, mPauseIcon, mRestartIcon, mUndoIcon;
    Sprite* mUndoText = nullptr;      // owned: the undo prompt, alpha 0 while hidden
    Sprite* mHintPage = nullptr;      // the page shown, one of mHintPages
    std::vector<Sprite*> mHintPages;  // owned
    // Each page's picture, held only while its page shows in the window (up to eight pictures of
    // 2.8 MB a level, seen now and then).
    std::vector<PictureSet> mHintPictures;
    Sprite* mDimmer = nullptr;        // owned: behind the open window
    Sprite* mUndoBacking = nullptr;   // owned: the dark plate that keeps the prompt readable

private:
    void refreshCounter();
    void showPage();
    void buildHintMenu();
    void buildHintPages();
    void renderUndoPrompt(bool gamepad);
    // The prompt where it covers none of the board if the window has room for that.
    void placeUndoPrompt();
    void updateIcon(Sprite& icon, std::int32_t which, bool deadlocked);
    void clickIcon(std::int32_t which);
    void updateHintWindow();
    // Brings back the shown page's picture while the window shows; lets go of the others.
    void holdHintPictures();
    void setPlayerInput(bool enabled);

    GridScene* mLevel = nullptr;
    std::shared_ptr<Sound> mHoverSound, mClickSound;
    bool mBackgroundSubscribed = false;
    bool mArrowsSubscribed = false;
    bool mPromptGamepad = false;      // the prompt's text was written for a gamepad
};
