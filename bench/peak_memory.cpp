// Peak resident memory through the game as a player goes through it (run it under Xvfb, sound on
// SDL's dummy driver): the engine's own start-up, the splash, the main menu and its settings
// page, the map and a page, then every shipped level started from the map through the loading
// screen, each paused once and left back to the map. Frames run as the engine's loop runs them
// at 60 frames a second of its clock. Reports the process's peak resident memory (VmHWM) and
// where it was highest; `--steps` prints every step's resident memory and the textures held.
//     SDL_AUDIODRIVER=dummy bench_peak_memory [--steps] [--levels=N] [benchmark flags]
// The save it writes goes to a temporary home, never the player's.
#include "BenchGame.h"
#include "core/Engine.h"
#include "core/Window.h"
#include "graphics/ResourceCache.h"
#include "graphics/Texture.h"
#include "menus/MainMenu.h"
#include "menus/Overworld.h"
#include "scene/Scene.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <cstdio>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

namespace {

Engine* gBenchEngine = nullptr;
bool gSteps = false;
std::size_t gLevels = 1000;  // --levels=N: only the first N levels

void frame() {
    bench::clockedFrame(*gBenchEngine);
}

void frames(int count) {
    for (int i = 0; i < count; ++i)
        frame();
}

// Frames until `scene` is current, at most ten seconds. A switch that waits for pictures to
// decode waits in real time: those frames are paced as the game paces them.
bool until(const Scene* scene) {
    const auto start = std::chrono::steady_clock::now();
    while (gBenchEngine->mCurrentScene != scene && std::chrono::steady_clock::now() - start < std::chrono::seconds(10)) {
        frame();
        if (gBenchEngine->switchWaits())
            std::this_thread::sleep_for(std::chrono::milliseconds(16));
    }
    return gBenchEngine->mCurrentScene == scene;
}

// The pixels' bytes of the textures both caches hold loaded, in MB.
double textureMegabytes() {
    double bytes = 0.0;
    for (const ResourceCacheSet* set : {&resourceCache(), &dataResourceCache()})
        for (const auto& [name, texture] : set->textures)
            if (texture && texture->loaded)
                bytes += 4.0 * texture->width * texture->height;
    return bytes / (1024.0 * 1024.0);
}

struct Step {
    std::string name;
    double resident = 0.0, peak = 0.0, textures = 0.0;
    std::size_t ahead = 0;  // pictures decoded ahead that no load took
};
std::vector<Step> gLog;

void note(const std::string& name) {
    Step step{name};
    bench::residentMemory(step.resident, step.peak);
    step.textures = textureMegabytes();
    step.ahead = picturesWaitingForLoad();
    gLog.push_back(step);

}

bool startLevel(const std::string& name) {
    gBenchEngine->loadLevel(name);
    for (int i = 0; i < 600; ++i) {
        frame();
        Scene* scene = gBenchEngine->mCurrentScene;
        if (scene && scene->mName == name && scene->getGrid())
            break;
    }
    frames(60);
    const Scene* scene = gBenchEngine->mCurrentScene;
    return scene && scene->mName == name;
}

void BM_PeakThroughGame(benchmark::State& state) {
    Engine& engine = *gBenchEngine;
    auto* menu = static_cast<MainMenu*>(engine.mMainMenu);
    auto* map = static_cast<Overworld*>(engine.mOverworld);
    for (auto _ : state) {
        frames(120);
        note("splash");
        engine.mNextScene = menu;
        if (!until(menu)) {
            state.SkipWithError("the main menu did not show");
            return;
        }
        frames(60);
        note("main menu");
        menu->openPage(PageSettings);
        frames(60);
        note("settings");
        menu->openPage(PageMain);
        frames(10);
        std::vector<std::string> levels = bench::shippedLevels();
        if (levels.size() > gLevels)
            levels.resize(gLevels);
        for (const std::string& level : levels) {
            engine.mNextScene = map;
            if (!until(map)) {
                state.SkipWithError("the map did not show");
                return;
            }
            frames(30);
            std::int8_t page = static_cast<std::int8_t>(Overworld::pageOfLevel(level));
            if (page < 1 || page > 3)
                page = 1;
            map->openPage(page);
            frames(60);
            note("map page " + std::to_string(page));
            if (!startLevel(level)) {
                state.SkipWithError(("level " + level + " did not start").c_str());
                return;
            }
            note("level " + level);
            engine.mPauseAllowed = true;
            engine.requestPause();
            for (int i = 0; i < 600 && !engine.pauseShown(); ++i) {
                frame();
                std::this_thread::sleep_for(std::chrono::milliseconds(16));
            }
            frames(60);
            note("paused " + level);
            engine.endPauseForLevelLoad();
            frames(10);
        }
        engine.mNextScene = map;
        until(map);
        frames(30);
        note("map");
    }
    double resident = 0.0, peak = 0.0;
    bench::residentMemory(resident, peak);
    const Step* highest = &gLog.front();
    for (const Step& step : gLog)
        if (step.resident > highest->resident)
            highest = &step;
    state.counters["peak_rss_MB"] = peak;
    state.counters["last_rss_MB"] = resident;
    state.counters["highest_step_rss_MB"] = highest->resident;
    state.counters["textures_there_MB"] = highest->textures;
    state.SetLabel("highest at " + highest->name);
    if (gSteps) {
        for (const auto& [name, texture] : resourceCache().textures)
            if (texture && texture->loaded)
                std::printf("held at the end: %s %.1f MB\n", name.c_str(), 4.0 * texture->width * texture->height / 1048576.0);
        for (const auto& [name, texture] : dataResourceCache().textures)
            if (texture && texture->loaded)
                std::printf("held at the end (data): %s %.1f MB\n", name.c_str(), 4.0 * texture->width * texture->height / 1048576.0);
    }
    if (gSteps)
        for (const Step& step : gLog)
            std::printf("%-16s rss %6.1f MB  peak %6.1f MB  textures %6.1f MB  ahead %zu\n", step.name.c_str(),
                        step.resident, step.peak, step.textures, step.ahead);
}

} // namespace

int main(int argc, char** argv) {
    int kept = 1;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--steps") == 0)
            gSteps = true;
        else if (std::strncmp(argv[i], "--levels=", 9) == 0)
            gLevels = static_cast<std::size_t>(std::max(1, std::atoi(argv[i] + 9)));
        else
            argv[kept++] = argv[i];
    }
    argc = kept;
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    const std::filesystem::path home = bench::useTemporaryHome();
    const std::filesystem::path folder = bench::gameFolder();
    if (home.empty() || !std::filesystem::exists(folder / "assets/data/levels")) {
        std::fprintf(stderr, "No temporary home or no built game folder at %s\n", folder.c_str());
        return 1;
    }
    std::filesystem::current_path(folder);
    Engine engine;
    gBenchEngine = &engine;
    bench::useFrameClock(engine);
    Window window;
    if (!std::getenv("DISPLAY") || !engine.initialise(window, "Fernwick")) {
        std::fprintf(stderr, "No window: run under a display (DISPLAY=:99 with Xvfb)\n");
        return 1;
    }
    engine.mCounterFrequency = bench::kFrameClockFrequency;  // initialise set the platform's
    platform::setSwapInterval(0);

    benchmark::RegisterBenchmark("BM_PeakThroughGame", BM_PeakThroughGame)->Unit(benchmark::kSecond)->Iterations(1);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();

    engine.shutdown();
    window.release();
    std::filesystem::remove_all(home);
    return 0;
}
