// A level object that plays a short scripted scene when a chosen entity (the player) walks
// into its area: the screen darkens, portraits slide in, a dialog window rises and types its
// text, entities and the camera move and zoom, animations and sounds play, and the player's
// keys and the level's HUD are locked until the script ends. Enter, Space or the left button
// shows a text at once or goes on; held for a second they run the scene six times faster.
// The script is the file named by "cutsceneFile" (see CutsceneScript.h).
#pragma once
#include "gameplay/scenery/CutsceneScript.h"
#include "scene/Entity.h"

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

class AnimatedSprite;
class FontTexture;
class Sound;
class Sprite;

struct CutsceneMove {
    Entity* target = nullptr;  // none: the camera
    Vector2 remaining;         // distance still to go
    Vector2 travelled;
    float speed = 0.0f;        // units a second
};

class CutsceneObject : public Entity {
public:
    static constexpr const char* kClassName = "CutsceneObject";
    static constexpr int kPortraits = 4;

    CutsceneObject();
    // Deletes its sprites.
    ~CutsceneObject() override;

    // The Entity rows, then "cutsceneFile", "portrait1" ... "portrait4", "triggerTimes",
    // "playerID", "portrait1Scale" ... "portrait4Scale", "portrait1PosOffset" ... "portrait4PosOffset".
    static const PropertyTable& properties();
    const PropertyTable& getProperties() const override;
    CutsceneObject* clone() const override;
    const char* className() const override;

    // Once: overlay, portraits, dialog window, text line, forward icon, then the script.
    void loadGraphics() override;
    // Idle: the trigger. Running: input, text, sleeps, moves, portraits and zoom.
    void update() override;
    // Running: overlay, portraits and window; the object's own graphic (its area) is never drawn.
    void draw() override;
    KeptDraw keptDraw(DrawKey&, std::size_t) const override { return KeptDraw::No; }

    void parseScript();
    void startCutscene();
    // Executes commands from the current one until one waits ("slp", "txt") or the list ends.
    void runCommands();
    void endCutscene();
    void layoutDialogText();
    // The texture of the dialog's line `index`, made on first use.
    const std::shared_ptr<FontTexture>& lineFont(std::size_t index);

    std::string cutsceneFile;   // relative to the game folder
    std::string portrait1, portrait2, portrait3, portrait4;  // texture files; empty for none
    std::int32_t triggerTimes = 1;  // how many times the scene may play
    std::int32_t playerID = -1;     // the entity whose entering triggers it
    Vector2 portrait1Scale, portrait2Scale, portrait3Scale, portrait4Scale;  // half-sizes
    Vector2 portrait1PosOffset, portrait2PosOffset, portrait3PosOffset, portrait4PosOffset;

    std::vector<CutsceneCommand> mCommands;
    std::size_t mCurrent = 0;
    std::vector<CutsceneMove> mMoves;
    std::map<std::int32_t, std::shared_ptr<Sound>> mSounds;
    Sprite* mOverlay = nullptr;
    std::array<AnimatedSprite*, kPortraits> mPortraits{};
    Sprite* mDialogWindow = nullptr;
    std::shared_ptr<FontTexture> mFont;                      // the dialog's first line
    std::vector<std::shared_ptr<FontTexture>> mMoreLineFonts;  // its second line and on
    Sprite* mTextLine = nullptr;
    Sprite* mForwardIcon = nullptr;
    std::string mFullText;
    std::string mShownText;
    bool mRunning = false;
    bool mArmed = true;
    bool mGraphicsBuilt = false;
    std::int32_t mPlayCount = 0;
    float mSleepDuration = 0.0f;
    float mSleepElapsed = 0.0f;
    bool mTypewriter = false;
    float mTypewriterAccumulator = 0.0f;
    float mHoldTimer = 0.0f;
    float mSpeedFactor = 1.0f;
    float mIconClock = 0.0f;
    float mOverlayTarget = 0.0f;
    float mTargetZoom = 1.0f;
    // The level's own zoom when the cutscene started: a script's zoom is relative to it, so
    // "cmz 1" returns to the view the level fitted to its board.
    float mBaseZoom = 1.0f;
    float mZoomSpeed = 0.0f;
    bool mDialogShown = false;
    std::array<bool, kPortraits> mPortraitShown{};
    bool mReplayAfterRestart = false;

private:
    // Portraits by index 0-3.
    const std::string& portraitFile(int index) const;
    Vector2 portraitScale(int index) const;
    Vector2 portraitOffset(int index) const;
    Entity* findEntity(std::int32_t entityId) const;
    void setPlayerLocked(bool locked);
    void hideAll();
    void readSpeedKeys(float dt);
    void runTypewriter(float dt);
    void advanceMoves(float dt);
    void slidePortraits(float dt);
    void applyZoom(float dt);
};
