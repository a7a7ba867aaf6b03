// Frame cost of N sprites in the real window (run it under Xvfb): each sprite's update and draw,
// the post-processing pass, glFinish and the swap, as the engine's frame does them. "Time" is the wall
// time of a frame, "CPU" the main thread's; the counters split a frame into its steps (ms).
// Run from anywhere: the game folder is found beside the benchmark's own folder.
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

// Sprite-sheet sprites, each on its own quad, walking at 12 frames a second from staggered cells.
void BM_AnimatedSprites(benchmark::State& state) {
    std::vector<std::unique_ptr<Sprite>> sprites;
    const std::shared_ptr<Texture> sheet = getTexture("assets/sprites/Player.png", true);
    for (std::int64_t i = 0; i < state.range(0); ++i) {
        auto sprite = std::make_unique<AnimatedSprite>(sheet, SquareMesh, basicShader, true);
        sprite->load();
        if (!sprite->isReady()) {
            state.SkipWithError("the player's sprite sheet did not load");
            return;
        }
        sprite->playAnimation("walk", static_cast<std::uint32_t>(i % 4));
        sprites.push_back(std::move(sprite));
    }
    placeOnGrid(sprites);
    warmUp(sprites);
    runFrames(state, sprites);
}

// Plain sprites sharing SquareMesh and one texture: the cost without the sheets.
void BM_Sprites(benchmark::State& state) {
    std::vector<std::unique_ptr<Sprite>> sprites;
    const std::shared_ptr<Texture> box = getTexture("assets/sprites/Box.png", true);
    for (std::int64_t i = 0; i < state.range(0); ++i) {
        auto sprite = std::make_unique<Sprite>(box, SquareMesh, basicShader);
        sprite->load();
        sprites.push_back(std::move(sprite));
    }
    placeOnGrid(sprites);
    warmUp(sprites);
    runFrames(state, sprites);
}

BENCHMARK(BM_AnimatedSprites)->Arg(100)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Sprites)->Arg(100)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond)->UseRealTime();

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
