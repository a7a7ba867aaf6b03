// Memory with play (run it under Xvfb, sound on SDL's dummy driver): a level started through
// the loading screen as the game starts it, then rounds of 11 moves, 11 undos and a restart,
// frames run as the engine's loop runs them. Reports the process's resident memory and the C
// heap's bytes in use after the first round and after the last, and how many times the first
// the last resident figure is ("growth"): memory freed by a round and not used again by the
// next shows as resident growing while the heap in use stays flat.
//     SDL_AUDIODRIVER=dummy bench_level_memory [--rounds=N] [--level=NNN] [benchmark flags]
// The save it writes goes to a temporary home, never the player's.
#include "BenchGame.h"
#include "audio/AudioSystem.h"
#include "core/Engine.h"
#include "core/Input.h"
#include "core/Window.h"
#include "data/GlobalData.h"
#include "gameplay/level/GridScene.h"
#include "gameplay/objects/Player.h"
#include "menus/PreLoader.h"
#include "platform/Keys.h"

#include <benchmark/benchmark.h>
#include <malloc.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>

namespace {

Engine* gBenchEngine = nullptr;
int gRounds = 50;
std::string gLevel = "013";

double residentMegabytes() {
    double resident = 0.0, peak = 0.0;
    bench::residentMemory(resident, peak);
    return resident;
}

double heapInUseMegabytes() {
    const struct mallinfo2 info = mallinfo2();
    return static_cast<double>(info.uordblks + info.hblkhd) / (1024.0 * 1024.0);
}

GridScene* level() {
    return dynamic_cast<GridScene*>(gBenchEngine->mCurrentScene);
}

void frame() {
    bench::clockedFrame(*gBenchEngine);
}

// Frames until the player may move again.
void settle() {
    for (int i = 0; i < 600; ++i) {
        const GridScene* scene = level();
        if (!scene || !scene->mPlayer)
            return;
        const Player& walker = *scene->mPlayer;
        if (walker.mMoveTimer >= walker.mMoveDelay && Vector2::isEqual(walker.position, walker.mTargetPosition) &&
            !walker.mGlideToCell && !walker.mTeleporting && !walker.mPortalSpin)
            return;
        frame();
    }
}

void press(int key) {
    gInput.onKeyDown(key);
    frame();
    gInput.onKeyUp(key);
    frame();
    settle();
}

// 11 moves, 11 undos and a restart, then a second of frames.
void playRound(std::mt19937& random) {
    static const int kMoveKeys[] = {vk::Right, vk::Left, vk::Up, vk::Down};
    for (int i = 0; i < 11; ++i)
        press(kMoveKeys[random() % 4]);
    for (int i = 0; i < 11; ++i)
        press('Z');
    press('R');
    for (int i = 0; i < 10; ++i)
        frame();
}

bool startLevel(const std::string& name) {
    gBenchEngine->loadLevel(name);
    for (int i = 0; i < 600; ++i) {
        frame();
        const GridScene* scene = level();
        if (scene && scene->mName == name && scene->mPlayer)
            break;
    }
    for (int i = 0; i < 60; ++i)
        frame();
    return level() && level()->mPlayer;
}

void BM_PlayRounds(benchmark::State& state) {
    for (auto _ : state) {
        if (!startLevel(gLevel)) {
            state.SkipWithError("the level did not start");
            return;
        }
        const double started = residentMegabytes();
        std::mt19937 random(7u);
        playRound(random);
        const double first = residentMegabytes(), firstHeap = heapInUseMegabytes();
        for (int round = 1; round < gRounds; ++round)
            playRound(random);
        const double last = residentMegabytes(), lastHeap = heapInUseMegabytes();
        state.counters["rss_started_MB"] = started;
        state.counters["rss_first_MB"] = first;
        state.counters["rss_last_MB"] = last;
        state.counters["heap_first_MB"] = firstHeap;
        state.counters["heap_last_MB"] = lastHeap;
        state.counters["growth"] = last / first;
        state.counters["rounds"] = gRounds;
    }
}

// Takes --rounds=N and --level=NNN out of the arguments.
void takeOwnFlags(int& argc, char** argv) {
    int kept = 1;
    for (int i = 1; i < argc; ++i) {
        if (std::strncmp(argv[i], "--rounds=", 9) == 0)
            gRounds = std::max(1, std::atoi(argv[i] + 9));
        else if (std::strncmp(argv[i], "--level=", 8) == 0)
            gLevel = argv[i] + 8;
        else
            argv[kept++] = argv[i];
    }
    argc = kept;
}

} // namespace

int main(int argc, char** argv) {
    takeOwnFlags(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    Engine engine;
    gBenchEngine = &engine;
    bench::useFrameClock(engine);
    Window window;
    const std::filesystem::path home = bench::openLevels(engine, window);
    if (home.empty())
        return 1;

    benchmark::RegisterBenchmark("BM_PlayRounds", BM_PlayRounds)->Unit(benchmark::kSecond)->Iterations(1);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();

    bench::closeLevels(engine, window, home);
    return 0;
}
