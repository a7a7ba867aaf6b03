#include "core/Engine.h"

#include "audio/AudioSystem.h"
#include "audio/Sound.h"
#include "core/Files.h"
#include "core/GameHooks.h"
#include "core/Input.h"
#include "core/Window.h"
#include "graphics/FontLibrary.h"
#include "graphics/DrawRecord.h"
#include "graphics/KeptScreen.h"
#include "graphics/PictureSet.h"
#include "graphics/ResourceCache.h"
#include "graphics/Texture.h"
#include "platform/Clock.h"
#include "platform/FileSystem.h"
#include "platform/NativeWindow.h"
#include "scene/Scene.h"

#include <GL/glew.h>

#include <cstdio>

Engine* gEngine = nullptr;
float gShaderTime = 0.0f;
float gPostTime = 0.0f;
float gPostTimeFactor = 0.0f;
std::int32_t gRandomSeed = 0;

float moveToward(float value, float target, float step) {
    if (target - step > value)
        return value + step;
    if (value > target + step)
        return value - step;
    return target;
}

namespace {
GameHooks* sGameHooks = nullptr;
} // namespace

void registerGameHooks(GameHooks* hooks) {
    sGameHooks = hooks;
}

GameHooks& gameHooks() {
    static GameHooks none;
    return sGameHooks ? *sGameHooks : none;
}

Engine::Engine() : mReadCounter(platform::performanceCounter), mSleepUntil(platform::sleepUntil) {}

Engine::~Engine() = default;

bool Engine::initialise(Window& window, const std::string& title) {
    mQuit = false;
    mTargetFps = 60.0;
    gEngine = this;
    mWindow = &window;
    mCounterFrequency = platform::performanceFrequency();
    mLastCounter = mReadCounter();

    gameHooks().prefetchBeforeWindow(*this);
    if (!window.create(title, 1))
        return false;
    mSoundSystemCreated = createAudioSystem();
    loadConfig();
    gameHooks().prefetchStartUp(*this);
    // The log belongs to the debug tools: without them no empty log.txt is left behind.
    if (mDebug) {
        writeFile("log.txt", "", WriteOverwrite, true);
        gameHooks().createDebugConsole(*this);
    }
    platform::setWindowIconFromResource(105);
    platform::setWindowTitle(title);
    mGameDir = platform::currentDirectory() + "/";
    loadDefaultResources();
    mUserData.load();
    if (mDebug)
        gameHooks().createFrameTimeOverlay(*this);
    loadInterfaceSounds();
    // The screens are made in their order, but their pictures go up while the first one shows.
    waitForUploads(true);
    createBrushSprite();
    createFrontEndScenes();
    // Those not shown first let their pictures go before any is decoded.
    letGoOfHiddenScreens();
    // Hidden at the splash: they go up when they first show.
    createGamepadNoticeAndCursor();
    waitForUploads(false);
    mCursorShown = true;
    showCursor(false);
    gRandomSeed = secondsOfDay();
    gInput.subscribe(EventKey, this, &Engine::onInput);
    platform::acceptDroppedFiles(true);
    platform::acceptTouch(true);
    if (mPostProcessing)
        initPostProcessing();
    mInitialised = true;
    window.onResize();
    gPostTimeFactor = readPostTimeFactor();
    gShaderTime = 0.0f;
    gPostTime = 0.0f;
    return true;
}

std::string Engine::levelPath(const std::string& name) {
    return "assets/data/levels/" + name + ".arc";
}

void Engine::createFrontEndScenes() {
    gameHooks().createFrontEndScenes(*this);
    // The front end's screens draw again only what changed.
    for (Scene* scene : {mSplashScreen, mMainMenu, mOverworld, mTouchCalibrationScene})
        if (scene)
            scene->mKeepsScreen = true;
}

void Engine::deleteFrontEndScenes() {
    gameHooks().deleteFrontEndScenes(*this);
}

bool Engine::picturesBackFor(Scene* scene) {
    // The screen that was on its way and is no longer asked for lets its pictures go again.
    if (mSceneComingBack && mSceneComingBack != scene)
        letGoOfPictures(*mSceneComingBack);
    mSceneComingBack = nullptr;
    // Nothing shown yet (the start-up): nothing to wait on.
    if (!scene || !mCurrentScene || scene->mPictures.bringBack())
        return true;
    mSceneComingBack = scene;
    return false;
}

std::size_t Engine::letGoOfPictures(Scene& scene) {
    Scene* pause = gameHooks().pauseScene(*this);
    return scene.mPictures.letGo({mCurrentScene ? &mCurrentScene->mPictures : nullptr,
                           mNextScene ? &mNextScene->mPictures : nullptr,
                           mPaused && pause ? &pause->mPictures : nullptr,
                           mSceneComingBack ? &mSceneComingBack->mPictures : nullptr});
}

bool Engine::showPauseWhenBack() {
    Scene* pause = gameHooks().pauseScene(*this);
    if (!pause) {
        mPauseShown = mPaused;
        return false;
    }
    if (mPaused && !mPauseShown)
        mPauseShown = pause->mPictures.bringBack();
    else if (!mPaused && mPauseShown) {
        mPauseShown = false;
        // Left for a screen that waits (Return To Menu), nothing draws that would free them.
        if (letGoOfPictures(*pause) > 0 && mSceneComingBack && platform::isGLContextCurrent())
            handBackLetGoPictures();
    }
    return mPaused && !mPauseShown;
}

void Engine::letGoOfHiddenScreens() {
    for (Scene* scene : {mMainMenu, mOverworld, mTouchCalibrationScene, gameHooks().pauseScene(*this)})
        if (scene && scene != mNextScene)
            scene->mPictures.letGo({mNextScene ? &mNextScene->mPictures : nullptr});
    mPauseShown = false;
}

bool Engine::isFrontEndScreen(const Scene* scene) const {
    return scene && (scene == mSplashScreen || scene == mMainMenu || scene == mOverworld || scene == mTouchCalibrationScene);
}

std::int64_t Engine::frameTicks() const {
    std::int64_t fps = static_cast<std::int64_t>(mTargetFps);
    return fps > 0 ? mCounterFrequency / fps : 0;
}

void Engine::update() {
    mCounter = mReadCounter();
    mCounterDelta = mCounter - mLastCounter;
    std::int64_t perMillisecond = mCounterFrequency / 1000;
    mDeltaTime = perMillisecond > 0
                     ? static_cast<double>(mCounterDelta) / static_cast<double>(perMillisecond) / 1000.0
                     : 0.0;
    mFps = mDeltaTime > 0.0 ? 1.0 / mDeltaTime : 0.0;
    if (mCounterDelta >= frameTicks()) {
        handFrameTimeToOverlay();
        runFrame();
        mLastCounter = mCounter;
    } else {
        // Asleep until the frame is due: waking early to spin in the message pump cost a core.
        mSleepUntil(nextFrameDue());
    }
    if (mQuit && mWindow) {
        mWindow->destroy();
        mWindow->mRunning = false;
    }
}

void Engine::runFrame() {
    startTimedSection();
    gInput.pollGamepadAndSwipe();
    updateAudioSystem();
    const double scaledFrameTime = mDeltaTime * mTimeScale;
    mElapsedTime += static_cast<float>(scaledFrameTime);

    // A screen that let its pictures go is switched to once they are up again. Until then the
    // last frame stays on screen: nothing is updated or drawn, and the screen being left lets
    // its own pictures go at once, so that the two are never held together.
    const bool waiting = !picturesBackFor(mNextScene);
    if (waiting && mCurrentScene && mCurrentScene != mNextScene) {
        const bool letGo = letGoOfPictures(*mCurrentScene) > 0;
        // A level left for the menus is not drawn again: it leaves now, so that its entities and
        // the sounds only they held go before the menu's pictures come up, not after.
        const bool leaves = isFrontEndScreen(mNextScene) && !isFrontEndScreen(mCurrentScene) &&
                            mLeftWhileWaiting != mCurrentScene;
        if (leaves) {
            mCurrentScene->exit();
            mLeftWhileWaiting = mCurrentScene;
            gameHooks().frontEndShown(*this);
        }
        if (letGo || leaves) {
            // Nothing is drawn until the switch: the last frame's kept copy goes now too.
            if (mKeptScreen)
                mKeptScreen->release();
            if (platform::isGLContextCurrent())
                handBackLetGoPictures();
        }
    }
    // Asked for again while it waited to be left: it comes back as entered afresh.
    if (mLeftWhileWaiting && mLeftWhileWaiting == mCurrentScene && mNextScene == mCurrentScene && !waiting) {
        mLeftWhileWaiting = nullptr;
        CollectPictures collect(&mCurrentScene->mPictures);
        mCurrentScene->enter();
    }
    if (mNextScene != mCurrentScene && !waiting) {
        if (mCurrentScene) {
            if (mLeftWhileWaiting != mCurrentScene)
                mCurrentScene->exit();
            mLeftWhileWaiting = nullptr;
            // Before the new scene enters: one that decodes ahead what it needs (the loading
            // screen) sees what is gone.
            letGoOfPictures(*mCurrentScene);
        }
        if (mNextScene) {
            CollectPictures collect(&mNextScene->mPictures);
            mNextScene->enter();
        }
        mCurrentScene = mNextScene;
        if (mKeptScreen)
            mKeptScreen->release();
        if (isFrontEndScreen(mCurrentScene))
            gameHooks().frontEndShown(*this);
    }
    const bool pauseWaits = showPauseWhenBack();
    endTimedSection("Switch Scene  ");
    if (waiting || pauseWaits) {
        // Up to about 20 ms of uploads a frame: nothing else is drawn meanwhile.
        uploadWaitingTextures(20.0);
        // Keys let go meanwhile are not left for the new screen's first frame to take.
        gInput.updateKeyStates();
        gInput.updateTouchRelease();
        return;
    }

    if (mCurrentScene) {
        Scene* pauseShown = mPaused ? gameHooks().pauseScene(*this) : nullptr;
        CollectPictures collect(pauseShown ? &pauseShown->mPictures : &mCurrentScene->mPictures);
        resetRenderStateCache();
        startTimedSection();
        Event frame(EventFrame);
        frame.frame.frameTime = static_cast<float>(scaledFrameTime);
        announce(frame);

        Scene* updated = mPaused ? pauseShown : mCurrentScene;
        if (updated)
            updated->update();
        endTimedSection("Scene Update ");
        gInput.updateKeyStates();
        endTimedSection("Input Update    ");

        if (mTimeState == 1)
            mTimeSign = -1.0f;
        else if (mTimeState == 0)
            mTimeSign = 1.0f;
        gShaderTime += mTimeSign * static_cast<float>(scaledFrameTime);
        gPostTime += static_cast<float>(scaledFrameTime) * gPostTimeFactor * mTimeSign;

        // The scene may have switched or quit during its update; draw what is current.
        const bool drawing = mCurrentScene && platform::isGLContextCurrent();
        bool kept = false;
        // The window will show the kept screen's pixels under the cursor: the scene goes
        // straight into it and no debug tool draws over it.
        bool showsKept = false;
        if (drawing) {
            choosePostTarget();
            kept = mCurrentScene->mKeepsScreen || (mPaused && mPauseShown && gameHooks().pauseScene(*this));
            const bool straightToWindow = !mPostProcessing || !mPostResourcesCreated || mSceneInWindow;
            showsKept = kept && straightToWindow && !mDebugConsole && !mDebugFps;
            // Nothing draws with depth, so only colour is cleared; and not even that when the
            // scene's first draw writes every pixel (the level's sky). A kept screen's copy
            // writes every pixel too: it clears only the frames it draws otherwise.
            const bool covered = mFillShortcuts && mCurrentScene->firstDrawCoversScreen() && viewportCoversTarget();
            const bool keptClears = kept && !covered && mFillShortcuts && viewportCoversTarget();
            if (!covered && !keptClears) {
                glClearColor(0.0f, 0.0f, 0.0f, 0.0f);
                glClear(GL_COLOR_BUFFER_BIT);
            }
            const auto drawScene = [this] {
                glLoadIdentity();
                mCurrentScene->render();
                // The update may have paused or resumed: asked again.
                if (Scene* pause = mPaused && mPauseShown ? gameHooks().pauseScene(*this) : nullptr) {
                    // The pause menu's buttons hit-test in the bare virtual screen, so it is drawn
                    // there too: without the level camera's zoom and position.
                    const float zoom = mCurrentScene->cameraZoom;
                    const Vector2 camera = mCurrentScene->cameraPos;
                    mCurrentScene->cameraZoom = 1.0f;
                    mCurrentScene->cameraPos = Vector2();
                    pause->render();
                    mCurrentScene->cameraZoom = zoom;
                    mCurrentScene->cameraPos = camera;
                }
            };
            if (kept) {
                if (!mKeptScreen)
                    mKeptScreen = std::make_unique<KeptScreen>();
                // While the window shows the last frame's kept pixels, a frame that changed
                // nowhere is not drawn again.
                mKeptScreen->draw(drawScene, keptClears, mWindowShowsKept && showsKept);
            } else {
                drawScene();
            }
        }
        endTimedSection("Scene Render ");
        // The console captures and logs the output also in frames that draw nothing.
        updateDebugTools();
        if (drawing) {
            KeptScreen* waitingCopy = kept && mKeptScreen && mKeptScreen->copyWaits() ? mKeptScreen.get() : nullptr;
            const bool shown = drawCursorAndNotice(static_cast<float>(scaledFrameTime), waitingCopy);
            renderPostProcessing();
            if (shown)
                platform::swapBuffers();
            mWindowShowsKept = showsKept;
            // What the start-up left for later, a little a frame: not in the first two, which
            // show the first picture (the second uploads it and has llvmpipe build its fill).
            if (mFramesShown < 2) {
                mFramesShown += 1;
            } else {
                // The programs the first frame did not need, one a frame.
                if (mNextDefaultShader != kNoShaderLeft && !loadLaterDefaultShader(mNextDefaultShader++))
                    mNextDefaultShader = kNoShaderLeft;
                // The start-up's pictures and texts, a few milliseconds' worth a frame.
                if (texturesWaitingForUpload() > 0)
                    uploadWaitingTextures(4.0);
            }
        }
    }
    gInput.updateTouchRelease();
}

void Engine::shutdown() {
    if (mCurrentScene && mLeftWhileWaiting != mCurrentScene)
        mCurrentScene->exit();
    mLeftWhileWaiting = nullptr;
    gameHooks().deleteDebugTools(*this);
    mCurrentScene = nullptr;
    mNextScene = nullptr;
    // The game's scenes hold GL objects: they go before the caches.
    gameHooks().deleteScenes(*this);
    releaseGraphics();
    if (mSoundSystemCreated) {
        closeAudioSystem();
        mSoundSystemCreated = false;
    }
    shutdownFontLibrary();
    flushLog();
}
