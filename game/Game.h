// The game's composition, the one layer above every other folder: which scenes the engine runs
// and in what order they are made (pause, splash, main menu, level-select map, calibration),
// the level loader, the level editor, the debug tools, the hot keys that open them, and their
// deletion at shutdown. Registered with the engine from Game.cpp before main runs; the engine
// reaches it only through GameHooks, and keeps what it makes in its slots.
#pragma once
#include "core/GameHooks.h"

class Game : public GameHooks {
public:
    void createDebugConsole(Engine& engine) override;
    void createInputRecorder(Engine& engine) override;
    void prefetchBeforeWindow(Engine& engine) override;
    void prefetchStartUp(Engine& engine) override;
    void createFrameTimeOverlay(Engine& engine) override;
    void createFrontEndScenes(Engine& engine) override;
    void deleteFrontEndScenes(Engine& engine) override;

    void handFrameTimeToOverlay(Engine& engine) override;
    void startTimedSection(Engine& engine) override;
    void endTimedSection(Engine& engine, const char* name) override;
    void updateDebugTools(Engine& engine) override;
    bool debugConsoleClaimsKey(const Engine& engine, int code) const override;

    Scene* pauseScene(const Engine& engine) const override;
    void pauseBack(Engine& engine) override;

    // F7 to F10 (the recorder), F11 (the editor), Shift with a digit or P (a fixed level).
    void onKey(Engine& engine, int code) override;
    Scene* makeLevelLoader(Engine& engine, const std::string& name) override;
    // Only into the open editor: the path from its last "assets" folder on.
    void onDropFiles(Engine& engine, const std::string& path) override;
    // The level kept since it was played, its music in the engine's slots and the level sounds
    // nothing else holds go (the next start decodes them ahead again).
    void frontEndShown(Engine& engine) override;

    void deleteDebugTools(Engine& engine) override;
    // The editor, the front-end scenes, then every loader and the level scenes they built.
    void deleteScenes(Engine& engine) override;

    // F11: remembers the current scene and requests the editor (made on first use); with
    // `importScene` the editor takes over the scene's entities and settings.
    static void openEditor(Engine& engine, bool importScene);

private:
    // F7 to F10 with a recorder; false for other keys.
    static bool onRecorderKey(Engine& engine, int code);
};
