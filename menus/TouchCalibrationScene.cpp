/*
 * Runs a tap-the-target calibration in which input events gather the data and the frame update
 * turns it into a result. Entering zeroes the engine's touch compensation, so each accepted tap
 * yields the raw distance from the target's centre. The tap that completes the set only raises a
 * flag; the next update averages the offsets, converts them to window pixels and stores them.
 * Leaving goes through one helper, whose argument decides whether the compensation saved on entry
 * is put back.
 */
#include "menus/TouchCalibrationScene.h"

#include "core/Engine.h"
#include "core/Input.h"
#include "core/Window.h"
#include "data/GlobalData.h"
#include "graphics/FontTexture.h"
#include "graphics/Texture.h"
#include "graphics/Mesh.h"
#include "graphics/ResourceCache.h"
#include "graphics/Shader.h"
#include "graphics/Sprite.h"
#include "platform/Keys.h"

#include <cmath>
#include <string>

namespace {

constexpr float kTextHeight = 30.0f;

// The sprite's shared pointer takes over the font, while the caller owns the returned sprite. The
// bounding box allows 7 units per character, so "0/5" is fitted into 21 by 30.
Sprite* makeText(const std::string& text) {
    auto* font = new FontTexture(96, 2, getGlobalFile("Font_Menu"));
    font->loadFont();
    font->setText(text);
    font->renderText();
    auto* sprite = new Sprite(std::shared_ptr<Texture>(font), SquareMesh, basicShader);
    sprite->scale = fitToAspect(sprite->texture.get(), Vector2(7.0f * static_cast<float>(text.size()), kTextHeight));
    return sprite;
}

// The text is rendered before the fit because the fit reads the texture. "Calibration Complete."
// has 21 characters and gets a box 147 wide.
void setText(Sprite& sprite, const std::string& text) {
    if (auto* font = dynamic_cast<FontTexture*>(sprite.texture.get())) {
        font->setText(text);
        font->renderText();
    }
    // At the text's own aspect inside the box a length gives (stretched to it, it read squashed).
    sprite.scale = fitToAspect(sprite.texture.get(), Vector2(7.0f * static_cast<float>(text.size()), kTextHeight));
}

} // namespace

TouchCalibrationScene::TouchCalibrationScene() = default;

TouchCalibrationScene::~TouchCalibrationScene() {
    delete mTargetSprite;
    delete mCounterText;
    delete mExitHintText;
    delete mInstructionText;
}

void TouchCalibrationScene::load() {
    mTargetSprite = new Sprite(getTexture("assets/sprites/ui_touchCalibration.png", true), SquareMesh, basicShader);
    mTargetSprite->scale = Vector2(32.0f, 32.0f);
    mTargetSprite->angle = -0.78539816f;
    mTargetSprite->refreshRotation();
    mCounterText = makeText(std::to_string(mTapCount) + "/5");
    // With y up, this gives 45 - 360 = -315; the two lines above it follow in steps of 45, at -270
    // and -225.
    mCounterText->position = Vector2(0.0f, 1.5f * kTextHeight - 360.0f);
    mExitHintText = makeText("If you are not using a touchscreen, press any key to exit.");
    mExitHintText->position = mCounterText->position + Vector2(0.0f, 1.5f * kTextHeight);
    mInstructionText = makeText("Tap on the center of the X to calibrate.");
    mInstructionText->position = mExitHintText->position + Vector2(0.0f, 45.0f);
}

void TouchCalibrationScene::enter() {
    mDoneTimer = 0.0f;
    mTapCount = 0;
    if (mTargetSprite)
        mTargetSprite->position = mTargets[0];
    cameraZoom = 1.0f;
    gInput.subscribe(EventKey, this, &TouchCalibrationScene::onInput);
    mOffsets.clear();
    setCounter("0/5");
    mComplete = false;
    if (mInstructionText)
        mInstructionText->color.w = 1.0f;
    if (mExitHintText)
        mExitHintText->color.w = 1.0f;
    if (gEngine) {
        // Must be read before the zeroing below, or an early exit would restore zeros.
        mSavedCompensation = Vector2(gEngine->mTouchXComp, gEngine->mTouchYComp);
        // The taps are measured without compensation.
        gEngine->mTouchXComp = 0.0f;
        gEngine->mTouchYComp = 0.0f;
    }
}

void TouchCalibrationScene::exit() {
    // The subscription holds this scene's pointer, so each enter needs its matching exit.
    gInput.unsubscribe(EventKey, this);
}

void TouchCalibrationScene::setCounter(const std::string& text) {
    if (mCounterText)
        setText(*mCounterText, text);
}

void TouchCalibrationScene::leave(bool restoreCompensation) {
    if (!gEngine)
        return;
    if (restoreCompensation) {
        gEngine->mTouchXComp = mSavedCompensation.x;
        gEngine->mTouchYComp = mSavedCompensation.y;
    }
    gEngine->startLevelEffects();
    gEngine->mNextScene = gEngine->mMainMenu;
}

void TouchCalibrationScene::onInput(Event event) {
    if (event.kind != EventKey)
        return;
    const int code = event.key.code;
    // Every path through this branch returns, so a left click or a touch never reaches the exit
    // code below.
    if (code == vk::LeftButton) {
        // A touch counts once, when it lands: its held and released events are the same tap.
        if (!gInput.mLastInputFromTouch || event.key.status != KeyPressed || !mTargetSprite)
            return;
        const Vector2 tap = gInput.getMouseWorldPosition();
        const Vector2 target = mTargetSprite->position;
        // The target's scale is 32, so a tap counts up to 96 units from the centre on each axis;
        // one farther off is ignored and leaves the counter alone.
        const Vector2 reach = mTargetSprite->scale * 3.0f;
        if (std::fabs(tap.x - target.x) > reach.x || std::fabs(tap.y - target.y) > reach.y)
            return;
        mOffsets.push_back(tap - target);
        mTapCount += 1;
        setCounter(std::to_string(mTapCount) + "/5");
        // The count doubles as the index of the next target: after the first tap it is 1, which
        // selects (320, 180).
        if (mTapCount >= mTargets.size())
            mComplete = true;
        else
            mTargetSprite->position = mTargets[mTapCount];
        return;
    }
    if (code == vk::F1)
        return;
    // Leaving on the release, not the press, keeps the release from reaching the main menu.
    if (event.key.status != KeyReleased)
        return;
    // With targets still left the old compensation returns; after the full set the measured one
    // stays.
    leave(mTapCount < mTargets.size());
}

// Scales from the 1280 by 720 virtual view to the viewport and flips y. In a 1920 by 1080 viewport
// a mean offset of (10, 4) becomes (15, -6). Without a usable window the scale stays 1.
Vector2 TouchCalibrationScene::compensationFor(Vector2 meanOffset) {
    float pixelsPerUnitX = 1.0f, pixelsPerUnitY = 1.0f;
    if (gEngine && gEngine->mWindow && gEngine->mWindow->mViewportWidth > 0 && gEngine->mWindow->mViewportHeight > 0) {
        pixelsPerUnitX = static_cast<float>(gEngine->mWindow->mViewportWidth) / 1280.0f;
        pixelsPerUnitY = static_cast<float>(gEngine->mWindow->mViewportHeight) / 720.0f;
    }
    return Vector2(meanOffset.x * pixelsPerUnitX, -meanOffset.y * pixelsPerUnitY);
}

void TouchCalibrationScene::update() {
    if (mTapCount < mTargets.size()) {
        mDoneTimer = 0.0f;
    } else if (gEngine) {
        const float scale = static_cast<float>(gEngine->mTimeScale);
        mDoneTimer += scale * static_cast<float>(gEngine->mDeltaTime * gEngine->mTimeScale);
    }
    // Leaving only requests the next scene, so a pending evaluation below still runs in this call.
    if (mDoneTimer >= 1.0f)
        leave(false);
    if (!mComplete)
        return;
    mComplete = false;
    // The mean offset, not the spread: the spread of five taps says how steady the hand was,
    // not where the screen puts them.
    Vector2 sum;
    for (const Vector2& offset : mOffsets)
        sum = sum + offset;
    // Never zero here: the completion flag is raised only after an offset has been pushed.
    const float count = static_cast<float>(mOffsets.size());
    const Vector2 compensation = compensationFor(Vector2(sum.x / count, sum.y / count));
    // The cast drops the fraction toward zero, so 7.8 is saved as 7, while the running engine
    // keeps 7.8.
    Engine::setConfigValue("touchXComp", std::to_string(static_cast<int>(compensation.x)));
    Engine::setConfigValue("touchYComp", std::to_string(static_cast<int>(compensation.y)));
    if (gEngine) {
        gEngine->mTouchXComp = compensation.x;
        gEngine->mTouchYComp = compensation.y;
    }
    setCounter("Calibration Complete.");
    if (mExitHintText)
        mExitHintText->color.w = 0.0f;
}

void TouchCalibrationScene::render() {
    for (Sprite* sprite : {mTargetSprite, mCounterText, mExitHintText, mInstructionText})
        if (sprite)
            sprite->draw();
}
