/*
 * Runs the menu that ends a level, from the opening of its window to the button that leaves it.
 * load builds three windows, start marks page 0 as due, and show opens the main window, records
 * the result and turns the player's input off. While the window is visible, update binds the
 * buttons of the page in mMenuPage and follows the pointer, and onKey moves or activates the
 * selection. Button events reach onButton, which asks for another page through mMenuPage and
 * mMenuPageChanged. Two animation-end handlers chain the character's reaction, and stop takes the
 * subscriptions back.
 */
#include "gameplay/level/LevelComplete.h"

#include "audio/Sound.h"
#include "core/Engine.h"
#include "core/Files.h"
#include "data/GlobalData.h"
#include "gameplay/level/GridScene.h"
#include "gameplay/objects/Player.h"
#include "graphics/AnimatedSprite.h"
#include "graphics/Mesh.h"
#include "graphics/ResourceCache.h"
#include "graphics/Shader.h"
#include "graphics/Sprite.h"
#include "scene/GameUIButton.h"
#include "scene/GameUIText.h"

#include <charconv>
#include <cstdio>

namespace {

// These values travel in a button's mId and come back to onButton in the event. Both questions
// share kNo, because it leads back to page 0 either way, while each has its own yes id. kRestart
// has no case of its own and falls to the switch's default.
enum ButtonId : std::int32_t {
    kNextLevel = 20,
    kMainMenu = 21,
    kQuit = 22,
    kQuitYes = 23,
    kMainMenuYes = 24,
    kNo = 25,
    kRestart = 26,
};

float global(const char* key) {
    return getGlobalFloat(key, 0.0f);
}

// Returns a new sprite that is already loaded. The caller owns it; load keeps the results in
// members that the destructor deletes.
Sprite* picture(const char* key) {
    auto* sprite = new Sprite(getTexture(getGlobalFile(key), true), SquareMesh, basicShader);
    sprite->load();
    return sprite;
}

// Uses the volume stored in the sound itself. A null pointer is skipped, so callers need no check
// of their own.
void playAtOwnVolume(const std::shared_ptr<Sound>& sound) {
    if (sound)
        sound->play(sound->mVolume, false);
}

} // namespace

// Sizes and positions are read from the global data once, here, so that data has to be in place
// before this object is built. Both question windows take the same four numbers and therefore
// occupy the same spot.
LevelComplete::LevelComplete(GridScene& level)
    : mLevelCompleteWindow(global("LvlComplete_Width"), global("LvlComplete_Height"), global("LvlComplete_X"),
                           global("LvlComplete_Y"), 10, true),
      mQuitWindow(global("PauseMenu_QuitMenu_Width"), global("PauseMenu_QuitMenu_Height"),
                  global("PauseMenu_QuitMenu_X"), global("PauseMenu_QuitMenu_Y"), 1, true),
      mMainMenuWindow(global("PauseMenu_QuitMenu_Width"), global("PauseMenu_QuitMenu_Height"),
                      global("PauseMenu_QuitMenu_X"), global("PauseMenu_QuitMenu_Y"), 1, true),
      mCurrentMenuWindow(&mLevelCompleteWindow),
      mLevel(level) {
    mLevelCompleteWindow.visible = false;
    mQuitWindow.visible = false;
    mMainMenuWindow.visible = false;
}

LevelComplete::~LevelComplete() {
    // Comes before the deletes because it unsubscribes from mPlayerSprite, which must still exist
    // then.
    stop();
    delete mCongratsSprite;
    delete mDragonSprite;
    delete mDragonSprite2;
    delete mPlayerSprite;
    delete mDimmer;
}

std::string LevelComplete::movesText(std::int32_t moves, const std::string& parText) {
    return "Moves taken: " + std::to_string(moves) + "/" + parText;
}

// The whole text has to be a number: "12" gives 12, while "12a", " 12", "+12" and an empty text
// give 0, since from_chars skips no blanks, takes no plus sign and leaves last short of the end at
// a stray letter. A number too large for 64 bits also ends as 0.
std::uint32_t LevelComplete::parValue(const std::string& parText) {
    std::int64_t value = 0;
    const char* end = parText.data() + parText.size();
    const auto [last, error] = std::from_chars(parText.data(), end, value);
    if (error != std::errc() || last != end) {
        // A par that is not a number stopped the level's end with an exception.
        std::printf("Level par \"%s\" is not a number; taken as 0\n", parText.c_str());
        return 0;
    }
    return static_cast<std::uint32_t>(value);
}

// Meeting the par exactly counts as within it: 12 moves against "12" pass, 13 do not. With a par
// of 0, which is also what a missing or unreadable par becomes, only 0 moves pass.
bool LevelComplete::isWithinPar(std::int32_t moves, const std::string& parText) {
    return static_cast<std::uint32_t>(moves) <= parValue(parText);
}

// A level without a player reports 0 moves, so the text and the par test still have a number to
// work with.
std::int32_t LevelComplete::movesTaken() const {
    return mLevel.mPlayer ? mLevel.mPlayer->mMoveCount : 0;
}

// Must run before start and show, which rely on the windows' graphics and widgets. The sprites
// made here are stored as raw pointers that the destructor frees.
void LevelComplete::load() {
    for (GameUIWindow* window : {&mLevelCompleteWindow, &mMainMenuWindow, &mQuitWindow}) {
        window->loadGraphics();
        window->scene = &mLevel;
        // Hiding a window clears both flags here and in the later hides too; this class itself
        // tests only visible.
        window->visible = false;
        window->isVisible = false;
    }
    mDimmer = new Sprite(getTexture("assets/sprites/blackTranslucent.dds", true), SquareMesh, basicShader);
    mDimmer->load();
    mDimmer->scale = Vector2(1280.0f, 720.0f);
    mDimmer->color.w = 0.65f;
    mCongratsSprite = picture("LvlComplete_Congrats");
    mCongratsSprite->scale = Vector2(global("LvlComplete_Width"), global("LvlComplete_Height"));
    mDragonSprite = picture("LvlComplete_Dragon");
    mDragonSprite->scale = Vector2(100.0f, 100.0f);
    // The kites fly low at the sides, clear of the cheering character and the buttons (the
    // left one used to hide behind the character).
    mDragonSprite->position = Vector2(-120.0f, -150.0f);
    mDragonSprite2 = picture("LvlComplete_Dragon");
    mDragonSprite2->scale = Vector2(100.0f, 100.0f);
    mDragonSprite2->position = Vector2(120.0f, -150.0f);
    // Both kites use the same picture, so the right one is mirrored to make the pair symmetrical.
    mDragonSprite2->reflectX = true;
    mPlayerSprite = new AnimatedSprite(getTexture(getGlobalFile("LvlComplete_Player"), true), SquareMesh, basicShader,
                                       true);
    mPlayerSprite->load();
    mPlayerSprite->scale = Vector2(100.0f, 100.0f);
    mPlayerSprite->position = Vector2(-170.0f, 80.0f);
    buildLevelCompleteMenu();
    buildConfirmation(mMainMenuWindow, "Return to main menu?", kMainMenuYes, false);
    buildConfirmation(mQuitWindow, "Are you sure you want to quit?", kQuitYes, true);
}

// The text is the window's first, and show finds it as mTexts.front() to fill in the numbers; a
// text added ahead of it would be overwritten instead.
void LevelComplete::buildLevelCompleteMenu() {
    const float t = global("MainMenu_MenuTxt_Height");
    // Right of the character and inside the panel's cream, whatever the numbers' length.
    auto* moves = mLevelCompleteWindow.addObject<GameUIText>(160.0f, 0.55f * t, 105.0f, 90.0f);
    moves->setText("Moves taken: ");
    moves->keepSizeOf(movesText(9999, "9999"));  // one font size whatever the numbers
    // The order in this table is the index order that the keyboard code counts on: 0 is the
    // next-level button on top, and 1 to 3 are restart, main menu and quit from left to right in
    // the lower row.
    const struct {
        std::int32_t id, icon;
        float x, y;
    } buttons[] = {{kNextLevel, 9, 0, -25}, {kRestart, 10, -85, -115}, {kMainMenu, 11, 0, -95}, {kQuit, 12, 85, -115}};
    for (const auto& b : buttons) {
        auto* button = mLevelCompleteWindow.addObject<GameUIButton>(25.0f, 25.0f, b.x, b.y);
        button->mId = b.id;
        button->setIconType(b.icon);
    }
}

// Lays the question out relative to the window's centre, in units of v, 5.5% of its width. The
// text box grows with the number of characters: "Return to main menu?" has 20, giving 200 by 20,
// and the 30 characters of the quit question give 240 by 24.
void LevelComplete::buildConfirmation(GameUIWindow& window, const std::string& question, std::int32_t yesId, bool quit) {
    const float x = window.position.x, y = window.position.y, v = 0.055f * window.mWidth;
    const auto l = static_cast<float>(question.size());
    if (quit)
        window.addObject<GameUIText>(8.0f * l, 0.8f * l, x - v + l, y + 3.0f * v)->setText(question);
    else
        window.addObject<GameUIText>(10.0f * l, l, x, y + 3.0f * v)->setText(question);
    // Icon and word side by side, the word in a box of its own right of the icon, so both read
    // and both answer the pointer.
    const float icon = 1.6f * v;
    const Vector2 word(2.3f * icon, 0.72f * icon);
    // With a window width of 400, v is 22 and an icon measures 35.2; "No" then stands 55 right of
    // the centre and "Yes" 209 left of it, which leaves room for the word beside each icon.
    const auto labelled = [&](float at, std::int32_t id, std::int32_t iconType, const char* label) {
        auto* button = window.addObject<GameUIButton>(icon, icon, x + at, y - 1.5f * v);
        button->mId = id;
        button->setIconType(iconType);
        button->setLabel(label);
        button->placeLabelBeside(word.y, 8.0f);
    };
    // The order of adding is the keyboard's order: "No" first, then "Yes".
    labelled(2.5f * v, kNo, 7, "No");
    labelled(-9.5f * v, yesId, 4, "Yes");
}

// Only marks page 0 as changed. update returns early while the menu is hidden, so the buttons are
// first subscribed in the first update after show.
void LevelComplete::start() {
    for (GameUIWindow* window : {&mLevelCompleteWindow, &mMainMenuWindow, &mQuitWindow})
        window->start();
    mCurrentMenuWindow = &mLevelCompleteWindow;
    mMenuPage = 0;
    mMenuPageChanged = true;
}

// Reverses what switchMenuPage, show and onLevelCompleteOpened subscribed. Each part is guarded by
// its own record, so a second call, as from the destructor after the level has already stopped the
// menu, finds nothing left to unsubscribe.
void LevelComplete::stop() {
    for (GameUIWindow* window : {&mLevelCompleteWindow, &mMainMenuWindow, &mQuitWindow})
        window->stop();
    if (mBoundWindow) {
        for (GameUIObject* button : mBoundWindow->mObjects)
            static_cast<GameUIButton*>(button)->unsubscribe(EventGameUIButton, this);
        mBoundWindow = nullptr;
    }
    if (mOpenedSubscribed && mLevelCompleteWindow.graphic)
        mLevelCompleteWindow.graphic->unsubscribe(EventAnimationEnded, this);
    if (mFailureSubscribed && mPlayerSprite)
        mPlayerSprite->unsubscribe(EventAnimationEnded, this);
    // With the flags cleared, a later show subscribes again; left set, they would make it believe
    // the handlers were still attached.
    mOpenedSubscribed = mFailureSubscribed = false;
}

// In debug mode the cursor stays fully visible instead.
void LevelComplete::hideCursor() {
    if (gEngine)
        gEngine->setCursorAlpha(gEngine->mDebug ? 1.0f : 0.0f);
}

// The level's name serves as the key of its par in the global data, with "0" as the fallback. The
// same name, the par result and the level to open are then handed to the user data.
void LevelComplete::show(const std::string& nextLevel) {
    hideCursor();
    mLevelCompleteWindow.visible = true;
    mLevelCompleteWindow.open();
    const std::string name = mLevel.getLevelName();
    const std::string par = getGlobal(name, "0");
    if (!mLevelCompleteWindow.mTexts.empty())
        static_cast<GameUIText*>(mLevelCompleteWindow.mTexts.front())->setText(movesText(movesTaken(), par));
    if (gEngine)
        playAtOwnVolume(gEngine->mFanOpenSound);
    // Shown again after a restart, the window used to subscribe its handler once more (so the
    // animation started twice) while the failure flag kept the character still.
    mFailureShown = false;
    // Detaches the handler of an earlier defeat, so that the end of some other animation on the
    // character cannot start Failure2.
    if (mFailureSubscribed && mPlayerSprite) {
        mPlayerSprite->unsubscribe(EventAnimationEnded, this);
        mFailureSubscribed = false;
    }
    // The flag keeps this to one subscription however often the window is shown between two stops.
    if (!mOpenedSubscribed && mLevelCompleteWindow.graphic) {
        mLevelCompleteWindow.graphic->subscribe(EventAnimationEnded, this, &LevelComplete::onLevelCompleteOpened);
        mOpenedSubscribed = true;
    }
    const bool within = isWithinPar(movesTaken(), par);
    // The next level opens on the map as soon as this one is finished, whether the player then
    // takes it or goes back to the main menu; a level without a file (or the end title) never.
    const bool opensNext = !nextLevel.empty() && nextLevel != "end" && isSafeFileName(nextLevel) &&
                           fileExists(Engine::levelPath(nextLevel));
    if (gEngine)
        gEngine->mUserData.recordLevelEnd(name, within, opensNext ? nextLevel : std::string());
    if (Player* player = mLevel.mPlayer) {
        // The character stands still behind the menu, and the idle timer is halted along with the
        // input so that it does not run on meanwhile.
        player->mInputEnabled = false;
        player->mIdleTimerRunning = false;
    }
    // Kept for onButton, which needs it when the next-level button is pressed; an empty name sends
    // the game to the splash screen.
    mNextLevel = nextLevel;
}

// Starts the character's reaction once the window's animation has ended. The par is worked out
// again from the same sources as in show, which gives the same answer because the player's input
// is off by then.
void LevelComplete::onLevelCompleteOpened(Event event) {
    if (event.animationEnded.wrapped != 0 || mFailureShown || !mPlayerSprite)
        return;
    if (isWithinPar(movesTaken(), getGlobal(mLevel.getLevelName(), "0"))) {
        mPlayerSprite->playAnimation("Victory2", 0);
        return;
    }
    mPlayerSprite->playAnimation("Failure", 0);
    if (!mFailureSubscribed) {
        mPlayerSprite->subscribe(EventAnimationEnded, this, &LevelComplete::onFailureAnimationEnded);
        mFailureSubscribed = true;
    }
    // From here on, further animation ends of the window leave the character alone, so Failure2 is
    // not cut short by a fresh Failure.
    mFailureShown = true;
}

// Follows Failure with Failure2. The subscription remains, so a Failure2 that ends with wrapped at
// 0 is started again.
void LevelComplete::onFailureAnimationEnded(Event event) {
    if (event.animationEnded.wrapped == 0 && mFailureShown && mPlayerSprite)
        mPlayerSprite->playAnimation("Failure2", 0);
}

// Moves the onButton subscription from the old page's buttons to the new page's. Releasing the old
// ones first matters: a button subscribed twice would run its action twice for one press.
void LevelComplete::switchMenuPage() {
    mMenuPageChanged = false;
    if (mBoundWindow) {
        for (GameUIObject* button : mBoundWindow->mObjects) {
            button->deselect();
            button->mActive = false;
            static_cast<GameUIButton*>(button)->unsubscribe(EventGameUIButton, this);
        }
        mBoundWindow = nullptr;
    }
    // Both arrays are indexed by mMenuPage: 0 level complete, 1 quit, 2 main menu. onButton writes
    // these same numbers, so the three have to change together.
    GameUIWindow* pages[] = {&mLevelCompleteWindow, &mQuitWindow, &mMainMenuWindow};
    std::int32_t* selections[] = {&mSelectedButton, &mQuitSelection, &mMainMenuSelection};
    // A page number out of range leaves the old buttons released and no window bound, with the
    // current window and selection pointers unchanged.
    if (mMenuPage < 0 || mMenuPage > 2)
        return;
    mCurrentMenuWindow = pages[mMenuPage];
    mSelection = selections[mMenuPage];
    for (GameUIObject* button : mCurrentMenuWindow->mObjects) {
        static_cast<GameUIButton*>(button)->subscribe(EventGameUIButton, this, &LevelComplete::onButton);
        button->mActive = true;
    }
    // Remembered so that the next switch, or stop, unsubscribes from exactly these buttons. The
    // selection then starts at index 0, which is "No" on both questions.
    mBoundWindow = mCurrentMenuWindow;
    *mSelection = 0;
}

// The pending page switch comes first, so that the pointer test below works on the page being
// shown. A button under the pointer becomes the selection and keeps it when the pointer leaves, so
// the keys carry on from there.
void LevelComplete::update() {
    if (!isShown())
        return;
    if (mMenuPageChanged)
        switchMenuPage();
    mCurrentMenuWindow->update();
    std::vector<GameUIObject*>& buttons = mCurrentMenuWindow->mObjects;
    for (std::size_t i = 0; i < buttons.size(); ++i) {
        if (buttons[i]->isMouseOver()) {
            buttons[i]->select();
            *mSelection = static_cast<std::int32_t>(i);
            mHoverSelected = true;
        } else if (static_cast<std::int32_t>(i) != *mSelection) {
            buttons[i]->deselect();
        }
    }
    if (mPlayerSprite)
        mPlayerSprite->update();
    // The keyboard's selection is highlighted only in frames where no button is under the pointer.
    // The range check covers a window without buttons.
    if (!mHoverSelected && *mSelection >= 0 && static_cast<std::size_t>(*mSelection) < buttons.size())
        buttons[static_cast<std::size_t>(*mSelection)]->highlight();
    mHoverSelected = false;
}

// Draws from back to front: the dimmer over the level, the panel with its pictures, and last an
// open question.
void LevelComplete::render() {
    if (!isShown())
        return;
    if (mDimmer)
        mDimmer->draw();
    // Under a question the panel shows alone: its buttons and pictures peeked out around it.
    if (mMainMenuWindow.visible || mQuitWindow.visible) {
        mLevelCompleteWindow.drawBackground();
    } else {
        mLevelCompleteWindow.draw();
        for (Sprite* sprite : {mCongratsSprite, mDragonSprite, mDragonSprite2, static_cast<Sprite*>(mPlayerSprite)})
            if (sprite)
                sprite->draw();
    }
    if (mMainMenuWindow.visible)
        mMainMenuWindow.draw();
    if (mQuitWindow.visible)
        mQuitWindow.draw();
}

// Question pages use the main menu's select sound, the level page the pause menu's. Without an
// engine or a sound nothing is played.
void LevelComplete::playSelectSound(bool confirmationPage) {
    if (!gEngine)
        return;
    const std::shared_ptr<Sound>& sound = confirmationPage ? gEngine->mMainMenuSelectSound : gEngine->mPauseMenuSelectSound;
    if (!sound)
        return;
    std::printf("Playing Sound: %f\n", static_cast<double>(sound->mSound ? sound->mVolume : 0.0f));
    sound->play(sound->mVolume, false);
}

// Mode 3 is the vertical step, which exists only on the level page and swaps between the top
// button and the lower row: 0 goes to 2, the middle, and 1, 2 or 3 go to 0. Other modes step
// sideways.
void LevelComplete::selectNextButton(std::int32_t mode) {
    const auto n = static_cast<std::int32_t>(mCurrentMenuWindow->mObjects.size()) - 1;
    const bool levelPage = mCurrentMenuWindow == &mLevelCompleteWindow;
    if (mode == 3) {
        if (!levelPage)
            return;
        playSelectSound(false);
        *mSelection = *mSelection == 0 ? 2 : 0;
        return;
    }
    // The top button has no sideways neighbours. In the lower row the index runs 1, 2, 3 and back
    // to 1, with n being 3.
    if (levelPage) {
        if (*mSelection == 0)
            return;
        playSelectSound(false);
        *mSelection = *mSelection == n ? 1 : *mSelection + 1;
        return;
    }
    // A question has two buttons, so n is 1 and the selection alternates between 0 and 1.
    playSelectSound(true);
    *mSelection = *mSelection == n ? 0 : *mSelection + 1;
}

void LevelComplete::selectPreviousButton(std::int32_t mode) {
    const auto n = static_cast<std::int32_t>(mCurrentMenuWindow->mObjects.size()) - 1;
    const bool levelPage = mCurrentMenuWindow == &mLevelCompleteWindow;
    // With two rows, up and down are the same swap, so this is passed on.
    if (mode == 3) {
        selectNextButton(3);
        return;
    }
    // The lower row backwards: 3, 2, 1 and round to 3 again.
    if (levelPage) {
        if (*mSelection == 0)
            return;
        playSelectSound(false);
        *mSelection = *mSelection == 1 ? n : *mSelection - 1;
        return;
    }
    playSelectSound(true);
    *mSelection = *mSelection == 1 ? 0 : 1;
}

// Movement happens on the press, activation and Escape on the release. A direction key counts as
// used even when the selection cannot move, for example Left on the top button.
bool LevelComplete::onKey(std::int32_t code, std::int32_t status) {
    if (!isShown())
        return false;
    // Until update has carried out a requested page switch, mCurrentMenuWindow is still the old
    // page, and keys are judged by that one.
    const bool levelPage = mCurrentMenuWindow == &mLevelCompleteWindow;
    if (status == KeyPressed) {
        if (code == 37 || code == 'A')
            selectPreviousButton(1);
        else if (code == 39 || code == 'D')
            selectNextButton(1);
        else if ((code == 38 || code == 'W') && levelPage)
            selectNextButton(3);
        else if ((code == 40 || code == 'S') && levelPage)
            selectPreviousButton(3);
        else
            return false;
        return true;
    }
    if (status != KeyReleased || !mCurrentMenuWindow)
        return false;
    if (code == 13 || code == 32) {
        std::vector<GameUIObject*>& buttons = mCurrentMenuWindow->mObjects;
        if (*mSelection >= 0 && static_cast<std::size_t>(*mSelection) < buttons.size())
            buttons[static_cast<std::size_t>(*mSelection)]->activate();
        return true;
    }
    // Escape answers a question with "No"; on the level page it is left unused for the caller.
    if (code == 27 && !levelPage) {
        hideConfirmations();
        mMenuPage = 0;
        mMenuPageChanged = true;
        return true;
    }
    return false;
}

void LevelComplete::hideConfirmations() {
    mQuitWindow.visible = false;
    mQuitWindow.isVisible = false;
    mMainMenuWindow.visible = false;
    mMainMenuWindow.isVisible = false;
}

// Puts the menu back where start left it, so the next show begins on page 0. Clearing visible also
// makes update, render and onKey return at once.
void LevelComplete::onRestarted() {
    mMenuPage = 0;
    mMenuPageChanged = true;
    mSelectedButton = 0;
    hideConfirmations();
    mLevelCompleteWindow.visible = false;
    mLevelCompleteWindow.isVisible = false;
}

// Runs inside a button's own event. Page changes are therefore only requested here, and the
// subscriptions are not altered while that event is being delivered.
void LevelComplete::onButton(Event event) {
    const std::int32_t id = event.gameUIButton.id;
    switch (id) {
    case kNextLevel:
        if (!gEngine)
            return;
        if (!mNextLevel.empty())
            gEngine->loadLevel(mNextLevel);
        else if (gEngine->mSplashScreen)
            gEngine->mNextScene = gEngine->mSplashScreen;
        gEngine->startLevelEffects();
        return;
    case kMainMenu:
        mMainMenuWindow.visible = true;
        mMainMenuWindow.isVisible = true;
        mMainMenuSelection = 0;
        mMenuPage = 2;
        mMenuPageChanged = true;
        return;
    case kQuit:
        mQuitWindow.visible = true;
        mQuitWindow.isVisible = true;
        mQuitSelection = 0;
        mMenuPage = 1;
        mMenuPageChanged = true;
        return;
    case kQuitYes:
        if (gEngine)
            gEngine->mQuit = true;
        return;
    case kMainMenuYes:
        // All windows are hidden before leaving, so that isShown answers false once the scene is
        // gone. The cursor, hidden by show, is made visible again for the main menu.
        hideConfirmations();
        mLevelCompleteWindow.visible = false;
        mLevelCompleteWindow.isVisible = false;
        if (gEngine) {
            gEngine->setCursorAlpha(1.0f);
            gEngine->mNextScene = gEngine->mMainMenu;
        }
        return;
    case kNo:
        hideConfirmations();
        mMenuPage = 0;
        mMenuPageChanged = true;
        return;
    default:
        // The restart button, whatever its id.
        hideCursor();
        onRestarted();
        mLevel.restartLevel();
        return;
    }
}
