// Frame cost of N sprites in the real window (run it under Xvfb): each sprite's update and draw,
// the post-processing pass, glFinish and the swap, as the engine's frame does them. "Time" is the wall
// time of a frame, "CPU" the main thread's; the counters split a frame into its steps (ms).
// BM_SpriteCost and BM_AnimatedSpriteCost give the cost of one sprite against the bare program's
// same quad (bench/BareQuads.h: the same size, place and texture): frames with N and with one
// sprite, engine and bare interleaved, each side's difference divided by N - 1. Counters in
// microseconds per sprite: wall ("*_us") and main-thread CPU ("*_cpu_us"), and the ratios.
// For instruction counts (bench/sprite_instructions.sh), FERNWICK_BENCH_FRAMES=K fixes the
// iterations, and each kind of frame is its own function for callgrind to collect.
// Run from anywhere: the game folder is found beside the benchmark's own folder.
#include "BareQuads.h"
#include "BenchGame.h"
#include "core/Engine.h"
#include "core/Window.h"
#include "graphics/AnimatedSprite.h"
#include "graphics/Mesh.h"
#include "graphics/RenderState.h"
#include "graphics/ResourceCache.h"
#include "graphics/Shader.h"
#include "graphics/Sprite.h"
#include "graphics/Texture.h"
#include "platform/NativeWindow.h"

#include <GL/glew.h>
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <vector>

namespace {

Engine* gBenchEngine = nullptr;

double millisecondsSince(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

// N sprites of 24 x 24 pixels in rows across the whole screen, none culled.
void placeOnGrid(std::vector<std::unique_ptr<Sprite>>& sprites) {
    const int perRow = 50;
    const float stepX = 1240.0f / perRow;
    const int rows = (static_cast<int>(sprites.size()) + perRow - 1) / perRow;
    const float stepY = rows > 1 ? 680.0f / static_cast<float>(rows - 1) : 0.0f;
    for (std::size_t i = 0; i < sprites.size(); ++i) {
        Sprite& sprite = *sprites[i];
        sprite.scale = Vector2{12.0f, 12.0f};
        sprite.position = Vector2{-620.0f + stepX * static_cast<float>(i % perRow),
                                  340.0f - stepY * static_cast<float>(i / perRow)};
    }
}

// The first frames build llvmpipe's shader code; they are not measured.
void warmUp(std::vector<std::unique_ptr<Sprite>>& sprites) {
    for (int frame = 0; frame < 3; ++frame) {
        resetRenderState();
        glClear(GL_COLOR_BUFFER_BIT);
        for (auto& sprite : sprites) {
            sprite->update();
            sprite->draw();
        }
        gBenchEngine->renderPostProcessing();
        glFinish();
        platform::swapBuffers();
    }
}

// One frame as Engine::runFrame draws it, timed step by step.
void runFrames(benchmark::State& state, std::vector<std::unique_ptr<Sprite>>& sprites) {
    double update = 0.0, draw = 0.0, post = 0.0, finish = 0.0, swap = 0.0;
    for (auto _ : state) {
        resetRenderState();
        glClearColor(0.0f, 0.0f, 0.0f, 0.0f);
        glClear(GL_COLOR_BUFFER_BIT);
        auto start = std::chrono::steady_clock::now();
        for (auto& sprite : sprites)
            sprite->update();
        update += millisecondsSince(start);
        start = std::chrono::steady_clock::now();
        for (auto& sprite : sprites)
            sprite->draw();
        draw += millisecondsSince(start);
        start = std::chrono::steady_clock::now();
        gBenchEngine->renderPostProcessing();
        post += millisecondsSince(start);
        start = std::chrono::steady_clock::now();
        glFinish();
        finish += millisecondsSince(start);
        start = std::chrono::steady_clock::now();
        platform::swapBuffers();
        swap += millisecondsSince(start);
        gShaderTime += static_cast<float>(gBenchEngine->mDeltaTime);
    }
    const auto perFrame = benchmark::Counter::kAvgIterations;
    state.counters["update_ms"] = benchmark::Counter(update, perFrame);
    state.counters["draw_ms"] = benchmark::Counter(draw, perFrame);
    state.counters["post_ms"] = benchmark::Counter(post, perFrame);
    state.counters["finish_ms"] = benchmark::Counter(finish, perFrame);
    state.counters["swap_ms"] = benchmark::Counter(swap, perFrame);
    state.counters["sprites"] = static_cast<double>(sprites.size());
}

std::vector<std::unique_ptr<Sprite>> plainSprites(std::int64_t count) {
    std::vector<std::unique_ptr<Sprite>> sprites;
    const std::shared_ptr<Texture> box = getTexture("assets/sprites/Box.png", true);
    for (std::int64_t i = 0; i < count; ++i) {
        auto sprite = std::make_unique<Sprite>(box, SquareMesh, basicShader);
        sprite->load();
        sprites.push_back(std::move(sprite));
    }
    placeOnGrid(sprites);
    return sprites;
}

// Sprite-sheet sprites, each on its own quad, walking at 12 frames a second from staggered cells.
// Empty when the sheet does not load.
std::vector<std::unique_ptr<Sprite>> walkingSprites(std::int64_t count) {
    std::vector<std::unique_ptr<Sprite>> sprites;
    const std::shared_ptr<Texture> sheet = getTexture("assets/sprites/Player.png", true);
    for (std::int64_t i = 0; i < count; ++i) {
        auto sprite = std::make_unique<AnimatedSprite>(sheet, SquareMesh, basicShader, true);
        sprite->load();
        if (!sprite->isReady())
            return {};
        sprite->playAnimation("walk", static_cast<std::uint32_t>(i % 4));
        sprites.push_back(std::move(sprite));
    }
    placeOnGrid(sprites);
    return sprites;
}

void BM_AnimatedSprites(benchmark::State& state) {
    std::vector<std::unique_ptr<Sprite>> sprites = walkingSprites(state.range(0));
    if (sprites.empty()) {
        state.SkipWithError("the player's sprite sheet did not load");
        return;
    }
    warmUp(sprites);
    runFrames(state, sprites);
}

// Plain sprites sharing SquareMesh and one texture: the cost without the sheets.
void BM_Sprites(benchmark::State& state) {
    std::vector<std::unique_ptr<Sprite>> sprites = plainSprites(state.range(0));
    warmUp(sprites);
    runFrames(state, sprites);
}

// The cost benchmarks' frames, each kind its own function so callgrind can collect it alone
// (--toggle-collect): the engine's frame as the engine draws it, the bare program's frame.
struct CostFrames {
    std::vector<Sprite*> all, first;
    bench::BareQuads bare;
    std::vector<Vector2> places;  // the sprites' centres in -1..1 units
    float halfWidth = 0.0f, halfHeight = 0.0f;
};

void engineFrame(const std::vector<Sprite*>& sprites) {
    glBindFramebuffer(GL_FRAMEBUFFER, gBenchEngine->mPostFramebuffer);
    glViewport(0, 0, 1280, 720);
    resetRenderState();
    glClearColor(0.0f, 0.0f, 0.0f, 0.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    for (Sprite* sprite : sprites)
        sprite->update();
    for (Sprite* sprite : sprites)
        sprite->draw();
    gBenchEngine->renderPostProcessing();
    platform::swapBuffers();
    glFinish();
    gShaderTime += static_cast<float>(gBenchEngine->mDeltaTime);
}

void bareFrame(const CostFrames& frames, std::size_t quads) {
    frames.bare.begin();
    for (std::size_t i = 0; i < quads; ++i)
        frames.bare.quad(frames.places[i].x, frames.places[i].y, frames.halfWidth, frames.halfHeight);
    frames.bare.present();
    glFinish();
    resetRenderState();
}

[[gnu::noinline]] void engineSpritesFrame(CostFrames& frames) { engineFrame(frames.all); }
[[gnu::noinline]] void engineOneFrame(CostFrames& frames) { engineFrame(frames.first); }
[[gnu::noinline]] void bareQuadsFrame(CostFrames& frames) { bareFrame(frames, frames.places.size()); }
[[gnu::noinline]] void bareOneFrame(CostFrames& frames) { bareFrame(frames, 1); }

struct Clock {
    std::chrono::steady_clock::time_point wall = std::chrono::steady_clock::now();
    double cpu = bench::threadCpuMicroseconds();
    // Microseconds since this clock was made: wall, then main-thread CPU.
    std::pair<double, double> elapsed() const {
        const double cpuUs = bench::threadCpuMicroseconds() - cpu;
        return {std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - wall).count(), cpuUs};
    }
};

// Engine and bare frames interleaved, so a change in the machine's load falls on both sides.
// Each side's cost per sprite is its frame with N sprites less its frame with one, over N - 1:
// what a frame costs whatever it draws (clear, a program switch, the last pass, the swap) is in
// both. Before each side's measured pair one frame of it runs unmeasured: the switch between
// the two programs' GL state lands there.
void runCostFrames(benchmark::State& state, std::vector<std::unique_ptr<Sprite>>& sprites) {
    CostFrames frames;
    for (const auto& sprite : sprites)
        frames.all.push_back(sprite.get());
    frames.first.push_back(sprites.front().get());
    if (!frames.bare.make(sprites.front()->texture->filename.c_str())) {
        state.SkipWithError("the bare program's GL objects were not made");
        return;
    }
    frames.halfWidth = sprites.front()->scale.x / 640.0f;
    frames.halfHeight = sprites.front()->scale.y / 360.0f;
    for (const auto& sprite : sprites)
        frames.places.push_back(Vector2{sprite->position.x / 640.0f, sprite->position.y / 360.0f});
    warmUp(sprites);
    for (int i = 0; i < 3; ++i)
        bareFrame(frames, frames.places.size());

    double engineWall = 0.0, engineCpu = 0.0, bareWall = 0.0, bareCpu = 0.0;
    const auto measure = [](CostFrames& f, void (*frame)(CostFrames&), double& wall, double& cpu, double sign) {
        const Clock clock;
        frame(f);
        const auto [w, c] = clock.elapsed();
        wall += sign * w;
        cpu += sign * c;
    };
    for (auto _ : state) {
        engineFrame(frames.first);
        measure(frames, engineOneFrame, engineWall, engineCpu, -1.0);
        measure(frames, engineSpritesFrame, engineWall, engineCpu, 1.0);
        bareFrame(frames, 1);
        measure(frames, bareOneFrame, bareWall, bareCpu, -1.0);
        measure(frames, bareQuadsFrame, bareWall, bareCpu, 1.0);
    }
    frames.bare.release();
    resetRenderState();
    const double perSprite = static_cast<double>(state.iterations()) * static_cast<double>(sprites.size() - 1);
    state.counters["engine_us"] = engineWall / perSprite;
    state.counters["bare_us"] = bareWall / perSprite;
    state.counters["ratio"] = engineWall / bareWall;
    state.counters["engine_cpu_us"] = engineCpu / perSprite;
    state.counters["bare_cpu_us"] = bareCpu / perSprite;
    state.counters["cpu_ratio"] = engineCpu / bareCpu;
}

void BM_SpriteCost(benchmark::State& state) {
    std::vector<std::unique_ptr<Sprite>> sprites = plainSprites(state.range(0));
    runCostFrames(state, sprites);
}

void BM_AnimatedSpriteCost(benchmark::State& state) {
    std::vector<std::unique_ptr<Sprite>> sprites = walkingSprites(state.range(0));
    if (sprites.empty()) {
        state.SkipWithError("the player's sprite sheet did not load");
        return;
    }
    runCostFrames(state, sprites);
}

BENCHMARK(BM_AnimatedSprites)->Arg(100)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Sprites)->Arg(100)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond)->UseRealTime();

void fixedIterations(benchmark::internal::Benchmark* bench) {
    bench->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond)->UseRealTime();
    if (const char* frames = std::getenv("FERNWICK_BENCH_FRAMES"))
        bench->Iterations(std::atoi(frames));
}
BENCHMARK(BM_SpriteCost)->Apply(fixedIterations);
BENCHMARK(BM_AnimatedSpriteCost)->Apply(fixedIterations);

} // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    Engine engine;
    gBenchEngine = &engine;
    Window window;
    if (!bench::openGame(engine, window, "assets/shaders/basicShader.vs", true))
        return 1;
    if (!engine.mPostShader || !engine.mPostShader->loaded) {
        std::fprintf(stderr, "The post-processing shader did not load\n");
        return 1;
    }
    benchmark::AddCustomContext("renderer", reinterpret_cast<const char*>(glGetString(GL_RENDERER)));

    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();

    bench::closeGame(engine, window);
    return 0;
}
