/*
 * Builds the pause overlay's windows and runs them as a small state machine. A step from one
 * window to another sets mState and mRebindPending; the next update() then lets rebuildMenuState()
 * unhook the old window's buttons, pick the new window with its selection and hook up its buttons.
 * Keys reach the selected button through onInput(), and the button's event comes back to an
 * on...Pressed, on...Confirmed or similar handler, which checks the button's id. Pause events from
 * the engine or from this scene reset the whole overlay in onPauseChanged(). Resuming and leaving
 * how to play wait for the scroll's closing animation when there is one, so the engine stays
 * paused and the window stays current until that ends.
 */
#include "menus/PauseScene.h"

#include "audio/Sound.h"
#include "core/Engine.h"
#include "core/Input.h"
#include "data/GlobalData.h"
#include "gameplay/level/GridScene.h"
#include "graphics/AnimatedSprite.h"
#include "graphics/FontTexture.h"
#include "graphics/Mesh.h"
#include "graphics/ResourceCache.h"
#include "graphics/Shader.h"
#include "graphics/Sprite.h"
#include "menus/MenuLayout.h"
#include "platform/Keys.h"
#include "platform/NativeWindow.h"
#include "scene/GameUIButton.h"

#include <GL/glew.h>

#include <string>

namespace {

using menulayout::characters;
using menulayout::global;

void setAlpha(GameUIWindow& window, float alpha) {
    if (window.graphic)
        window.graphic->color.w = alpha;
}

// In debug mode the cursor stays visible even when asked to hide: cursorAlpha(false) then still
// sets 1.0.
void cursorAlpha(bool shown) {
    if (gEngine)
        gEngine->setCursorAlpha(shown || gEngine->mDebug ? 1.0f : 0.0f);
}

} // namespace

// Both confirmations read the same "PauseMenu_QuitMenu" settings and so share place and size; they
// differ in their question and in the id of their Yes button. Until enter() runs there is no
// current window.
PauseScene::PauseScene()
    : mMenuWindow(menulayout::window("PauseMenu_Menu", 0, false)),
      mQuitConfirmWindow(menulayout::window("PauseMenu_QuitMenu", 1, true)),
      mReturnConfirmWindow(menulayout::window("PauseMenu_QuitMenu", 1, true)),
      mHowToPlayWindow(menulayout::window("PauseMenu_HowToPlayMenu", 2, true)) {
    mCurrentSelection = &mWindowSelections[0];
    mButtonScale = global("PauseMenu_btnScale");

    // Earlier errors are not the windows' to report.
    if (platform::isGLContextCurrent())
        for (int i = 0; i < 32 && glGetError() != GL_NO_ERROR; ++i) {
        }
    for (GameUIWindow* window : {&mMenuWindow, &mQuitConfirmWindow, &mReturnConfirmWindow})
        window->loadGraphics();
    {
        // Pictures loaded while collect lives belong to mHowToPlayPictures. The block ends its
        // life before the backdrop and title load, which must stay loaded when that set is let go.
        CollectPictures collect(&mHowToPlayPictures);
        mHowToPlayWindow.loadGraphics();
    }
    // Let go right after loading, so the large scroll takes no memory until
    // holdHowToPlayPictures() brings it back.
    mHowToPlayPictures.letGo({});

    mBackdrop = new Sprite(getTexture("assets/sprites/blackTranslucent.dds", true), SquareMesh, basicShader);
    mBackdrop->load();
    mBackdrop->scale = Vector2(1280.0f, 720.0f);
    mBackdrop->color.w = 1.0f;
    setAlpha(mMenuWindow, 1.0f);

    mPauseTitle = new Sprite(getTexture(getGlobalFile("PauseMenu_PauseText"), true), SquareMesh, basicShader);
    mPauseTitle->load();
    mPauseTitle->scale = Vector2(global("PauseMenu_PauseIMG_Width"), global("PauseMenu_PauseIMG_Height"));
    mPauseTitle->position = Vector2(global("PauseMenu_PauseIMG_X"), global("PauseMenu_PauseIMG_Y"));

    for (GameUIWindow* window : {&mMenuWindow, &mQuitConfirmWindow, &mReturnConfirmWindow, &mHowToPlayWindow})
        window->scene = this;
    for (GameUIWindow* window : {&mQuitConfirmWindow, &mReturnConfirmWindow, &mHowToPlayWindow}) {
        setAlpha(*window, 1.0f);
        window->isVisible = false;
    }

    // The menu's four buttons, top to bottom.
    const float w = mMenuWindow.mWidth, x = mMenuWindow.position.x, y = mMenuWindow.position.y;
    // Sizes and offsets count in s, a share of the window's width, so the rows scale with the
    // window. The offsets 5.5, 2, -1.5 and -5 keep the rows 3.5 s apart: a width of 400 and a
    // button scale of 0.05 give s = 20 and rows 70 units apart.
    const float s = mButtonScale * w;
    // The row order matters, because rebuildMenuState() subscribes handlers by position: resume,
    // return, how to play, quit. The ids 0, 4, 5 and 2 must match those the handlers test, or a
    // press is ignored.
    const struct {
        const char* label;
        float y;
        std::int32_t icon, id;
    } buttons[] = {
        {"Resume Game", y + 5.5f * s, 0, 0},
        {"Return To Menu", y + 2 * s, 8, 4},
        {"How To Play", y - 1.5f * s, 1, 5},
        {"Quit Game", y - 5 * s, 7, 2},
    };
    for (const auto& b : buttons) {
        auto* button = mMenuWindow.addObject<GameUIButton>(s, s, x - 5 * s, b.y);
        button->setLabel(b.label);
        button->mLabelOffset = Vector2(2 * s + global("PauseMenu_MenuTxt_X"), global("PauseMenu_MenuTxt_Y"));
        // The label widens with its text so that letters keep their proportions: a count of 11 for
        // "Resume Game" gives 165 units.
        button->mLabelScale = Vector2(characters(b.label) * 15, global("PauseMenu_MenuTxt_Height"));
        button->setIconType(b.icon);
        button->mId = b.id;
    }

    // The character count multiplies the height as well as the width, so a shorter question needs
    // a larger height factor to look the same size. Counts of 30 and 20 give texts of 225 by 22.5
    // and 160 by 24 units. The last argument is the Yes id that onQuitConfirmed() or
    // onReturnConfirmed() expects.
    buildConfirmation(mQuitConfirmWindow, "Are you sure you want to quit?", 7.5f, 0.75f, 1);
    buildConfirmation(mReturnConfirmWindow, "Return to main menu?", 8.0f, 1.2f, 3);

    const float hw = mHowToPlayWindow.mWidth, hx = mHowToPlayWindow.position.x, hy = mHowToPlayWindow.position.y;
    const float hs = mButtonScale * hw;
    auto* back = mHowToPlayWindow.addObject<GameUIButton>(hs, hs, hx - 14 * hs, hy - 7.5f * hs);
    back->setLabel("");
    back->mLabelOffset = Vector2(global("PauseMenu_MenuBtn_X"), global("PauseMenu_MenuBtn_Y"));
    back->mLabelScale = Vector2(global("PauseMenu_MenuBtn_Width"), global("PauseMenu_MenuBtn_Height"));
    back->setIconType(3);
    // The same id as the confirmations' No button. They do not clash, since rebuildMenuState()
    // hooks this one to onHowToPlayBack() and No to onConfirmCancelled().
    back->mId = 6;

    // The sprite's shared pointer takes ownership of this texture, so the destructor deletes just
    // the sprite. The text stays empty until update() writes the level's name.
    auto* name = new FontTexture(64, 2, getGlobalFile("Font_Menu"));
    name->loadFont();
    name->renderText();
    mLevelNameSprite = new Sprite(std::shared_ptr<Texture>(name), SquareMesh, basicShader);
    mLevelNameSprite->scale = Vector2(50.0f, 30.0f);
    mLevelNameSprite->mScreenSpace = true;
    // The origin is the middle of a 1280 by 720 screen and scale holds half extents: the centre
    // lands at (-590, 330), which puts the sprite flush with the left and top edges.
    mLevelNameSprite->position = Vector2(mLevelNameSprite->scale.x - 640.0f, 360.0f - mLevelNameSprite->scale.y);
}

// Lays out a question with two answers in units of 5.5% of the window's width. For a width of 400
// the unit is 22: the question sits 66 above the centre, the buttons 44 below it, No 66 to the
// right and Yes 176 to the left.
void PauseScene::buildConfirmation(GameUIWindow& window, const char* question, float widthFactor,
                                   float heightFactor, std::int32_t yesId) {
    const float w = window.mWidth, x = window.position.x, y = window.position.y;
    const float u = 0.055f * w;
    const float n = characters(question);
    auto* text = window.addObject<GameUIText>(n * widthFactor, n * heightFactor, x, y + 3 * u);
    text->setText(question);
    text->render();
    const struct {
        const char* label;
        float x;
        // No comes first because position 0 is bound to onConfirmCancelled() and is also the
        // selection a confirmation opens with. Swapping the two would bind each answer to a
        // handler that rejects its id.
        std::int32_t icon, id;
    } buttons[] = {{"No", x + 3 * u, 7, 6}, {"Yes", x - 8 * u, 4, yesId}};
    for (const auto& b : buttons) {
        auto* button = window.addObject<GameUIButton>(u, u, b.x, y - 2 * u);
        button->setLabel(b.label);
        button->setIconType(b.icon);
        button->mId = b.id;
        button->placeLabelBeside(1.3f * u, 1.1f * u);
    }
}

PauseScene::~PauseScene() {
    delete mPauseTitle;
    delete mBackdrop;
    delete mLevelNameSprite;
    mCurrentWindow = nullptr;
    mCurrentSelection = nullptr;
    // The watches are declared after the windows and so are destroyed before them; they come off
    // the sprites here, while both still exist.
    stopWatching(mMenuWindow, mMenuCloseWatch);
    stopWatching(mHowToPlayWindow, mHowToPlayCloseWatch);
    for (GameUIWindow* window : {&mMenuWindow, &mQuitConfirmWindow, &mReturnConfirmWindow, &mHowToPlayWindow})
        window->stop();
}

// May be called when nothing is subscribed. A window with no graphic, or one that is not animated,
// is passed over.
void PauseScene::stopWatching(GameUIWindow& window, SpriteWatch& watch) {
    if (auto* sprite = dynamic_cast<AnimatedSprite*>(window.graphic))
        sprite->unsubscribe(EventAnimationEnded, &watch);
}

// False for a missing, still, unready or incomplete sprite. Callers then finish the opening or
// closing themselves, because no animation end would come to do it.
bool PauseScene::canAnimate(GameUIWindow& window, const char* animation) {
    auto* sprite = dynamic_cast<AnimatedSprite*>(window.graphic);
    return sprite && sprite->isReady() && sprite->hasAnimation(animation);
}

void PauseScene::enter() {
    gInput.subscribe(EventKey, this, &PauseScene::onInput);
    // The scene listens to itself as well as to the engine: onReturnConfirmed() announces the end
    // of the pause here, and it must run the same reset.
    subscribe(EventPause, this, &PauseScene::onPauseChanged);
    if (gEngine)
        gEngine->subscribe(EventPause, this, &PauseScene::onPauseChanged);
    stopWatching(mMenuWindow, mMenuCloseWatch);
    for (GameUIWindow* window : {&mMenuWindow, &mQuitConfirmWindow, &mReturnConfirmWindow, &mHowToPlayWindow}) {
        window->start();
        window->isVisible = false;
    }
    mCurrentWindow = &mMenuWindow;
    mState = PauseStateMenu;
    mRebindPending = true;
    mSelectSound = getSound(getGlobalFile("MainMenu_Select"), false);
    mPressSound = getSound(getGlobalFile("PauseMenu_Press"), false);
}

void PauseScene::exit() {
    gInput.unsubscribe(EventKey, this);
    unsubscribe(EventPause, this);
    if (gEngine)
        gEngine->unsubscribe(EventPause, this);
    for (GameUIWindow* window : {&mMenuWindow, &mQuitConfirmWindow, &mReturnConfirmWindow, &mHowToPlayWindow})
        window->stop();
}

void PauseScene::onPauseChanged(Event event) {
    if (event.kind != EventPause)
        return;
    const bool paused = event.pause.paused != 0;
    cursorAlpha(paused);
    if (paused) {
        mState = PauseStateMenu;
        mRebindPending = true;
        // Rebinds now instead of at the next update(), so the menu's buttons are already hooked up
        // when the first key of this pause arrives.
        rebuildMenuState();
        mMenuWindow.open();
        // A scroll that cannot roll open shows its buttons at once.
        if (!canAnimate(mMenuWindow, "Opening"))
            mMenuWindow.visible = true;
        // mCurrentSelection already points at this slot after the rebind, so the zero takes effect
        // at once and Resume Game is selected.
        mWindowSelections[selectionSlot(PauseStateMenu)] = 0;
        mMenuWindow.isVisible = true;
        for (GameUIWindow* window : {&mQuitConfirmWindow, &mReturnConfirmWindow, &mHowToPlayWindow})
            window->isVisible = false;
    } else {
        // The pause ended from outside the menu (a return to the menu, a level hot key): nothing
        // of it stays open for the next pause.
        for (GameUIWindow* window : {&mMenuWindow, &mQuitConfirmWindow, &mReturnConfirmWindow, &mHowToPlayWindow})
            window->isVisible = false;
        // isVisible decides whether the window is drawn at all, visible whether its contents show.
        // Left set, it would put the title on the scroll before the next pause has rolled it open.
        mMenuWindow.visible = false;
    }
    mHowToPlayAsked = false;
    // The overlay is updated only during a pause, so holdHowToPlayPictures() would not run again
    // to release them.
    if (!paused)
        mHowToPlayPictures.letGo({});
    // onMenuClosed() does not ask which animation ended. A watch left from an earlier close would
    // take the end of the opening roll for a close and end the new pause.
    stopWatching(mMenuWindow, mMenuCloseWatch);
}

void PauseScene::update() {
    if (gEngine)
        if (auto* level = dynamic_cast<GridScene*>(gEngine->mCurrentScene))
            if (auto* font = dynamic_cast<FontTexture*>(mLevelNameSprite->texture.get())) {
                font->setText(level->getLevelName());
                font->renderText();
            }
    // Handlers run inside a button's own event, so they just mark the rebind; the subscriptions
    // change here, once that event is over.
    if (mRebindPending)
        rebuildMenuState();
    // This may open how to play and mark another rebind. The menu then stays the current window
    // for the rest of this update and the page takes over in the next.
    holdHowToPlayPictures();
    if (!mCurrentWindow)
        return;
    // The selection needs no null check: rebuildMenuState() sets window and selection together,
    // and one marked by enter() has run above.
    if (mCurrentWindow->followPointer(*mCurrentSelection, mPointerOverButton))
        playSelectSound();
    mCurrentWindow->update();
    mPointerOverButton = false;
}

// For example, the return confirmation has value 3 but slot 2, and how to play has value 2 but
// slot 3. Indexing mWindowSelections by the state itself would mix the two up.
std::size_t PauseScene::selectionSlot(PauseMenuState state) {
    // The entries run menu, quit, return, how to play: not the order of the states' values.
    switch (state) {
    case PauseStateQuitConfirm: return 1;
    case PauseStateReturnConfirm: return 2;
    case PauseStateHowToPlay: return 3;
    default: return 0;
    }
}

GameUIWindow* PauseScene::windowOf(PauseMenuState state) {
    switch (state) {
    case PauseStateMenu: return &mMenuWindow;
    case PauseStateQuitConfirm: return &mQuitConfirmWindow;
    case PauseStateHowToPlay: return &mHowToPlayWindow;
    case PauseStateReturnConfirm: return &mReturnConfirmWindow;
    // PauseStateNone has no window, which leaves update() and the selection with nothing to work
    // on.
    default: return nullptr;
    }
}

// Acts on mCurrentWindow, so that must be set first. A position past the window's last button is
// silently skipped.
void PauseScene::subscribeButton(std::size_t position, void (PauseScene::*handler)(Event)) {
    if (mCurrentWindow && position < mCurrentWindow->mObjects.size())
        mCurrentWindow->mObjects[position]->subscribe(EventGameUIButton, this, handler);
}

// The outgoing window is unhooked before mCurrentWindow changes; afterwards its buttons could no
// longer be reached and would keep their handlers. It also keeps a rebind to the same window, as
// from menu to menu, from subscribing a button twice.
void PauseScene::rebuildMenuState() {
    mRebindPending = false;
    if (mCurrentWindow)
        for (GameUIObject* button : mCurrentWindow->mObjects) {
            button->deselect();
            button->mActive = false;
            button->unsubscribe(EventGameUIButton, this);
        }
    mCurrentWindow = windowOf(mState);
    mCurrentSelection = mCurrentWindow ? &mWindowSelections[selectionSlot(mState)] : nullptr;
    switch (mState) {
    case PauseStateMenu:
        subscribeButton(0, &PauseScene::onResumePressed);
        subscribeButton(1, &PauseScene::onReturnToMenuPressed);
        subscribeButton(2, &PauseScene::onHowToPlayPressed);
        subscribeButton(3, &PauseScene::onQuitPressed);
        // Dropped on return to the menu, since onHowToPlayClosed() would otherwise take the end of
        // the page's next opening roll for a close.
        stopWatching(mHowToPlayWindow, mHowToPlayCloseWatch);
        break;
    case PauseStateQuitConfirm:
        subscribeButton(0, &PauseScene::onConfirmCancelled);
        subscribeButton(1, &PauseScene::onQuitConfirmed);
        break;
    case PauseStateHowToPlay:
        subscribeButton(0, &PauseScene::onHowToPlayBack);
        break;
    case PauseStateReturnConfirm:
        subscribeButton(0, &PauseScene::onConfirmCancelled);
        subscribeButton(1, &PauseScene::onReturnConfirmed);
        break;
    default:
        break;
    }
    if (mCurrentWindow)
        for (GameUIObject* button : mCurrentWindow->mObjects)
            button->mActive = true;
}

void PauseScene::playSelectSound() {
    if (mSelectSound)
        mSelectSound->play(0.0f, false);
}

void PauseScene::playPressSound() {
    if (mPressSound)
        mPressSound->play(0.0f, false);
}

void PauseScene::onInput(Event event) {
    if (event.kind != EventKey || !gEngine || !gEngine->mPaused)
        return;
    const int code = event.key.code;
    const bool confirmation = mCurrentWindow == &mQuitConfirmWindow || mCurrentWindow == &mReturnConfirmWindow;
    const bool list = !confirmation && mCurrentWindow != &mHowToPlayWindow;
    if (event.key.status == KeyPressed) {
        if (confirmation && (code == vk::Left || code == vk::Right || code == 'A' || code == 'D')) {
            // The four keys take the same step: with two answers, either direction leads to the
            // other one. This relies on moveSelection() wrapping around at the ends.
            selectPrevious();
            playSelectSound();
        } else if (list && (code == vk::Up || code == 'W')) {
            selectPrevious();
            playSelectSound();
        } else if (list && (code == vk::Down || code == 'S')) {
            selectNext();
            playSelectSound();
        }
    } else if (event.key.status == KeyReleased && (code == vk::Enter || code == vk::Space)) {
        // Acting on release gives one activation per stroke however long the key is held. The
        // bound also covers a window without buttons.
        if (mCurrentWindow && mCurrentSelection && *mCurrentSelection < mCurrentWindow->mObjects.size())
            mCurrentWindow->mObjects[*mCurrentSelection]->activate();
        playPressSound();
    }
}

void PauseScene::selectNext() {
    if (mCurrentWindow && mCurrentSelection)
        mCurrentWindow->moveSelection(*mCurrentSelection, 1);
}

void PauseScene::selectPrevious() {
    if (mCurrentWindow && mCurrentSelection)
        mCurrentWindow->moveSelection(*mCurrentSelection, -1);
}

void PauseScene::onResumePressed(Event event) {
    if (event.gameUIButton.id == 0 && mCurrentWindow == &mMenuWindow)
        resumeGame();
}

void PauseScene::onHowToPlayPressed(Event event) {
    if (event.gameUIButton.id != 5 || mCurrentWindow != &mMenuWindow)
        return;
    // The press is only noted; the call below opens the page at once if its pictures are up, and
    // otherwise update() tries again until they are.
    mHowToPlayAsked = true;
    holdHowToPlayPictures();
}

// Selecting the How To Play button is enough to start bringing the pictures in, so by the time it
// is pressed they may be ready. A pending press keeps them wanted even if the selection moves on.
void PauseScene::holdHowToPlayPictures() {
    const bool paused = gEngine && gEngine->mPaused;
    bool chosen = false;
    if (paused && mCurrentWindow == &mMenuWindow && mCurrentSelection &&
        *mCurrentSelection < mMenuWindow.mObjects.size())
        if (const auto* button = dynamic_cast<const GameUIButton*>(mMenuWindow.mObjects[*mCurrentSelection]))
            chosen = button->mId == 5;
    if (!paused || !(chosen || mHowToPlayAsked || mHowToPlayWindow.isVisible)) {
        mHowToPlayAsked = false;
        mHowToPlayPictures.letGo({});
        return;
    }
    // bringBack() stands first so that it runs whenever the pictures are wanted, not just after a
    // press.
    if (mHowToPlayPictures.bringBack() && mHowToPlayAsked && mCurrentWindow == &mMenuWindow) {
        mHowToPlayAsked = false;
        openHowToPlay();
    }
}

// The menu window stays visible underneath: render() draws this page after it.
void PauseScene::openHowToPlay() {
    mHowToPlayWindow.isVisible = true;
    mHowToPlayWindow.open();
    if (!canAnimate(mHowToPlayWindow, "Opening"))
        mHowToPlayWindow.visible = true;
    mState = PauseStateHowToPlay;
    mRebindPending = true;
}

void PauseScene::onQuitPressed(Event event) {
    if (event.gameUIButton.id != 2 || mCurrentWindow != &mMenuWindow)
        return;
    mQuitConfirmWindow.isVisible = true;
    // Starts on No, so a confirmation left on Yes earlier does not open that way again.
    mWindowSelections[selectionSlot(PauseStateQuitConfirm)] = 0;
    mState = PauseStateQuitConfirm;
    mRebindPending = true;
}

void PauseScene::onReturnToMenuPressed(Event event) {
    if (event.gameUIButton.id != 4 || mCurrentWindow != &mMenuWindow)
        return;
    mReturnConfirmWindow.isVisible = true;
    mWindowSelections[selectionSlot(PauseStateReturnConfirm)] = 0;
    mState = PauseStateReturnConfirm;
    mRebindPending = true;
}

void PauseScene::onConfirmCancelled(Event event) {
    if (event.gameUIButton.id != 6)
        return;
    // Serves both confirmations, so it hides both without asking which one was open.
    mQuitConfirmWindow.isVisible = false;
    mReturnConfirmWindow.isVisible = false;
    mState = PauseStateMenu;
    mRebindPending = true;
}

void PauseScene::onQuitConfirmed(Event event) {
    if (event.gameUIButton.id != 1)
        return;
    // With no current window, no button can be chosen any more while the engine acts on mQuit.
    mState = PauseStateNone;
    mRebindPending = true;
    if (gEngine)
        gEngine->mQuit = true;
}

void PauseScene::onReturnConfirmed(Event event) {
    if (event.gameUIButton.id != 3 || !gEngine)
        return;
    // Leaving the level does not wait for the scroll: the pause ends here, and the announcement
    // below lets onPauseChanged() clear the overlay.
    gEngine->mPaused = false;
    Event pause(EventPause);
    pause.pause.paused = 0;
    announce(pause);
    for (GameUIWindow* window : {&mMenuWindow, &mQuitConfirmWindow, &mReturnConfirmWindow, &mHowToPlayWindow})
        window->isVisible = false;
    mState = PauseStateMenu;
    mRebindPending = true;
    // May leave a close watch on the menu's sprite. Its late endPause() only clears a flag that is
    // already clear, and the next pause change removes the watch.
    resumeGame();
    gEngine->mNextScene = gEngine->mMainMenu;
    gEngine->stopLevelMusic();
}

void PauseScene::onHowToPlayBack(Event event) {
    if (event.gameUIButton.id == 6)
        closeHowToPlay();
}

void PauseScene::resumeGame() {
    mMenuWindow.close();
    cursorAlpha(false);
    // A scroll that cannot roll shut would never end the pause: it ends at once then.
    if (!canAnimate(mMenuWindow, "Closing")) {
        mMenuWindow.isVisible = false;
        endPause();
        return;
    }
    // mPaused stays set while the scroll rolls, which keeps the overlay updating until
    // onMenuClosed() ends the pause. The lambda holds this scene, so the watch must come off
    // before the scene dies.
    if (auto* sprite = dynamic_cast<AnimatedSprite*>(mMenuWindow.graphic))
        sprite->subscribe(EventAnimationEnded, &mMenuCloseWatch, [this](Observer*, Event e) { onMenuClosed(e); });
}

void PauseScene::endPause() {
    if (gEngine)
        gEngine->mPaused = false;
}

void PauseScene::onMenuClosed(Event event) {
    // A looping animation that merely wrapped around is not an end, and neither is an event from
    // another sprite.
    if (event.animationEnded.sender == mMenuWindow.graphic && event.animationEnded.wrapped == 0)
        endPause();
}

// mState and isVisible keep their values while the page rolls shut, so the menu's buttons stay
// unhooked and the pictures stay held until onHowToPlayClosed().
void PauseScene::closeHowToPlay() {
    mHowToPlayWindow.close();
    if (!canAnimate(mHowToPlayWindow, "Closing")) {
        mHowToPlayWindow.isVisible = false;
        mState = PauseStateMenu;
        mRebindPending = true;
        return;
    }
    if (auto* sprite = dynamic_cast<AnimatedSprite*>(mHowToPlayWindow.graphic))
        sprite->subscribe(EventAnimationEnded, &mHowToPlayCloseWatch,
                          [this](Observer*, Event e) { onHowToPlayClosed(e); });
}

void PauseScene::onHowToPlayClosed(Event event) {
    if (event.animationEnded.sender != mHowToPlayWindow.graphic || event.animationEnded.wrapped != 0)
        return;
    // Once hidden, the page no longer holds its pictures, but they stay as long as How To Play is
    // still the selected button of the menu.
    mHowToPlayWindow.isVisible = false;
    mState = PauseStateMenu;
    mRebindPending = true;
}

void PauseScene::back() {
    if (mCurrentWindow == &mMenuWindow) {
        resumeGame();
    } else if (mCurrentWindow == &mHowToPlayWindow) {
        closeHowToPlay();
    } else {
        // Confirmations have no closing roll to wait for, so they vanish at once.
        mQuitConfirmWindow.isVisible = false;
        mReturnConfirmWindow.isVisible = false;
        mState = PauseStateMenu;
        mRebindPending = true;
    }
}

void PauseScene::render() {
    // Drawn back to front: the backdrop dims the level, the menu lies on it, a confirmation or the
    // how-to-play page covers the menu, and the level's name comes last, on top.
    mBackdrop->draw();
    Scene::render();
    if (mMenuWindow.isVisible) {
        // Under a question the menu's rows would peek out around it: the scroll shows alone.
        if (mQuitConfirmWindow.isVisible || mReturnConfirmWindow.isVisible)
            mMenuWindow.drawBackground();
        else
            mMenuWindow.draw();
        // Holds the title back until the scroll's contents show, so it does not float over a
        // scroll that is still rolling.
        if (mMenuWindow.visible)
            mPauseTitle->draw();
    }
    for (GameUIWindow* window : {&mQuitConfirmWindow, &mReturnConfirmWindow, &mHowToPlayWindow})
        if (window->isVisible)
            window->draw();
    mLevelNameSprite->draw();
}
