/*
 * Runs a menu button from pointer hit test to announced press. Input events arrive in onInput,
 * which selects the button under the pointer and marks a click as pending; the next update
 * announces it and plays the sound, while activate does both at once. Whether the label is empty
 * decides the hit area and how a highlight looks: an icon-only button grows and is tinted, a
 * labelled one gets the engine's brush stroke behind its word. The label's box follows the
 * button's size and position through layoutLabel, which has to run before the box is read.
 */
#include "scene/GameUIButton.h"

#include "audio/Sound.h"
#include "core/Engine.h"
#include "core/Input.h"
#include "data/GlobalData.h"
#include "graphics/AnimatedSprite.h"
#include "graphics/FontTexture.h"
#include "graphics/Mesh.h"
#include "graphics/ResourceCache.h"
#include "graphics/Shader.h"
#include "graphics/Texture.h"
#include "platform/Keys.h"
#include "scene/GameUIWindow.h"

#include <array>
#include <cmath>

namespace {

// Indexed by icon type, so the order matters: moving an entry changes the picture of every type
// after it.
constexpr std::array<const char*, 13> kIconKeys = {
    "PauseMenu_PlayIcon", "PauseMenu_HowToPlayIcon", "PauseMenu_RestartIcon", "PauseMenu_BackIcon",
    "PauseMenu_YesIcon",  "Menu_EmptyIcon",          "Menu_IconFrame",        "PauseMenu_QuitIcon",
    "PauseMenu_MenuIcon", "LvlComplete_PlayIcon",    "LvlComplete_RestartIcon", "LvlComplete_BTMIcon",
    "LvlComplete_QuitIcon",
};

// The selected label's colour, dark on the light stroke.
constexpr std::uint8_t kSelectedInk[3] = {30, 34, 51};

// The main menu's two text-button types.
bool isMainMenuType(std::int32_t type) {
    return type == 5 || type == 6;
}

} // namespace

GameUIButton::GameUIButton(float width, float height, float x, float y)
    : GameUIObject(width, height, x, y), mLabel(width * 0.03125f, height * 0.03125f, x, y),
      mBaseSize(width, height) {}

// The label is a member and goes by itself; the base class deletes the icon sprite.
GameUIButton::~GameUIButton() {
    // A button deleted while started must not leave its handler behind on the input.
    gInput.unsubscribe(EventKey, this);
}

bool GameUIButton::isIconOnly() const {
    return mLabel.text().empty();
}

// The scale counts in 1/32 of the button's size: with size.x 32 and mLabelScale.x 50 the label's
// half-width is 50 * 32 * 0.03125 = 50.
void GameUIButton::layoutLabel() {
    mLabel.position = position + mLabelOffset;
    mLabel.size = Vector2(mLabelScale.x * size.x * 0.03125f, mLabelScale.y * size.y * 0.03125f);
}

void GameUIButton::start() {
    gInput.subscribe(EventKey, this, &GameUIButton::onInput);
    mLabel.start();
    // Borrowed, so it is not deleted here; without an engine it stays null, and update and draw
    // test for that.
    mBrush = gEngine ? gEngine->mBrushSprite : nullptr;
    mMainMenuPressSound = getSound(getGlobalFile("MainMenu_Press"), false);
    mPauseMenuPressSound = getSound(getGlobalFile("PauseMenu_Press"), false);
}

void GameUIButton::stop() {
    gInput.unsubscribe(EventKey, this);
    mBrush = nullptr;
}

// Any key event selects the button while the pointer is over it, not just a click.
void GameUIButton::onInput(Event event) {
    if (!isMouseOver() || !mActive)
        return;
    if (!mSelected)
        select();
    // Only a release over an active button presses it, and only once its window has opened.
    const bool windowShown = !mParentWindow || mParentWindow->isVisible;
    if (windowShown && event.key.code == vk::LeftButton && event.key.status == KeyReleased)
        mPressPending = true;
}

void GameUIButton::update() {
    if (mPressPending) {
        // Cleared before announcing, so one click gives one press even if a listener causes
        // another update.
        mPressPending = false;
        announcePress();
        playPressSound();
    }
    if (!mUnhighlighted && mBrush)
        mBrush->update();
}

void GameUIButton::activate() {
    announcePress();
    playPressSound();
}

void GameUIButton::announcePress() {
    Event event(EventGameUIButton);
    event.gameUIButton.sender = this;
    event.gameUIButton.id = mId;
    announce(event);
}

void GameUIButton::playPressSound() {
    if (isMainMenuType(mIconType)) {
        if (mMainMenuPressSound && mMainMenuPressSound->mLoaded && mMainMenuPressSound->mVolume != 0.0f)
            mMainMenuPressSound->play(0.0f, false);
    } else if (mPauseMenuPressSound && mPauseMenuPressSound->mLoaded) {
        mPauseMenuPressSound->play(0.0f, false);
    }
}

bool GameUIButton::isMouseOver() {
    const Vector2 p = gInput.getMouseWorldPosition();
    // The box reaches a little further left and down than right and up: a size of 60 gives 51 to
    // the left and 50 to the right.
    if (isIconOnly()) {
        return position.x - 0.85f * size.x <= p.x && p.x <= position.x + size.x / 1.2f &&
               position.y - 0.85f * size.y <= p.y && p.y <= position.y + size.y / 1.2f;
    }
    layoutLabel();
    const Vector2 l = mLabel.position;
    const Vector2 s = mLabel.size;
    // Type 5 answers around its label alone; the icon's box does not count.
    if (mIconType == 5) {
        return l.x - 0.85f * s.x <= p.x && p.x <= l.x + 1.2f * s.x && l.y - 0.85f * s.y <= p.y &&
               p.y <= l.y + 1.2f * s.y;
    }
    // Type 6 uses one box from the icon's lower left to the label's upper right, so the space
    // between them answers too.
    if (isMainMenuType(mIconType)) {
        return p.x <= l.x + s.x / 1.2f && p.x >= position.x - 0.85f * size.x && p.y <= l.y + s.y / 1.2f &&
               p.y >= position.y - 0.85f * size.y;
    }
    // An icon with its word beside it: either answers the pointer.
    const bool overIcon = std::fabs(p.x - position.x) <= size.x && std::fabs(p.y - position.y) <= size.y;
    const bool overWord = std::fabs(p.x - l.x) <= s.x && std::fabs(p.y - l.y) <= s.y;
    return overIcon || overWord;
}

void GameUIButton::select() {
    mSelected = true;
    highlight();
}

void GameUIButton::deselect() {
    mSelected = false;
    unhighlight();
}

void GameUIButton::highlight() {
    if (!mSprite)
        return;
    // Restarts the stroke only when coming from the unhighlighted state; repeated highlights let
    // it run on.
    if (mUnhighlighted && mBrush)
        mBrush->playAnimation("Brush", 0);
    mUnhighlighted = false;
    if (isIconOnly()) {
        // Computed from mBaseSize, not size, so repeated highlights do not add up: 40 gives 54
        // each time.
        size = mBaseSize * 1.35f;
        mSprite->color = Vector4(0.9f, 0.8f, 0.7f, 1.0f);
    }
}

void GameUIButton::unhighlight() {
    mUnhighlighted = true;
    if (isIconOnly()) {
        size = mBaseSize;
        if (mSprite)
            mSprite->color = Vector4(1.0f, 1.0f, 1.0f, 1.0f);
    }
}

void GameUIButton::draw() {
    GameUIObject::draw();
    if (mBrush) {
        if (!mUnhighlighted && !isIconOnly()) {
            // Dark ink on the stroke: white on the orange read at 2:1 only.
            mLabel.setColor(kSelectedInk[0], kSelectedInk[1], kSelectedInk[2], 255);
            mLabel.render();
            // The stroke is centred on the word and sized from it, its paint (the middle 92 % of
            // its width, 62 % of its height) reaching past the word on every side.
            layoutLabel();
            // Measured after the label is rendered, because the stroke is sized from the picture's
            // aspect.
            const Vector2 word = fitToAspect(mLabel.mFontTexture.get(), mLabel.size);
            mBrush->position = mLabel.position;
            // A word half-width of 32 gives (32 + 14) / 0.92 = 50, whose paint covers 46, 14 past
            // the word.
            mBrush->scale = Vector2((word.x + 14.0f) / 0.92f, (word.y + 4.0f) / 0.62f);
            mBrush->draw();
        } else if (mUnhighlighted) {
            mLabel.setColor(0, 0, 0, 0);
            mLabel.render();
        }
    }
    // The label is drawn last, on top of the stroke.
    layoutLabel();
    mLabel.draw();
}

void GameUIButton::setLabel(const std::string& text) {
    mLabel.setText(text);
}

// Call it after setLabel: scale and offset come from the current word and are not updated for a
// later one. With size.x 32, gap 10 and a word half-width of 50 the offset is 92, so the word
// starts at 42, just past the gap.
void GameUIButton::placeLabelBeside(float halfHeight, float gap) {
    const Vector2 word = aspectAtHeight(mLabel.mFontTexture.get(), halfHeight);
    if (size.x <= 0.0f || size.y <= 0.0f)
        return;
    mLabelScale = Vector2(word.x / (size.x * 0.03125f), word.y / (size.y * 0.03125f));
    mLabelOffset = Vector2(size.x + gap + word.x, 0.0f);
}

void GameUIButton::setIconType(std::int32_t type) {
    mIconType = type;
    const char* key = type >= 0 && type < static_cast<std::int32_t>(kIconKeys.size()) ? kIconKeys[type] : "";
    delete mSprite;
    mSprite = new Sprite(getTexture(getGlobalFile(key), true), SquareMesh, basicShader);
    mSprite->mScreenSpace = true;
    mSprite->scale = size;
}
