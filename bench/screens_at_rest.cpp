// The front end's screens at rest, nothing touched, against a level at rest: a frame as the
// engine's loop runs it (scene update and draw, post-processing, swap) of the splash screen,
// the main menu, its settings page, the map's tabs and an open page, the pause menu over level
// 001 and the touch calibration, and of level 001 itself, all in one process. Counters: the
// frame's main-thread CPU (`cpu_us`), its ratio to the level's (`cpu_vs_level`, the level's
// benchmark runs first), the same for the whole process with llvmpipe's rasteriser threads
// (`process_cpu_us`, `process_vs_level`), how the kept screen drew the last frame (the label,
// `box_pixels`) and the measured frames (`copied_share`, `parts_share`, `straight_share`,
// `mean_box_pixels`), and the process's resident memory after it (`rss_mb`, `peak_rss_mb`).
//
// In instructions, with llvmpipe rasterising on the main thread (its fill counted):
//     SDL_AUDIODRIVER=dummy LP_NUM_THREADS=0 xvfb-run -a -s '-screen 0 1280x720x24'
//         valgrind --tool=callgrind --toggle-collect='*timedScreenFrame*' bench_screens_at_rest
//         --frames=60 --benchmark_filter='Level|MainMenu'
// (each benchmark's frames apart: add --dump-after='*timedScreenFrame*' and sum per benchmark,
// or run one benchmark per valgrind run).
#include "BenchGame.h"

#include "core/Engine.h"
#include "core/Window.h"
#include "data/DataElement.h"
#include "data/ObjectReader.h"
#include "graphics/KeptScreen.h"
#include "menus/MainMenu.h"
#include "menus/Overworld.h"
#include "menus/PauseScene.h"
#include "scene/Scene.h"

#include <GL/glew.h>
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>

namespace {

Engine* gBenchEngine = nullptr;
double gLevelCpuUs = 0.0;
double gLevelProcessUs = 0.0;
int gFrames = 0;  // --frames=N: exactly N measured frames

[[gnu::noinline]] void timedScreenFrame() {
    gBenchEngine->runFrame();
    glFinish();
}

const char* drawnName(KeptScreen::Drawn drawn) {
    switch (drawn) {
    case KeptScreen::Drawn::Straight: return "straight";
    case KeptScreen::Drawn::Whole: return "whole";
    case KeptScreen::Drawn::Parts: return "parts";
    case KeptScreen::Drawn::Copied: return "copied";
    }
    return "?";
}

// `show` brings the screen up (called before the settling frames); the frames after it are
// measured once the screen has had two seconds to settle.
void measure(benchmark::State& state, const std::function<void()>& show, bool isLevel) {
    Engine& engine = *gBenchEngine;
    show();
    for (int i = 0; i < 120; ++i)
        engine.runFrame();
    double cpu = 0.0;
    double process = 0.0;  // every thread's, llvmpipe's rasterisers among them
    std::int64_t frames = 0;
    // How the kept screen drew each measured frame, and the pixels of its boxes.
    std::int64_t ways[4] = {0, 0, 0, 0};
    double boxPixels = 0.0;
    const auto oneFrame = [&] {
        const double start = bench::threadCpuMicroseconds();
        const double processStart = bench::processCpuMicroseconds();
        timedScreenFrame();
        cpu += bench::threadCpuMicroseconds() - start;
        process += bench::processCpuMicroseconds() - processStart;
        ++frames;
        if (engine.mKeptScreen && !isLevel) {
            ways[static_cast<int>(engine.mKeptScreen->lastDrawn())] += 1;
            boxPixels += static_cast<double>(engine.mKeptScreen->lastBoxPixels());
        }
    };
    if (gFrames > 0) {
        for (auto _ : state)
            for (int i = 0; i < gFrames; ++i)
                oneFrame();
    } else {
        for (auto _ : state)
            oneFrame();
    }
    const double perFrame = frames > 0 ? cpu / static_cast<double>(frames) : 0.0;
    const double processPerFrame = frames > 0 ? process / static_cast<double>(frames) : 0.0;
    if (isLevel) {
        gLevelCpuUs = perFrame;
        gLevelProcessUs = processPerFrame;
    }
    state.counters["cpu_us"] = perFrame;
    state.counters["process_cpu_us"] = processPerFrame;
    if (gLevelProcessUs > 0.0)
        state.counters["process_vs_level"] = processPerFrame / gLevelProcessUs;
    double resident = 0.0, peak = 0.0;
    bench::residentMemory(resident, peak);
    state.counters["rss_mb"] = resident;
    state.counters["peak_rss_mb"] = peak;
    if (gLevelCpuUs > 0.0)
        state.counters["cpu_vs_level"] = perFrame / gLevelCpuUs;
    if (engine.mKeptScreen && !isLevel) {
        state.SetLabel(drawnName(engine.mKeptScreen->lastDrawn()));
        state.counters["box_pixels"] = static_cast<double>(engine.mKeptScreen->lastBoxPixels());
        const double count = frames > 0 ? static_cast<double>(frames) : 1.0;
        state.counters["mean_box_pixels"] = boxPixels / count;
        state.counters["straight_share"] = static_cast<double>(ways[static_cast<int>(KeptScreen::Drawn::Straight)]) / count;
        state.counters["copied_share"] = static_cast<double>(ways[static_cast<int>(KeptScreen::Drawn::Copied)]) / count;
        state.counters["parts_share"] = static_cast<double>(ways[static_cast<int>(KeptScreen::Drawn::Parts)] +
                                                            ways[static_cast<int>(KeptScreen::Drawn::Whole)]) /
                                        count;
    }
}

void leavePause() {
    if (gBenchEngine->mPaused) {
        gBenchEngine->mPaused = false;
        gBenchEngine->runFrame();
    }
}

} // namespace

int main(int argc, char** argv) {
    for (int i = 1; i < argc; ++i)
        if (std::strncmp(argv[i], "--frames=", 9) == 0)
            gFrames = std::atoi(argv[i] + 9);
    benchmark::Initialize(&argc, argv);
    Engine engine;
    Window window;
    if (!bench::openGame(engine, window, "assets/data/levels/001.arc", true))
        return 1;
    gBenchEngine = &engine;
    engine.loadTunables();
    engine.mUserData.load();
    engine.createFrontEndScenes();
    Scene* level = bench::buildLevel("001");
    if (!level) {
        std::fprintf(stderr, "Level 001 did not load\n");
        return 1;
    }
    auto* menu = static_cast<MainMenu*>(engine.mMainMenu);
    auto* map = static_cast<Overworld*>(engine.mOverworld);

    benchmark::RegisterBenchmark("BM_ScreenAtRest/Level001", [&](benchmark::State& state) {
        measure(state, [&] { leavePause(); engine.mNextScene = level; }, true);
    });
    benchmark::RegisterBenchmark("BM_ScreenAtRest/Splash", [&](benchmark::State& state) {
        measure(state, [&] { leavePause(); engine.mNextScene = engine.mSplashScreen; }, false);
    });
    benchmark::RegisterBenchmark("BM_ScreenAtRest/MainMenu", [&](benchmark::State& state) {
        measure(state, [&] { leavePause(); engine.mNextScene = menu; }, false);
    });
    benchmark::RegisterBenchmark("BM_ScreenAtRest/Settings", [&](benchmark::State& state) {
        measure(state, [&] {
            leavePause();
            engine.mNextScene = menu;
            engine.runFrame();
            menu->openPage(PageSettings);
        }, false);
    });
    benchmark::RegisterBenchmark("BM_ScreenAtRest/MapTabs", [&](benchmark::State& state) {
        measure(state, [&] { leavePause(); engine.mNextScene = map; }, false);
    });
    benchmark::RegisterBenchmark("BM_ScreenAtRest/MapPage", [&](benchmark::State& state) {
        measure(state, [&] {
            leavePause();
            engine.mNextScene = map;
            engine.runFrame();
            std::int8_t page = 1;
            map->openPage(page);
        }, false);
    });
    benchmark::RegisterBenchmark("BM_ScreenAtRest/Pause", [&](benchmark::State& state) {
        measure(state, [&] {
            leavePause();
            engine.mNextScene = level;
            engine.runFrame();
            engine.mPauseAllowed = true;
            engine.requestPause();
        }, false);
    });
    benchmark::RegisterBenchmark("BM_ScreenAtRest/Calibration", [&](benchmark::State& state) {
        measure(state, [&] { leavePause(); engine.mNextScene = engine.mTouchCalibrationScene; }, false);
    });
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();

    leavePause();
    engine.mNextScene = nullptr;
    engine.runFrame();
    delete level;
    engine.deleteFrontEndScenes();
    bench::closeGame(engine, window);
    return 0;
}
