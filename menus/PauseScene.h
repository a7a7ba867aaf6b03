// The pause overlay of a running level: never the engine's current scene, it is entered once at
// start-up and, while the engine is paused, updated in place of the level and drawn over it.
// Four windows: the pause menu (Resume Game, Return To Menu, How To Play, Quit Game) on a
// scroll that rolls open and shut, the quit and return-to-menu confirmations, and a
// how-to-play page. The pause ends when the menu's scroll has rolled shut (at once when it
// cannot roll), or when the player returns to the main menu.
#pragma once
#include "graphics/PictureSet.h"
#include "scene/GameUIWindow.h"
#include "scene/Scene.h"

#include <array>
#include <cstdint>
#include <memory>

class Sound;
class Sprite;

enum PauseMenuState : std::int32_t {
    PauseStateMenu = 0,
    PauseStateQuitConfirm = 1,
    PauseStateHowToPlay = 2,
    PauseStateReturnConfirm = 3,
    PauseStateNone = 4,
};

class PauseScene : public Scene {
public:
    static constexpr const char* kClassName = "PauseScene";

    PauseScene();
    ~PauseScene() override;

    const char* className() const override { return kClassName; }
    // Subscriptions and the first state; the engine calls it once after construction.
    void enter() override;
    void exit() override;
    void update() override;
    void render() override;

    // Escape while paused: from the menu it resumes, from how to play it closes that page, from
    // a confirmation it returns to the menu.
    void back();
    // Rolls the menu shut; the pause ends when it has.
    void resumeGame();
    void closeHowToPlay();
    void rebuildMenuState();
    void selectNext();
    void selectPrevious();
    // The window of a state and the index of its selection in mWindowSelections.
    GameUIWindow* windowOf(PauseMenuState state);
    static std::size_t selectionSlot(PauseMenuState state);

    void onInput(Event event);
    void onPauseChanged(Event event);
    void onMenuClosed(Event event);
    void onHowToPlayClosed(Event event);
    void onResumePressed(Event event);
    void onReturnToMenuPressed(Event event);
    void onHowToPlayPressed(Event event);
    void onQuitPressed(Event event);
    void onQuitConfirmed(Event event);
    void onReturnConfirmed(Event event);
    void onConfirmCancelled(Event event);
    void onHowToPlayBack(Event event);

    GameUIWindow mMenuWindow;
    GameUIWindow mQuitConfirmWindow;
    GameUIWindow mReturnConfirmWindow;
    GameUIWindow mHowToPlayWindow;
    Sprite* mPauseTitle = nullptr;        // owned: title over the menu window
    Sprite* mBackdrop = nullptr;          // owned: translucent full-screen backdrop
    Sprite* mLevelNameSprite = nullptr;   // owned: the level's name, top left
    GameUIWindow* mCurrentWindow = nullptr;
    // Selected button of menu, quit confirmation, return confirmation, how to play.
    std::array<std::uint32_t, 4> mWindowSelections{0, 0, 0, 0};
    std::uint32_t* mCurrentSelection = nullptr;
    float mButtonScale = 0.0f;
    bool mPointerOverButton = false;
    PauseMenuState mState = PauseStateNone;
    bool mRebindPending = true;
    std::shared_ptr<Sound> mPressSound;
    std::shared_ptr<Sound> mSelectSound;
    // The how-to-play window's pictures (its 16.6 MB scroll), out of the scene's set: held while
    // its button is chosen or the window shows. A press waits for them before the window opens
    // (the scroll decodes in about 60 ms, too long for a frame).
    PictureSet mHowToPlayPictures{true};
    bool mHowToPlayAsked = false;         // pressed, opens once its pictures are up

private:
    // The observers under which the two animation-end handlers sit on the windows' sprites:
    // apart from the windows themselves, whose own handlers stay.
    struct SpriteWatch : Observer {};
    SpriteWatch mMenuCloseWatch;
    SpriteWatch mHowToPlayCloseWatch;

    void buildConfirmation(GameUIWindow& window, const char* question, float widthFactor, float heightFactor,
                           std::int32_t yesId);
    void subscribeButton(std::size_t position, void (PauseScene::*handler)(Event));
    void stopWatching(GameUIWindow& window, SpriteWatch& watch);
    // Whether the window's sprite can play the named animation to its end.
    static bool canAnimate(GameUIWindow& window, const char* animation);
    void playSelectSound();
    void playPressSound();
    void endPause();
    void openHowToPlay();
    // The how-to-play pictures come while wanted (opening the window asked for once they are
    // up) and go otherwise.
    void holdHowToPlayPictures();
};
