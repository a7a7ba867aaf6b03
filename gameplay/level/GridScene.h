// The scene of one puzzle level: its grid, the per-kind lists its objects join, and the turn.
// An accepted player move asks for one time step (forward for right or up, backward for left
// or down); the next update runs it over the kind lists in a fixed order and announces
// EventTimeDirection on the scene. Also the level's keys (restart), the undo prompt, restart in
// place from the stored level element, and picking for the tools. Made by the loading scene
// from a level file; it owns the entities its data made.
#pragma once
#include "scene/Grid.h"
#include "gameplay/level/LevelComplete.h"
#include "gameplay/level/LevelHud.h"
#include "scene/Scene.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class Player;
class SoundEmitter;
class SunMoon;
class Sound;
class Sprite;

class GridScene : public Scene {
public:
    static constexpr const char* kClassName = "GridScene";

    GridScene();
    // Deletes the entities its data made (and those a restart retired), and its sprites.
    ~GridScene() override;

    // The Scene rows, then "grid" and "spriteScale".
    static const PropertyTable& properties();
    const PropertyTable& getProperties() const override;
    Scene* clone() const override;
    const char* className() const override;
    // The entities just read become the scene's own, then each is added.
    void postLoad() override;

    // Entity graphics, grid layout, level music, undo prompt.
    void load() override;
    void clear() override;
    void enter() override;
    // Every entity leaves (nothing deleted); the key handler is unsubscribed.
    void exit() override;
    void stepForward() override;
    void stepBackward() override;
    void update() override;
    void render() override;
    Entity* getEntityUnderMouse() override;
    std::vector<Entity*> getEntitiesAt(Vector2 cell) override;
    // Every entity leaves the scene and its cell; every kind list is emptied.
    void removeAllEntities() override;
    // Scene::addEntity, then the cell under its position and, for a dynamic layer, its row's layer.
    void addEntity(Entity* entity) override;
    // Scene::removeEntity, then out of its cell and out of every kind list.
    void removeEntity(Entity* entity) override;
    Grid* getGrid() override { return &grid; }
    // The sky of the first frame drawn ahead while the loading screen shows, a piece a call,
    // by a sky of its own that the one made at enter takes the picture from (the first frame
    // then copies it instead of drawing the whole sky); answers whether it is done.
    bool drawSkyAhead();
    // This frame's copy, without the movers that have left it.
    const std::vector<Entity*>& getFrameEntities() const override;
    // A mover that decided its move leaves this frame's copy, so that later cell queries of the
    // frame do not find it. Applied when the copy is next read, in one pass for every mover:
    // erasing each at once made a backward turn cost the square of the number of boxes.
    void leaveFrameCopy(Entity* entity);

    std::string getLevelName() const { return mName; }
    // Rebuilds the level in place from the stored level element.
    void restartLevel();
    // The camera's zoom: the data's zoom, made smaller where needed so that the whole board
    // stays inside the 1280 x 720 virtual screen and clear of the HUD's icons. A zoom of 0 or
    // less from the data is refused in one line; the last usable one stays.
    void fitCameraToBoard();
    // The board's cells on the 1280 x 720 virtual screen as the camera shows them now, as
    // (left, bottom, right, top).
    Vector4 boardOnScreen() const;
    // Whether a player stands among the entities its data made (a level without one cannot
    // be played or finished).
    bool holdsPlayer() const;
    // The end-of-turn reset of the deadlock detectors and the undo prompt.
    void resetDeadlockDetectors();
    // EventKey on gInput: restart ('R' pressed).
    void onInput(Event event);
    // Not paused, the HUD enabled and the level-complete window hidden.
    bool isHudUsable() const;
    // The goal was reached; remembers the next level. The window itself is built later.
    void showLevelComplete(const std::string& nextLevel);
    // Opens or closes the hint window (Escape closes it before it can pause).
    void toggleHintMenu();
    bool isHintMenuVisible() const { return mHud.isHintMenuVisible(); }
    // Escape: closes the hint window when it is open.
    bool closeHintWindow() override;
    // Escape pauses while the level-complete window is hidden and the HUD is enabled.
    bool allowsEscapePause() const override;
    // Whether a mover claimed the cell in this frame (approximate comparison).
    bool isCellClaimed(Vector2 cell) const;

    bool mHudEnabled = true;          // cutscenes clear it while they play
    bool mDeadlocked = false;         // some detector fired in the latest evaluation
    bool mRestarted = false;          // set by the first restart, never cleared
    Grid grid;
    float spriteScale = 50.0f;        // stored only
    // This frame's copy of the timed entities; read it through getFrameEntities.
    mutable std::vector<Entity*> mFrameEntities;
    std::vector<Entity*> mBoxes;          // step order 1
    std::vector<Entity*> mBoxesInHoles;   // 2
    std::vector<Entity*> mPressurePlates; // 5
    std::vector<Entity*> mMissileSpawners;// 3
    std::vector<Entity*> mMissiles;       // 8
    std::vector<Entity*> mEnvironment;    // 11
    std::vector<Entity*> mDeadlockDetectors;  // 6
    std::vector<Entity*> mTrails;         // 7
    std::vector<Vector2> mClaimedCells;   // targets claimed in this frame
    std::vector<Entity*> mSoundEntities;  // 10
    Player* mPlayer = nullptr;            // set by the player's start
    std::string mNextLevel;               // named by the goal that was reached
    LevelComplete mLevelComplete{*this};   // the level-complete menu
    LevelHud mHud;                         // icons, undo prompt and hint window
    SoundEmitter* mSoundEmitter = nullptr; // the level's music director, set by its start
    SunMoon* mSunMoon = nullptr;           // owned: the sky, made anew at every enter and restart
    std::shared_ptr<Sound> mGameMusic;
    float mDesignZoom = 1.0f;              // the data's last usable camera zoom

private:
    // One step over the kind lists in their fixed order, then the end of the turn.
    void runStep(void (Entity::*step)(), bool backward);
    // `step` on each member of a snapshot of the list (taken when the walk reaches it) that is
    // still in this scene; with `onlyUnhandled`, skipping those already handled this turn.
    void walk(const std::vector<Entity*>& list, void (Entity::*step)(), bool onlyUnhandled);
    void walkAfterStep(const std::vector<Entity*>& list);
    // Takes the entity out of every kind list and the frame copy.
    void leaveKindLists(Entity* entity);
    // Retires the current entities and reads the level's properties and entities again from the
    // stored element, adding the new entities.
    void rebuildFromSource();
    void deleteRetiredEntities();
    // A new sky for this play of the level; the former one is deleted once out of the scene.
    void makeSky();
    void setMusicDirection(bool forward);
    // The board's cells relative to the camera, at zoom 1: (left, bottom, right, top).
    Vector4 boardAroundCamera() const;

    std::vector<Entity*> mOwnedEntities;    // made from this scene's data
    std::vector<Entity*> mRetiredEntities;  // a restart's former entities, deleted next update
    std::vector<Entity*> mWalkSnapshot;     // reused by every walk
    mutable std::vector<Entity*> mLeavingFrameCopy;  // movers still to be taken out of mFrameEntities
    SunMoon* mSkyAhead = nullptr;           // owned: draws the first frame's sky ahead; never in the scene
    bool mLeft = false;                     // exit ran: a later enter rebuilds the level first
    bool mSubscribed = false;
};
