// The level-complete menu of a level scene: the window with the moves against the par, the
// character's victory or failure animation, the best-moves flag in the save data, and the
// next-level, restart, main-menu and quit buttons (the last two confirmed in a second window).
// The level scene holds one, drives its hooks and forwards its keys.
#pragma once
#include "core/Observer.h"
#include "scene/GameUIWindow.h"

#include <cstdint>
#include <string>

class AnimatedSprite;
class GridScene;
class Sprite;

class LevelComplete : public Observer {
public:
    explicit LevelComplete(GridScene& level);
    // Deletes the pictures.
    ~LevelComplete() override;
    LevelComplete(const LevelComplete&) = delete;
    LevelComplete& operator=(const LevelComplete&) = delete;

    // "Moves taken: " + moves + "/" + the par text as stored.
    static std::string movesText(std::int32_t moves, const std::string& parText);
    // The par read as a decimal number; a text that is not one counts as 0 (as a missing par).
    static std::uint32_t parValue(const std::string& parText);
    static bool isWithinPar(std::int32_t moves, const std::string& parText);

    // Window graphics, pictures and the three windows' widgets (the level's load).
    void load();
    // Starts the windows; the first page binds at the next update (the level's enter).
    void start();
    void stop();
    // The goal was reached: the window opens with the moves against the par.
    void show(const std::string& nextLevel);
    bool isShown() const { return mLevelCompleteWindow.visible; }
    // The menu pass (only while shown).
    void update();
    // Dimmer, windows and pictures (only while shown).
    void render();
    // Left/Right/Up/Down/Enter/Space/Escape while shown; answers whether the key was used.
    bool onKey(std::int32_t code, std::int32_t status);
    void selectNextButton(std::int32_t mode);
    void selectPreviousButton(std::int32_t mode);
    // The level restarted: hidden, back on page 0.
    void onRestarted();

    void onLevelCompleteOpened(Event event);
    void onFailureAnimationEnded(Event event);
    void onButton(Event event);

    GameUIWindow mLevelCompleteWindow;
    GameUIWindow mQuitWindow;
    GameUIWindow mMainMenuWindow;
    GameUIWindow* mCurrentMenuWindow = nullptr;
    std::int32_t mMenuPage = 0;           // 0 level complete, 1 quit, 2 return to menu
    bool mMenuPageChanged = false;
    bool mHoverSelected = false;
    std::int32_t mSelectedButton = 0;
    std::int32_t mMainMenuSelection = 1;
    std::int32_t mQuitSelection = 1;
    std::int32_t* mSelection = &mSelectedButton;
    std::string mNextLevel;
    bool mFailureShown = false;
    Sprite* mCongratsSprite = nullptr;    // owned
    Sprite* mDragonSprite = nullptr;      // owned
    Sprite* mDragonSprite2 = nullptr;     // owned
    AnimatedSprite* mPlayerSprite = nullptr;  // owned
    Sprite* mDimmer = nullptr;            // owned

private:
    void switchMenuPage();
    void buildLevelCompleteMenu();
    void buildConfirmation(GameUIWindow& window, const std::string& question, std::int32_t yesId, bool quit);
    void playSelectSound(bool confirmationPage);
    void hideConfirmations();
    void hideCursor();
    std::int32_t movesTaken() const;

    GridScene& mLevel;
    GameUIWindow* mBoundWindow = nullptr;  // whose buttons onButton is subscribed on
    bool mOpenedSubscribed = false;
    bool mFailureSubscribed = false;
};
