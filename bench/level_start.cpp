// Every frame of a level start as the player gets it (run it under Xvfb, sound on SDL's dummy
// driver): the engine loads the level through its loading screen, builds it in the loading
// scene's build frame, switches to it and plays its first second. A benchmark iteration is one
// whole start; the counters give its longest frame (the hitch a player would see), and
// "first_longest_ms" the longest frame of the first start in the process, which also decodes
// every sound the level uses that no earlier level decoded, and every picture no earlier start
// loaded (on the loading screen's workers; "first_decoded_at_load" counts the pictures its frames
// decoded themselves). Of the first start, "first_request_frame_ms" is its first frame (the
// request for the level, which makes the loading screen, and that screen's first frame) and
// "first_build_frame_ms" the loading screen's frame that builds the level, "first_level_frame_ms"
// the level's first frame ("level_frame_ms" that of the later starts); "first_longest_at" says
// which frame was the longest (0 the request, 60 the build, 71 the level's first). The "_cpu_"
// counters are this thread's CPU time instead, which moves less with the machine's load; with
// LP_NUM_THREADS=0 llvmpipe fills on this thread, so they hold all of a frame's work. Frames are
// paced at 60 a second, as the game's loop paces them.
//     SDL_AUDIODRIVER=dummy [LP_NUM_THREADS=0] bench_level_start [benchmark flags]
// The save it writes goes to a temporary home, never the player's.
#include "BenchGame.h"
#include "audio/AudioSystem.h"
#include "core/Engine.h"
#include "core/Window.h"
#include "data/GlobalData.h"
#include "graphics/Texture.h"
#include "menus/PreLoader.h"

#include <GL/glew.h>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>
#include <thread>
#include <vector>

namespace {

Engine* gBenchEngine = nullptr;

struct StartFrames {
    double longest = 0.0;  // milliseconds
    double requestFrame = 0.0;  // the first frame, which asks for the level
    double buildFrame = 0.0;    // the loading screen's frame that builds the level
    double levelFrame = 0.0;    // the level's first frame (it enters and draws for the first time)
    int longestAt = 0;          // the longest frame's index, 0 the request
    // The same by this thread's CPU time (with LP_NUM_THREADS=0 llvmpipe's fill is on it too).
    double longestCpu = 0.0;
    int longestCpuAt = 0;
    double levelFrameCpu = 0.0;
    int frames = 0;
    std::size_t decodedAtLoad = 0;  // pictures its frames decoded themselves (not decoded ahead)
    bool reached = false;  // the level became the current scene
};

// The frames apart, so that an instruction count can be limited to one kind
// (valgrind --tool=callgrind --toggle-collect='*timedRequestFrame*' --toggle-collect='*timedBuildFrame*').
// The request frame asks for the level as the map's key handler does (with the level-start
// effect, so the loading screen's first frames go through the post pass), then runs the frame.
[[gnu::noinline]] void timedRequestFrame(const std::string& name) {
    gBenchEngine->startLevelEffects();
    gBenchEngine->loadLevel(name);
    gBenchEngine->runFrame();
    glFinish();
}

// The loading screen's frame that builds the level.
[[gnu::noinline]] void timedBuildFrame() {
    gBenchEngine->runFrame();
    glFinish();
}

// The level's first frame: the switch to it, its enter and its first full draw.
[[gnu::noinline]] void timedLevelFrame() {
    gBenchEngine->runFrame();
    glFinish();
}

[[gnu::noinline]] void timedFrame() {
    gBenchEngine->runFrame();
    glFinish();
}

// Loads `name` and runs frames until the level has been current for a second (at 60 frames a
// second), timing each frame with the drawing finished.
StartFrames startLevel(const std::string& name) {
    StartFrames result;
    const std::size_t decodedBefore = picturesDecodedAtLoad();
    // The game asks for a level inside a frame (a key or a button): the request's own work
    // (the loading screen's pictures and the level's name) is counted in the first frame.
    auto start = std::chrono::steady_clock::now();
    int afterSwitch = 0;
    auto frameDue = start;
    for (int i = 0; i < 600 && afterSwitch < 60; ++i) {
        // Paced as the game's loop paces it: the loading screen's second is a second long, and
        // the sounds and pictures decode meanwhile.
        if (i > 0) {
            std::this_thread::sleep_until(frameDue);
            start = std::chrono::steady_clock::now();
        }
        frameDue = start + std::chrono::microseconds(16667);
        auto* loader = dynamic_cast<PreLoader*>(gBenchEngine->mCurrentScene);
        const bool building = loader && !loader->mLevelScene;
        Scene* next = gBenchEngine->mNextScene;
        const bool entering = next && next != gBenchEngine->mCurrentScene && next != gBenchEngine->mPreLoader &&
                              !dynamic_cast<PreLoader*>(next) && next->mName == name;
        const double cpuStart = bench::threadCpuMicroseconds();
        if (i == 0)
            timedRequestFrame(name);
        else if (building && loader->mFrameCount == 60)
            timedBuildFrame();
        else if (entering)
            timedLevelFrame();
        else
            timedFrame();
        const double milliseconds =
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
        const double cpu = (bench::threadCpuMicroseconds() - cpuStart) / 1e3;
        if (milliseconds > result.longest) {
            result.longest = milliseconds;
            result.longestAt = i;
        }
        if (cpu > result.longestCpu) {
            result.longestCpu = cpu;
            result.longestCpuAt = i;
        }
        if (entering) {
            result.levelFrame = milliseconds;
            result.levelFrameCpu = cpu;
        }
        if (i == 0)
            result.requestFrame = milliseconds;
        if (building && loader->mLevelScene)
            result.buildFrame = milliseconds;
        result.frames += 1;
        Scene* current = gBenchEngine->mCurrentScene;
        if (current && current != gBenchEngine->mPreLoader && current->mName == name) {
            result.reached = true;
            afterSwitch += 1;
        }
    }
    result.decodedAtLoad = picturesDecodedAtLoad() - decodedBefore;
    return result;
}

std::map<std::string, StartFrames> gFirstStarts;

void BM_LevelStart(benchmark::State& state, const std::string& name) {
    if (gFirstStarts.find(name) == gFirstStarts.end())
        gFirstStarts[name] = startLevel(name);
    const StartFrames& first = gFirstStarts[name];
    if (!first.reached) {
        state.SkipWithError("the level did not start");
        return;
    }
    double longest = 0.0, levelFrame = 0.0, longestCpu = 0.0;
    int frames = 0, longestCpuAt = 0;
    for (auto _ : state) {
        const StartFrames start = startLevel(name);
        longest = std::max(longest, start.longest);
        levelFrame = std::max(levelFrame, start.levelFrame);
        if (start.longestCpu > longestCpu) {
            longestCpu = start.longestCpu;
            longestCpuAt = start.longestCpuAt;
        }
        frames = start.frames;
    }
    state.counters["longest_frame_ms"] = longest;
    state.counters["level_frame_ms"] = levelFrame;
    state.counters["first_level_frame_ms"] = first.levelFrame;
    state.counters["first_longest_at"] = first.longestAt;
    state.counters["longest_frame_cpu_ms"] = longestCpu;
    state.counters["longest_frame_cpu_at"] = longestCpuAt;
    state.counters["first_longest_cpu_ms"] = first.longestCpu;
    state.counters["first_longest_cpu_at"] = first.longestCpuAt;
    state.counters["first_level_frame_cpu_ms"] = first.levelFrameCpu;
    state.counters["first_longest_ms"] = first.longest;
    state.counters["first_request_frame_ms"] = first.requestFrame;
    state.counters["first_build_frame_ms"] = first.buildFrame;
    state.counters["first_decoded_at_load"] = static_cast<double>(first.decodedAtLoad);
    state.counters["frames"] = frames;
}

} // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    Engine engine;
    gBenchEngine = &engine;
    Window window;
    const std::filesystem::path home = bench::openLevels(engine, window);
    if (home.empty())
        return 1;
    benchmark::AddCustomContext("renderer", reinterpret_cast<const char*>(glGetString(GL_RENDERER)));

    for (const std::string& name : bench::shippedLevels())
        benchmark::RegisterBenchmark(("BM_LevelStart/" + name).c_str(), BM_LevelStart, name)
            ->Unit(benchmark::kMillisecond)
            ->UseRealTime()
            ->Iterations(2);

    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();

    bench::closeLevels(engine, window, home);
    return 0;
}
