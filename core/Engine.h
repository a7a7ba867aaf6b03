// The one global engine: start-up, the frame loop and its limiter, scene switching, pause,
// settings, the diagnostic log, post-processing and level loading. Every subsystem reaches it
// through gEngine, reads its frame time and time scale, and requests scene switches, pauses,
// quitting and level loads by writing its members or calling its services.
#pragma once
#include "core/Announcer.h"
#include "core/Observer.h"
#include "data/UserData.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

class AnimatedSprite;
class DebugConsole;
class DebugFPS;
class DrawRecord;
class Editor;
class InputRecorder;
class KeptScreen;
class Mesh;
class PauseScene;
class PreLoader;
class Scene;
class Shader;
class Sound;
class Sprite;
class Window;

class Engine : public Announcer, public Observer {
public:
    Engine();
    ~Engine() override;

    // Start-up; false when the window or its OpenGL context cannot be made.
    bool initialise(Window& window, const std::string& title);
    // One pass of the main loop: runs a frame when 1/60 s has passed since the last one.
    void update();
    void runFrame();
    // Releases everything the engine made, before the process ends.
    void shutdown();

    // Settings file and hot keys.
    void loadConfig();
    static void setConfigValue(const std::string& key, const std::string& value);
    void onInput(Event event);
    // GlobalData, read right after the settings.
    void loadTunables();

    // Every GL object the engine and the resource caches hold, while the context still stands
    // (at shutdown; tests and benchmarks before they close their window).
    void releaseGraphics();
    // Post-processing pass.
    void initPostProcessing();
    // Before the scene draws: the effects' step, and while they rest and the viewport is the
    // window, the window as the scene's target (the pass would copy the frame unchanged).
    void choosePostTarget();
    // The pass into the window (stepping the effects when choosePostTarget did not this frame).
    void renderPostProcessing();

    // Services.
    void loadLevel(const std::string& name);
    void requestPause();
    void startLevelEffects();
    void stopLevelMusic();
    void showCursor(bool show);
    void onCursorAnimationDone(Event event);
    void onGamepadConnection(bool connected);
    void toggleFullscreen();
    void enterFullscreen();
    void log(std::string message);
    void flushLog();
    std::string getGameDir() const { return mGameDir; }
    // The window lost what it showed (uncovered, resized): the next frame is drawn whole.
    void onWindowRepaint() { mWindowShowsKept = false; }
    void onDropFiles(const std::string& droppedPath);

    // `mesh` (the square when none) with `texture` on unit 0, without blending; the program in
    // use and its transform are the caller's.
    static void drawOverViewportUnblended(std::uint32_t texture, Mesh* mesh = nullptr);
    // Whether the viewport is the whole window, or the whole target the scene draws into.
    bool viewportCoversWindow() const;
    bool viewportCoversTarget() const;
    // The counter reading at which the next frame is due.
    std::int64_t nextFrameDue() const { return mLastCounter + frameTicks(); }

    std::uint32_t mPostFramebuffer = 0;
    std::uint32_t mPostTexture = 0;
    bool mPostResourcesCreated = false;
    bool mPostStepped = false;            // the effects took this frame's step
    bool mSceneInWindow = false;          // this frame's scene drew straight into the window
    std::shared_ptr<Shader> mPostShader;
    std::shared_ptr<Shader> mPlainPostShader;  // the same pass with every effect at rest
    double mTimeScale = 1.0;              // multiplies every frame time; never changed
    bool mLogBusy = false;                // re-entrancy guard of flushLog
    std::string mLogBuffer;               // log lines not yet written to "log.txt"
    bool mPauseAllowed = true;
    float mTouchXComp = 32.0f;
    float mTouchYComp = 32.0f;
    bool mDebug = false;
    bool mDebugDraw = false;
    bool mFullscreen = false;
    bool mPostProcessing = true;
    // Off: every frame fills every pixel as drawn in full (kept sky, skipped clears and the
    // backdrop's clear rows unused), the picture the shortcuts must reproduce.
    bool mFillShortcuts = true;
    // Off: the scene draws into the post-processing framebuffer also while every effect rests.
    // On, the pass is left out then; drawn into the window, a few filtered pixels round one step
    // (1/255) apart from the same draws into a texture.
    bool mSceneStraightToWindow = true;
    bool mInitialised = false;            // window resizes before this are ignored
    bool mPresentationMode = false;
    bool mVsync = false;
    bool mCheats = false;
    std::int32_t mWidth = 1280;           // windowed size from the settings
    std::int32_t mHeight = 720;
    bool mCursorShown = false;            // whether the system cursor is shown
    double mFps = 0.0;
    double mTargetFps = 0.0;
    double mDeltaTime = 0.0;              // seconds since the start of the previous frame
    double mElapsedTime = 0.0;            // sum of the scaled frame times
    std::int64_t mLastCounter = 0;        // counter at the last frame start
    std::int64_t mCounter = 0;            // counter at this pass
    std::int64_t mCounterFrequency = 0;   // ticks per second
    std::int64_t mCounterDelta = 0;       // ticks since the last frame start
    float mTimeSign = 1.0f;               // direction in which shader time runs
    float mSaturation = 1.0f;
    float mBarrelPower = 0.0f;
    float mBarrelTarget = 0.0f;
    float mRippleIntensity = 0.0f;
    float mRippleTarget = 0.0f;
    float mAlpha = 1.0f;
    float mVignettePower = 0.0f;
    float mVignetteTarget = 0.0f;
    std::int32_t mTimeState = 2;          // 0 forward, 1 backward, 2 idle
    AnimatedSprite* mCursor = nullptr;
    Sprite* mGamepadNotice = nullptr;
    std::string mGameDir;                 // working directory followed by '/'
    Scene* mCurrentScene = nullptr;
    Scene* mNextScene = nullptr;          // switch request, honoured at the next frame start
    // The frames of scenes that keep their screen (and of the pause over a level), drawn again
    // only where they changed.
    std::unique_ptr<KeptScreen> mKeptScreen;
    // The cursor and notice as drawn in the last frame shown, and whether the window shows the
    // kept screen's pixels under them (the scene went straight into it, nothing else drew).
    std::unique_ptr<DrawRecord> mShownOverlays;
    bool mWindowShowsKept = false;
    // The game's scenes and tools (pause scene to calibration scene, console, overlay, recorder,
    // editor): made, driven and deleted by game/ through GameHooks, held here so that every
    // scene finds them through gEngine.
    PauseScene* mPauseScene = nullptr;
    PreLoader* mPreLoader = nullptr;
    Scene* mSplashScreen = nullptr;
    Scene* mMainMenu = nullptr;
    Scene* mOverworld = nullptr;
    Scene* mTouchCalibrationScene = nullptr;
    AnimatedSprite* mBrushSprite = nullptr;
    Window* mWindow = nullptr;
    DebugConsole* mDebugConsole = nullptr;
    DebugFPS* mDebugFps = nullptr;
    InputRecorder* mInputRecorder = nullptr;
    std::string mRecordingFile = "InputRecording";
    Editor* mEditor = nullptr;
    Scene* mSceneBeforeEditor = nullptr;
    bool mEditorAllowed = false;
    bool mPaused = false;
    bool mQuit = false;                   // honoured at the end of the current update
    UserData mUserData;
    std::shared_ptr<Sound> mScrollCloseSound;
    std::shared_ptr<Sound> mScrollOpenSound;
    std::shared_ptr<Sound> mFanOpenSound;
    std::shared_ptr<Sound> mButtonPressedSound;
    std::shared_ptr<Sound> mMainMenuSelectSound;
    std::shared_ptr<Sound> mPauseMenuSelectSound;
    std::array<std::shared_ptr<Sound>, 5> mLevelMusic;
    bool mNewLevel = false;               // the next SoundEmitter starts its music afresh

    // The performance counter and the sleep until a counter reading (tests give fake ones).
    std::int64_t (*mReadCounter)() = nullptr;
    void (*mSleepUntil)(std::int64_t counter) = nullptr;

    // Shows or hides the drawn cursor (its colour alpha).
    void setCursorAlpha(float alpha);
    // True when the open debug console takes this key (Ctrl with one of its keys): the level's
    // undo and the editor's clipboard keys then leave it alone.
    bool debugConsoleClaimsKey(int code) const;
    // "assets/data/levels/" + name + ".arc"
    static std::string levelPath(const std::string& name);

    // The game's front-end scenes (GameHooks::createFrontEndScenes), made at start-up and
    // deleted at shutdown.
    void createFrontEndScenes();
    void deleteFrontEndScenes();
    // The windowed place: (256, 256), moved up and left as far as the window needs to lie
    // wholly on a screen of that size (an 800 x 600 window opened partly off a 720-pixel one).
    static void windowedPlace(int width, int height, int screenWidth, int screenHeight, int& x, int& y);
    // A window larger than the screen brought down to fit it at its own aspect; false when it
    // fits as it is (or the screen's size is unknown).
    static bool fitToScreen(int& width, int& height, int screenWidth, int screenHeight);
    // A level requested (or the editor opened) while paused: the pause ends, or the new scene
    // would sit under the pause menu, never updated.
    void endPauseForLevelLoad();
    // The screens made at start-up that do not show first let their pictures go.
    void letGoOfHiddenScreens();
    // Whether the pause menu draws and runs: while paused, once its pictures are up again.
    bool pauseShown() const { return mPaused && mPauseShown; }
    // Whether a switch to mNextScene waits for that screen's pictures.
    bool switchWaits() const { return mSceneComingBack != nullptr; }
    // Whether the current scene was already left (exited) while its switch waits.
    bool currentSceneLeft() const { return mCurrentScene && mLeftWhileWaiting == mCurrentScene; }
    // The splash, the main menu, the map or the calibration scene.
    bool isFrontEndScreen(const Scene* scene) const;

private:
    std::int64_t frameTicks() const;
    // Graphics steps of start-up, the frame and shutdown.
    void loadDefaultResources();
    // The next built-in program to build after the first frame shows (one a frame).
    static constexpr std::size_t kNoShaderLeft = static_cast<std::size_t>(-1);
    std::size_t mNextDefaultShader = kNoShaderLeft;
    int mFramesShown = 0;  // up to 2: the frames swapped so far
    void loadInterfaceSounds();
    void createBrushSprite();
    void createGamepadNoticeAndCursor();
    float readPostTimeFactor();
    void stepPostEffects();
    bool postEffectsAtRest() const;
    // Every effect at rest but the fade toward black (alpha below 1); with the fill shortcuts on.
    bool postOnlyFades() const;
    void resetRenderStateCache();
    // Draws the cursor and the gamepad notice over the frame. With `waitingCopy` (a kept screen
    // whose frame changed nowhere) only when they changed too, the waiting copy first; false
    // when nothing was drawn: the window shows the frame already.
    bool drawCursorAndNotice(float scaledFrameTime, KeptScreen* waitingCopy = nullptr);
    void playCursorClick();
    // The frame's debug tools, through the game's hooks while they exist.
    void handFrameTimeToOverlay();
    void startTimedSection();
    void endTimedSection(const char* name);
    void updateDebugTools();

    // True when `scene` may be switched to now: its pictures are up (or it lets none go);
    // otherwise they are on their way.
    bool picturesBackFor(Scene* scene);
    // The left screen's pictures go, but those of the screens shown or on their way; how many.
    std::size_t letGoOfPictures(Scene& scene);
    // Has the GL driver free the storage of the textures just deleted while nothing is drawn
    // (a switch that waits): see EngineGraphics.cpp.
    void handBackLetGoPictures();
    std::uint32_t mRecycleFramebuffers[2] = {0, 0};
    std::uint32_t mRecycleRenderbuffers[2] = {0, 0};
    // Brings the pause menu's pictures back once paused and lets them go once not; true while
    // the pause waits for them.
    bool showPauseWhenBack();

    bool mSoundSystemCreated = false;
    bool mPauseShown = false;
    Scene* mSceneComingBack = nullptr;  // the screen switched to once its pictures are up
    Scene* mLeftWhileWaiting = nullptr; // the current scene, already exited while a switch waits
};

extern Engine* gEngine;
extern float gShaderTime;     // the "time" every sprite shader receives
extern float gPostTime;       // the post-processing shader's "time"
extern float gPostTimeFactor; // GlobalData "PostProcessingTimeFactor"
extern std::int32_t gRandomSeed;

// Steps value toward target by step, snapping to the target when within one step.
float moveToward(float value, float target, float step);
// Seconds since local midnight.
std::int32_t secondsOfDay();
