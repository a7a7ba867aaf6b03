// Each shipped level in the real window (run it under Xvfb), with sound on SDL's dummy driver:
// BM_LevelLoad builds the level scene as the loading screen does (read, create, load) and deletes
// it; "first_ms" is the first build in the process, which decodes the level's sounds.
// BM_LevelFrame is the cost of a frame, against BM_Bare, a bare program's frame in the same
// process: raw GL drawing N textured quads into a framebuffer, one full-screen pass to the window
// and the swap. "Time" is wall time, "CPU" the main thread's.
//     SDL_AUDIODRIVER=dummy bench_level_scenes [--shots=DIR] [--draws] [--frames=N] [benchmark flags]
// --shots writes each level's 240th frame as DIR/LEVEL.png, to compare pictures before and after a
// change to the drawing. --draws lists what each level's 240th frame draws, back to front, with
// the pixels each draw wrote and its time (with LP_NUM_THREADS=0, the rasterising included).
// --frames=N measures N frames of each frame benchmark, so callgrind runs compare alike:
//     LP_NUM_THREADS=0 valgrind --tool=callgrind --toggle-collect='*timedLevelFrame*'
//         --toggle-collect='*timedBareFrame*' bench_level_scenes --frames=10
//         --benchmark_filter='BM_LevelFrame/013/|BM_Bare/50/'
// then `callgrind_annotate --inclusive=yes` gives both functions' instructions.
#include "BareQuads.h"
#include "BenchGame.h"
#include "core/Engine.h"
#include "core/Window.h"
#include "audio/AudioSystem.h"
#include "data/DataElement.h"
#include "data/GlobalData.h"
#include "data/ObjectReader.h"
#include "graphics/Mesh.h"
#include "graphics/RenderState.h"
#include "graphics/ResourceCache.h"
#include "graphics/Shader.h"
#include "platform/NativeWindow.h"
#include "scene/Entity.h"
#include "scene/Scene.h"
#include "gameplay/scenery/SunMoon.h"
#include "graphics/AnimatedSprite.h"
#include "graphics/Sprite.h"
#include "graphics/Texture.h"

#include <GL/glew.h>
#include <SDL.h>
#include <SDL_image.h>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <map>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

namespace {

Engine* gBenchEngine = nullptr;

std::size_t drawnSprites(const Scene& scene) {
    return static_cast<std::size_t>(std::count_if(scene.mEntities.begin(), scene.mEntities.end(),
                                                  [](const Entity* e) { return e->graphic != nullptr; }));
}

void engineFrames(Scene* scene, int count) {
    gBenchEngine->mNextScene = scene;
    for (int i = 0; i < count; ++i)
        gBenchEngine->runFrame();
}

bool saveShownFrame(const std::string& path) {
    std::vector<unsigned char> pixels(1280 * 720 * 4);
    glFinish();
    glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
    // Mesa's software swap copies the back buffer out and keeps it: the frame just shown.
    glReadBuffer(GL_BACK);
    glReadPixels(0, 0, 1280, 720, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    for (std::size_t i = 3; i < pixels.size(); i += 4)
        pixels[i] = 255;  // the window shows no alpha
    std::vector<unsigned char> flipped(pixels.size());
    for (int row = 0; row < 720; ++row)
        std::memcpy(&flipped[static_cast<std::size_t>(row) * 1280 * 4],
                    &pixels[static_cast<std::size_t>(719 - row) * 1280 * 4], 1280 * 4);
    SDL_Surface* surface =
        SDL_CreateRGBSurfaceWithFormatFrom(flipped.data(), 1280, 720, 32, 1280 * 4, SDL_PIXELFORMAT_RGBA32);
    const bool saved = surface && IMG_SavePNG(surface, path.c_str()) == 0;
    SDL_FreeSurface(surface);
    return saved;
}

std::map<std::string, double> gFirstLoad;  // milliseconds, by level

double buildAndDelete(const std::string& name) {
    const auto start = std::chrono::steady_clock::now();
    Scene* scene = bench::buildLevel(name);
    const double milliseconds = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    delete scene;
    return scene ? milliseconds : -1.0;
}

void BM_LevelLoad(benchmark::State& state, const std::string& name) {
    if (gFirstLoad.find(name) == gFirstLoad.end())
        gFirstLoad[name] = buildAndDelete(name);
    if (gFirstLoad[name] < 0) {
        state.SkipWithError("the level did not load");
        return;
    }
    for (auto _ : state)
        buildAndDelete(name);
    state.counters["first_ms"] = gFirstLoad[name];
}

// The measured frames, apart for callgrind's --toggle-collect (with LP_NUM_THREADS=0 the
// rasterising is done in glFinish, on this thread).
[[gnu::noinline]] void timedLevelFrame() {
    gBenchEngine->runFrame();
    glFinish();
}

// One shipped level, entered and settled; then frames as the engine's loop runs them.
void BM_LevelFrame(benchmark::State& state, const std::string& name) {
    Scene* scene = bench::buildLevel(name);
    if (!scene) {
        state.SkipWithError("the level did not load");
        return;
    }
    engineFrames(scene, 30);
    for (auto _ : state)
        timedLevelFrame();
    state.counters["sprites"] = static_cast<double>(drawnSprites(*scene));
    gBenchEngine->mNextScene = nullptr;
    gBenchEngine->runFrame();
    delete scene;
}

// The bare program's frame: N quads in cells of 64 pixels across the screen, as a level's board
// lies, then its full-screen pass and the swap.
void bareFrame(const bench::BareQuads& bare, int quads) {
    bare.begin();
    for (int i = 0; i < quads; ++i)
        bare.quad(-0.95f + 0.1f * static_cast<float>(i % 20), 0.9f - 0.18f * static_cast<float>((i / 20) % 10),
                  0.05f, 0.089f);
    bare.present();
}

[[gnu::noinline]] void timedBareFrame(const bench::BareQuads& bare, int quads) {
    bareFrame(bare, quads);
    glFinish();
}

void BM_Bare(benchmark::State& state) {
    bench::BareQuads bare;
    if (!bare.make()) {
        state.SkipWithError("the bare program's GL objects were not made");
        return;
    }
    const int quads = static_cast<int>(state.range(0));
    for (int i = 0; i < 3; ++i)
        bareFrame(bare, quads);
    for (auto _ : state)
        timedBareFrame(bare, quads);
    bare.release();
    resetRenderState();
}

// What one frame of a level draws: each entity's graphic (the sky's parts one by one), with the
// pixels it wrote and its time with the queue drained before and after, back to front.
std::string graphicName(const Graphic* graphic) {
    const auto* sprite = dynamic_cast<const Sprite*>(graphic);
    if (!sprite || !sprite->texture)
        return "-";
    const std::string file = sprite->texture->getFilename();
    return file.substr(file.find_last_of('/') + 1);
}

// Run with LP_NUM_THREADS=0, so the rasterising is this thread's time.
void listDraws(const std::string& name) {
    Scene* scene = bench::buildLevel(name);
    if (!scene)
        return;
    engineFrames(scene, 240);
    struct Draw {
        std::string what;
        GLuint pixels = 0;
        double microseconds = 0.0;
    };
    std::vector<Draw> draws;
    GLuint query = 0;
    glGenQueries(1, &query);
    auto measure = [&](std::size_t index, const std::string& what, auto&& draw) {
        if (draws.size() <= index)
            draws.push_back(Draw{what});
        glFinish();
        const double start = bench::threadCpuMicroseconds();
        glBeginQuery(GL_SAMPLES_PASSED, query);
        draw();
        glEndQuery(GL_SAMPLES_PASSED);
        glFinish();
        draws[index].microseconds += bench::threadCpuMicroseconds() - start;
        glGetQueryObjectuiv(query, GL_QUERY_RESULT, &draws[index].pixels);
    };
    const int rounds = 20;
    for (int round = 0; round < rounds; ++round) {
        std::size_t index = 0;
        measure(index++, "clear", [] {
            glClearColor(0, 0, 0, 0);
            glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        });
        for (auto bucket = scene->mLayerIndex.rbegin(); bucket != scene->mLayerIndex.rend(); ++bucket) {
            if (bucket->first > scene->maxLayer)
                continue;
            for (Entity* entity : bucket->second) {
                if (!entity->isVisible)
                    continue;
                const std::string where = std::to_string(bucket->first) + " " + entity->className() + " ";
                measure(index++, where + graphicName(entity->graphic), [&] { entity->draw(); });
            }
        }
        measure(index++, "post-processing", [] { gBenchEngine->renderPostProcessing(); });
        measure(index++, "swap", [] { platform::swapBuffers(); });
    }
    glDeleteQueries(1, &query);
    double total = 0.0;
    GLuint pixels = 0;
    for (const Draw& draw : draws) {
        std::printf("%s %-50s %8u px %7.1f us\n", name.c_str(), draw.what.c_str(), draw.pixels, draw.microseconds / rounds);
        total += draw.microseconds / rounds;
        pixels += draw.pixels;
    }
    std::printf("%s total %u px (%.2f screens) %.1f us of this thread in %zu draws\n", name.c_str(), pixels, pixels / (1280.0 * 720.0),
                total, draws.size());
    gBenchEngine->mNextScene = nullptr;
    gBenchEngine->runFrame();
    delete scene;
}

} // namespace

int main(int argc, char** argv) {
    std::string shots;
    bool draws = false;
    int frames = 0;  // a fixed count of measured frames (for callgrind), else the library's choice
    std::vector<char*> rest;
    for (int i = 0; i < argc; ++i) {
        if (std::strncmp(argv[i], "--shots=", 8) == 0)
            shots = argv[i] + 8;
        else if (std::strcmp(argv[i], "--draws") == 0)
            draws = true;
        else if (std::strncmp(argv[i], "--frames=", 9) == 0)
            frames = std::atoi(argv[i] + 9);
        else
            rest.push_back(argv[i]);
    }
    int restCount = static_cast<int>(rest.size());
    benchmark::Initialize(&restCount, rest.data());
    if (benchmark::ReportUnrecognizedArguments(restCount, rest.data()))
        return 1;
    Engine engine;
    gBenchEngine = &engine;
    Window window;
    if (!bench::openGame(engine, window, "assets/data/levels", std::getenv("FERNWICK_POST_OFF") == nullptr))
        return 1;
    createAudioSystem();
    loadGlobalData("assets/data/GlobalData.arc");
    benchmark::AddCustomContext("renderer", reinterpret_cast<const char*>(glGetString(GL_RENDERER)));
    benchmark::AddCustomContext("post-processing", engine.mPostProcessing ? "on" : "off");

    const std::vector<std::string> levels = bench::shippedLevels();
    if (!shots.empty()) {
        std::filesystem::create_directories(shots);
        for (const std::string& name : levels) {
            Scene* scene = bench::buildLevel(name);
            if (!scene)
                continue;
            engineFrames(scene, 240);  // past the level-start fade
            const std::string path = shots + "/" + name + ".png";
            std::printf("%s %s\n", path.c_str(), saveShownFrame(path) ? "written" : "NOT written");
            engine.mNextScene = nullptr;
            engine.runFrame();
            delete scene;
        }
    }
    if (draws)
        for (const std::string& name : levels)
            listDraws(name);
    for (const std::string& name : levels)
        benchmark::RegisterBenchmark(("BM_LevelLoad/" + name).c_str(), BM_LevelLoad, name)->Unit(benchmark::kMillisecond)->UseRealTime();
    std::vector<benchmark::internal::Benchmark*> frameBenchmarks;
    for (const std::string& name : levels)
        frameBenchmarks.push_back(benchmark::RegisterBenchmark(("BM_LevelFrame/" + name).c_str(), BM_LevelFrame, name));
    frameBenchmarks.push_back(benchmark::RegisterBenchmark("BM_Bare", BM_Bare)->Arg(50)->Arg(150)->Arg(300));
    for (benchmark::internal::Benchmark* frame : frameBenchmarks) {
        frame->Unit(benchmark::kMillisecond)->UseRealTime();
        if (frames > 0)
            frame->Iterations(frames);
    }

    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();

    bench::closeGame(engine, window);
    closeAudioSystem();
    return 0;
}
