// The engine's graphics steps: built-in resources, the interface sounds, the button brush, the
// cursor and the gamepad notice, the post-processing pass, and the release of every GL object
// at shutdown while the window's context still exists.
#include "core/Engine.h"

#include "audio/Sound.h"
#include "core/Input.h"
#include "core/Window.h"
#include "data/GlobalData.h"
#include "graphics/AnimatedSprite.h"
#include "graphics/DrawRecord.h"
#include "graphics/FontTexture.h"
#include "graphics/KeptScreen.h"
#include "graphics/Mesh.h"
#include "graphics/RenderState.h"
#include "graphics/ResourceCache.h"
#include "graphics/Shader.h"
#include "platform/Keys.h"
#include "scene/Scene.h"

#include <GL/glew.h>

#include <algorithm>

void Engine::loadDefaultResources() {
    // The splash draws with the basic program alone: the others are built in the frames after
    // its first shows (the debug tools draw with theirs from the first frame on).
    if (mDebug) {
        ::loadDefaultResources();
        return;
    }
    loadFirstFrameResources();
    mNextDefaultShader = 0;
}

void Engine::loadInterfaceSounds() {
    const struct {
        const char* key;
        std::shared_ptr<Sound>* member;
    } sounds[] = {
        {"Scroll_Close", &mScrollCloseSound},   {"Scroll_Open", &mScrollOpenSound},
        {"Button_Pressed", &mButtonPressedSound}, {"Fan_Open", &mFanOpenSound},
        {"MainMenu_Select", &mMainMenuSelectSound}, {"PauseMenu_Select", &mPauseMenuSelectSound},
    };
    for (const auto& sound : sounds)
        *sound.member = getSound(getGlobalFile(sound.key), false);
}

void Engine::createBrushSprite() {
    mBrushSprite = new AnimatedSprite(getTexture(getGlobalFile("MainMenu_BrushStroke"), true), SquareMesh,
                                      basicShader, true);
    mBrushSprite->load();
    mBrushSprite->mScreenSpace = true;
}

void Engine::createGamepadNoticeAndCursor() {
    auto notice = std::make_shared<FontTexture>(32, 2, getGlobalFile("Font_Menu"));
    notice->color = Color{255, 255, 255, 255};
    notice->loadFont();
    notice->setText("Gamepad Connected.");
    notice->renderText();
    mGamepadNotice = new Sprite(notice, SquareMesh, basicShader);
    mGamepadNotice->scale = Vector2{160.0f, 20.0f};
    // Hidden by its alpha alone: with a black tint the white text drew black once shown.
    mGamepadNotice->color = Vector4{1.0f, 1.0f, 1.0f, 0.0f};
    mGamepadNotice->position = Vector2{mGamepadNotice->scale.x - 640.0f, 360.0f - mGamepadNotice->scale.y};

    mCursor = new AnimatedSprite(getTexture(getGlobalFile("UI_Cursor"), false), SquareMesh, basicShader, true);
    mCursor->scale = Vector2{32.0f, 32.0f};
    mCursor->load();
    mCursor->playAnimation("idle", 0);
    mCursor->subscribe(EventAnimationEnded, this, &Engine::onCursorAnimationDone);
}

float Engine::readPostTimeFactor() {
    return getGlobalFloat("PostProcessingTimeFactor", 0.0f);
}

void Engine::resetRenderStateCache() {
    resetRenderState();
}

bool Engine::drawCursorAndNotice(float scaledFrameTime, KeptScreen* waitingCopy) {
    // Drawn at zoom 1 whatever the scene's camera does, on top of everything.
    const float zoom = mCurrentScene ? mCurrentScene->cameraZoom : 1.0f;
    if (mCurrentScene)
        mCurrentScene->cameraZoom = 1.0f;
    if (mCursor) {
        const Vector2 pointer = gInput.getMouseWorldPosition();
        mCursor->position = mCurrentScene ? pointer + mCurrentScene->cameraPos : pointer;
        mCursor->update();
    }
    // Hidden by its alpha (the splash), the cursor would leave every pixel as it is: not drawn,
    // so its picture goes up when it first shows.
    const bool cursorDrawn = mCursor && !gInput.mLastInputFromTouch && mCursor->color.w > 0.0f;
    const bool noticeDrawn = mGamepadNotice && mGamepadNotice->color.w > 0.0f;
    const auto draw = [&] {
        if (cursorDrawn)
            mCursor->draw();
        if (noticeDrawn)
            mGamepadNotice->draw();
    };
    // Recorded as draws first: drawn as in the last frame shown, over the scene as it was
    // then, they leave the window as it is.
    GLint viewport[4] = {0, 0, 0, 0};
    glGetIntegerv(GL_VIEWPORT, viewport);
    DrawRecord overlays;
    overlays.beginRecording(viewport);
    draw();
    overlays.end();
    const bool shownAlready = waitingCopy && mShownOverlays && overlays.drawsAsIn(*mShownOverlays);
    if (!shownAlready) {
        if (waitingCopy)
            waitingCopy->copyWaitingIntoFrame();
        draw();
    }
    if (!mShownOverlays)
        mShownOverlays = std::make_unique<DrawRecord>();
    *mShownOverlays = std::move(overlays);
    if (noticeDrawn)
        mGamepadNotice->color.w = moveToward(mGamepadNotice->color.w, 0.0f, 0.5f * scaledFrameTime);
    if (mCurrentScene)
        mCurrentScene->cameraZoom = zoom;
    return !shownAlready;
}

void Engine::playCursorClick() {
    if (!mCursor)
        return;
    mCursor->playAnimation("click", 0);
    if (mCursor->color.w != 0.0f && mButtonPressedSound)
        mButtonPressedSound->play(0.0f, false);
}

void Engine::setCursorAlpha(float alpha) {
    if (mCursor)
        mCursor->color.w = alpha;
}

void Engine::releaseGraphics() {
    // The cursor and the notice live to the end; their own GL objects go with the rest here.
    delete mBrushSprite;
    mBrushSprite = nullptr;
    delete mCursor;
    mCursor = nullptr;
    delete mGamepadNotice;
    mGamepadNotice = nullptr;
    mKeptScreen.reset();
    releaseNearestSampler();
    // Also when post-processing was switched off since: its objects still stand.
    if (mPostResourcesCreated && graphicsReady()) {
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        glDeleteFramebuffers(1, &mPostFramebuffer);
        glDeleteTextures(1, &mPostTexture);
    }
    mPostFramebuffer = 0;
    mPostTexture = 0;
    mPostResourcesCreated = false;
    if (mRecycleFramebuffers[0] != 0 && graphicsReady()) {
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        glDeleteFramebuffers(2, mRecycleFramebuffers);
        glDeleteRenderbuffers(2, mRecycleRenderbuffers);
    }
    std::fill(std::begin(mRecycleFramebuffers), std::end(mRecycleFramebuffers), 0u);
    std::fill(std::begin(mRecycleRenderbuffers), std::end(mRecycleRenderbuffers), 0u);
    mPostShader.reset();
    mPlainPostShader.reset();
    clearDataResourceCaches();
    clearResourceCaches();
    closeAllFonts();
    releaseDefaultResources();
}

void Engine::handBackLetGoPictures() {
    // The driver frees a deleted texture's storage once no draw in flight uses it.
    glFinish();
    // llvmpipe also keeps every texture a finished batch of drawing used until that batch's
    // store is taken again for new drawing, which a switch that waits does not do: the pictures
    // let go stayed resident beside the next screen's until its first frames. Clears into two
    // 1 x 1 framebuffers, each change of target ending a batch while the one before is still
    // being run, have the driver take its stores again one after another.
    // Read before the first call makes its framebuffers, which binds them.
    GLint draw = 0;
    GLint read = 0;
    glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &draw);
    glGetIntegerv(GL_READ_FRAMEBUFFER_BINDING, &read);
    if (mRecycleFramebuffers[0] == 0) {
        glGenFramebuffers(2, mRecycleFramebuffers);
        glGenRenderbuffers(2, mRecycleRenderbuffers);
        for (std::size_t i = 0; i < 2; ++i) {
            glBindRenderbuffer(GL_RENDERBUFFER, mRecycleRenderbuffers[i]);
            glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, 1, 1);
            glBindFramebuffer(GL_FRAMEBUFFER, mRecycleFramebuffers[i]);
            glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, mRecycleRenderbuffers[i]);
        }
        glBindRenderbuffer(GL_RENDERBUFFER, 0);
    }
    const bool scissor = glIsEnabled(GL_SCISSOR_TEST);
    glDisable(GL_SCISSOR_TEST);
    for (std::size_t i = 0; i < 8; ++i) {
        glBindFramebuffer(GL_FRAMEBUFFER, mRecycleFramebuffers[i % 2]);
        glClear(GL_COLOR_BUFFER_BIT);
    }
    if (scissor)
        glEnable(GL_SCISSOR_TEST);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, static_cast<GLuint>(draw));
    glBindFramebuffer(GL_READ_FRAMEBUFFER, static_cast<GLuint>(read));
    glFlush();
}

void Engine::initPostProcessing() {
    if (!mPostProcessing || !mWindow || !graphicsReady())
        return;
    if (mPostResourcesCreated) {
        glDeleteFramebuffers(1, &mPostFramebuffer);
        glDeleteTextures(1, &mPostTexture);
    }
    glGenFramebuffers(1, &mPostFramebuffer);
    glBindFramebuffer(GL_FRAMEBUFFER, mPostFramebuffer);
    glGenTextures(1, &mPostTexture);
    glBindTexture(GL_TEXTURE_2D, mPostTexture);
    gLastBoundTexture = nullptr;
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGB, mWindow->mViewportWidth, mWindow->mViewportHeight, 0, GL_RGB,
                 GL_UNSIGNED_BYTE, nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, mPostTexture, 0);
    if (!mPostShader)
        mPostShader = getShader("postprocessing", "./assets/shaders/postprocessing.vs",
                                "./assets/shaders/postprocessing.fs");
    if (!mPlainPostShader)
        // At rest the pass is the frame's pixels as they are: the plain sprite program reads them.
        mPlainPostShader = getShader("postprocessingAtRest", "./assets/shaders/postprocessing.vs",
                                     "./assets/shaders/basicShader.fs");
    mPostResourcesCreated = true;
}

void Engine::stepPostEffects() {
    const float dt = static_cast<float>(mDeltaTime * mTimeScale);
    if (mTimeState == 0 || mTimeState == 1)
        mSaturation = moveToward(mSaturation, 1.0f, 0.5f * dt);
    if (mAlpha < 1.0f)
        mAlpha = moveToward(mAlpha, 1.0f, dt / 10.0f);
    mRippleIntensity = moveToward(mRippleIntensity, mRippleTarget, 0.25f * dt);
    if (mRippleIntensity <= 0.0f)
        mAlpha = moveToward(mAlpha, 1.0f, dt);
    if (mRippleTarget > 0.0f && mRippleIntensity >= mRippleTarget)
        mRippleTarget = 0.0f;
    mBarrelPower = moveToward(mBarrelPower, mBarrelTarget, dt / 20.0f);
    mVignettePower = moveToward(mVignettePower, mVignetteTarget, 3.0f * dt);
    mPostStepped = true;
}

namespace {

// Every effect but the fade toward black (alpha) at rest, outside the presentation keys, with the
// plain program there to draw the pass.
bool restsButTheFade(const Engine& engine) {
    const bool presenting = engine.mPresentationMode && gInput.isHeld(vk::Shift);
    return !presenting && engine.mBarrelPower == 0.0f && engine.mRippleIntensity == 0.0f && engine.mSaturation == 1.0f &&
           engine.mVignettePower == 0.0f && engine.mPlainPostShader && engine.mPlainPostShader->program != 0;
}

} // namespace

bool Engine::postEffectsAtRest() const {
    return mAlpha >= 1.0f && restsButTheFade(*this);
}

bool Engine::postOnlyFades() const {
    return mFillShortcuts && mAlpha < 1.0f && restsButTheFade(*this);
}

void Engine::choosePostTarget() {
    mSceneInWindow = false;
    if (!mPostProcessing || !mPostResourcesCreated || !mWindow)
        return;
    stepPostEffects();
    // At rest the pass would copy the frame unchanged: the scene goes straight to the window.
    mSceneInWindow = mFillShortcuts && mSceneStraightToWindow && postEffectsAtRest() && viewportCoversWindow();
    if (mSceneInWindow)
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

void Engine::renderPostProcessing() {
    if (!mPostProcessing || !mPostResourcesCreated || !mWindow)
        return;
    if (!mPostStepped)
        stepPostEffects();
    mPostStepped = false;
    if (mSceneInWindow) {
        mSceneInWindow = false;
        glBindFramebuffer(GL_FRAMEBUFFER, mPostFramebuffer);
        return;
    }
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    // The letterbox bars are outside every draw; without this they show stale frames.
    if (!viewportCoversWindow()) {
        glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT);
    }

    const bool presenting = mPresentationMode && gInput.isHeld(vk::Shift);
    // With every effect at rest the whole pass gives back the frame's own pixels: the plain
    // program reads them the same way without the ripple's sine and the distortion's root.
    // While only the fade runs (a level start's last second) the pass is the frame darkened,
    // which the plain program's tint gives: the full pass there cost about three copies.
    Shader* plain = postEffectsAtRest() ? mPlainPostShader.get() : nullptr;
    const bool fading = !plain && postOnlyFades();
    Vector4 tint{1.0f, 1.0f, 1.0f, 1.0f};
    if (fading) {
        plain = mPlainPostShader.get();
        const float alpha = std::clamp(mAlpha, 0.0f, 1.0f);
        tint = Vector4{alpha, alpha, alpha, 1.0f};
    } else if (plain && plain->untinted()) {
        plain = plain->untinted();  // white: the same bytes without the product
    }
    Shader& shader = plain ? *plain : *mPostShader;
    shader.use();
    shader.setMatrix(Matrix3{});
    shader.setVector4("color", tint);
    shader.setTime(gPostTime);
    shader.setFloat("barrelPower", mBarrelPower);
    shader.setFloat("rippleIntensity", mRippleIntensity);
    shader.setFloat("saturation", mSaturation);
    shader.setFloat("alpha", mAlpha);
    shader.setFloat("vignettePower", mVignettePower);

    if (presenting) {
        // In this order, so a later key wins for the same uniform; the members keep their values.
        if (gInput.isDown('J'))
            shader.setFloat("barrelPower", 0.35f);
        if (gInput.isDown('H'))
            shader.setFloat("barrelPower", -0.35f);
        if (gInput.isDown('N'))
            shader.setFloat("vignettePower", 2.75f);
        if (gInput.isDown('B'))
            shader.setFloat("vignettePower", 0.0f);
        if (gInput.isDown('M'))
            shader.setFloat("saturation", 0.1f);
        if (gInput.isDown('L'))
            shader.setFloat("saturation", -0.5f);
        if (gInput.isDown('K')) {
            shader.setFloat("rippleIntensity", 0.035f);
            shader.setFloat("rippleDensity", 10.0f);
        }
    }

    glViewport(mWindow->mViewportX, mWindow->mViewportY, mWindow->mViewportWidth, mWindow->mViewportHeight);
    // Every pixel of the pass is opaque: blending it gave the same pixels after reading all.
    drawOverViewportUnblended(mPostTexture);

    glBindFramebuffer(GL_FRAMEBUFFER, mPostFramebuffer);
    glViewport(0, 0, mWindow->mViewportWidth, mWindow->mViewportHeight);
}

void Engine::drawOverViewportUnblended(std::uint32_t texture, Mesh* mesh) {
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, texture);
    gLastBoundTexture = nullptr;
    const bool blending = glIsEnabled(GL_BLEND);
    if (blending)
        glDisable(GL_BLEND);
    (mesh ? mesh : SquareMesh.get())->draw();
    if (blending)
        glEnable(GL_BLEND);
}

bool Engine::viewportCoversWindow() const {
    return mWindow && mWindow->mViewportX == 0 && mWindow->mViewportY == 0 &&
           mWindow->mViewportWidth == mWindow->mClientWidth && mWindow->mViewportHeight == mWindow->mClientHeight;
}

bool Engine::viewportCoversTarget() const {
    // The post-processing framebuffer is the viewport's own size.
    return (mPostProcessing && mPostResourcesCreated) || viewportCoversWindow();
}

void Engine::onCursorAnimationDone(Event) {
    if (mCursor)
        mCursor->playAnimation("idle", 0);
}

void Engine::onGamepadConnection(bool connected) {
    if (!mGamepadNotice)
        return;
    if (auto notice = std::dynamic_pointer_cast<FontTexture>(mGamepadNotice->texture)) {
        notice->setText(connected ? "Gamepad Connected." : "Gamepad Disconnected.");
        notice->renderText();
    }
    mGamepadNotice->color.w = 1.0f;
}
