/*
 * Draws and operates what lies over a running level: four icons at the lower right, the undo
 * prompt for a deadlocked board, and the scroll with the hint pages. load builds all of it for one
 * level and start subscribes the two page arrows. Each update handles pointer and clicks, places
 * the prompt and decides which hint picture is held, and render draws the result. The hint window
 * opens and closes through toggleHintMenu, whose animation-end handlers finish the change. Page
 * turns from keys or arrows meet in nextHintPage and previousHintPage, which keep index, counter
 * and arrow flags in step.
 */
#include "gameplay/level/LevelHud.h"

#include "audio/Sound.h"
#include "core/Engine.h"
#include "core/Input.h"
#include "data/GlobalData.h"
#include "gameplay/level/GridScene.h"
#include "gameplay/objects/Player.h"
#include "graphics/AnimatedSprite.h"
#include "graphics/FontTexture.h"
#include "graphics/Mesh.h"
#include "graphics/ResourceCache.h"
#include "graphics/Shader.h"
#include "graphics/Sprite.h"
#include "platform/Keys.h"
#include "scene/GameUIButton.h"
#include "scene/GameUIText.h"

#include <charconv>
#include <cmath>

namespace {

// Tells updateIcon and clickIcon which icon they are handling.
enum Icon : std::int32_t { kHint, kPause, kRestart, kUndo };
// A hint page at 16:9 inside the scroll's cream, clear of its bottom border (at 576 x 324 it
// hung over it).
const Vector2 kHintPageScale(533.0f, 300.0f);
// Measured from the hint window's centre, for the page as well as for the arrows on it.
constexpr float kHintPageY = -20.0f;
constexpr std::int32_t kNextArrow = 31;
constexpr std::int32_t kPreviousArrow = 30;
// The icons' boxes (half-sizes) at rest, under the pointer and at the top of the undo pulse;
// each icon is drawn at its picture's aspect inside its box.
const Vector2 kIconRest(32.0f, 40.0f);
// Hovering enlarges an icon 1.4 times, and the pulse reaches twice the resting size.
const Vector2 kIconHover(44.8f, 56.0f);
const Vector2 kIconPulse(64.0f, 80.0f);
constexpr float kIconMargin = 8.0f;

// The row's centre height: the undo pulse at its largest stays inside the window.
float iconRowY() {
    // Gives 8 + 80 - 360 = -272. The largest pulse then reaches down to -352, which leaves the
    // margin of 8 above the window's lower edge at -360.
    return kIconMargin + kIconPulse.y - 360.0f;
}

float global(const char* key) {
    return getGlobalFloat(key, 0.0f);
}

void playAtOwnVolume(const std::shared_ptr<Sound>& sound) {
    if (sound)
        sound->play(sound->mVolume, false);
}

void playAt(const std::shared_ptr<Sound>& sound, float volume) {
    if (sound)
        sound->play(volume, false);
}

// The frame step: time scale x (frame time x time scale).
float frameStep() {
    // Without an engine the step is 0, so the fades and the pulse get no time to advance.
    if (!gEngine)
        return 0.0f;
    const auto scale = static_cast<float>(gEngine->mTimeScale);
    return scale * static_cast<float>(gEngine->mDeltaTime * gEngine->mTimeScale);
}

// An alpha of 0 means the cursor is hidden, and hover effects under an invisible pointer would
// look like a fault.
bool cursorShows() {
    return gEngine && gEngine->mCursor && gEngine->mCursor->color.w > 0.0f;
}

} // namespace

LevelHud::LevelHud()
    : mHintWindow(global("HintMenu_Width"), global("HintMenu_Height"), global("HintMenu_X"), global("HintMenu_Y"), 0,
                  true) {
    mHintWindow.visible = false;
}

LevelHud::~LevelHud() {
    // Unsubscribes and lets the hint pictures go while the pages still exist, since it compares
    // page pointers; the deletes have to follow it.
    stop();
    delete mUndoText;
    delete mUndoBacking;
    delete mDimmer;
    for (Sprite* page : mHintPages)
        delete page;
}

// The order inside matters: buildHintMenu needs mLevel for the level's name and returns early
// unless the window's scene has been set.
void LevelHud::load(GridScene& level) {
    mLevel = &level;
    // This order has to match the names in iconImages, as pictures are paired with icons by index.
    std::shared_ptr<Sprite>* icons[] = {&mHintIcon, &mPauseIcon, &mRestartIcon, &mUndoIcon};
    const std::vector<std::string> images = iconImages(false);
    for (std::size_t i = 0; i < 4; ++i) {
        *icons[i] = std::make_shared<Sprite>(getDataTexture(images[i], true), SquareMesh, basicShader);
        (*icons[i])->mScreenSpace = true;
        (*icons[i])->color.w = 0.75f;
        (*icons[i])->scale = kIconRest;
    }
    // Right to left: pause, restart, hint, undo, each 2.5 icon widths from the last.
    mPauseIcon->position = Vector2(640.0f - 1.45f * kIconRest.x, iconRowY());
    // With a resting half-width of 32 the centres lie 80 apart: pause at 593.6, restart at 513.6,
    // hint at 433.6 and undo at 353.6. iconArea repeats this arithmetic, so a change of spacing
    // belongs in both places.
    mRestartIcon->position = mPauseIcon->position - Vector2(2.5f * kIconRest.x, 0.0f);
    mHintIcon->position = mRestartIcon->position - Vector2(2.5f * kIconRest.x, 0.0f);
    mUndoIcon->position = mHintIcon->position - Vector2(2.5f * kIconRest.x, 0.0f);
    // Set to the opposite of the truth on purpose: updateHudIcons returns when the flag already
    // agrees with the input, and would otherwise skip this first call.
    mHudGamepadIcons = !gInput.mGamepadConnected;
    updateHudIcons();

    // White on a dark plate: readable on the day sky and the night sky alike (alpha 1 of 255
    // never showed at all).
    auto* prompt = new FontTexture(64, 2, getGlobalFile("Font_Menu"));
    prompt->color = Color{255, 255, 255, 255};
    prompt->loadFont();
    delete mUndoText;
    mUndoText = new Sprite(std::shared_ptr<Texture>(prompt), SquareMesh, basicShader);
    mUndoText->position = Vector2(0.0f, 270.0f);
    mUndoText->mScreenSpace = true;
    // Starts invisible; render fades it in while the level is deadlocked.
    mUndoText->color.w = 0.0f;
    // Begins with the keyboard wording. If a gamepad is connected, update notices the difference
    // in mPromptGamepad and renders the text again.
    renderUndoPrompt(false);

    delete mUndoBacking;
    mUndoBacking = new Sprite(getTexture("assets/sprites/blackTranslucent.dds", true), SquareMesh, basicShader);
    mUndoBacking->load();
    mUndoBacking->mScreenSpace = true;

    delete mDimmer;
    mDimmer = new Sprite(getTexture("assets/sprites/blackTranslucent.dds", true), SquareMesh, basicShader);
    mDimmer->load();
    mDimmer->scale = Vector2(1280.0f, 720.0f);
    mDimmer->color.w = 0.65f;

    mHintWindow.loadGraphics();
    mHintWindow.scene = &level;
    mHintWindow.visible = false;
    mHintWindow.isVisible = false;
    buildHintMenu();

    mHoverSound = getSound("assets/sound/MenuSounds/PauseMenu_Select.wav", false);
    mClickSound = getSound("assets/sound/MenuSounds/PauseMenu_Press.wav", false);
}

// Remembers which device the text is for, so that update renders it again only when the device
// changes.
void LevelHud::renderUndoPrompt(bool gamepad) {
    mPromptGamepad = gamepad;
    if (!mUndoText)
        return;
    if (auto* prompt = dynamic_cast<FontTexture*>(mUndoText->texture.get())) {
        prompt->setText(undoPrompt(gamepad));
        prompt->renderText();
    }
    // The two wordings differ in length, so the sprite is fitted again to the new texture inside a
    // box of 400 by 24.
    mUndoText->scale = fitToAspect(mUndoText->texture.get(), Vector2(400.0f, 24.0f));
}

// Other methods reach these widgets by index: among the texts 0 is the title and 1 the counter,
// among the objects 0 is the next arrow and 1 the previous one. New widgets have to go after them.
void LevelHud::buildHintMenu() {
    if (!mHintWindow.scene)
        return;
    const float u = 0.035f * mHintWindow.mWidth;
    const float x = mHintWindow.position.x, y = mHintWindow.position.y;
    const float t = 0.5f * global("PauseMenu_MenuTxt_Height");
    mHintWindow.addObject<GameUIText>(12.5f * 5.0f, t, 0.0f, y + 6.825f * u)->setText("Hints");
    mHintWindow.addObject<GameUIText>(7.5f * 5.0f, t, x + 15.0f * u, y + 6.825f * u)->setText("1 / 1");
    // The arrows stand on the page's blank side margins, drawn over it (under it they showed
    // pale through the page).
    const float arrowX = kHintPageScale.x - 0.75f * u - 6.0f;
    // The arrow's outer edge ends 6 units inside the page's edge, whatever the window's width:
    // half the arrow is 0.75u, and arrowX is 533 less that and less 6.
    auto* next = mHintWindow.addObject<GameUIButton>(0.75f * u, 0.75f * u, x + arrowX, y + kHintPageY);
    next->mId = kNextArrow;
    next->setIconType(3);
    // Both arrows use the same icon type, so one of them is mirrored.
    if (next->mSprite)
        next->mSprite->reflectX = true;
    auto* previous = mHintWindow.addObject<GameUIButton>(0.75f * u, 0.75f * u, x - arrowX, y + kHintPageY);
    previous->mId = kPreviousArrow;
    previous->setIconType(3);
    const std::int32_t number = levelNumber(mLevel->getLevelName());
    if (!hasHints(number)) {
        const std::string none = "No hints available.";
        mHintWindow.addObject<GameUIText>(11.25f * static_cast<float>(none.size()), t, 0.0f, y - 1.5f * u)->setText(none);
    }
    // Fills mPageKeys, which buildHintPages then walks through. The showPage call inside it finds
    // no page sprites on a first load, and so buildHintPages calls showPage again when they exist.
    setPages(number);
    buildHintPages();
}

// Makes one sprite and one picture set per page key. Both containers are emptied first and grow
// together, because holdHintPictures pairs them by index.
void LevelHud::buildHintPages() {
    for (Sprite* page : mHintPages)
        delete page;
    mHintPages.clear();
    mHintPictures.clear();
    for (const std::string& key : mPageKeys) {
        // Read when its page first shows, not with the level.
        PictureSet& pictures = mHintPictures.emplace_back(true);
        std::shared_ptr<Texture> picture;
        {
            // The block ends this object's life right after getTexture, so that nothing made
            // further down falls within its scope.
            CollectPictures collect(&pictures);
            picture = getTexture(getGlobalFile(key), false);
        }
        if (picture)
            picture->loadWhenAsked();
        auto* page = new Sprite(picture, SquareMesh, basicShader);
        // The other sprites call load(); a page only has its mesh uploaded here, because its
        // picture is left to loadWhenAsked.
        if (page->mesh)
            page->mesh->upload();
        page->scale = kHintPageScale;
        page->position = mHintWindow.position + Vector2(0.0f, kHintPageY);
        mHintPages.push_back(page);
    }
    showPage();
}

// Brings the page pointer and the counter in line with mHintPageIndex. An index without a sprite
// gives a null page, and render then leaves out the arrows and texts as well.
void LevelHud::showPage() {
    mHintPage = mHintPageIndex >= 0 && static_cast<std::size_t>(mHintPageIndex) < mHintPages.size()
                    ? mHintPages[static_cast<std::size_t>(mHintPageIndex)]
                    : nullptr;
    if (mHintWindow.mTexts.size() > 1)
        static_cast<GameUIText*>(mHintWindow.mTexts[1])->setText(mCounterText);
}

void LevelHud::start() {
    mHintWindow.start();
    // The flag prevents a second subscription, with which one press would turn two pages. The size
    // check covers a start before load has built the arrows.
    if (!mArrowsSubscribed && mHintWindow.mObjects.size() >= 2) {
        static_cast<GameUIButton*>(mHintWindow.mObjects[0])->subscribe(EventGameUIButton, this,
                                                                       &LevelHud::onNextHintPressed);
        static_cast<GameUIButton*>(mHintWindow.mObjects[1])->subscribe(EventGameUIButton, this,
                                                                       &LevelHud::onPreviousHintPressed);
        mArrowsSubscribed = true;
    }
}

// Holds just the picture of the page in view and lets the others go. With the window hidden, or
// mHintPage null as in stop, none is held.
void LevelHud::holdHintPictures() {
    for (std::size_t i = 0; i < mHintPictures.size() && i < mHintPages.size(); ++i) {
        if (mHintWindow.visible && mHintPages[i] == mHintPage)
            mHintPictures[i].bringBack();
        else
            mHintPictures[i].letGo({});
    }
}

void LevelHud::stop() {
    mHintWindow.stop();
    if (mArrowsSubscribed) {
        for (GameUIObject* button : mHintWindow.mObjects)
            static_cast<GameUIButton*>(button)->unsubscribe(EventGameUIButton, this);
        mArrowsSubscribed = false;
    }
    if (mBackgroundSubscribed && mHintWindow.graphic)
        mHintWindow.graphic->unsubscribe(EventAnimationEnded, this);
    mBackgroundSubscribed = false;
    // Cleared before the next call so that no page matches there and all the pictures are let go.
    mHintPage = nullptr;
    holdHintPictures();
}

void LevelHud::updateHudIcons() {
    // Textures are changed only when a gamepad has come or gone. The null test covers calls made
    // before load.
    if (gInput.mGamepadConnected == mHudGamepadIcons || !mHintIcon)
        return;
    mHudGamepadIcons = gInput.mGamepadConnected;
    const std::vector<std::string> images = iconImages(mHudGamepadIcons);
    Sprite* icons[] = {mHintIcon.get(), mPauseIcon.get(), mRestartIcon.get(), mUndoIcon.get()};
    for (std::size_t i = 0; i < 4; ++i)
        icons[i]->setTexture(getDataTexture(images[i], true));
}

void LevelHud::update(bool iconsActive) {
    // Placed while the level's camera is its own (drawing sets it to the virtual screen's).
    if (mLevel && mLevel->mDeadlocked && mUndoText)
        placeUndoPrompt();
    // load creates the four icons together, so testing one of them stands for all.
    if (iconsActive && mHintIcon) {
        const bool deadlocked = mLevel && mLevel->mDeadlocked;
        updateIcon(*mHintIcon, kHint, deadlocked);
        updateIcon(*mPauseIcon, kPause, deadlocked);
        updateIcon(*mRestartIcon, kRestart, deadlocked);
        updateIcon(*mUndoIcon, kUndo, deadlocked);
    }
    if (mHintWindow.visible)
        updateHintWindow();
    // Comes after the hint window's update, where an arrow may have turned the page, so that the
    // new page's picture is brought back in the same frame.
    holdHintPictures();
    if (gInput.mGamepadConnected != mPromptGamepad)
        renderUndoPrompt(gInput.mGamepadConnected);
}

// Handles hover, click and resting look of one icon. An icon under the pointer returns early, so
// fading and pulsing happen only away from it.
void LevelHud::updateIcon(Sprite& icon, std::int32_t which, bool deadlocked) {
    const Vector2 pointer = gInput.getMouseWorldPosition();
    // The pulse changes the undo icon's scale, so its hit box is fixed at the resting size. The
    // others use their current scale: a pointer 40 units to the side does not start a hover at 32,
    // but keeps one going at 44.8, which prevents flicker at the edge.
    const Vector2 half = which == kUndo ? kIconRest : icon.scale;
    const bool inside = std::fabs(pointer.x - icon.position.x) <= half.x && std::fabs(pointer.y - icon.position.y) <= half.y;
    const float d = frameStep();
    if (inside) {
        // An alpha below 1 means the hover has just begun. It is raised to 1 below for a mouse, so
        // the sound is not repeated while the pointer stays.
        if (icon.color.w < 1.0f && cursorShows())
            playAt(mHoverSound, 0.5f);
        if (!gInput.mLastInputFromTouch && cursorShows()) {
            icon.color.w = 1.0f;
            icon.scale = kIconHover;
        } else if (which == kRestart) {
            icon.color.w = 0.75f;
            icon.scale = kIconRest;
        }
        // The click acts on release. The low alpha afterwards is the visible answer, and the icon
        // brightens again from there.
        if (gInput.mKeyStates[vk::LeftButton] == KeyReleased) {
            playAt(mClickSound, 0.5f);
            clickIcon(which);
            icon.color.w = 0.25f;
        }
        return;
    }
    if (which == kUndo && deadlocked) {
        // The pulse: |sin| of the running game clock, at most 8 and 10 units a second.
        const float c = gEngine ? static_cast<float>(gEngine->mElapsedTime) : 0.0f;
        const float s = std::fabs(std::sin(d + c));
        // Half way through the pulse, with s at 0.5, the target is 48 by 60. The limit on the step
        // keeps the icon from jumping there when the deadlock begins.
        icon.scale.x = moveToward(icon.scale.x, kIconRest.x + (kIconPulse.x - kIconRest.x) * s, 8.0f * d);
        icon.scale.y = moveToward(icon.scale.y, kIconRest.y + (kIconPulse.y - kIconRest.y) * s, 10.0f * d);
    } else {
        icon.scale = kIconRest;
    }
    // Leaving a hover drops the alpha to 0.75 at once, while a darker icon climbs to it gradually.
    icon.color.w = icon.color.w > 0.75f ? 0.75f : moveToward(icon.color.w, 0.75f, d);
}

void LevelHud::clickIcon(std::int32_t which) {
    switch (which) {
    case kHint:
        toggleHintMenu();
        return;
    case kPause:
        // Only a pause scene can end a pause: without one the level would freeze for good.
        if (gEngine && gEngine->mPauseScene) {
            playAtOwnVolume(gEngine->mScrollOpenSound);
            gEngine->requestPause();
        }
        return;
    case kRestart:
        if (mLevel)
            mLevel->restartLevel();
        return;
    default:
        // The undo relay on the player's behalf; without a player the click does nothing.
        if (!mLevel || !mLevel->mPlayer)
            return;
        // The undo goes out before the end of the turn. The deadlock detectors are reset last,
        // since what they found belongs to the position just taken back.
        mLevel->mPlayer->announce(Event(EventUndo));
        mLevel->mPlayer->announce(Event(EventTurnEnded));
        mLevel->resetDeadlockDetectors();
        return;
    }
}

void LevelHud::updateHintWindow() {
    std::vector<GameUIObject*>& widgets = mHintWindow.mObjects;
    for (std::size_t i = 0; i < widgets.size(); ++i) {
        // An arrow that is not offered gets no hover handling, as render does not draw it.
        if ((i == 0 && !mShowNextHint) || (i == 1 && !mShowPreviousHint))
            continue;
        if (widgets[i]->isMouseOver())
            widgets[i]->select();
        else
            widgets[i]->deselect();
    }
    mHintWindow.update();
}

// Draws from back to front: undo prompt, icons, dimmer, scroll, page, arrows and texts.
void LevelHud::render(bool iconsShown) {
    if (mLevel && mLevel->mDeadlocked && mUndoText) {
        mUndoText->color.w = moveToward(mUndoText->color.w, 1.0f, frameStep());
        if (mUndoBacking) {
            // The plate copies place, size and alpha from the text in each frame, because update
            // can move the prompt and renderUndoPrompt can resize it.
            mUndoBacking->position = mUndoText->position;
            mUndoBacking->scale = mUndoText->scale + Vector2(24.0f, 10.0f);
            mUndoBacking->color.w = mUndoText->color.w;
            mUndoBacking->draw();
        }
        mUndoText->draw();
    }
    if (iconsShown && mHintIcon)
        for (Sprite* icon : {mHintIcon.get(), mPauseIcon.get(), mRestartIcon.get(), mUndoIcon.get()}) {
            // The box the pointer and the pulse work on; the picture keeps its aspect in it.
            const Vector2 box = icon->scale;
            icon->scale = fitToAspect(icon->texture.get(), box);
            icon->draw();
            icon->scale = box;
        }
    if (!mHintWindow.visible)
        return;
    if (mDimmer)
        mDimmer->draw();
    if (mHintWindow.graphic)
        mHintWindow.graphic->draw();
    // Until the opening animation has ended only the bare scroll is drawn. A level without hints
    // still gets a page sprite from its placeholder key, which is why its "No hints available."
    // text passes this test.
    if (!mHintPage || !mHintOpened)
        return;
    mHintPage->draw();
    if (mShowNextHint && !mHintWindow.mObjects.empty())
        mHintWindow.mObjects[0]->draw();
    if (mShowPreviousHint && mHintWindow.mObjects.size() > 1)
        mHintWindow.mObjects[1]->draw();
    for (GameUIObject* text : mHintWindow.mTexts)
        text->draw();
}

// Needs both mLevel and mUndoText, which update checks before the call. In the board's rectangle y
// is the lower edge and w the upper one.
void LevelHud::placeUndoPrompt() {
    // Above the board where there is room, else below it (the icons sit further right), else
    // over its top row.
    constexpr float kTop = 270.0f;
    const float half = mUndoText->scale.y + 10.0f;  // with its plate
    const Vector4 board = mLevel->boardOnScreen();
    float y = kTop;
    // For a text half-height of 24, half is 34, so the usual place at 270 is kept while the
    // board's top is at 228 or lower.
    if (board.w + 8.0f > kTop - half) {
        // The gap must hold the prompt and 8 units on either side, 84 in this example. A board top
        // at 250 leaves 110, and the prompt goes to the middle at 305. A top at 300 leaves only
        // 60; with the board's bottom at -270 there are 90 below, and it goes to -315.
        if (360.0f - board.w >= 2.0f * half + 16.0f)
            y = 0.5f * (board.w + 360.0f);
        else if (board.y + 360.0f >= 2.0f * half + 16.0f)
            y = 0.5f * (board.y - 360.0f);
    }
    mUndoText->position = Vector2(0.0f, y);
}

// The space to keep free for the icons, as left, bottom, right and top: 281.6, -360, 638.4 and
// -184. The left and upper sides allow for the undo icon at the height of its pulse, the right
// side for a hovered pause icon.
Vector4 LevelHud::iconArea() {
    // The row as load lays it out: pause at the right, three more icons 2.5 widths apart.
    const float right = 640.0f - 1.45f * kIconRest.x + kIconHover.x;
    const float undoX = 640.0f - 1.45f * kIconRest.x - 3.0f * 2.5f * kIconRest.x;
    return Vector4(undoX - kIconPulse.x - kIconMargin, -360.0f, right, iconRowY() + kIconPulse.y + kIconMargin);
}

// The next deadlock fades the prompt in from nothing again.
void LevelHud::hideUndoPrompt() {
    if (mUndoText)
        mUndoText->color.w = 0.0f;
}

// Input and idle timer are switched together, so the character does not grow idle while the hints
// are being read.
void LevelHud::setPlayerInput(bool enabled) {
    if (Player* player = mLevel ? mLevel->mPlayer : nullptr) {
        player->mInputEnabled = enabled;
        player->mIdleTimerRunning = enabled;
    }
}

void LevelHud::toggleHintMenu() {
    // Removes the handler of an animation still under way. Closing during the opening would
    // otherwise leave the opened handler attached, and it would take the end of the closing for
    // its own.
    if (mBackgroundSubscribed && mHintWindow.graphic)
        mHintWindow.graphic->unsubscribe(EventAnimationEnded, this);
    mBackgroundSubscribed = false;
    if (!mHintWindow.visible) {
        mHintWindow.open();
        if (gEngine)
            playAtOwnVolume(gEngine->mScrollOpenSound);
        mHintWindow.visible = true;
        if (mHintWindow.graphic) {
            mHintWindow.graphic->subscribe(EventAnimationEnded, this, &LevelHud::onHintMenuOpened);
            mBackgroundSubscribed = true;
        }
        setPlayerInput(false);
        return;
    }
    // visible stays true until onHintMenuClosed, so that the rolling up can be seen; a further
    // toggle in that time takes this branch again. Page and arrows vanish at once through
    // mHintOpened, and the player can move right away.
    mHintWindow.close();
    if (gEngine)
        playAtOwnVolume(gEngine->mScrollCloseSound);
    mHintOpened = false;
    if (mHintWindow.graphic) {
        mHintWindow.graphic->subscribe(EventAnimationEnded, this, &LevelHud::onHintMenuClosed);
        mBackgroundSubscribed = true;
    }
    setPlayerInput(true);
}

// Only now do page and arrows appear, and the arrows become active.
void LevelHud::onHintMenuOpened(Event event) {
    if (event.animationEnded.wrapped != 0 || !mHintWindow.visible)
        return;
    mHintOpened = true;
    for (GameUIObject* widget : mHintWindow.mObjects)
        widget->mActive = true;
}

// Takes the window off the screen after its closing animation and deactivates the arrows with it.
void LevelHud::onHintMenuClosed(Event event) {
    if (event.animationEnded.wrapped != 0 || !mHintWindow.visible)
        return;
    mHintWindow.visible = false;
    mHintWindow.isVisible = false;
    for (GameUIObject* widget : mHintWindow.mObjects)
        widget->mActive = false;
}

void LevelHud::onNextHintPressed(Event event) {
    if (event.gameUIButton.id == kNextArrow)
        nextHintPage();
}

void LevelHud::onPreviousHintPressed(Event event) {
    if (event.gameUIButton.id == kPreviousArrow)
        previousHintPage();
}

// Returns whether the key was used. With the hints open, Left and Right count as used even on the
// first or last page, so they do not reach the level.
bool LevelHud::onKey(std::int32_t code, std::int32_t status, bool hudUsable) {
    if (status == KeyPressed) {
        const bool left = code == vk::Left || code == 'A', right = code == vk::Right || code == 'D';
        if ((left || right) && mHintWindow.visible) {
            if (gEngine)
                playAtOwnVolume(gEngine->mButtonPressedSound);
            if (left)
                previousHintPage();
            else
                nextHintPage();
            return true;
        }
        // hudUsable limits only the opening; an open scroll can be closed with T regardless.
        if (code == 'T' && (hudUsable || mHintWindow.visible)) {
            toggleHintMenu();
            return true;
        }
        return false;
    }
    if (status == KeyReleased && code == vk::LeftButton && mHintWindow.visible) {
        // The pointer exactly on the inner box's edge counts as outside.
        const Vector2 p = gInput.getMouseWorldPosition();
        const Vector2 c = mHintWindow.position;
        // For a width of 500 and a height of 400 the inner box reaches 325 to the sides and 240 up
        // and down. A release outside it closes the scroll; one inside is reported as unused.
        const bool inside = std::fabs(p.x - c.x) < 0.65f * mHintWindow.mWidth && std::fabs(p.y - c.y) < 0.6f * mHintWindow.mHeight;
        if (!inside) {
            toggleHintMenu();
            return true;
        }
    }
    return false;
}

std::vector<std::string> LevelHud::hintPageKeys(std::int32_t levelNumber) {
    // Each page from the level that first has what it teaches, in the order the campaign meets
    // them: time (001), holes (002), portals (003), plates (004), missiles (005), undo out of a
    // dead end (006), the plate that remembers (007), a box rewound by a step back (009).
    struct Page {
        std::int32_t firstLevel;
        const char* key;
    };
    // Sorted by first level, so a level's newest hint is the last key. Level 4 gets four pages,
    // level 8 the same seven as level 7, and levels 9 to 27 all eight.
    static const Page pages[] = {{1, "first_hint"},  {2, "third_hint"}, {3, "fourth_hint"},
                                 {4, "fifth_hint"},  {5, "seventh_hint"}, {6, "second_hint"},
                                 {7, "sixth_hint"}, {9, "ninth_hint"}};
    constexpr std::int32_t kLastLevel = 27;
    std::vector<std::string> keys;
    if (levelNumber <= kLastLevel)
        for (const Page& page : pages)
            if (page.firstLevel <= levelNumber)
                keys.emplace_back(page.key);
    // The list is never returned empty: level 0 and levels above 27 get this placeholder, by which
    // hasHints recognises them.
    if (keys.empty())
        keys.emplace_back("Menu_EmptyIcon");
    return keys;
}

bool LevelHud::hasHints(std::int32_t levelNumber) {
    return hintPageKeys(levelNumber).front() != "Menu_EmptyIcon";
}

// Reads only the digits at the front: "009" gives 9 and "12b" gives 12. A name that starts
// otherwise gives 0, which leads to the page without hints.
std::int32_t LevelHud::levelNumber(const std::string& levelName) {
    std::int32_t number = 0;
    const char* end = levelName.data() + levelName.size();
    const auto [last, error] = std::from_chars(levelName.data(), end, number);
    return error == std::errc() ? number : 0;
}

// The names stand in the order in which load and updateHudIcons list their icons. The gamepad
// pictures differ by a 2 before the extension.
std::vector<std::string> LevelHud::iconImages(bool gamepad) {
    const char* suffix = gamepad ? "2.png" : ".png";
    std::vector<std::string> images;
    for (const char* name : {"Hint", "Pause", "Restart", "Undo"})
        images.push_back(std::string("assets/sprites/GameUI_") + name + suffix);
    return images;
}

const char* LevelHud::undoPrompt(bool gamepad) {
    return gamepad ? "Press B to undo." : "Tap Z to undo.";
}

// Opens on the last page, the hint that is newest for this level. Level 4 starts at index 3 with
// the counter "4 / 4", no next arrow and a previous one.
void LevelHud::setPages(std::int32_t number) {
    mPageKeys = hintPageKeys(number);
    mNoHints = !hasHints(number);
    mHintPageIndex = static_cast<std::int32_t>(mPageKeys.size()) - 1;
    mShowNextHint = false;
    mShowPreviousHint = mPageKeys.size() > 1;
    mCounterText = "1 / 1";
    if (mPageKeys.size() > 1)
        refreshCounter();
    showPage();
}

void LevelHud::refreshCounter() {
    mCounterText = std::to_string(mHintPageIndex + 1) + " / " + std::to_string(mPageKeys.size());
}

// Stops at the last page instead of wrapping round. The previous arrow returns on leaving page 0,
// and the next arrow goes on reaching the end.
void LevelHud::nextHintPage() {
    const std::int32_t last = mPageKeys.empty() ? 0 : static_cast<std::int32_t>(mPageKeys.size()) - 1;
    if (mHintPageIndex == last)
        return;
    if (mHintPageIndex == 0)
        mShowPreviousHint = true;
    ++mHintPageIndex;
    refreshCounter();
    showPage();
    if (mHintPageIndex == last) {
        mShowNextHint = false;
        if (!mHintWindow.mObjects.empty())
            mHintWindow.mObjects[0]->update();
    }
}

// The mirror image of nextHintPage. With two pages, going back from index 1 passes both tests: the
// next arrow appears because the last page is left, and the previous one goes because the first is
// reached.
void LevelHud::previousHintPage() {
    if (mHintPageIndex == 0)
        return;
    const std::int32_t last = static_cast<std::int32_t>(mPageKeys.size()) - 1;
    if (mHintPageIndex == last)
        mShowNextHint = true;
    --mHintPageIndex;
    refreshCounter();
    showPage();
    if (mHintPageIndex == 0) {
        mShowPreviousHint = false;
        if (mHintWindow.mObjects.size() > 1)
            mHintWindow.mObjects[1]->update();
    }
}
