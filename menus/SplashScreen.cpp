#include "menus/SplashScreen.h"

#include "audio/Sound.h"
#include "core/Engine.h"
#include "core/Input.h"
#include "data/GlobalData.h"
#include "graphics/Mesh.h"
#include "graphics/ResourceCache.h"
#include "graphics/Shader.h"
#include "graphics/Texture.h"
#include "platform/Keys.h"

#include <GL/glew.h>

#include <string>
#include <vector>

namespace {

// One frame of gameplay time, as the timeline counts it.
float gameplayFrameTime() {
    return gEngine ? static_cast<float>(gEngine->mDeltaTime * gEngine->mTimeScale) : 0.0f;
}

bool skipReleased() {
    return gInput.mKeyStates[vk::Enter] == KeyReleased || gInput.mKeyStates[vk::Space] == KeyReleased;
}

void showCursorUnlessDebug(float alpha) {
    if (gEngine)
        gEngine->setCursorAlpha(gEngine->mDebug ? 1.0f : alpha);
}

// Shown from now on: its picture comes back if the last exit let it go (decoded ahead by enter).
void showOn(Sprite& sprite, const std::shared_ptr<Texture>& texture) {
    if (texture)
        texture->load();
    sprite.setTexture(texture);
}

} // namespace

SplashScreen::SplashScreen() : mLogoSprite(nullptr, SquareMesh, basicShader) {}

SplashScreen::~SplashScreen() = default;

void SplashScreen::load() {
    mLogo1Texture = getTexture(getGlobalFile("SplashScreen_Logo1"), true);
    mLogo2Texture = getTexture(getGlobalFile("SplashScreen_Logo2"), true);
    mInputHintTexture = getTexture("assets/sprites/ui_inputsplash.png", true);
    mLogo4Texture = getTexture(getGlobalFile("SplashScreen_Logo4"), true);
    mLogoSound = getSound(getGlobalFile("SplashScreen_LogoSFX"), false);
    mLogoSprite.setTexture(mLogo1Texture);
    mLogoSprite.scale = Vector2(640.0f, 360.0f);
    mElapsed = 0.0f;
}

void SplashScreen::enter() {
    if (gEngine)
        gEngine->mPauseAllowed = false;
    mLogoSprite.color.w = 0.0f;
    mElapsed = -gameplayFrameTime();  // the first update reads 0
    // Shown again (a level without a next level returns here): the pictures the last exit let go
    // decode on a worker, each taken when it first shows.
    std::vector<std::string> names;
    for (const std::shared_ptr<Texture>* texture : {&mLogo1Texture, &mLogo2Texture, &mInputHintTexture})
        if (*texture && !(*texture)->loaded)
            names.push_back((*texture)->filename);
    prefetchTextures(names);
    showOn(mLogoSprite, mLogo1Texture);
    mDone = false;
    showCursorUnlessDebug(0.0f);
}

void SplashScreen::exit() {
    // The logo sound is left to ring on into the main menu.
    if (gEngine)
        gEngine->mPauseAllowed = true;
    // Only a level without a next level shows the splash again: its pictures go until then.
    mLogoSprite.setTexture(nullptr);
    for (const std::shared_ptr<Texture>* texture : {&mLogo1Texture, &mLogo2Texture, &mInputHintTexture, &mLogo4Texture})
        if (*texture)
            (*texture)->unload();
}

void SplashScreen::update() {
    float t = mElapsed + gameplayFrameTime();
    const bool skip = skipReleased();
    if (gEngine && gEngine->mDebug && skip)
        t = 7.0f;

    float& alpha = mLogoSprite.color.w;
    if (t <= 2.0f) {
        alpha = t;
    } else if (t <= 3.0f) {
        alpha = 1.0f - (t - 2.0f);
    } else if (t <= 5.0f) {
        if (mLogoSprite.texture != mLogo2Texture) {
            showOn(mLogoSprite, mLogo2Texture);
            if (mLogoSound)
                mLogoSound->play(0.5f, false);
        }
        if (skip) {
            alpha = 0.0f;
            t = 6.0f;
        }
        alpha = t - 3.0f;
    } else if (t <= 6.0f) {
        alpha = 1.0f - (t - 5.0f);
    } else if (t <= 9.0f) {
        if (mLogoSprite.texture != mInputHintTexture)
            showOn(mLogoSprite, mInputHintTexture);
        if (skip)
            t = 11.0f;
        alpha = t - 6.0f;
    } else if (t <= 10.0f) {
        alpha = 1.0f - (t - 9.0f);
    } else if (!mDone) {
        mDone = true;
        if (gEngine) {
            gEngine->setCursorAlpha(1.0f);
            gEngine->mNextScene = mFollowingScene;
        }
    }
    mElapsed = t;
}

void SplashScreen::render() {
    // Fully faded out (the first frame, as each fade starts from 0) the picture would leave the
    // cleared frame as it is: it is not drawn, so the first frame shows without waiting for its
    // upload.
    if (mLogoSprite.color.w <= 0.0f)
        return;
    // The picture is the frame's only draw, over the cleared frame (the engine's clear, or the
    // kept screen's inside a box): the blend keeps nothing of what lies under it, and the same
    // bytes come without reading the frame back.
    const bool overCleared = gEngine && gEngine->mFillShortcuts;
    if (overCleared)
        glBlendFunc(GL_SRC_ALPHA, GL_ZERO);
    mLogoSprite.draw();
    if (overCleared)
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
}
