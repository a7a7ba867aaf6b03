// The real window and engine for the drawing benchmarks, set up as the drawing tests set them up:
// the built game folder as the working folder, a window with its GL context, the built-in
// resources and the post-processing pass. Each benchmark is one executable from one file, so
// this is a header.
#pragma once
#include "audio/AudioSystem.h"
#include "core/Engine.h"
#include "core/Window.h"
#include "data/DataElement.h"
#include "data/GlobalData.h"
#include "data/ObjectReader.h"
#include "graphics/RenderState.h"
#include "graphics/ResourceCache.h"
#include "graphics/Shader.h"
#include "menus/PreLoader.h"
#include "platform/NativeWindow.h"
#include "scene/Scene.h"

#include <GL/glew.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <string>
#include <vector>

namespace bench {

// The game folder of this build: <build>/game beside <build>/bench, or FERNWICK_GAME_DIR.
inline std::filesystem::path gameFolder() {
    if (const char* given = std::getenv("FERNWICK_GAME_DIR"))
        return given;
    return std::filesystem::read_symlink("/proc/self/exe").parent_path().parent_path() / "game";
}

// Enters the game folder (which must hold `mustExist`), opens the window and makes `engine`
// the drawing engine; false with one line on standard error when any of it fails.
inline bool openGame(Engine& engine, Window& window, const char* mustExist, bool postProcessing) {
    const std::filesystem::path folder = gameFolder();
    if (!std::filesystem::exists(folder / mustExist)) {
        std::fprintf(stderr, "No built game folder at %s (build the game's assets)\n", folder.c_str());
        return false;
    }
    std::filesystem::current_path(folder);
    gEngine = &engine;
    if (!std::getenv("DISPLAY") || !window.create("Fernwick", 1)) {
        std::fprintf(stderr, "No window: run under a display (DISPLAY=:99 with Xvfb)\n");
        return false;
    }
    engine.mGameDir = folder.string() + "/";
    engine.mWindow = &window;
    engine.mInitialised = true;
    engine.mDeltaTime = 1.0 / 60.0;
    window.setViewport(1280, 720);
    platform::setSwapInterval(0);
    loadDefaultResources();
    prefetchTextures({PreLoader::kLoadingPicture});  // as the engine's start-up does
    engine.mPostProcessing = postProcessing;
    engine.initPostProcessing();
    return true;
}

// Level `name` built as the loading screen builds it (read, create, load); null when it does not.
inline Scene* buildLevel(const std::string& name) {
    DataElement document;
    if (!document.loadFile("assets/data/levels/" + name + ".arc", true) || document.children.empty())
        return nullptr;
    Scene* scene = dynamic_cast<Scene*>(createSceneFromNode(*document.children.front()));
    if (!scene)
        return nullptr;
    scene->mName = name;
    scene->load();
    return scene;
}

// The names of the shipped levels in the game folder, in order.
inline std::vector<std::string> shippedLevels() {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator("assets/data/levels"))
        if (entry.path().extension() == ".arc")
            names.push_back(entry.path().stem().string());
    std::sort(names.begin(), names.end());
    return names;
}

// The loader records each level in the save: a fresh home keeps the player's own save untouched.
inline std::filesystem::path useTemporaryHome() {
    std::string pattern = (std::filesystem::temp_directory_path() / "fernwick-bench-XXXXXX").string();
    if (!mkdtemp(pattern.data()))
        return {};
    for (const char* variable : {"HOME", "APPDATA", "XDG_DATA_HOME", "XDG_CONFIG_HOME"})
        setenv(variable, pattern.c_str(), 1);
    return pattern;
}

// Hands back every GL object while the context exists, then the window.
inline void closeGame(Engine& engine, Window& window) {
    resetRenderState();
    engine.releaseGraphics();
    window.release();
    gEngine = nullptr;
}

// The game as the level benchmarks play it: the window, sound and GlobalData, with the save in a
// temporary home (returned; empty, with one line on standard error, when any of it fails).
inline std::filesystem::path openLevels(Engine& engine, Window& window) {
    const std::filesystem::path home = useTemporaryHome();
    if (home.empty()) {
        std::fprintf(stderr, "No temporary home for the save\n");
        return {};
    }
    if (!openGame(engine, window, "assets/data/levels", true))
        return {};
    createAudioSystem();
    loadGlobalData("assets/data/GlobalData.arc");
    return home;
}

// Ends what openLevels began: the scenes, the loaders, the graphics, sound and the home.
inline void closeLevels(Engine& engine, Window& window, const std::filesystem::path& home) {
    engine.mNextScene = nullptr;
    engine.runFrame();
    PreLoader::releaseAll();
    delete engine.mPreLoader;
    engine.mPreLoader = nullptr;
    closeGame(engine, window);
    closeAudioSystem();
    std::filesystem::remove_all(home);
}

// The engine's clock for benchmarks that play as at 60 frames a second without taking that long:
// it steps a sixtieth of a second at each stepFrameClock and never sleeps.
inline constexpr std::int64_t kFrameClockFrequency = 1000000000LL;  // ticks per second
inline std::int64_t gFrameClockNow = 0;
inline std::int64_t readFrameClock() {
    return gFrameClockNow;
}
inline void frameClockSleep(std::int64_t) {}
inline void stepFrameClock() {
    gFrameClockNow += kFrameClockFrequency / 60;
}
// Before Engine::initialise, which reads the counter (and sets the platform's frequency).
inline void useFrameClock(Engine& engine) {
    engine.mReadCounter = &readFrameClock;
    engine.mSleepUntil = &frameClockSleep;
    engine.mCounterFrequency = kFrameClockFrequency;
}
// One frame of the engine's loop on the frame clock.
inline void clockedFrame(Engine& engine) {
    stepFrameClock();
    engine.runFrame();
}

// The process's resident memory now (VmRSS) and at its peak (VmHWM), in megabytes; left as they
// are when they cannot be read.
inline void residentMemory(double& now, double& peak) {
    FILE* status = std::fopen("/proc/self/status", "r");
    if (!status)
        return;
    char line[256];
    while (std::fgets(line, sizeof line, status)) {
        long kilobytes = 0;
        if (std::sscanf(line, "VmRSS: %ld", &kilobytes) == 1)
            now = static_cast<double>(kilobytes) / 1024.0;
        if (std::sscanf(line, "VmHWM: %ld", &kilobytes) == 1)
            peak = static_cast<double>(kilobytes) / 1024.0;
    }
    std::fclose(status);
}

// A clock's CPU time, in microseconds.
inline double cpuMicroseconds(clockid_t clock) {
    timespec now{};
    clock_gettime(clock, &now);
    return static_cast<double>(now.tv_sec) * 1e6 + static_cast<double>(now.tv_nsec) / 1e3;
}

// This thread's CPU time, in microseconds.
inline double threadCpuMicroseconds() {
    return cpuMicroseconds(CLOCK_THREAD_CPUTIME_ID);
}

// The whole process's (every thread's, llvmpipe's rasterisers among them), in microseconds.
inline double processCpuMicroseconds() {
    return cpuMicroseconds(CLOCK_PROCESS_CPUTIME_ID);
}

} // namespace bench
