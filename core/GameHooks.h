// What the engine asks of the game it runs. The game's own scenes (front end, level loader,
// editor), its debug tools and its hot keys are made in game/, above every folder core may
// include; the engine holds them in its slots and reaches them only through these hooks.
// Every hook does nothing by default, so the engine also runs with no game registered.
#pragma once
#include <string>

class Engine;
class Scene;

class GameHooks {
public:
    virtual ~GameHooks() = default;

    // Start-up, each at its place in Engine::initialise: work begun on other threads before the
    // window (whose driver load is most of the start-up's wait), the console right after the settings
    // (debug=true), the recorder while the settings are read (inputrecording=true), the
    // sounds and pictures decoded ahead right after the settings, the frame-time overlay after
    // the save data (debug=true), the front-end scenes after the interface sounds.
    virtual void createDebugConsole(Engine&) {}
    virtual void createInputRecorder(Engine&) {}
    virtual void prefetchBeforeWindow(Engine&) {}
    virtual void prefetchStartUp(Engine&) {}
    virtual void createFrameTimeOverlay(Engine&) {}
    // Fills the front-end slots and requests the first scene; deleteFrontEndScenes empties them.
    virtual void createFrontEndScenes(Engine&) {}
    virtual void deleteFrontEndScenes(Engine&) {}

    // The frame's side of the debug tools; the engine calls them only while its overlay or
    // console slot is filled.
    virtual void handFrameTimeToOverlay(Engine&) {}
    virtual void startTimedSection(Engine&) {}
    virtual void endTimedSection(Engine&, const char* /*name*/) {}
    virtual void updateDebugTools(Engine&) {}
    virtual bool debugConsoleClaimsKey(const Engine&, int /*code*/) const { return false; }

    // The pause slot as the scene the loop updates and draws while paused, and Escape then.
    virtual Scene* pauseScene(const Engine&) const { return nullptr; }
    virtual void pauseBack(Engine&) {}

    // A released key the engine's own keys (clicks, Escape, F1) left.
    virtual void onKey(Engine&, int /*code*/) {}
    // The scene that loads and then shows the level `name`; null leaves the current one.
    virtual Scene* makeLevelLoader(Engine&, const std::string& /*name*/) { return nullptr; }
    virtual void onDropFiles(Engine&, const std::string& /*path*/) {}
    // A front-end screen (splash, main menu, map, calibration) became current: what only a level
    // needed may go, as the next level is built afresh.
    virtual void frontEndShown(Engine&) {}

    // Shutdown: the tools first (the console gives the standard output back), then, once no
    // scene is current, every scene the game made, before the caches and the GL context.
    virtual void deleteDebugTools(Engine&) {}
    virtual void deleteScenes(Engine&) {}
};

// The game's layer registers its hooks from its own file before main runs; the engine asks
// for them when it needs them (never in its constructor, which may run first).
void registerGameHooks(GameHooks* hooks);
GameHooks& gameHooks();
