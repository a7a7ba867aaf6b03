// The loading scene between any scene and a level. Engine::loadLevel makes one per request; it
// shows the loading picture and the level's name, reads "assets/data/levels/" + name + ".arc"
// in its 61st update into a new level scene (deleting the scene of the level loaded before),
// records the level as reached in the save in its 62nd, draws the level's first sky ahead in
// its 63rd and 64th frames, and from its 71st update requests that scene with the level-start
// effect. The name "end" shows the end title instead and leaves for
// the main menu on a key. It also owns the level scene cache: the only place level scenes are kept and the only code that deletes them.
#pragma once
#include "data/DataElement.h"
#include "scene/Scene.h"

#include <cstdint>
#include <map>
#include <string>

class Engine;
class Sprite;

class PreLoader : public Scene {
public:
    // The loading screen's picture (the engine decodes it ahead at start).
    static constexpr const char* kLoadingPicture = "assets/sprites/LoadingScreen.dds";
    static constexpr const char* kClassName = "PreLoader";

    // `engine` supplies the scene to go back to when the level cannot be built.
    PreLoader(Engine* engine, const std::string& levelName);
    // Its sprites; never the level scene, which belongs to the cache.
    ~PreLoader() override;

    const char* className() const override { return kClassName; }
    void load() override {}
    void enter() override;
    void exit() override {}
    void update() override;
    void render() override;

    bool isEndTitle() const { return mLevelName == "end"; }

    // Level name -> scene: at most one entry, the level loaded last, kept until a front-end
    // screen shows (deleteLevelScenes).
    static std::map<std::string, Scene*>& levelSceneCache();
    // Hands over a loader that is no longer the engine's latest; it is deleted once it is
    // neither the current nor the requested scene.
    static void retire(PreLoader* loader);
    // Deletes every retired loader and every cached level scene (at shutdown, and in tests).
    static void releaseAll();
    // Deletes the cached level scene unless it is the engine's current or requested scene; the
    // loaders and the editor's way back forget it.
    static void deleteLevelScenes();

    Sprite* mLoadingSprite = nullptr;     // the graphic of mLoadingEntity
    Entity* mLoadingEntity = nullptr;     // owned; never in the entity list
    std::string mLevelName;
    Engine* mEngine = nullptr;
    std::uint32_t mFrameCount = 0;        // updates run so far
    Scene* mLevelScene = nullptr;         // owned by the cache
    Sprite* mLevelNameSprite = nullptr;   // owned
    Sprite* mEndTitleSprite = nullptr;    // owned
    // Where the player came from: a level that cannot be built sends the player back there.
    Scene* mReturnScene = nullptr;
    bool mFailed = false;                 // the level could not be built; reported once
    bool mRecordPending = false;          // built: recorded as reached in the next update
    bool mSkyDrawnAhead = false;          // the level's first-frame sky is drawn (or cannot be)

private:
    // Reads the level file and builds, names, loads and caches its scene, and has the level
    // recorded as reached in the next update; on a file that does not read whole, names no scene, or a level without a
    // player: one line with the path, the cache and the save untouched, and false.
    bool buildLevelScene();
    // Reads the level file once (when the loader is entered, or at the build if it never was).
    void readLevelFile();

    DataElement mDocument;     // the level file, read when the loader is entered
    std::string mReadProblem;  // why it did not read; empty when it did
    bool mFileRead = false;    // read (or tried)
    // Whether a level that cannot be built sends the player to the first level instead of back.
    bool fallsBackToFirstLevel() const;
    static void deleteIdleRetired();
};
